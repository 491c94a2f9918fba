#include "settings/SettingsFolder.h"

#include "settings/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileMode = 0600;
// Never follow a link, never wait on a pipe or a device, never become its terminal.
constexpr int kSafeOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

QByteArray local(const QString &text)
{
    return QFile::encodeName(text);
}

QString you()
{
    return settings::describeUser(::geteuid());
}

// The path as one word for a shell command in a message.
QString quotedForShell(const QString &path)
{
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%");
    bool needsQuotes = path.isEmpty();
    for (const QChar c : path)
        needsQuotes = needsQuotes || !plain.contains(c);
    if (!needsQuotes)
        return path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString modeText(mode_t mode)
{
    return QStringLiteral("%1").arg(uint(mode & 07777), 4, 8, QLatin1Char('0'));
}

const QString kFolderName = QStringLiteral("Tavrin");

// A relative base would depend on the current folder, and "/" would put the
// settings at the top of the file system.
bool isUsableBase(const QString &base)
{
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
    for (qsizetype slash = local.indexOf('/', 1); slash >= 0;
         slash = local.indexOf('/', slash + 1)) {
        const QByteArray parent = local.left(slash);
        struct stat info {};
        if (::stat(parent.constData(), &info) != 0 && ::mkdir(parent.constData(), 0777) != 0 &&
            errno != EEXIST) {
            return errno;
        }
    }
    if (::mkdir(local.constData(), mode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int openRetrying(int folder, const QByteArray &name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::openat(folder, name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

QString SettingsFolder::locationFor(const QString &xdgConfigHome, const QString &home,
                                    const QString &accountHome)
{
    if (isUsableBase(xdgConfigHome))
        return folderIn(xdgConfigHome);
    for (const QString &userHome : {home, accountHome}) {
        if (isUsableBase(userHome))
            return folderIn(userHome + QStringLiteral("/.config"));
    }
    return QString();
}

QString SettingsFolder::location()
{
    const QString xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = qEnvironmentVariable("HOME");
    // The password database only when the environment names no folder.
    if (isUsableBase(xdgConfigHome) || isUsableBase(home))
        return locationFor(xdgConfigHome, home, QString());
    return locationFor(xdgConfigHome, home, settings::accountHome(::geteuid()));
}

QString SettingsFolder::noLocationMessage()
{
    return QStringLiteral("No settings folder: neither XDG_CONFIG_HOME nor HOME names an absolute "
                          "folder, and the password database has no usable home folder for %1. "
                          "Set HOME or XDG_CONFIG_HOME and try again.")
        .arg(settings::describeUser(::geteuid()));
}

bool SettingsFolder::ensure(QString *error)
{
    const QString folder = location();
    if (folder.isEmpty()) {
        if (error)
            *error = noLocationMessage();
        return false;
    }
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 && errno == ENOENT) {
        if (const int failure = makeFolders(folder, 0700)) {
            if (error) {
                *error = QStringLiteral("Cannot create the settings folder %1: %2")
                             .arg(folder, EInOutError::messageFor(failure));
            }
            return false;
        }
    }
    try {
        const SettingsFolder checked(folder);
    } catch (const EInOutError &refusal) {
        if (error)
            *error = QString::fromUtf8(refusal.what());
        return false;
    }
    return true;
}

SettingsFolder::SettingsFolder(const QString &path)
    : m_path(path)
{
    if (path.isEmpty())
        throw EInOutError::refused(ENOENT, path, noLocationMessage());

    const QByteArray localPath = local(path);
    const uid_t me = ::geteuid();
    struct stat entry {};
    if (::lstat(localPath.constData(), &entry) != 0)
        throw EInOutError(errno, path);
    if (S_ISLNK(entry.st_mode) && entry.st_uid != me) {
        throw EInOutError::refused(
            EPERM, path,
            QStringLiteral("The settings folder %1 is a symbolic link that belongs to %2, not to "
                           "you (%3), so the settings behind it are not used. Remove the link "
                           "and try again.")
                .arg(path, settings::describeOwner(entry.st_uid), you()));
    }
    if (!S_ISLNK(entry.st_mode) && !S_ISDIR(entry.st_mode)) {
        throw EInOutError::refused(
            ENOTDIR, path,
            QStringLiteral("The settings folder %1 is %2, not a folder. Move it away and start "
                           "the panel again, which makes a new folder.")
                .arg(path, kindOf(entry.st_mode)));
    }

    m_fd = ::open(localPath.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throw EInOutError(errno, path);
    auto fail = [this](const EInOutError &error) {
        ::close(m_fd);
        m_fd = -1;
        throw error;
    };
    struct stat folder {};
    if (::fstat(m_fd, &folder) != 0)
        fail(EInOutError(errno, path));
    if (folder.st_uid != me) {
        fail(EInOutError::refused(
            EPERM, path,
            QStringLiteral("The settings folder %1 belongs to %2, not to you (%3), so the "
                           "settings in it are not used. Run the panel as that user, or set "
                           "XDG_CONFIG_HOME to a folder of your own.")
                .arg(path, settings::describeOwner(folder.st_uid), you())));
    }
    if (folder.st_mode & (S_IWGRP | S_IWOTH)) {
        fail(EInOutError::refused(
            EPERM, path,
            QStringLiteral("The settings folder %1 can be written by group or others (mode %2), "
                           "so the settings in it are not used. Make it private with "
                           "\"chmod go-w %3\" and try again.")
                .arg(path, modeText(folder.st_mode), quotedForShell(path))));
    }
}

SettingsFolder::~SettingsFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SettingsFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

std::optional<struct stat> SettingsFolder::status(const QString &name) const
{
    struct stat entry {};
    if (::fstatat(m_fd, local(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
        return entry;
    if (errno == ENOENT)
        return std::nullopt;
    throw EInOutError(errno, filePath(name));
}

std::optional<EInOutError> SettingsFolder::refusalFor(const QString &name,
                                                      const struct stat &status) const
{
    const QString path = filePath(name);
    const QString leftAlone = QStringLiteral("it is left alone. Remove it and try again.");
    if (S_ISDIR(status.st_mode))
        return EInOutError(EISDIR, path);
    if (!S_ISREG(status.st_mode)) {
        return EInOutError::refused(S_ISLNK(status.st_mode) ? ELOOP : EINVAL, path,
                                    QStringLiteral("%1 is %2, not a regular file; %3")
                                        .arg(path, kindOf(status.st_mode), leftAlone));
    }
    if (status.st_uid != ::geteuid()) {
        return EInOutError::refused(
            EPERM, path,
            QStringLiteral("%1 belongs to %2, not to you (%3); %4")
                .arg(path, settings::describeOwner(status.st_uid), you(), leftAlone));
    }
    return std::nullopt;
}

SettingsFolder::File SettingsFolder::open(const QString &name, int access) const
{
    // Looked at first, so a device or a pipe is never even opened.
    const std::optional<struct stat> entry = status(name);
    if (!entry)
        throw EInOutError(ENOENT, filePath(name));
    if (std::optional<EInOutError> refusal = refusalFor(name, *entry))
        throw *refusal;

    const int fd = openRetrying(m_fd, local(name), (access & O_ACCMODE) | kSafeOpen);
    if (fd < 0) {
        const int error = errno;
        // Replaced since it was looked at: say by what.
        if (const std::optional<struct stat> now = status(name)) {
            if (std::optional<EInOutError> refusal = refusalFor(name, *now))
                throw *refusal;
        }
        throw EInOutError(error, filePath(name));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        throw EInOutError(error, filePath(name));
    }
    if (std::optional<EInOutError> refusal = refusalFor(name, opened)) {
        ::close(fd);
        throw *refusal;
    }
    return File(fd, filePath(name), opened);
}

SettingsFolder::File SettingsFolder::create(const QString &name) const
{
    const int fd =
        openRetrying(m_fd, local(name), O_WRONLY | O_CREAT | O_EXCL | kSafeOpen, kFileMode);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) {
            if (const std::optional<struct stat> now = status(name)) {
                if (std::optional<EInOutError> refusal = refusalFor(name, *now))
                    throw *refusal;
            }
        }
        throw EInOutError(error, filePath(name));
    }
    struct stat created {};
    if (::fstat(fd, &created) != 0) {
        const int error = errno;
        ::close(fd);
        throw EInOutError(error, filePath(name));
    }
    return File(fd, filePath(name), created);
}

void SettingsFolder::replace(const QString &name, const QByteArray &contents) const
{
    const QByteArray target = local(name);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary =
            '.' + target + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = openRetrying(m_fd, temporary, O_WRONLY | O_CREAT | O_EXCL | kSafeOpen, kFileMode);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            throw EInOutError(errno, filePath(name));
    }
    struct stat created {};
    ::fstat(fd, &created);
    File file(fd, filePath(name), created);
    try {
        // Created 0600 already; a strict umask must not make it narrower.
        if (::fchmod(fd, kFileMode) != 0)
            throw EInOutError(errno, filePath(name));
        file.write(contents);
        if (::fsync(fd) != 0)
            throw EInOutError(errno, filePath(name));
        file.close();
        if (::renameat(m_fd, temporary.constData(), m_fd, target.constData()) != 0)
            throw EInOutError(errno, filePath(name));
    } catch (const EInOutError &) {
        ::unlinkat(m_fd, temporary.constData(), 0);
        throw;
    }
}

QString SettingsFolder::kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    return QStringLiteral("an unknown kind of file");
}

SettingsFolder::File::File(int fd, QString path, const struct stat &status)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_status(status)
{
}

SettingsFolder::File::File(File &&other) noexcept
    : m_fd(other.m_fd)
    , m_path(std::move(other.m_path))
    , m_status(other.m_status)
{
    other.m_fd = -1;
}

SettingsFolder::File::~File()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray SettingsFolder::File::read(qsizetype maxBytes)
{
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(m_fd, bytes.data() + got, size_t(maxBytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EInOutError(errno, m_path);
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

void SettingsFolder::File::truncate()
{
    if (::ftruncate(m_fd, 0) != 0)
        throw EInOutError(errno, m_path);
}

void SettingsFolder::File::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EInOutError(errno, m_path);
        done += n;
    }
}

void SettingsFolder::File::close()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
        throw EInOutError(errno, m_path);
}
