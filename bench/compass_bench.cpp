// Prints the median time of one full compass paint and of one colour button
// paint, then the world map's costs: reading GSHHG's files, projecting the
// outlines for a station, the rose's paint with the map at 400 and 800 px
// (the first, which projects and draws the map's image, and the later
// ones, which copy it), the same lines drawn anew at every paint instead of
// copied, and what the map keeps in memory. Run with QT_QPA_PLATFORM=offscreen
// where there is no display; --save DIR writes the roses painted as PNG files.

#include "angle/Bearing.h"
#include "compass/CompassRose.h"
#include "map/GshhgFile.h"
#include "map/ProjectedOutlines.h"
#include "widgets/ColorButton.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 379;
// Calls made before timing starts, so that one-time costs of the first paints stay out of the
// median.
constexpr int kWarmup = 20;
constexpr int kRuns = 500;
// Fewer runs than kRuns, for the paints at 400 and 800 px.
constexpr int kMapRuns = 200;
// Twice the number of stations, so each station is projected two times.
constexpr int kProjections = 20;

// Calls once untimed for the warmup, then times each call on its own. The index passed to once
// starts again at 0 after the warmup. runs must be at least 1, as the middle element is read at
// the end.
double medianMicroseconds(const std::function<void(int)> &once, int runs = kRuns,
                          int warmup = kWarmup)
{
    for (int i = 0; i < warmup; ++i)
        once(i);
    std::vector<qint64> times;
    times.reserve(size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        once(i);
        times.push_back(timer.nsecsElapsed());
    }
    // Only the middle element has to be in its place, so a full sort isn't needed. For an even
    // count this is the upper of the two middle values: with 500 runs, the 251st smallest.
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)] / 1000.0;
}

double mebibytes(qsizetype bytes)
{
    return bytes / 1024.0 / 1024.0;
}

// Stations the map is projected for, around the world.
const std::vector<GeoPoint> kStations = {
    {48.15, 11.58},  {-33.87, 151.21}, {40.71, -74.01},  {35.68, 139.69}, {-33.92, 18.42},
    {64.15, -21.94}, {-22.91, -43.17}, {21.31, -157.86}, {89.5, 30.0},    {-77.85, 166.67},
};

} // namespace

