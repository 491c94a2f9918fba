#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Small files of the settings folder, read and written whole under the
// folder's rules (SettingsFolder): only a regular file of the user's is read;
// a new one replaces the old through a temporary file and a rename, so a
// crash leaves the old or the new, never half of one. A link, a pipe, a
// folder or another user's file in the file's place is reported and left
// alone. Nothing here throws.
namespace settings {

// The file's bytes, or nothing when there is no such file.
Result<std::optional<QByteArray>, SettingsProblem>
readSettingsFile(const QString &folder, const QString &name, qsizetype maxBytes);

// Writes contents as the file (mode 0600); empty on success.
std::optional<SettingsProblem> writeSettingsFile(const QString &folder, const QString &name,
                                                 const QByteArray &contents);

// The lines of a settings text file: UTF-8, no control characters but the
// line ends (LF or CR LF); the last line's end may be missing.
Result<QStringList, SettingsProblem> textLines(const QByteArray &bytes, const QString &path);

} // namespace settings
