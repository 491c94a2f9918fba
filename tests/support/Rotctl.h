#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of Hamlib's rotctl against a rotctld server on this machine
// (its network back end, -m 2).
struct RotctlRun {
    int exitCode = -1;  // -1: it crashed or did not end in time
    QByteArray output; // standard output and error together
};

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
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}
