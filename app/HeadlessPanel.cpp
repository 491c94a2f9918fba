#include "app/HeadlessPanel.h"

#include "app/TerminationSignals.h"
#include "rotator/RotatorSession.h"
#include "wording/LinkWording.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>

namespace {

class Words {
    Q_DECLARE_TR_FUNCTIONS(HeadlessPanel)
};

void say(const QString &line)
{
    std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(line));
}

// Nobody watches a window: the servers' own log lines (clients coming and
// going, datagrams taken or dropped) are what an operator reads afterwards.
void logEverythingUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("ombrel.*.info=true"));
    qSetMessagePattern(QStringLiteral("ombrelbeam: %{if-category}%{category}: %{endif}%{message}"));
}

void reportLinkState(RotatorSession::LinkState state, RotatorSession::LinkState before,
                     const QString &path)
{
    using State = RotatorSession::LinkState;
    switch (state) {
    case State::Connected:
        say(before == State::NoReply || before == State::Stalled
                ? Words::tr("%1: the controller answers again").arg(path)
                : Words::tr("%1 is open; polling the controller").arg(path));
        break;
    case State::NoReply:
        say(Words::tr("%1: no reply from the controller").arg(path));
        break;
    case State::Lost:
        say(before == State::Closed
                ? Words::tr("waiting for %1").arg(path)
                : Words::tr("%1 is gone; waiting for it to come back").arg(path));
        break;
    case State::Reopening:
        say(Words::tr("%1 is back; opening it again").arg(path));
        break;
    case State::Stalled:
        say(Words::tr("%1: the line takes no bytes (stalled)").arg(path));
        break;
    case State::Closed:
        say(Words::tr("%1 closed").arg(path));
        break;
    }
}

} // namespace

int runHeadless(QCoreApplication &app, RotatorSession &session, const QString &path)
{
    logEverythingUnlessTold();
    const QString shownPath = QDir::toNativeSeparators(path);
    RotatorSession::LinkState lastState = session.linkState();
    QObject::connect(&session, &RotatorSession::linkStateChanged, &app,
                     [&lastState, shownPath](RotatorSession::LinkState state) {
                         reportLinkState(state, lastState, shownPath);
                         lastState = state;
                     });
    QObject::connect(&session, &RotatorSession::headingLiveChanged, &app, [&session](bool live) {
        if (live)
            say(Words::tr("heading %1").arg(session.currentHeading()));
    });
    QObject::connect(&session, &RotatorSession::errorOccurred, &app,
                     [](const LinkError &error) { say(wording::describe(error)); });
    QObject::connect(&session, &RotatorSession::reopenFailed, &app, [](const LinkError &error) {
        say(Words::tr("%1; trying again").arg(wording::describe(error)));
    });

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app,
                     [] { QCoreApplication::exit(0); });
    // Not opened yet (a USB adapter still to be plugged in, a link the
    // simulator has not made): waited for, as a port that went away is.
    session.openOrAwaitPort(path);
    const int status = app.exec();
    // Closed while the signal handlers still stand: a second signal now
    // cannot leave the port's lock behind.
    session.closePort();
    return status;
}
