#include "compass/CompassGeometry.h"
#include "geo/AimTarget.h"
#include "geo/AzimuthalEquidistant.h"
#include "geo/GreatCircle.h"
#include "map/GshhgFile.h"
#include "map/MapGeometry.h"
#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

constexpr GeoPoint kAliceSprings{-23.7, 133.88};

// The land's pale green, smoothed or not.
bool isLand(QColor c)
{
    return c.green() > c.red() + 12 && c.green() > c.blue() + 25;
}

// The beam's red let through over the map (the needle itself is pure red).
bool isBeam(QColor c)
{
    return c.red() > c.green() + 25 && c.red() > c.blue() + 25 && c.red() < 230;
}

void keys(const QStringList &names)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} +
            names);
}

// Where a menu title sits, from the top left of the client area (so above
// it): the panel's menu bar laid out here with the same style, font and titles.
QPoint menuTitleCentre(const char *wanted)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QMenuBar bar;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    bar.setFont(font);
    QAction *found = nullptr;
    for (const char *title : {"Menu", "View", "Aim", "Presets", "Help"}) {
        QAction *action = bar.addMenu(QString::fromLatin1(title))->menuAction();
        if (qstrcmp(title, wanted) == 0)
            found = action;
    }
    bar.resize(567, bar.sizeHint().height());
    return bar.actionGeometry(found).center() - QPoint(0, bar.height());
}

} // namespace

// The world map through the real program's window on Xvfb, against the
// controller simulator: Ctrl+M draws the coastlines inside the ring (none
// before), a click where Australia lies aims there and Enter sends that
// bearing, the beam turns with the controller's replies, and the map goes on
// after the station is changed with "Station...".
class TestMapEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void ctrlMDrawsTheMap();
    void beamFollowsTheReplies();
    void clickOnAustraliaSendsItsBearing();
    void mapSurvivesAStationChange();

private:
    QImage rose() const;
    int landPixels() const;
    // The direction of the beam's pixels, from the centre; none without them.
    std::optional<double> beamBearing() const;
    QPoint onScreen(GeoPoint place) const;

    QTemporaryDir m_dir;
    SimProcess m_sim;
    QString m_link;
    std::unique_ptr<QProcess> m_panel;
    PanelOnScreen m_screen;
    GeoPoint m_station;
};

void TestMapEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    if (!QFile::exists(QString::fromLatin1(map::kDebianGshhgFolder) + QLatin1Char('/') +
                       map::shorelineFileName(map::kMapResolution)))
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    m_link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(m_sim.start({QStringLiteral("--link"), m_link, QStringLiteral("--heading"),
                         QStringLiteral("200"), QStringLiteral("--speed"), QStringLiteral("60")}));

    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    QVERIFY(
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    QProcess setStation;
    setStation.setProcessEnvironment(environment);
    setStation.start(qEnvironmentVariable("OMBREL_PANEL"),
                     {QStringLiteral("--set-station"), QStringLiteral("JN58td")});
    QVERIFY(setStation.waitForFinished(30000));
    QCOMPARE(setStation.exitCode(), 0);
    m_station = geo::resolveStation(QStringLiteral("JN58td"))->point;

    m_panel = std::make_unique<QProcess>();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel->setProcessEnvironment(environment);
    m_panel->setWorkingDirectory(m_dir.path());
    m_panel->start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), m_link});
    QVERIFY(m_panel->waitForStarted());
    QVERIFY(m_screen.find(m_panel->processId()));
    m_screen.click(PanelOnScreen::kSelectPort);
    QVERIFY(m_sim.waitForEvent(QStringLiteral("rx C")));
}

void TestMapEndToEnd::cleanupTestCase()
{
    if (m_panel && m_panel->state() != QProcess::NotRunning) {
        m_panel->terminate();
        m_panel->waitForFinished(10000);
    }
}

QImage TestMapEndToEnd::rose() const
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint corner = m_screen.clientOrigin() + QPoint(18, 24);
    return shot.copy(QRect(corner, QSize(379, 379)));
}

int TestMapEndToEnd::landPixels() const
{
    const QImage image = rose();
    const compass::CompassGeometry geometry(379);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double r = std::hypot(x - geometry.centre(), y - geometry.centre());
            count += r < geometry.ringRadius() - 2 && isLand(image.pixelColor(x, y));
        }
    }
    return count;
}

std::optional<double> TestMapEndToEnd::beamBearing() const
{
    const QImage image = rose();
    const compass::CompassGeometry geometry(379);
    double east = 0;
    double north = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x - geometry.centre();
            const double dy = geometry.centre() - y;
            const double r = std::hypot(dx, dy);
            if (r < 20 || r > geometry.ringRadius() - 20 || !isBeam(image.pixelColor(x, y)))
                continue;
            east += dx / r;
            north += dy / r;
            ++count;
        }
    }
    if (count < 500)
        return std::nullopt;
    const double bearing = std::atan2(east, north) * 180 / std::numbers::pi;
    return bearing < 0 ? bearing + 360 : bearing;
}

