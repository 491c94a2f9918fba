/*
 * Handles --set-station on both sides of the command line parser. withStationWordsJoined() runs
 * first and makes one argument of a place typed as several words. If the parser still refuses the
 * line, placeNeedsQuotes() decides whether quoteStationAdvice() fits. Once the line is accepted,
 * runSetStation() resolves the value, saves it and reports the result.
 */
#include "app/StationCommand.h"

#include "settings/StationFile.h"
#include "wording/AimWording.h"
#include "wording/SettingsWording.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

int runSetStation(const QString &folder, const QString &value)
{
    // Coordinates as the operator's language writes them too; the file keeps
    // the English form, which any language reads back.
    const auto station = geo::resolveStation(value, wording::localNotation());
    // The value is judged before the file is touched, so a bad place leaves the stored station as
    // it was.
    if (!station) {
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(QCoreApplication::translate("StationCommand", "--set-station: %1")
                                    .arg(wording::describe(station.error()))));
        return kBadStationValue;
    }
    const StationFile file(folder);
    if (const std::optional<SettingsProblem> problem = file.save(*station)) {
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(wording::describe(*problem)));
        return 1;
    }
    std::printf("%s\n", qPrintable(QCoreApplication::translate(
                                       "StationCommand", "Station location %1 (%2) stored in %3")
                                       .arg(station->text, wording::placeText(station->point),
                                            file.filePath())));
    return 0;
}

namespace {

// A word that ends the place: an option ("--open", "-h"), but not a
// negative number ("-74.0", "-.5").
bool isOption(const QString &word)
{
    // A lone minus is no option and is joined to the place. "-W74" is one: it ends the place and
    // reaches the parser, which is the case placeNeedsQuotes() looks for.
    if (word.size() < 2 || !word.startsWith(u'-'))
        return false;
    const QChar next = word.at(1);
    return !(next.isDigit() || next == u'.' || next == u',');
}

} // namespace

QStringList withStationWordsJoined(QStringList arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (argument == u"--port" || argument == u"--open" || argument == u"--n1mm-rotor") {
            ++i; // a path or a name, whatever it looks like
            continue;
        }
        QStringList words;
        qsizetype next = i + 1;
        if (argument.startsWith(u"--set-station=")) {
            // "--set-station=" is 14 characters long, so this keeps what follows the equals sign,
            // even when that is empty.
            words.append(argument.mid(14));
        } else if (argument == u"--set-station") {
            // Nothing after it: the parser says the value is missing.
            if (next >= arguments.size() || arguments.at(next).startsWith(u"--"))
                continue;
            // The first word is taken without asking isOption(): only a leading "--" keeps it from
            // being the value.
            words.append(arguments.at(next++));
        } else {
            continue;
        }
        while (next < arguments.size() && arguments.at(next) != u"--" &&
               !isOption(arguments.at(next)))
            words.append(arguments.at(next++));
        // The words from i up to next become one: with i = 1, "--set-station", "40.7," and "-74.0"
        // give next = 4, three words go and one comes in. argument refers into the list and must
        // not be read after this.
        arguments.remove(i, next - i);
        arguments.insert(i, QStringLiteral("--set-station=") + words.join(u' '));
    }
    return arguments;
}

bool placeNeedsQuotes(const QStringList &arguments, const QStringList &unknownOptions)
{
    // "-W74" is split into letters; a mistyped long option is not.
    const bool lettersOfAWord = std::any_of(unknownOptions.begin(), unknownOptions.end(),
                                            [](const QString &name) { return name.size() == 1; });
    if (!lettersOfAWord)
        return false;
    for (const QString &argument : arguments) {
        if (argument == u"--")
            break;
        if (argument == u"--set-station" || argument.startsWith(u"--set-station="))
            return true;
    }
    return false;
}

QString quoteStationAdvice()
{
    return QCoreApplication::translate(
        "StationCommand",
        "--set-station: if that was part of the place, put the place in quotes, as in "
        "--set-station \"40.7, -74.0\".");
}
