#pragma once

#include "angle/FrameOffset.h"
#include "angle/Travel.h"

#include <QString>

// What the log says about a go-to the travel rules chose, in the antenna's
// frame (the offset turns the controller's bearings back), through the
// translation functions (context "Travel"): why the antenna swings the long
// way round or waits at the end stop, and which end of a bidirectional
// antenna turns to the target. Empty for a go-to that needs no word.
namespace wording {

QString describe(const angle::GoToDecision &decision, const angle::Travel &travel,
                 const angle::FrameOffset &offset);

} // namespace wording
