/*
 * Pins down the text exchanged with the rotator in both directions, using byte strings alone and
 * no device. On the way out, commands are built from a letter or a heading and then recognised
 * again by commandOf, which must refuse near misses. On the way in, ReplyAssembler cuts chunks
 * into whole replies, decodeReply splits a reply into a modem flag and heading text, and
 * headingValue turns that text into degrees. Each stage is tested on its own with literal input,
 * so a failing row points at one stage.
 */
#include "angle/Travel.h"
#include "rotator/ReplyAssembler.h"
#include "rotator/RotatorProtocol.h"

#include <QTest>

using namespace rotator;

// Qt Test calls a slot once for each row its _data twin adds, and QFETCH looks a value up by
// column name and type, so the name and type in addColumn and in QFETCH must change together.
class TestProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goToCommand_data();
    void goToCommand();
    // Has no _data twin, so it runs once and loops over the whole heading range itself.
    void everyGoToHeadingAgainstTheDigitSumRule();
    void onlyTheSevenCommandsAreCommands_data();
    void onlyTheSevenCommandsAreCommands();
    void repliesAreJoinedAcrossChunks_data();
    void repliesAreJoinedAcrossChunks();
    void fixedCommands_data();
    void fixedCommands();
    void decode_data();
    void decode();
    void headingRule_data();
    void headingRule();
};

void TestProtocol::goToCommand_data()
{
    QTest::addColumn<int>("heading");
    QTest::addColumn<QByteArray>("expected");
    // The check digit is the digit sum modulo ten: 1+2+3 is 6, hence M1236. At 199 the sum is 19
    // and the digit 9.
    QTest::newRow("123") << 123 << QByteArray("M1236\r");
    QTest::newRow("45 pads with zero") << 45 << QByteArray("M0459\r");
    QTest::newRow("0") << 0 << QByteArray("M0000\r");
    QTest::newRow("5") << 5 << QByteArray("M0055\r");
    QTest::newRow("100") << 100 << QByteArray("M1001\r");
    QTest::newRow("199 sum 19 loses ten") << 199 << QByteArray("M1999\r");
    QTest::newRow("359 sum 17 loses ten") << 359 << QByteArray("M3597\r");
    QTest::newRow("190 sum 10 gives 0") << 190 << QByteArray("M1900\r");
    // 2+9+9 is 20, so ten has to come off twice; taking it off once would leave 10, two characters
    // instead of one.
    QTest::newRow("299 sum 20 gives 0") << 299 << QByteArray("M2990\r");
    QTest::newRow("298 sum 19 gives 9") << 298 << QByteArray("M2989\r");
}

void TestProtocol::goToCommand()
{
    QFETCH(int, heading);
    QFETCH(QByteArray, expected);
    // The result of fromWholeDegrees is dereferenced without a check, so rows must hold only
    // headings it accepts.
    QCOMPARE(buildGoToCommand(*angle::GoToHeading::fromWholeDegrees(heading)), expected);
}

void TestProtocol::everyGoToHeadingAgainstTheDigitSumRule()
{
    // The rule read off the decimal text: the check digit is the last
    // character of the digit sum written out.
    for (int heading = angle::GoToHeading::kMin; heading <= angle::GoToHeading::kMax; ++heading) {
        // Padding adds only zeros and leaves the sum alone: 45 becomes 045, 0+4+5 is 9, and the
        // command expected is M0459 with its CR.
        const QByteArray digits = QByteArray::number(heading).rightJustified(3, '0');
        int sum = 0;
        for (const char digit : digits)
            sum += digit - '0';
        const QByteArray expected = "M" + digits + QByteArray::number(sum).right(1) + "\r";
        const RotatorCommand built =
            buildGoToCommand(*angle::GoToHeading::fromWholeDegrees(heading));
        // Percent-encoding makes the closing CR visible as %0D in the message. Both texts go into
        // a single arg() call, which fills their places in one pass, so a percent sign in the
        // first is not mistaken for a place marker.
        QVERIFY2(built == expected,
                 qPrintable(QStringLiteral("heading %1: %2 instead of %3")
                                .arg(heading)
                                .arg(QString::fromLatin1(built.toPercentEncoding()),
                                     QString::fromLatin1(expected))));
        // Ties the builder to the recogniser: whatever is built for a valid heading must be read
        // back as a go-to.
        QCOMPARE(commandOf(built), std::optional<Command>(Command::GoTo));
    }
}

