/*
 * Chooses the settings folder and prepares it for use. configFolder collects the environment's
 * values and, if needed, the account's home, while configFolderFor alone decides which one wins.
 * ensureConfigFolder creates the chosen folder if it is absent and then has SettingsFolder judge
 * it. Nothing is cached, so each call follows the environment as it is then.
 */
#include "settings/ConfigFolder.h"

#include "settings/EInOutError.h"
#include "settings/SettingsFolder.h"
#include "settings/UserAccount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

const QString kFolderName = QStringLiteral("Tavrin");

// A relative base would depend on the current folder, and "/" would put the
// settings at the top of the file system.
bool isUsableBase(const QString &base)
{
    // Cleaning first means that "/tmp/.." is recognised as "/" too; an empty base fails because it
    // is not absolute.
    return QDir::isAbsolutePath(base) && QDir::cleanPath(base) != QLatin1String("/");
}

QString folderIn(const QString &base)
{
    return QDir::cleanPath(base) + QLatin1Char('/') + kFolderName;
}

// mkdir -p, keeping the errno of the step that failed; the last step gets mode.
int makeFolders(const QString &path, mode_t mode)
{
    const QByteArray local = QFile::encodeName(path);
    // Starting at 1 skips the leading slash: for "/home/u/.config/Tavrin" the loop handles
    // "/home", "/home/u" and "/home/u/.config", leaving the last folder for the call after it.
    for (qsizetype slash = local.indexOf('/', 1); slash >= 0;
         slash = local.indexOf('/', slash + 1)) {
        const QByteArray parent = local.left(slash);
        struct stat info {};
        // stat comes first because mkdir on an existing parent can fail with another error, such
        // as EROFS. EEXIST is accepted since another process may have made the folder in between.
        if (::stat(parent.constData(), &info) != 0 && ::mkdir(parent.constData(), 0777) != 0 &&
            errno != EEXIST) {
            return errno;
        }
    }
    if (::mkdir(local.constData(), mode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

} // namespace

QString configFolderFor(const QString &xdgConfigHome, const QString &home,
                        const QString &accountHome)
{
    if (isUsableBase(xdgConfigHome))
        return folderIn(xdgConfigHome);
    // An unusable value is passed over, not reported: "conf" with a home of "/home/u" gives
    // "/home/u/.config/Tavrin".
    for (const QString &userHome : {home, accountHome}) {
        if (isUsableBase(userHome))
            return folderIn(userHome + QStringLiteral("/.config"));
    }
    return QString();
}

QString configFolder()
{
    const QString xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = qEnvironmentVariable("HOME");
    // The password database only when the environment names no folder.
    if (isUsableBase(xdgConfigHome) || isUsableBase(home))
        return configFolderFor(xdgConfigHome, home, QString());
    return configFolderFor(xdgConfigHome, home, accountHome(::geteuid()));
}

QString noConfigFolderMessage()
{
    return QStringLiteral("No settings folder: neither XDG_CONFIG_HOME nor HOME names an absolute "
                          "folder, and the password database has no usable home folder for %1. "
                          "Set HOME or XDG_CONFIG_HOME and try again.")
        .arg(describeUser(::geteuid()));
}

bool ensureConfigFolder(QString *error)
{
    const QString folder = configFolder();
    if (folder.isEmpty()) {
        if (error)
            *error = noConfigFolderMessage();
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as present and nothing is created
    // through it. Failures other than ENOENT are left to the check below.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 && errno == ENOENT) {
        if (const int failure = makeFolders(folder, 0700)) {
            if (error) {
                *error = QStringLiteral("Cannot create the settings folder %1: %2")
                             .arg(folder, EInOutError::messageFor(failure));
            }
            return false;
        }
    }
    // Constructed only for its checks, which report a refusal by throwing; this also covers a path
    // that makeFolders accepted on EEXIST without knowing that it is a folder.
    try {
        const SettingsFolder checked(folder);
    } catch (const EInOutError &refusal) {
        if (error)
            *error = QString::fromUtf8(refusal.what());
        return false;
    }
    return true;
}

} // namespace settings
