#include "app/StartupChecks.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace startup {

namespace {

QByteArray variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? QByteArray(value) : QByteArray();
}

// What one platform plugin would meet. Unset: its variable names no display;
// Unreachable: it names one that cannot be opened.
struct PlatformCheck {
    enum class Outcome { Usable, Unset, Unreachable };
    Outcome outcome = Outcome::Usable;
    QString reason; // for Unreachable
};

// Opens the display as Qt's xcb plugin will (xcb_connect, the server's
// greeting, its authorisation), then lets it go again.
bool xDisplayOpens(const QByteArray &name)
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screen);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

bool unixSocketAnswers(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

PlatformCheck checkX()
{
    const QByteArray display = variable("DISPLAY");
    if (display.isEmpty())
        return {PlatformCheck::Outcome::Unset, {}};
    if (xDisplayOpens(display))
        return {};
    return {PlatformCheck::Outcome::Unreachable,
            QCoreApplication::translate("startup", "the X display %1 cannot be opened")
                .arg(QString::fromLocal8Bit(display))};
}

PlatformCheck checkWayland()
{
    // A compositor may hand its socket over as an open descriptor.
    if (!variable("WAYLAND_SOCKET").isEmpty())
        return {};
    const QByteArray runtime = variable("XDG_RUNTIME_DIR");
    QByteArray name = variable("WAYLAND_DISPLAY");
    if (name.isEmpty()) {
        // The library's default socket, when there is one.
        name = "wayland-0";
        if (runtime.isEmpty() || !QFileInfo::exists(QFile::decodeName(runtime + '/' + name)))
            return {PlatformCheck::Outcome::Unset, {}};
    }
    const bool absolute = name.startsWith('/');
    if ((absolute || !runtime.isEmpty()) &&
        unixSocketAnswers(absolute ? name : runtime + '/' + name))
        return {};
    return {PlatformCheck::Outcome::Unreachable,
            QCoreApplication::translate("startup", "the Wayland display %1 cannot be reached")
                .arg(QString::fromLocal8Bit(name))};
}

// One platform name as Qt takes it: "name" or "name:options".
PlatformCheck checkPlatform(const QString &entry)
{
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb"))
        return checkX();
    if (name.startsWith(QLatin1String("wayland")))
        return checkWayland();
    // offscreen, minimal, vnc, eglfs, linuxfb, ...: no display server needed.
    if (name.isEmpty())
        return {PlatformCheck::Outcome::Unset, {}};
    return {};
}

} // namespace

QString missingDisplayReason(int argc, char *argv[])
{
    QString platforms;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    // The desktop default: X, or a Wayland session.
    if (platforms.isEmpty())
        platforms = QStringLiteral("xcb;wayland");

    // Qt tries a list of platforms in turn; one that works is enough.
    QStringList unreachable;
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const PlatformCheck check = checkPlatform(entry);
        if (check.outcome == PlatformCheck::Outcome::Usable)
            return QString();
        if (check.outcome == PlatformCheck::Outcome::Unreachable)
            unreachable.append(check.reason);
    }
    if (unreachable.isEmpty())
        return QCoreApplication::translate("startup", "DISPLAY and WAYLAND_DISPLAY are not set");
    unreachable.removeDuplicates();
    return unreachable.join(QStringLiteral("; "));
}

QString noDisplayMessage(const QString &reason)
{
    return QStringLiteral("ombrelbeam: ") +
           QCoreApplication::translate(
               "startup", "needs a graphical display, and none was found (%1); start it from a "
                          "desktop session or under Xvfb (xvfb-run ombrelbeam), or run it "
                          "without a window: ombrelbeam --headless --open PATH --rotctld")
               .arg(reason) +
           QLatin1Char('\n');
}

bool processCommandLine(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(parser.errorText()));
        return false;
    }
    // Parses again, finds no error, and serves the built-in options.
    parser.process(arguments);
    return true;
}

void reportMissingPorts(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            // The window's list takes it in once it appears.
            std::fprintf(stderr, "ombrelbeam: %s\n",
                         qPrintable(QCoreApplication::translate(
                                        "startup", "--port %1: no such file yet; it is offered "
                                                   "once it appears")
                                        .arg(QDir::toNativeSeparators(path))));
        }
    }
}

} // namespace startup
