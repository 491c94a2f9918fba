/*
 * Plays scripts of timed events against HamlibLinkRules and compares what comes out with expected
 * texts. Run stands in for both the rotator object and its worker: it passes the operator's steps
 * to the rules, takes the calls they hand out, ends those calls as the script says, and wakes the
 * rules when they ask. Time is a plain number that Run moves forward, so a minute of polling takes
 * no real time and each result falls on an exact millisecond. Changes of state and target are
 * logged as they appear, and every test compares one or two of these logs.
 */
#include "hamlib/HamlibLinkRules.h"

#include <QMetaEnum>
#include <QTest>

namespace {

using State = LinkRules::LinkState;

// These names make up the expected texts in the tables, so changing one here means changing the
// rows too. The two turns are shortened to Ccw and Cw.
QString callName(HamlibCall call)
{
    switch (call) {
    case HamlibCall::Open:
        return QStringLiteral("Open");
    case HamlibCall::Close:
        return QStringLiteral("Close");
    case HamlibCall::Position:
        return QStringLiteral("Position");
    case HamlibCall::GoTo:
        return QStringLiteral("GoTo");
    case HamlibCall::TurnAnticlockwise:
        return QStringLiteral("Ccw");
    case HamlibCall::TurnClockwise:
        return QStringLiteral("Cw");
    case HamlibCall::Stop:
        return QStringLiteral("Stop");
    case HamlibCall::Park:
        return QStringLiteral("Park");
    }
    return {};
}

// "123" or "123/45".
QString positionText(const HamlibPosition &position)
{
    // QString::number() drops trailing zeros, so 90.0 becomes "90" and 44.2 stays "44.2".
    QString text = QString::number(position.azimuth);
    if (position.elevation)
        text += QLatin1Char('/') + QString::number(*position.elevation);
    return text;
}

// Reads a step's argument, with a comma where the logs have a slash: "123,45" is azimuth 123,
// elevation 45. Without a comma the elevation stays unset, which is not the same as 0: "200" is a
// go-to by azimuth alone.
HamlibPosition positionOf(const QString &text)
{
    HamlibPosition position;
    position.azimuth = text.section(QLatin1Char(','), 0, 0).toDouble();
    if (text.contains(QLatin1Char(',')))
        position.elevation = text.section(QLatin1Char(','), 1, 1).toDouble();
    return position;
}

// The rules driven as HamlibRotator drives them, with a worker of the test's
// own and a clock of its own: each step happens at its time; between steps
// the rules are woken at the times they ask for, and whenever the worker has
// no call, it takes the next.
//
// Steps are "what@ms" or "what:argument@ms":
//   open, await      the operator's open (await: a failure is waited for)
//   close
//   goto:A, goto:A,E a go-to to azimuth A (and elevation E)
//   cw, ccw, stop, park
//   hold, release    polling held, and released
//   at:A,E           where the rotator is: what a poll reads
// How the worker's calls end:
//   quick            at once (as from the start)
//   slow:N           N ms after they are handed out
//   stuck            never, until "end" (which ends the call out as quick would)
//   silent, answers  polls end unanswered, or with the position
//   refuse, obey     commands end refused, or done
//   break            the next poll or command finds the device gone
//   busy, free       opens fail, or succeed (as from the start)
//   there:X, gone    what is at the device's path ("a" from the start)
//
// What came of it, as texts: the calls handed out ("Open@0 Position@2000
// GoTo:90@2500"), each change of the link's state ("Connected@0
// NoReply@8000"), each change of the target ("90/45@100 -@4100"), the
// commands refused ("Cw@0").
class Run {
public:
    explicit Run(const LinkTimings &timings = {})
        : m_rules(timings)
    {
    }

    // Plays the steps in order, then lets time run on to untilMs. It returns false for a script
    // that cannot be played: a step without a time, a time that goes back, an unknown word, or an
    // "end" with no call out. Steps at the same time take effect in the order written.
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
            // What is due up to and including the step's time happens before the step. A poll due
            // at 4500 is therefore logged ahead of a go-to asked for at 4500.
            if (!runUntil(when))
                return false;
            // runUntil() leaves the clock at the last thing that happened, which may be well
            // before this step.
            m_now = when;
            if (!apply(what, argument))
                return false;
            // Lets the worker take a call the step has made ready, still at the step's own time.
            settle();
        }
        return runUntil(untilMs);
    }

    const HamlibLinkRules &rules() const { return m_rules; }
    QString calls() const { return m_calls.join(QLatin1Char(' ')); }
    QString states() const { return m_states.join(QLatin1Char(' ')); }
    QString targets() const { return m_targets.join(QLatin1Char(' ')); }
    QString refused() const { return m_refused.join(QLatin1Char(' ')); }

