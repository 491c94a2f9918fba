/*
 * Finds the panel's window with xdotool, clicks in it, and reads the compass back from screenshots
 * by colour. find must succeed first: it sets m_clientOrigin, the offset from client to screen
 * coordinates that clicking and both pixel readers use.
 */
#include "support/PanelOnScreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// The laid-out client area's height; what is above it is the menu bar.
constexpr int kClientHeight = 532;

} // namespace

QByteArray xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // A search with --sync waits for the window: a Debug program on a busy
    // machine (two suites, a build beside them) can take many seconds to show it.
    process.waitForFinished(arguments.contains(QLatin1String("--sync")) ? 60000 : 10000);
    return process.readAllStandardOutput();
}

bool PanelOnScreen::find(qint64 pid)
{
    QStringList search = {QStringLiteral("search"), QStringLiteral("--sync"),
                          QStringLiteral("--onlyvisible")};
    if (pid > 0)
        search << QStringLiteral("--pid") << QString::number(pid);
    search << QStringLiteral("--name") << QStringLiteral("Ombrel Vora and Rig Control");
    // The search prints one window id a line; the first is taken, and no output leaves it empty.
    m_window = QString::fromLatin1(xdotool(search).split('\n').value(0));
    if (m_window.isEmpty())
        return false;
    QTest::qWait(500); // first paint
    QMap<QByteArray, int> values;
    const QByteArray geometry =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
    for (const QByteArray &line : geometry.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(pair.at(0), pair.at(1).toInt());
    }
    // A window 556 high gives a menu bar of 24, which is added to Y for the origin. A missing
    // HEIGHT reads as 0, turns this negative and is refused below.
    const int menuBar = values.value("HEIGHT") - kClientHeight;
    if (!values.contains("X") || menuBar < 0 || menuBar >= 60)
        return false;
    m_clientOrigin = QPoint(values.value("X"), values.value("Y") + menuBar);
    return true;
}

void PanelOnScreen::click(QPoint clientPoint) const
{
    const QPoint screen = m_clientOrigin + clientPoint;
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

std::optional<double> PanelOnScreen::needleHeading() const
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint centre = m_clientOrigin + kCompassCentre;
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    for (int y = centre.y() - kRingRadius; y <= centre.y() + kRingRadius; ++y) {
        for (int x = centre.x() - kRingRadius; x <= centre.x() + kRingRadius; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                sumX += x - centre.x();
                sumY += y - centre.y();
                ++count;
            }
        }
    }
    // Too few red pixels means no needle is visible; this also keeps the division below away from
    // zero.
    if (count < 50)
        return std::nullopt;
    // The mean offset of the red pixels points along the needle. Screen y grows downwards, hence
    // the minus, and atan2 with x first counts clockwise from north: (20, 0) gives 90, while (-10,
    // -10) gives -45, returned as 315.
    const double heading = std::atan2(sumX / count, -sumY / count) * 180.0 / M_PI;
    return heading < 0 ? heading + 360.0 : heading;
}

int PanelOnScreen::markerPixelsNear(double bearing) const
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint centre = m_clientOrigin + kCompassCentre;
    const double a = bearing * M_PI / 180.0;
    // Bearing 90 has sine 1 and cosine 0, so the point lies kRingRadius right of the centre at the
    // same height. Yellow pixels are counted in the 41 by 41 square around it.
    const QPoint onRing(centre.x() + int(std::lround(kRingRadius * std::sin(a))),
                        centre.y() - int(std::lround(kRingRadius * std::cos(a))));
    int count = 0;
    for (int y = onRing.y() - 20; y <= onRing.y() + 20; ++y) {
        for (int x = onRing.x() - 20; x <= onRing.x() + 20; ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
    }
    return count;
}
