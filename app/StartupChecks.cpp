#include "app/StartupChecks.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace startup {

namespace {

bool isSet(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

bool waylandSocketExists()
{
    if (isSet("WAYLAND_DISPLAY"))
        return true;
    // Wayland's default socket, used when WAYLAND_DISPLAY is not set.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime &&
           QFileInfo::exists(QFile::decodeName(runtime) + QStringLiteral("/wayland-0"));
}

// One platform name as Qt takes it: "name" or "name:options".
bool platformHasDisplay(const QString &entry)
{
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb"))
        return isSet("DISPLAY");
    if (name.startsWith(QLatin1String("wayland")))
        return waylandSocketExists();
    // offscreen, minimal, vnc, eglfs, linuxfb, ...: no display server needed.
    return !name.isEmpty();
}

} // namespace

bool hasGraphicalDisplay(int argc, char *argv[])
{
    QString platforms;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        return isSet("DISPLAY") || waylandSocketExists();
    // Qt tries a list of platforms in turn; one that works is enough.
    const QStringList entries = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (platformHasDisplay(entry))
            return true;
    }
    return false;
}

void reportMissingPorts(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "ombrelbeam: --port %s: no such file; it is not offered\n",
                         qPrintable(QDir::toNativeSeparators(path)));
        }
    }
}

} // namespace startup
