#pragma once

#include <QString>

#include <stdexcept>

namespace settings {

// The system's text for an errno ("No space left on device"); thread-safe.
QString systemErrorText(int errorCode);

} // namespace settings

// An input/output error of the settings, carrying the errno that caused it
// (for a refused file, the errno closest to what is wrong with it) and the
// path it concerns. Its text is what the error box shows.
class EInOutError : public std::runtime_error {
public:
    // messageFor(errorCode), followed by the path in brackets when there is one.
    explicit EInOutError(int errorCode, const QString &path = QString());

    // A refusal whose message says in full what is wrong with path.
    static EInOutError refused(int errorCode, const QString &path, const QString &message);

    int ErrorCode() const { return m_errorCode; }
    QString path() const { return m_path; }

    // "File access denied" for EACCES, EPERM and EROFS; otherwise "I/O error %d: "
    // and the system's text for the number, as in "I/O error 28: No space left on device".
    static QString messageFor(int errorCode);

private:
    EInOutError(int errorCode, QString path, const std::string &message);

    int m_errorCode;
    QString m_path;
};
