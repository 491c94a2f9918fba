#include "angle/Bearing.h"
#include "compass/CompassGeometry.h"
#include "compass/CompassRose.h"
#include "geo/AzimuthalEquidistant.h"
#include "geo/GreatCircle.h"
#include "map/MapGeometry.h"
#include "map/WorldOutlines.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

using compass::CompassGeometry;

Q_DECLARE_METATYPE(GeoPoint)
Q_DECLARE_METATYPE(std::optional<GeoPoint>)

namespace {

constexpr int kSide = 379;
const QColor Gray(128, 128, 128);
const GeoPoint kMunich{48.15, 11.58};
const GeoPoint kSydney{-33.87, 151.21};

// An island as the outlines hold it: a closed loop of points around a place.
std::shared_ptr<const map::WorldOutlines> islandAround(GeoPoint centre, double halfSide)
{
    auto outlines = std::make_shared<map::WorldOutlines>();
    std::vector<map::SpherePoint> loop;
    for (const auto &[dLat, dLon] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}) {
        const geo::UnitVector v = geo::unitVectorOf(
            {centre.latitude + dLat * halfSide, centre.longitude + dLon * halfSide});
        loop.push_back({float(v.x), float(v.y), float(v.z)});
    }
    outlines->coastlines.addLine(loop);
    return outlines;
}

map::MapGeometry mapGeometry()
{
    const CompassGeometry geometry(kSide);
    return map::MapGeometry(QPointF(geometry.centre(), geometry.centre()), geometry.ringRadius());
}

// Where a place is drawn seen from a station.
QPointF onScreen(GeoPoint station, GeoPoint place)
{
    return mapGeometry().toScreen(geo::AzimuthalEquidistant(station).project(place));
}

// The land's pale green, antialiased or not.
bool isLand(QColor c)
{
    return c.green() > c.red() + 12 && c.green() > c.blue() + 25;
}

// The beam over the rose's gray: red let through.
bool isRedTint(QColor c)
{
    return c.red() > c.green() + 25 && c.red() > c.blue() + 25 && c.red() < 230;
}

bool isGold(QColor c)
{
    return c.red() > 220 && c.green() > 190 && c.blue() < 170;
}

// A thin smoothed line's pixel: the point's or one beside it.
bool goldNear(const QImage &image, QPointF point)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (isGold(image.pixelColor(point.toPoint() + QPoint(dx, dy))))
                return true;
    return false;
}

QPoint pixelAt(double bearing, double radius)
{
    const CompassGeometry geometry(kSide);
    const double a = bearing * std::numbers::pi / 180.0;
    return QPoint(int(std::floor(geometry.centre() + radius * std::sin(a))),
                  int(std::floor(geometry.centre() - radius * std::cos(a))));
}

class MapRose : public CompassRose {
public:
    MapRose()
    {
        resize(kSide, kSide);
        setWorldOutlines(islandAround(kSydney, 3));
        setStation(kMunich);
        setMapShown(true);
    }
};

} // namespace

// The rose with the world map behind it: drawn only when shown, with a
// station and outlines, and then as the map says; the beam, the aimed place;
// clicks and the pointer naming places; the map's image made once per
// station and size.
class TestCompassRoseMap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mapOffDrawsTheRoseAsBefore();
    void withoutStationTheDiskSaysHow();
    void landWhereItLies();
    void beamFollowsHeadingAndWidth_data();
    void beamFollowsHeadingAndWidth();
    void staleBeamIsNotRed();
    void aimedPlaceWithItsGreatCircle();
    void clickOnTheMapNamesThePlace_data();
    void clickOnTheMapNamesThePlace();
    void clickOutsideTheMapNamesOnlyTheBearing();
    void pointerOverTheMap();
    void imageMadeOncePerStationAndSize();
};

