#include "geo/CountryFile.h"
#include "map/CountryAtPlace.h"
#include "map/GshhgFile.h"
#include "map/MapGeometry.h"
#include "map/ProjectedOutlines.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

Q_DECLARE_METATYPE(GeoPoint)

namespace {

constexpr double pi = std::numbers::pi;

map::SpherePoint spherePoint(GeoPoint point)
{
    const geo::UnitVector v = geo::unitVectorOf(point);
    return {float(v.x), float(v.y), float(v.z)};
}

map::Polylines linesOf(const std::vector<std::vector<GeoPoint>> &lines)
{
    map::Polylines polylines;
    for (const std::vector<GeoPoint> &line : lines) {
        std::vector<map::SpherePoint> points;
        for (const GeoPoint &point : line)
            points.push_back(spherePoint(point));
        polylines.addLine(points);
    }
    return polylines;
}

// The longest step on the plane and the farthest point from the centre.
struct Extent {
    double longestStep = 0;
    double farthest = 0;
};

Extent extentOf(const map::PlaneLines &lines)
{
    Extent extent;
    for (qsizetype i = 0; i < lines.lineCount(); ++i) {
        const std::span<const QPointF> line = lines.line(i);
        for (size_t k = 0; k < line.size(); ++k) {
            extent.farthest = std::max(extent.farthest, std::hypot(line[k].x(), line[k].y()));
            if (k > 0)
                extent.longestStep =
                    std::max(extent.longestStep, std::hypot(line[k].x() - line[k - 1].x(),
                                                            line[k].y() - line[k - 1].y()));
        }
    }
    return extent;
}

// A few countries as the CTY file has them (west longitudes positive).
const QByteArray kCountries =
    R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;
Austria:                  15:  28:  EU:   47.33:   -13.33:    -1.0:  OE:
    OE;
France:                   14:  27:  EU:   46.00:    -2.00:    -1.0:  F:
    F,HW,HX,HY,TH,TM,TP,TQ,TV;
Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:
    IT9;
Australia:                30:  59:  OC:  -23.70:  -132.33:   -10.0:  VK:
    AX,VH,VI,VJ,VK,VL,VM,VN,VZ;
United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:
    AA,AB,AC,AD,AE,AF,AG,AI,AJ,AK,K,N,W;
Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:
    CF,CG,CJ,CK,CY,CZ,VA,VB,VC,VD,VE,VF,VG,VO,VX,VY,XJ,XK,XL,XM,XN,XO;
)";

} // namespace

// The world map's numbers: the outlines seen from a station (no stroke
// across the map, whatever passes the antipode), where the beam, the range
// rings and the great circle go, and which country a place on the map is in.
class TestWorldMap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lineThroughTheAntipodeIsCut();
    void lineNearTheAntipodeFollowsTheRing();
    void installedOutlinesStayInsideTheRing_data();
    void installedOutlinesStayInsideTheRing();
    void screenAndPlane();
    void beamWedge_data();
    void beamWedge();
    void greatCircleLines();
    void nameBesideThePlace_data();
    void nameBesideThePlace();
    void onLand_data();
    void onLand();
    void countryAtPlace_data();
    void countryAtPlace();

private:
    std::unique_ptr<map::WorldOutlines> m_installed;
    std::unique_ptr<geo::CountryTable> m_countries;
};

void TestWorldMap::initTestCase()
{
    auto read = map::readWorldOutlines(QString::fromLatin1(map::kDebianGshhgFolder));
    if (read)
        m_installed = std::make_unique<map::WorldOutlines>(std::move(read).value());
    auto countries = geo::CountryTable::parse(kCountries);
    QVERIFY(countries);
    m_countries = std::make_unique<geo::CountryTable>(std::move(countries).value());
}

