/*
 * Drives the whole main window as a user would, with settings files written into a temporary
 * configuration folder before the start and read back afterwards. init() and cleanup() bring that
 * folder to the same state around each test, so a test writes the station, map choice or presets
 * it needs and only then calls startPanel(). Expected positions come from onRose() and are
 * compared with what the rose, the model and the heading entry report. Tests that need the drawn
 * map skip when its data is not installed; the two for missing and damaged data build a
 * WorldMapView on a folder of their own.
 */
#include "compass/CompassGeometry.h"
#include "geo/AzimuthalEquidistant.h"
#include "geo/GreatCircle.h"
#include "map/GshhgFile.h"
#include "map/MapGeometry.h"
#include "model/AimModel.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/Waits.h"
#include "ui/CountryFileLoader.h"
#include "ui/WorldMapView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Longitudes here count west as positive, so Australia's -132.33 means 132.33 degrees east, which
// is the sign placesAimedAtAreDrawn() expects in the aimed point.
const QByteArray kCountries =
    R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;
Australia:                30:  59:  OC:  -23.70:  -132.33:   -10.0:  VK:
    AX,VI,VJ,VK,VL;
)";

// East is positive here, unlike in the country file above. The point also lies about 1.5 degrees
// east of the position that file gives Australia, so the two cannot be mistaken for each other.
constexpr GeoPoint kAliceSprings{-23.7, 133.88};

// True only if the file opened and took every byte; an old file of that name is emptied first. The
// file is closed when the function returns, so a panel started next reads the full contents.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// A file that cannot be opened gives "(none)" rather than an empty array, so a failed comparison
// shows whether the file was missing or merely empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Looks for the shoreline file alone, at the resolution the map uses. Callers skip their test when
// it is absent, so a machine without the data reports a skip and not a failure.
bool installedMapData()
{
    return QFile::exists(QString::fromLatin1(map::kDebianGshhgFolder) + QLatin1Char('/') +
                         map::shorelineFileName(map::kMapResolution));
}

// Where a place is on the rose (379 px) seen from a station.
QPoint onRose(GeoPoint station, GeoPoint place)
{
    // The size has to match the real compass widget, because the result is used directly as a
    // mouse position in it.
    const compass::CompassGeometry geometry(379);
    const map::MapGeometry onMap(QPointF(geometry.centre(), geometry.centre()),
                                 geometry.ringRadius());
    // The projection keeps bearing and distance from the station true, and the map scales that to
    // the ring's radius. toPoint() then rounds to whole pixels, each many kilometres wide, so
    // tests using this position must allow some tolerance.
    return onMap.toScreen(geo::AzimuthalEquidistant(station).project(place)).toPoint();
}

} // namespace

// The world map in the main window: the "View" menu and its remembered
// choice, the map following the station, clicks on it aiming there, places
// aimed at from the dialogs and presets drawn, the readout under the
// pointer, and the map unavailable (and saying why) without its data.
class TestMainWindowMap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void viewMenuOffByDefault();
    void choiceIsRemembered();
    void damagedChoiceIsNamedAndTheMapStaysOff();
    void withoutStationTheRoseSaysHow();
    void clickOnTheMapAimsThere();
    void placesAimedAtAreDrawn();
    void stationChangeMovesTheMap();
    void pointerReadout();
    void missingDataMakesTheMapUnavailable();
    void damagedDataMakesTheMapUnavailable();

private:
    QString settingsPath(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("Tavrin/") + name);
    }
    void startPanel();
    // Looked up by object name on each call, so it stays right after a test has replaced the
    // panel; a pointer kept from before would dangle.
    QAction *mapAction() const { return m_panel->find<QAction>("WorldMapAction"); }
    AimModel *model() const { return m_panel->window.findChild<AimModel *>(); }

    // Declared before the panel, so it is destroyed after it: the folder still exists while the
    // panel is closing.
    QTemporaryDir m_dir;
    std::unique_ptr<PanelUnderTest> m_panel;
};

