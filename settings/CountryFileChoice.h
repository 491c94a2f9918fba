#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QString>

#include <optional>

// Vora.countryfile: the country file the operator chose instead of the
// installed one, as one line holding its absolute path. Kept under the
// settings folder's rules (SettingsTextFile).
class CountryFileChoice {
public:
    explicit CountryFileChoice(QString folder);

    static QString fileName() { return QStringLiteral("Vora.countryfile"); }
    QString filePath() const;

    // The chosen path; empty when none was chosen.
    Result<QString, SettingsProblem> load() const;

    // Remembers path (absolute); an empty path forgets the choice. Empty on success.
    std::optional<SettingsProblem> save(const QString &path) const;

private:
    QString m_folder;
};
