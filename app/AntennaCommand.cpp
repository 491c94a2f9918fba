/*
 * Checks the KEY=VALUE pairs on a scratch copy of the settings, then loads the stored ones,
 * applies the same pairs to them, saves and prints the result. Nothing is written until the last
 * pair has passed and the load has succeeded. Refusals go to standard error, the stored result to
 * standard output.
 */
#include "app/AntennaCommand.h"

#include "settings/AntennaFile.h"
#include "wording/SettingsWording.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

class Words {
    Q_DECLARE_TR_FUNCTIONS(AntennaCommand)
};

void say(const QString &text)
{
    std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(text));
}

} // namespace

int runSetAntenna(const QString &folder, const QStringList &pairs)
{
    // Checked against the defaults first: a bad pair is refused whatever
    // the file holds.
    angle::AntennaSettings checked;
    QList<AntennaFile::Key> given;
    for (const QString &pair : pairs) {
        std::optional<AntennaFile::Key> key;
        SettingsProblem::Reason reason = AntennaFile::takePair(pair, &checked, &key);
        // The key is read only once the pair was accepted, so takePair() must have set it by then.
        // KEY=1 followed by KEY=2 is refused at the second pair.
        if (reason == SettingsProblem::NoReason && given.contains(*key))
            reason = SettingsProblem::RepeatedKey;
        if (reason != SettingsProblem::NoReason) {
            say(Words::tr("--set-antenna %1: %2.").arg(pair, wording::reasonText(reason)));
            return kBadAntennaValue;
        }
        given.append(*key);
    }

    const AntennaFile file(folder);
    const auto stored = file.load();
    if (!stored) {
        say(wording::describe(stored.error()));
        if (stored.error().kind == SettingsProblem::Malformed)
            say(Words::tr("Nothing was changed: correct the line or remove the file, then try "
                          "again."));
        return 1;
    }
    angle::AntennaSettings settings = *stored;
    // Each pair was accepted in the first pass, so the results are not looked at again.
    for (const QString &pair : pairs)
        AntennaFile::takePair(pair, &settings);
    if (const std::optional<SettingsProblem> problem = file.save(settings)) {
        say(wording::describe(*problem));
        return 1;
    }
    std::printf("%s\n%s",
                qPrintable(Words::tr("Antenna settings stored in %1:").arg(file.filePath())),
                AntennaFile::contentsOf(settings).constData());
    return 0;
}
