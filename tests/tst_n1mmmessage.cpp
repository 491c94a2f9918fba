/*
 * Checks how a rotor datagram is read, with no socket and no rotator involved. A table row holds
 * the bytes of a datagram, or the parts to build one from, and what should come of it. The bytes
 * go through parseRotorMessage, which gives either a message or the reason for refusing it.
 * Accepted messages are then compared field by field, matched against a wanted name by isForRotor,
 * or turned into a whole-degree heading by bearingFor. The tests share no state, so their order
 * does not matter.
 */
#include "net/N1mmRotorMessage.h"

#include <QTest>

using namespace net::n1mm;

// QTest keeps table columns as metatypes, so both enums are declared to Qt before addColumn and
// QFETCH use them. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(RefusalReason)
Q_DECLARE_METATYPE(RotorMessage::Kind)

// The rotor messages of N1MM Logger+ and the loggers that copy it, as a table.
class TestN1mmMessage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a slot with the one of the same name plus "_data": the data slot fills the
    // table, then the test slot runs once per row. Renaming one of a pair without the other leaves
    // the test with no rows to fetch.
    void takes_data();
    void takes();
    void refuses_data();
    void refuses();
    void rotorNames_data();
    void rotorNames();
    void headings_data();
    void headings();
};

namespace {

// What N1MM Logger+ sends for a go-to, with the fields given.
QByteArray goTo(const QByteArray &rotor, const QByteArray &azimuth, const QByteArray &offset)
{
    // The fields are pasted in as they are, without escaping. That lets a row pass an entity such
    // as A&amp;B or a word where a number belongs, but a name with a bare & or < would make the
    // whole datagram malformed.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<N1MMRotor>\r\n  <rotor>" + rotor +
           "</rotor>\r\n  <goazi>" + azimuth + "</goazi>\r\n  <offset>" + offset +
           "</offset>\r\n  <bidirectional>0</bidirectional>\r\n  <freqband>14</freqband>\r\n"
           "</N1MMRotor>";
}

} // namespace

// The columns after the datagram are the fields expected from it. Plain string literals streamed
// into a row are stored as QString, which suits rotor and band; the datagram column needs an
// explicit QByteArray.
void TestN1mmMessage::takes_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<RotorMessage::Kind>("kind");
    QTest::addColumn<QString>("rotor");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("bidirectional");
    QTest::addColumn<QString>("band");

    const auto toGo = RotorMessage::Kind::GoTo;
    const auto toStop = RotorMessage::Kind::Stop;
    QTest::newRow("the issue's go-to, on one line")
        << QByteArray("<N1MMRotor><rotor>NAME</rotor><goazi>55.0</goazi><offset>0.0</offset>"
                      "<bidirectional>0</bidirectional><freqband>14</freqband></N1MMRotor>")
        << toGo << "NAME" << 55.0 << 0.0 << false << "14";
    QTest::newRow("with a declaration and line breaks")
        << goTo("Tribander", "233.5", "-10") << toGo << "Tribander" << 233.5 << -10.0 << false
        << "14";
    // Both numbers use a comma here, and 55,5 has to come out as 55.5, not be cut to 55 or
    // refused.
    QTest::newRow("decimal comma")
        << goTo("Yagi", "55,5", "0,0") << toGo << "Yagi" << 55.5 << 0.0 << false << "14";
    // Blanks are taken off at the ends only: the one inside "Yagi 2" belongs to the name and
    // stays.
    QTest::newRow("blanks around the numbers and the name")
        << goTo("  Yagi 2 ", " 12 ", " 1.5 ") << toGo << "Yagi 2" << 12.0 << 1.5 << false << "14";
    QTest::newRow("entity in the name")
        << goTo("A&amp;B", "1", "0") << toGo << "A&B" << 1.0 << 0.0 << false << "14";
    QTest::newRow("the oldest form: no rotor, no band")
        << QByteArray("<N1MMRotor><goazi>20.0</goazi><offset>0.0</offset>"
                      "<bidirectional>0</bidirectional></N1MMRotor>")
        << toGo << "" << 20.0 << 0.0 << false << "";
    QTest::newRow("offset missing counts as 0")
        << QByteArray("<N1MMRotor><rotor>R</rotor><goazi>300</goazi></N1MMRotor>") << toGo << "R"
        << 300.0 << 0.0 << false << "";
    QTest::newRow("bidirectional")
        << QByteArray("<N1MMRotor><goazi>10</goazi><bidirectional>1</bidirectional></N1MMRotor>")
        << toGo << "" << 10.0 << 0.0 << true << "";
    QTest::newRow("unknown elements skipped")
        << QByteArray("<N1MMRotor><future a=\"1\"><x/></future><goazi>10</goazi>"
                      "<!-- note --></N1MMRotor>")
        << toGo << "" << 10.0 << 0.0 << false << "";
    // The length is given because a QByteArray made from a plain C string would end at the first
    // NUL. The text is 40 bytes long, so 42 keeps both NULs behind it.
    QTest::newRow("trailing NUL") << QByteArray("<N1MMRotor><goazi>10</goazi></N1MMRotor>\0\0", 42)
                                  << toGo << "" << 10.0 << 0.0 << false << "";
    // In a stop, rotor and freqband sit inside the stop element instead of beside it, yet they
    // must arrive in the same message fields as those of a go-to.
    QTest::newRow("the issue's stop")
        << QByteArray("<N1MMRotor><stop><rotor>NAME</rotor><freqband>14</freqband></stop>"
                      "</N1MMRotor>")
        << toStop << "NAME" << 0.0 << 0.0 << false << "14";
    // With both present the message must be a stop. The zeros in the stop rows only fill the
    // columns, as takes() does not compare the numbers of a stop.
    QTest::newRow("stop wins over a goazi")
        << QByteArray("<N1MMRotor><goazi>10</goazi><stop/></N1MMRotor>") << toStop << "" << 0.0
        << 0.0 << false << "";
    QTest::newRow("stop without a name") << QByteArray("<N1MMRotor><stop/></N1MMRotor>") << toStop
                                         << "" << 0.0 << 0.0 << false << "";
}