void TestProtocol::onlyTheSevenCommandsAreCommands_data()
{
    // The command is held as an int rather than as the enum so that -1 can stand for a refusal.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("command"); // -1: no command
    QTest::newRow("poll") << QByteArray("C\r") << int(Command::Poll);
    QTest::newRow("anticlockwise") << QByteArray("L\r") << int(Command::Anticlockwise);
    QTest::newRow("clockwise") << QByteArray("R\r") << int(Command::Clockwise);
    QTest::newRow("stop") << QByteArray("S\r") << int(Command::Stop);
    QTest::newRow("power on") << QByteArray("P\r") << int(Command::PowerOn);
    QTest::newRow("power off") << QByteArray("O\r") << int(Command::PowerOff);
    QTest::newRow("go to 299") << QByteArray("M2990\r") << int(Command::GoTo);
    QTest::newRow("go to 0") << QByteArray("M0000\r") << int(Command::GoTo);
    QTest::newRow("go to 359") << QByteArray("M3597\r") << int(Command::GoTo);
    QTest::newRow("299 with ten taken off once") << QByteArray("M29910\r") << -1;
    QTest::newRow("wrong check digit") << QByteArray("M2999\r") << -1;
    // The check digit is right here (3+6+0 is 9), so only the range of the heading can refuse it.
    // The same holds for 999, whose sum 27 gives 7.
    QTest::newRow("heading 360") << QByteArray("M3609\r") << -1;
    QTest::newRow("heading 999") << QByteArray("M9997\r") << -1;
    QTest::newRow("three digits") << QByteArray("M045\r") << -1;
    QTest::newRow("letter among the digits") << QByteArray("M04a9\r") << -1;
    QTest::newRow("go-to without its CR") << QByteArray("M0459") << -1;
    QTest::newRow("go-to ending in LF") << QByteArray("M0459\n") << -1;
    QTest::newRow("letter alone") << QByteArray("S") << -1;
    QTest::newRow("CR LF") << QByteArray("S\r\n") << -1;
    QTest::newRow("two commands") << QByteArray("S\rS\r") << -1;
    QTest::newRow("lower case") << QByteArray("s\r") << -1;
    QTest::newRow("unknown letter") << QByteArray("X\r") << -1;
    QTest::newRow("go-to letter alone") << QByteArray("M\r") << -1;
    QTest::newRow("CR alone") << QByteArray("\r") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    // The length is given because the constructor would otherwise stop at the NUL and repeat the
    // empty row.
    QTest::newRow("NUL before the letter") << QByteArray("\0C\r", 3) << -1;
}

void TestProtocol::onlyTheSevenCommandsAreCommands()
{
    QFETCH(QByteArray, text);
    QFETCH(int, command);
    const std::optional<Command> found = commandOf(text);
    if (command < 0) {
        QVERIFY(!found.has_value());
    } else {
        QVERIFY(found.has_value());
        QCOMPARE(int(*found), command);
    }
}

void TestProtocol::repliesAreJoinedAcrossChunks_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("replies"); // every whole reply, in order
    QTest::addColumn<bool>("waiting");           // an unfinished reply is left
    QTest::newRow("whole") << QByteArrayList{"+1123\r"} << QByteArrayList{"+1123\r"} << false;
    QTest::newRow("split after +12")
        << QByteArrayList{"+12", "00\r"} << QByteArrayList{"+1200\r"} << false;
    QTest::newRow("a byte a chunk")
        << QByteArrayList{"+", "0", "0", "3", "3", "\r"} << QByteArrayList{"+0033\r"} << false;
    QTest::newRow("first part alone waits") << QByteArrayList{"+12"} << QByteArrayList{} << true;
    QTest::newRow("noise around is no part of it")
        << QByteArrayList{"\nx1+0359\rzz"} << QByteArrayList{"+0359\r"} << false;
    QTest::newRow("two in one chunk")
        << QByteArrayList{"+0001\r+1002\r"} << QByteArrayList{"+0001\r", "+1002\r"} << false;
    // The unfinished +12 is dropped when the next plus arrives; it is neither reported nor glued
    // to what follows.
    QTest::newRow("a plus starts afresh")
        << QByteArrayList{"+12", "+0200\r"} << QByteArrayList{"+0200\r"} << false;
    // The plus and seven digits make eight bytes, which closes the reply without a CR. The 890
    // that follows has no plus before it, so it is discarded and nothing is left waiting.
    QTest::newRow("eight bytes end one without CR")
        << QByteArrayList{"+1234567", "890\r"} << QByteArrayList{"+1234567"} << false;
    QTest::newRow("short reply ended by CR")
        << QByteArrayList{"+1\r"} << QByteArrayList{"+1\r"} << false;
    QTest::newRow("no plus, no reply")
        << QByteArrayList{"1200\r", "garbage\r"} << QByteArrayList{} << false;
}

