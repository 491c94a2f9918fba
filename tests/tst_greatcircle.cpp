/*
 * Holds the great-circle and locator arithmetic against values recorded from Hamlib, then against
 * hand-worked cases where the formulas have no natural answer. Places in the table are text, which
 * placeOf() turns into points through geo::resolveAim. Bearings are compared through bearingGap(),
 * because 359.9 and 0.1 are close neighbours on the compass though far apart as numbers.
 */
#include "HamlibPairs.h"
#include "geo/AimTarget.h"
#include "geo/GreatCircle.h"
#include "geo/Maidenhead.h"

#include <QTest>

#include <cmath>

// Lets a point be a column of test data.
Q_DECLARE_METATYPE(GeoPoint)

namespace {

// A text that does not resolve to a place is a mistake in the table, not a failed comparison, so
// it ends the whole run.
GeoPoint placeOf(const char *text)
{
    const auto target = geo::resolveAim(QString::fromUtf8(text), nullptr);
    if (!target || !target->isPlace())
        qFatal("not a place in the table: %s", text);
    return target->point;
}

// How far apart two bearings are, the short way round.
double bearingGap(double a, double b)
{
    // The remainder folds sums beyond a full turn: bearings 10 and 370 differ by 360, which gives
    // 0. The second step takes the shorter side: 359.5 and 0.2 differ by 359.3, which gives 0.7.
    const double gap = std::fmod(std::abs(a - b), 360.0);
    return std::min(gap, 360.0 - gap);
}

} // namespace

// Bearings and distances against Hamlib's qrb (the recorded table), and the
// places where the sums degenerate.
class TestGreatCircle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithHamlib_data();
    void agreesWithHamlib();
    void locatorCentresAgreeWithHamlib_data();
    void locatorCentresAgreeWithHamlib();
    void degenerateCasesHaveDefinedAnswers_data();
    void degenerateCasesHaveDefinedAnswers();
    void wholeDegreesAndLongPath_data();
    void wholeDegreesAndLongPath();
    void locatorOfRoundTrips_data();
    void locatorOfRoundTrips();
};

void TestGreatCircle::agreesWithHamlib_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("distanceKm");
    QTest::addColumn<double>("azimuth");
    for (const HamlibPair &pair : kHamlibPairs) {
        QTest::newRow(pair.name) << QString::fromUtf8(pair.from) << QString::fromUtf8(pair.to)
                                 << pair.distanceKm << pair.azimuth;
    }
}

void TestGreatCircle::agreesWithHamlib()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, distanceKm);
    QFETCH(double, azimuth);
    const geo::GreatCircle path =
        geo::greatCircle(placeOf(qPrintable(from)), placeOf(qPrintable(to)));
    QVERIFY2(
        std::abs(path.distanceKm - distanceKm) < 0.01,
        qPrintable(QStringLiteral("%1 km, Hamlib %2 km").arg(path.distanceKm).arg(distanceKm)));
    // Hamlib gives the whole degree; so does the panel, 360 being 0.
    QCOMPARE(geo::wholeDegrees(path.bearing), int(azimuth) % 360);
    // The recorded azimuth is a whole degree, so the exact bearing may lie up to half a degree
    // from it; the tiny extra allows for floating-point error.
    QVERIFY(bearingGap(path.bearing, azimuth) <= 0.5 + 1e-6);
    // The long path is the rest of the same circle.
    QVERIFY(std::abs(path.longDistanceKm() - (geo::kEarthCircumferenceKm - distanceKm)) < 0.01);
    // azimuth + 180 may pass 360, which bearingGap() folds back.
    QVERIFY(bearingGap(path.longBearing(), azimuth + 180) <= 0.5 + 1e-6);
}

void TestGreatCircle::locatorCentresAgreeWithHamlib_data()
{
    QTest::addColumn<QString>("locator");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    for (const HamlibLocator &locator : kHamlibLocators) {
        QTest::newRow(locator.locator)
            << QString::fromUtf8(locator.locator) << locator.longitude << locator.latitude;
    }
}

