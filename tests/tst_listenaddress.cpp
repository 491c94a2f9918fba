/*
 * Checks how net::parseListenAddress reads "[HOST:]PORT", what it refuses, and which addresses
 * count as listening on every interface. Accepted texts become a host and a port, are described as
 * text and parsed again, so both directions have to agree. Refused texts have to give no address
 * and the right kind of error, with the host named where its form is at fault. The last pair of
 * functions puts parsed addresses to net::listensOnEveryInterface. Rows do not depend on each
 * other, and the tests open no socket.
 */
#include "net/ListenAddress.h"

#include <QTest>

using net::ListenAddress;
using net::ListenAddressError;
using Kind = net::ListenAddressError::Kind;

// Makes Kind known to Qt's meta-type system, so that a table column and QFETCH can carry it. The
// macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(Kind)

// "[HOST:]PORT" as --rotctld takes it.
class TestListenAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
    void everyInterface_data();
    void everyInterface();
};

void TestListenAddress::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("described");

    // A port without a host means loopback, so listening on any other interface takes an explicit
    // address.
    QTest::newRow("port alone: loopback") << "4533"
                                          << "127.0.0.1" << 4533 << "127.0.0.1:4533";
    QTest::newRow("lowest port") << "1"
                                 << "127.0.0.1" << 1 << "127.0.0.1:1";
    QTest::newRow("highest port") << "65535"
                                  << "127.0.0.1" << 65535 << "127.0.0.1:65535";
    QTest::newRow("blanks around") << " 4533 "
                                   << "127.0.0.1" << 4533 << "127.0.0.1:4533";
    QTest::newRow("loopback named") << "127.0.0.1:4534"
                                    << "127.0.0.1" << 4534 << "127.0.0.1:4534";
    QTest::newRow("localhost") << "localhost:4533"
                               << "127.0.0.1" << 4533 << "127.0.0.1:4533";
    QTest::newRow("LocalHost, any case") << "LocalHost:4533"
                                         << "127.0.0.1" << 4533 << "127.0.0.1:4533";
    QTest::newRow("every IPv4 address") << "0.0.0.0:4533"
                                        << "0.0.0.0" << 4533 << "0.0.0.0:4533";
    QTest::newRow("one interface") << "192.168.1.20:4533"
                                   << "192.168.1.20" << 4533 << "192.168.1.20:4533";
    QTest::newRow("IPv6 loopback in brackets") << "[::1]:4533"
                                               << "::1" << 4533 << "[::1]:4533";
    // The description is the short form: lower case, the run of zero groups shrunk to "::",
    // brackets kept. It can differ from the text given, so it has a column of its own.
    QTest::newRow("IPv6 written out") << "[2001:DB8:0:0:0:0:0:1]:4533"
                                      << "2001:db8::1" << 4533 << "[2001:db8::1]:4533";
    QTest::newRow("IPv4-mapped IPv6")
        << "[::ffff:192.168.1.20]:4533"
        << "::ffff:192.168.1.20" << 4533 << "[::ffff:192.168.1.20]:4533";
    // A part that is just 0 passes. A zero in front of other digits is refused, as the rows "octal
    // part" and "leading zero" show.
    QTest::newRow("zeros without leading zeros") << "10.0.0.0:80"
                                                 << "10.0.0.0" << 80 << "10.0.0.0:80";
    QTest::newRow("every IPv6 address") << "[::]:4533"
                                        << "::" << 4533 << "[::]:4533";
}

void TestListenAddress::parses()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, described);
    ListenAddressError error;
    const std::optional<ListenAddress> address = net::parseListenAddress(text, &error);
    // On failure QVERIFY2 leaves the function, so the dereferences below are reached only with an
    // address.
    QVERIFY2(address, qPrintable(error.host));
    QCOMPARE(address->host, QHostAddress(host));
    QCOMPARE(int(address->port), port);
    QCOMPARE(net::describeListenAddress(*address), described);
    // What it describes reads back as the same address.
    QCOMPARE(net::parseListenAddress(described, nullptr), address);
}

