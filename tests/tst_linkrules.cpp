#include "angle/Steering.h"
#include "rotator/LinkRules.h"

#include <QMetaEnum>
#include <QTest>

namespace {

using State = LinkRules::LinkState;

// The link's rules driven as RotatorSession drives them, on a clock of the
// test's own: each step happens at its time, and between steps the rules are
// woken at the times they ask for, as the session's timer would.
//
// Steps are "what@ms" or "what:argument@ms":
//   open, open:B     the operator selects port A (or B); reopened: a reopen opened A
//   close            "Close port";  linkclosed: the link's own close
//   lost             the line went away by itself (the path as it is now, see below)
//   there:X          something with identity X appears at the path (the folder's
//                    watch tells the rules); gone: the path goes (it tells nothing)
//   busy, free       reopen attempts from now on fail, or open the port
//   cmd, turn, power a stop, a turn or a power command, taken; refused: a stop not taken
//   goto:N           a go-to N, taken
//   dropped          go-tos or turns waiting for the line were dropped as it ended
//   pollout          the link began to write the poll asked for (it waited for the line)
//   hold, release    polling held for the password entry, and released
//   reply, reply:N   a decoded reply without a heading, or with heading N;
//                    closing:N the same, read off a line already closing
//   start:N          N bytes began to wait for the line; took, took:N the line
//                    took a command (N bytes of the next wait)
//   pause:T          the caller is busy from the step's time until T: no wake-up
//
// What came of it, as texts: the polls' times ("2000 4000"), each change of
// the link's state ("Connected@0 NoReply@8000"), each reopen attempt
// ("5500 opened", "7000 failed", "5500 gone").
class Run {
public:
    explicit Run(const LinkTimings &timings = {})
        : m_rules(timings)
    {
    }

    bool play(const QString &steps, qint64 untilMs)
    {
        for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype at = step.indexOf(QLatin1Char('@'));
            if (at < 0)
                return false;
            const qint64 when = step.mid(at + 1).toLongLong();
            if (when < m_now)
                return false;
            const QString what = step.left(at).section(QLatin1Char(':'), 0, 0);
            const QString argument = step.left(at).section(QLatin1Char(':'), 1);
            if (!wakeUntil(when))
                return false;
            m_now = when;
            if (!apply(what, argument))
                return false;
            noteState();
        }
        return wakeUntil(untilMs);
    }

    const LinkRules &rules() const { return m_rules; }
    QString polls() const { return m_polls.join(QLatin1Char(' ')); }
    // Polls as the line got them: a poll whose writing began later (pollout)
    // counts from then.
    QList<qint64> pollTimes() const { return m_pollTimes; }
    QString states() const { return m_states.join(QLatin1Char(' ')); }
    QString attempts() const { return m_attempts.join(QLatin1String(", ")); }

private:
    bool apply(const QString &what, const QString &argument)
    {
        const QString port = argument.isEmpty() ? QStringLiteral("A") : argument;
        if (what == u"open")
            m_rules.opened(m_now, port, true);
        else if (what == u"reopened")
            m_rules.opened(m_now, QStringLiteral("A"), false);
        else if (what == u"close")
            m_rules.closedByOperator();
        else if (what == u"linkclosed")
            m_rules.linkClosed();
        else if (what == u"lost")
            m_rules.lost(m_now, QStringLiteral("A"), m_identity, !m_identity.isEmpty());
        else if (what == u"there") {
            m_identity = argument.toLatin1();
            m_rules.pathChanged(m_now, m_identity);
        } else if (what == u"gone")
            m_identity.clear();
        else if (what == u"busy" || what == u"free")
            m_opens = what == u"free";
        else if (what == u"cmd")
            m_rules.commandGiven(m_now, rotator::Command::Stop, true);
        else if (what == u"turn")
            m_rules.commandGiven(m_now, rotator::Command::Clockwise, true);
        else if (what == u"power")
            m_rules.commandGiven(m_now, rotator::Command::PowerOn, true);
        else if (what == u"refused")
            m_rules.commandGiven(m_now, rotator::Command::Stop, false);
        else if (what == u"goto")
            m_rules.commandGiven(m_now, rotator::Command::GoTo, true,
                                 angle::GoToHeading::fromWholeDegrees(argument.toInt()));
        else if (what == u"dropped")
            m_rules.motionDropped();
        else if (what == u"pollout") {
            m_rules.pollStarted(m_now);
            if (!m_pollTimes.isEmpty())
                m_pollTimes.last() = m_now;
        } else if (what == u"hold" || what == u"release")
            m_rules.holdPolling(m_now, what == u"hold");
        else if (what == u"reply" || what == u"closing")
            m_rules.replyTaken(argument.isEmpty() ? std::nullopt
                                                  : std::optional<int>(argument.toInt()),
                               what == u"reply");
        else if (what == u"start")
            m_rules.writeStarted(m_now, argument.toInt());
        else if (what == u"took")
            m_rules.written(m_now, argument.toInt());
        else if (what == u"pause")
            m_pausedUntil = argument.toLongLong();
        else
            return false;
        return true;
    }