// Measures and prints one part after another, the widgets before the map, so their figures appear
// even where the map data can't be read. That case ends the program early, still with status 0.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype saveAt = arguments.indexOf(QStringLiteral("--save"));
    // Index 0 is the program's own name, hence > 0. When --save is the last argument, value()
    // gives an empty string, and nothing is saved.
    const QString saveFolder = saveAt > 0 ? arguments.value(saveAt + 1) : QString();

    CompassRose rose;
    rose.resize(kSide, kSide);
    QImage roseImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // The heading changes with every paint, so no two paints in a row show the same one. It runs
    // from 1 to 360: run 359 gives 360 and run 360 gives 1 again.
    const double rosePaint = medianMicroseconds([&](int run) {
        rose.setHeading(angle::AntennaBearing::fromWholeDegrees(1 + run % 360));
        rose.render(&roseImage);
    });

    ColorButton button;
    button.resize(89, 35);
    button.setText(QStringLiteral("Anticlockwise"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    button.setFont(font);
    button.setBackColor(colors::kCream);
    button.setHoverColor(colors::kRed);
    QImage buttonImage(button.size(), QImage::Format_ARGB32_Premultiplied);
    // Nothing changes between these paints; the same face is drawn each time.
    const double face = medianMicroseconds([&](int) { button.render(&buttonImage); });

    std::printf("compass rose, %d px, median of %d paints: %.1f us\n", kSide, kRuns, rosePaint);
    std::printf("colour button, 89 x 35 px, median of %d paints: %.1f us\n", kRuns, face);

    // The world map.
    QElapsedTimer timer;
    timer.start();
    auto read = map::readWorldOutlines(QString::fromLatin1(map::kDebianGshhgFolder));
    // Read before the result is checked or moved, so the figure covers the reading alone.
    const double readMs = timer.nsecsElapsed() / 1e6;
    if (!read) {
        std::printf("world map: no data in %s (%s)\n", map::kDebianGshhgFolder,
                    qPrintable(read.error().path));
        return 0;
    }
    // Moves the outlines out of the result, which isn't used again. The shared pointer lets the
    // roses of both sizes use this one set of data.
    const auto outlines = std::make_shared<const map::WorldOutlines>(std::move(read).value());
    std::printf("world map data (GSHHG, resolution %c): %lld coastline and %lld border points "
                "in %lld + %lld lines, read in %.1f ms, kept in %.2f MiB\n",
                map::kMapResolution, qlonglong(outlines->coastlines.pointCount()),
                qlonglong(outlines->borders.pointCount()),
                qlonglong(outlines->coastlines.lineCount()),
                qlonglong(outlines->borders.lineCount()), readMs,
                mebibytes(outlines->coastlines.byteSize() + outlines->borders.byteSize()));

    std::vector<qint64> projectionTimes;
    qsizetype projectedBytes = 0;
    qsizetype projectedPoints = 0;
    for (int i = 0; i < kProjections; ++i) {
        const GeoPoint station = kStations[size_t(i) % kStations.size()];
        timer.start();
        const map::ProjectedOutlines projected = map::projectOutlines(*outlines, station);
        // The time is taken before the sizes are added up, so that work isn't counted.
        projectionTimes.push_back(timer.nsecsElapsed());
        // The largest size and the largest point count are tracked separately and may come from
        // different stations.
        projectedBytes = std::max(projectedBytes,
                                  projected.coastlines.byteSize() + projected.borders.byteSize());
        projectedPoints = std::max(projectedPoints, projected.coastlines.pointCount() +
                                                        projected.borders.pointCount());
    }
    // Sorted in full because the maximum is printed too. With 20 times the median is element 10,
    // the 11th smallest.
    std::sort(projectionTimes.begin(), projectionTimes.end());
    std::printf("projection for a station, %d stations around the world: median %.1f ms, "
                "max %.1f ms; up to %lld points on the plane, %.2f MiB\n",
                kProjections, projectionTimes[projectionTimes.size() / 2] / 1e6,
                projectionTimes.back() / 1e6, qlonglong(projectedPoints),
                mebibytes(projectedBytes));

    for (int side : {400, 800}) {
        // The baseline: a rose of the same size with no outlines, station or target set, painted
        // with the same changing headings as the one with the map.
        CompassRose plainRose;
        plainRose.resize(side, side);
        QImage plainImage(side, side, QImage::Format_ARGB32_Premultiplied);
        const double plain = medianMicroseconds(
            [&](int run) {
                plainRose.setHeading(angle::AntennaBearing::fromWholeDegrees(1 + run % 360));
                plainRose.render(&plainImage);
            },
            kMapRuns);
        std::printf("compass rose without the map, %d px: median of %d paints %.1f us\n", side,
                    kMapRuns, plain);

        CompassRose mapRose;
        mapRose.resize(side, side);
        mapRose.setWorldOutlines(outlines);
        mapRose.setMapShown(true);
        mapRose.setStation(kStations.front());
        mapRose.setAimedPlace(NamedPlace{{-33.87, 151.21}, QStringLiteral("QF56")});
        mapRose.setTarget(angle::AntennaBearing::fromWholeDegrees(78));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // The first paint for a station projects and draws the map's image.
        std::vector<qint64> firstTimes;
        // Starts at the second station because the first is already set, so each of the five
        // paints meets a station other than the one before.
        for (int i = 0; i < 5; ++i) {
            mapRose.setStation(kStations[size_t(i + 1) % kStations.size()]);
            timer.start();
            mapRose.render(&image);
            firstTimes.push_back(timer.nsecsElapsed());
        }
        // Five times, so element 2 is the true median.
        std::sort(firstTimes.begin(), firstTimes.end());
        // Going back to the first station needs a new map image. That paint falls into the warmup,
        // so the median below holds only the later paints.
        mapRose.setStation(kStations.front());
        const double withMap = medianMicroseconds(
            [&](int run) {
                mapRose.setHeading(angle::AntennaBearing::fromWholeDegrees(1 + run % 360));
                mapRose.render(&image);
            },
            kMapRuns);
        std::printf("compass rose with the map, %d px: median of %d paints %.1f us; first paint "
                    "for a new station (projection and image) median %.1f ms; the map keeps "
                    "%.2f MiB\n",
                    side, kMapRuns, withMap, firstTimes[firstTimes.size() / 2] / 1e6,
                    mebibytes(mapRose.mapCacheBytes()));
        // Saving comes after the rose's timings and after its map memory was read, so it affects
        // neither.
        if (!saveFolder.isEmpty()) {
            QDir().mkpath(saveFolder);
            // The same bearing as the target set above, so the saved pictures show the antenna on
            // target.
            mapRose.setHeading(angle::AntennaBearing::fromWholeDegrees(78));
            for (const GeoPoint &station : kStations) {
                mapRose.setStation(station);
                // Each station is rendered into the same image, which is written out before the
                // next one replaces it. The first file at 400 px is rose-400-48.15_11.58.png.
                mapRose.render(&image);
                image.save(QStringLiteral("%1/rose-%2-%3_%4.png")
                               .arg(saveFolder)
                               .arg(side)
                               .arg(station.latitude)
                               .arg(station.longitude));
            }
        }

        // The alternative: the projected lines drawn at every paint.
        const map::ProjectedOutlines projected = map::projectOutlines(*outlines, kStations.front());
        // Makes a distance of pi on the plane span half the side less a 30 px margin: 170 px at
        // side 400, about 54 px per unit, and 370 px at side 800.
        const double scale = (side / 2 - 30) / 3.141592653589793;
        const double drawn = medianMicroseconds(
            [&](int) {
                // Created inside the timed call, so setting up and ending the painter count
                // towards the figure. The lines go over what the image already holds.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.translate(side / 2, side / 2);
                // The negative factor turns the plane's y axis upwards, since an image's y grows
                // downwards.
                painter.scale(scale, -scale);
                QPen pen(QColor(200, 226, 182), 1.0);
                // A cosmetic pen stays 1 px wide under any scale; otherwise the scaling would make
                // it about 54 px wide at side 400.
                pen.setCosmetic(true);
                painter.setPen(pen);
                // Coastlines are drawn last and so lie on top where the two meet.
                for (const map::PlaneLines *lines : {&projected.borders, &projected.coastlines}) {
                    for (qsizetype i = 0; i < lines->lineCount(); ++i) {
                        const auto line = lines->line(i);
                        painter.drawPolyline(line.data(), int(line.size()));
                    }
                }
            },
            20, 2);
        std::printf("  the same outlines drawn anew instead of copied, %d px: median %.1f us\n",
                    side, drawn);
    }
    return 0;
}
