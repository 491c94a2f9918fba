#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Which rotator the panel drives: its own controller on a serial port, or
// one that Hamlib drives.
enum class RotatorKind { Controller, Hamlib };

// What Vora.rotator holds. The Hamlib values are text, as the command line's
// --hamlib-* options take them: whether Hamlib has that model and whether it
// takes that device, speed and settings is decided where they are used, by
// the same rules as the command line's (hamlib/HamlibOptions), so a file and
// a command line never mean different things.
struct StoredRotator {
    RotatorKind kind = RotatorKind::Controller;
    // Kept with either kind: the controller chosen again, the Hamlib rotator
    // chosen last is still offered.
    std::optional<QString> model;  // --hamlib-model
    std::optional<QString> device; // --hamlib-device
    std::optional<QString> speed;  // --hamlib-speed
    QStringList settings;          // each as one --hamlib-conf KEY=VALUE

    friend bool operator==(const StoredRotator &, const StoredRotator &) = default;
};

// Vora.rotator: the rotator chosen with "Rotator...", one "key=value" a line,
// UTF-8:
//
//   kind=hamlib            controller (the panel's own) or hamlib
//   model=603              Hamlib's number for the model (rotctl -l)
//   device=/dev/ttyUSB0    its serial device, or HOST:PORT
//   speed=9600             its serial speed in baud
//   conf=timeout=500       one of Hamlib's further settings; one a line, as
//                          many lines as settings
//
// Blanks around keys and values, blank lines and lines starting with "#" are
// allowed; every key but conf is given once at most; kind=hamlib needs a
// model. No file: the panel's own controller. Kept under the settings
// folder's rules (SettingsTextFile) and written whole, in the order above.
// The values written must be single lines (no control characters).
class RotatorFile {
public:
    explicit RotatorFile(QString folder);

    static QString fileName() { return QStringLiteral("Vora.rotator"); }
    QString filePath() const;

    // The stored choice; the panel's own controller when there is no file. A
    // file that cannot be read gives the problem (a damaged one its line).
    Result<StoredRotator, SettingsProblem> load() const;

    // Replaces the file; empty on success.
    std::optional<SettingsProblem> save(const StoredRotator &rotator) const;

    // The file's text, and what a text holds (path names the file in a problem).
    static QByteArray contentsOf(const StoredRotator &rotator);
    static Result<StoredRotator, SettingsProblem> parse(const QByteArray &bytes,
                                                        const QString &path);

private:
    QString m_folder;
};
