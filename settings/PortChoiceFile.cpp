#include "settings/PortChoiceFile.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileMode = 0600;
constexpr qint32 kNoChoice = -1;

// A file descriptor that is closed on every way out; close errors are
// reported by closeChecked() where they matter.
class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    void closeChecked()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            throw EInOutError(errno);
    }

private:
    int m_fd;
};

int openOrThrow(const QByteArray &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, kFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EInOutError(errno);
    return fd;
}

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(errno);
        }
        data += written;
        size -= size_t(written);
    }
}

} // namespace

EInOutError::EInOutError(int errorCode)
    : std::runtime_error(messageFor(errorCode).toStdString())
    , m_errorCode(errorCode)
{
}

QString EInOutError::messageFor(int errorCode)
{
    if (errorCode == EACCES || errorCode == EPERM || errorCode == EROFS)
        return QStringLiteral("File access denied");
    return QStringLiteral("I/O error %1").arg(errorCode);
}

PortChoiceFile::PortChoiceFile(const QString &folder)
    : m_path(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName())
{
}

bool PortChoiceFile::exists() const
{
    if (m_path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

qint32 PortChoiceFile::LoadPortChoice() const
{
    const QByteArray path = QFile::encodeName(m_path);
    if (!exists()) {
        Fd created(openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC));
        created.closeChecked();
        return kNoChoice;
    }

    Fd file(openOrThrow(path, O_RDONLY));
    std::array<char, sizeof(qint32)> record{};
    size_t got = 0;
    while (got < record.size()) {
        const ssize_t n = ::read(file.get(), record.data() + got, record.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(errno);
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    file.closeChecked();
    // A file shorter than one record holds no choice yet.
    if (got < record.size())
        return kNoChoice;
    return qFromLittleEndian<qint32>(record.data());
}

void PortChoiceFile::SavePortChoice(qint32 index) const
{
    std::array<char, sizeof(qint32)> record{};
    qToLittleEndian<qint32>(index, record.data());

    Fd file(openOrThrow(QFile::encodeName(m_path), O_WRONLY | O_CREAT | O_TRUNC));
    writeAll(file.get(), record.data(), record.size());
    file.closeChecked();
}
