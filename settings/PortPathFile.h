#pragma once

#include "settings/EInOutError.h"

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
// found half-written. Nothing is thrown: failures come back as values.
class PortPathFile {
public:
    // Paths longer than this are no device path: the file is taken as damaged.
    static constexpr qsizetype kLongestPath = 4096;

    explicit PortPathFile(const QString &folder);

    static QString fileName() { return QStringLiteral("Vora.port"); }
    QString filePath() const { return m_path; }

    struct Loaded {
        // Empty when none is stored, or when the file could not be used.
        QString portPath;
        // The file is there but holds no path (empty, too long, a NUL byte
        // or a line break inside).
        bool damaged = false;
        // Why the file could not be read: the settings folder, the entry in
        // its place, the system's error.
        std::optional<EInOutError> error;
    };

    // A missing file holds no path and is no error; it is not created.
    Loaded load() const;

    // Stores portPath in place of what the file held. The error, if any,
    // says why it was not stored.
    std::optional<EInOutError> save(const QString &portPath) const;

private:
    QString m_folder;
    QString m_path;
};