    // Wakes the rules at every time they ask for up to untilMs. False when
    // they ask to be woken again and again without time passing.
    bool wakeUntil(qint64 untilMs)
    {
        int sameTime = 0;
        while (const std::optional<qint64> due = m_rules.nextWake()) {
            qint64 at = qMax(*due, m_now);
            if (at < m_pausedUntil)
                at = m_pausedUntil;
            if (at > untilMs)
                break;
            sameTime = at == m_now ? sameTime + 1 : 0;
            if (sameTime > 10)
                return false;
            m_now = at;
            const LinkRules::Due what = m_rules.wake(at);
            if (what.poll) {
                m_polls.append(QString::number(at));
                m_pollTimes.append(at);
                m_rules.pollWritten(true);
            }
            noteState();
            if (what.reopen)
                attemptReopen();
        }
        return true;
    }

    void attemptReopen()
    {
        const QString at = QString::number(m_now);
        if (!m_rules.reopenDue(!m_identity.isEmpty(), m_identity)) {
            m_attempts.append(at + QStringLiteral(" gone"));
            noteState();
            return;
        }
        noteState();
        if (m_opens) {
            m_attempts.append(at + QStringLiteral(" opened"));
            m_rules.opened(m_now, QStringLiteral("A"), false);
        } else {
            m_attempts.append(at + QStringLiteral(" failed"));
            m_rules.reopenFailed(m_now);
        }
        noteState();
    }

    void noteState()
    {
        const State state = m_rules.linkState();
        if (state == m_state)
            return;
        m_state = state;
        m_states.append(QLatin1String(QMetaEnum::fromType<State>().valueToKey(int(state))) +
                        QLatin1Char('@') + QString::number(m_now));
    }

    LinkRules m_rules;
    qint64 m_now = 0;
    qint64 m_pausedUntil = 0;
    QByteArray m_identity = "a"; // what is at the port's path
    bool m_opens = false;        // a reopen attempt opens it
    State m_state = State::Closed;
    QStringList m_polls;
    QList<qint64> m_pollTimes;
    QStringList m_states;
    QStringList m_attempts;
};

} // namespace

// When the link polls, how it judges the controller and the line, when it
// tries a lost port again and when a go-to has arrived: each rule as a table
// of events and milliseconds, on the controller's own timings.
class TestLinkRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void polls_data();
    void polls();
    void noReplyAfterThreeUnansweredPolls_data();
    void noReplyAfterThreeUnansweredPolls();
    void stalledWhileAWriteIsPastItsLimit_data();
    void stalledWhileAWriteIsPastItsLimit();
    void lostPortIsTriedAgain_data();
    void lostPortIsTriedAgain();
    void targetUntilArrivalWithinADegree_data();
    void targetUntilArrivalWithinADegree();
    void headingIsLiveWhileThisConnectionAnswers_data();
    void headingIsLiveWhileThisConnectionAnswers();
    void goToThatChangesNothing_data();
    void goToThatChangesNothing();
    void timingsAreThoseGiven();
};