void TestWorldMap::lineThroughTheAntipodeIsCut()
{
    // Seen from 0 N 0 E the equator's last degrees run through the
    // antipode at 180 E: out to the ring on the east, back from it on the west.
    const map::Polylines lines = linesOf({{{0, 178}, {0, 179.5}, {0, -179.5}, {0, -178}}});
    const map::PlaneLines projected = map::projectLines(lines, geo::AzimuthalEquidistant({0, 0}));
    QCOMPARE(projected.lineCount(), 2);
    const Extent extent = extentOf(projected);
    QVERIFY(extent.longestStep <= map::kMaxPlaneStep);
    QVERIFY(extent.farthest <= pi + 1e-9);
    // The first ends on the east of the ring, the second starts on its west.
    const QPointF eastEnd = projected.line(0).back();
    const QPointF westStart = projected.line(1).front();
    QVERIFY(eastEnd.x() > pi - 0.05 && std::abs(eastEnd.y()) < 0.05);
    QVERIFY(westStart.x() < -pi + 0.05 && std::abs(westStart.y()) < 0.05);
}

void TestWorldMap::lineNearTheAntipodeFollowsTheRing()
{
    // Half a degree north of the antipode the line stays whole, running round
    // the ring's northern half instead of across the map.
    const map::Polylines lines = linesOf({{{0.5, 178}, {0.5, 179.5}, {0.5, -179.5}, {0.5, -178}}});
    const map::PlaneLines projected = map::projectLines(lines, geo::AzimuthalEquidistant({0, 0}));
    QCOMPARE(projected.lineCount(), 1);
    const Extent extent = extentOf(projected);
    QVERIFY(extent.longestStep <= map::kMaxPlaneStep);
    double highest = -pi;
    for (const QPointF &point : projected.line(0)) {
        QVERIFY(std::hypot(point.x(), point.y()) > pi - 0.05);
        highest = std::max(highest, point.y());
    }
    QVERIFY(highest > pi - 0.02);
}

void TestWorldMap::installedOutlinesStayInsideTheRing_data()
{
    QTest::addColumn<GeoPoint>("station");
    QTest::newRow("Munich") << GeoPoint{48.15, 11.58};
    // Its antipode lies off Spain: Europe is spread around the ring.
    QTest::newRow("Wellington") << GeoPoint{-41.29, 174.78};
    QTest::newRow("on the date line") << GeoPoint{-17.7, 180};
    QTest::newRow("north pole") << GeoPoint{90, 0};
    QTest::newRow("near the south pole") << GeoPoint{-89.9, 45};
    QTest::newRow("Honolulu") << GeoPoint{21.31, -157.86};
}

void TestWorldMap::installedOutlinesStayInsideTheRing()
{
    if (!m_installed)
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QFETCH(GeoPoint, station);
    const map::ProjectedOutlines projected = map::projectOutlines(*m_installed, station);
    for (const map::PlaneLines *lines : {&projected.coastlines, &projected.borders}) {
        QVERIFY(lines->lineCount() > 0);
        const Extent extent = extentOf(*lines);
        // No stroke longer than a step (none across the map)...
        QVERIFY2(extent.longestStep <= map::kMaxPlaneStep,
                 qPrintable(QString::number(extent.longestStep)));
        // ...and none beyond the ring.
        QVERIFY(extent.farthest <= pi + 1e-9);
    }
    // Antarctica seen from near its pole is round the centre.
    if (station.latitude < -89)
        QVERIFY(projected.coastlines.pointCount() > m_installed->coastlines.pointCount() / 2);
}

void TestWorldMap::screenAndPlane()
{
    const map::MapGeometry geometry(QPointF(189, 189), 159);
    QCOMPARE(geometry.toScreen({0, 0}), QPointF(189, 189));
    QCOMPARE(geometry.toScreen({pi, 0}), QPointF(348, 189));
    QCOMPARE(geometry.toScreen({0, pi}), QPointF(189, 30));
    const geo::PlaneOffset back = geometry.toPlane(QPointF(200, 150));
    QCOMPARE(geometry.toScreen(back), QPointF(200, 150));
    QVERIFY(geometry.onMap(QPointF(189 + 159, 189)));
    QVERIFY(!geometry.onMap(QPointF(189 + 113, 189 + 113)));
    QCOMPARE(geometry.rangeRingDistancesKm(), (std::vector<double>{5000, 10000, 15000}));
    QCOMPARE(geometry.radiusOfKm(map::antipodeDistanceKm()), 159.0);
    // 10 000 km is within a tenth of a pixel of half the ring.
    QVERIFY(std::abs(geometry.radiusOfKm(10000) - 79.5) < 0.1);
}

