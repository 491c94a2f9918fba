/*
 * Stores one absolute path as a line of text and reads it back, with an empty string standing for
 * no choice both ways.
 */
#include "settings/CountryFileChoice.h"

#include "settings/SettingsTextFile.h"

namespace {

constexpr qsizetype kMaxBytes = 8192;

} // namespace

CountryFileChoice::CountryFileChoice(QString folder)
    : m_folder(std::move(folder))
{
}

QString CountryFileChoice::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

Result<QString, SettingsProblem> CountryFileChoice::load() const
{
    const auto bytes = settings::readSettingsFile(m_folder, fileName(), kMaxBytes);
    if (!bytes)
        return bytes.error();
    if (!bytes.value())
        return QString();
    const auto lines = settings::textLines(**bytes, filePath());
    if (!lines)
        return lines.error();
    QString path;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        if (lines->at(i).isEmpty())
            continue;
        // Refuses a second non-empty line as well as a path that is not absolute. Lines are not
        // trimmed here, so one still starting with a blank is refused too.
        if (!path.isEmpty() || !lines->at(i).startsWith(u'/')) {
            SettingsProblem problem;
            problem.kind = SettingsProblem::Malformed;
            problem.path = filePath();
            problem.line = int(i) + 1;
            problem.reason = SettingsProblem::NotAPath;
            problem.detail = lines->at(i);
            return problem;
        }
        path = lines->at(i);
    }
    return path;
}

std::optional<SettingsProblem> CountryFileChoice::save(const QString &path) const
{
    // Forgetting the choice writes an empty file instead of removing it; load then finds no path
    // in it.
    return settings::writeSettingsFile(m_folder, fileName(),
                                       path.isEmpty() ? QByteArray() : path.toUtf8() + '\n');
}
