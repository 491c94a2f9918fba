#pragma once

#include "angle/AntennaSettings.h"

#include <QObject>
#include <QString>

// The antenna's settings as the panel uses them: read from Vora.antenna when
// made, the defaults while there is no file or while it cannot be read
// (problem() says why), and replaced by what "Antenna..." stored. Whoever
// shows or uses them (the rose, the session) follows changed().
class AntennaSetup : public QObject {
    Q_OBJECT

public:
    // Reads the file in the settings folder.
    explicit AntennaSetup(QObject *parent = nullptr);

    const angle::AntennaSettings &settings() const { return m_settings; }
    // Why the file could not be read, worded; empty when it could (or there
    // is none).
    QString problem() const { return m_problem; }
    // The settings folder itself was refused, as it is then for every
    // settings file (the window names it once, with the port's files).
    bool folderRefused() const { return m_folderRefused; }

    // Settings stored in the file: taken, and told.
    void take(const angle::AntennaSettings &settings);

Q_SIGNALS:
    void changed(const angle::AntennaSettings &settings);

private:
    angle::AntennaSettings m_settings;
    QString m_problem;
    bool m_folderRefused = false;
};
