#include "settings/EInOutError.h"

#include <cerrno>
#include <cstring>

namespace {

// strerror_r comes in a GNU and an XSI flavour; either way the text ends up here.
[[maybe_unused]] const char *errorTextOf(int result, const char *buffer)
{
    return result == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char *errorTextOf(const char *result, const char * /*buffer*/)
{
    return result;
}

} // namespace

namespace settings {

QString systemErrorText(int errorCode)
{
    // The panel speaks English whatever the locale, so its messages read as one;
    // glibc gives the English text without touching shared state.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    const char *text = ::strerrordesc_np(errorCode);
#else
    char buffer[256] = {};
    const char *text = errorTextOf(::strerror_r(errorCode, buffer, sizeof buffer), buffer);
#endif
    if (!text || !*text)
        return QStringLiteral("Unknown error %1").arg(errorCode);
    return QString::fromUtf8(text);
}

} // namespace settings

EInOutError::EInOutError(int errorCode, const QString &path)
    : EInOutError(errorCode, path,
                  (path.isEmpty() ? messageFor(errorCode)
                                  : QStringLiteral("%1 (%2)").arg(messageFor(errorCode), path))
                      .toStdString())
{
}

EInOutError::EInOutError(int errorCode, QString path, const std::string &message)
    : std::runtime_error(message)
    , m_errorCode(errorCode)
    , m_path(std::move(path))
{
}

EInOutError EInOutError::refused(int errorCode, const QString &path, const QString &message)
{
    return EInOutError(errorCode, path, message.toStdString());
}

QString EInOutError::messageFor(int errorCode)
{
    if (errorCode == EACCES || errorCode == EPERM || errorCode == EROFS)
        return QStringLiteral("File access denied");
    return QStringLiteral("I/O error %1: %2")
        .arg(errorCode)
        .arg(settings::systemErrorText(errorCode));
}