void TestCompassRoseMap::mapOffDrawsTheRoseAsBefore()
{
    CompassRose plain;
    plain.resize(kSide, kSide);
    plain.setHeading(angle::AntennaBearing::fromWholeDegrees(123));
    plain.setTarget(angle::AntennaBearing::fromWholeDegrees(200));
    const QImage before = plain.grab().toImage();

    MapRose rose;
    rose.setHeading(angle::AntennaBearing::fromWholeDegrees(123));
    rose.setTarget(angle::AntennaBearing::fromWholeDegrees(200));
    rose.setAimedPlace(NamedPlace{kSydney, QStringLiteral("Sydney")});
    QVERIFY(rose.isMapDrawn());
    QVERIFY(rose.grab().toImage() != before);
    rose.setMapShown(false);
    QVERIFY(!rose.isMapDrawn());
    QCOMPARE(rose.grab().toImage(), before);
    // Nor with the map shown and no outlines (none installed, or not read yet).
    rose.setMapShown(true);
    rose.setWorldOutlines(nullptr);
    QCOMPARE(rose.grab().toImage(), before);
}

void TestCompassRoseMap::withoutStationTheDiskSaysHow()
{
    MapRose rose;
    rose.setStation(std::nullopt);
    const QImage image = rose.grab().toImage();
    CompassRose plain;
    plain.resize(kSide, kSide);
    const QImage plainImage = plain.grab().toImage();
    // White text below the centre, where the plain rose is gray; no land.
    int text = 0;
    int land = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QColor c = image.pixelColor(x, y);
            land += isLand(c);
            if (y > 189 + 30 && y < 189 + 110 && c.red() > 200 && c.green() > 200 &&
                plainImage.pixelColor(x, y) == Gray)
                ++text;
        }
    }
    QVERIFY2(text > 200, qPrintable(QString::number(text)));
    QCOMPARE(land, 0);
}

void TestCompassRoseMap::landWhereItLies()
{
    MapRose rose;
    rose.setHeading(
        angle::AntennaBearing::fromWholeDegrees(300)); // the needle well away from Sydney
    const QImage image = rose.grab().toImage();
    const QPointF sydney = onScreen(kMunich, kSydney);
    int near = 0;
    int far = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (!isLand(image.pixelColor(x, y)))
                continue;
            if (std::hypot(x - sydney.x(), y - sydney.y()) < 25)
                ++near;
            else
                ++far;
        }
    }
    QVERIFY2(near > 20, qPrintable(QString::number(near)));
    QCOMPARE(far, 0);
}

void TestCompassRoseMap::beamFollowsHeadingAndWidth_data()
{
    QTest::addColumn<int>("heading");
    QTest::addColumn<double>("beamwidth");
    QTest::newRow("north-east, 60 (the default)") << 45 << 60.0;
    QTest::newRow("south, 30") << 180 << 30.0;
    QTest::newRow("west, 90") << 270 << 90.0;
    QTest::newRow("across north, 40") << 350 << 40.0;
}

void TestCompassRoseMap::beamFollowsHeadingAndWidth()
{
    QFETCH(int, heading);
    QFETCH(double, beamwidth);
    MapRose rose;
    rose.setWorldOutlines(islandAround({0, 0}, 0.1)); // nothing in the way
    rose.setHeading(angle::AntennaBearing::fromWholeDegrees(heading));
    if (beamwidth != CompassRose::kDefaultBeamwidth)
        rose.setBeamwidth(beamwidth);
    QCOMPARE(rose.beamwidth(), beamwidth);
    const QImage image = rose.grab().toImage();
    const double r = 0.55 * CompassGeometry(kSide).ringRadius();
    // Inside its edges the beam tints the disk; outside them it does not.
    for (double side : {-1.0, 1.0}) {
        const double inside = heading + side * (beamwidth / 2 - 4);
        const double outside = heading + side * (beamwidth / 2 + 4);
        QVERIFY2(isRedTint(image.pixelColor(pixelAt(inside, r))),
                 qPrintable(QString::number(inside)));
        QVERIFY2(!isRedTint(image.pixelColor(pixelAt(outside, r))),
                 qPrintable(QString::number(outside)));
    }
    QVERIFY(!isRedTint(image.pixelColor(pixelAt(heading + 180, r))));
}

