/*
 * Plays a tracking client over one TCP connection: run connects, then in each cycle asks for the
 * position and sends a target, and at the end sends a stop and a quit. The next request goes out
 * only after the last one was answered, so replies are matched by order alone. Bytes received
 * beyond the wanted line stay in a buffer that run owns and passes to every readLine call. The
 * waits for the connection, for replies and for the end of a cycle spin a local event loop, so
 * other objects in the calling thread keep working meanwhile.
 */
#include "bench/TrackerScript.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tracker {

namespace {

// One line from socket, without its end, or nothing when none comes in time.
std::optional<QByteArray> readLine(QTcpSocket &socket, QByteArray &buffer, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        buffer += socket.readAll();
        if (const qsizetype end = buffer.indexOf('\n'); end >= 0) {
            const QByteArray line = buffer.left(end);
            // Whatever follows the line stays for the next call: a position that arrives as
            // "100.0\n20.0\n" gives "100.0" now and "20.0" then.
            buffer.remove(0, end + 1);
            return line;
        }
        // Tested only after the buffer was searched, so a line that came just before the
        // connection closed is still returned.
        if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        QEventLoop wait;
        // The short timer bounds each wait, so the deadline is noticed even when the socket
        // signals nothing.
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::readyRead, &wait, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::disconnected, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

void pause(int ms)
{
    // A cycle that took longer than its length passes a negative number here.
    if (ms <= 0)
        return;
    QEventLoop wait;
    QTimer::singleShot(ms, Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
}

// The RPRT number of a status line, or nothing for any other line.
std::optional<int> statusOf(const QByteArray &line)
{
    if (!line.startsWith("RPRT "))
        return std::nullopt;
    bool ok = false;
    const int status = line.mid(5).toInt(&ok);
    return ok ? std::optional<int>(status) : std::nullopt;
}

} // namespace

double azimuthAsSent(double azimuth, AzimuthType type)
{
    // fmod keeps the sign, so -30 stays -30 here and becomes 330 below.
    double sent = std::fmod(azimuth, 360.0);
    if (sent < 0.0)
        sent += 360.0;
    // Exactly 180 stays as it is; 200.3 becomes -159.7.
    if (type == AzimuthType::FromMinus180To180 && sent > 180.0)
        sent -= 360.0;
    // Rounding comes after the wrap, so 359.996 is sent as 360.00, not 0.00.
    return std::round(sent * 100.0) / 100.0; // two decimals
}

QByteArray setPositionRequest(double azimuth, double elevation, AzimuthType type, bool decimalComma)
{
    QByteArray request = "P " + QByteArray::number(azimuthAsSent(azimuth, type), 'f', 2) + ' ' +
                         QByteArray::number(elevation, 'f', 2) + '\n';
    // QByteArray::number writes a point in any locale, so the comma is put in afterwards: "P
    // 200,30 20,00".
    if (decimalComma)
        request.replace('.', ',');
    return request;
}

double northPassAzimuth(double seconds, double degreesPerSecond, double pastNorth)
{
    // The clamp holds the target at the end of the pass: with pastNorth 60 at 0.5 degree a second,
    // 200 s gives 320, and 240 s or more gives 300.
    const double travelled = std::clamp(seconds * degreesPerSecond, 0.0, 60.0 + pastNorth);
    return std::fmod(60.0 - travelled + 360.0, 360.0);
}

double northPassSeconds(double degreesPerSecond, double pastNorth)
{
    return (60.0 + pastNorth) / degreesPerSecond;
}

double angularDistance(double a, double b)
{
    // 350 and 10 differ by 340, which the next line turns into 20.
    const double difference = std::fmod(std::fabs(a - b), 360.0);
    return difference > 180.0 ? 360.0 - difference : difference;
}

int wholeDegreeHeading(double azimuth)
{
    double bearing = std::fmod(azimuth, 360.0);
    if (bearing < 0.0)
        bearing += 360.0;
    // A tiny negative bearing plus 360 can come out as exactly 360.0 in floating point.
    if (bearing >= 360.0)
        bearing = 0.0;
    // 359.7 rounds to 360 and is held at 359 rather than wrapped to 0.
    return std::min(int(std::lround(bearing)), 359);
}

Outcome run(const Options &options)
{
    Outcome outcome;
    QTcpSocket socket;
    socket.connectToHost(options.host, options.port);
    QElapsedTimer connecting;
    connecting.start();
    while (socket.state() != QAbstractSocket::ConnectedState) {
        // connectToHost leaves the unconnected state at once, so finding it here means the attempt
        // has failed.
        if (connecting.elapsed() > options.replyTimeoutMs ||
            socket.state() == QAbstractSocket::UnconnectedState) {
            outcome.failure = QStringLiteral("cannot connect: %1").arg(socket.errorString());
            return outcome;
        }
        pause(5);
    }

    QByteArray buffer;
    auto ask = [&](const QByteArray &request) -> std::optional<QByteArray> {
        socket.write(request);
        const std::optional<QByteArray> line = readLine(socket, buffer, options.replyTimeoutMs);
        if (!line)
            outcome.failure =
                QStringLiteral("no reply to %1").arg(QString::fromLatin1(request.trimmed()));
        return line;
    };

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < options.durationMs) {
        const qint64 cycleStart = clock.elapsed();
        ++outcome.cycles;
        // Taken once per cycle, so the request and the recorded sample share one target however
        // slow the replies are.
        const double seconds = double(cycleStart) / 1000.0;
        const double azimuth = options.azimuthAt
                                   ? options.azimuthAt(seconds)
                                   : options.startAzimuth + options.degreesPerSecond * seconds;

        const std::optional<QByteArray> first = ask("p\n");
        if (!first)
            return outcome;
        // An error is a single status line; only a position has a second line to read.
        if (statusOf(*first)) {
            ++outcome.positionErrors;
        } else {
            const std::optional<QByteArray> second =
                readLine(socket, buffer, options.replyTimeoutMs);
            if (!second) {
                outcome.failure = QStringLiteral("half a position");
                return outcome;
            }
            ++outcome.positionsRead;
            outcome.lastPosition = *first + '\n' + *second + '\n';
            bool ok = false;
            const double heading = QByteArray(*first).replace(',', '.').toDouble(&ok);
            if (ok)
                outcome.positions.append(
                    {clock.elapsed(), azimuthAsSent(azimuth, options.azimuthType), heading});
        }

        const QByteArray request = setPositionRequest(azimuth, options.elevation,
                                                      options.azimuthType, options.decimalComma);
        const std::optional<QByteArray> reply = ask(request);
        if (!reply)
            return outcome;
        ++outcome.setPositionsSent;
        outcome.wholeDegreeTargets.insert(
            wholeDegreeHeading(azimuthAsSent(azimuth, options.azimuthType)));
        const std::optional<int> status = statusOf(*reply);
        // An empty status never equals 0, so a reply that is no status line is recorded as error
        // 1.
        if (status == 0)
            ++outcome.setPositionsDone;
        else
            outcome.setPositionErrors.append(status.value_or(1));

        // Measured from the start of the cycle: with 800 ms cycles and 30 ms spent on replies, the
        // pause is 770 ms.
        pause(int(cycleStart + options.cycleMs - clock.elapsed()));
    }

    const std::optional<QByteArray> stopped = ask("S\n");
    if (!stopped)
        return outcome;
    outcome.stopDone = statusOf(*stopped) == 0;
    socket.write("q\n");
    // The quit gets no reply to wait for, so this gives its bytes up to a second to leave.
    socket.waitForBytesWritten(1000);
    socket.disconnectFromHost();
    return outcome;
}

} // namespace tracker