private:
    // How the worker's next calls end: inside settle(), at a time set when they are handed out, or
    // by an "end" step. A call that is already out keeps the way it was given.
    enum class Mode { Quick, Slow, Stuck };

    // Turns one step into a call on the rules or a change in how the worker and the device behave.
    // An unknown word returns false, so a misspelt step fails its row instead of being skipped.
    bool apply(const QString &what, const QString &argument)
    {
        if (what == u"open" || what == u"await")
            m_rules.openAsked(m_now, QStringLiteral("A"), what == u"await");
        else if (what == u"close")
            m_rules.closeAsked();
        else if (what == u"goto")
            command(HamlibCall::GoTo, positionOf(argument));
        else if (what == u"cw")
            command(HamlibCall::TurnClockwise);
        else if (what == u"ccw")
            command(HamlibCall::TurnAnticlockwise);
        else if (what == u"stop")
            command(HamlibCall::Stop);
        else if (what == u"park")
            command(HamlibCall::Park);
        else if (what == u"hold" || what == u"release")
            m_rules.holdPolling(m_now, what == u"hold");
        else if (what == u"at")
            m_position = positionOf(argument);
        else if (what == u"quick")
            m_mode = Mode::Quick;
        else if (what == u"slow") {
            m_mode = Mode::Slow;
            m_slowMs = argument.toInt();
        } else if (what == u"stuck")
            m_mode = Mode::Stuck;
        else if (what == u"end") {
            // An "end" with nothing out means that the row's author and the rules disagree on what
            // is running, so the script stops.
            if (!m_out)
                return false;
            endCall();
        } else if (what == u"silent" || what == u"answers")
            m_silent = what == u"silent";
        else if (what == u"refuse" || what == u"obey")
            m_refuse = what == u"refuse";
        else if (what == u"break")
            m_breakNext = true;
        else if (what == u"busy" || what == u"free")
            m_opens = what == u"free";
        else if (what == u"there") {
            // A device that appears is reported to the rules at once. One that goes, below, is
            // not: the rules learn of it from the presence passed when a call ends.
            m_identity = argument.toLatin1();
            m_rules.pathChanged(m_now, m_identity);
        } else if (what == u"gone")
            m_identity.clear();
        else
            return false;
        return true;
    }

    // Logs a command only when the rules refuse it. An accepted one shows up among the calls once
    // the worker gets it, perhaps later, or not at all if another replaces it while it waits.
    void command(HamlibCall call, const HamlibPosition &target = {})
    {
        if (!m_rules.commandAsked(m_now, call, target))
            m_refused.append(callName(call) + QLatin1Char('@') + QString::number(m_now));
    }

    // An empty identity means that nothing is at the path.
    DevicePresence presence() const { return {!m_identity.isEmpty(), m_identity}; }

    // Hands the worker its next call while it has none, ending those it
    // ends at once.
    void settle()
    {
        // Logs what the step itself changed before a quick call can change it again. A go-to that
        // is refused at once sets the target and clears it in the same millisecond, and "10@100
        // -@100" needs both to be seen.
        note();
        // One call is out at a time. A quick call ends within the loop, and endCall() comes back
        // here through settle(), so a whole queue can drain at a single time.
        while (!m_out) {
            const std::optional<HamlibCallOrder> order = m_rules.takeNextCall();
            if (!order)
                break;
            QString name = callName(order->call);
            if (order->call == HamlibCall::GoTo)
                name += QLatin1Char(':') + positionText(order->position);
            m_calls.append(name + QLatin1Char('@') + QString::number(m_now));
            // Set before endCall(), which reads it.
            m_out = order->call;
            if (m_mode == Mode::Quick)
                endCall();
            else if (m_mode == Mode::Slow)
                m_endAt = m_now + m_slowMs;
        }
        note();
    }

    // Ends the call that is out; there must be one. The result follows the modes in force now, not
    // those at the time the call was handed out, so a poll taken while the rotator answered can
    // still end unanswered.
    void endCall()
    {
        const HamlibCall call = *m_out;
        // Cleared before the rules are told, so that settle() below finds the worker idle and can
        // hand it the next call.
        m_out.reset();
        m_endAt.reset();
        HamlibOutcome outcome = HamlibOutcome::Done;
        std::optional<HamlibPosition> position;
        if (call == HamlibCall::Open) {
            if (!m_opens)
                outcome = HamlibOutcome::NoAnswer;
        } else if (call != HamlibCall::Close && m_breakNext) {
            // One break spoils one call. Opens and closes do not use it up, and it goes ahead of
            // "silent" and "refuse".
            m_breakNext = false;
            outcome = HamlibOutcome::Gone;
        } else if (call == HamlibCall::Position) {
            if (m_silent)
                outcome = HamlibOutcome::NoAnswer;
            else
                position = m_position;
        } else if (call != HamlibCall::Close && m_refuse) {
            outcome = HamlibOutcome::Refused;
        }
        // The presence goes with every end, because after a loss the rules choose by it between
        // trying again after a pause and waiting for the device to return.
        m_rules.callEnded(m_now, outcome, position, presence());
        settle();
    }

    // Wakes the rules, and ends slow calls, at every time due up to untilMs.
    // False when they ask to be woken again and again without time passing.
    bool runUntil(qint64 untilMs)
    {
        int sameTime = 0;
        for (;;) {
            std::optional<qint64> due = m_rules.nextWake();
            // When a call's end and a wake fall on the same time, the end goes first, so an answer
            // that has just come is counted before the rules judge the silence.
            if (m_endAt && (!due || *m_endAt <= *due))
                due = m_endAt;
            if (!due)
                break;
            // A wake may be asked for at a time already past. It is then served now, as the clock
            // does not run backwards.
            const qint64 at = qMax(*due, m_now);
            // Something due exactly at untilMs still happens. The rows that stop at 7999 and at
            // 8000 rely on this to pin a limit to the millisecond.
            if (at > untilMs)
                break;
            sameTime = at == m_now ? sameTime + 1 : 0;
            // A few turns at one time are normal, such as a call's end followed by a wake. More
            // than ten in a row without the clock moving would be an endless loop, and the row
            // fails instead of hanging.
            if (sameTime > 10)
                return false;
            m_now = at;
            if (m_endAt && *m_endAt <= at) {
                endCall();
                // The end may have changed when the rules want to be woken, so the due time is
                // worked out afresh.
                continue;
            }
            const LinkRules::Due what = m_rules.wake(at);
            // Logs what the wake alone changed, before a new attempt to open can change the state
            // again.
            note();
            if (what.reopen)
                m_rules.reopenDue(presence());
            settle();
        }
        return true;
    }

    // Compares the state and the target with those last logged and writes down the differences. A
    // change undone between two calls of note() would leave no trace, which is why it is called
    // around each step that can change something.
    void note()
    {
        const State state = m_rules.linkState();
        if (state != m_state) {
            m_state = state;
            // The key is the enumerator's own name, so the expected texts use the names of
            // LinkState.
            m_states.append(QLatin1String(QMetaEnum::fromType<State>().valueToKey(int(state))) +
                            QLatin1Char('@') + QString::number(m_now));
        }
        const std::optional<HamlibPosition> target = m_rules.target();
        if (target != m_target) {
            m_target = target;
            m_targets.append((target ? positionText(*target) : QStringLiteral("-")) +
                             QLatin1Char('@') + QString::number(m_now));
        }
    }

    HamlibLinkRules m_rules;
    qint64 m_now = 0;
    Mode m_mode = Mode::Quick;
    int m_slowMs = 0;
    // The call the worker is busy with; empty while it is idle.
    std::optional<HamlibCall> m_out;
    // When that call ends, set for slow calls only. A stuck call has none and waits for its "end"
    // step.
    std::optional<qint64> m_endAt;
    bool m_silent = false;
    bool m_refuse = false;
    bool m_breakNext = false;
    bool m_opens = true;
    QByteArray m_identity = "a";
    HamlibPosition m_position;
    // The state and target last logged. They start as the rules do, closed and without a target,
    // so the logs hold no entry for the start.
    State m_state = State::Closed;
    std::optional<HamlibPosition> m_target;
    QStringList m_calls;
    QStringList m_states;
    QStringList m_targets;
    QStringList m_refused;
};

} // namespace

