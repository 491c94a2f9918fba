#include "hamlib/HamlibRotator.h"
#include "support/Rotctl.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <memory>

namespace {

// Hamlib's dummy behind rotctld turns about 6 degrees a second.
constexpr int kTravelMs = 60000;

} // namespace

// HamlibRotator on Hamlib's network rotator (model 2) in front of a real
// rotctld with Hamlib's dummy (rotctld -m 1): a go-to read back, that
// rotctld killed (the rotator is lost, the caller goes on) and started again
// (taken up by itself), a peer that never answers, and opens that fail.
class TestHamlibRotctld : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void followsRotctldThroughItsDeathAndReturn();
    void awaitedRotctldIsTakenUpWhenItStarts();
    void peerThatNeverAnswersHoldsUpNothing();
    void rotatorGoneDuringAHungCallLeavesItsWorkerToEnd();
    void openFailsWithAReason();

private:
    bool startRotctld();
    void stopRotctld();
    void useRotctld(const QList<std::pair<QString, QString>> &settings = {});

    QString m_rotctld;
    quint16 m_port = 0;
    QProcess m_daemon;
    std::unique_ptr<HamlibRotator> m_rotator;
};

void TestHamlibRotctld::init()
{
    m_rotctld = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (m_rotctld.isEmpty())
        QSKIP("rotctld is not installed (Debian package libhamlib-utils)");
    m_port = freeTcpPort();
    m_rotator = std::make_unique<HamlibRotator>(shortTimings());
}

void TestHamlibRotctld::cleanup()
{
    m_rotator.reset();
    stopRotctld();
}

bool TestHamlibRotctld::startRotctld()
{
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    return startDummyRotctld(m_daemon, m_rotctld, m_port);
}

void TestHamlibRotctld::stopRotctld()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

void TestHamlibRotctld::useRotctld(const QList<std::pair<QString, QString>> &settings)
{
    HamlibConfig config;
    config.model = 2;
    config.device = QStringLiteral("127.0.0.1:%1").arg(m_port);
    config.settings = settings;
    m_rotator->setConfig(config);
}

void TestHamlibRotctld::followsRotctldThroughItsDeathAndReturn()
{
    QVERIFY(startRotctld());
    useRotctld();
    QSignalSpy opened(m_rotator.get(), &HamlibRotator::opened);
    QVERIFY(opened.isValid());
    m_rotator->openOrAwait();
    QVERIFY(opened.wait(10000));
    // The ranges are those the other end reports, not the network model's table.
    const HamlibCapabilities capabilities = m_rotator->capabilities();
    QCOMPARE(capabilities.minAzimuth, -180.0);
    QCOMPARE(capabilities.maxAzimuth, 450.0);
    QVERIFY(capabilities.hasElevation);
    QCOMPARE(capabilities.maxElevation, 90.0);

    QVERIFY(m_rotator->goTo(123, 45));
    WAIT_VERIFY_WITH_TIMEOUT(m_rotator->position() == (HamlibPosition{123, 45}), kTravelMs);
    QVERIFY(m_rotator->isPositionLive());

    // rotctld dies: the rotator is lost and tried again, while the caller
    // goes on (each attempt is refused and said).
    QSignalSpy reopenFailures(m_rotator.get(), &HamlibRotator::reopenFailed);
    QVERIFY(reopenFailures.isValid());
    QSignalSpy errors(m_rotator.get(), &HamlibRotator::errorOccurred);
    QVERIFY(errors.isValid());
    stopRotctld();
    WAIT_VERIFY(m_rotator->linkState() == LinkRules::LinkState::Lost ||
                m_rotator->linkState() == LinkRules::LinkState::Reopening);
    QVERIFY(!m_rotator->isPositionLive());
    QCOMPARE(m_rotator->position(), (HamlibPosition{123, 45}));
    QVERIFY(!m_rotator->goTo(10, 10));
    QCOMPARE(errors.size(), 1);
    QVERIFY(waitUntil([&] { return reopenFailures.size() >= 3; }));
    const auto refused = reopenFailures.last().at(0).value<LinkError>();
    QCOMPARE(refused.reason, LinkError::System);
    QCOMPARE(refused.errorCode, ECONNREFUSED);
    QCOMPARE(refused.path, QStringLiteral("127.0.0.1:%1").arg(m_port));

    // It comes back on the same port: taken up by itself, its dummy at rest.
    QVERIFY(startRotctld());
    WAIT_COMPARE(m_rotator->linkState(), LinkRules::LinkState::Connected);
    WAIT_VERIFY(m_rotator->isPositionLive());
    QCOMPARE(m_rotator->position(), (HamlibPosition{0, 0}));
    QCOMPARE(opened.size(), 1);
    QVERIFY(m_rotator->goTo(3, 2));
    WAIT_VERIFY_WITH_TIMEOUT(m_rotator->position() == (HamlibPosition{3, 2}), kTravelMs);
}

