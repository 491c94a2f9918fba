#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QString>

#include <optional>

// Vora.cfg: the list index of the port chosen last, one signed 32-bit
// little-endian integer and nothing else. It is read and written only as a
// regular file of the user's inside a safe settings folder (SettingsFolder);
// a link, a pipe, a device or someone else's file in its place is reported
// and left as it is. Failures come back as values carrying the errno.
class PortChoiceFile {
public:
    // The file lives in folder (the settings folder in the program).
    explicit PortChoiceFile(const QString &folder);

    static QString fileName() { return QStringLiteral("Vora.cfg"); }
    QString filePath() const { return m_path; }

    // True when the file is a usable regular file that opens for reading and
    // writing and closes cleanly.
    bool exists() const;

    // The stored index, or -1 when none is stored. A missing file is created
    // empty (mode 0600), an unreadable one of the user's made empty.
    Result<qint32, SettingsProblem> load() const;

    // Creates the file or empties it and writes the index; nothing on success.
    std::optional<SettingsProblem> save(qint32 index) const;

private:
    QString m_folder;
    QString m_path;
};