// What a Hamlib rotator hands its worker and when, how it judges the
// rotator, when it tries a lost one again and when a go-to has arrived:
// each rule as a table of events and milliseconds, on the panel's timings
// (a poll every 2000 ms; a lost device tried after 2, 4, 8, 16 s).
class TestHamlibLinkRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pollsAtThePeriod_data();
    void pollsAtThePeriod();
    void noReplyAfterThreePollsThatFailOrHang_data();
    void noReplyAfterThreePollsThatFailOrHang();
    void callsWaitBounded_data();
    void callsWaitBounded();
    void lostDeviceIsTriedAgain_data();
    void lostDeviceIsTriedAgain();
    void lateEndsOfAReplacedConnectionChangeNothing_data();
    void lateEndsOfAReplacedConnectionChangeNothing();
    void targetUntilArrivalOnEachAxis_data();
    void targetUntilArrivalOnEachAxis();
};

void TestHamlibLinkRules::pollsAtThePeriod_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("calls");

    QTest::newRow("nothing open, nothing called") << "" << qint64(10000) << "";
    QTest::newRow("a full period after the open, then one a period")
        << "open@0" << qint64(7000) << "Open@0 Position@2000 Position@4000 Position@6000";
    // The open ends at 700, so the first poll comes at 2700. That poll takes 700 ms as well, yet
    // the next is at 4700: between polls the period runs from start to start.
    QTest::newRow("the period from the open's end")
        << "slow:700@0 open@0" << qint64(5000) << "Open@0 Position@2700 Position@4700";
    // The stop at 3000 moves the poll due at 4000 to 5000.
    QTest::newRow("a command restarts the period")
        << "open@0 stop@3000" << qint64(7500)
        << "Open@0 Position@2000 Stop@3000 Position@5000 Position@7000";
    // The go-to at 2500 moves the poll from 4000 to 4500, and the one at 3500 leaves it there. If
    // each go-to pushed the poll back, one a second would keep the position from ever being read.
    QTest::newRow("a tracker's go-tos a second apart restart it only once")
        << "open@0 goto:10@2500 goto:20@3500 goto:30@4500 goto:40@5500" << qint64(7000)
        << "Open@0 Position@2000 GoTo:10@2500 GoTo:20@3500 Position@4500 GoTo:30@4500 "
           "GoTo:40@5500 Position@6500";
    QTest::newRow("held, no polls; released, a full period later")
        << "open@0 hold@1000 release@5000" << qint64(9500) << "Open@0 Position@7000 Position@9000";
    QTest::newRow("a slow poll is not followed at once by the next")
        << "open@0 slow:1900@1000" << qint64(7000)
        << "Open@0 Position@2000 Position@4000 Position@6000";
    QTest::newRow("closed, no more polls")
        << "open@0 close@3000" << qint64(10000) << "Open@0 Position@2000 Close@3000";
}