void TestN1mmMessage::takes()
{
    QFETCH(QByteArray, datagram);
    QFETCH(RotorMessage::Kind, kind);
    QFETCH(QString, rotor);
    QFETCH(double, azimuth);
    QFETCH(double, offset);
    QFETCH(bool, bidirectional);
    QFETCH(QString, band);

    // Given a value from the start, so that the failure text below has something defined to print
    // even if the parser sets no reason.
    RefusalReason why{};
    const std::optional<RotorMessage> message = parseRotorMessage(datagram, &why);
    QVERIFY2(message, qPrintable(QString::number(int(why))));
    QCOMPARE(message->kind, kind);
    QCOMPARE(message->rotor, rotor);
    QCOMPARE(message->band, band);
    // A stop carries no bearing to check, so azimuth, offset and bidirectional are compared for
    // go-tos only; kind, rotor and band are compared for both.
    if (kind == RotorMessage::Kind::GoTo) {
        QCOMPARE(message->azimuth, azimuth);
        QCOMPARE(message->offset, offset);
        QCOMPARE(message->bidirectional, bidirectional);
    }
}

// The rows fall into groups by reason: text that is not acceptable XML, XML that is no rotor
// message, a rotor message with nothing to do, numbers that cannot be read, numbers outside the
// range, and a datagram over the size limit.
void TestN1mmMessage::refuses_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<RefusalReason>("reason");

    QTest::newRow("empty") << QByteArray() << RefusalReason::NotXml;
    QTest::newRow("plain text") << QByteArray("turn to 55") << RefusalReason::NotXml;
    // The length is explicit here too: eight bytes, counting each hex escape as one.
    QTest::newRow("binary noise") << QByteArray("\x01\xff\x80<\x1b[2J", 8) << RefusalReason::NotXml;
    QTest::newRow("not closed") << QByteArray("<N1MMRotor><goazi>55</goazi>")
                                << RefusalReason::NotXml;
    QTest::newRow("wrongly nested")
        << QByteArray("<N1MMRotor><goazi>55</N1MMRotor></goazi>") << RefusalReason::NotXml;
    QTest::newRow("a second root")
        << QByteArray("<N1MMRotor><goazi>55</goazi></N1MMRotor><N1MMRotor/>")
        << RefusalReason::NotXml;
    QTest::newRow("text after the root")
        << QByteArray("<N1MMRotor><goazi>55</goazi></N1MMRotor>junk") << RefusalReason::NotXml;
    QTest::newRow("undefined entity")
        << QByteArray("<N1MMRotor><rotor>&boom;</rotor><goazi>55</goazi></N1MMRotor>")
        << RefusalReason::NotXml;
    // The entity would expand to a good azimuth of 55. The row holds that a document type is
    // refused as such, whatever its entities would yield.
    QTest::newRow("a document type with entities")
        << QByteArray("<!DOCTYPE N1MMRotor [<!ENTITY a \"55\">]>"
                      "<N1MMRotor><goazi>&a;</goazi></N1MMRotor>")
        << RefusalReason::NotXml;
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE N1MMRotor SYSTEM \"file:///etc/passwd\"><N1MMRotor>"
                      "<goazi>55</goazi></N1MMRotor>")
        << RefusalReason::NotXml;
    // Found by fuzzing: a document type inside the root was let through.
    QTest::newRow("a document type inside the root")
        << QByteArray("<N1MMRotor><stop><rotor>NAME</rotor><freqband>14</freqband></stop>"
                      "<!DOCTYPE M></N1MMRotor>")
        << RefusalReason::NotXml;
    QTest::newRow("another logger message")
        << QByteArray("<contactinfo><call>DL1ABC</call></contactinfo>")
        << RefusalReason::NotRotorMessage;
    // Element names in XML are case-sensitive, so this is well-formed but has a different root.
    // Rotor names, in contrast, are matched without regard to case.
    QTest::newRow("root in other letter case")
        << QByteArray("<n1mmrotor><goazi>55</goazi></n1mmrotor>") << RefusalReason::NotRotorMessage;
    QTest::newRow("nothing to do")
        << QByteArray("<N1MMRotor><rotor>R</rotor></N1MMRotor>") << RefusalReason::NoAzimuth;
    QTest::newRow("goazi a word") << goTo("R", "north", "0") << RefusalReason::BadNumber;
    QTest::newRow("goazi empty") << goTo("R", "", "0") << RefusalReason::BadNumber;
    QTest::newRow("goazi nan") << goTo("R", "nan", "0") << RefusalReason::BadNumber;
    QTest::newRow("goazi inf") << goTo("R", "inf", "0") << RefusalReason::BadNumber;
    // Too large for a double, so it counts as unreadable. 1e300 further down does fit a double and
    // is refused for its range instead.
    QTest::newRow("goazi 1e999") << goTo("R", "1e999", "0") << RefusalReason::BadNumber;
    QTest::newRow("goazi hex") << goTo("R", "0x37", "0") << RefusalReason::BadNumber;
    QTest::newRow("goazi with a unit") << goTo("R", "55deg", "0") << RefusalReason::BadNumber;
    QTest::newRow("goazi two numbers") << goTo("R", "55 56", "0") << RefusalReason::BadNumber;
    QTest::newRow("offset a word") << goTo("R", "55", "some") << RefusalReason::BadNumber;
    QTest::newRow("offset empty") << goTo("R", "55", "") << RefusalReason::BadNumber;
    // Each number fits a double, but their sum of 3.4e308 does not. The expected reason is
    // therefore BadNumber and not OutOfRange.
    QTest::newRow("sum beyond a double")
        << goTo("R", "1.7e308", "1.7e308") << RefusalReason::BadNumber;
    QTest::newRow("goazi 1e300") << goTo("R", "1e300", "0") << RefusalReason::OutOfRange;
    QTest::newRow("offset -1e308") << goTo("R", "55", "-1e308") << RefusalReason::OutOfRange;
    QTest::newRow("goazi far beyond a turn") << goTo("R", "1000", "0") << RefusalReason::OutOfRange;
    QTest::newRow("goazi far below") << goTo("R", "-1000", "0") << RefusalReason::OutOfRange;
    QTest::newRow("goazi just past 540") << goTo("R", "540.001", "0") << RefusalReason::OutOfRange;
    QTest::newRow("goazi just below -180")
        << goTo("R", "-180.001", "0") << RefusalReason::OutOfRange;
    // Both parts are acceptable alone, but 530 + 20 = 550 lies past 540, so the sum has to be
    // checked as well as goazi.
    QTest::newRow("offset taking the sum past 540")
        << goTo("R", "530", "20") << RefusalReason::OutOfRange;
    QTest::newRow("offset taking the sum below -180")
        << goTo("R", "-170", "-20") << RefusalReason::OutOfRange;
    // The sum is 0 and would pass, so this row fails if goazi is not also checked by itself before
    // the offset is added.
    QTest::newRow("huge goazi that an offset brings back")
        << goTo("R", "1e300", "-1e300") << RefusalReason::OutOfRange;
    // The message itself is good and XML allows blanks after the root, so the size alone can be
    // the cause of the refusal. The row follows kMaxDatagramBytes if that limit changes.
    QTest::newRow("one byte too long") << QByteArray("<N1MMRotor><goazi>55</goazi></N1MMRotor>")
                                              .leftJustified(kMaxDatagramBytes + 1, ' ')
                                       << RefusalReason::Oversize;
}

