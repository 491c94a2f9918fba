#include "rotator/PortList.h"

#include <QTest>

// Natural order of port paths must be a strict total order for any text: the
// list is sorted with it, and std::sort misbehaves on an order that is not.
class TestPortList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void naturalLess_data();
    void naturalLess();
    void orderStaysTransitiveWithOtherScriptsDigits();
    void listOrderHoldsForEveryPair();
};

void TestPortList::naturalLess_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("3 before 10") << "/dev/ttyS3"
                                 << "/dev/ttyS10" << true;
    QTest::newRow("10 after 3") << "/dev/ttyS10"
                                << "/dev/ttyS3" << false;
    QTest::newRow("equal numbers: plain order decides") << "/dev/ttyS03"
                                                        << "/dev/ttyS3" << true;
    QTest::newRow("shorter path first") << "/dev/ttyS"
                                        << "/dev/ttyS1" << true;
    QTest::newRow("not less than itself") << "/dev/ttyUSB0"
                                          << "/dev/ttyUSB0" << false;
    // Arabic-Indic one (U+0661) is a plain character, ranked by its code.
    QTest::newRow("other scripts' digits are not numbers")
        << QString::fromUtf8("/dev/ttyS\u0661") << "/dev/ttyS20" << false;
    QTest::newRow("ASCII number before a high character")
        << "/dev/ttyS20" << QString::fromUtf8("/dev/ttyS\u0661") << true;
}

void TestPortList::naturalLess()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(rotator::naturalLess(a, b), less);
}

void TestPortList::orderStaysTransitiveWithOtherScriptsDigits()
{
    // Found by fuzzing: with every Unicode digit taken as a number, "201" <
    // "x..." < U+0661 held, yet U+0661 (one) came before "201".
    const QString a = QStringLiteral("201");
    const QString b = QStringLiteral("x/dev/ttyS20Ux/dev/ttyS3");
    const QString c = QString::fromUtf8("\u0661");
    QVERIFY(rotator::naturalLess(a, b));
    QVERIFY(rotator::naturalLess(b, c));
    QVERIFY(rotator::naturalLess(a, c));
    QVERIFY(!rotator::naturalLess(c, a));
}

void TestPortList::listOrderHoldsForEveryPair()
{
    QStringList paths;
    const QStringList digits = {QStringLiteral("0"),         QStringLiteral("7"),
                                QStringLiteral("12"),        QStringLiteral("201"),
                                QString::fromUtf8("\u0661"), QString::fromUtf8("\u0662\u0660"),
                                QString::fromUtf8("\uff11")};
    for (const QString &prefix : {QStringLiteral("/dev/ttyS"), QStringLiteral("x"), QString()}) {
        for (const QString &number : digits) {
            paths.append(prefix + number);
            paths.append(prefix + number + QStringLiteral("U"));
        }
    }
    // Each once, however often it is given.
    const QStringList sorted = rotator::inNaturalOrder(paths + paths);
    QCOMPARE(sorted.size(), paths.size());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        for (qsizetype j = i + 1; j < sorted.size(); ++j) {
            QVERIFY2(rotator::naturalLess(sorted[i], sorted[j]) &&
                         !rotator::naturalLess(sorted[j], sorted[i]),
                     qPrintable(sorted[i] + QStringLiteral(" / ") + sorted[j]));
        }
    }
}

QTEST_APPLESS_MAIN(TestPortList)
#include "tst_portlist.moc"
