#include "settings/PowerPassword.h"

#include "settings/ConfigFolder.h"
#include "settings/EInOutError.h"
#include "settings/SettingsFolder.h"
#include "settings/UserAccount.h"

#include <sodium.h>

#include <QByteArrayList>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace {

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

// What store() writes, and four times that: the most a check may cost.
constexpr quint64 kMinMemoryKiB = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024;
constexpr quint64 kMaxMemoryKiB = 4 * kMinMemoryKiB;
constexpr quint64 kMinTimeCost = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
constexpr quint64 kMaxTimeCost = 4 * kMinTimeCost;
constexpr quint64 kLanes = 1;
constexpr quint64 kArgon2Version = 19; // 1.3, the one libsodium writes
// libsodium's salt (16 bytes) and hash (32 bytes) in unpadded base64.
constexpr qsizetype kSaltChars = 22;
constexpr qsizetype kHashChars = 43;

const QString kSetCommand = QStringLiteral("ombrelbeam --set-power-password");

void ensureSodium()
{
    // sodium_init() is safe to call again, but once is all it needs.
    static const int result = sodium_init();
    if (result < 0)
        throw std::runtime_error("The password library (libsodium) could not be initialised");
}

PasswordVerdict notSet(const QString &path)
{
    return {PasswordCheck::NotSet,
            QStringLiteral("No power password is set (%1 does not exist). Set one with: %2")
                .arg(path, kSetCommand)};
}

PasswordVerdict untrusted(const QString &path, const QString &reason,
                          const QString &advice = QStringLiteral("Set the password again with"))
{
    return {PasswordCheck::Untrusted,
            QStringLiteral("The power password file %1 is not trusted: %2. %3: %4")
                .arg(path, reason, advice, kSetCommand)};
}

PasswordVerdict damaged(const QString &path, const QString &reason)
{
    return {PasswordCheck::Damaged,
            QStringLiteral("The power password file %1 is damaged: %2. Set the password again "
                           "with: %3")
                .arg(path, reason, kSetCommand)};
}

// Why a file of this status must not be trusted; nothing when it may be read.
std::optional<PasswordVerdict> judgeStatus(const QString &path, const struct stat &status)
{
    if (S_ISDIR(status.st_mode)) {
        return untrusted(path, QStringLiteral("it is a folder, not a regular file"),
                         QStringLiteral("Remove the folder, then set the password again with"));
    }
    if (!S_ISREG(status.st_mode)) {
        const QString kind = SettingsFolder::kindOf(status.st_mode);
        return untrusted(path, S_ISLNK(status.st_mode)
                                   ? QStringLiteral("it is %1").arg(kind)
                                   : QStringLiteral("it is %1, not a regular file").arg(kind));
    }
    if (status.st_uid != ::geteuid()) {
        return untrusted(path, QStringLiteral("it belongs to %1, not to you (%2)")
                                   .arg(settings::describeOwner(status.st_uid),
                                        settings::describeUser(::geteuid())));
    }
    if (status.st_mode & (S_IWGRP | S_IWOTH)) {
        return untrusted(path, QStringLiteral("it can be written by group or others (mode %1)")
                                   .arg(uint(status.st_mode & 07777), 4, 8, QLatin1Char('0')));
    }
    return std::nullopt;
}

// A decimal number of 1 to 10 digits, as libsodium writes them.
std::optional<quint64> decimal(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    quint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + quint64(c - '0');
    }
    return value;
}

bool isBase64(const QByteArray &text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return true;
}