void TestHamlibLinkRules::pollsAtThePeriod()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, calls);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.calls(), calls);
}

void TestHamlibLinkRules::noReplyAfterThreePollsThatFailOrHang_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("states");
    QTest::addColumn<bool>("live");

    QTest::newRow("answered polls") << "open@0" << qint64(20000) << "Connected@0" << true;
    // The state is still Connected, but no poll has been answered, so the position is not live.
    QTest::newRow("two failed polls are not enough")
        << "silent@0 open@0" << qint64(7999) << "Connected@0" << false;
    // The first poll without an answer is at 2000, and three periods of 2000 ms later it is 8000.
    QTest::newRow("the third makes it NoReply")
        << "silent@0 open@0" << qint64(8000) << "Connected@0 NoReply@8000" << false;
    // Polling goes on in NoReply, so the poll at 10000 can bring the link back.
    QTest::newRow("the next answer ends it") << "silent@0 open@0 answers@9000" << qint64(10000)
                                             << "Connected@0 NoReply@8000 Connected@10000" << true;
    // The limit is the same as for polls that fail: a call that hangs never reports an end, so the
    // rules must judge by time.
    QTest::newRow("a poll that does not come back")
        << "open@0 stuck@1000" << qint64(8000) << "Connected@0 NoReply@8000" << false;
    // The "quick" step does not free the poll that is stuck; "end" does, at 9000, and its answer
    // counts although it is late.
    QTest::newRow("a poll that comes back late ends it")
        << "open@0 stuck@1000 quick@8500 end@9000" << qint64(9500)
        << "Connected@0 NoReply@8000 Connected@9000" << true;
    // The go-to at 1000 puts the next poll at 3000, where it has to wait behind the hung command.
    // Three periods from there make 9000.
    QTest::newRow("a command that hangs holds the polls up")
        << "open@0 stuck@500 goto:90@1000" << qint64(9000) << "Connected@0 NoReply@9000" << false;
    QTest::newRow("answers slower than a period are answers all the same")
        << "open@0 slow:2500@1000" << qint64(20000) << "Connected@0" << true;
    QTest::newRow("answers within the period are none")
        << "slow:1500@0 open@0" << qint64(20000) << "Connected@1500" << true;
    // A refusal shows that the rotator is talking. The polls between the go-tos are answered, so
    // the link stays up.
    QTest::newRow("failed commands do not count")
        << "refuse@0 open@0 goto:10@2500 goto:10@4600 goto:10@6700" << qint64(9000) << "Connected@0"
        << true;
}

