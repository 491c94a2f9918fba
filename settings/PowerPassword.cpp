/*
 * Keeps one password as an argon2id hash in a file and judges typed text against it. check(),
 * problem() and isSet() share loadHash(), which opens the folder, judges the file's status by name
 * and again through the open file, reads it and passes the text to judgeHashText(); the first step
 * that fails decides the verdict. check() then adds the slow comparison. store() goes the other
 * way: it refuses unfit input, hashes, and has the folder replace the file. libsodium must be
 * initialised before any of this, so sodiumReady() comes ahead of loadHash() and of the hashing.
 */
#include "settings/PowerPassword.h"

#include "settings/SettingsFolder.h"

#include <sodium.h>

#include <QByteArrayList>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

// What store() writes, and four times that: the most a check may cost.
constexpr quint64 kMinMemoryKiB = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024;
// libsodium's interactive limit is 64 MiB, given in bytes, while the m= field counts KiB: the
// range is 65536 to 262144, both ends allowed.
constexpr quint64 kMaxMemoryKiB = 4 * kMinMemoryKiB;
constexpr quint64 kMinTimeCost = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
// The interactive limit is 2 passes, so t= may run from 2 to 8.
constexpr quint64 kMaxTimeCost = 4 * kMinTimeCost;
constexpr quint64 kLanes = 1;
// libsodium's salt (16 bytes) and hash (32 bytes) in unpadded base64.
constexpr qsizetype kSaltChars = 22;
// A base64 character carries 6 bits: 16 bytes are 128 bits, or 22 characters, and 32 bytes are 256
// bits, or 43, both rounded up because there is no padding.
constexpr qsizetype kHashChars = 43;

// The static is initialised once even when several threads arrive together, and a failure is kept
// for the rest of the run. sodium_init() gives 0 the first time, 1 when it was already done and -1
// on failure, hence the test for >= 0.
bool sodiumReady()
{
    // sodium_init() is safe to call again, but once is all it needs.
    static const int result = sodium_init();
    return result >= 0;
}

PasswordVerdict verdict(PasswordCheck check, const QString &path,
                        PasswordVerdict::Fault fault = PasswordVerdict::NoFault)
{
    PasswordVerdict result;
    result.check = check;
    result.path = path;
    result.fault = fault;
    return result;
}

PasswordVerdict untrusted(const QString &path, PasswordVerdict::Fault fault)
{
    return verdict(PasswordCheck::Untrusted, path, fault);
}

PasswordVerdict damaged(const QString &path, PasswordVerdict::Fault fault)
{
    return verdict(PasswordCheck::Damaged, path, fault);
}

// Why a file of this status must not be trusted; nothing when it may be read.
std::optional<PasswordVerdict> judgeStatus(const QString &path, const struct stat &status)
{
    // The type is tested first, so a link or a pipe is reported as what it is, whoever owns it. Of
    // the mode only the write bits count: 0644 passes, 0664 gives OpenToOthers.
    SettingsProblem problem;
    problem.path = path;
    if (!S_ISREG(status.st_mode)) {
        problem.kind = SettingsProblem::NotARegularFile;
        problem.fileType = SettingsFolder::fileTypeOf(status.st_mode);
    } else if (status.st_uid != ::geteuid()) {
        problem.kind = SettingsProblem::NotYours;
        problem.owner = status.st_uid;
    } else if (status.st_mode & (S_IWGRP | S_IWOTH)) {
        problem.kind = SettingsProblem::OpenToOthers;
        // 07777 drops the file type bits and keeps the permissions with setuid, setgid and sticky.
        problem.mode = status.st_mode & 07777;
    } else {
        return std::nullopt;
    }
    PasswordVerdict refused = untrusted(path, PasswordVerdict::FileRefused);
    refused.problem = problem;
    return refused;
}