// Checks the reason as well as the refusal, since a datagram turned away for the wrong cause would
// also be logged with the wrong text.
void TestN1mmMessage::refuses()
{
    QFETCH(QByteArray, datagram);
    QFETCH(RefusalReason, reason);
    RefusalReason why{};
    QCOMPARE(parseRotorMessage(datagram, &why).has_value(), false);
    QCOMPARE(why, reason);
}

// An empty wanted name takes messages for any rotor, including those that name none. Otherwise the
// whole name must match, ignoring letter case and blanks around the wanted name.
void TestN1mmMessage::rotorNames_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("taken");

    QTest::newRow("no name asked for: all") << "Yagi"
                                            << "" << true;
    QTest::newRow("no name asked for, none sent") << ""
                                                  << "" << true;
    QTest::newRow("same name") << "Yagi"
                               << "Yagi" << true;
    QTest::newRow("other letter case") << "YAGI"
                                       << "yagi" << true;
    QTest::newRow("blanks around the wanted name") << "Yagi"
                                                   << " Yagi " << true;
    QTest::newRow("another rotor") << "Dipole"
                                   << "Yagi" << false;
    QTest::newRow("a longer name") << "Yagi 2"
                                   << "Yagi" << false;
    QTest::newRow("no name sent, one asked for") << ""
                                                 << "Yagi" << false;
}

