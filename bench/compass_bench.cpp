// Prints the median time of one full compass paint and of one colour button
// paint. Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "compass/CompassRose.h"
#include "widgets/ColorButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Side = 379;
constexpr int Warmup = 20;
constexpr int Runs = 500;

double medianMicroseconds(const std::function<void(int)> &once)
{
    for (int i = 0; i < Warmup; ++i)
        once(i);
    std::vector<qint64> times;
    times.reserve(Runs);
    QElapsedTimer timer;
    for (int i = 0; i < Runs; ++i) {
        timer.start();
        once(i);
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
    return times[Runs / 2] / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    CompassRose rose;
    rose.resize(Side, Side);
    QImage roseImage(Side, Side, QImage::Format_ARGB32_Premultiplied);
    const double rosePaint = medianMicroseconds([&](int run) {
        rose.setHeading(quint16(1 + run % 360));
        rose.render(&roseImage);
    });

    ColorButton button;
    button.resize(89, 35);
    button.setText(QStringLiteral("Anticlockwise"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    button.setFont(font);
    button.setBackColor(clCream);
    button.setHoverColor(clRed);
    QImage buttonImage(button.size(), QImage::Format_ARGB32_Premultiplied);
    const double face = medianMicroseconds([&](int) { button.render(&buttonImage); });

    std::printf("compass rose, %d px, median of %d paints: %.1f us\n", Side, Runs, rosePaint);
    std::printf("colour button, 89 x 35 px, median of %d paints: %.1f us\n", Runs, face);
    return 0;
}
