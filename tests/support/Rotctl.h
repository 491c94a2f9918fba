#pragma once

#include "support/LocalPorts.h"
#include "support/Waits.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of Hamlib's rotctl against a rotctld server on this machine
// (its network back end, -m 2).
struct RotctlRun {
    int exitCode = -1; // -1: it crashed or did not end in time
    QByteArray output; // standard output and error together
};

// Events run while it waits: a server or a controller of the test's own, in
// the test's process, answers meanwhile.
inline RotctlRun runRotctl(const QString &rotctl, quint16 port, const QStringList &command,
                           int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(rotctl,
                  QStringList{QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                              QStringLiteral("127.0.0.1:%1").arg(port)} +
                      command);
    RotctlRun run;
    if (!process.waitForStarted() ||
        !waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

// One request line to a rotctld server on the loopback port, and what it
// answers within timeoutMs: `lines` lines, or one "RPRT n". Events run
// meanwhile, as with runRotctl().
inline QByteArray askRotctld(quint16 port, const QByteArray &line, int lines, int timeoutMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return QByteArrayLiteral("(no connection)");
    socket.write(line + '\n');
    QByteArray reply;
    waitUntil(
        [&] {
            reply += socket.readAll();
            return reply.count('\n') >= lines || (reply.startsWith("RPRT") && reply.endsWith('\n'));
        },
        timeoutMs);
    return reply;
}

// Hamlib's rotctld (the program at rotctldPath) with its dummy rotator
// (-m 1) on the loopback port; true once it accepts connections.
inline bool startDummyRotctld(QProcess &daemon, const QString &rotctldPath, quint16 port)
{
    daemon.start(rotctldPath,
                 {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)});
    if (!daemon.waitForStarted())
        return false;
    return waitUntil([&] {
               return daemon.state() == QProcess::NotRunning || acceptsConnections(port);
           }) &&
           daemon.state() == QProcess::Running;
}