// A decimal number of 1 to 10 digits, as libsodium writes them.
std::optional<quint64> decimal(QByteArrayView digits)
{
    // Ten digits reach 9999999999 at most, far below what a quint64 holds, so the loop needs no
    // overflow test. A sign or a blank is refused like any other non-digit.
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
    // The length must match exactly, and '=' is not in the alphabet below, so padded text fails.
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
    // store() ends the line with a newline. text is this function's own copy, so the caller's
    // bytes stay as they were.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    if (text.isEmpty())
        return damaged(path, PasswordVerdict::Empty);
    // The limit of 128 bytes includes the terminating NUL, so 127 characters are the most that
    // pass. The copy into hash further down relies on this.
    if (text.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return damaged(path, PasswordVerdict::TooLong);
    constexpr PasswordVerdict::Fault notAHash = PasswordVerdict::NotAHash;

    // The text starts with '$', so the first field is empty and a full hash gives six: "",
    // algorithm, version, costs, salt, hash.
    const QByteArrayList fields = text.split('$');
    if (fields.size() < 2 || !fields.at(0).isEmpty())
        return damaged(path, notAHash);
    const QByteArray &algorithm = fields.at(1);
    // Tested before the number of fields, so a hash of a sibling algorithm is named as such and
    // not called damaged, whatever follows it.
    if (algorithm == "argon2i" || algorithm == "argon2d") {
        PasswordVerdict refused = untrusted(path, PasswordVerdict::OtherAlgorithm);
        refused.algorithm = QString::fromLatin1(algorithm);
        return refused;
    }
    if (algorithm != "argon2id" || fields.size() != 6)
        return damaged(path, notAHash);

    const QByteArray &versionField = fields.at(2);
    const std::optional<quint64> version = versionField.startsWith("v=")
                                               ? decimal(QByteArrayView(versionField).sliced(2))
                                               : std::nullopt;
    // A version that is no number is damage; a readable one other than 19, such as v=16, is a hash
    // of another kind and is reported with its number.
    if (!version)
        return damaged(path, notAHash);
    if (*version != PowerPassword::kHashVersion) {
        PasswordVerdict refused = untrusted(path, PasswordVerdict::OtherVersion);
        refused.version = *version;
        return refused;
    }

    const QByteArrayList costs = fields.at(3).split(',');
    // These stay empty unless all three costs stand in the order m, t, p; the test below then
    // takes the text as damaged.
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
    // Verification spends the memory and time that the stored text names, so the text must be held
    // to the range before check() uses it. m=65536,t=2,p=1 passes; m=262145 is refused and
    // reported with its costs.
    if (*memoryKiB < kMinMemoryKiB || *memoryKiB > kMaxMemoryKiB || *timeCost < kMinTimeCost ||
        *timeCost > kMaxTimeCost || *lanes != kLanes) {
        PasswordVerdict refused = untrusted(path, PasswordVerdict::CostsOutOfRange);
        refused.costs = {*memoryKiB, *timeCost, *lanes};
        return refused;
    }

    // Callers pass hash uninitialised. Clearing it first leaves a NUL after the copied text, which
    // libsodium needs to find its end.
    hash.fill('\0');
    std::memcpy(hash.data(), text.constData(), size_t(text.size()));
    // -1: libsodium does not take it as a hash after all.
    if (crypto_pwhash_str_needs_rehash(hash.data(), crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) == -1) {
        // A result of 1 means a valid hash with other costs than store() uses. That is accepted,
        // since the range was judged above.
        return damaged(path, notAHash);
    }
    return std::nullopt;
}

// The stored hash when it can be trusted; otherwise the verdict that says why not.
std::optional<PasswordVerdict> loadHash(const QString &folderPath, HashText &hash)
{
    const QString name = PowerPassword::fileName();
    const QString path = folderPath.isEmpty() ? QString() : folderPath + QLatin1Char('/') + name;

    const auto folder = SettingsFolder::open(folderPath);
    if (!folder) {
        // No folder yet is no password yet.
        if (folder.error().kind == SettingsProblem::System && folder.error().errorCode == ENOENT)
            return verdict(PasswordCheck::NotSet, path);
        // An empty folder path also counts as no password, but keeps the folder's problem so the
        // reason can be told. Any other failure, such as a folder of another user, is Untrusted.
        PasswordVerdict refused =
            verdict(folder.error().kind == SettingsProblem::NoFolder ? PasswordCheck::NotSet
                                                                     : PasswordCheck::Untrusted,
                    path, PasswordVerdict::FolderRefused);
        refused.problem = folder.error();
        return refused;
    }

    const auto unreadable = [&path](const SettingsProblem &problem) {
        PasswordVerdict result = damaged(path, PasswordVerdict::Unreadable);
        result.problem = problem;
        return result;
    };
    const auto status = folder->status(name);
    if (!status)
        return unreadable(status.error());
    // Two layers: an error means the lookup failed, an empty value means that there is no such
    // file.
    if (!*status)
        return verdict(PasswordCheck::NotSet, path);
    // Judged before openFile(), which would refuse a pipe or a foreign file too, but would have it
    // reported as Unreadable instead of FileRefused. openFile() also leaves the write bits out of
    // its judgement.
    if (std::optional<PasswordVerdict> refused = judgeStatus(path, **status))
        return refused;
    auto opened = folder->openFile(name, O_RDONLY);
    if (!opened)
        return unreadable(opened.error());
    SettingsFolder::File file = std::move(opened).value();
    // Looked at again through the open file, in case it was swapped meanwhile.
    if (std::optional<PasswordVerdict> refused = judgeStatus(path, file.status()))
        return refused;
    // One byte more than a hash can take, to notice a file that is too long.
    const auto text = file.read(crypto_pwhash_STRBYTES + 1);
    if (!text)
        return unreadable(text.error());
    return judgeHashText(path, *text, hash);
}

} // namespace

