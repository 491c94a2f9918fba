#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

// How a forked child ended. A child still running at its deadline is killed,
// so a call that blocks forever fails the test instead of hanging it.
struct ChildOutcome {
    enum class End { Exited, Signalled, TimedOut, NotStarted };
    End end = End::NotStarted;
    int exitCode = -1;
    QByteArray standardError; // everything the child wrote to fd 2
    QByteArray standardOutput;

    bool exitedWith(int code) const { return end == End::Exited && exitCode == code; }
    // For QVERIFY2: how it ended and what it said.
    QByteArray describe() const;
};

struct ChildOptions {
    int deadlineMs = 20000;
    // Run as this user and group (only possible when the test runs as root).
    std::optional<uid_t> asUser;
    // Fed to the child's standard input through a pipe, then end of input.
    std::optional<QByteArray> standardInput;

    static ChildOptions runningAs(uid_t user)
    {
        ChildOptions options;
        options.asUser = user;
        return options;
    }
    static ChildOptions feeding(const QByteArray &input)
    {
        ChildOptions options;
        options.standardInput = input;
        return options;
    }
};

// Runs body in a forked child and returns its exit code as body's result.
// The child writes its diagnostics to stderr; they come back in the outcome.
ChildOutcome runInChild(const std::function<int()> &body, const ChildOptions &options = {});

// The user id of "nobody", which owns nothing the tests make.
inline constexpr uid_t kUnprivilegedUser = 65534;

// A copy of the program as it is run (OMBREL_PANEL, its launcher) in
// folder/bin, with the panel (OMBREL_PANEL_ITSELF) where the launcher looks
// for it, both open to every user: for a test that runs it as another user,
// to whom the build folder may be closed (a clone in /root). The copy's
// path, or empty when it could not be made.
QString copyProgramInto(const QString &folder);
