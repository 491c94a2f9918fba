#include "rotator/RotatorProtocol.h"

#include <QTest>

using namespace rotator;

class TestProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goToCommand_data();
    void goToCommand();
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
    QTest::newRow("123") << 123 << QByteArray("M1236\r");
    QTest::newRow("45 pads with zero") << 45 << QByteArray("M0459\r");
    QTest::newRow("0") << 0 << QByteArray("M0000\r");
    QTest::newRow("5") << 5 << QByteArray("M0055\r");
    QTest::newRow("100") << 100 << QByteArray("M1001\r");
    QTest::newRow("199 sum 19 loses ten") << 199 << QByteArray("M1999\r");
    QTest::newRow("359 sum 17 loses ten") << 359 << QByteArray("M3597\r");
    QTest::newRow("190 sum 10 gives 0") << 190 << QByteArray("M1900\r");
}

void TestProtocol::goToCommand()
{
    QFETCH(int, heading);
    QFETCH(QByteArray, expected);
    QCOMPARE(GoToCheckDigit(heading), expected);
}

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
    QTest::newRow("full reply, modem on") << "+1123<CR>" << true << true << "123";
    QTest::newRow("line feed first, modem off") << "<LF>+0359<CR>" << true << false << "359";
    QTest::newRow("a 1 before the plus") << "x1+1123" << true << false << "123";
    QTest::newRow("plus and modem digit only") << "+1" << true << true << "";
    QTest::newRow("plus alone") << "+" << true << false << "";
    QTest::newRow("cut short by chunking") << "+12" << true << true << "2";
    QTest::newRow("two heading digits") << "+112" << true << true << "12";
    QTest::newRow("heading 000") << "+0000<CR>" << true << false << "000";
    QTest::newRow("no plus") << "1123<CR>" << false << false << "";
    QTest::newRow("empty") << "" << false << false << "";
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
    QTest::newRow("999 wraps to 279") << "999" << 279;
    QTest::newRow("361 wraps to 1") << "361" << 1;
    QTest::newRow("000 is no value") << "000" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("token") << "<CR" << -1;
    QTest::newRow("trailing garbage") << "12x" << -1;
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
    if (expected < 0) {
        QVERIFY(!value.has_value());
    } else {
        QVERIFY(value.has_value());
        QCOMPARE(int(*value), expected);
    }
}

QTEST_APPLESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
