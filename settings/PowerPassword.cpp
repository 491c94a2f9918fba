#include "settings/PowerPassword.h"

#include <QFile>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

void ensureSodium()
{
    // sodium_init() is safe to call again, but once is all it needs.
    static const int result = sodium_init();
    if (result < 0)
        throw std::runtime_error("The password library (libsodium) could not be initialised");
}

std::string systemError(int error)
{
    return std::strerror(error);
}

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The stored hash, NUL-terminated, or nothing when the file is missing,
// unreadable or does not hold a hash libsodium understands.
bool readHash(const QString &path, HashText &hash)
{
    hash.fill('\0');
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a hash can take, to notice a file that is too long.
    QByteArray text = file.read(crypto_pwhash_STRBYTES + 1);
    while (!text.isEmpty() && (text.endsWith('\n') || text.endsWith('\r')))
        text.chop(1);
    if (text.isEmpty() || text.size() >= qsizetype(crypto_pwhash_STRBYTES) || text.contains('\0'))
        return false;
    std::memcpy(hash.data(), text.constData(), size_t(text.size()));
    // -1 means the text is not a hash of a known algorithm.
    return crypto_pwhash_str_needs_rehash(hash.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

// Writes text to path through a temporary file in the same folder, created
// with mode 0600, so the old hash stays intact until the new one is complete.
void writeAtomically(const QString &folder, const QString &path, const QByteArray &text)
{
    std::string tempName = localPath(folder + QStringLiteral("/.Vora.pwd.XXXXXX"));
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("Cannot create a file in " + localPath(folder) + ": " +
                                 systemError(errno));
    }
    auto fail = [&](const char *what) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempName.c_str());
        throw std::runtime_error(std::string(what) + " " + localPath(path) + ": " +
                                 systemError(error));
    };
    // mkostemp already uses 0600; a strict umask must not make it narrower.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        fail("Cannot set the mode of");
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + written, size_t(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("Cannot write");
        written += n;
    }
    if (::fsync(fd) != 0)
        fail("Cannot write");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        throw std::runtime_error("Cannot write " + localPath(path) + ": " + systemError(error));
    }
    if (::rename(tempName.c_str(), localPath(path).c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        throw std::runtime_error("Cannot replace " + localPath(path) + ": " + systemError(error));
    }
}

} // namespace

PowerPassword::PowerPassword(QString folder)
    : m_folder(std::move(folder))
{
}

QString PowerPassword::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

bool PowerPassword::isSet() const
{
    try {
        ensureSodium();
    } catch (const std::runtime_error &) {
        return false;
    }
    HashText hash;
    return readHash(filePath(), hash);
}

bool PowerPassword::verify(const QString &typed) const
{
    if (typed.isEmpty())
        return false;
    try {
        ensureSodium();
    } catch (const std::runtime_error &) {
        return false;
    }
    HashText hash;
    if (!readHash(filePath(), hash))
        return false;

    // The whole text must be the password: no substring search.
    QByteArray utf8 = typed.toUtf8();
    const bool match = crypto_pwhash_str_verify(hash.data(), utf8.constData(),
                                                static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return match;
}

void PowerPassword::store(const QString &password) const
{
    if (password.isEmpty())
        throw std::runtime_error("The power password must not be empty");
    ensureSodium();

    QByteArray utf8 = password.toUtf8();
    HashText hash{};
    const int result = crypto_pwhash_str_alg(
        hash.data(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
        crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (result != 0)
        throw std::runtime_error("Cannot hash the power password (not enough memory)");

    QByteArray line(hash.data());
    line.append('\n');
    writeAtomically(m_folder, filePath(), line);
}
