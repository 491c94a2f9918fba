#pragma once

#include "hamlib/HamlibConfig.h"
#include "ui/RotatorChoice.h"

#include <QObject>
#include <QString>

#include <optional>

// The rotator the panel drives, as chosen: on the command line for this run
// (--hamlib-model and its options, never stored), else in Vora.rotator, else
// the panel's own controller. A file that cannot be read, or that names a
// rotator this Hamlib cannot drive, is named by problem() (the window says
// it once at start) and the panel's own controller is used meanwhile.
// "Rotator..." stores a new choice and hands it to take(); whoever drives
// the rotator follows changed().
class RotatorSetup : public QObject {
    Q_OBJECT

public:
    // commandLine: what the --hamlib-* options chose, if they chose; then the
    // file is not read.
    explicit RotatorSetup(const std::optional<HamlibConfig> &commandLine = std::nullopt,
                          QObject *parent = nullptr);

    // The rotator to drive now.
    const RotatorChoice &current() const { return m_current; }
    // current() is the command line's (until take()).
    bool chosenOnCommandLine() const { return m_fromCommandLine; }
    // Why the stored choice is not used, worded; empty when it is (or there
    // is none).
    QString problem() const { return m_problem; }
    // The settings folder itself was refused, as it is then for every
    // settings file (the window names it once, with the port's files).
    bool folderRefused() const { return m_folderRefused; }

    // A choice stored by "Rotator...": in use from now on, and told when it
    // differs from the one in use.
    void take(const RotatorChoice &choice);

Q_SIGNALS:
    void changed(const RotatorChoice &choice);

private:
    RotatorChoice m_current;
    bool m_fromCommandLine = false;
    QString m_problem;
    bool m_folderRefused = false;
};
