#include "settings/ConfigFolder.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace settings {

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tavrin");
}

bool ensureConfigFolder(QString *error)
{
    const QString folder = configFolder();
    if (QDir(folder).exists())
        return true;

    // The parent (~/.config) may be missing on a fresh account as well.
    const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
    if (!QDir().mkpath(parent)) {
        if (error)
            *error = QStringLiteral("Cannot create %1").arg(parent);
        return false;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("Cannot create %1: %2")
                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace settings
