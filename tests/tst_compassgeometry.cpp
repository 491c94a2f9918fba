/*
 * Checks the pixel arithmetic of a compass rose against values worked out by hand, mostly for a
 * square of 379 pixels. Bearings run clockwise from north and y grows downwards, so north has the
 * smaller y. The tables cover both directions: from a bearing to ticks, labels, needle and target
 * marker, and from a point back to a bearing. No state is shared, as the tests build the geometry
 * they need from a side length. Which rounding applies matters throughout, because ticks and
 * needle are truncated while labels and the marker are rounded.
 */
#include "compass/CompassGeometry.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

angle::AntennaBearing bearing(int degrees)
{
    return angle::AntennaBearing::fromWholeDegrees(degrees);
}

// Turns a missing bearing into -1, the mark the table uses, so that one int column can hold both
// kinds of result.
int wholeOrNone(std::optional<angle::AntennaBearing> b)
{
    return b ? b->wholeDegrees() : -1;
}

} // namespace

using compass::CompassGeometry;

// The rose as laid out in the main window.
static constexpr int kLaidOutSide = 379;

class TestCompassGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void squareSize_data();
    void squareSize();
    void workingValues();
    void ticks_data();
    void ticks();
    void everyTickEndsOnTheRing();
    void labels_data();
    void labels();
    void labelPosition_data();
    void labelPosition();
    void needle_data();
    void needle();
    void needleDirection_data();
    void needleDirection();
    void tinyBoxStillComputes();
    void targetMarker_data();
    void targetMarker();
    void bearingAt_data();
    void bearingAt();
    void everyBearingComesBackFromItsPixel();
};

void TestCompassGeometry::squareSize_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("expected");
    // The shorter side decides: 379 by 400 becomes 379 by 379, and an empty box stays empty
    // instead of getting a minimum size.
    QTest::newRow("laid out 379x400 loses height") << QSize(379, 400) << QSize(379, 379);
    QTest::newRow("wider box loses width") << QSize(420, 379) << QSize(379, 379);
    QTest::newRow("already square") << QSize(379, 379) << QSize(379, 379);
    QTest::newRow("empty") << QSize(0, 0) << QSize(0, 0);
}

void TestCompassGeometry::squareSize()
{
    QFETCH(QSize, box);
    QFETCH(QSize, expected);
    QCOMPARE(CompassGeometry::squareSize(box), expected);
}

void TestCompassGeometry::workingValues()
{
    // 379 / 2 is 189 in whole numbers, and the ring keeps 30 pixels clear of the edge: 189 - 30 =
    // 159.
    const CompassGeometry odd(kLaidOutSide);
    QCOMPARE(odd.centre(), 189);
    // QCOMPARE allows doubles a tiny relative difference, so the products below need not match to
    // the last bit.
    QCOMPARE(odd.ringRadius(), 159.0);
    QCOMPARE(odd.longTickRadius(), 0.9 * 159.0);
    QCOMPARE(odd.shortTickRadius(), 0.95 * 159.0);
    QCOMPARE(odd.labelRadius(), 0.8 * 159.0);

    // Integer halving: an even side moves the centre, not half a pixel.
    const CompassGeometry even(380);
    QCOMPARE(even.centre(), 190);
    QCOMPARE(even.ringRadius(), 160.0);
}

void TestCompassGeometry::ticks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Long ticks start at the bottom and go towards the east in steps of 10 degrees, so index i
    // stands for bearing 180 - 10 * i. Here 189 + 143.1 = 332.1 and 189 + 159 = 348 give the two y
    // values.
    QTest::newRow("long tick at the bottom, bearing 180") << 0 << QPoint(189, 332) << QPoint(189, 348);
    // Shows truncation: the outer end is 189 + 159 * sin 10 = 216.6 across and 189 + 159 * cos 10
    // = 345.6 down, cut to 216 and 345. Rounding would give 217 and 346.
    QTest::newRow("long tick at bearing 170") << 1 << QPoint(213, 329) << QPoint(216, 345);
    QTest::newRow("long tick at the right, bearing 90") << 9 << QPoint(332, 189) << QPoint(348, 189);
    // The 36 long ticks fill indexes 0 to 35, so the short ones begin at 36, five degrees from the
    // bottom.
    QTest::newRow("first short tick at bearing 175") << 36 << QPoint(202, 339) << QPoint(202, 347);
}

