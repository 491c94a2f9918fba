// Prints the median time of one full compass paint and of one colour button
// paint. Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "angle/Bearing.h"
#include "compass/CompassRose.h"
#include "widgets/ColorButton.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSide = 379;
constexpr int kWarmup = 20;
constexpr int kRuns = 500;

double medianMicroseconds(const std::function<void(int)> &once)
{
    for (int i = 0; i < kWarmup; ++i)
        once(i);
    std::vector<qint64> times;
    times.reserve(kRuns);
    QElapsedTimer timer;
    for (int i = 0; i < kRuns; ++i) {
        timer.start();
        once(i);
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2] / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    CompassRose rose;
    rose.resize(kSide, kSide);
    QImage roseImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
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
    const double face = medianMicroseconds([&](int) { button.render(&buttonImage); });

    std::printf("compass rose, %d px, median of %d paints: %.1f us\n", kSide, kRuns, rosePaint);
    std::printf("colour button, 89 x 35 px, median of %d paints: %.1f us\n", kRuns, face);
    return 0;
}
