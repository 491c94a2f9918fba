/*
 * Feeds byte chunks to the controller model and compares the commands, replies and movement that
 * come out with tables of expected results. Functions ending in _data fill rows that Qt Test hands
 * one by one to the function of the same name without the suffix, and each model row starts from a
 * fresh model. Time is simulated by passing milliseconds to advance(), so no test waits. The
 * remaining tests cover the noise generator, which must repeat itself for a given seed, and the
 * escaping of bytes into printable text.
 */
#include "sim/ControllerModel.h"
#include "sim/NoiseSource.h"
#include "sim/SimLog.h"

#include <QTest>

#include <algorithm>

using sim::ControllerModel;
using Verdict = ControllerModel::Verdict;
using Motion = ControllerModel::Motion;
using Halt = ControllerModel::Halt;

class TestSimulatorModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framing_data();
    void framing();
    void statusReply_data();
    void statusReply();
    void pollSeesEarlierCommandsOfTheSameChunk();
    void motion_data();
    void motion();
    void noiseBursts();
    void noiseRepeatsWithItsSeed();
    void escaping_data();
    void escaping();
};

// The texts and verdicts run in parallel, one entry per carriage return in the chunks, because a
// line is finished by its carriage return and not by the end of a chunk.
void TestSimulatorModel::framing_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<QList<Verdict>>("verdicts");

    QTest::newRow("poll") << QByteArrayList{"C\r"} << QByteArrayList{"C"}
                          << QList<Verdict>{Verdict::Poll};
    QTest::newRow("every single letter in one chunk")
        << QByteArrayList{"C\rL\rR\rS\rP\rO\r"} << QByteArrayList{"C", "L", "R", "S", "P", "O"}
        << QList<Verdict>{Verdict::Poll, Verdict::Anticlockwise, Verdict::Clockwise,
                          Verdict::Stop, Verdict::PowerOn,       Verdict::PowerOff};
    // The model has to keep an unfinished line between calls. The last digit is a check digit, the
    // digit sum modulo 10: 0+4+5 = 9.
    QTest::newRow("go-to split over chunks")
        << QByteArrayList{"M04", "59", "\r"} << QByteArrayList{"M0459"}
        << QList<Verdict>{Verdict::GoTo};
    QTest::newRow("no carriage return yet")
        << QByteArrayList{"C"} << QByteArrayList{} << QList<Verdict>{};
    // Line feeds vanish wherever they stand, even between the letter and its carriage return.
    QTest::newRow("line feeds skipped")
        << QByteArrayList{"\nC\r\n", "S\n\r"} << QByteArrayList{"C", "S"}
        << QList<Verdict>{Verdict::Poll, Verdict::Stop};
    QTest::newRow("lower-case letter")
        << QByteArrayList{"c\r"} << QByteArrayList{"c"} << QList<Verdict>{Verdict::Unknown};
    QTest::newRow("control character before the letter")
        << QByteArrayList{"\aC\r"} << QByteArrayList{"\aC"} << QList<Verdict>{Verdict::Unknown};
    QTest::newRow("empty line") << QByteArrayList{"\r"} << QByteArrayList{""}
                                << QList<Verdict>{Verdict::Unknown};
    QTest::newRow("letter with a blank")
        << QByteArrayList{"C \r"} << QByteArrayList{"C "} << QList<Verdict>{Verdict::Unknown};
    QTest::newRow("wrong check digit") << QByteArrayList{"M0458\r"} << QByteArrayList{"M0458"}
                                       << QList<Verdict>{Verdict::WrongCheckDigit};
    // 3+5+9 = 17, of which just the last digit, 7, is sent.
    QTest::newRow("359, digit sum loses ten")
        << QByteArrayList{"M3597\r"} << QByteArrayList{"M3597"} << QList<Verdict>{Verdict::GoTo};
    // Writing out 17 makes the line one character too long, so the verdict is Unknown and not
    // WrongCheckDigit.
    QTest::newRow("359 with the plain digit sum")
        << QByteArrayList{"M35917\r"} << QByteArrayList{"M35917"}
        << QList<Verdict>{Verdict::Unknown};
    // 2+9+9 = 20 tells modulo 10 from taking ten off once, which would leave 10.
    QTest::newRow("299, digit sum 20 gives 0")
        << QByteArrayList{"M2990\r"} << QByteArrayList{"M2990"} << QList<Verdict>{Verdict::GoTo};
    QTest::newRow("299 with ten taken off the sum once")
        << QByteArrayList{"M29910\r"} << QByteArrayList{"M29910"}
        << QList<Verdict>{Verdict::Unknown};
    // The check digit is right, 3+6+0 = 9, so the heading alone causes the refusal. A go-to cannot
    // name 360, although status replies use it for north.
    QTest::newRow("go-to beyond 359") << QByteArrayList{"M3609\r"} << QByteArrayList{"M3609"}
                                      << QList<Verdict>{Verdict::HeadingOutOfRange};
    QTest::newRow("go-to with three digits")
        << QByteArrayList{"M045\r"} << QByteArrayList{"M045"} << QList<Verdict>{Verdict::Unknown};
    QTest::newRow("go-to with a letter")
        << QByteArrayList{"M04a9\r"} << QByteArrayList{"M04a9"} << QList<Verdict>{Verdict::Unknown};
    // The explicit lengths are needed because the data starts with a zero byte, at which a plain C
    // string would end.
    QTest::newRow("noise, then a command") << QByteArrayList{QByteArray("\x00\xff\x1b\r", 4), "C\r"}
                                           << QByteArrayList{QByteArray("\x00\xff\x1b", 3), "C"}
                                           << QList<Verdict>{Verdict::Unknown, Verdict::Poll};
    // The first chunk has no carriage return, so the cut line is held until the second chunk ends
    // it. It must not swallow the P that follows.
    QTest::newRow("overlong noise is cut, the next command still works")
        << QByteArrayList{QByteArray(1000, 'x'), "\rP\r"}
        << QByteArrayList{QByteArray(ControllerModel::kMaxLineLength, 'x'), "P"}
        << QList<Verdict>{Verdict::Unknown, Verdict::PowerOn};
}

