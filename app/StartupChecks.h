#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// Checks made at start, before and just after the application object exists,
// so that a wrong start says what is wrong in one line on standard error.
// Every line the program writes there begins with "ombrelbeam:".
namespace startup {

// What Qt's own messages (and our logging categories) look like on stderr.
inline constexpr char kMessagePattern[] =
    "ombrelbeam: %{if-category}%{category}: %{endif}%{message}";

// Why the platform Qt is about to load (argv's -platform, else
// QT_QPA_PLATFORM, else the desktop default) cannot show a window: empty when
// it can. An X display is opened and a Wayland socket connected to, so a
// DISPLAY naming no server counts as no display: Qt would abort on it.
QString missingDisplayReason(int argc, char *argv[]);
// The one line (newline included) that says so.
QString noDisplayMessage(const QString &reason);

// QCommandLineParser::process, but a bad command line is told with our
// prefix; false then, and the program ends with its usage error's status. --help, --help-all
// and --version print and end the program here, as process() does.
bool processCommandLine(QCommandLineParser &parser, const QStringList &arguments);

// Writes one line on standard error for each of paths that does not exist.
void reportMissingPorts(const QStringList &paths);

} // namespace startup
