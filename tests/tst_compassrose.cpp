#include "compass/CompassGeometry.h"
#include "compass/CompassRose.h"
#include "support/Bearings.h"
#include "support/RosePixels.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

using compass::CompassGeometry;

namespace {

const QColor Gray(128, 128, 128);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Silver(192, 192, 192);
const QColor Yellow = rosepixels::kMarkerYellow;
using rosepixels::alongMarker;
using rosepixels::yellowPixels;

// The pixel holding the point at distance r from the centre toward a compass
// bearing in degrees (pixel x covers x up to x + 1).
QPoint towardBearing(const CompassGeometry &geometry, double bearing, double r)
{
    const double a = bearing * std::numbers::pi / 180.0;
    return QPoint(int(std::floor(geometry.centre() + r * std::sin(a))),
                  int(std::floor(geometry.centre() - r * std::cos(a))));
}

// Antialiased white text on gray.
bool isTextWhite(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

// The rose at a given size, as the main window lays it out.
class RoseBox : public CompassRose {
public:
    explicit RoseBox(QSize size) { resize(size); }
};

} // namespace

class TestCompassRose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boxBecomesSquare_data();
    void boxBecomesSquare();
    void shownBoxIsSquaredByItsOwnPaint();
    void frameAndBackground();
    void ringIsWhiteAndGrayInside();
    void needleFollowsHeading_data();
    void needleFollowsHeading();
    void staleHeadingGreysTheNeedle_data();
    void staleHeadingGreysTheNeedle();
    void labelsAtTheirBearingsOnly();
    void tinyBoxPaintsWithoutHarm();
    void targetIsASolidMarkerOnTheRing_data();
    void targetIsASolidMarkerOnTheRing();
    void previewIsDashed();
    void noMarkerWithoutTargetOrPreview();
    void clickNamesTheBearing_data();
    void clickNamesTheBearing();
    void clicksThatNameNothing();
};

void TestCompassRose::boxBecomesSquare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("laid out 379x400") << QSize(379, 400) << QSize(379, 379);
    QTest::newRow("wider than tall") << QSize(420, 379) << QSize(379, 379);
    QTest::newRow("square stays") << QSize(300, 300) << QSize(300, 300);
}

void TestCompassRose::boxBecomesSquare()
{
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    RoseBox box(size);
    box.grab();
    QCOMPARE(box.size(), expected);
    // Later paints find it square and leave it.
    const QImage image = box.grab().toImage();
    QCOMPARE(box.size(), expected);
    QCOMPARE(image.size(), expected);
}

void TestCompassRose::shownBoxIsSquaredByItsOwnPaint()
{
    // The real paint path: shown in a window, painted by the backing store.
    QWidget window;
    window.resize(500, 500);
    RoseBox box(QSize(379, 400));
    box.setParent(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box.size(), QSize(379, 379));
}

void TestCompassRose::frameAndBackground()
{
    RoseBox box(QSize(379, 379));
    const QImage image = box.grab().toImage();
    const int last = 378;
    for (int along : {0, 5, 100, 189, 300, last}) {
        QCOMPARE(image.pixelColor(0, along), Black);
        QCOMPARE(image.pixelColor(1, along), Black);
        QCOMPARE(image.pixelColor(along, 0), Black);
        QCOMPARE(image.pixelColor(along, 1), Black);
        QCOMPARE(image.pixelColor(last, along), Black);
        QCOMPARE(image.pixelColor(along, last), Black);
    }
    // Corners, outside the ring: plain gray background.
    for (QPoint p : {QPoint(10, 10), QPoint(368, 10), QPoint(10, 368), QPoint(368, 368)})
        QCOMPARE(image.pixelColor(p), Gray);
}

void TestCompassRose::ringIsWhiteAndGrayInside()
{
    RoseBox box(QSize(379, 400));
    box.setHeading(bearing(15)); // well clear of the sampled bearings
    const QImage image = box.grab().toImage();
    const CompassGeometry geometry(379);
    const double ring = geometry.ringRadius();
    // Halfway between two marks, so that only the ring itself is white there.
    for (double bearing = 2.5; bearing < 360.0; bearing += 25.0) {
        const QString where = QString::number(bearing);
        QVERIFY2(image.pixelColor(towardBearing(geometry, bearing, ring)) == White,
                 qPrintable(where));
        QVERIFY2(image.pixelColor(towardBearing(geometry, bearing, ring + 5)) == Gray,
                 qPrintable(where));
        QVERIFY2(image.pixelColor(towardBearing(geometry, bearing, ring - 5)) == Gray,
                 qPrintable(where));
        QVERIFY2(image.pixelColor(towardBearing(geometry, bearing, 0.5 * ring)) == Gray,
                 qPrintable(where));
    }
}