void TestLinkRules::polls_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("polls");

    QTest::newRow("no port, no polls") << "" << qint64(10000) << "";
    QTest::newRow("a full period after the open, then one a period")
        << "open@0" << qint64(7000) << "2000 4000 6000";
    QTest::newRow("a command restarts the period")
        << "open@0 cmd@1500" << qint64(8000) << "3500 5500 7500";
    QTest::newRow("commands a second apart restart it only once")
        << "open@0 goto:10@1500 goto:11@2500 goto:12@3500 goto:13@4500 goto:14@5500 "
           "goto:15@6500 goto:16@7500"
        << qint64(8000) << "3500 5500 7500";
    QTest::newRow("a command a full period after the last restarts it again")
        << "open@0 cmd@1500 cmd@3600" << qint64(8000) << "3500 5600 7600";
    QTest::newRow("a command just short of a period after the last does not")
        << "open@0 cmd@1500 cmd@3499" << qint64(6000) << "3500 5500";
    QTest::newRow("selecting a port again leaves the period running")
        << "open@0 open@1500" << qint64(5000) << "2000 4000";
    QTest::newRow("after a port selection a command restarts the period")
        << "open@0 cmd@500 open@1000 cmd@1500" << qint64(6000) << "3500 5500";
    QTest::newRow("held: no polls; released: a full period later")
        << "open@0 hold@1000 release@5000" << qint64(10000) << "7000 9000";
    QTest::newRow("a command ends the hold")
        << "open@0 hold@1000 cmd@3000" << qint64(8000) << "5000 7000";
    QTest::newRow("selecting a port ends the hold")
        << "open@0 hold@1000 open:B@3000" << qint64(6000) << "5000";
    QTest::newRow("the period goes on while lost, its ticks sending nothing")
        << "open@0 lost@1000 reopened@5000" << qint64(9000) << "6000 8000";
    QTest::newRow("a reopen leaves a hold alone")
        << "open@0 hold@500 lost@1000 reopened@3000" << qint64(9000) << "";
    QTest::newRow("a refused command stops the period; a reopen starts it anew")
        << "open@0 lost@500 refused@1000 reopened@3000" << qint64(8000) << "5000 7000";
    QTest::newRow("a refused command within a period leaves it running")
        << "open@0 cmd@500 refused@1000" << qint64(5000) << "2500 4500";
    QTest::newRow("close ends the polls") << "open@0 close@3000" << qint64(10000) << "2000";
    QTest::newRow("a late wake-up sends one poll, then a full period")
        << "open@0 pause:6100@1900" << qint64(9000) << "6100 8100";
    QTest::newRow("a wake-up late by a little puts the next off as much")
        << "open@0 pause:2005@1900" << qint64(7000) << "2005 4005 6005";
    QTest::newRow("a wake-up late by nearly a period: the next a full period after it")
        << "open@0 pause:3990@1900" << qint64(8000) << "3990 5990 7990";
    QTest::newRow("late by just a period: no second poll at once")
        << "open@0 pause:4000@1900" << qint64(8000) << "4000 6000 8000";
    QTest::newRow("late wake-ups one after another")
        << "open@0 pause:3999@1900 pause:7998@5000" << qint64(10000) << "3999 7998 9998";
    QTest::newRow("a poll the line took late puts the next off")
        << "open@0 pollout@2007" << qint64(6100) << "2000 4007 6007";
}

void TestLinkRules::polls()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, polls);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.polls(), polls);
    // However late the wake-ups, never two polls closer than a period.
    const QList<qint64> times = run.pollTimes();
    for (qsizetype i = 1; i < times.size(); ++i)
        QVERIFY2(
            times.at(i) - times.at(i - 1) >= run.rules().timings().pollIntervalMs,
            qPrintable(QStringLiteral("polls at %1 and %2").arg(times.at(i - 1)).arg(times.at(i))));
}

void TestLinkRules::noReplyAfterThreeUnansweredPolls_data()
{
    // Polls at 2000, 4000, ...: a poll counts as missed when the next is due
    // and no reply came since.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("missed");

    QTest::newRow("two missed polls are not enough")
        << "open@0" << qint64(7999) << "Connected@0" << 2;
    QTest::newRow("the third makes it NoReply, 6 s after the first poll")
        << "open@0" << qint64(8000) << "Connected@0 NoReply@8000" << 3;
    QTest::newRow("polls go on while NoReply")
        << "open@0" << qint64(12000) << "Connected@0 NoReply@8000" << 5;
    QTest::newRow("a reply starts the count afresh")
        << "open@0 reply:100@2100" << qint64(10000) << "Connected@0 NoReply@10000" << 3;
    QTest::newRow("the next reply ends it") << "open@0 reply:100@8500" << qint64(9000)
                                            << "Connected@0 NoReply@8000 Connected@8500" << 0;
    QTest::newRow("a reply without a heading is a reply too")
        << "open@0 reply@8500" << qint64(9000) << "Connected@0 NoReply@8000 Connected@8500" << 0;
    QTest::newRow("a reply read as the line closes is none")
        << "open@0 closing:100@7900" << qint64(8000) << "Connected@0 NoReply@8000" << 3;
    QTest::newRow("a new connection starts the count afresh")
        << "open@0 open:B@7000" << qint64(9500) << "Connected@0" << 0;
    QTest::newRow("held polls miss nothing")
        << "open@0 hold@2100" << qint64(20000) << "Connected@0" << 0;
    QTest::newRow("a stalled line that long is Stalled first")
        << "open@0 start:2@2000" << qint64(8000) << "Connected@0 Stalled@3200" << 3;
}

