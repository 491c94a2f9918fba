/*
 * Turns a short list of presets into tab-separated lines and back. problemWith() holds the rules
 * for one preset and serves both directions, but with different results: load() gives up at the
 * first bad line and returns its problem, while save() leaves a bad preset out and goes on.
 * Opening, reading and writing the file are left to the helpers in settings.
 */
#include "settings/PresetsFile.h"

#include "settings/SettingsTextFile.h"

namespace {

// What save() writes stays well below this: ten lines of 120 UTF-16 units at up to 3 bytes each,
// plus 7 bytes for tabs, flag and newline, make 3670 bytes.
constexpr qsizetype kMaxBytes = 16 * 1024;
const QString kLongPathFlag = QStringLiteral("long");

// Tab and newline fall under this too. They separate fields and lines, so one inside a name or
// target would change how the line reads back.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

PresetsFile::PresetsFile(QString folder)
    : m_folder(std::move(folder))
{
}

QString PresetsFile::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

SettingsProblem::Reason PresetsFile::problemWith(const Preset &preset)
{
    if (preset.name.trimmed().isEmpty())
        return SettingsProblem::EmptyName;
    if (hasControlCharacter(preset.name))
        return SettingsProblem::NotText;
    if (preset.name.size() > kMaxPresetNameLength)
        return SettingsProblem::NameTooLong;
    if (preset.target.trimmed().isEmpty() || hasControlCharacter(preset.target) ||
        preset.target.size() > kMaxPresetTargetLength)
        return SettingsProblem::BadTarget;
    return SettingsProblem::NoReason;
}

Result<QList<Preset>, SettingsProblem> PresetsFile::load() const
{
    const auto bytes = settings::readSettingsFile(m_folder, fileName(), kMaxBytes);
    if (!bytes)
        return bytes.error();
    if (!bytes.value())
        return QList<Preset>();
    const auto lines = settings::textLines(**bytes, filePath());
    if (!lines)
        return lines.error();

    QList<Preset> presets;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString &line = lines->at(i);
        if (line.trimmed().isEmpty())
            continue;
        // Lines are counted from 1 with blank ones included, so the number matches what an editor
        // shows.
        auto malformed = [&](SettingsProblem::Reason reason) {
            SettingsProblem problem;
            problem.kind = SettingsProblem::Malformed;
            problem.path = filePath();
            problem.line = int(i) + 1;
            problem.reason = reason;
            problem.detail = line;
            return problem;
        };
        // Reached only for lines that are not blank, so blank lines after the tenth preset do no
        // harm.
        if (presets.size() == kMaxPresets)
            return malformed(SettingsProblem::TooMany);
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 2)
            return malformed(SettingsProblem::NoTarget);
        // The flag must be exactly "long"; "Long", an empty third field or a fourth field is
        // refused.
        if (fields.size() > 3 || (fields.size() == 3 && fields[2] != kLongPathFlag))
            return malformed(SettingsProblem::BadPathFlag);
        const Preset preset{fields[0], fields[1], fields.size() == 3};
        if (const SettingsProblem::Reason reason = problemWith(preset);
            reason != SettingsProblem::NoReason)
            return malformed(reason);
        presets.append(preset);
    }
    return presets;
}

std::optional<SettingsProblem> PresetsFile::save(const QList<Preset> &presets) const
{
    QByteArray contents;
    for (const Preset &preset : presets.mid(0, kMaxPresets)) {
        if (problemWith(preset) != SettingsProblem::NoReason)
            continue;
        contents += preset.name.toUtf8() + '\t' + preset.target.trimmed().toUtf8();
        if (preset.longPath)
            contents += '\t' + kLongPathFlag.toUtf8();
        contents += '\n';
    }
    return settings::writeSettingsFile(m_folder, fileName(), contents);
}
