#include "wording/LinkWording.h"

#include <QTest>

#include <cerrno>

// What the window and the panel without a window say for each of the link's
// failures. The link itself (tst_seriallink) finds them in real situations.
class TestLinkWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sentences_data();
    void sentences();
    void staleLockSaysHowToFreeThePort();
};

void TestLinkWording::sentences_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("sentence");
    const int connect = LinkError::CannotConnect;
    QTest::newRow("not open") << int(LinkError::NotOpen) << int(LinkError::NoReason) << 0
                              << QString()
                              << "/dev/ttyUSB0 is not open. Serial port is not connected.";
    QTest::newRow("no port") << connect << int(LinkError::NoSuchPort) << ENOENT << QString()
                             << "Cannot connect to /dev/ttyUSB0 . No such port";
    QTest::newRow("no device")
        << connect << int(LinkError::NotSerialDevice) << ENOTTY << QString()
        << "Cannot connect to /dev/ttyUSB0 . /dev/ttyUSB0 is not a serial device";
    QTest::newRow("in use") << connect << int(LinkError::InUse) << EBUSY << qt_error_string(EBUSY)
                            << "Cannot connect to /dev/ttyUSB0 . The port is in use by another "
                               "program";
    QTest::newRow("access denied")
        << connect << int(LinkError::AccessDenied) << EACCES << qt_error_string(EACCES)
        << "Cannot connect to /dev/ttyUSB0 . " + qt_error_string(EACCES) +
               ". Add your account to the dialout group: sudo adduser $USER dialout, then log in "
               "again";
    QTest::newRow("the platform's words")
        << connect << int(LinkError::System) << 0 << "Device already open"
        << "Cannot connect to /dev/ttyUSB0 . Device already open";
    QTest::newRow("only a number") << connect << int(LinkError::System) << EIO << QString()
                                   << "Cannot connect to /dev/ttyUSB0 . " + qt_error_string(EIO);
}

void TestLinkWording::sentences()
{
    QFETCH(int, kind);
    QFETCH(int, reason);
    QFETCH(int, errorCode);
    QFETCH(QString, systemText);
    QFETCH(QString, sentence);
    LinkError error;
    error.kind = LinkError::Kind(kind);
    error.path = QStringLiteral("/dev/ttyUSB0");
    error.reason = LinkError::Reason(reason);
    error.errorCode = errorCode;
    error.systemText = systemText;
    QCOMPARE(wording::describe(error), sentence);
}

void TestLinkWording::staleLockSaysHowToFreeThePort()
{
    LinkError error;
    error.path = QStringLiteral("/dev/ttyUSB0");
    error.reason = LinkError::StaleLock;
    error.lockFile = QStringLiteral("/run/lock/LCK..ttyUSB0");
    error.lockOwner = QStringLiteral("root");
    QCOMPARE(wording::describe(error),
             QStringLiteral("Cannot connect to /dev/ttyUSB0 . The port is locked by a program that "
                            "has ended (lock file /run/lock/LCK..ttyUSB0 of user root): remove it "
                            "(sudo rm /run/lock/LCK..ttyUSB0) and try again"));
}

QTEST_APPLESS_MAIN(TestLinkWording)
#include "tst_linkwording.moc"