void TestCompassGeometry::ticks()
{
    QFETCH(int, index);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    const auto ticks = CompassGeometry(kLaidOutSide).ticks();
    QCOMPARE(ticks[index].from, from);
    QCOMPARE(ticks[index].to, to);
}

void TestCompassGeometry::everyTickEndsOnTheRing()
{
    const CompassGeometry geometry(kLaidOutSide);
    const auto ticks = geometry.ticks();
    const QPointF centre(geometry.centre(), geometry.centre());
    for (int i = 0; i < int(ticks.size()); ++i) {
        // The long ticks come first in the array, so the index alone tells which inner radius
        // applies.
        const double inner = i < CompassGeometry::kLongTickCount ? geometry.longTickRadius()
                                                                 : geometry.shortTickRadius();
        // Cutting both coordinates moves a point by less than the square root of 2, about 1.41
        // pixels, which is why the limit below is 1.5.
        const QPointF to = QPointF(ticks[i].to) - centre;
        const QPointF from = QPointF(ticks[i].from) - centre;
        // Truncation takes off less than a pixel in each coordinate.
        QVERIFY2(std::abs(std::hypot(to.x(), to.y()) - geometry.ringRadius()) < 1.5,
                 qPrintable(QString::number(i)));
        QVERIFY2(std::abs(std::hypot(from.x(), from.y()) - inner) < 1.5,
                 qPrintable(QString::number(i)));
    }
    // Marks every 5 degrees: the short ones sit halfway between the long ones.
    const double longAngle = std::atan2(ticks[1].to.x() - 189.0, ticks[1].to.y() - 189.0);
    const double shortAngle = std::atan2(ticks[36].to.x() - 189.0, ticks[36].to.y() - 189.0);
    QVERIFY(shortAngle > 0.0 && shortAngle < longAngle);
}

void TestCompassGeometry::labels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bearing");
    QTest::addColumn<int>("escapement");
    // The escapement is 3600 - 10 * bearing, in tenths of a degree: east gives 3600 - 900 = 2700.
    // North is 3600 and not 0. The spaces around the text are part of the expected string.
    QTest::newRow("N upright at the top") << 0 << " N " << 0 << 3600;
    QTest::newRow("E at the right") << 1 << " E " << 90 << 2700;
    QTest::newRow("S upside down") << 2 << " S " << 180 << 1800;
    QTest::newRow("W at the left") << 3 << " W " << 270 << 900;
    // The four letters take the first places, so from here on the order is that of the remaining
    // multiples of 30.
    QTest::newRow("30") << 4 << " 30 " << 30 << 3300;
    QTest::newRow("60") << 5 << " 60 " << 60 << 3000;
    QTest::newRow("120") << 6 << " 120 " << 120 << 2400;
    QTest::newRow("150") << 7 << " 150 " << 150 << 2100;
    QTest::newRow("210") << 8 << " 210 " << 210 << 1500;
    QTest::newRow("240") << 9 << " 240 " << 240 << 1200;
    QTest::newRow("300") << 10 << " 300 " << 300 << 600;
    QTest::newRow("330") << 11 << " 330 " << 330 << 300;
}

void TestCompassGeometry::labels()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, bearing);
    QFETCH(int, escapement);
    const auto labels = CompassGeometry::labels();
    QCOMPARE(labels[index].text, text);
    QCOMPARE(labels[index].bearing, angle::AntennaBearing::fromWholeDegrees(bearing));
    QCOMPARE(labels[index].escapement, escapement);
}