void TestGreatCircle::locatorCentresAgreeWithHamlib()
{
    QFETCH(QString, locator);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    // Upper, lower and mixed case must name the same cell.
    for (const QString &text : {locator, locator.toLower(), locator.toUpper()}) {
        const auto centre = geo::locatorCentre(text);
        QVERIFY(centre);
        QVERIFY2(std::abs(centre->longitude - longitude) < 1e-6, qPrintable(text));
        QVERIFY2(std::abs(centre->latitude - latitude) < 1e-6, qPrintable(text));
    }
}

// At the same place or its antipode every direction is as good as another, so the bearing is fixed
// at 0 instead of being left to rounding noise.
void TestGreatCircle::degenerateCasesHaveDefinedAnswers_data()
{
    QTest::addColumn<GeoPoint>("from");
    QTest::addColumn<GeoPoint>("to");
    QTest::addColumn<double>("bearing");
    QTest::addColumn<double>("distanceKm");
    // Half the circumference is the farthest two places can be apart.
    const double half = geo::kEarthCircumferenceKm / 2;
    QTest::newRow("same place") << GeoPoint{48.15, 11.58} << GeoPoint{48.15, 11.58} << 0.0 << 0.0;
    // At a pole the longitude means nothing, so 0 and 120 are one place.
    QTest::newRow("same pole") << GeoPoint{90, 0} << GeoPoint{90, 120} << 0.0 << 0.0;
    QTest::newRow("same place across the date line")
        << GeoPoint{10, 180} << GeoPoint{10, -180} << 0.0 << 0.0;
    // The opposite point has the latitude negated and the longitude moved by half a turn: 11.58 -
    // 180 = -168.42.
    QTest::newRow("antipode") << GeoPoint{48.15, 11.58} << GeoPoint{-48.15, -168.42} << 0.0 << half;
    // 0.08 degrees short of the antipode, about 8.9 km. Such a near miss is treated as the
    // antipode itself: bearing 0, not the 90 of the equator, and exactly half the circumference.
    QTest::newRow("within 9 km of the antipode")
        << GeoPoint{0, 0} << GeoPoint{0, 179.92} << 0.0 << half;
    QTest::newRow("pole to pole") << GeoPoint{90, 0} << GeoPoint{-90, 0} << 0.0 << half;
    QTest::newRow("along the equator east")
        << GeoPoint{0, 0} << GeoPoint{0, 90} << 90.0 << half / 2;
    // From 33.9 south to the pole is 33.9 + 90 = 123.9 degrees of arc.
    QTest::newRow("to the north pole")
        << GeoPoint{-33.9, 18.4} << GeoPoint{90, 0} << 0.0 << 123.9 * geo::kKmPerDegree;
    // 48.15 + 90 = 138.15 degrees of arc, whatever the longitude given for the pole.
    QTest::newRow("to the south pole")
        << GeoPoint{48.15, 11.58} << GeoPoint{-90, 77} << 180.0 << 138.15 * geo::kKmPerDegree;
    // The longitudes differ by 359, but the short way is one degree west over the date line.
    QTest::newRow("across the date line westwards")
        << GeoPoint{0, -179.5} << GeoPoint{0, 179.5} << 270.0 << 1.0 * geo::kKmPerDegree;
}

void TestGreatCircle::degenerateCasesHaveDefinedAnswers()
{
    QFETCH(GeoPoint, from);
    QFETCH(GeoPoint, to);
    QFETCH(double, bearing);
    QFETCH(double, distanceKm);
    const geo::GreatCircle path = geo::greatCircle(from, to);
    QVERIFY(std::isfinite(path.bearing) && std::isfinite(path.distanceKm));
    // 0 is in the range and 360 is not, so north has one value.
    QVERIFY(path.bearing >= 0 && path.bearing < 360);
    QVERIFY2(bearingGap(path.bearing, bearing) < 1e-6, qPrintable(QString::number(path.bearing)));
    QVERIFY2(std::abs(path.distanceKm - distanceKm) < 1e-3,
             qPrintable(QString::number(path.distanceKm)));
    // A bearing of 180 has to give a long path of 0, not 360.
    QVERIFY(std::isfinite(path.longBearing()) && path.longBearing() < 360);
}