void TestCompassRose::needleFollowsHeading_data()
{
    QTest::addColumn<int>("heading");
    QTest::newRow("no reply yet") << 0;
    QTest::newRow("45") << 45;
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
    QTest::newRow("333") << 333;
    QTest::newRow("360") << 360;
}

void TestCompassRose::needleFollowsHeading()
{
    QFETCH(int, heading);
    RoseBox box(QSize(379, 400));
    box.setHeading(bearing(heading));
    const QImage image = box.grab().toImage();
    const CompassGeometry geometry(379);
    const double ring = geometry.ringRadius();
    // Toward the tip the needle is red inside its black outline; the same
    // distance on the far side, and a quarter turn off, stays gray.
    for (double f : {0.3, 0.6}) {
        QCOMPARE(image.pixelColor(towardBearing(geometry, heading, f * ring)), Red);
        QCOMPARE(image.pixelColor(towardBearing(geometry, heading + 180, f * ring)), Gray);
        QCOMPARE(image.pixelColor(towardBearing(geometry, heading + 90, f * ring)), Gray);
    }
    // The outline runs along the tip end.
    const QPoint tip = geometry.needle(bearing(heading)).tip;
    bool outlined = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            outlined = outlined || image.pixelColor(tip + QPoint(dx, dy)) == Black;
    QVERIFY(outlined);
}

void TestCompassRose::staleHeadingGreysTheNeedle_data()
{
    QTest::addColumn<int>("heading");
    QTest::newRow("no reply yet") << 0;
    QTest::newRow("45") << 45;
    QTest::newRow("200") << 200;
}

void TestCompassRose::staleHeadingGreysTheNeedle()
{
    // A heading no reply stands behind keeps its place, but no red is left
    // anywhere: the needle is silver inside its black outline, plainly apart
    // from the gray rose and the white ring.
    QFETCH(int, heading);
    RoseBox box(QSize(379, 400));
    box.setHeading(bearing(heading));
    QVERIFY(box.isHeadingLive());
    box.setHeadingLive(false);
    QVERIFY(!box.isHeadingLive());
    const CompassGeometry geometry(379);
    const double ring = geometry.ringRadius();
    const auto redPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == Red;
        return count;
    };

    QImage image = box.grab().toImage();
    QCOMPARE(redPixels(image), 0);
    for (double f : {0.3, 0.6}) {
        QCOMPARE(image.pixelColor(towardBearing(geometry, heading, f * ring)), Silver);
        QCOMPARE(image.pixelColor(towardBearing(geometry, heading + 180, f * ring)), Gray);
    }
    const QPoint tip = geometry.needle(bearing(heading)).tip;
    bool outlined = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            outlined = outlined || image.pixelColor(tip + QPoint(dx, dy)) == Black;
    QVERIFY(outlined);

    // Live again: red again, in the same place.
    box.setHeadingLive(true);
    image = box.grab().toImage();
    QVERIFY(redPixels(image) > 500);
    QCOMPARE(image.pixelColor(towardBearing(geometry, heading, 0.6 * ring)), Red);
}

void TestCompassRose::labelsAtTheirBearingsOnly()
{
    RoseBox box(QSize(379, 400));
    const QImage image = box.grab().toImage();
    const CompassGeometry geometry(379);
    const auto hasText = [&](double bearing) {
        const QPoint middle = towardBearing(geometry, bearing, geometry.labelRadius());
        for (int dx = -8; dx <= 8; ++dx)
            for (int dy = -8; dy <= 8; ++dy)
                if (isTextWhite(image.pixelColor(middle + QPoint(dx, dy))))
                    return true;
        return false;
    };
    for (int bearing = 0; bearing < 360; bearing += 30)
        QVERIFY2(hasText(bearing), qPrintable(QString::number(bearing)));
    for (int bearing = 15; bearing < 360; bearing += 30)
        QVERIFY2(!hasText(bearing), qPrintable(QString::number(bearing)));
}

void TestCompassRose::tinyBoxPaintsWithoutHarm()
{
    // Too small for a ring; nothing guards it, but it must still paint.
    for (QSize size : {QSize(40, 60), QSize(1, 1), QSize(61, 70)}) {
        RoseBox box(size);
        box.setHeading(bearing(200));
        box.grab();
        QCOMPARE(box.size(), CompassGeometry::squareSize(size));
    }
}