void TestCompassGeometry::labelPosition_data()
{
    QTest::addColumn<int>("bearing");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QPoint>("expected");
    // The expected point is the corner of the turned text. From the middle, 189.5, go 127.2 + 9.5
    // = 136.7 outwards along the bearing and 20, half the width, back along the text: 189.5 +
    // 68.35 - 17.32 = 240.5 across and 189.5 - 118.39 - 10 = 61.1 down.
    QTest::newRow("30 measuring 40x19") << 30 << QSize(40, 19) << QPoint(241, 61);
    // 189.5 + 127.2 + 9.5 = 326.2 down, 189.5 + 20 = 209.5 across: the half
    // goes to the even neighbour.
    QTest::newRow("S rounds half to even") << 180 << QSize(40, 19) << QPoint(210, 326);
    QTest::newRow("S with odd width lands whole") << 180 << QSize(41, 19) << QPoint(210, 326);
    // 189.5 - 20 = 169.5 across rounds to 170; 189.5 - 136.7 = 52.8 down.
    QTest::newRow("N at the top") << 0 << QSize(40, 19) << QPoint(170, 53);
    // 189.5 - 13 = 176.5 across goes to the even 176, exactly: north's
    // direction has no rounding noise to tip it.
    QTest::newRow("N with an odd width rounds half to even") << 0 << QSize(26, 19) << QPoint(176, 53);
    // 189.5 - 15 = 174.5 down goes to the even 174.
    QTest::newRow("E at the right") << 90 << QSize(30, 19) << QPoint(326, 174);
    // 189.5 + 15 = 204.5 down goes to the even 204.
    QTest::newRow("W at the left") << 270 << QSize(30, 19) << QPoint(53, 204);
}

void TestCompassGeometry::labelPosition()
{
    QFETCH(int, bearing);
    QFETCH(QSize, cell);
    QFETCH(QPoint, expected);
    QCOMPARE(CompassGeometry(kLaidOutSide).labelPosition(
                 angle::AntennaBearing::fromWholeDegrees(bearing), cell),
             expected);
}

void TestCompassGeometry::needle_data()
{
    QTest::addColumn<int>("heading");
    QTest::addColumn<QPoint>("tip");
    QTest::addColumn<QPoint>("base1");
    QTest::addColumn<QPoint>("base2");
    // Truncated, not rounded: 181.93 gives 181.
    QTest::newRow("45 degrees") << 45 << QPoint(301, 76) << QPoint(196, 196) << QPoint(181, 181);
    QTest::newRow("90 degrees") << 90 << QPoint(348, 189) << QPoint(189, 199) << QPoint(189, 179);
}

void TestCompassGeometry::needle()
{
    QFETCH(int, heading);
    QFETCH(QPoint, tip);
    QFETCH(QPoint, base1);
    QFETCH(QPoint, base2);
    const CompassGeometry::Needle needle = CompassGeometry(kLaidOutSide).needle(bearing(heading));
    QCOMPARE(needle.tip, tip);
    QCOMPARE(needle.base1, base1);
    QCOMPARE(needle.base2, base2);
}

void TestCompassGeometry::needleDirection_data()
{
    QTest::addColumn<int>("heading");
    QTest::addColumn<QPoint>("direction");
    // The direction is a unit step on the screen, where up is negative y.
    QTest::newRow("0 before any reply points up") << 0 << QPoint(0, -1);
    QTest::newRow("360 points up") << 360 << QPoint(0, -1);
    QTest::newRow("90 points right") << 90 << QPoint(1, 0);
    QTest::newRow("180 points down") << 180 << QPoint(0, 1);
    QTest::newRow("270 points left") << 270 << QPoint(-1, 0);
}