void TestMainWindowMap::initTestCase()
{
    // Fixes how numbers are written, whatever the language of the machine running the tests.
    QLocale::setDefault(QLocale::c());
    // Must come before the first panel is made: it sends the program's settings to the temporary
    // folder, away from the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("Tavrin")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("cty.dat")), kCountries));
}

// Runs before each test, because cleanup() removes this file as well. It holds one line, the path
// of the cty.dat that initTestCase() wrote once for all tests.
void TestMainWindowMap::init()
{
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.countryfile")),
                      QFile::encodeName(m_dir.filePath(QStringLiteral("cty.dat"))) + '\n'));
}

// Reads whatever settings files exist at this moment, so a test must write its own before calling
// this. It returns once the window is exposed and reports that it has activated.
void TestMainWindowMap::startPanel()
{
    m_panel = std::make_unique<PanelUnderTest>();
    m_panel->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_panel->window));
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowMap::cleanup()
{
    // The panel goes before the files do, so that anything it might write while closing is removed
    // too. Qt Test also calls this after a failed or skipped test, when the panel may never have
    // been made; reset() is harmless then.
    m_panel.reset();
    for (const char *name : {"Vora.qth", "Vora.map", "Vora.presets", "Vora.countryfile"})
        QFile::remove(settingsPath(QString::fromLatin1(name)));
}

void TestMainWindowMap::viewMenuOffByDefault()
{
    startPanel();
    const QList<QAction *> top = m_panel->menuBar->actions();
    QCOMPARE(top.size(), 5);
    QCOMPARE(top.at(1)->text(), QStringLiteral("View"));
    QCOMPARE(top.at(1)->menu()->objectName(), QStringLiteral("ViewMenu"));
    QAction *action = mapAction();
    QVERIFY(action);
    QCOMPARE(top.at(1)->menu()->actions(), QList<QAction *>{action});
    QVERIFY(action->isCheckable());
    QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QVERIFY(!action->isChecked());
    QVERIFY(!m_panel->compass->isMapShown());
    // Starting up must not write a choice the user has not made.
    QVERIFY(!QFile::exists(settingsPath(QStringLiteral("Vora.map"))));
}

