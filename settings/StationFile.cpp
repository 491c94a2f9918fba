/*
 * Keeps the station's place as a single line of text. load() passes the file through
 * readSettingsFile(), textLines() and geo::resolveStation() in turn, and treats a blank file like
 * a missing one. save() writes the text form, which the next load() resolves again.
 */
#include "settings/StationFile.h"

#include "settings/SettingsTextFile.h"

namespace {

constexpr qsizetype kMaxBytes = 4096;

} // namespace

StationFile::StationFile(QString folder)
    : m_folder(std::move(folder))
{
}

QString StationFile::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

Result<std::optional<geo::AimTarget>, SettingsProblem> StationFile::load() const
{
    const auto bytes = settings::readSettingsFile(m_folder, fileName(), kMaxBytes);
    if (!bytes)
        return bytes.error();
    if (!bytes.value())
        return std::optional<geo::AimTarget>();
    const auto lines = settings::textLines(**bytes, filePath());
    if (!lines)
        return lines.error();
    // One line, blank lines around it tolerated.
    int found = 0;
    QString text;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        if (lines->at(i).trimmed().isEmpty())
            continue;
        if (found != 0 || !geo::resolveStation(lines->at(i))) {
            SettingsProblem problem;
            problem.kind = SettingsProblem::Malformed;
            problem.path = filePath();
            problem.line = int(i) + 1;
            problem.reason = SettingsProblem::NotAPlace;
            problem.detail = lines->at(i);
            return problem;
        }
        found = int(i) + 1;
        text = lines->at(i);
    }
    if (found == 0)
        return std::optional<geo::AimTarget>();
    return std::optional<geo::AimTarget>(geo::resolveStation(text).value());
}

// The text is not checked here: it must be one line that resolveStation() accepts, or the next
// load() reports it as malformed.
std::optional<SettingsProblem> StationFile::save(const geo::AimTarget &station) const
{
    return settings::writeSettingsFile(m_folder, fileName(), station.text.toUtf8() + '\n');
}
