#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT end the program through the event loop, like
// "Exit": everything is torn down in order, so the serial port is closed, its
// exclusive-open flag cleared and its lock file removed. The handler only
// writes the signal's number into a socket pair; the event loop reads it.
//
// Once installed, the handlers stay for the rest of the process. A signal
// that comes while the program is already ending (a service manager's second
// SIGTERM, Ctrl+C pressed twice) meets the handler, not the default action,
// so the teardown always completes and the exit status stays 0. One that
// comes before anything watches (while the application starts) waits in the
// socket pair and ends the program as soon as its event loop runs.
//
// The program's launcher blocks the signals before anything else runs (the
// dynamic loader, static initialisers); one that comes meanwhile stays
// pending until takeOver() or leaveAsStarted() lets it through.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers, once per process; needs no application object.
    // False when the socket pair or a handler could not be set up; the
    // signals then keep their default action.
    static bool install();
    // Installs the handlers, then unblocks the signals: one pending since the
    // start goes to the socket pair now.
    static bool takeOver();
    // For what only sets or prints something and exits: unblocks the signals
    // with the action the program was started with, the default unless its
    // parent ignores them (nohup); one pending since the start acts now.
    static void leaveAsStarted();

    // Installs the handlers if need be and watches for the signals.
    explicit TerminationSignals(QObject *parent = nullptr);
    // Stops watching; the handlers stay.
    ~TerminationSignals() override;

    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
