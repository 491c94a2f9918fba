/*
 * Keeps one on/off setting as a single word in a small text file. Loading tells three outcomes
 * apart: no file counts as off, one valid word gives the setting, and anything else comes back as
 * a problem naming the path and the line.
 */
#include "settings/WorldMapChoice.h"

#include "settings/SettingsTextFile.h"

namespace {

constexpr qsizetype kMaxBytes = 4096;
const QString kOn = QStringLiteral("on");
const QString kOff = QStringLiteral("off");

} // namespace

WorldMapChoice::WorldMapChoice(QString folder)
    : m_folder(std::move(folder))
{
}

QString WorldMapChoice::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

Result<bool, SettingsProblem> WorldMapChoice::load() const
{
    const auto bytes = settings::readSettingsFile(m_folder, fileName(), kMaxBytes);
    if (!bytes)
        return bytes.error();
    // The read itself succeeded but there is no file, which is a normal state and not a problem.
    if (!bytes.value())
        return false;
    const auto lines = settings::textLines(**bytes, filePath());
    if (!lines)
        return lines.error();
    // One word, blank lines around it tolerated.
    std::optional<bool> shown;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString word = lines->at(i).trimmed();
        if (word.isEmpty())
            continue;
        if (shown || (word != kOn && word != kOff)) {
            SettingsProblem problem;
            problem.kind = SettingsProblem::Malformed;
            problem.path = filePath();
            problem.line = int(i) + 1;
            problem.reason = SettingsProblem::NotOnOrOff;
            problem.detail = lines->at(i);
            return problem;
        }
        shown = word == kOn;
    }
    // A file of blank lines leaves the value unset and reads as off.
    return shown.value_or(false);
}

std::optional<SettingsProblem> WorldMapChoice::save(bool shown) const
{
    return settings::writeSettingsFile(m_folder, fileName(), (shown ? kOn : kOff).toUtf8() + '\n');
}
