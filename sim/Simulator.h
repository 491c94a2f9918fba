#pragma once

#include "sim/ControllerModel.h"
#include "sim/NoiseSource.h"
#include "sim/SimLink.h"
#include "sim/SimOptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>

namespace sim {

// Runs the controller on a line: feeds it what arrives, turns the antenna
// as time passes, answers polls (late, split or not at all when a fault is
// asked for), sprinkles noise and closes the line on request. Every event
// goes to the log on standard error.
class Simulator : public QObject {
    Q_OBJECT

public:
    static constexpr int kMotionTickMs = 100;

    Simulator(const SimOptions &options, SimLink &link, QObject *parent = nullptr);

    void start();

Q_SIGNALS:
    // The line is gone (closed on request or lost); the program may end.
    void finished(int exitCode);

private:
    struct Burst {
        qint64 due; // on m_clock
        QByteArray bytes;
    };

    void onReceived(const QByteArray &bytes);
    void handle(const ControllerModel::Command &command);
    void catchUp();
    void startMotion();
    void queueReply(const QByteArray &reply);
    void sendDue();
    void sendNoise();
    void closeLine();
    QByteArray headingText() const;

    SimOptions m_options;
    SimLink &m_link;
    ControllerModel m_model;
    NoiseSource m_noise;
    int m_polls = 0;

    QElapsedTimer m_clock;
    QElapsedTimer m_sinceMotionTick;
    QTimer m_motionTimer;
    std::deque<Burst> m_outgoing;
    qint64 m_lastDue = 0;
    QTimer m_sendTimer;
    QTimer m_noiseTimer;
    QTimer m_closeTimer;
};

} // namespace sim