void TestSimulatorModel::framing()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, texts);
    QFETCH(QList<Verdict>, verdicts);

    ControllerModel model;
    QByteArrayList gotTexts;
    QList<Verdict> gotVerdicts;
    for (const QByteArray &chunk : chunks) {
        for (const ControllerModel::Command &command : model.receive(chunk)) {
            gotTexts.append(command.text);
            gotVerdicts.append(command.verdict);
            // Poll is the one verdict that carries a reply.
            QCOMPARE(command.reply.isEmpty(), command.verdict != Verdict::Poll);
        }
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotVerdicts, verdicts);
}

// A reply is a plus sign, one digit for the modem (1 is on), the heading in three digits and a
// carriage return. The heading is rounded to whole degrees and 0 is written as 360: 0.4 gives 360,
// 0.6 gives 001, and 359.6 rounds to 360 by itself.
void TestSimulatorModel::statusReply_data()
{
    QTest::addColumn<double>("heading");
    QTest::addColumn<bool>("modemOn");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("north at the clockwise end stop") << 360.0 << false << QByteArray("+0360\r");
    QTest::newRow("north at the anticlockwise end stop") << 0.0 << false << QByteArray("+0360\r");
    QTest::newRow("just past zero is still north") << 0.4 << false << QByteArray("+0360\r");
    QTest::newRow("rounds up to 1") << 0.6 << false << QByteArray("+0001\r");
    QTest::newRow("two digits padded, modem on") << 45.0 << true << QByteArray("+1045\r");
    QTest::newRow("three digits") << 123.0 << true << QByteArray("+1123\r");
    QTest::newRow("359") << 359.0 << false << QByteArray("+0359\r");
    QTest::newRow("just short of north rounds to 360") << 359.6 << false << QByteArray("+0360\r");
}

void TestSimulatorModel::statusReply()
{
    QFETCH(double, heading);
    QFETCH(bool, modemOn);
    QFETCH(QByteArray, reply);
    ControllerModel model(ControllerModel::kDefaultSpeed, heading, modemOn);
    QCOMPARE(model.statusReply(), reply);
    const QList<ControllerModel::Command> commands = model.receive("C\r");
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first().reply, reply);
}