void TestHamlibLinkRules::noReplyAfterThreePollsThatFailOrHang()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, states);
    QFETCH(bool, live);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.states(), states);
    QCOMPARE(run.rules().isPositionLive(), live);
}

void TestHamlibLinkRules::callsWaitBounded_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("refused");

    // Only one move can wait. Go-to 20 is overwritten before the worker is free, and 30 follows 10
    // at 1900. The poll at 3500 is a period after the first go-to, not after the later ones.
    QTest::newRow("the newest go-to replaces one that waits")
        << "open@0 stuck@1000 goto:10@1500 goto:20@1600 goto:30@1700 quick@1800 end@1900"
        << qint64(3600) << "Open@0 GoTo:10@1500 GoTo:30@1900 Position@3500"
        << "";
    QTest::newRow("a turn replaces a go-to that waits")
        << "open@0 stuck@1000 goto:10@1500 goto:20@1600 ccw@1700 quick@1800 end@1900"
        << qint64(3000) << "Open@0 GoTo:10@1500 Ccw@1900"
        << "";
    // The turn asked for at 1600 is never handed out, since it would set the rotator moving again
    // after the stop.
    QTest::newRow("a stop goes first and cancels the move that waits")
        << "open@0 stuck@1000 goto:10@1500 cw@1600 stop@1700 quick@1800 end@1900" << qint64(3000)
        << "Open@0 GoTo:10@1500 Stop@1900"
        << "";
    // The stop cancels only what was waiting before it. Both calls go out at 1900 because the
    // worker is quick by then.
    QTest::newRow("a move after the stop goes after it")
        << "open@0 stuck@1000 goto:10@1500 stop@1700 goto:20@1750 quick@1800 end@1900"
        << qint64(3000) << "Open@0 GoTo:10@1500 Stop@1900 GoTo:20@1900"
        << "";
    // The periods at 4000, 6000 and 8000 pass while the first poll hangs, and they leave a single
    // poll to hand out when it ends.
    QTest::newRow("one poll waits, however many periods pass")
        << "open@0 stuck@1000 quick@9500 end@10000" << qint64(10100)
        << "Open@0 Position@2000 Position@10000"
        << "";
    // The stop cancels the park, so Park is missing from the calls. The poll has been waiting
    // since 4000 but still goes last, so that commands are not held up by it.
    QTest::newRow("a stop and a move go before the poll that waits")
        << "open@0 stuck@1000 park@4100 stop@4200 cw@4300 quick@4400 end@4500" << qint64(4600)
        << "Open@0 Position@2000 Stop@4500 Cw@4500 Position@4500"
        << "";
    QTest::newRow("commands before the open are refused")
        << "cw@0 goto:10@0 open@100 stop@200" << qint64(300) << "Open@100 Stop@200"
        << "Cw@0 GoTo@0";
    QTest::newRow("commands while the open is being made are refused")
        << "stuck@0 open@0 park@100 quick@200 end@300" << qint64(400) << "Open@0"
        << "Park@100";
    QTest::newRow("commands after a close are refused")
        << "open@0 close@100 stop@200" << qint64(300) << "Open@0 Close@100"
        << "Stop@200";
}

