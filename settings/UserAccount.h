#pragma once

#include <QString>

#include <sys/types.h>

// The user's entry in the password database, for the settings folder's
// default place and for naming owners in messages. Thread-safe.
namespace settings {

// The home folder of uid's entry; empty when there is no entry.
QString accountHome(uid_t uid);

// The login name of uid's entry; empty when there is no entry.
QString accountName(uid_t uid);

} // namespace settings