// Each command must take effect before the next one in the chunk is handled: the poll after P
// shows modem digit 1, the poll after O shows 0. Building the replies after the whole chunk would
// give 0 twice.
void TestSimulatorModel::pollSeesEarlierCommandsOfTheSameChunk()
{
    ControllerModel model(ControllerModel::kDefaultSpeed, 45.0, false);
    const QList<ControllerModel::Command> commands = model.receive("P\rC\rO\rC\r");
    QCOMPARE(commands.size(), 4);
    QCOMPARE(commands.at(1).reply, QByteArray("+1045\r"));
    QCOMPARE(commands.at(3).reply, QByteArray("+0045\r"));
    QVERIFY(!model.modemOn());
}

// Speed is in degrees per second, so 6.0 over "+1000" is 6 degrees. The heading column is the
// model's own value from 0 to 360, while reported shows 0 as 360. lastHalt is what the last time
// step returned, not a summary of the row.
void TestSimulatorModel::motion_data()
{
    // Steps: a command text (sent with its carriage return) or "+ms" to let
    // that much time pass.
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("heading");
    QTest::addColumn<int>("reported");
    QTest::addColumn<Motion>("motion");
    QTest::addColumn<Halt>("lastHalt");

    QTest::newRow("anticlockwise for a second") << 6.0 << 100.0 << QStringList{"L", "+1000"} << 94.0
                                                << 94 << Motion::Anticlockwise << Halt::None;
    // Five steps of 0.6 degrees must add up to the same 3 degrees as one step of 500 ms.
    QTest::newRow("clockwise in fine steps")
        << 6.0 << 100.0 << QStringList{"R", "+100", "+100", "+100", "+100", "+100"} << 103.0 << 103
        << Motion::Clockwise << Halt::None;
    QTest::newRow("stop holds the heading")
        << 6.0 << 100.0 << QStringList{"R", "+500", "S", "+5000"} << 103.0 << 103 << Motion::Still
        << Halt::None;
    // The first step reaches 358. The second would reach 364 and is cut at 360, as there is no
    // turning on past north.
    QTest::newRow("clockwise ends at 360") << 6.0 << 355.0 << QStringList{"R", "+500", "+1000"}
                                           << 360.0 << 360 << Motion::Still << Halt::EndStop;
    QTest::newRow("anticlockwise ends at 0, reported as north")
        << 6.0 << 3.0 << QStringList{"L", "+1000"} << 0.0 << 360 << Motion::Still << Halt::EndStop;
    QTest::newRow("clockwise at the end stop stays")
        << 6.0 << 360.0 << QStringList{"R", "+100"} << 360.0 << 360 << Motion::Still
        << Halt::EndStop;
    // The first step reaches 43; the second could reach 46 but must stop at 45.
    QTest::newRow("go-to upwards") << 6.0 << 40.0 << QStringList{"M0459", "+500", "+500"} << 45.0
                                   << 45 << Motion::Still << Halt::Target;
    QTest::newRow("go-to downwards at speed") << 60.0 << 100.0 << QStringList{"M0459", "+1000"}
                                              << 45.0 << 45 << Motion::Still << Halt::Target;
    QTest::newRow("go-to on the way") << 6.0 << 100.0 << QStringList{"M2002", "+1000"} << 106.0
                                      << 106 << Motion::GoTo << Halt::None;
    // The go-to runs down to 0 and not up to 360, though both mean north. 0 is the target and an
    // end stop at once, and Target is the reason to report.
    QTest::newRow("go-to 0 turns to the anticlockwise end")
        << 6.0 << 10.0 << QStringList{"M0000", "+2000"} << 0.0 << 360 << Motion::Still
        << Halt::Target;
    QTest::newRow("go-to where it already is") << 6.0 << 45.0 << QStringList{"M0459", "+100"}
                                               << 45.0 << 45 << Motion::Still << Halt::Target;
    QTest::newRow("wrong check digit does not move")
        << 6.0 << 100.0 << QStringList{"M0458", "+1000"} << 100.0 << 100 << Motion::Still
        << Halt::None;
    // 3 degrees up to 103, then 3 down again: ending at 100 shows that L replaced the go-to.
    QTest::newRow("turn command overrides a go-to")
        << 6.0 << 100.0 << QStringList{"M2002", "+500", "L", "+500"} << 100.0 << 100
        << Motion::Anticlockwise << Halt::None;
    QTest::newRow("stop ends a go-to") << 6.0 << 100.0 << QStringList{"M2002", "+500", "S", "+500"}
                                       << 103.0 << 103 << Motion::Still << Halt::None;
    QTest::newRow("power commands do not move")
        << 6.0 << 100.0 << QStringList{"P", "+500", "O", "+500"} << 100.0 << 100 << Motion::Still
        << Halt::None;
}

