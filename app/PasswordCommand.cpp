#include "app/PasswordCommand.h"

#include "settings/PowerPassword.h"
#include "wording/SettingsWording.h"

#include <QCoreApplication>

#include <QStringDecoder>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

class Words {
    Q_DECLARE_TR_FUNCTIONS(PasswordCommand)
};

// Longer lines are refused rather than cut, so nothing typed is lost silently.
constexpr size_t kMaxPasswordBytes = 1023;

// One line of secret input in a fixed buffer that is wiped when it goes.
class SecretLine {
public:
    SecretLine() { m_bytes.fill('\0'); }
    ~SecretLine() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    SecretLine(const SecretLine &) = delete;
    SecretLine &operator=(const SecretLine &) = delete;

    const char *data() const { return m_bytes.data(); }
    size_t size() const { return m_size; }
    bool operator==(const SecretLine &other) const
    {
        return m_size == other.m_size &&
               sodium_memcmp(m_bytes.data(), other.m_bytes.data(), m_size) == 0;
    }

    enum class Result { Line, TooLong, ReadError };

    // Reads up to the end of the line or of the input, byte by byte so that
    // nothing after the line is consumed, and drops the line end (LF, CR LF or CR).
    Result read(int fd)
    {
        m_size = 0;
        for (;;) {
            char c = 0;
            const ssize_t n = ::read(fd, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return Result::ReadError;
            if (n == 0 || c == '\n')
                break;
            if (m_size == kMaxPasswordBytes) {
                c = 0;
                return Result::TooLong;
            }
            m_bytes[m_size++] = c;
            c = 0;
        }
        if (m_size > 0 && m_bytes[m_size - 1] == '\r')
            m_bytes[--m_size] = '\0';
        return Result::Line;
    }

private:
    std::array<char, kMaxPasswordBytes + 1> m_bytes;
    size_t m_size = 0;
};

// Echo stays off only while we read; the terminal gets its settings back on
// every way out, including a terminating signal.
volatile sig_atomic_t g_restoreFd = -1;
struct termios g_savedTermios;

constexpr std::array kTerminatingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndDie(int signalNumber)
{
    if (g_restoreFd >= 0)
        ::tcsetattr(g_restoreFd, TCSANOW, &g_savedTermios);
    // SA_RESETHAND put the default action back; it runs once we return.
    ::raise(signalNumber);
}

// Switches the terminal's echo off for as long as it lives; failed() says
// when it could not, and why.
class EchoOff {
public:
    explicit EchoOff(int fd)
        : m_fd(fd)
    {
        if (::tcgetattr(fd, &g_savedTermios) != 0) {
            m_failure = Failure::CannotRead;
            m_errorCode = errno;
            return;
        }
        struct sigaction action {};
        action.sa_handler = restoreTerminalAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < kTerminatingSignals.size(); ++i)
            ::sigaction(kTerminatingSignals[i], &action, &m_oldActions[i]);
        g_restoreFd = fd;

        struct termios quiet = g_savedTermios;
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
        // Flush type-ahead: it was typed (and shown) before echo went off.
        if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) {
            m_failure = Failure::CannotSwitch;
            m_errorCode = errno;
            restore();
        }
    }
    ~EchoOff() { restore(); }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

    // Why echo is still on; empty when it is off.
    QString failed() const
    {
        switch (m_failure) {
        case Failure::None:
            break;
        case Failure::CannotRead:
            return Words::tr("Cannot read the terminal settings: %1")
                .arg(wording::systemErrorText(m_errorCode));
        case Failure::CannotSwitch:
            return Words::tr("Cannot switch the terminal echo off: %1")
                .arg(wording::systemErrorText(m_errorCode));
        }
        return QString();
    }

private:
    void restore()
    {
        if (g_restoreFd < 0)
            return;
        ::tcsetattr(m_fd, TCSANOW, &g_savedTermios);
        g_restoreFd = -1;
        for (size_t i = 0; i < kTerminatingSignals.size(); ++i)
            ::sigaction(kTerminatingSignals[i], &m_oldActions[i], nullptr);
    }

    enum class Failure { None, CannotRead, CannotSwitch };

    int m_fd;
    Failure m_failure = Failure::None;
    int m_errorCode = 0;
    std::array<struct sigaction, kTerminatingSignals.size()> m_oldActions{};
};

int refuse(const QString &message)
{
    std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(message));
    return 1;
}

// Reads one line; on a terminal it prompts with echo off. Returns an error
// message, or an empty one when line holds the input.
QString readSecret(SecretLine &line, bool terminal, const QString &prompt)
{
    if (terminal) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
    }
    const SecretLine::Result result = line.read(STDIN_FILENO);
    if (terminal) {
        // The Enter key was not echoed either.
        std::fputc('\n', stderr);
    }
    switch (result) {
    case SecretLine::Result::Line:
        return QString();
    case SecretLine::Result::TooLong:
        return Words::tr("the power password is too long (at most %1 bytes)")
            .arg(kMaxPasswordBytes);
    case SecretLine::Result::ReadError:
        break;
    }
    return Words::tr("cannot read the power password from standard input");
}

} // namespace

int runSetPowerPassword(const QString &folder)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    SecretLine first;
    SecretLine second;
    if (terminal) {
        EchoOff echoOff(STDIN_FILENO);
        if (const QString failure = echoOff.failed(); !failure.isEmpty())
            return refuse(failure);
        if (const QString error = readSecret(first, true, Words::tr("New power password: "));
            !error.isEmpty())
            return refuse(error);
        if (first.size() > 0) {
            if (const QString error = readSecret(second, true, Words::tr("Repeat it: "));
                !error.isEmpty())
                return refuse(error);
        }
    } else if (const QString error = readSecret(first, false, QString()); !error.isEmpty()) {
        return refuse(error);
    }

    if (terminal && first.size() > 0 && !(first == second))
        return refuse(Words::tr("the two entries differ; nothing was stored"));

    // The panel compares Unicode text, so the bytes must be valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString password = decoder.decode(QByteArrayView(first.data(), qsizetype(first.size())));
    const bool badEncoding = decoder.hasError();
    auto wipe = [&password] {
        if (!password.isEmpty())
            sodium_memzero(password.data(), size_t(password.size()) * sizeof(QChar));
    };
    if (badEncoding) {
        wipe();
        return refuse(Words::tr("the power password is not valid UTF-8 text; nothing was stored"));
    }
    // Empty, or a control character (a NUL byte, a tab, an escape, DEL...) that
    // could never be typed into the panel's entry.
    if (const std::optional<SettingsProblem> problem = PowerPassword::problemWith(password)) {
        wipe();
        return refuse(Words::tr("%1; nothing was stored").arg(wording::describe(*problem)));
    }

    const PowerPassword store(folder);
    const std::optional<SettingsProblem> problem = store.store(password);
    wipe();
    if (problem)
        return refuse(wording::describe(*problem));
    std::printf("%s\n",
                qPrintable(Words::tr("Power password hash stored in %1").arg(store.filePath())));
    return 0;
}
