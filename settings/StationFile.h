#pragma once

#include "geo/AimTarget.h"
#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QString>

#include <optional>

// Vora.qth: where the antenna stands, one line holding a Maidenhead locator
// ("JN58td") or coordinates ("48.15, 11.58"), as geo::resolveStation() reads
// them. Kept under the settings folder's rules (SettingsTextFile).
class StationFile {
public:
    explicit StationFile(QString folder);

    static QString fileName() { return QStringLiteral("Vora.qth"); }
    QString filePath() const;

    // The stored location; nothing when none is stored.
    Result<std::optional<geo::AimTarget>, SettingsProblem> load() const;

    // Stores the location (a locator or coordinates target); empty on success.
    std::optional<SettingsProblem> save(const geo::AimTarget &station) const;

private:
    QString m_folder;
};