void TestWorldMap::beamWedge_data()
{
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("beamwidth");
    QTest::addColumn<int>("startAngle");
    QTest::addColumn<int>("spanAngle");
    // Sixteenths of a degree, counterclockwise from three o'clock.
    QTest::newRow("north, 60") << 0.0 << 60.0 << 60 * 16 << 60 * 16;
    QTest::newRow("east, 60") << 90.0 << 60.0 << -30 * 16 << 60 * 16;
    QTest::newRow("south-west, 30") << 225.0 << 30.0 << -150 * 16 << 30 * 16;
    QTest::newRow("a narrow beam") << 10.0 << 7.5 << 1220 << 120;
}

void TestWorldMap::beamWedge()
{
    QFETCH(double, heading);
    QFETCH(double, beamwidth);
    QFETCH(int, startAngle);
    QFETCH(int, spanAngle);
    const map::MapGeometry geometry(QPointF(189, 189), 159);
    const map::MapGeometry::Wedge wedge =
        geometry.beam(*angle::AntennaBearing::fromDegrees(heading), beamwidth);
    QCOMPARE(wedge.startAngle, startAngle);
    QCOMPARE(wedge.spanAngle, spanAngle);
    QVERIFY(!wedge.wholeDisk);
    QCOMPARE(wedge.bounds, QRectF(30, 30, 318, 318));
    QVERIFY(geometry.beam(angle::AntennaBearing::north(), 360).wholeDisk);
}

void TestWorldMap::greatCircleLines()
{
    const map::MapGeometry geometry(QPointF(200, 200), 100);
    // A place a quarter of the way round, due east.
    const auto lines = geometry.greatCircleTo({pi / 2, 0});
    QVERIFY(lines);
    QCOMPARE(lines->shortPath, QLineF(200, 200, 250, 200));
    // The long way: west out to the antipode, then in from the east.
    QVERIFY(QLineF(lines->longPathOut.p2(), QPointF(100, 200)).length() < 1e-9);
    QCOMPARE(lines->longPathOut.p1(), QPointF(200, 200));
    QVERIFY(QLineF(lines->longPathIn.p1(), QPointF(300, 200)).length() < 1e-9);
    QCOMPARE(lines->longPathIn.p2(), QPointF(250, 200));
    // The station itself has no direction.
    QVERIFY(!geometry.greatCircleTo({0, 0}));
}

void TestWorldMap::nameBesideThePlace_data()
{
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("north");
    QTest::addColumn<QString>("side");
    // Across the line from the station, clockwise first: a needle pointing
    // at the place never covers its name.
    QTest::newRow("north: to the right") << 0.0 << pi / 2 << "right";
    QTest::newRow("east: below") << pi / 2 << 0.0 << "below";
    QTest::newRow("south: to the left") << 0.0 << -pi / 2 << "left";
    QTest::newRow("west: above") << -pi / 2 << 0.0 << "above";
    // Near the ring the box would run under the ticks: it slides in toward
    // the station, still beside the line.
    QTest::newRow("north-west, near the ring") << -0.55 * pi << 0.55 * pi << "beside";
    QTest::newRow("east, by the ring") << 0.85 * pi << 0.0 << "beside";
    QTest::newRow("south-south-west, on the ring") << -0.38 * pi << -0.92 * pi << "beside";
}