QPoint TestMapEndToEnd::onScreen(GeoPoint place) const
{
    const compass::CompassGeometry geometry(379);
    const map::MapGeometry onMap(QPointF(geometry.centre(), geometry.centre()),
                                 geometry.ringRadius());
    const QPointF point =
        onMap.toScreen(geo::AzimuthalEquidistant(m_station).project(place)) + QPointF(18, 24);
    return point.toPoint();
}

void TestMapEndToEnd::ctrlMDrawsTheMap()
{
    // Off by default: no coastline inside the ring.
    QTest::qWait(300);
    QCOMPARE(landPixels(), 0);
    keys({QStringLiteral("ctrl+m")});
    QVERIFY2(waitUntil([&] { return landPixels() > 1000; }, 20000),
             qPrintable(QString::number(landPixels())));
    QFile choice(m_dir.filePath(QStringLiteral("config/Tavrin/Vora.map")));
    QVERIFY(choice.open(QIODevice::ReadOnly));
    QCOMPARE(choice.readAll(), QByteArray("on\n"));
}

void TestMapEndToEnd::beamFollowsTheReplies()
{
    // The simulator stands at 200.
    std::optional<double> bearing;
    QVERIFY(waitUntil([&] {
        bearing = beamBearing();
        return bearing && std::abs(*bearing - 200) < 3;
    }));
}

void TestMapEndToEnd::clickOnAustraliaSendsItsBearing()
{
    const int expected = geo::wholeDegrees(geo::greatCircle(m_station, kAliceSprings).bearing);
    m_screen.click(onScreen(kAliceSprings));
    // Aimed, not sent, until Enter in the heading entry (where the click put the keys).
    QTest::qWait(500);
    QVERIFY(!m_sim.hasEvent(QStringLiteral("rx M.*")));
    keys({QStringLiteral("Return")});
    const auto goTo = m_sim.waitForEvent(QStringLiteral("rx M(\\d\\d\\d)\\d"));
    QVERIFY2(goTo, m_sim.rawLog().constData());
    const int sent = goTo->captured(1).toInt();
    QVERIFY2(std::abs(sent - expected) <= 1,
             qPrintable(QStringLiteral("sent %1, Australia is at %2").arg(sent).arg(expected)));
    // The controller turns; its replies turn the beam.
    std::optional<double> bearing;
    QVERIFY2(waitUntil(
                 [&] {
                     bearing = beamBearing();
                     return bearing && std::abs(*bearing - sent) < 3;
                 },
                 20000),
             qPrintable(QString::number(bearing.value_or(-1))));
}

void TestMapEndToEnd::mapSurvivesAStationChange()
{
    const QImage before = rose();
    const int landBefore = landPixels();
    // "Aim", then "Station..." (its second item), Sydney, Enter.
    m_screen.click(menuTitleCentre("Aim"));
    QTest::qWait(500);

    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QTest::qWait(800);
    // The dialog's window (the search matches more than the title: checked),
    // given the keyboard as a window manager would (Xvfb has none).
    QString dialog;
    QVERIFY(waitUntil([&] {
        const QList<QByteArray> windows =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(m_panel->processId()),
                     QStringLiteral("--name"), QStringLiteral("Station")})
                .split('\n');
        for (const QByteArray &window : windows) {
            if (!window.isEmpty() &&
                xdotool({QStringLiteral("getwindowname"), QString::fromLatin1(window)}).trimmed() ==
                    "Station")
                dialog = QString::fromLatin1(window);
        }
        return !dialog.isEmpty();
    }));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    QTest::qWait(300);
    keys({QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
             QStringLiteral("QF56")});
    keys({QStringLiteral("Return")});
    const QString stationFile = m_dir.filePath(QStringLiteral("config/Tavrin/Vora.qth"));
    auto stored = [&] {
        QFile file(stationFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY2(waitUntil([&] { return stored() == "QF56\n"; }), stored().constData());
    // Redrawn around Sydney: the land where it now lies, the program alive.
    QVERIFY(waitUntil([&] { return rose() != before; }, 10000));
    m_station = geo::resolveStation(QStringLiteral("QF56"))->point;
    QVERIFY(waitUntil([&] { return landPixels() > 1000; }, 10000));
    QVERIFY(landPixels() != landBefore);
    QCOMPARE(m_panel->state(), QProcess::Running);
    // The beam is still there, on the antenna's heading.
    QVERIFY(beamBearing().has_value());
}

QTEST_MAIN(TestMapEndToEnd)
#include "e2e_map_xvfb.moc"
