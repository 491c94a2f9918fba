#include "settings/UserAccount.h"

#include <QFile>

#include <cerrno>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace settings {

namespace {

struct Account {
    QString name;
    QString home;
};

std::optional<Account> lookUp(uid_t uid)
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    for (;;) {
        passwd entry{};
        passwd *found = nullptr;
        const int result = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (result != 0 || !found)
            return std::nullopt;
        return Account{QFile::decodeName(found->pw_name), QFile::decodeName(found->pw_dir)};
    }
}

} // namespace

QString accountHome(uid_t uid)
{
    const std::optional<Account> account = lookUp(uid);
    return account ? account->home : QString();
}

QString describeUser(uid_t uid)
{
    const std::optional<Account> account = lookUp(uid);
    if (!account || account->name.isEmpty())
        return QStringLiteral("uid %1").arg(uid);
    return QStringLiteral("%1, uid %2").arg(account->name).arg(uid);
}

QString describeOwner(uid_t uid)
{
    const std::optional<Account> account = lookUp(uid);
    if (!account || account->name.isEmpty())
        return QStringLiteral("uid %1").arg(uid);
    return QStringLiteral("user %1 (uid %2)").arg(account->name).arg(uid);
}

} // namespace settings