void TestHamlibLinkRules::callsWaitBounded()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, calls);
    QFETCH(QString, refused);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.calls(), calls);
    QCOMPARE(run.refused(), refused);
}

void TestHamlibLinkRules::lostDeviceIsTriedAgain_data()
{
    // A device at "A"; at its path is "a" unless a step says otherwise.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("states");

    // Each pause counts from the attempt before: 2000 + 2000, then + 4000, + 8000, + 16000, and +
    // 16000 again, which gives 4000, 8000, 16000, 32000 and 48000.
    QTest::newRow("a device that breaks is tried again, the pause doubling to 16 s")
        << "open@0 break@1000 busy@1000" << qint64(49000)
        << "Open@0 Position@2000 Open@4000 Open@8000 Open@16000 Open@32000 Open@48000"
        << "Connected@0 Lost@2000 Reopening@4000 Lost@4000 Reopening@8000 Lost@8000 "
           "Reopening@16000 Lost@16000 Reopening@32000 Lost@32000 Reopening@48000 Lost@48000";
    // The device is free from 5000, but the attempt waits for its turn at 8000: nothing at the
    // path has changed to bring it forward.
    QTest::newRow("the attempt that opens it ends the wait, and polls go on")
        << "open@0 break@1000 busy@1000 free@5000" << qint64(10500)
        << "Open@0 Position@2000 Open@4000 Open@8000 Position@10000"
        << "Connected@0 Lost@2000 Reopening@4000 Lost@4000 Reopening@8000 Connected@8000";
    QTest::newRow("a command that finds it gone loses it too")
        << "open@0 break@500 stop@1000" << qint64(3000) << "Open@0 Stop@1000 Open@3000"
        << "Connected@0 Lost@1000 Reopening@3000 Connected@3000";
    // The return at 5000 starts the attempt, and the open follows 500 ms later. The poll at 6000
    // comes sooner than a full period after that open.
    QTest::newRow("a serial device that went is tried at once when it is back")
        << "open@0 gone@1500 break@1500 there:b@5000" << qint64(6000)
        << "Open@0 Position@2000 Open@5500 Position@6000"
        << "Connected@0 Lost@2000 Reopening@5000 Connected@5500";
    // With nothing at the path, no pause runs out and no open is tried. Only a report that the
    // path has changed would start one.
    QTest::newRow("nothing there, nothing tried")
        << "open@0 gone@1500 break@1500" << qint64(60000) << "Open@0 Position@2000"
        << "Connected@0 Lost@2000";
    // The state never leaves Closed, so no change is logged and no further attempt follows.
    QTest::newRow("the operator's open that fails ends there")
        << "busy@0 open@0" << qint64(30000) << "Open@0"
        << "";
    // The same failure counts as a loss when the open is to be awaited, with the same pauses:
    // 2000, then 4000 more.
    QTest::newRow("an open that fails is awaited when asked")
        << "busy@0 await@0 free@5000" << qint64(6500) << "Open@0 Open@2000 Open@6000"
        << "Lost@0 Reopening@2000 Lost@2000 Reopening@6000 Connected@6000";
    // No Close is handed to the worker, since the lost device is not open at this point.
    QTest::newRow("a close ends the wait")
        << "open@0 break@1000 busy@1000 close@3000" << qint64(30000) << "Open@0 Position@2000"
        << "Connected@0 Lost@2000 Closed@3000";
    // The new open first closes the old link, so Closed is logged in the same millisecond as
    // Connected.
    QTest::newRow("an open by the operator ends the wait")
        << "open@0 break@1000 busy@1000 free@2500 open@3000" << qint64(3500)
        << "Open@0 Position@2000 Open@3000"
        << "Connected@0 Lost@2000 Closed@3000 Connected@3000";
}

void TestHamlibLinkRules::lostDeviceIsTriedAgain()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, calls);
    QFETCH(QString, states);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.calls(), calls);
    QCOMPARE(run.states(), states);
}

