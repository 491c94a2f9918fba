#pragma once

#include <QMutex>

// What libhamlib keeps for the whole process rather than per rotator: its
// table of back ends, its list of rotators open and its debug level, none of
// them behind a lock of its own.
namespace hamlib {

// Before any other call into Hamlib: every rotator back end registered, and
// Hamlib's own debug output off, so that it does not flood standard error
// (with the logging rule "ombrel.hamlib.trace.debug=true" it goes to the
// panel's log instead). Once per process; any thread may call it.
void ensureLoaded();

// Held around the calls that change those lists (rot_init, rot_open,
// rot_close, rot_cleanup); the calls on an open rotator go without it.
QMutex &registryLock();

} // namespace hamlib