// Checks the stored text against the only form store() writes,
// $argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>, with costs in range.
// Fills hash (NUL-terminated) when it passes.
std::optional<PasswordVerdict> judgeHashText(const QString &path, QByteArray text, HashText &hash)
{
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    if (text.isEmpty())
        return damaged(path, QStringLiteral("it is empty"));
    if (text.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return damaged(path, QStringLiteral("it is longer than a password hash"));
    const QString notAHash = QStringLiteral("it does not hold an argon2id password hash");

    const QByteArrayList fields = text.split('$');
    if (fields.size() < 2 || !fields.at(0).isEmpty())
        return damaged(path, notAHash);
    const QByteArray &algorithm = fields.at(1);
    if (algorithm == "argon2i" || algorithm == "argon2d") {
        return untrusted(path, QStringLiteral("it holds an %1 hash; only argon2id is used")
                                   .arg(QString::fromLatin1(algorithm)));
    }
    if (algorithm != "argon2id" || fields.size() != 6)
        return damaged(path, notAHash);

    const QByteArray &versionField = fields.at(2);
    const std::optional<quint64> version = versionField.startsWith("v=")
                                               ? decimal(QByteArrayView(versionField).sliced(2))
                                               : std::nullopt;
    if (!version)
        return damaged(path, notAHash);
    if (*version != kArgon2Version)
        return untrusted(path, QStringLiteral("it holds an argon2id hash of version %1; only "
                                              "version %2 is used")
                                   .arg(*version)
                                   .arg(kArgon2Version));

    const QByteArrayList costs = fields.at(3).split(',');
    std::optional<quint64> memoryKiB, timeCost, lanes;
    if (costs.size() == 3 && costs.at(0).startsWith("m=") && costs.at(1).startsWith("t=") &&
        costs.at(2).startsWith("p=")) {
        memoryKiB = decimal(QByteArrayView(costs.at(0)).sliced(2));
        timeCost = decimal(QByteArrayView(costs.at(1)).sliced(2));
        lanes = decimal(QByteArrayView(costs.at(2)).sliced(2));
    }
    if (!memoryKiB || !timeCost || !lanes || !isBase64(fields.at(4), kSaltChars) ||
        !isBase64(fields.at(5), kHashChars)) {
        return damaged(path, notAHash);
    }
    if (*memoryKiB < kMinMemoryKiB || *memoryKiB > kMaxMemoryKiB || *timeCost < kMinTimeCost ||
        *timeCost > kMaxTimeCost || *lanes != kLanes) {
        return untrusted(
            path, QStringLiteral("its costs (memory %1 KiB, time %2, lanes %3) are outside what "
                                 "%4 writes (memory %5 to %6 KiB, time %7 to %8, 1 lane)")
                      .arg(*memoryKiB)
                      .arg(*timeCost)
                      .arg(*lanes)
                      .arg(kSetCommand)
                      .arg(kMinMemoryKiB)
                      .arg(kMaxMemoryKiB)
                      .arg(kMinTimeCost)
                      .arg(kMaxTimeCost));
    }

    hash.fill('\0');
    std::memcpy(hash.data(), text.constData(), size_t(text.size()));
    // -1: libsodium does not take it as a hash after all.
    if (crypto_pwhash_str_needs_rehash(hash.data(), crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) == -1) {
        return damaged(path, notAHash);
    }
    return std::nullopt;
}

// The stored hash when it can be trusted; otherwise the verdict that says why not.
std::optional<PasswordVerdict> loadHash(const QString &folderPath, HashText &hash)
{
    if (folderPath.isEmpty())
        return PasswordVerdict{PasswordCheck::NotSet, settings::noConfigFolderMessage()};
    const QString name = PowerPassword::fileName();
    const QString path = folderPath + QLatin1Char('/') + name;

    std::optional<SettingsFolder> folder;
    try {
        folder.emplace(folderPath);
    } catch (const EInOutError &error) {
        if (error.ErrorCode() == ENOENT)
            return notSet(path);
        return PasswordVerdict{PasswordCheck::Untrusted, QString::fromUtf8(error.what())};
    }

    QByteArray text;
    try {
        const std::optional<struct stat> status = folder->status(name);
        if (!status)
            return notSet(path);
        if (std::optional<PasswordVerdict> verdict = judgeStatus(path, *status))
            return verdict;
        SettingsFolder::File file = folder->open(name, O_RDONLY);
        // Looked at again through the open file, in case it was swapped meanwhile.
        if (std::optional<PasswordVerdict> verdict = judgeStatus(path, file.status()))
            return verdict;
        // One byte more than a hash can take, to notice a file that is too long.
        text = file.read(crypto_pwhash_STRBYTES + 1);
    } catch (const EInOutError &error) {
        return damaged(path, QStringLiteral("it cannot be read (%1)")
                                 .arg(EInOutError::messageFor(error.ErrorCode())));
    }
    return judgeHashText(path, text, hash);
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

PasswordVerdict PowerPassword::check(const QString &typed) const
{
    try {
        ensureSodium();
    } catch (const std::runtime_error &error) {
        return {PasswordCheck::Damaged, QString::fromUtf8(error.what())};
    }
    HashText hash;
    if (std::optional<PasswordVerdict> problem = loadHash(m_folder, hash))
        return *problem;
    PasswordVerdict mismatch{PasswordCheck::Mismatch, QStringLiteral("Bad password")};
    if (typed.isEmpty())
        return mismatch;

    // The whole text must be the password: no substring search.
    QByteArray utf8 = typed.toUtf8();
    const bool match = crypto_pwhash_str_verify(hash.data(), utf8.constData(),
                                                static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return match ? PasswordVerdict{PasswordCheck::Match, QString()} : mismatch;
}

std::optional<PasswordVerdict> PowerPassword::problem() const
{
    try {
        ensureSodium();
    } catch (const std::runtime_error &error) {
        return PasswordVerdict{PasswordCheck::Damaged, QString::fromUtf8(error.what())};
    }
    HashText hash;
    return loadHash(m_folder, hash);
}

bool PowerPassword::isSet() const
{
    HashText hash;
    try {
        ensureSodium();
    } catch (const std::runtime_error &) {
        return false;
    }
    return !loadHash(m_folder, hash).has_value();
}

bool PowerPassword::verify(const QString &typed) const
{
    return check(typed).check == PasswordCheck::Match;
}

QString PowerPassword::problemWith(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("the power password must not be empty");
    for (const QChar c : password) {
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("the power password must not contain control characters "
                                  "(such as NUL, tab, escape or DEL), which cannot be typed "
                                  "into the panel");
        }
    }
    return QString();
}

void PowerPassword::store(const QString &password) const
{
    if (const QString problem = problemWith(password); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    ensureSodium();
    const SettingsFolder folder(m_folder);

    QByteArray utf8 = password.toUtf8();
    HashText hash{};
    const int result = crypto_pwhash_str_alg(
        hash.data(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
        crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE,
        crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (result != 0)
        throw std::runtime_error("Cannot hash the power password (not enough memory)");

    QByteArray line(hash.data());
    line.append('\n');
    folder.replace(fileName(), line);
}