void TestLinkRules::noReplyAfterThreeUnansweredPolls()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, states);
    QFETCH(int, missed);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.states(), states);
    QCOMPARE(run.rules().missedPolls(), missed);
}

void TestLinkRules::stalledWhileAWriteIsPastItsLimit_data()
{
    // A command's time limit: 100 ms a byte and 1000 ms (1200 ms for a poll,
    // 1600 ms for a go-to). Polls are held, so only these writes count.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("states");

    QTest::newRow("a go-to taken within its limit")
        << "open@0 hold@0 start:6@100 took@1699" << qint64(5000) << "Connected@0";
    QTest::newRow("a go-to not taken within its limit")
        << "open@0 hold@0 start:6@100" << qint64(1700) << "Connected@0 Stalled@1700";
    QTest::newRow("a poll's limit is 1200 ms")
        << "open@0 hold@0 start:2@0" << qint64(1200) << "Connected@0 Stalled@1200";
    QTest::newRow("stalled until the line takes a command")
        << "open@0 hold@0 start:2@0 took@3000" << qint64(5000)
        << "Connected@0 Stalled@1200 Connected@3000";
    QTest::newRow("the next command waiting has a limit of its own")
        << "open@0 hold@0 start:6@0 took:2@1000" << qint64(2200) << "Connected@0 Stalled@2200";
    QTest::newRow("a stop in the place of a waiting command keeps the stall")
        << "open@0 hold@0 start:6@0 start:2@2000" << qint64(9000) << "Connected@0 Stalled@1600";
    QTest::newRow("a stop in time in the place of a waiting command")
        << "open@0 hold@0 start:6@0 start:2@1000 took@2100" << qint64(9000) << "Connected@0";
    QTest::newRow("the line's end ends the stall")
        << "open@0 hold@0 start:2@0 lost@1500 reopened@2000" << qint64(5000)
        << "Connected@0 Stalled@1200 Lost@1500 Connected@2000";
    QTest::newRow("a close ends it") << "open@0 hold@0 start:2@0 linkclosed@1500" << qint64(5000)
                                     << "Connected@0 Stalled@1200 Closed@1500";
    QTest::newRow("Stalled goes before NoReply, NoReply after it")
        << "open@0 start:2@2000 took@9000" << qint64(9000)
        << "Connected@0 Stalled@3200 NoReply@9000";
}

void TestLinkRules::stalledWhileAWriteIsPastItsLimit()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, states);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.states(), states);
}