void TestCompassRoseMap::staleBeamIsNotRed()
{
    MapRose rose;
    rose.setWorldOutlines(islandAround({0, 0}, 0.1));
    rose.setHeading(angle::AntennaBearing::fromWholeDegrees(90));
    rose.setHeadingLive(false);
    const QImage image = rose.grab().toImage();
    const QColor beam = image.pixelColor(pixelAt(110, 80));
    QVERIFY(!isRedTint(beam));
    // Lighter than the gray (silver let through), and gray outside the beam.
    QVERIFY(beam.red() > 128 && beam.red() == beam.green());
    QCOMPARE(image.pixelColor(pixelAt(200, 80)), Gray);
}

void TestCompassRoseMap::aimedPlaceWithItsGreatCircle()
{
    MapRose rose;
    rose.setWorldOutlines(islandAround({0, 0}, 0.1));
    rose.setHeading(angle::AntennaBearing::fromWholeDegrees(250));
    rose.setAimedPlace(NamedPlace{kSydney, QStringLiteral("QF56")});
    const QImage image = rose.grab().toImage();
    const map::MapGeometry geometry = mapGeometry();
    const QPointF centre = geometry.centre();
    const QPointF place = onScreen(kMunich, kSydney);
    // The dot.
    QVERIFY(isGold(image.pixelColor(place.toPoint())));
    // The short path: solid from the station to the place.
    const QLineF shortPath(centre, place);
    for (double t = 0.2; t < 0.9; t += 0.05)
        QVERIFY2(goldNear(image, shortPath.pointAt(t)), qPrintable(QString::number(t)));
    // The long path: dashed, out the other way to the ring.
    const QLineF out(centre, QPointF(2 * centre.x() - place.x(), 2 * centre.y() - place.y()));
    int gold = 0;
    int gaps = 0;
    for (double t = 0.2; t < 0.8; t += 0.01) {
        const bool on = goldNear(image, out.pointAt(t));
        gold += on;
        gaps += !on;
    }
    QVERIFY2(gold > 10 && gaps > 10, qPrintable(QStringLiteral("%1 %2").arg(gold).arg(gaps)));
    // Its name beside the dot (a dark rim around gold letters).
    int named = 0;
    for (int y = int(place.y()) - 8; y < int(place.y()) + 8; ++y)
        for (int x = int(place.x()) - 40; x < int(place.x()) + 40; ++x)
            named += image.pixelColor(x, y).red() < 80;
    QVERIFY(named > 10);
    // Without the map, nothing of it.
    rose.setMapShown(false);
    const QImage plain = rose.grab().toImage();
    QVERIFY(!goldNear(plain, place));
    QVERIFY(!goldNear(plain, shortPath.pointAt(0.5)));
}

void TestCompassRoseMap::clickOnTheMapNamesThePlace_data()
{
    QTest::addColumn<GeoPoint>("station");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("Munich, near the centre") << kMunich << QPoint(200, 170);
    QTest::newRow("Munich, far east") << kMunich << QPoint(330, 150);
    QTest::newRow("Sydney, south-west") << kSydney << QPoint(90, 260);
    QTest::newRow("the north pole, north") << GeoPoint{90, 0} << QPoint(189, 60);
    QTest::newRow("by the antipode") << kMunich << QPoint(189 + 156, 189);
}

void TestCompassRoseMap::clickOnTheMapNamesThePlace()
{
    QFETCH(GeoPoint, station);
    QFETCH(QPoint, point);
    MapRose rose;
    rose.setStation(station);
    rose.grab();
    QSignalSpy places(&rose, &CompassRose::placeClicked);
    QSignalSpy bearings(&rose, &CompassRose::bearingClicked);
    QVERIFY(places.isValid() && bearings.isValid());
    QTest::mouseClick(&rose, Qt::LeftButton, {}, point);
    QCOMPARE(bearings.size(), 0);
    QCOMPARE(places.size(), 1);
    const auto place = places.first().at(0).value<GeoPoint>();
    const int bearing = places.first().at(1).value<angle::AntennaBearing>().wholeDegrees();
    // The bearing the rose names there...
    QCOMPARE(bearing, CompassGeometry(kSide).bearingAt(point).value().wholeDegrees());
    // ...is the bearing from the station to the place, within the pixel's reach.
    const geo::GreatCircle path = geo::greatCircle(station, place);
    const double gap = std::abs(std::remainder(path.bearing - bearing, 360.0));
    QVERIFY2(gap <= 0.5 + 1e-6,
             qPrintable(QStringLiteral("%1 against %2").arg(path.bearing).arg(bearing)));
    // And the place is drawn where it was clicked.
    const QPointF drawn = onScreen(station, place);
    QVERIFY(std::hypot(drawn.x() - point.x(), drawn.y() - point.y()) < 0.01);
}

