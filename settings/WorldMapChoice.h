#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QString>

#include <optional>

// Vora.map: whether the world map is shown behind the rose, one line "on" or
// "off" (off without the file). Kept under the settings folder's rules
// (SettingsTextFile).
class WorldMapChoice {
public:
    explicit WorldMapChoice(QString folder);

    static QString fileName() { return QStringLiteral("Vora.map"); }
    QString filePath() const;

    Result<bool, SettingsProblem> load() const;
    // Empty on success.
    std::optional<SettingsProblem> save(bool shown) const;

private:
    QString m_folder;
};
