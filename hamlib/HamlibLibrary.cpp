/*
 * Sets Hamlib up once per process and owns the lock for its shared lists; the first ensureLoaded()
 * takes that lock itself, so a caller already holding it would deadlock.
 */
#include "hamlib/HamlibLibrary.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <hamlib/rotator.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

Q_LOGGING_CATEGORY(lcHamlibTrace, "ombrel.hamlib.trace", QtWarningMsg)

namespace hamlib {

namespace {

int traceToLog(enum rig_debug_level_e, rig_ptr_t, const char *format, va_list arguments)
{
    // Longer messages are cut to 1023 bytes; the length returned is still the full one.
    char line[1024];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    qCDebug(lcHamlibTrace).noquote() << QByteArray(line).trimmed();
    return length;
}

} // namespace

void ensureLoaded()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMutexLocker locker(&registryLock());
        // Read once: a logging rule changed later leaves Hamlib's level as it is.
        if (lcHamlibTrace().isDebugEnabled()) {
            rig_set_debug_callback(traceToLog, nullptr);
            rig_set_debug(RIG_DEBUG_TRACE);
        } else {
            rig_set_debug(RIG_DEBUG_NONE);
        }
        rot_load_all_backends();
    });
}

QMutex &registryLock()
{
    static QMutex lock;
    return lock;
}

} // namespace hamlib
