/*
 * Replays short scripts of input and wake-ups on a blink rule, with the times passed in as
 * numbers, so no clock or timer is needed. Each step reports whether it started or stopped the
 * cursor; the final state and the next wake-up are compared once the script has run.
 */
#include "ui/BlinkTimeoutRule.h"

#include <QTest>

namespace {

constexpr qint64 kTimeoutMs = 10'000;

} // namespace

// When the text cursor blinks, as tables of input and wake-up times.
class TestBlinkTimeoutRule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsInputAndWakeUps_data();
    void followsInputAndWakeUps();
};

void TestBlinkTimeoutRule::followsInputAndWakeUps_data()
{
    // Steps after a start at 0 ms: "i" input, "w" a wake-up, at that many ms;
    // a "!" after one means that step starts or stops the cursor.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("blinking");
    QTest::addColumn<qint64>("nextWake"); // -1: none

    QTest::newRow("blinks at start") << "" << true << kTimeoutMs;
    QTest::newRow("stops at the timeout") << "w10000!" << false << qint64(-1);
    QTest::newRow("an early wake-up waits on") << "w9999" << true << kTimeoutMs;
    // Input at 4000 moves the stop to 4000 + 10000 = 14000, so the wake-up at 10000 changes
    // nothing.
    QTest::newRow("input puts the timeout off") << "i4000 w10000 w14000!" << false << qint64(-1);
    QTest::newRow("input while blinking changes nothing yet") << "i5000" << true << qint64(15000);
    // The timeout counts from the restart: 12000 + 10000 = 22000.
    QTest::newRow("input starts a stopped cursor") << "w10000! i12000!" << true << qint64(22000);
    QTest::newRow("more input after the start")
        << "w10000! i12000! i12001" << true << qint64(22001);
    QTest::newRow("stopped until input, whatever wakes it")
        << "w10000! w30000" << false << qint64(-1);
    QTest::newRow("stops again after a restart")
        << "w10000! i12000! w21999 w22000!" << false << qint64(-1);
    QTest::newRow("a late wake-up stops it") << "w60000!" << false << qint64(-1);
}

void TestBlinkTimeoutRule::followsInputAndWakeUps()
{
    QFETCH(QString, steps);
    QFETCH(bool, blinking);
    QFETCH(qint64, nextWake);

    BlinkTimeoutRule rule(kTimeoutMs, 0);
    for (QString step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool changes = step.endsWith(QLatin1Char('!'));
        if (changes)
            step.chop(1);
        const qint64 at = step.mid(1).toLongLong();
        const bool changed = step.startsWith(QLatin1Char('i')) ? rule.input(at) : rule.wake(at);
        // Checked at each step, so a change at the wrong moment fails even when the end state is
        // right.
        QVERIFY2(changed == changes, qPrintable(step));
    }
    QCOMPARE(rule.isBlinking(), blinking);
    // No wake-up is expected once the cursor has stopped; -1 stands for that in the table.
    QCOMPARE(rule.nextWake().value_or(-1), nextWake);
}

QTEST_APPLESS_MAIN(TestBlinkTimeoutRule)
#include "tst_blinktimeoutrule.moc"