void TestCompassRose::targetIsASolidMarkerOnTheRing_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("north") << 0;
    QTest::newRow("60") << 60;
    QTest::newRow("east") << 90;
    QTest::newRow("200") << 200;
    QTest::newRow("359") << 359;
}

void TestCompassRose::targetIsASolidMarkerOnTheRing()
{
    QFETCH(int, target);
    RoseBox box(QSize(379, 400));
    box.setHeading(bearing(target < 180 ? 270 : 90)); // the needle well away
    box.setTarget(bearing(target));
    QCOMPARE(wholeOrNone(box.target()), target);
    const QImage image = box.grab().toImage();
    const CompassGeometry geometry(379);
    const QList<QColor> line = alongMarker(image, geometry, target);
    QVERIFY(line.size() >= 28);
    QCOMPARE(line.count(Yellow), line.size());
    // Across the ring, where the white circle is, the marker lies on top.
    QCOMPARE(image.pixelColor(towardBearing(geometry, target, geometry.ringRadius())), Yellow);
    // Nowhere else: the same distance a quarter turn away is untouched.
    const QList<QColor> aside = alongMarker(image, geometry, target + 90);
    QCOMPARE(aside.count(Yellow), 0);
}

void TestCompassRose::previewIsDashed()
{
    RoseBox box(QSize(379, 400));
    box.setPreview(bearing(135));
    const QImage image = box.grab().toImage();
    const QList<QColor> line = alongMarker(image, CompassGeometry(379), 135);
    // Dashes and gaps of about six pixels each along the 32-pixel stroke.
    const qsizetype dashes = line.count(Yellow);
    QVERIFY2(dashes >= 10 && dashes <= line.size() - 10, qPrintable(QString::number(dashes)));
    int runs = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        runs += line.at(i) == Yellow && (i == 0 || line.at(i - 1) != Yellow);
    QVERIFY2(runs >= 2, qPrintable(QString::number(runs)));

    // Both at once: the target solid, the preview dashed.
    box.setTarget(bearing(45));
    const QImage both = box.grab().toImage();
    const QList<QColor> target = alongMarker(both, CompassGeometry(379), 45);
    QCOMPARE(target.count(Yellow), target.size());
    QCOMPARE(alongMarker(both, CompassGeometry(379), 135).count(Yellow), dashes);
}

void TestCompassRose::noMarkerWithoutTargetOrPreview()
{
    RoseBox box(QSize(379, 400));
    box.setTarget(bearing(100));
    box.setPreview(bearing(250));
    QVERIFY(yellowPixels(box.grab().toImage()) > 40);
    box.setTarget(std::nullopt);
    box.setPreview(std::nullopt);
    QCOMPARE(yellowPixels(box.grab().toImage()), 0);
}

void TestCompassRose::clickNamesTheBearing_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("bearing");
    QTest::newRow("north") << QPoint(189, 40) << 0;
    QTest::newRow("east") << QPoint(340, 189) << 90;
    QTest::newRow("south") << QPoint(189, 340) << 180;
    QTest::newRow("west") << QPoint(40, 189) << 270;
    QTest::newRow("north-east") << QPoint(289, 89) << 45;
    QTest::newRow("just east of north") << QPoint(192, 30) << 1;
    QTest::newRow("on the N label") << QPoint(189, 62) << 0;
}

void TestCompassRose::clickNamesTheBearing()
{
    QFETCH(QPoint, point);
    QFETCH(int, bearing);
    RoseBox box(QSize(379, 400));
    box.grab(); // squared, as on screen
    QSignalSpy clicked(&box, &CompassRose::bearingClicked);
    QVERIFY(clicked.isValid());
    QTest::mouseClick(&box, Qt::LeftButton, {}, point);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().value<angle::AntennaBearing>().wholeDegrees(), bearing);
    // Aiming shows nothing by itself: the owner decides on the preview.
    QCOMPARE(box.preview(), std::nullopt);
}

void TestCompassRose::clicksThatNameNothing()
{
    RoseBox box(QSize(379, 400));
    box.grab();
    QSignalSpy clicked(&box, &CompassRose::bearingClicked);
    QVERIFY(clicked.isValid());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(189, 189)); // the centre
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(340, 189));
    QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(340, 189));
    // Pressed on the rose, released off it: no click.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(340, 189));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(500, 189));
    QCOMPARE(clicked.size(), 0);
}

QTEST_MAIN(TestCompassRose)
#include "tst_compassrose.moc"