void TestMainWindowMap::choiceIsRemembered()
{
    if (!installedMapData())
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    startPanel();
    // Ctrl+M, wherever the focus is in the window.
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    // Sent to the heading entry and not to the window, to show that the entry does not swallow the
    // shortcut.
    QTest::keyClick(m_panel->headingEntry, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(mapAction()->isChecked());
    QVERIFY(m_panel->compass->isMapShown());
    QCOMPARE(readFile(settingsPath(QStringLiteral("Vora.map"))), QByteArray("on\n"));
    // 0x0077 covers the read, write and execute bits of group and others in Qt's permission flags,
    // so only the owner may have access.
    QCOMPARE(QFile::permissions(settingsPath(QStringLiteral("Vora.map"))) & 0x0077, 0);

    // A new start shows it again; off is remembered too.
    m_panel.reset();
    // The old panel was reset first on purpose: startPanel() makes the new one before the
    // assignment frees the old, and otherwise two would exist at once, sharing the same settings.
    startPanel();
    QVERIFY(mapAction()->isChecked());
    QVERIFY(m_panel->compass->isMapShown());
    mapAction()->trigger();
    QVERIFY(!m_panel->compass->isMapShown());
    QCOMPARE(readFile(settingsPath(QStringLiteral("Vora.map"))), QByteArray("off\n"));
}

void TestMainWindowMap::damagedChoiceIsNamedAndTheMapStaysOff()
{
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.map")), "maybe\n"));
    // The box is modal and would hold up the test, so the start runs inside answeringBoxes(),
    // which gives back the boxes seen. The short wait leaves time for a box that opens only after
    // the window is up, and for a second one that should not come.
    const QList<SeenBox> boxes = answeringBoxes([&] {
        startPanel();
        QTest::qWait(100);
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("%1, line 1, cannot be read: it says neither \"on\" nor \"off\".")
                 .arg(settingsPath(QStringLiteral("Vora.map"))));
    QVERIFY(!m_panel->compass->isMapShown());
    QVERIFY(!mapAction()->isChecked());
    // Left as it is until the map is chosen again.
    QCOMPARE(readFile(settingsPath(QStringLiteral("Vora.map"))), QByteArray("maybe\n"));
}

void TestMainWindowMap::withoutStationTheRoseSaysHow()
{
    if (!installedMapData())
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.map")), "on\n"));
    startPanel();
    // Shown and drawn are separate states: the choice is on, but with no Vora.qth there is no
    // station to centre a map on, so nothing is drawn.
    QVERIFY(m_panel->compass->isMapShown());
    QCOMPARE(m_panel->compass->station(), std::nullopt);
    QVERIFY(!m_panel->compass->isMapDrawn());
}

void TestMainWindowMap::clickOnTheMapAimsThere()
{
    if (!installedMapData())
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.map")), "on\n"));
    startPanel();
    // Reading the data and drawing the first map can take a while, hence the long limit. Clicking
    // earlier would test a rose that has no map yet.
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->isMapDrawn(), 20000);
    const GeoPoint station = model()->stationPoint().value();

    // Where Australia lies from Munich: its bearing in the entry, the dashed
    // marker, the place on the map; nothing sent (no port is open anyway).
    QTest::mouseClick(m_panel->compass, Qt::LeftButton, {}, onRose(station, kAliceSprings));
    const int expected = geo::wholeDegrees(geo::greatCircle(station, kAliceSprings).bearing);
    // The click sits on a whole pixel, so its bearing can be slightly off. From JN58td to Alice
    // Springs it is about 83 degrees, and a neighbouring value passes as well.
    QVERIFY2(
        std::abs(m_panel->headingEntry->value() - expected) <= 1,
        qPrintable(QStringLiteral("%1, not %2").arg(m_panel->headingEntry->value()).arg(expected)));
    QVERIFY(m_panel->compass->preview());
    QCOMPARE(m_panel->compass->preview()->wholeDegrees(), m_panel->headingEntry->value());
    const auto place = m_panel->compass->aimedPlace();
    QVERIFY(place);
    // The same pixel rounding moves the place itself, so it is held to a distance and not to exact
    // coordinates.
    QVERIFY(geo::greatCircle(place->point, kAliceSprings).distanceKm < 150);
    // A place picked on the map has no name of its own and is called by its six-character locator.
    QCOMPARE(place->name, geo::locatorOf(place->point, 6));
    QCOMPARE(model()->aimedPlace(), place);

    // The entry edited to another heading: the preview goes, and the place.
    m_panel->headingEntry->setValue(12);
    QCOMPARE(m_panel->compass->preview(), std::nullopt);
    QCOMPARE(m_panel->compass->aimedPlace(), std::nullopt);

    // A click on the ring's margin aims at a bearing, and at no place.
    QTest::mouseClick(m_panel->compass, Qt::LeftButton, {}, onRose(station, kAliceSprings));
    QVERIFY(m_panel->compass->aimedPlace());
    // 172 pixels right of the centre at the same height is due east, hence 90. The place is aimed
    // at again just before, so that its absence afterwards is this click's doing.
    QTest::mouseClick(m_panel->compass, Qt::LeftButton, {}, QPoint(189 + 172, 189));
    QCOMPARE(m_panel->headingEntry->value(), 90);
    QCOMPARE(m_panel->compass->aimedPlace(), std::nullopt);
}

void TestMainWindowMap::placesAimedAtAreDrawn()
{
    // No Vora.map is written, so the map stays off, and no installed data is needed: the rose
    // keeps the aimed place either way.
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.presets")), "Tokyo\tPM95\nWest\t270\n"));
    startPanel();
    auto *countries = m_panel->window.findChild<CountryFileLoader *>();
    QVERIFY(countries);
    // The country table arrives some time after the start, and the prefix typed further down can
    // only be resolved with it.
    WAIT_VERIFY(countries->table() != nullptr);
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));

    // A preset: its name on the map.
    QTest::keyClick(m_panel->headingEntry, Qt::Key_1, Qt::ControlModifier);
    // Ctrl+1 takes the first line of the presets file. The middle of PM95 lies about 40.6 degrees
    // from JN58td, which rounds to 41.
    QCOMPARE(m_panel->headingEntry->value(), 41);
    auto place = m_panel->compass->aimedPlace();
    QVERIFY(place);
    QCOMPARE(place->name, QStringLiteral("Tokyo"));
    // A preset of a bare heading is no place.
    QTest::keyClick(m_panel->headingEntry, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(m_panel->headingEntry->value(), 270);
    QCOMPARE(m_panel->compass->aimedPlace(), std::nullopt);

    // "Aim at..." a prefix: the country's name at its position.
    QTest::keyClick(m_panel->headingEntry, Qt::Key_L, Qt::ControlModifier);
    QLineEdit *entry = nullptr;
    // The entry is looked up again on each try, since it may not exist until the dialog has
    // opened.
    WAIT_VERIFY((entry = m_panel->window.findChild<QLineEdit *>(QStringLiteral("AimEntry"))) &&
                entry->isVisible());
    QTest::keyClicks(entry, QStringLiteral("VK"));
    QTest::keyClick(entry, Qt::Key_Return);
    // The bare heading before this left no place, so a value here can only come from the prefix
    // just entered.
    WAIT_VERIFY(m_panel->compass->aimedPlace().has_value());
    place = m_panel->compass->aimedPlace();
    QCOMPARE(place->name, QStringLiteral("Australia"));
    QCOMPARE(place->point, (GeoPoint{-23.7, 132.33}));
}

