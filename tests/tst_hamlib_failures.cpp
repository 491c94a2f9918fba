/*
 * Checks three functions that turn Hamlib's result codes into the program's own terms, each with a
 * table of rows and a test that runs once per row. outcomeOf() judges what a result means for the
 * link, while openFailure() and commandFailure() build the LinkError that tells why something
 * failed. The functions get the code, the system's error number and Hamlib's text as arguments, so
 * no device or connection is needed. One code can mean different things in the tables, depending
 * on the port and the system error.
 */
#include "hamlib/HamlibFailures.h"

#include <QTest>

#include <hamlib/rig.h>

#include <cerrno>

// Qt Test keeps table cells by meta type, so the enums used as column types are declared here.
// LinkError's reasons travel as int instead.
Q_DECLARE_METATYPE(HamlibOutcome)
Q_DECLARE_METATYPE(HamlibModel::Port)

// What Hamlib's result codes, with the system's error number, mean for a
// rotator's link, and why an open or a command failed. The rotator's tests
// meet them in real situations (a missing device, a refused connection, a
// silent rotator); these are the codes as Hamlib 4 returns them.
class TestHamlibFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void openFailures_data();
    void openFailures();
    void commandFailures_data();
    void commandFailures();
};

void TestHamlibFailures::outcomes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<HamlibOutcome>("outcome");

    // The cast is needed because a cell's type must match its column's: RIG_OK is an enumerator,
    // while the negated codes below are already int.
    QTest::newRow("done") << int(RIG_OK) << HamlibOutcome::Done;
    QTest::newRow("timed out: no answer") << -RIG_ETIMEOUT << HamlibOutcome::NoAnswer;
    QTest::newRow("garbled: no answer") << -RIG_EPROTO << HamlibOutcome::NoAnswer;
    QTest::newRow("a busy bus: no answer") << -RIG_BUSBUSY << HamlibOutcome::NoAnswer;
    // Gone is kept apart from NoAnswer because the link rules act on it at once: the device is
    // lost and opened again, where a missing answer only counts towards NoReply.
    QTest::newRow("I/O error: the device went") << -RIG_EIO << HamlibOutcome::Gone;
    QTest::newRow("bus error: the device went") << -RIG_BUSERROR << HamlibOutcome::Gone;
    // A refusal concerns the command and does not speak against the link.
    QTest::newRow("out of range: refused") << -RIG_EINVAL << HamlibOutcome::Refused;
    QTest::newRow("out of its domain: refused") << -RIG_EDOM << HamlibOutcome::Refused;
    QTest::newRow("not available: refused") << -RIG_ENAVAIL << HamlibOutcome::Refused;
    QTest::newRow("not implemented: refused") << -RIG_ENIMPL << HamlibOutcome::Refused;
    QTest::newRow("rejected by the rotator") << -RIG_ERJCTED << HamlibOutcome::Refused;
    QTest::newRow("Hamlib's own trouble: no answer") << -RIG_EINTERNAL << HamlibOutcome::NoAnswer;
    // The sign does not matter: RIG_EIO and -RIG_EIO both give Gone.
    QTest::newRow("a positive code is the same") << int(RIG_EIO) << HamlibOutcome::Gone;
}

void TestHamlibFailures::outcomes()
{
    QFETCH(int, code);
    QFETCH(HamlibOutcome, outcome);
    QCOMPARE(hamlib::outcomeOf(code), outcome);
}