void TestListenAddress::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("host"); // the host named in the error

    QTest::newRow("empty") << "" << Kind::Empty << "";
    QTest::newRow("blank") << "  " << Kind::Empty << "";
    QTest::newRow("port 0") << "0" << Kind::BadPort << "";
    // 65536 is one past the largest 16-bit port and would become 0 if cut to 16 bits. The next
    // row, 2^32 + 1, would become 1 if cut to 32 bits. Both have to be refused, not wrapped.
    QTest::newRow("port 65536") << "65536" << Kind::BadPort << "";
    QTest::newRow("port far too big") << "4294967297" << Kind::BadPort << "";
    QTest::newRow("an IPv4 address as one number is no port")
        << "2130706433" << Kind::BadPort << "";
    QTest::newRow("negative port") << "-1" << Kind::BadPort << "";
    QTest::newRow("port with a sign") << "+4533" << Kind::BadPort << "";
    QTest::newRow("port a word") << "rotctld" << Kind::BadPort << "";
    QTest::newRow("port with a fraction") << "4533.5" << Kind::BadPort << "";
    QTest::newRow("port missing after the colon") << "127.0.0.1:" << Kind::BadPort << "";
    // The first colon after the bracket ends the host, which leaves ":4533" as the port: BadPort.
    // With no colon there at all, as in "[::1]4533" below, the error is BadBrackets.
    QTest::newRow("two colons after brackets") << "[::1]::4533" << Kind::BadPort << "";
    QTest::newRow("host missing before the colon") << ":4533" << Kind::MissingHost << "";
    // "::1:4533" is itself a valid IPv6 address, so where the host ends cannot be told. It is
    // refused, not split at the last colon.
    QTest::newRow("IPv6 without brackets") << "::1:4533" << Kind::UnbracketedIPv6 << "";
    QTest::newRow("brackets without a port") << "[::1]" << Kind::BadBrackets << "";
    QTest::newRow("brackets not closed") << "[::1:4533" << Kind::BadBrackets << "";
    QTest::newRow("brackets and port without a colon") << "[::1]4533" << Kind::BadBrackets << "";
    QTest::newRow("empty brackets") << "[]:4533" << Kind::EmptyBrackets << "";
    // Only the dotted decimal form: what inet_aton also reads names other addresses.
    QTest::newRow("host name") << "example.org:4533" << Kind::NotIPv4 << "example.org";
    QTest::newRow("IPv4 out of range") << "256.0.0.1:4533" << Kind::NotIPv4 << "256.0.0.1";
    // To inet_aton this and the decimal number in the next row are both 127.0.0.1.
    QTest::newRow("hexadecimal number") << "0x7f000001:4533" << Kind::NotIPv4 << "0x7f000001";
    QTest::newRow("decimal number") << "2130706433:4533" << Kind::NotIPv4 << "2130706433";
    QTest::newRow("two parts") << "127.1:4533" << Kind::NotIPv4 << "127.1";
    QTest::newRow("three parts") << "10.0.1:4533" << Kind::NotIPv4 << "10.0.1";
    // Read as octal, 0177 is 64 + 56 + 7 = 127; read as decimal it is 177. One text could thus
    // name two addresses.
    QTest::newRow("octal part") << "0177.0.0.1:4533" << Kind::NotIPv4 << "0177.0.0.1";
    QTest::newRow("leading zero") << "127.0.0.01:4533" << Kind::NotIPv4 << "127.0.0.01";
    QTest::newRow("hexadecimal part") << "0x7f.0.0.1:4533" << Kind::NotIPv4 << "0x7f.0.0.1";
    QTest::newRow("five parts") << "1.2.3.4.5:4533" << Kind::NotIPv4 << "1.2.3.4.5";
    QTest::newRow("empty part") << "1..3.4:4533" << Kind::NotIPv4 << "1..3.4";
    QTest::newRow("trailing dot") << "1.2.3.4.:4533" << Kind::NotIPv4 << "1.2.3.4.";
    QTest::newRow("signed part") << "+1.2.3.4:4533" << Kind::NotIPv4 << "+1.2.3.4";
    QTest::newRow("blank inside") << "1.2. 3.4:4533" << Kind::NotIPv4 << "1.2. 3.4";
    QTest::newRow("IPv4 in brackets") << "[127.0.0.1]:4533" << Kind::NotIPv6 << "127.0.0.1";
    QTest::newRow("localhost in brackets") << "[localhost]:4533" << Kind::NotIPv6 << "localhost";
    QTest::newRow("IPv6 with too many groups")
        << "[1:2:3:4:5:6:7:8:9]:4533" << Kind::NotIPv6 << "1:2:3:4:5:6:7:8:9";
    QTest::newRow("two double colons") << "[1::2::3]:4533" << Kind::NotIPv6 << "1::2::3";
    QTest::newRow("IPv6 with a hex prefix") << "[0x1::1]:4533" << Kind::NotIPv6 << "0x1::1";
    QTest::newRow("IPv6 with an empty scope") << "[fe80::1%]:4533" << Kind::NotIPv6 << "fe80::1%";
}

void TestListenAddress::refuses()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QString, host);
    ListenAddressError said;
    QCOMPARE(net::parseListenAddress(text, &said), std::nullopt);
    QCOMPARE(said.kind, kind);
    QCOMPARE(said.host, host);
}

void TestListenAddress::everyInterface_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("every");
    QTest::newRow("0.0.0.0") << "0.0.0.0:4533" << true;
    QTest::newRow("[::]") << "[::]:4533" << true;
    // This is [::] written out: the answer has to follow the parsed address, not its spelling.
    QTest::newRow("[0:0:0:0:0:0:0:0]") << "[0:0:0:0:0:0:0:0]:4533" << true;
    QTest::newRow("port alone") << "4533" << false;
    QTest::newRow("one interface") << "192.168.1.20:4533" << false;
    QTest::newRow("[::1]") << "[::1]:4533" << false;
}

void TestListenAddress::everyInterface()
{
    QFETCH(QString, text);
    QFETCH(bool, every);
    const std::optional<ListenAddress> address = net::parseListenAddress(text, nullptr);
    QVERIFY(address);
    QCOMPARE(net::listensOnEveryInterface(*address), every);
}

QTEST_APPLESS_MAIN(TestListenAddress)
#include "tst_listenaddress.moc"
