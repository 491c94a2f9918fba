/*
 * Turns the antenna settings into key=value text and back again. Reading goes from load through
 * parse, which hands each meaningful line to takePair; that finds the key and lets take check the
 * value and store it. Writing goes from save through contentsOf, which walks keys() and joins each
 * name with its valueText. Both directions share keys() and nameOf, so what is written is
 * recognised when read. The first bad line ends parsing, and the partly filled settings are
 * dropped with it.
 */
#include "settings/AntennaFile.h"

#include "settings/SettingsTextFile.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

constexpr qsizetype kMaxBytes = 4096;
constexpr QChar kComment = u'#';
constexpr QChar kEquals = u'=';
// take reads these words and valueText writes them; "none" serves both an unset park position and
// a missing end stop.
const QString kNone = QStringLiteral("none");
const QString kNorth = QStringLiteral("north");

// Degrees with at most one decimal, after a point or a comma: "10", "-3.5",
// "12,5". Three digits before it are room enough for every range.
std::optional<double> degreesOf(QStringView text)
{
    // Group 3 exists only when a separator and a digit follow, so "12." and "12.55" are both
    // refused.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d{1,3})(?:[.,](\\d))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Counting in whole tenths keeps the sum exact until the final division: "-3.5" gives 30, then
    // 35, then -35, and so -3.5. The sign comes last because "-0.5" has a whole part of 0, which
    // could not carry it.
    int tenths = match.capturedView(2).toInt() * 10;
    if (match.hasCaptured(3))
        tenths += match.capturedView(3).toInt();
    if (match.capturedView(1) == u"-")
        tenths = -tenths;
    return tenths / 10.0;
}

// A number within [low, high], or nothing.
std::optional<double> degreesWithin(QStringView text, double low, double high)
{
    // Both limits are inclusive; a caller that needs an open upper end has to exclude it itself,
    // as the park position does.
    const std::optional<double> degrees = degreesOf(text);
    if (!degrees || *degrees < low || *degrees > high)
        return std::nullopt;
    // -0 reads as 0.
    return *degrees + 0.0;
}

