#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QList>
#include <QString>

#include <optional>

// A named place or heading to aim at from the Presets menu.
struct Preset {
    QString name;   // as the menu shows it
    QString target; // anything the aim entry takes: "270", "JN58td", "VK"
    bool longPath = false;

    friend bool operator==(const Preset &, const Preset &) = default;
};

inline constexpr int kMaxPresets = 10;
inline constexpr int kMaxPresetNameLength = 40;
inline constexpr int kMaxPresetTargetLength = 80;

// Vora.presets: up to ten presets in menu order, one a line, UTF-8:
// the name, a tab, the target, and a tab and "long" for the long path.
// Kept under the settings folder's rules (SettingsTextFile).
class PresetsFile {
public:
    explicit PresetsFile(QString folder);

    static QString fileName() { return QStringLiteral("Vora.presets"); }
    QString filePath() const;

    // The stored presets; none when there is no file.
    Result<QList<Preset>, SettingsProblem> load() const;

    // Replaces the stored presets; empty on success. Presets that
    // problemWith() refuses are not written, nor more than kMaxPresets.
    std::optional<SettingsProblem> save(const QList<Preset> &presets) const;

    // What keeps a preset out of the file: an empty or overlong name, a
    // target that is empty or too long, or a tab or control character in
    // either. NoReason when it can be stored.
    static SettingsProblem::Reason problemWith(const Preset &preset);

private:
    QString m_folder;
};
