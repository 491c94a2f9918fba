/*
 * Runs a function in a forked child under a deadline while collecting its output, and copies the
 * launcher and panel to where other users can run them. runInChild makes the pipes, forks, feeds
 * the optional input, then alternates between checking for the child's end and draining both
 * outputs. A descriptor in fds becomes -1 once closed, which tells the loops and the last cleanup
 * what is still open. The outcome stays NotStarted until the child has ended or been killed.
 */
#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeAllTo(int fd, const QByteArray &bytes)
{
    // A pipe may take only part of the bytes, so done marks where the next write resumes. An
    // interrupted write is retried; any other failure drops the rest without a report.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

// Reads what is there now from each open pipe; a pipe at its end is closed.
void drain(std::array<int, 2> &fds, std::array<QByteArray *, 2> sinks, int waitMs)
{
    std::array<pollfd, 2> watch{};
    for (size_t i = 0; i < fds.size(); ++i)
        watch[i] = {fds[i], POLLIN, 0};
    // Negative descriptors are skipped by poll and get no events, so a closed pipe can keep its
    // place in the array. A timeout or an interrupted wait reads nothing, and the caller's loop
    // tries again.
    if (::poll(watch.data(), watch.size(), waitMs) <= 0)
        return;
    for (size_t i = 0; i < fds.size(); ++i) {
        // A hang-up counts as readable too: bytes still in the pipe come out first, and only then
        // does read return 0 and the pipe get closed. One call takes at most 4096 bytes from each
        // pipe.
        if (fds[i] < 0 || !(watch[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, n);
        } else if (n == 0 || errno != EINTR) {
            ::close(fds[i]);
            fds[i] = -1;
        }
    }
}

} // namespace

QByteArray ChildOutcome::describe() const
{
    QByteArray how;
    switch (end) {
    case End::Exited:
        how = "exited with " + QByteArray::number(exitCode);
        break;
    case End::Signalled:
        how = "killed by signal " + QByteArray::number(exitCode);
        break;
    case End::TimedOut:
        how = "still running at its deadline (blocked?)";
        break;
    case End::NotStarted:
        how = "could not be started";
        break;
    }
    return "child " + how + "; stderr: " + standardError;
}

ChildOutcome runInChild(const std::function<int()> &body, const ChildOptions &options)
{
    ChildOutcome outcome;
    int errPipe[2];
    int outPipe[2];
    int inPipe[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of a program that body may exec. The copies dup2
    // puts on 0, 1 and 2 do not inherit the flag, so they stay open there.
    if (::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0)
        return outcome;
    if (options.standardInput && ::pipe2(inPipe, O_CLOEXEC) != 0)
        return outcome;

    std::fflush(nullptr); // nothing buffered here is written twice
    const pid_t child = ::fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        if (options.standardInput)
            ::dup2(inPipe[0], STDIN_FILENO);
        // The group must change first, since a process that has given up root may no longer change
        // it. A failure ends the child with code 90 before body runs; when not root, asUser is
        // ignored.
        if (options.asUser && ::geteuid() == 0 &&
            (::setgid(*options.asUser) != 0 || ::setuid(*options.asUser) != 0)) {
            ::_exit(90);
        }
        const int result = body();
        // _exit does not flush stdio, so buffered output would be lost without this. It also skips
        // the exit handlers and static destructors inherited from the test process.
        std::fflush(nullptr);
        ::_exit(result);
    }

    ::close(errPipe[1]);
    ::close(outPipe[1]);
    if (options.standardInput) {
        ::close(inPipe[0]);
        // Small inputs only: they fit the pipe, so this never waits on the child.
        writeAllTo(inPipe[1], *options.standardInput);
        ::close(inPipe[1]);
    }

    std::array<int, 2> fds{errPipe[0], outPipe[0]};
    const std::array<QByteArray *, 2> sinks{&outcome.standardError, &outcome.standardOutput};
    QDeadlineTimer deadline(options.deadlineMs);
    int status = 0;
    for (;;) {
        // Checked before the deadline, so a child that has already ended is reported as such even
        // when time has just run out.
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            outcome.end = ChildOutcome::End::TimedOut;
            break;
        }
        // Drained meanwhile, so a talkative child never blocks on a full pipe.
        if (fds[0] >= 0 || fds[1] >= 0)
            drain(fds, sinks, 20);
        else
            ::usleep(20000);
    }
    // The rest; bounded, in case something the child started holds a pipe open.
    const QDeadlineTimer tail(2000);
    while ((fds[0] >= 0 || fds[1] >= 0) && !tail.hasExpired())
        drain(fds, sinks, 100);
    for (const int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }

    if (outcome.end == ChildOutcome::End::TimedOut)
        return outcome;
    // Stopped children are not asked for, so one that did not exit was ended by a signal, and
    // exitCode then holds the signal number.
    if (WIFEXITED(status)) {
        outcome.end = ChildOutcome::End::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    } else {
        outcome.end = ChildOutcome::End::Signalled;
        outcome.exitCode = WTERMSIG(status);
    }
    return outcome;
}

QString copyProgramInto(const QString &folder)
{
    const QString launcher = qEnvironmentVariable("OMBREL_PANEL");
    const QString itself = qEnvironmentVariable("OMBREL_PANEL_ITSELF");
    if (launcher.isEmpty() || itself.isEmpty())
        return {};
    const QString bin = QDir(folder).filePath(QStringLiteral("bin"));
    const QString program = QDir(bin).filePath(QStringLiteral("ombrelbeam"));
    // Keeps the panel's place relative to the launcher: with /b/run and /b/app/panel it becomes
    // bin/app/panel, and with /b/run and /lib/panel the ../ steps are resolved by cleanPath.
    const QString programItself =
        QDir::cleanPath(bin + QLatin1Char('/') + QFileInfo(launcher).dir().relativeFilePath(itself));
    for (const auto &[from, to] : {std::pair{launcher, program}, std::pair{itself, programItself}}) {
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to) ||
            ::chmod(QFile::encodeName(to).constData(), 0755) != 0)
            return {};
    }
    // Every folder on the way open to every user too.
    if (::chmod(QFile::encodeName(bin).constData(), 0755) != 0)
        return {};
    // Climbs from the panel's folder up to and including folder itself. bin is opened separately
    // above because the panel may not lie beneath it.
    for (QString dir = QFileInfo(programItself).path(); dir.startsWith(folder);
         dir = QFileInfo(dir).path()) {
        if (::chmod(QFile::encodeName(dir).constData(), 0755) != 0)
            return {};
        if (dir == folder)
            break;
    }
    return program;
}
