#pragma once

#include <QString>

#include <sys/types.h>

// The user's entry in the password database, for the settings folder's
// default place and for naming owners in messages. Thread-safe.
namespace settings {

// The home folder of uid's entry; empty when there is no entry.
QString accountHome(uid_t uid);

// "ann, uid 1000", or "uid 1000" when the database has no entry for it.
QString describeUser(uid_t uid);

// "user ann (uid 1000)", or "uid 1000" when the database has no entry for it.
QString describeOwner(uid_t uid);

} // namespace settings
