#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QString>

#include <optional>

// Vora.port: the path of the port chosen last, beside Vora.cfg's position
// in the list, so that a list that changed between runs (an adapter plugged
// in, virtual ports named in another order) still preselects the same
// device. It holds the path's bytes and one newline, nothing else.
//
// The rules of Vora.cfg hold: it is read only as a regular file of the
// user's in a safe settings folder (SettingsFolder); a link, a pipe, a
// folder or someone else's file in its place is reported and left as it is.
// It is written whole, through a temporary file and a rename, so it is never
// found half-written. Failures come back as values.
class PortPathFile {
public:
    // Paths longer than this are no device path: the file is taken as damaged.
    static constexpr qsizetype kLongestPath = 4096;

    explicit PortPathFile(const QString &folder);

    static QString fileName() { return QStringLiteral("Vora.port"); }
    QString filePath() const { return m_path; }

    // The stored path; empty when none is stored (a missing file is no
    // problem, and is not created). A file that is there but holds no path
    // (empty, too long, a NUL byte or a line break inside) is Malformed with
    // the reason NotAPortPath.
    Result<QString, SettingsProblem> load() const;

    // Stores portPath in place of what the file held; nothing on success.
    std::optional<SettingsProblem> save(const QString &portPath) const;

private:
    QString m_folder;
    QString m_path;
};
