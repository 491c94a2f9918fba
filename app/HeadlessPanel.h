#pragma once

#include <QString>

class QCoreApplication;
class Rotator;

// The panel without a window (--headless), for a small machine beside the
// controller: the session and the servers main() has put in front of it, the
// port at path opened at start, or waited for as for a lost port when it
// cannot be opened yet; what changes on the line logged on standard error (a
// port that cannot be opened said once for each reason, not at every retry);
// a lost port recovered as the window's session does. The antenna's settings
// are those --set-antenna stored (the defaults, said once, while the file
// cannot be read); a go-to that swings the antenna, waits at the end stop or
// turns its back to the target is logged with why. Park is rotctld's K. SIGTERM, SIGHUP and
// SIGINT end it with status 0, the port closed and its lock removed.
int runHeadless(QCoreApplication &app, Rotator &session, const QString &path);