void TestMainWindowMap::stationChangeMovesTheMap()
{
    if (!installedMapData())
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.map")), "on\n"));
    startPanel();
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->isMapDrawn(), 20000);
    const QImage munich = m_panel->compass->grab().toImage();
    // As "Station..." would set it: the model tells the rose.
    const auto sydney = geo::resolveStation(QStringLiteral("QF56"));
    QVERIFY(sydney);
    model()->setStation(*sydney);
    QCOMPARE(m_panel->compass->station(), std::optional<GeoPoint>(sydney->point));
    // No waiting this time: with the data already read, the map for the new station is there as
    // soon as setStation() returns.
    QVERIFY(m_panel->compass->isMapDrawn());
    const QImage there = m_panel->compass->grab().toImage();
    QVERIFY(there != munich);
    // One image for each station. Grabbing the widget repaints it, and that must reuse the image
    // instead of drawing another.
    QCOMPARE(m_panel->compass->mapImagesDrawn(), 2);
}

void TestMainWindowMap::pointerReadout()
{
    if (!installedMapData())
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.map")), "on\n"));
    startPanel();
    auto *countries = m_panel->window.findChild<CountryFileLoader *>();
    // The table and the map become ready independently, and the readout checked below draws on
    // both.
    WAIT_VERIFY(countries->table() != nullptr);
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->isMapDrawn(), 20000);
    auto *label = m_panel->find<QLabel>("MapPlaceLabel");
    QVERIFY(label);
    QVERIFY(!label->isVisible());
    const GeoPoint station = model()->stationPoint().value();

    QTest::mouseMove(m_panel->compass, onRose(station, kAliceSprings));
    WAIT_VERIFY(label->isVisible());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    // Only the first two letters are checked. PG spans 120 to 140 degrees east and 20 to 30 south,
    // so a pixel's error around Alice Springs cannot leave it.
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("PG")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(" km, ")) && lines.at(1).endsWith(u'°'),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("Australia"));
    // In the rose's lower left corner, outside the ring.
    const QRect rose = m_panel->compass->geometry();
    // The label and the rose are measured in the same coordinates. 189 is the rose's centre, so
    // the label must begin more than 120 pixels below it and end within the rose's 379.
    QVERIFY(label->geometry().left() < rose.left() + 20);
    QVERIFY(label->geometry().bottom() < rose.top() + 379);
    QVERIFY(label->geometry().top() > rose.top() + 189 + 120);

    // At sea: no country.
    QTest::mouseMove(m_panel->compass, onRose(station, {30, -40}));
    WAIT_COMPARE(label->text().split(QLatin1Char('\n')).size(), 2);
    // Off the map: nothing.
    QTest::mouseMove(m_panel->compass, QPoint(3, 3));
    WAIT_VERIFY(!label->isVisible());
}