void TestWorldMap::nameBesideThePlace()
{
    QFETCH(double, east);
    QFETCH(double, north);
    QFETCH(QString, side);
    const QPointF centre(200, 200);
    const map::MapGeometry geometry(centre, 170);
    const QPointF dot = geometry.toScreen({east, north});
    const QSizeF text(40, 13);
    const QRectF box = geometry.nameBox({east, north}, text, 6);
    QCOMPARE(box.size(), text);
    QVERIFY(!box.adjusted(-5.9, -5.9, 5.9, 5.9).contains(dot));
    if (side == u"right")
        QVERIFY(box.left() > dot.x() && box.top() < dot.y() && box.bottom() > dot.y());
    else if (side == u"left")
        QVERIFY(box.right() < dot.x() && box.top() < dot.y() && box.bottom() > dot.y());
    else if (side == u"below")
        QVERIFY(box.top() > dot.y() && box.left() < dot.x() && box.right() > dot.x());
    else if (side == u"above")
        QVERIFY(box.bottom() < dot.y() && box.left() < dot.x() && box.right() > dot.x());
    // Never on the line from the station to the place (where a needle
    // pointing there lies), and near the place.
    for (double t = 0; t <= 1; t += 0.01)
        QVERIFY(!box.contains(centre + t * (dot - centre)));
    QVERIFY(std::hypot(box.center().x() - dot.x(), box.center().y() - dot.y()) < 80);
    // Clear of the ticks.
    for (const QPointF corner :
         {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        QVERIFY(std::hypot(corner.x() - 200, corner.y() - 200) <= map::kNameRadius * 170);
}

void TestWorldMap::onLand_data()
{
    QTest::addColumn<GeoPoint>("place");
    QTest::addColumn<bool>("land");
    QTest::newRow("Munich") << GeoPoint{48.14, 11.58} << true;
    QTest::newRow("Greenland's ice") << GeoPoint{72, -40} << true;
    QTest::newRow("Antarctica") << GeoPoint{-80, 30} << true;
    QTest::newRow("Hawaii's Big Island") << GeoPoint{19.6, -155.5} << true;
    QTest::newRow("Alice Springs") << GeoPoint{-23.7, 133.88} << true;
    QTest::newRow("the Atlantic") << GeoPoint{30, -40} << false;
    QTest::newRow("the North Sea") << GeoPoint{56, 3} << false;
    QTest::newRow("the Caspian (a lake)") << GeoPoint{42, 50.5} << false;
    QTest::newRow("Lake Victoria") << GeoPoint{-1, 33} << false;
    QTest::newRow("the Pacific by the date line") << GeoPoint{10, 180} << false;
}

void TestWorldMap::onLand()
{
    if (!m_installed)
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QFETCH(GeoPoint, place);
    QFETCH(bool, land);
    QCOMPARE(map::isOnLand(place, *m_installed), land);
}

void TestWorldMap::countryAtPlace_data()
{
    QTest::addColumn<GeoPoint>("place");
    QTest::addColumn<QString>("country");
    // Austria's position is nearer Munich than Germany's, but across a border.
    QTest::newRow("Munich") << GeoPoint{48.14, 11.58} << "Fed. Rep. of Germany";
    QTest::newRow("Salzburg") << GeoPoint{47.8, 13.05} << "Austria";
    QTest::newRow("Hamburg") << GeoPoint{53.55, 10.0} << "Fed. Rep. of Germany";
    QTest::newRow("Paris") << GeoPoint{48.86, 2.35} << "France";
    QTest::newRow("Perth, 2000 km from Australia's position")
        << GeoPoint{-31.95, 115.86} << "Australia";
    QTest::newRow("Chicago") << GeoPoint{41.88, -87.63} << "United States of America";
    // (Toronto's waterfront itself lies in Lake Ontario at this resolution.)
    QTest::newRow("Toronto, north of the lake") << GeoPoint{43.8, -79.4} << "Canada";
    QTest::newRow("Ottawa") << GeoPoint{45.42, -75.7} << "Canada";
    // A WAE-only country is not one here: Palermo is in no country of this file.
    QTest::newRow("Palermo") << GeoPoint{38.1, 13.36} << "";
    QTest::newRow("at sea") << GeoPoint{30, -40} << "";
    QTest::newRow("on the Caspian") << GeoPoint{42, 50.5} << "";
    // Land, but no country of the file within reach.
    QTest::newRow("Honolulu") << GeoPoint{21.31, -157.86} << "";
}

void TestWorldMap::countryAtPlace()
{
    if (!m_installed)
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    QFETCH(GeoPoint, place);
    QFETCH(QString, country);
    const std::optional<geo::CountryEntity> found =
        map::countryAt(place, *m_countries, *m_installed);
    QCOMPARE(found ? found->name : QString(), country);
}

QTEST_GUILESS_MAIN(TestWorldMap)
#include "tst_worldmap.moc"