void TestGreatCircle::wholeDegreesAndLongPath_data()
{
    QTest::addColumn<double>("bearing");
    QTest::addColumn<int>("shortPath");
    QTest::addColumn<int>("longPath");
    QTest::newRow("0") << 0.0 << 0 << 180;
    QTest::newRow("rounds down") << 44.49 << 44 << 224;
    QTest::newRow("rounds up") << 44.5 << 45 << 225;
    // Rounding comes first: 179.6 becomes 180, and half a turn more is 360, which is written 0.
    QTest::newRow("179.6 is 180, long 0") << 179.6 << 180 << 0;
    QTest::newRow("359.6 is north") << 359.6 << 0 << 180;
    QTest::newRow("360 is north") << 360.0 << 0 << 180;
    // A negative bearing is brought into range by a full turn: -90 + 360 = 270.
    QTest::newRow("negative") << -90.0 << 270 << 90;
    QTest::newRow("not a number") << std::nan("") << 0 << 180;
}

void TestGreatCircle::wholeDegreesAndLongPath()
{
    QFETCH(double, bearing);
    QFETCH(int, shortPath);
    QFETCH(int, longPath);
    QCOMPARE(geo::wholeDegrees(bearing), shortPath);
    // Taken from the rounded heading, not the exact bearing, so the two whole numbers stay exactly
    // 180 apart.
    QCOMPARE(geo::longPathHeading(geo::wholeDegrees(bearing)), longPath);
}

void TestGreatCircle::locatorOfRoundTrips_data()
{
    QTest::addColumn<GeoPoint>("point");
    QTest::addColumn<QString>("locator");
    // Expected cells from Hamlib: rotctl -m 1 L LON LAT 10.
    QTest::newRow("Munich") << GeoPoint{48.1479, 11.6042} << QStringLiteral("JN58td25ml");
    QTest::newRow("south-west corner") << GeoPoint{-90, -180} << QStringLiteral("AA00aa00aa");
    // The edges stay in the last cell (Hamlib wraps them round to AA00).
    QTest::newRow("north-east corner") << GeoPoint{90, 180} << QStringLiteral("RR99xx99xx");
    QTest::newRow("Cape Town") << GeoPoint{-33.9249, 18.4237} << QStringLiteral("JF96fb08ua");
    QTest::newRow("Honolulu") << GeoPoint{21.3069, -157.8583} << QStringLiteral("BL11bh73ap");
}

void TestGreatCircle::locatorOfRoundTrips()
{
    QFETCH(GeoPoint, point);
    QFETCH(QString, locator);
    QCOMPARE(geo::locatorOf(point, 10), locator);
    // A shorter locator is the start of the longer one, not a rounding to the nearest cell.
    QCOMPARE(geo::locatorOf(point, 6), locator.left(6));
    // The cell holds the point: its centre is within half a cell.
    const auto centre = geo::locatorCentre(locator.left(6));
    QVERIFY(centre);
    // A six-character cell is 2/24 degree wide and 1/24 high. For Munich the centre of JN58td is
    // 11.625 east, 0.0208 from the point and within the half width of 0.0417. The south-west
    // corner lies exactly half a cell away, hence the small allowance.
    QVERIFY(std::abs(centre->longitude - point.longitude) <= 2.0 / 24 / 2 + 1e-9);
    QVERIFY(std::abs(centre->latitude - point.latitude) <= 1.0 / 24 / 2 + 1e-9);
}

// The sums need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestGreatCircle)
#include "tst_greatcircle.moc"