void TestHamlibFailures::openFailures_data()
{
    QTest::addColumn<HamlibModel::Port>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("systemText");

    const auto network = HamlibModel::Port::Network;
    const auto serial = HamlibModel::Port::Serial;
    // On a network port the system error is kept as it is, with no reason of its own. The serial
    // rows below share the code -RIG_EIO, and there the system error picks the reason.
    QTest::newRow("connection refused") << network << "127.0.0.1:4533" << -RIG_EIO << ECONNREFUSED
                                        << int(LinkError::System) << ECONNREFUSED << ""
                                        << "";
    // RIG_ECONF on a network port is read as a name that could not be resolved. The subject is
    // then the host alone, without ":4533".
    QTest::newRow("no such host") << network << "nohost.invalid:4533" << -RIG_ECONF << 0
                                  << int(LinkError::NoSuchHost) << 0 << "nohost.invalid"
                                  << "";
    // The address has colons of its own, so the host is what stands between the brackets. Cutting
    // at the first colon would leave "[fe80".
    QTest::newRow("no such host, an address in brackets")
        << network << "[fe80::1%eth9]:4533" << -RIG_ECONF << 0 << int(LinkError::NoSuchHost) << 0
        << "fe80::1%eth9"
        << "";
    QTest::newRow("no answer to the first question")
        << network << "127.0.0.1:4533" << -RIG_ETIMEOUT << 0 << int(LinkError::NoAnswer) << 0 << ""
        << "";
    QTest::newRow("no such serial device") << serial << "/dev/ttyUSB9" << -RIG_EIO << ENOENT
                                           << int(LinkError::NoSuchPort) << ENOENT << ""
                                           << "";
    QTest::newRow("permission denied") << serial << "/dev/ttyS0" << -RIG_EIO << EACCES
                                       << int(LinkError::AccessDenied) << EACCES << ""
                                       << "";
    QTest::newRow("in use") << serial << "/dev/ttyS0" << -RIG_EIO << EBUSY << int(LinkError::InUse)
                            << EBUSY << ""
                            << "";
    // The same RIG_ECONF on a serial port means something else. The reported number is ENOTTY,
    // which fits the reason, and not the EBADF passed in.
    QTest::newRow("not a serial device") << serial << "/tmp/file" << -RIG_ECONF << EBADF
                                         << int(LinkError::NotSerialDevice) << ENOTTY << ""
                                         << "";
    QTest::newRow("another system error")
        << serial << "/dev/ttyS0" << -RIG_EIO << EISDIR << int(LinkError::System) << EISDIR << ""
        << "";
    // With no system error and no known reason, Hamlib's own text is all there is to show, so this
    // row alone expects a systemText.
    QTest::newRow("Hamlib's words where there is nothing else")
        << network << "127.0.0.1:4533" << -RIG_EINTERNAL << 0 << int(LinkError::System) << 0 << ""
        << "Internal Hamlib error";
}

void TestHamlibFailures::openFailures()
{
    QFETCH(HamlibModel::Port, port);
    QFETCH(QString, device);
    QFETCH(int, code);
    QFETCH(int, systemError);
    QFETCH(int, reason);
    QFETCH(int, errorCode);
    QFETCH(QString, subject);
    QFETCH(QString, systemText);
    // Every row passes this text, so the rows with an empty systemText also prove that it is left
    // out when a better reason exists. The line break at its end must be trimmed.
    const LinkError error = hamlib::openFailure(device, port, code, systemError,
                                                QStringLiteral("Internal Hamlib error\n"));
    QCOMPARE(error.kind, LinkError::CannotConnect);
    QCOMPARE(error.path, device);
    QCOMPARE(int(error.reason), reason);
    QCOMPARE(error.errorCode, errorCode);
    QCOMPARE(error.subject, subject);
    QCOMPARE(error.systemText, systemText);
}

void TestHamlibFailures::commandFailures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("errorCode");

    QTest::newRow("timed out") << -RIG_ETIMEOUT << 0 << int(LinkError::NoAnswer) << 0;
    // outcomeOf() counts a garbled reply as no answer, but the operator is told of a protocol
    // error.
    QTest::newRow("garbled") << -RIG_EPROTO << 0 << int(LinkError::ProtocolError) << 0;
    // This row and the next two share the outcome Refused and are told apart here, since each
    // calls for a different message.
    QTest::newRow("out of range") << -RIG_EINVAL << 0 << int(LinkError::OutOfRange) << 0;
    QTest::newRow("no such command") << -RIG_ENAVAIL << 0 << int(LinkError::NotSupported) << 0;
    QTest::newRow("rejected") << -RIG_ERJCTED << 0 << int(LinkError::Rejected) << 0;
    QTest::newRow("a broken pipe") << -RIG_EIO << EPIPE << int(LinkError::System) << EPIPE;
}

void TestHamlibFailures::commandFailures()
{
    QFETCH(int, code);
    QFETCH(int, systemError);
    QFETCH(int, reason);
    QFETCH(int, errorCode);
    const LinkError error =
        hamlib::commandFailure(QStringLiteral("/dev/ttyUSB0"), code, systemError, QString());
    QCOMPARE(error.kind, LinkError::CommandFailed);
    QCOMPARE(error.path, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(int(error.reason), reason);
    QCOMPARE(error.errorCode, errorCode);
}

// No application object is made, as the functions tested need neither an event loop nor a device.
QTEST_APPLESS_MAIN(TestHamlibFailures)
#include "tst_hamlib_failures.moc"
