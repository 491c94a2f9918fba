#include "ProjPoints.h"
#include "geo/AzimuthalEquidistant.h"
#include "geo/GreatCircle.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// The rose at 800 px: its ring, the antipode, 30 px inside the edge.
constexpr double kRingPixels = 800 / 2 - 30;

double pixelsOfArc(double radians)
{
    return radians * kRingPixels / std::numbers::pi;
}

double pixelsOfMetres(double metres)
{
    return pixelsOfArc(metres / kProjEarthRadiusMetres);
}

// How far apart two bearings are, the short way round.
double bearingGap(double a, double b)
{
    const double gap = std::fmod(std::abs(a - b), 360.0);
    return std::min(gap, 360.0 - gap);
}

} // namespace

// The map's projection against PROJ's aeqd on a sphere (the recorded
// table), its way back from the plane, and its agreement with the bearings
// the panel turns to.
class TestAzimuthal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithProj_data();
    void agreesWithProj();
    void backFromThePlane_data();
    void backFromThePlane();
    void directionIsTheBearing_data();
    void directionIsTheBearing();
    void centreAntipodeAndBeyond();
};

void TestAzimuthal::agreesWithProj_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kProjPoints)); ++i)
        QTest::newRow(kProjPoints[i].name) << i;
}

void TestAzimuthal::agreesWithProj()
{
    QFETCH(int, row);
    const ProjPoint &p = kProjPoints[row];
    const geo::AzimuthalEquidistant projection({p.stationLatitude, p.stationLongitude});
    const geo::PlaneOffset ours = projection.project(GeoPoint{p.latitude, p.longitude});
    const double east = pixelsOfArc(ours.east) - pixelsOfMetres(p.eastMetres);
    const double north = pixelsOfArc(ours.north) - pixelsOfMetres(p.northMetres);
    QVERIFY2(std::hypot(east, north) < 1.0,
             qPrintable(QStringLiteral("%1 px east, %2 px north of PROJ's place at 800 px")
                            .arg(east)
                            .arg(north)));
}

void TestAzimuthal::backFromThePlane_data()
{
    agreesWithProj_data();
}

void TestAzimuthal::backFromThePlane()
{
    QFETCH(int, row);
    const ProjPoint &p = kProjPoints[row];
    const geo::AzimuthalEquidistant projection({p.stationLatitude, p.stationLongitude});
    // From PROJ's plane back to the place, as a click on the map does.
    const std::optional<GeoPoint> place = projection.unproject(
        {p.eastMetres / kProjEarthRadiusMetres, p.northMetres / kProjEarthRadiusMetres});
    QVERIFY(place);
    // Within a few metres (PROJ printed a tenth of a millimetre).
    const double km = geo::greatCircle(*place, {p.latitude, p.longitude}).distanceKm;
    QVERIFY2(km < 0.01, qPrintable(QStringLiteral("%1 km off").arg(km)));
}

void TestAzimuthal::directionIsTheBearing_data()
{
    agreesWithProj_data();
}

void TestAzimuthal::directionIsTheBearing()
{
    QFETCH(int, row);
    const ProjPoint &p = kProjPoints[row];
    const GeoPoint station{p.stationLatitude, p.stationLongitude};
    const GeoPoint place{p.latitude, p.longitude};
    const geo::PlaneOffset offset = geo::AzimuthalEquidistant(station).project(place);
    const geo::GreatCircle path = geo::greatCircle(station, place);
    // The direction on the map is the bearing to turn to...
    double direction = std::atan2(offset.east, offset.north) * 180 / std::numbers::pi;
    QVERIFY2(
        bearingGap(direction, path.bearing) < 1e-6,
        qPrintable(QStringLiteral("%1 on the map, bearing %2").arg(direction).arg(path.bearing)));
    // ...and the length the distance.
    const double km =
        std::hypot(offset.east, offset.north) * 180 / std::numbers::pi * geo::kKmPerDegree;
    QVERIFY(std::abs(km - path.distanceKm) < 1e-6);
}

void TestAzimuthal::centreAntipodeAndBeyond()
{
    const geo::AzimuthalEquidistant munich({48.15, 11.58});
    const geo::PlaneOffset centre = munich.project(GeoPoint{48.15, 11.58});
    QCOMPARE(centre.east, 0.0);
    QCOMPARE(centre.north, 0.0);
    QCOMPARE(munich.unproject({0, 0}).value(), (GeoPoint{48.15, 11.58}));
    // The antipode lies on the ring; north, as the bearings take it.
    const geo::PlaneOffset antipode = munich.project(GeoPoint{-48.15, -168.42});
    QVERIFY(std::abs(antipode.east) < 1e-6);
    QVERIFY(std::abs(antipode.north - std::numbers::pi) < 1e-6);
    // Every point of the ring is the antipode.
    for (double direction : {0.0, 1.0, 2.5, 4.0}) {
        const auto place = munich.unproject(
            {std::numbers::pi * std::sin(direction), std::numbers::pi * std::cos(direction)});
        QVERIFY(place);
        QVERIFY(geo::greatCircle(*place, {-48.15, -168.42}).distanceKm < 0.01);
    }
    // Beyond the ring is no place.
    QVERIFY(!munich.unproject({0, std::numbers::pi + 0.01}));
    QVERIFY(!munich.unproject({3, -3}));
    // A station on a pole: the meridian opposite its longitude is up.
    const geo::AzimuthalEquidistant pole({90, 0});
    const geo::PlaneOffset up = pole.project(GeoPoint{0, 180});
    QVERIFY(std::abs(up.east) < 1e-9 && up.north > 1.5);
}

QTEST_APPLESS_MAIN(TestAzimuthal)
#include "tst_azimuthal.moc"