void TestLinkRules::lostPortIsTriedAgain_data()
{
    // The port A was open; at its path is "a" unless a step says otherwise.
    // Reopen attempts fail ("busy") unless a step frees the port. Settle
    // 500 ms; pause 2000 ms, doubling up to 16000 ms.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("attempts");
    QTest::addColumn<QString>("states");

    QTest::newRow("a device that went is opened a moment after it is back")
        << "open@0 free@0 gone@1000 lost@1000 there:b@5000" << qint64(9000) << "5500 opened"
        << "Connected@0 Lost@1000 Reopening@5000 Connected@5500";
    QTest::newRow("nothing there, nothing tried")
        << "open@0 gone@1000 lost@1000" << qint64(60000) << ""
        << "Connected@0 Lost@1000";
    QTest::newRow("a path still there is tried again, the pause doubling to 16 s")
        << "open@0 lost@1000" << qint64(64000)
        << "3000 failed, 7000 failed, 15000 failed, 31000 failed, 47000 failed, 63000 failed"
        << "Connected@0 Lost@1000 Reopening@3000 Lost@3000 Reopening@7000 Lost@7000 "
           "Reopening@15000 Lost@15000 Reopening@31000 Lost@31000 Reopening@47000 Lost@47000 "
           "Reopening@63000 Lost@63000";
    QTest::newRow("the attempt that opens it ends the wait")
        << "open@0 lost@1000 free@5000" << qint64(9000) << "3000 failed, 7000 opened"
        << "Connected@0 Lost@1000 Reopening@3000 Lost@3000 Reopening@7000 Connected@7000";
    QTest::newRow("a busy folder does not hurry the retry of the same thing")
        << "open@0 lost@1000 there:a@1500 there:a@2500" << qint64(4000) << "3000 failed"
        << "Connected@0 Lost@1000 Reopening@3000 Lost@3000";
    QTest::newRow("a changed path is tried at once, whatever the pause")
        << "open@0 there:file@500 lost@1000 there:tty@8000 free@8000" << qint64(9000)
        << "3000 failed, 7000 failed, 8500 opened"
        << "Connected@0 Lost@1000 Reopening@3000 Lost@3000 Reopening@7000 Lost@7000 "
           "Reopening@8000 Connected@8500";
    QTest::newRow("a changed path starts the pause over")
        << "open@0 lost@1000 there:c@8000" << qint64(13000)
        << "3000 failed, 7000 failed, 8500 failed, 10500 failed"
        << "Connected@0 Lost@1000 Reopening@3000 Lost@3000 Reopening@7000 Lost@7000 "
           "Reopening@8000 Lost@8500 Reopening@10500 Lost@10500";
    QTest::newRow("gone again before the attempt: wait for it to be back")
        << "open@0 free@0 gone@1000 lost@1000 there:b@5000 gone@5200 there:c@9000" << qint64(12000)
        << "5500 gone, 9500 opened"
        << "Connected@0 Lost@1000 Reopening@5000 Lost@5500 Reopening@9000 Connected@9500";
    QTest::newRow("closed while waiting: never reopened")
        << "open@0 free@0 gone@1000 lost@1000 there:b@5000 close@5200 there:c@9000" << qint64(20000)
        << ""
        << "Connected@0 Lost@1000 Reopening@5000 Closed@5200";
    QTest::newRow("another port selected while waiting ends the wait")
        << "open@0 lost@1000 open:B@2000" << qint64(9000) << ""
        << "Connected@0 Lost@1000 Connected@2000";
    QTest::newRow("a port closed while open is not waited for")
        << "open@0 close@1000 gone@1500 there:b@2000" << qint64(20000) << ""
        << "Connected@0 Closed@1000";
}

void TestLinkRules::lostPortIsTriedAgain()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, attempts);
    QFETCH(QString, states);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.attempts(), attempts);
    QCOMPARE(run.states(), states);
    const bool waiting =
        run.rules().linkState() == State::Lost || run.rules().linkState() == State::Reopening;
    QCOMPARE(run.rules().awaitedPath(), waiting ? QStringLiteral("A") : QString());
}

void TestLinkRules::targetUntilArrivalWithinADegree_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("target"); // -1: none

    QTest::newRow("none before a go-to") << "open@0 reply:100@50" << -1;
    QTest::newRow("a go-to sets it") << "open@0 goto:100@10" << 100;
    QTest::newRow("a heading on the way keeps it") << "open@0 goto:100@10 reply:50@20" << 100;
    QTest::newRow("two degrees short keeps it") << "open@0 goto:100@10 reply:98@20" << 100;
    QTest::newRow("one degree short is arrival") << "open@0 goto:100@10 reply:99@20" << -1;
    QTest::newRow("exactly there is arrival") << "open@0 goto:100@10 reply:100@20" << -1;
    QTest::newRow("one degree beyond is arrival") << "open@0 goto:100@10 reply:101@20" << -1;
    // 360 is either end of the travel: coming from 10, the anticlockwise one.
    QTest::newRow("360 is north: arrival at 0") << "open@0 reply:10@5 goto:0@10 reply:360@20" << -1;
    QTest::newRow("360 from the other side is not 0")
        << "open@0 reply:350@5 goto:0@10 reply:360@20" << 0;
    QTest::newRow("across north, one degree") << "open@0 goto:359@10 reply:360@20" << -1;
    QTest::newRow("across north, two degrees") << "open@0 goto:359@10 reply:1@20" << 359;
    QTest::newRow("a reply without a heading keeps it") << "open@0 goto:100@10 reply@20" << 100;
    QTest::newRow("a heading read as the line closes still arrives")
        << "open@0 goto:100@10 closing:100@20" << -1;
    QTest::newRow("a stop drops it") << "open@0 goto:100@10 cmd@20" << -1;
    QTest::newRow("a turn drops it") << "open@0 goto:100@10 turn@20" << -1;
    QTest::newRow("a stop not taken keeps it") << "open@0 goto:100@10 refused@20" << 100;
    QTest::newRow("a power command keeps it") << "open@0 goto:100@10 power@20" << 100;
    QTest::newRow("a newer go-to replaces it") << "open@0 goto:100@10 goto:250@20" << 250;
    QTest::newRow("close drops it") << "open@0 goto:100@10 close@20" << -1;
    QTest::newRow("a lost line keeps it: the controller carries on")
        << "open@0 goto:100@10 lost@20" << 100;
    QTest::newRow("reopened by itself keeps it")
        << "open@0 goto:100@10 lost@20 reopened@3000" << 100;
    QTest::newRow("the lost port selected again keeps it")
        << "open@0 goto:100@10 lost@20 open@1000" << 100;
    QTest::newRow("another port selected while lost drops it")
        << "open@0 goto:100@10 lost@20 open:B@1000" << -1;
    QTest::newRow("a port selected while one is open drops it")
        << "open@0 goto:100@10 open@1000" << -1;
}

