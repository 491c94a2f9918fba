/*
 * Gives the name or home folder of a user id from the password database, asked afresh on each call
 * through lookUp(), with an empty string when there is no entry or the lookup fails.
 */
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
        // ERANGE means the entry does not fit. From 16384 bytes, six doublings reach 1 MiB, where
        // another ERANGE ends the search as if there were no entry.
        if (result == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (result != 0 || !found)
            return std::nullopt;
        // The strings found points to lie in buffer, so they are copied out before it goes.
        return Account{QFile::decodeName(found->pw_name), QFile::decodeName(found->pw_dir)};
    }
}

} // namespace

QString accountHome(uid_t uid)
{
    const std::optional<Account> account = lookUp(uid);
    return account ? account->home : QString();
}

QString accountName(uid_t uid)
{
    const std::optional<Account> account = lookUp(uid);
    return account ? account->name : QString();
}

} // namespace settings