void TestProtocol::repliesAreJoinedAcrossChunks()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, replies);
    QFETCH(bool, waiting);
    ReplyAssembler assembler;
    QByteArrayList got;
    // Each call returns only the replies its chunk completed, so they are gathered over all chunks
    // before comparing.
    for (const QByteArray &chunk : chunks)
        got += assembler.take(chunk);
    QCOMPARE(got, replies);
    QCOMPARE(assembler.hasPartial(), waiting);
    // A new connection starts afresh.
    assembler.reset();
    // Matters most for the row that leaves +12 waiting: had it survived the reset, these bytes
    // would complete it to +1200.
    QCOMPARE(assembler.take("00\r"), QByteArrayList{});
}

// GoTo has no row because it needs a heading and is built by buildGoToCommand.
void TestProtocol::fixedCommands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("poll") << Command::Poll << QByteArray("C\r");
    QTest::newRow("anticlockwise") << Command::Anticlockwise << QByteArray("L\r");
    QTest::newRow("clockwise") << Command::Clockwise << QByteArray("R\r");
    QTest::newRow("stop") << Command::Stop << QByteArray("S\r");
    QTest::newRow("power on") << Command::PowerOn << QByteArray("P\r");
    QTest::newRow("power off") << Command::PowerOff << QByteArray("O\r");
}

void TestProtocol::fixedCommands()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, expected);
    QCOMPARE(buildCommand(command), expected);
}

void TestProtocol::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("modemOn");
    QTest::addColumn<QString>("headingText");
    // Control characters appear as tokens such as <CR> in this text. After the plus comes the
    // modem digit, then up to three characters of heading: 1 and 123 here.
    QTest::newRow("full reply, modem on") << "+1123<CR>" << true << true << "123";
    QTest::newRow("line feed first, modem off") << "<LF>+0359<CR>" << true << false << "359";
    // A 1 ahead of the plus makes the modem read as off, although the digit after the plus is 1;
    // the heading is still taken from behind the plus.
    QTest::newRow("a 1 before the plus") << "x1+1123" << true << false << "123";
    QTest::newRow("plus and modem digit only") << "+1" << true << true << "";
    QTest::newRow("plus alone") << "+" << true << false << "";
    QTest::newRow("cut short by chunking") << "+12" << true << true << "2";
    QTest::newRow("two heading digits") << "+112" << true << true << "12";
    QTest::newRow("heading 000") << "+0000<CR>" << true << false << "000";
    QTest::newRow("no plus") << "1123<CR>" << false << false << "";
    QTest::newRow("empty") << "" << false << false << "";
    // Heading characters are taken without asking whether they are digits, so three characters of
    // the token come through. Refusing them is left to headingValue, which has a row for this very
    // text.
    QTest::newRow("token after modem digit") << "+1<CR>" << true << true << "<CR";
    QTest::newRow("second plus ignored") << "+0045+1" << true << false << "045";
}

void TestProtocol::decode()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(bool, modemOn);
    QFETCH(QString, headingText);

    const StatusReply reply = decodeReply(text);
    QCOMPARE(reply.found, found);
    // The modem flag is compared only when a plus was found, whereas the heading text must be
    // empty without one.
    if (found)
        QCOMPARE(reply.modemOn, modemOn);
    QCOMPARE(reply.headingText, headingText);
}

void TestProtocol::headingRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: no value
    QTest::newRow("123") << "123" << 123;
    QTest::newRow("leading zeros") << "045" << 45;
    QTest::newRow("single digit") << "2" << 2;
    QTest::newRow("360 stays north") << "360" << 360;
    // Whole turns are taken off: 999 less 720 is 279. A plain 360 is kept and not turned into 0.
    QTest::newRow("999 wraps to 279") << "999" << 279;
    QTest::newRow("361 wraps to 1") << "361" << 1;
    QTest::newRow("000 is no value") << "000" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("token") << "<CR" << -1;
    QTest::newRow("trailing garbage") << "12x" << -1;
    // Blanks are accepted in front of the number but not behind it, as the trailing blank row
    // shows.
    QTest::newRow("leading blanks") << "  7" << 7;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("sign alone") << "-" << -1;
    QTest::newRow("trailing blank") << "12 " << -1;
    // Negative numbers keep their low 16 bits: -1 is 65535, reduced to 15.
    QTest::newRow("minus one") << "-1" << 15;
}

void TestProtocol::headingRule()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<quint16> value = headingValue(text);
    // A negative number can mark "no value" because headingValue yields an unsigned type, so no
    // real result collides with it.
    if (expected < 0) {
        QVERIFY(!value.has_value());
    } else {
        QVERIFY(value.has_value());
        QCOMPARE(int(*value), expected);
    }
}

// Runs the slots without creating an application object, so tests added here cannot rely on an
// event loop.
QTEST_APPLESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