void TestLinkRules::targetUntilArrivalWithinADegree()
{
    QFETCH(QString, steps);
    QFETCH(int, target);
    Run run;
    QVERIFY(run.play(steps, 0));
    const std::optional<angle::GoToHeading> goTo = run.rules().target();
    QCOMPARE(goTo ? goTo->degrees() : -1, target);
}

void TestLinkRules::headingIsLiveWhileThisConnectionAnswers_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<bool>("live");

    QTest::newRow("not before a port") << "reply:100@10" << qint64(100) << false;
    QTest::newRow("not before the first reply") << "open@0" << qint64(100) << false;
    QTest::newRow("a reply with a heading") << "open@0 reply:100@10" << qint64(100) << true;
    QTest::newRow("a reply without one is not enough") << "open@0 reply@10" << qint64(100) << false;
    QTest::newRow("two missed polls keep it") << "open@0 reply:100@10" << qint64(7999) << true;
    QTest::newRow("NoReply ends it") << "open@0 reply:100@10" << qint64(8000) << false;
    QTest::newRow("the next reply brings it back")
        << "open@0 reply:100@10 reply:101@8500" << qint64(8600) << true;
    QTest::newRow("a stalled line, answering, keeps it")
        << "open@0 reply:100@10 start:2@100 reply:100@1500" << qint64(2000) << true;
    QTest::newRow("lost ends it") << "open@0 reply:100@10 lost@500" << qint64(600) << false;
    QTest::newRow("a reopen waits for its own reply")
        << "open@0 reply:100@10 lost@500 reopened@3000" << qint64(3100) << false;
    QTest::newRow("another port waits for its own reply")
        << "open@0 reply:100@10 open:B@500" << qint64(600) << false;
    QTest::newRow("a reply read as the line closes does not make it")
        << "open@0 closing:100@10" << qint64(100) << false;
    QTest::newRow("close ends it") << "open@0 reply:100@10 close@500" << qint64(600) << false;
}

void TestLinkRules::headingIsLiveWhileThisConnectionAnswers()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(bool, live);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.rules().isHeadingLive(), live);
}