void TestSimulatorModel::motion()
{
    QFETCH(double, speed);
    QFETCH(double, start);
    QFETCH(QStringList, steps);
    QFETCH(double, heading);
    QFETCH(int, reported);
    QFETCH(Motion, motion);
    QFETCH(Halt, lastHalt);

    ControllerModel model(speed, start);
    Halt halt = Halt::None;
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1Char('+')))
            halt = model.advance(step.mid(1).toLongLong());
        else
            QCOMPARE(model.receive(step.toLatin1() + '\r').size(), 1);
    }
    // Adding up small steps can leave floating-point residue, so the heading is compared to a
    // thousandth of a degree.
    QCOMPARE(qRound(model.heading() * 1000) / 1000.0, heading);
    QCOMPARE(model.reportedHeading(), reported);
    QCOMPARE(model.motion(), motion);
    QCOMPARE(halt, lastHalt);
    // Skips the plus sign and the modem digit to reach the three heading digits.
    QCOMPARE(model.statusReply().mid(2, 3).toInt(), reported);
}

// Draws bursts and pauses in turn until the total is used up. The fixed seed keeps the byte counts
// the same on each run, so the limits at the end cannot fail by chance.
void TestSimulatorModel::noiseBursts()
{
    constexpr int kTotal = 3000;
    sim::NoiseSource noise(kTotal, 12345);
    QByteArray all;
    while (!noise.done()) {
        const QByteArray burst = noise.nextBurst();
        QVERIFY(burst.size() >= 1 && burst.size() <= sim::NoiseSource::kMaxBurst);
        const int pause = noise.nextPauseMs();
        QVERIFY(pause >= sim::NoiseSource::kMinPauseMs && pause <= sim::NoiseSource::kMaxPauseMs);
        all.append(burst);
    }
    QCOMPARE(all.size(), kTotal);
    QVERIFY(noise.nextBurst().isEmpty());
    // Status replies start with a plus sign, so noise must not contain one.
    QVERIFY(!all.contains('+'));
    QVERIFY(all.contains('\r'));
    QVERIFY(all.contains('\0'));
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without the cast.
    const auto controls = std::count_if(
        all.begin(), all.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    const auto high = std::count_if(all.begin(), all.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Spread over the whole byte range: about 1/8 control characters, 1/2 high.
    QVERIFY(controls > kTotal / 16);
    // Both limits are half the expected share: 187 of about 375 control characters, 750 of about
    // 1500 high bytes.
    QVERIFY(high > kTotal / 4);
}

void TestSimulatorModel::noiseRepeatsWithItsSeed()
{
    auto run = [](quint32 seed) {
        sim::NoiseSource noise(200, seed);
        QByteArray all;
        while (!noise.done())
            all.append(noise.nextBurst());
        return all;
    };
    QCOMPARE(run(7), run(7));
    QVERIFY(run(7) != run(8));
    // A total of zero or less means no noise: done() is true before the first burst, so a loop
    // like the one in run() is not entered.
    QVERIFY(sim::NoiseSource(0, 1).done());
    QVERIFY(sim::NoiseSource(-5, 1).done());
}

// Blank and backslash are escaped as well: the blank so that it can be seen, the backslash because
// it starts the escapes themselves.
void TestSimulatorModel::escaping_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("command stays") << QByteArray("M0459") << QByteArray("M0459");
    QTest::newRow("reply with its carriage return")
        << QByteArray("+0360\r") << QByteArray("+0360\\r");
    QTest::newRow("line feed and tab") << QByteArray("\n\t") << QByteArray("\\n\\t");
    QTest::newRow("blank and backslash") << QByteArray(" \\") << QByteArray("\\x20\\x5c");
    QTest::newRow("control, delete and high bytes")
        << QByteArray("\x00\x07\x7f\xff", 4) << QByteArray(R"(\x00\x07\x7f\xff)");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestSimulatorModel::escaping()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QCOMPARE(sim::escapeBytes(bytes), text);
}

// Creates no application object, as nothing here needs a window or an event loop.
QTEST_APPLESS_MAIN(TestSimulatorModel)

#include "tst_simulatormodel.moc"