void TestCompassGeometry::needleDirection()
{
    QFETCH(int, heading);
    QFETCH(QPoint, direction);
    const CompassGeometry geometry(kLaidOutSide);
    const CompassGeometry::Needle needle = geometry.needle(bearing(heading));
    const QPoint centre(geometry.centre(), geometry.centre());
    const int ring = int(geometry.ringRadius());
    // For north this is (189, 189) + (0, -1) * 159 = (189, 30).
    const QPoint expectedTip = centre + direction * ring;
    // A coordinate landing exactly on a whole number may be cut to the one below.
    QVERIFY2((needle.tip - expectedTip).manhattanLength() <= 1,
             qPrintable(QStringLiteral("tip %1,%2").arg(needle.tip.x()).arg(needle.tip.y())));
    // The base crosses the centre at right angles, 20 pixels wide.
    const QPoint base = needle.base1 - needle.base2;
    // The dot product of two vectors at right angles is 0; the allowance of 1 covers truncated
    // coordinates.
    QVERIFY(std::abs(base.x() * direction.x() + base.y() * direction.y()) <= 1);
    // Manhattan length equals true length only along an axis, so this check suits the four main
    // directions. At 45 degrees the base would be (15, 15) and measure 30.
    QVERIFY(std::abs(base.manhattanLength() - 20) <= 1);
}

void TestCompassGeometry::tinyBoxStillComputes()
{
    // Below 62 pixels the ring radius is negative; nothing may blow up.
    for (int side : {0, 1, 20, 61, 62}) {
        const CompassGeometry geometry(side);
        const auto ticks = geometry.ticks();
        const CompassGeometry::Needle needle = geometry.needle(bearing(123));
        const QPoint label = geometry.labelPosition(bearing(180), QSize(10, 10));
        // With side 0 the centre is 0 and the radius -30, so the bottom tick ends at y = -30. That
        // is exactly the limit of 0 + 30, and the absolute value lets the points fall on either
        // side.
        QVERIFY(std::abs(ticks[0].to.y()) <= side + CompassGeometry::kMargin);
        QVERIFY(std::abs(needle.tip.x()) <= side + CompassGeometry::kMargin);
        QVERIFY(std::abs(label.y()) <= side + CompassGeometry::kMargin);
    }
}

void TestCompassGeometry::targetMarker_data()
{
    // From the long ticks' inner end (0.9R = 143.1) to 16 pixels beyond the
    // ring (175), rounded to the nearest pixel.
    QTest::addColumn<int>("bearing");
    QTest::addColumn<QPoint>("inner");
    QTest::addColumn<QPoint>("outer");
    // 189 - 143.1 = 45.9 rounds to 46, where truncation would give 45. The outer end is 189 - 175
    // = 14.
    QTest::newRow("north") << 0 << QPoint(189, 46) << QPoint(189, 14);
    QTest::newRow("45") << 45 << QPoint(290, 88) << QPoint(313, 65);
    QTest::newRow("east") << 90 << QPoint(332, 189) << QPoint(364, 189);
    QTest::newRow("south") << 180 << QPoint(189, 332) << QPoint(189, 364);
    QTest::newRow("west") << 270 << QPoint(46, 189) << QPoint(14, 189);
    // This row and the next give bearings outside 0 to 359, which must land on the same pixels as
    // 0 and 270.
    QTest::newRow("360 is north") << 360 << QPoint(189, 46) << QPoint(189, 14);
    QTest::newRow("-90 is west") << -90 << QPoint(46, 189) << QPoint(14, 189);
}

void TestCompassGeometry::targetMarker()
{
    QFETCH(int, bearing);
    QFETCH(QPoint, inner);
    QFETCH(QPoint, outer);
    // The fetched int called bearing hides the helper function of that name, so the helper is
    // called with a leading ::.
    const CompassGeometry::Marker marker =
        CompassGeometry(kLaidOutSide).targetMarker(::bearing(bearing));
    QCOMPARE(marker.inner, inner);
    QCOMPARE(marker.outer, outer);
    // It stays inside the box, in the margin outside the ring.
    QVERIFY(QRect(0, 0, kLaidOutSide, kLaidOutSide).contains(marker.outer));
}