void TestLinkRules::goToThatChangesNothing_data()
{
    // What happened, and whether a go-to to heading then changes nothing
    // (nothing is sent, for any client).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<int>("heading");
    QTest::addColumn<bool>("changesNothing");

    // A target on its way: only a go-to elsewhere goes out.
    const QString toward231 = QStringLiteral("open@0 reply:100@10 goto:231@20");
    QTest::newRow("the target's whole degree") << toward231 << qint64(30) << 231 << true;
    // Within the threshold (a degree by default) of the target on its way.
    QTest::newRow("a degree from the target") << toward231 << qint64(30) << 232 << true;
    QTest::newRow("two degrees from the target") << toward231 << qint64(30) << 233 << false;
    QTest::newRow("target on its way, asked where the antenna is")
        << toward231 << qint64(30) << 100 << false;
    QTest::newRow("target north, asked 0") << "open@0 goto:0@10" << qint64(30) << 0 << true;
    QTest::newRow("target kept while the controller is silent")
        << toward231 << qint64(9000) << 231 << true;
    QTest::newRow("target kept across a reopen")
        << toward231 + QStringLiteral(" lost@100 reopened@600") << qint64(700) << 231 << true;

    // Standing (a stop given, or a go-to arrived): within a degree of the live heading.
    const QString standsAt100 = QStringLiteral("open@0 reply:100@10 cmd@20");
    QTest::newRow("at the heading") << standsAt100 << qint64(30) << 100 << true;
    QTest::newRow("a degree below") << standsAt100 << qint64(30) << 99 << true;
    QTest::newRow("a degree above") << standsAt100 << qint64(30) << 101 << true;
    QTest::newRow("two degrees away") << standsAt100 << qint64(30) << 102 << false;
    QTest::newRow("arrived at the target")
        << "open@0 goto:100@10 reply:101@20" << qint64(30) << 100 << true;
    QTest::newRow("heading north (360), asked 0")
        << "open@0 reply:360@10 cmd@20" << qint64(30) << 0 << true;
    QTest::newRow("heading north (360), asked 359")
        << "open@0 reply:360@10 cmd@20" << qint64(30) << 359 << true;
    QTest::newRow("heading 1, asked 359")
        << "open@0 reply:1@10 cmd@20" << qint64(30) << 359 << false;

    // Not known to stand, or no heading to go by: it goes out.
    QTest::newRow("before any command") << "open@0 reply:100@10" << qint64(30) << 100 << false;
    QTest::newRow("turning") << standsAt100 + QStringLiteral(" turn@30") << qint64(40) << 100
                             << false;
    QTest::newRow("a turn, then a stop")
        << "open@0 reply:100@10 turn@20 cmd@30" << qint64(40) << 100 << true;
    QTest::newRow("moves dropped at a loss: the controller may be turning")
        << standsAt100 + QStringLiteral(" lost@30 dropped@30 reopened@600 reply:100@700")
        << qint64(800) << 100 << false;
    QTest::newRow("closed on the way to a target: it carries on")
        << "open@0 reply:50@10 goto:100@20 close@30 open@40 reply:50@50" << qint64(60) << 50
        << false;
    QTest::newRow("no reply yet") << "open@0 cmd@20" << qint64(30) << 0 << false;
    QTest::newRow("the controller silent") << standsAt100 << qint64(8100) << 100 << false;
    QTest::newRow("the heading of the last connection")
        << standsAt100 + QStringLiteral(" lost@30 reopened@600") << qint64(700) << 100 << false;
    QTest::newRow("another port") << standsAt100 + QStringLiteral(" open:B@30 reply:100@40")
                                  << qint64(50) << 100 << false;
}

void TestLinkRules::goToThatChangesNothing()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(int, heading);
    QFETCH(bool, changesNothing);
    Run run;
    QVERIFY(run.play(steps, until));
    // What the rules know, decided by the travel rules with the defaults.
    const angle::GoToDecision decision = angle::Steering().decide(
        angle::GoToAsk::once(angle::AntennaBearing::fromWholeDegrees(heading)),
        run.rules().travelFacts());
    QCOMPARE(!decision.sends(), changesNothing);
}

void TestLinkRules::timingsAreThoseGiven()
{
    // The same rules on other timings: what tests of the layers above rely on.
    LinkTimings fast;
    fast.pollIntervalMs = 100;
    fast.reopenSettleMs = 10;
    fast.reopenRetryMs = 50;
    fast.reopenRetryLongestMs = 200;
    fast.writeMsPerByte = 5;
    fast.writeMsConstant = 40;
    Run run(fast);
    QVERIFY(run.play("open@0 start:2@0 took@100 lost@450", 1000));
    QCOMPARE(run.polls(), QStringLiteral("100 200 300 400"));
    QCOMPARE(run.states(), QStringLiteral("Connected@0 Stalled@50 Connected@100 NoReply@400 "
                                          "Lost@450 Reopening@500 Lost@500 Reopening@600 "
                                          "Lost@600 Reopening@800 Lost@800 Reopening@1000 "
                                          "Lost@1000"));
    QCOMPARE(run.attempts(), QStringLiteral("500 failed, 600 failed, 800 failed, 1000 failed"));
}

QTEST_APPLESS_MAIN(TestLinkRules)
#include "tst_linkrules.moc"