void TestHamlibRotctld::awaitedRotctldIsTakenUpWhenItStarts()
{
    useRotctld();
    QSignalSpy errors(m_rotator.get(), &HamlibRotator::errorOccurred);
    QVERIFY(errors.isValid());
    QSignalSpy opened(m_rotator.get(), &HamlibRotator::opened);
    QVERIFY(opened.isValid());
    m_rotator->openOrAwait();
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.at(0).at(0).value<LinkError>().errorCode, ECONNREFUSED);
    WAIT_VERIFY(m_rotator->linkState() == LinkRules::LinkState::Lost ||
                m_rotator->linkState() == LinkRules::LinkState::Reopening);
    QVERIFY(startRotctld());
    WAIT_COMPARE(m_rotator->linkState(), LinkRules::LinkState::Connected);
    QCOMPARE(opened.size(), 0); // taken up by a reopen, not the open asked for
    WAIT_VERIFY(m_rotator->isPositionLive());
}

void TestHamlibRotctld::peerThatNeverAnswersHoldsUpNothing()
{
    QTcpServer peer;
    QVERIFY(peer.listen(QHostAddress::LocalHost, m_port));
    // Hamlib waits a minute for the answer to its first question.
    useRotctld({{QStringLiteral("timeout"), QStringLiteral("60000")},
                {QStringLiteral("retry"), QStringLiteral("0")}});
    m_rotator->open();
    QVERIFY(peer.waitForNewConnection(10000));
    std::unique_ptr<QTcpSocket> connection(peer.nextPendingConnection());
    QVERIFY(waitUntil([&] { return connection->bytesAvailable() > 0; }));
    QVERIFY(m_rotator->isOpening());

    // The worker is in Hamlib for a minute; the caller's thread is not.
    bool ticked = false;
    QTimer::singleShot(10, this, [&] { ticked = true; });
    QVERIFY(waitUntil([&] { return ticked; }, 2000));
    QVERIFY(!m_rotator->stop());
    m_rotator->close();
    QVERIFY(!m_rotator->isOpening());
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Closed);

    // The peer hangs up: the open fails, for a connection already given up.
    QSignalSpy errors(m_rotator.get(), &HamlibRotator::errorOccurred);
    QVERIFY(errors.isValid());
    connection->close();
    QVERIFY(waitUntil([&] { return m_rotator->waitingCalls().isEmpty(); }));
    QTest::qWait(300);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Closed);
}

void TestHamlibRotctld::rotatorGoneDuringAHungCallLeavesItsWorkerToEnd()
{
    QTcpServer peer;
    QVERIFY(peer.listen(QHostAddress::LocalHost, m_port));
    useRotctld({{QStringLiteral("timeout"), QStringLiteral("60000")},
                {QStringLiteral("retry"), QStringLiteral("0")}});
    m_rotator->open();
    QVERIFY(peer.waitForNewConnection(10000));
    std::unique_ptr<QTcpSocket> connection(peer.nextPendingConnection());
    QVERIFY(waitUntil([&] { return connection->bytesAvailable() > 0; }));

    // Its end does not wait for the minute Hamlib would take.
    QCOMPARE(HamlibRotator::workersLeftBehind(), 0);
    m_rotator.reset();
    QCOMPARE(HamlibRotator::workersLeftBehind(), 1);
    QTest::qWait(100);
    QCOMPARE(connection->state(), QAbstractSocket::ConnectedState);

    // The peer hangs up: the call returns, the worker ends and is freed.
    connection->close();
    WAIT_COMPARE(HamlibRotator::workersLeftBehind(), 0);
}

void TestHamlibRotctld::openFailsWithAReason()
{
    QSignalSpy errors(m_rotator.get(), &HamlibRotator::errorOccurred);
    QVERIFY(errors.isValid());
    useRotctld();
    m_rotator->open();
    QVERIFY(errors.wait(10000));
    auto error = errors.at(0).at(0).value<LinkError>();
    QCOMPARE(error.kind, LinkError::CannotConnect);
    QCOMPARE(error.reason, LinkError::System);
    QCOMPARE(error.errorCode, ECONNREFUSED);
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Closed);

    HamlibConfig config;
    config.model = 2;
    config.device = QStringLiteral("nohost.invalid:4533");
    m_rotator->setConfig(config);
    m_rotator->open();
    QVERIFY(errors.wait(20000));
    error = errors.at(1).at(0).value<LinkError>();
    QCOMPARE(error.reason, LinkError::NoSuchHost);
    QCOMPARE(error.subject, QStringLiteral("nohost.invalid"));
    QCOMPARE(error.path, QStringLiteral("nohost.invalid:4533"));
}

QTEST_GUILESS_MAIN(TestHamlibRotctld)
#include "tst_hamlib_rotctld.moc"