void TestHamlibLinkRules::lateEndsOfAReplacedConnectionChangeNothing_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("states");

    // The operator sees Closed at 3000, while the worker can close the device only when the hung
    // poll returns at 4000.
    QTest::newRow("closed while a poll hangs: the device is closed after it")
        << "open@0 stuck@1000 close@3000 quick@3500 end@4000" << qint64(10000)
        << "Open@0 Position@2000 Close@4000"
        << "Connected@0 Closed@3000";
    // The open succeeds at 300 but is no longer wanted, so the link never shows Connected. The
    // device was opened all the same, and so it must be closed.
    QTest::newRow("closed while the open is made: the device is closed after it")
        << "stuck@0 open@0 close@100 quick@200 end@300" << qint64(5000) << "Open@0 Close@300"
        << "";
    // Here no Close goes out between the two opens. The old poll's answer at 4000 does not count
    // for the new link, which becomes Connected when its own open ends.
    QTest::newRow("opened again while a poll hangs: the new open follows it")
        << "open@0 stuck@1000 open@3000 quick@3500 end@4000" << qint64(6100)
        << "Open@0 Position@2000 Open@4000 Position@6000"
        << "Connected@0 Closed@3000 Connected@4000";
    // The poll ends with the device gone, so there is nothing left to close, and the closed link
    // must not turn to Lost and start trying again.
    QTest::newRow("a late failure of a closed connection loses nothing")
        << "open@0 stuck@1000 break@1000 close@3000 quick@3500 end@4000" << qint64(30000)
        << "Open@0 Position@2000"
        << "Connected@0 Closed@3000";
}

void TestHamlibLinkRules::lateEndsOfAReplacedConnectionChangeNothing()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, calls);
    QFETCH(QString, states);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.calls(), calls);
    QCOMPARE(run.states(), states);
}

void TestHamlibLinkRules::targetUntilArrivalOnEachAxis_data()
{
    // Polls at 2100, 4100, ... after a go-to at 100.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("targets");

    // At 2100 the azimuth is 0.5 off but the elevation 15, so the target stays. At 4100 the
    // elevation is 0.8 off and both axes are within the degree.
    QTest::newRow("arrived within a degree on both axes")
        << "open@0 goto:123,45@100 at:122.5,30@1000 at:123,44.2@3000" << qint64(6000)
        << "123/45@100 -@4100";
    QTest::newRow("azimuth there, elevation not yet")
        << "open@0 goto:123,45@100 at:123,40@1000" << qint64(6000) << "123/45@100";
    // The azimuth is 0.8 off. The elevation of 10 that the poll reads plays no part, as none was
    // asked for.
    QTest::newRow("a go-to without elevation arrives by azimuth")
        << "open@0 goto:200@100 at:199.2,10@1000" << qint64(3000) << "200@100 -@2100";
    // Both are the same bearing but a full turn apart on a rotator with overlap, so they are
    // compared as plain numbers and the target stays.
    QTest::newRow("azimuths are Hamlib's: -90 is not 270")
        << "open@0 goto:-90@100 at:270@1000" << qint64(6000) << "-90@100";
    // The target goes when the turn is asked for at 500, without waiting for a poll.
    QTest::newRow("a turn drops it")
        << "open@0 goto:10@100 cw@500" << qint64(3000) << "10@100 -@500";
    QTest::newRow("a stop drops it")
        << "open@0 goto:10@100 stop@500" << qint64(3000) << "10@100 -@500";
    QTest::newRow("a park drops it")
        << "open@0 goto:10@100 park@500" << qint64(3000) << "10@100 -@500";
    // The target is set when the go-to is accepted and cleared when the worker reports the
    // refusal, here in the same millisecond.
    QTest::newRow("a go-to that failed drops it")
        << "refuse@0 open@0 goto:10@100" << qint64(3000) << "10@100 -@100";
    // The poll at 2100 finds the device gone, and the attempts to open it fail. The target
    // outlives all this until the close at 9000.
    QTest::newRow("it stays while the device is lost, and close drops it")
        << "open@0 goto:10@100 break@1000 busy@1000 close@9000" << qint64(10000) << "10@100 -@9000";
}

void TestHamlibLinkRules::targetUntilArrivalOnEachAxis()
{
    QFETCH(QString, steps);
    QFETCH(qint64, until);
    QFETCH(QString, targets);
    Run run;
    QVERIFY(run.play(steps, until));
    QCOMPARE(run.targets(), targets);
}

// The clock is simulated and no signals are used, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestHamlibLinkRules)
#include "tst_hamlib_linkrules.moc"