void TestCompassRoseMap::clickOutsideTheMapNamesOnlyTheBearing()
{
    MapRose rose;
    rose.grab();
    QSignalSpy places(&rose, &CompassRose::placeClicked);
    QSignalSpy bearings(&rose, &CompassRose::bearingClicked);
    // In the margin beyond the ring, east.
    QTest::mouseClick(&rose, Qt::LeftButton, {}, QPoint(189 + 170, 189));
    QCOMPARE(places.size(), 0);
    QCOMPARE(bearings.size(), 1);
    QCOMPARE(bearings.first().first().value<angle::AntennaBearing>().wholeDegrees(), 90);
    // The station itself has no bearing: nothing.
    QTest::mouseClick(&rose, Qt::LeftButton, {}, QPoint(189, 189));
    QCOMPARE(places.size(), 0);
    QCOMPARE(bearings.size(), 1);
}

void TestCompassRoseMap::pointerOverTheMap()
{
    MapRose rose;
    rose.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rose));
    QVERIFY(rose.hasMouseTracking());
    QSignalSpy hovered(&rose, &CompassRose::placeHovered);
    QVERIFY(hovered.isValid());
    QTest::mouseMove(&rose, QPoint(250, 120));
    QTRY_VERIFY(!hovered.isEmpty());
    const auto place = hovered.last().first().value<std::optional<GeoPoint>>();
    QVERIFY(place);
    const QPointF drawn = onScreen(kMunich, *place);
    QVERIFY(std::hypot(drawn.x() - 250, drawn.y() - 120) < 0.01);
    // Off the map, then the map turned off: the place is gone, and a plain
    // rose follows no pointer.
    QTest::mouseMove(&rose, QPoint(5, 5));
    QTRY_VERIFY(!hovered.last().first().value<std::optional<GeoPoint>>());
    QTest::mouseMove(&rose, QPoint(250, 120));
    QTRY_VERIFY(hovered.last().first().value<std::optional<GeoPoint>>().has_value());
    rose.setMapShown(false);
    QVERIFY(!hovered.last().first().value<std::optional<GeoPoint>>());
    QVERIFY(!rose.hasMouseTracking());
}

void TestCompassRoseMap::imageMadeOncePerStationAndSize()
{
    MapRose rose;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (int heading = 1; heading <= 30; ++heading) {
        rose.setHeading(angle::AntennaBearing::fromWholeDegrees(heading * 10));
        rose.setTarget(angle::AntennaBearing::fromWholeDegrees(heading));
        rose.setAimedPlace(NamedPlace{{double(heading), 10}, QString::number(heading)});
        rose.render(&image);
    }
    QCOMPARE(rose.mapImagesDrawn(), 1);
    rose.setStation(kSydney);
    rose.render(&image);
    rose.render(&image);
    QCOMPARE(rose.mapImagesDrawn(), 2);
    rose.resize(300, 300);
    rose.render(&image);
    QCOMPARE(rose.mapImagesDrawn(), 3);
    // Hidden and shown again, for the same station and size: kept.
    rose.setMapShown(false);
    rose.render(&image);
    rose.setMapShown(true);
    rose.render(&image);
    QCOMPARE(rose.mapImagesDrawn(), 3);
}

QTEST_MAIN(TestCompassRoseMap)
#include "tst_compassrose_map.moc"