// Case is ignored for value words, unlike key names: "park=NONE" is taken, while "Park=none" names
// no key.
bool isWord(QStringView text, const QString &word)
{
    return text.trimmed().compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

AntennaFile::AntennaFile(QString folder)
    : m_folder(std::move(folder))
{
}

QString AntennaFile::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

QList<AntennaFile::Key> AntennaFile::keys()
{
    // A key missing from this list would be neither written by contentsOf nor found by keyNamed,
    // even if the switches handle it.
    return {Key::Offset, Key::Park, Key::Threshold, Key::Allowance, Key::EndStop, Key::Beamwidth};
}

QString AntennaFile::nameOf(Key key)
{
    switch (key) {
    case Key::Offset:
        return QStringLiteral("offset");
    case Key::Park:
        return QStringLiteral("park");
    case Key::Threshold:
        return QStringLiteral("threshold");
    case Key::Allowance:
        return QStringLiteral("allowance");
    case Key::EndStop:
        return QStringLiteral("stop");
    case Key::Beamwidth:
        return QStringLiteral("beamwidth");
    }
    return QString();
}

std::optional<AntennaFile::Key> AntennaFile::keyNamed(QStringView name)
{
    for (const Key key : keys()) {
        if (name.trimmed() == nameOf(key))
            return key;
    }
    return std::nullopt;
}

SettingsProblem::Reason AntennaFile::take(Key key, QStringView value,
                                          angle::AntennaSettings *settings)
{
    using Reason = SettingsProblem::Reason;
    switch (key) {
    case Key::Offset: {
        const auto degrees =
            degreesWithin(value, angle::FrameOffset::kMinDegrees, angle::FrameOffset::kMaxDegrees);
        // The dereference below relies on this check: fromDegrees is handed only values between
        // the class's own limits.
        if (!degrees)
            return Reason::BadOffset;
        settings->offset = *angle::FrameOffset::fromDegrees(*degrees);
        return Reason::NoReason;
    }
    case Key::Park: {
        // The word is tried before the number, since degreesWithin would turn "none" into BadPark.
        if (isWord(value, kNone)) {
            settings->park.reset();
            return Reason::NoReason;
        }
        const auto degrees = degreesWithin(value, 0.0, angle::kFullTurn);
        // degreesWithin accepts its upper limit, but a full turn is the same bearing as 0, so it
        // is refused here: "359.9" passes and "360" gives BadPark.
        if (!degrees || *degrees >= angle::kFullTurn)
            return Reason::BadPark;
        settings->park = angle::AntennaBearing::fromDegrees(*degrees);
        return Reason::NoReason;
    }
    case Key::Threshold: {
        const auto degrees = degreesWithin(value, 0.0, angle::Travel::kMaxThreshold);
        if (!degrees)
            return Reason::BadThreshold;
        settings->travel.threshold = *degrees;
        return Reason::NoReason;
    }
    case Key::Allowance: {
        const auto degrees = degreesWithin(value, 0.0, angle::Travel::kMaxSwingAllowance);
        if (!degrees)
            return Reason::BadAllowance;
        settings->travel.swingAllowance = *degrees;
        return Reason::NoReason;
    }
    // Each branch assigns only after its word has matched, so an unknown word leaves the end stop
    // as it was.
    case Key::EndStop:
        if (isWord(value, kNorth))
            settings->travel.endStop = angle::EndStop::North;
        else if (isWord(value, kNone))
            settings->travel.endStop = angle::EndStop::None;
        else
            return Reason::BadEndStop;
        return Reason::NoReason;
    case Key::Beamwidth: {
        const auto degrees = degreesWithin(value, angle::AntennaSettings::kMinBeamwidth,
                                           angle::AntennaSettings::kMaxBeamwidth);
        if (!degrees)
            return Reason::BadBeamwidth;
        settings->beamwidth = *degrees;
        return Reason::NoReason;
    }
    }
    // Reached only when key holds a value outside the enumeration, since each case above returns.
    return Reason::UnknownKey;
}

SettingsProblem::Reason AntennaFile::takePair(QStringView pair, angle::AntennaSettings *settings,
                                              std::optional<Key> *key)
{
    // The first equals sign splits the pair and later ones stay in the value: "park=1=2" has the
    // value "1=2", which is then refused as BadPark.
    const qsizetype equals = pair.indexOf(kEquals);
    if (equals < 0)
        return SettingsProblem::NotAKeyValue;
    const std::optional<Key> named = keyNamed(pair.left(equals));
    // Set before the test below, so a caller sees an empty key for an unknown name. Without an
    // equals sign this is not reached and the caller's key keeps its value.
    if (key)
        *key = named;
    if (!named)
        return SettingsProblem::UnknownKey;
    return take(*named, pair.mid(equals + 1), settings);
}

QString AntennaFile::degreesText(double degrees)
{
    // Rounds to the nearest tenth and builds the digits from absolute values: -3.46 becomes -35
    // tenths, then "3", "3.5" and "-3.5". Taking the sign from tenths rather than degrees makes
    // -0.04 come out as "0", not "-0".
    const long tenths = std::lround(degrees * 10.0);
    QString text = QString::number(std::labs(tenths) / 10);
    if (tenths % 10 != 0)
        text += QLatin1Char('.') + QString::number(std::labs(tenths % 10));
    if (tenths < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString AntennaFile::valueText(Key key, const angle::AntennaSettings &settings)
{
    switch (key) {
    case Key::Offset:
        return degreesText(settings.offset.degrees());
    case Key::Park:
        return settings.park ? degreesText(settings.park->degrees()) : kNone;
    case Key::Threshold:
        return degreesText(settings.travel.threshold);
    case Key::Allowance:
        return degreesText(settings.travel.swingAllowance);
    case Key::EndStop:
        return settings.travel.endStop == angle::EndStop::North ? kNorth : kNone;
    case Key::Beamwidth:
        return degreesText(settings.beamwidth);
    }
    return QString();
}

QByteArray AntennaFile::contentsOf(const angle::AntennaSettings &settings)
{
    QByteArray contents;
    for (const Key key : keys())
        contents += (nameOf(key) + kEquals + valueText(key, settings)).toUtf8() + '\n';
    return contents;
}

Result<angle::AntennaSettings, SettingsProblem> AntennaFile::parse(const QByteArray &bytes,
                                                                   const QString &path)
{
    const auto lines = settings::textLines(bytes, path);
    if (!lines)
        return lines.error();
    angle::AntennaSettings settings;
    // Holds the keys accepted so far, so that a second value for one of them is reported instead
    // of replacing the first.
    QList<Key> seen;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString &line = lines->at(i);
        const QStringView text = QStringView(line).trimmed();
        if (text.isEmpty() || text.startsWith(kComment))
            continue;
        std::optional<Key> key;
        SettingsProblem::Reason reason = takePair(text, &settings, &key);
        // takePair has already stored the second value by now, which has no effect because the
        // return below discards settings. A repeated key whose value is also bad keeps the reason
        // for the value.
        if (reason == SettingsProblem::NoReason && seen.contains(*key))
            reason = SettingsProblem::RepeatedKey;
        if (reason != SettingsProblem::NoReason) {
            SettingsProblem problem;
            problem.kind = SettingsProblem::Malformed;
            problem.path = path;
            // Blank lines and comments advance i too, so the number matches the file as an editor
            // shows it, counting from 1.
            problem.line = int(i) + 1;
            problem.reason = reason;
            problem.detail = line;
            return problem;
        }
        seen.append(*key);
    }
    return settings;
}

Result<angle::AntennaSettings, SettingsProblem> AntennaFile::load() const
{
    const auto bytes = settings::readSettingsFile(m_folder, fileName(), kMaxBytes);
    if (!bytes)
        return bytes.error();
    // The outer result tells whether reading worked, the inner optional whether there was a file;
    // hence the double dereference below.
    if (!bytes.value())
        return angle::AntennaSettings();
    return parse(**bytes, filePath());
}

std::optional<SettingsProblem> AntennaFile::save(const angle::AntennaSettings &settings) const
{
    return settings::writeSettingsFile(m_folder, fileName(), contentsOf(settings));
}