void TestN1mmMessage::rotorNames()
{
    QFETCH(QString, sent);
    QFETCH(QString, wanted);
    QFETCH(bool, taken);
    const QByteArray datagram =
        "<N1MMRotor><rotor>" + sent.toUtf8() + "</rotor><goazi>1</goazi></N1MMRotor>";
    // The reason pointer may be null when the caller does not need it, as here and in headings().
    const std::optional<RotorMessage> message = parseRotorMessage(datagram, nullptr);
    QVERIFY(message);
    QCOMPARE(isForRotor(*message, wanted), taken);
}

// The heading is goazi plus offset, brought into 0 to 359 and rounded to a whole degree. For
// example 350 + 20 = 370 gives 10, and 5 - 10 = -5 gives 355.
void TestN1mmMessage::headings_data()
{
    QTest::addColumn<QByteArray>("azimuth");
    QTest::addColumn<QByteArray>("offset");
    QTest::addColumn<int>("heading");

    QTest::newRow("55 + 0") << QByteArray("55.0") << QByteArray("0.0") << 55;
    QTest::newRow("55 + 10") << QByteArray("55") << QByteArray("10") << 65;
    QTest::newRow("350 + 20 wraps") << QByteArray("350") << QByteArray("20") << 10;
    QTest::newRow("5 - 10 wraps") << QByteArray("5") << QByteArray("-10") << 355;
    QTest::newRow("360 is north") << QByteArray("360") << QByteArray("0") << 0;
    QTest::newRow("122.5 rounds up") << QByteArray("122.5") << QByteArray("0") << 123;
    // The bearing's whole degree; the go-to for it (359 or 0) is the travel's.
    QTest::newRow("359.6 rounds to north") << QByteArray("359.6") << QByteArray("0") << 0;
    QTest::newRow("-180, the least taken") << QByteArray("-180") << QByteArray("0") << 180;
    QTest::newRow("540, the most taken") << QByteArray("540") << QByteArray("0") << 180;
    // -129.34 + 360 = 230.66, which rounds to 231.
    QTest::newRow("-129.34 as trackers of -180..180 send it")
        << QByteArray("-129.34") << QByteArray("0") << 231;
    QTest::newRow("450 as rotators of 0..450 take it")
        << QByteArray("450") << QByteArray("0") << 90;
    // 530 - 20 = 510, and a turn less is 150.
    QTest::newRow("an offset bringing 530 back into range")
        << QByteArray("530") << QByteArray("-20") << 150;
    // Rounding comes after the addition: 100.4 + 0.2 = 100.6 gives 101, while rounding each part
    // first would give 100.
    QTest::newRow("decimal commas") << QByteArray("100,4") << QByteArray("0,2") << 101;
}

void TestN1mmMessage::headings()
{
    QFETCH(QByteArray, azimuth);
    QFETCH(QByteArray, offset);
    QFETCH(int, heading);
    const std::optional<RotorMessage> message =
        parseRotorMessage(goTo("R", azimuth, offset), nullptr);
    QVERIFY(message);
    // Compares the bearing of the message alone; no antenna limits or current position enter into
    // it.
    QCOMPARE(bearingFor(*message).wholeDegrees(), heading);
}

// Needs no application object, because nothing here waits for events.
QTEST_APPLESS_MAIN(TestN1mmMessage)
#include "tst_n1mmmessage.moc"