void TestCompassGeometry::bearingAt_data()
{
    // Points in a 379-pixel box, whose centre is (189, 189).
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("bearing"); // -1: none
    QTest::newRow("north on the ring") << QPointF(189, 30) << 0;
    QTest::newRow("east on the ring") << QPointF(348, 189) << 90;
    QTest::newRow("south on the ring") << QPointF(189, 348) << 180;
    QTest::newRow("west on the ring") << QPointF(30, 189) << 270;
    QTest::newRow("45 on the ring") << QPointF(301, 77) << 45;
    QTest::newRow("135 on the ring") << QPointF(301, 301) << 135;
    QTest::newRow("225 on the ring") << QPointF(77, 301) << 225;
    QTest::newRow("315 on the ring") << QPointF(77, 77) << 315;
    // 3 pixels across and 159 up is 1.08 degrees, which rounds to 1.
    QTest::newRow("1 degree east of north") << QPointF(192, 30) << 1;
    QTest::newRow("359 degrees") << QPointF(186, 30) << 359;
    // 1 pixel west at 159 up is 359.64 degrees. It rounds to 360, which has to be reported as 0.
    QTest::newRow("just west of north rounds to 0, not 360") << QPointF(188, 30) << 0;
    QTest::newRow("between the labels and the centre") << QPointF(239, 189) << 90;
    QTest::newRow("in the margin beyond the ring") << QPointF(189, 5) << 0;
    // There is no cut-off at the ring: the corners of the box still name a bearing.
    QTest::newRow("top-left corner of the box") << QPointF(0, 0) << 315;
    QTest::newRow("half a pixel off north") << QPointF(189.5, 100) << 0;
    // This is the label radius, 127.2, at 30 degrees: 189 + 63.6 = 252.6 across and 189 - 110.2 =
    // 78.8 down.
    QTest::newRow("30 by its label") << QPointF(252.6, 78.8) << 30;
    QTest::newRow("the centre names nothing") << QPointF(189, 189) << -1;
    // Close to the centre one pixel swings the angle too far to mean anything. This row and the
    // next place the limit between 3 and 4 pixels.
    QTest::newRow("3 pixels off the centre names nothing") << QPointF(192, 189) << -1;
    QTest::newRow("4 pixels off the centre names a bearing") << QPointF(193, 189) << 90;
}

void TestCompassGeometry::bearingAt()
{
    QFETCH(QPointF, point);
    QFETCH(int, bearing);
    QCOMPARE(wholeOrNone(CompassGeometry(kLaidOutSide).bearingAt(point)), bearing);
}

void TestCompassGeometry::everyBearingComesBackFromItsPixel()
{
    // A click lands on a whole pixel; near the ring one pixel is under half a
    // degree, so each bearing comes back from the pixel that holds it.
    const CompassGeometry geometry(kLaidOutSide);
    for (int bearing = 0; bearing < 360; ++bearing) {
        const double a = bearing * std::numbers::pi / 180.0;
        // At radius 150 one degree spans about 2.6 pixels, and rounding moves a point by at most
        // 0.71, or 0.27 degrees. Bearing 1 gives the pixel (192, 39), an offset of 3 across and
        // 150 up, which reads back as 1.15 and rounds to 1.
        const QPoint pixel(int(std::lround(189 + 150 * std::sin(a))),
                           int(std::lround(189 - 150 * std::cos(a))));
        QCOMPARE(wholeOrNone(geometry.bearingAt(pixel)), bearing);
    }
}

// No application object is created; the geometry is plain arithmetic and needs neither an event
// loop nor a display.
QTEST_APPLESS_MAIN(TestCompassGeometry)
#include "tst_compassgeometry.moc"
