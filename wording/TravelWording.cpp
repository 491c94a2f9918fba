/*
 * Explains a go-to decision in the antenna's frame, with up to two sentences: one for the end that
 * turns to the target and one for the route. Bearings are converted first and rounded only when
 * printed.
 */
#include "wording/TravelWording.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace wording {

namespace {

class Words {
    Q_DECLARE_TR_FUNCTIONS(Travel)
};

// Degrees to a tenth, without a trailing ".0".
QString degrees(double value)
{
    // Rounding first lets the default number format drop a zero decimal: 47.26 gives "47.3" and
    // 90.04 gives "90".
    return QString::number(std::round(value * 10.0) / 10.0);
}

QString bearing(angle::AntennaBearing value)
{
    return degrees(value.degrees());
}

} // namespace

QString describe(const angle::GoToDecision &decision, const angle::Travel &travel,
                 const angle::FrameOffset &offset)
{
    const angle::AntennaBearing aimedAt = offset.toAntenna(decision.aimedAt);
    // The end stop sits at the controller's north, so in the antenna's frame it moves with the
    // offset.
    const angle::AntennaBearing stop = offset.toAntenna(angle::ControllerBearing::north());
    QStringList sentences;
    if (decision.end == angle::End::Reciprocal) {
        // aimedAt is where the front points, so the back's bearing is its reciprocal.
        sentences << Words::tr("Bidirectional: turning the back of the antenna to %1 (the front to "
                               "%2), which needs less travel.")
                         .arg(bearing(aimedAt.reciprocal()), bearing(aimedAt));
    }
    switch (decision.route) {
    // Adds nothing, so a direct go-to with the front yields an empty string.
    case angle::Route::Direct:
        break;
    case angle::Route::Swing:
        // A missing travel or short way prints as 0.
        sentences << Words::tr("Swinging %1 degrees the long way round to %2: the end stop at %3 "
                               "lies on the short way (%4 degrees), and %2 is %5 degrees past it, "
                               "beyond the swing allowance of %6.")
                         .arg(degrees(decision.travelDegrees.value_or(0.0)), bearing(aimedAt),
                              bearing(stop), degrees(decision.shortWayDegrees.value_or(0.0)),
                              degrees(decision.pastStopDegrees), degrees(travel.swingAllowance));
        break;
    case angle::Route::WaitAtStop:
        sentences << Words::tr("Waiting at the end stop at %1: the target %2 is %3 degrees past "
                               "it, within the swing allowance of %4.")
                         .arg(bearing(stop), bearing(aimedAt), degrees(decision.pastStopDegrees),
                              degrees(travel.swingAllowance));
        break;
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace wording
