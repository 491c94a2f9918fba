#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGINT};

// [0] is read by the event loop, [1] written by the handler. Both stay open
// as long as the handlers may run, that is until the process ends.
int g_pipe[2] = {-1, -1};
bool g_installed = false;

extern "C" void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: with the pipe full, the program is ending anyway.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool TerminationSignals::install()
{
    if (g_installed)
        return true;
    if (g_pipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) {
        if (::sigaction(signalNumber, &action, nullptr) != 0) {
            for (const int installed : kSignals)
                ::signal(installed, SIG_DFL);
            return false;
        }
    }
    g_installed = true;
    return true;
}

namespace {

void unblockSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kSignals)
        sigaddset(&set, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

bool TerminationSignals::takeOver()
{
    const bool installed = install();
    unblockSignals();
    return installed;
}

void TerminationSignals::leaveAsStarted()
{
    unblockSignals();
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (!install())
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers and the socket pair stay: putting the default action back
    // here would let a signal during the rest of the teardown kill the
    // program with the port still open and its lock file left behind.
    delete m_notifier;
}

void TerminationSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        Q_EMIT received(byte);
}
