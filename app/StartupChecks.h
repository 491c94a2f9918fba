#pragma once

#include <QStringList>

// Checks made at start, before and just after the application object exists,
// so that a wrong start says what is wrong in one line on standard error.
namespace startup {

// Whether the platform Qt is about to load (argv's -platform, else
// QT_QPA_PLATFORM, else the desktop default) has a display to show the
// window on. Qt aborts without one; this lets the program say so and exit.
bool hasGraphicalDisplay(int argc, char *argv[]);
inline constexpr char kNoDisplayMessage[] =
    "ombrelbeam: needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY "
    "are not set); start it from a desktop session, or under Xvfb: xvfb-run ombrelbeam\n";

// Writes one line on standard error for each of paths that does not exist.
void reportMissingPorts(const QStringList &paths);

} // namespace startup
