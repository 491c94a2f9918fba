/*
 * Finds the user's settings folder, checks it and does all file work relative to its open
 * descriptor. open() is the way in: it hands out a SettingsFolder only after the folder passed,
 * and status(), openFile(), create() and replace() then work through that descriptor, so they stay
 * in the folder that was checked even if its path comes to mean another. Files are judged by
 * refusalFor(), before opening and again once open. SettingsFolder and File each own one
 * descriptor and close it when destroyed; -1 marks one that was moved away or closed.
 */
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

const QString kFolderName = QStringLiteral("Tavrin");

QByteArray local(const QString &text)
{
    return QFile::encodeName(text);
}

// A relative base would depend on the current folder, and "/" would put the
// settings at the top of the file system.
bool isUsableBase(const QString &base)
{
    // An unset variable arrives as an empty text, which is not absolute and so fails here.
    // Cleaning comes first so that spellings such as "/." are recognised as "/".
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
    // Starts behind the leading slash. For "/home/me/.config/Tavrin" the loop sees "/home",
    // "/home/me" and "/home/me/.config"; the last step is left to the mkdir after it.
    for (qsizetype slash = local.indexOf('/', 1); slash >= 0;
         slash = local.indexOf('/', slash + 1)) {
        const QByteArray parent = local.left(slash);
        struct stat info {};
        // Parents that exist are left alone, and missing ones get 0777 less the umask. EEXIST is
        // no failure: another process may have made the folder since stat() looked.
        if (::stat(parent.constData(), &info) != 0 && ::mkdir(parent.constData(), 0777) != 0 &&
            errno != EEXIST) {
            return errno;
        }
    }
    // EEXIST passes here whatever the entry is; ensure() has open() judge it afterwards.
    if (::mkdir(local.constData(), mode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int openRetrying(int folder, const QByteArray &name, int flags, mode_t mode = 0)
{
    int fd;
    // A signal can interrupt the call before it opens anything, so EINTR means try again. mode
    // matters only when flags hold O_CREAT.
    do {
        fd = ::openat(folder, name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

SettingsProblem problem(SettingsProblem::Kind kind, const QString &path)
{
    SettingsProblem result;
    result.kind = kind;
    result.path = path;
    return result;
}

} // namespace

QString SettingsFolder::locationFor(const QString &xdgConfigHome, const QString &home,
                                    const QString &accountHome)
{
    // A base that cannot be used is passed over, not reported. XDG_CONFIG_HOME takes the folder
    // directly, a home gets "/.config" in between: "/home/me" gives "/home/me/.config/Tavrin".
    // With no usable base the result is empty, which open() reports as NoFolder.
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

std::optional<SettingsProblem> SettingsFolder::ensure()
{
    const QString folder = location();
    struct stat info {};
    // Only a folder that is missing is made. lstat() also sees a link that leads nowhere, so
    // nothing is created in its place; that and any other error are left for open() to report.
    // errno is read last, as it means something only after lstat() failed.
    if (!folder.isEmpty() && ::lstat(local(folder).constData(), &info) != 0 && errno == ENOENT) {
        if (const int failure = makeFolders(folder, 0700)) {
            SettingsProblem notMade = problem(SettingsProblem::FolderNotMade, folder);
            notMade.errorCode = failure;
            return notMade;
        }
    }
    const Result<SettingsFolder, SettingsProblem> checked = open(folder);
    if (!checked)
        return checked.error();
    return std::nullopt;
}

Result<SettingsFolder, SettingsProblem> SettingsFolder::open(const QString &path)
{
    const uid_t me = ::geteuid();
    if (path.isEmpty()) {
        SettingsProblem none = problem(SettingsProblem::NoFolder, path);
        none.owner = me;
        return none;
    }

    const QByteArray localPath = local(path);
    struct stat entry {};
    // Looks at the entry itself, not at what a link leads to. The user's own link is accepted and
    // followed below; one of another owner could be pointed elsewhere by that owner.
    if (::lstat(localPath.constData(), &entry) != 0)
        return SettingsProblem::system(errno, path);
    if (S_ISLNK(entry.st_mode) && entry.st_uid != me) {
        SettingsProblem refused = problem(SettingsProblem::FolderLinkNotYours, path);
        refused.owner = entry.st_uid;
        return refused;
    }
    if (!S_ISLNK(entry.st_mode) && !S_ISDIR(entry.st_mode)) {
        SettingsProblem refused = problem(SettingsProblem::FolderNotAFolder, path);
        refused.fileType = fileTypeOf(entry.st_mode);
        return refused;
    }

    // O_NOFOLLOW is left out because the user's own link may lead here. O_DIRECTORY makes the call
    // fail if the link ends at something other than a folder.
    const int fd = ::open(localPath.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SettingsProblem::system(errno, path);
    // Takes over the descriptor at once, so each return below closes it.
    SettingsFolder folder(path, fd);
    struct stat opened {};
    // Judges the folder that was really opened: the path may have changed since lstat(), and for a
    // link only this shows the folder behind it.
    if (::fstat(fd, &opened) != 0)
        return SettingsProblem::system(errno, path);
    if (opened.st_uid != me) {
        SettingsProblem refused = problem(SettingsProblem::FolderNotYours, path);
        refused.owner = opened.st_uid;
        return refused;
    }
    // Whoever may write to a folder can rename and remove its files, whatever their own modes are.
    // 0755 passes, 0775 is refused.
    if (opened.st_mode & (S_IWGRP | S_IWOTH)) {
        SettingsProblem refused = problem(SettingsProblem::FolderOpenToOthers, path);
        refused.mode = opened.st_mode & 07777;
        return refused;
    }
    return folder;
}

SettingsFolder::SettingsFolder(QString path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{
}

SettingsFolder::SettingsFolder(SettingsFolder &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(other.m_fd)
{
    // Without this both objects would close the same number, the second time perhaps one that had
    // been given out again.
    other.m_fd = -1;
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

Result<std::optional<struct stat>, SettingsProblem>
SettingsFolder::status(const QString &name) const
{
    // Three outcomes: the status, an empty value for a missing entry, or a problem. A link is
    // described as a link and not followed.
    struct stat entry {};
    if (::fstatat(m_fd, local(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
        return std::optional<struct stat>(entry);
    if (errno == ENOENT)
        return std::optional<struct stat>();
    return SettingsProblem::system(errno, filePath(name));
}

std::optional<SettingsProblem> SettingsFolder::refusalFor(const QString &name,
                                                          const struct stat &status) const
{
    // Judges type and owner only. Write permission for others is not looked at here; a caller that
    // minds it tests the status itself, as PowerPassword does.
    if (!S_ISREG(status.st_mode)) {
        SettingsProblem refused = problem(SettingsProblem::NotARegularFile, filePath(name));
        refused.fileType = fileTypeOf(status.st_mode);
        return refused;
    }
    if (status.st_uid != ::geteuid()) {
        SettingsProblem refused = problem(SettingsProblem::NotYours, filePath(name));
        refused.owner = status.st_uid;
        return refused;
    }
    return std::nullopt;
}

Result<SettingsFolder::File, SettingsProblem> SettingsFolder::openFile(const QString &name,
                                                                       int access) const
{
    // Looked at first, so a device or a pipe is never even opened.
    const auto entry = status(name);
    if (!entry)
        return entry.error();
    if (!*entry)
        return SettingsProblem::system(ENOENT, filePath(name));
    if (std::optional<SettingsProblem> refusal = refusalFor(name, **entry))
        return *refusal;

    // Only the read/write mode of access is used; flags such as O_CREAT or O_TRUNC are masked out.
    const int fd = openRetrying(m_fd, local(name), (access & O_ACCMODE) | kSafeOpen);
    if (fd < 0) {
        // Saved first, because status() and the close() calls further down may overwrite errno.
        const int error = errno;
        // Replaced since it was looked at: say by what.
        if (const auto now = status(name); now && *now) {
            // If a link took the file's place, open fails with ELOOP; this reports the link
            // instead of the bare error.
            if (std::optional<SettingsProblem> refusal = refusalFor(name, **now))
                return *refusal;
        }
        return SettingsProblem::system(error, filePath(name));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return SettingsProblem::system(error, filePath(name));
    }
    // The name may have been given to another file between the first look and the open, so the
    // open file itself has to pass too.
    if (std::optional<SettingsProblem> refusal = refusalFor(name, opened)) {
        ::close(fd);
        return *refusal;
    }
    return File(fd, filePath(name), opened);
}

Result<SettingsFolder::File, SettingsProblem> SettingsFolder::create(const QString &name) const
{
    // O_EXCL makes this fail with EEXIST if anything has the name, even a link that leads nowhere,
    // so an existing file is never opened here.
    const int fd =
        openRetrying(m_fd, local(name), O_WRONLY | O_CREAT | O_EXCL | kSafeOpen, kFileMode);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) {
            if (const auto now = status(name); now && *now) {
                // Something that is no regular file, or belongs to someone else, is named; the
                // user's own regular file falls through to plain EEXIST.
                if (std::optional<SettingsProblem> refusal = refusalFor(name, **now))
                    return *refusal;
            }
        }
        return SettingsProblem::system(error, filePath(name));
    }
    struct stat created {};
    if (::fstat(fd, &created) != 0) {
        const int error = errno;
        ::close(fd);
        return SettingsProblem::system(error, filePath(name));
    }
    return File(fd, filePath(name), created);
}

std::optional<SettingsProblem> SettingsFolder::replace(const QString &name,
                                                       const QByteArray &contents) const
{
    const QByteArray target = local(name);
    QByteArray temporary;
    int fd = -1;
    // The temporary file lies in the same folder because a rename cannot cross file systems. Only
    // a name already taken is tried again, with a new random part, up to 101 tries in all; any
    // other error ends at once.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary =
            '.' + target + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = openRetrying(m_fd, temporary, O_WRONLY | O_CREAT | O_EXCL | kSafeOpen, kFileMode);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return SettingsProblem::system(errno, filePath(name));
    }
    struct stat created {};
    ::fstat(fd, &created);
    // Closes the descriptor on every path, and carries the final file's path so that problems name
    // that file and not the temporary one.
    File file(fd, filePath(name), created);
    std::optional<SettingsProblem> failed;
    // Created 0600 already; a strict umask must not make it narrower.
    if (::fchmod(fd, kFileMode) != 0)
        failed = SettingsProblem::system(errno, filePath(name));
    if (!failed)
        failed = file.write(contents);
    // Each step runs only if those before it succeeded. The data must be on disk before the
    // rename, or a crash could leave the final name on an empty or partial file; close() comes
    // before it too, as it can still report a write error.
    if (!failed && ::fsync(fd) != 0)
        failed = SettingsProblem::system(errno, filePath(name));
    if (!failed)
        failed = file.close();
    // Swaps the name in one step: a reader finds the old file or the new one. A link under the
    // target name is replaced itself, and the file it leads to is untouched.
    if (!failed && ::renameat(m_fd, temporary.constData(), m_fd, target.constData()) != 0)
        failed = SettingsProblem::system(errno, filePath(name));
    // After a successful rename the temporary name is gone, so only a failure leaves something to
    // remove.
    if (failed)
        ::unlinkat(m_fd, temporary.constData(), 0);
    return failed;
}

SettingsProblem::FileType SettingsFolder::fileTypeOf(mode_t mode)
{
    using Type = SettingsProblem::FileType;
    // Can be true only for a status taken without following links, as status() takes it.
    if (S_ISLNK(mode))
        return Type::SymbolicLink;
    if (S_ISDIR(mode))
        return Type::Folder;
    if (S_ISFIFO(mode))
        return Type::NamedPipe;
    if (S_ISCHR(mode))
        return Type::CharacterDevice;
    if (S_ISBLK(mode))
        return Type::BlockDevice;
    if (S_ISSOCK(mode))
        return Type::Socket;
    if (S_ISREG(mode))
        return Type::RegularFile;
    return Type::Unknown;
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

Result<QByteArray, SettingsProblem> SettingsFolder::File::read(qsizetype maxBytes)
{
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype got = 0;
    // One read() may return less than asked, so it goes on until the limit or the end of the file.
    // A file longer than maxBytes is cut without notice: a caller that must know asks for one byte
    // more than it accepts, as loadHash() does.
    while (got < maxBytes) {
        const ssize_t n = ::read(m_fd, bytes.data() + got, size_t(maxBytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SettingsProblem::system(errno, m_path);
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

std::optional<SettingsProblem> SettingsFolder::File::truncate()
{
    // The file position does not move. After a read(), a following write() would start at the old
    // position and leave zeros before it, so truncate before using the position.
    if (::ftruncate(m_fd, 0) != 0)
        return SettingsProblem::system(errno, m_path);
    return std::nullopt;
}

std::optional<SettingsProblem> SettingsFolder::File::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    // A write may take only part: of 100 bytes with 60 taken, the next round sends the last 40.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SettingsProblem::system(errno, m_path);
        done += n;
    }
    return std::nullopt;
}

std::optional<SettingsProblem> SettingsFolder::File::close()
{
    const int fd = m_fd;
    // Given up before the call, so neither a second close() nor the destructor closes the number
    // again, even if this one fails. Closing twice is no problem and returns nothing.
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
        return SettingsProblem::system(errno, m_path);
    return std::nullopt;
}
