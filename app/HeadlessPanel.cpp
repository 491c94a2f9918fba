#include "app/HeadlessPanel.h"

#include "app/TerminationSignals.h"
#include "rotator/Rotator.h"
#include "settings/AntennaFile.h"
#include "settings/SettingsFolder.h"
#include "wording/LinkWording.h"
#include "wording/SettingsWording.h"
#include "wording/TravelWording.h"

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

// Nobody watches a window: the servers' own log lines (clients' addresses and
// their connections summed up, datagrams taken or dropped) are what an
// operator reads afterwards.
void logEverythingUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("ombrel.*.info=true"));
    qSetMessagePattern(QStringLiteral("ombrelbeam: %{if-category}%{category}: %{endif}%{message}"));
}

// What the panel says of its port. Each change of the link is said once; a
// port that cannot be opened is said once with why, and again only when the
// reason changes: the session tries it again and again (after 2, 4, 8, 16 s,
// and whenever its path changes), and each try that fails as the last one
// did says nothing new.
class LinkLog {
public:
    explicit LinkLog(const QString &path)
        : m_path(path)
    {
    }

    void stateChanged(Rotator::LinkState state)
    {
        using State = Rotator::LinkState;
        const State before = m_state;
        m_state = state;
        switch (state) {
        case State::Connected:
            m_failure.clear();
            m_everOpen = true;
            say(before == State::NoReply || before == State::Stalled
                    ? Words::tr("%1: the controller answers again").arg(m_path)
                    : Words::tr("%1 is open; polling the controller").arg(m_path));
            break;
        case State::NoReply:
            say(Words::tr("%1: no reply from the controller").arg(m_path));
            break;
        case State::Lost:
            if (before == State::Closed)
                say(Words::tr("waiting for %1").arg(m_path));
            else if (before != State::Reopening) // a try that failed has said why
                say(Words::tr("%1 is gone; waiting for it to come back").arg(m_path));
            break;
        case State::Reopening:
            // Tried again after a failure: worth a line only when the path
            // was missing and is there now.
            if (m_failure.isEmpty() || m_failureReason == LinkError::NoSuchPort)
                say(m_everOpen ? Words::tr("%1 is back; opening it again").arg(m_path)
                               : Words::tr("%1 is there now; opening it").arg(m_path));
            break;
        case State::Stalled:
            say(Words::tr("%1: the line takes no bytes (stalled)").arg(m_path));
            break;
        case State::Closed:
            say(before == State::Lost || before == State::Reopening
                    ? Words::tr("no longer waiting for %1").arg(m_path)
                    : Words::tr("%1 closed").arg(m_path));
            break;
        }
    }

    // Opening the port failed; retrying: a try the session made by itself.
    void failed(const LinkError &error, bool retrying)
    {
        const QString why = wording::describe(error);
        m_failureReason = error.reason;
        if (why == m_failure)
            return;
        m_failure = why;
        say(retrying ? Words::tr("%1; trying again").arg(why) : why);
    }

private:
    QString m_path;
    Rotator::LinkState m_state = Rotator::LinkState::Closed;
    bool m_everOpen = false;
    // Why the last try failed, as said; empty once the port is open.
    QString m_failure;
    LinkError::Reason m_failureReason = LinkError::NoReason;
};

// The antenna's settings as --set-antenna stored them; the defaults, said
// once, while the file cannot be read.
void takeAntennaSettings(Rotator &session)
{
    const AntennaFile file(SettingsFolder::location());
    const auto loaded = file.load();
    if (!loaded) {
        say(Words::tr("%1 Until it is corrected, or replaced with --set-antenna, the panel uses "
                      "the antenna's default settings.")
                .arg(wording::describe(loaded.error())));
        return;
    }
    session.setAntennaSettings(*loaded);
}

} // namespace

int runHeadless(QCoreApplication &app, Rotator &session, const QString &path)
{
    logEverythingUnlessTold();
    takeAntennaSettings(session);
    // A rotator that knows its device (Hamlib's) is named by it.
    const bool takesPath = session.capabilities().takesPortFromList;
    LinkLog linkLog(takesPath ? QDir::toNativeSeparators(path) : session.portPath());
    QObject::connect(&session, &Rotator::linkStateChanged, &app,
                     [&linkLog](Rotator::LinkState state) { linkLog.stateChanged(state); });
    QObject::connect(&session, &Rotator::headingLiveChanged, &app, [&session](bool live) {
        if (const std::optional<angle::AntennaBearing> bearing = session.bearing(); live && bearing)
            say(Words::tr("heading %1").arg(bearing->shownDegrees()));
    });
    // Why a go-to swings the antenna the long way round, waits at the end
    // stop, or turns its back to the target.
    QObject::connect(
        &session, &Rotator::travelDecided, &app, [&session](const angle::GoToDecision &decision) {
            const angle::AntennaSettings &settings = session.antennaSettings();
            const QString text = wording::describe(decision, settings.travel, settings.offset);
            if (!text.isEmpty())
                say(text);
        });
    QObject::connect(&session, &Rotator::errorOccurred, &app, [&linkLog](const LinkError &error) {
        if (error.kind == LinkError::CannotConnect)
            linkLog.failed(error, false);
        else
            say(wording::describe(error));
    });
    QObject::connect(&session, &Rotator::reopenFailed, &app,
                     [&linkLog](const LinkError &error) { linkLog.failed(error, true); });
    QObject::connect(&session, &Rotator::commandFailed, &app,
                     [](const LinkError &error) { say(wording::describe(error)); });

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app,
                     [] { QCoreApplication::exit(0); });
    // Not opened yet (a USB adapter still to be plugged in, a link the
    // simulator has not made): waited for, as a port that went away is.
    session.openOrAwaitPort(takesPath ? path : QString());
    const int status = app.exec();
    // Closed while the signal handlers still stand: a second signal now
    // cannot leave the port's lock behind.
    session.closePort();
    return status;
}
