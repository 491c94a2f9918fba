/*
 * Checks the text that wording::describe makes from a LinkError, for a serial port and for a
 * rotator that Hamlib drives. Each table function lays out failures as rows of plain values with
 * the sentence expected. Qt Test pairs it by name with its test function, which runs once per row,
 * builds a LinkError and compares the whole text, spaces and punctuation included. The stale lock
 * stands outside the tables, as it fills two fields they have no columns for. No port is opened,
 * and no state passes between rows.
 */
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
    void hamlibRotatorSentences_data();
    void hamlibRotatorSentences();
};

void TestLinkWording::sentences_data()
{
    // The enums travel as int, and what is streamed into a row must match the columns in type and
    // order. Hence the int(...) casts in the rows, undone in sentences().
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
    // The system's text is supplied here yet is absent from the sentence expected: InUse has words
    // of its own, which win over systemText.
    QTest::newRow("in use") << connect << int(LinkError::InUse) << EBUSY << qt_error_string(EBUSY)
                            << "Cannot connect to /dev/ttyUSB0 . The port is in use by another "
                               "program";
    // Here the system's text is kept and the advice about the group follows it. The expected
    // sentence calls qt_error_string() too, so the row holds whatever words the platform has for
    // EACCES.
    QTest::newRow("access denied")
        << connect << int(LinkError::AccessDenied) << EACCES << qt_error_string(EACCES)
        << "Cannot connect to /dev/ttyUSB0 . " + qt_error_string(EACCES) +
               ". Add your account to the dialout group: sudo adduser $USER dialout, then log in "
               "again";
    // For System the text given is used as it is; the error code 0 adds nothing to it.
    QTest::newRow("the platform's words")
        << connect << int(LinkError::System) << 0 << "Device already open"
        << "Cannot connect to /dev/ttyUSB0 . Device already open";
    // With no text given, the words come from the error code: EIO alone yields
    // qt_error_string(EIO).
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
    // kind is not set, so this also relies on a fresh LinkError being worded as a failure to
    // connect. The lock file's path must appear twice, once as the cause and once in the command
    // that removes it.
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

void TestLinkWording::hamlibRotatorSentences_data()
{
    // A rotator that Hamlib drives: its path is its device.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("sentence");
    // The kind chooses the opening and the reason what follows the full stop: connect rows open
    // with "Cannot connect to", command rows say that the command was not carried out.
    const int connect = LinkError::CannotConnect;
    const int command = LinkError::CommandFailed;
    QTest::newRow("not open") << int(LinkError::RotatorNotOpen) << int(LinkError::NoReason) << 0
                              << QString()
                              << "127.0.0.1:4533 is not open. The rotator is not connected.";
    QTest::newRow("connection refused")
        << connect << int(LinkError::System) << ECONNREFUSED << QString()
        << "Cannot connect to 127.0.0.1:4533 . " + qt_error_string(ECONNREFUSED);
    // The subject is what the failure is about, and it ends the sentence: the model 9999 here, the
    // host and the setting in the next two rows.
    QTest::newRow("no such model") << connect << int(LinkError::NoSuchModel) << 0 << "9999"
                                   << "Cannot connect to 127.0.0.1:4533 . Hamlib has no rotator "
                                      "model 9999";
    QTest::newRow("no such host")
        << connect << int(LinkError::NoSuchHost) << 0 << "nohost.invalid"
        << "Cannot connect to 127.0.0.1:4533 . No such host nohost.invalid";
    QTest::newRow("a setting refused")
        << connect << int(LinkError::SettingRefused) << 0 << "timeout=soon"
        << "Cannot connect to 127.0.0.1:4533 . Hamlib does not take the setting timeout=soon";
    QTest::newRow("no answer") << command << int(LinkError::NoAnswer) << 0 << QString()
                               << "127.0.0.1:4533 did not carry out the command. The rotator does "
                                  "not answer";
    QTest::newRow("not understood")
        << command << int(LinkError::ProtocolError) << 0 << QString()
        << "127.0.0.1:4533 did not carry out the command. The rotator's answer was not understood";
    QTest::newRow("no such command")
        << command << int(LinkError::NotSupported) << 0 << QString()
        << "127.0.0.1:4533 did not carry out the command. The rotator has no such command";
    QTest::newRow("out of range")
        << command << int(LinkError::OutOfRange) << 0 << QString()
        << "127.0.0.1:4533 did not carry out the command. The position is outside the rotator's "
           "range";
    QTest::newRow("rejected") << command << int(LinkError::Rejected) << 0 << QString()
                              << "127.0.0.1:4533 did not carry out the command. The rotator "
                                 "refused the command";
    QTest::newRow("a broken connection")
        << command << int(LinkError::System) << EPIPE << QString()
        << "127.0.0.1:4533 did not carry out the command. " + qt_error_string(EPIPE);
}

void TestLinkWording::hamlibRotatorSentences()
{
    QFETCH(int, kind);
    QFETCH(int, reason);
    QFETCH(int, errorCode);
    QFETCH(QString, subject);
    QFETCH(QString, sentence);
    LinkError error;
    error.kind = LinkError::Kind(kind);
    error.path = QStringLiteral("127.0.0.1:4533");
    error.reason = LinkError::Reason(reason);
    error.errorCode = errorCode;
    // systemText stays at its default, so the System rows of this table can get their words from
    // errorCode alone.
    error.subject = subject;
    QCOMPARE(wording::describe(error), sentence);
}

// Runs the tests without creating an application object. The class is declared in a .cpp file, so
// moc's output has to be included below for Q_OBJECT to link.
QTEST_APPLESS_MAIN(TestLinkWording)
#include "tst_linkwording.moc"
