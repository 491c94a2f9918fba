#include "net/ListenAddress.h"

#include <QTest>

using net::ListenAddress;

// "[HOST:]PORT" as --rotctld takes it.
class TestListenAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
};

void TestListenAddress::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("described");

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
    QTest::newRow("every IPv6 address") << "[::]:4533"
                                        << "::" << 4533 << "[::]:4533";
}

void TestListenAddress::parses()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, described);
    QString error;
    const std::optional<ListenAddress> address = net::parseListenAddress(text, &error);
    QVERIFY2(address, qPrintable(error));
    QCOMPARE(address->host, QHostAddress(host));
    QCOMPARE(int(address->port), port);
    QCOMPARE(net::describeListenAddress(*address), described);
    // What it describes reads back as the same address.
    QCOMPARE(net::parseListenAddress(described, nullptr), address);
}

void TestListenAddress::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString badPort = QStringLiteral("the port must be a number from 1 to 65535");
    QTest::newRow("empty") << ""
                           << "expected [HOST:]PORT, such as 4533 or 127.0.0.1:4533";
    QTest::newRow("blank") << "  "
                           << "expected [HOST:]PORT, such as 4533 or 127.0.0.1:4533";
    QTest::newRow("port 0") << "0" << badPort;
    QTest::newRow("port 65536") << "65536" << badPort;
    QTest::newRow("port far too big") << "4294967297" << badPort;
    QTest::newRow("negative port") << "-1" << badPort;
    QTest::newRow("port with a sign") << "+4533" << badPort;
    QTest::newRow("port a word") << "rotctld" << badPort;
    QTest::newRow("port with a fraction") << "4533.5" << badPort;
    QTest::newRow("port missing after the colon") << "127.0.0.1:" << badPort;
    QTest::newRow("host missing before the colon") << ":4533"
                                                   << "the address before the colon is missing";
    QTest::newRow("host name") << "example.org:4533"
                               << "example.org is no IPv4 address (names other than localhost "
                                  "are not looked up)";
    QTest::newRow("IPv4 out of range") << "256.0.0.1:4533"
                                       << "256.0.0.1 is no IPv4 address (names other than "
                                          "localhost are not looked up)";
    QTest::newRow("IPv6 without brackets")
        << "::1:4533"
        << "an IPv6 address goes in brackets, such as [::1]:4533";
    QTest::newRow("brackets without a port") << "[::1]"
                                             << "expected [IPv6 address]:PORT, such as [::1]:4533";
    QTest::newRow("brackets not closed") << "[::1:4533"
                                         << "expected [IPv6 address]:PORT, such as [::1]:4533";
    QTest::newRow("IPv4 in brackets") << "[127.0.0.1]:4533"
                                      << "127.0.0.1 is no IPv6 address";
    QTest::newRow("localhost in brackets") << "[localhost]:4533"
                                           << "localhost is no IPv6 address";
    QTest::newRow("two colons after brackets") << "[::1]::4533" << badPort;
}

void TestListenAddress::refuses()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString said;
    QCOMPARE(net::parseListenAddress(text, &said), std::nullopt);
    QCOMPARE(said, error);
}

QTEST_APPLESS_MAIN(TestListenAddress)
#include "tst_listenaddress.moc"
