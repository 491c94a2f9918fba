#pragma once

#include <QString>

class QCoreApplication;
class RotatorSession;

// The panel without a window (--headless), for a small machine beside the
// controller: the session and the servers main() has put in front of it, the
// port at path opened at start, or waited for as for a lost port when it
// cannot be opened yet; what happens on the line logged on standard error; a
// lost port recovered as the window's session does. SIGTERM, SIGHUP and
// SIGINT end it with status 0, the port closed and its lock removed.
int runHeadless(QCoreApplication &app, RotatorSession &session, const QString &path);