void TestMainWindowMap::missingDataMakesTheMapUnavailable()
{
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.map")), "on\n"));
    QTemporaryDir empty;
    QWidget window;
    auto *rose = new CompassRose(&window);
    AimModel model;
    CountryFileLoader countries;
    // Declared last and so destroyed first, while the rose, the model and the loader it was given
    // still exist. The window owns the rose and deletes it.
    WorldMapView view(&window, rose, &model, &countries, empty.path());
    QAction *action = view.worldMapAction();
    QVERIFY(!action->isEnabled());
    QVERIFY(!action->isChecked());
    QCOMPARE(action->text(), QStringLiteral("World map (no map data: install gmt-gshhg-low)"));
    QCOMPARE(action->toolTip(),
             QStringLiteral("%1/%2 is missing: the map's data comes with the Debian package "
                            "gmt-gshhg-low.")
                 .arg(empty.path(), map::shorelineFileName(map::kMapResolution)));
    QVERIFY(!rose->isMapShown());
    // Chosen anyway (its shortcut): nothing, and the choice kept for later.
    view.setShown(true);
    QVERIFY(!rose->isMapShown());
    // The saved "on" must survive, so that the map comes back once the data is installed.
    QCOMPARE(readFile(settingsPath(QStringLiteral("Vora.map"))), QByteArray("on\n"));
}

void TestMainWindowMap::damagedDataMakesTheMapUnavailable()
{
    QTemporaryDir folder;
    // Both files exist, so the check for presence passes; only their contents are wrong.
    QVERIFY(writeFile(folder.filePath(map::shorelineFileName(map::kMapResolution)), "not netCDF"));
    QVERIFY(writeFile(folder.filePath(map::borderFileName(map::kMapResolution)), "not netCDF"));
    QWidget window;
    auto *rose = new CompassRose(&window);
    AimModel model;
    CountryFileLoader countries;
    WorldMapView view(&window, rose, &model, &countries, folder.path());
    QAction *action = view.worldMapAction();
    // Available until read: reading it is what finds the damage.
    QVERIFY(action->isEnabled());
    action->trigger();
    QVERIFY(rose->isMapShown());
    // The map counts as shown while the reading goes on. When that fails, the action is disabled
    // and unchecked and the rose goes back to having no map.
    WAIT_VERIFY(!action->isEnabled());
    QCOMPARE(action->text(), QStringLiteral("World map (map data unreadable)"));
    // Only the start is compared, since the reason after the colon depends on how the reading
    // failed.
    QVERIFY2(action->toolTip().startsWith(
                 QStringLiteral("%1/%2 cannot be read: ")
                     .arg(folder.path(), map::shorelineFileName(map::kMapResolution))),
             qPrintable(action->toolTip()));
    QVERIFY(!rose->isMapShown());
    QVERIFY(!action->isChecked());
}

QTEST_MAIN(TestMainWindowMap)
#include "tst_mainwindow_map.moc"