const HashCosts PowerPassword::kLeastCosts{kMinMemoryKiB, kMinTimeCost, kLanes};
const HashCosts PowerPassword::kMostCosts{kMaxMemoryKiB, kMaxTimeCost, kLanes};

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
    if (!sodiumReady())
        return damaged(filePath(), PasswordVerdict::NoLibrary);
    HashText hash;
    if (std::optional<PasswordVerdict> problem = loadHash(m_folder, hash))
        return *problem;
    PasswordVerdict mismatch = verdict(PasswordCheck::Mismatch, filePath());
    // store() refuses an empty password, so the answer is known without paying for a hash.
    if (typed.isEmpty())
        return mismatch;

    // The whole text must be the password: no substring search.
    QByteArray utf8 = typed.toUtf8();
    // The length is passed along, so a NUL inside the typed text counts as a character and does
    // not cut it short. Salt and costs are taken from the stored text.
    const bool match = crypto_pwhash_str_verify(hash.data(), utf8.constData(),
                                                static_cast<unsigned long long>(utf8.size())) == 0;
    // Wipes this UTF-8 copy before its memory is released; a plain memset here could be optimised
    // away. The caller's QString is not touched.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return match ? verdict(PasswordCheck::Match, filePath()) : mismatch;
}

std::optional<PasswordVerdict> PowerPassword::problem() const
{
    if (!sodiumReady())
        return damaged(filePath(), PasswordVerdict::NoLibrary);
    HashText hash;
    return loadHash(m_folder, hash);
}

bool PowerPassword::isSet() const
{
    // The hash is loaded only to see whether it passes, then dropped. && keeps loadHash() from
    // running without libsodium.
    HashText hash;
    return sodiumReady() && !loadHash(m_folder, hash).has_value();
}

bool PowerPassword::verify(const QString &typed) const
{
    return check(typed).check == PasswordCheck::Match;
}

std::optional<SettingsProblem> PowerPassword::problemWith(const QString &password)
{
    SettingsProblem refused;
    refused.kind = SettingsProblem::PasswordRefused;
    if (password.isEmpty()) {
        refused.reason = SettingsProblem::EmptyPassword;
        return refused;
    }
    for (const QChar c : password) {
        // This category covers U+0000 to U+001F and U+007F to U+009F. They all fit one UTF-16
        // unit, so looking at single QChars misses none.
        if (c.category() == QChar::Other_Control) {
            refused.reason = SettingsProblem::ControlCharacter;
            return refused;
        }
    }
    return std::nullopt;
}

std::optional<SettingsProblem> PowerPassword::store(const QString &password) const
{
    if (std::optional<SettingsProblem> refused = problemWith(password))
        return refused;
    if (!sodiumReady()) {
        SettingsProblem noLibrary;
        noLibrary.kind = SettingsProblem::NoPasswordLibrary;
        return noLibrary;
    }
    // Opened before hashing, so a folder that cannot be used is reported without the cost of a
    // hash.
    const auto folder = SettingsFolder::open(m_folder);
    if (!folder)
        return folder.error();

    QByteArray utf8 = password.toUtf8();
    HashText hash{};
    // A fresh random salt goes into each hash, so storing the same password twice gives two
    // different texts.
    const int result = crypto_pwhash_str_alg(
        hash.data(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
        crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE,
        crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (result != 0) {
        SettingsProblem failed;
        failed.kind = SettingsProblem::HashFailed;
        // The hash needs 64 MiB, and lack of memory is the usual cause of failure, so ENOMEM is
        // reported whatever went wrong.
        failed.errorCode = ENOMEM;
        return failed;
    }

    // Taken as a C string, so the NUL padding behind the hash is left out.
    QByteArray line(hash.data());
    line.append('\n');
    return folder->replace(fileName(), line);
}
