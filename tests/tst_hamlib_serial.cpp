#include "hamlib/HamlibRotator.h"
#include "support/EasycommResponder.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A serial rotator of Hamlib's (Easycomm II) on a pseudo-terminal, with a
// controller of the test's own at the other end: the bytes Hamlib writes for
// a go-to, a turn and a stop, the position read back, a controller that goes
// silent or is slow beyond Hamlib's patience, and a line that goes away and
// comes back. Polls every 100 ms.
class TestHamlibSerial : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsPositionAndSendsCommands();
    void silentControllerIsNoReplyUntilItAnswers();
    void hungCallHoldsUpNeitherCallerNorCommands();
    void lineThatGoesIsTakenUpWhenItComesBack();
    void openFailsWithAReason_data();
    void openFailsWithAReason();

private:
    void openOn(PtyPair &line, const QList<std::pair<QString, QString>> &settings = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_link;
    std::unique_ptr<HamlibRotator> m_rotator;
};

void TestHamlibSerial::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_link = m_dir->filePath(QStringLiteral("ttyROT0"));
    m_rotator = std::make_unique<HamlibRotator>(shortTimings());
}

void TestHamlibSerial::cleanup()
{
    m_rotator.reset();
    m_dir.reset();
}

void TestHamlibSerial::openOn(PtyPair &line, const QList<std::pair<QString, QString>> &settings)
{
    QVERIFY(line.isValid());
    HamlibConfig config;
    config.model = kEasycommII;
    config.device = line.portPath();
    config.serialSpeed = 9600;
    config.settings = settings;
    m_rotator->setConfig(config);
    QSignalSpy opened(m_rotator.get(), &HamlibRotator::opened);
    QVERIFY(opened.isValid());
    m_rotator->open();
    QVERIFY(opened.wait(10000));
    QCOMPARE(m_rotator->linkName(), line.portPath());
}

void TestHamlibSerial::readsPositionAndSendsCommands()
{
    PtyPair line(m_link);
    EasycommResponder controller(line);
    openOn(line);
    QVERIFY(m_rotator->capabilities().hasElevation);
    WAIT_VERIFY(m_rotator->isPositionLive());
    QCOMPARE(m_rotator->position(), (HamlibPosition{10, 5}));
    QCOMPARE(controller.words().mid(0, 2),
             (QStringList{QStringLiteral("AZ"), QStringLiteral("EL")}));

    QVERIFY(m_rotator->goTo(123, 45));
    WAIT_VERIFY(controller.words().contains(QStringLiteral("AZ123.0")));
    const qsizetype goTo = controller.words().indexOf(QStringLiteral("AZ123.0"));
    QCOMPARE(controller.words().value(goTo + 1), QStringLiteral("EL45.0"));
    WAIT_COMPARE(m_rotator->position(), (HamlibPosition{123, 45}));
    QCOMPARE(m_rotator->target(), std::nullopt);

    QVERIFY(m_rotator->turnClockwise());
    WAIT_VERIFY(controller.words().contains(QStringLiteral("MR")));
    QVERIFY(m_rotator->turnAnticlockwise());
    WAIT_VERIFY(controller.words().contains(QStringLiteral("ML")));
    QVERIFY(m_rotator->stop());
    WAIT_VERIFY(controller.words().contains(QStringLiteral("SA")));
    const qsizetype stop = controller.words().lastIndexOf(QStringLiteral("SA"));
    QCOMPARE(controller.words().value(stop + 1), QStringLiteral("SE"));
    // Each command a line of its own, nothing but the protocol's words.
    for (const QByteArray &sent : controller.received().split('\n')) {
        const QByteArray words = sent.simplified();
        QVERIFY2(words.isEmpty() || words == "AZ EL" || words == "AZ123.0 EL45.0" ||
                     words == "MR" || words == "ML" || words == "SA SE",
                 sent.constData());
    }
    // A go-to without an elevation leaves it where it is.
    QVERIFY(m_rotator->goTo(200));
    WAIT_VERIFY(controller.words().contains(QStringLiteral("AZ200.0")));
    QCOMPARE(controller.elevation(), 45.0);
}

void TestHamlibSerial::silentControllerIsNoReplyUntilItAnswers()
{
    PtyPair line(m_link);
    EasycommResponder controller(line);
    openOn(line);
    WAIT_VERIFY(m_rotator->isPositionLive());
    QSignalSpy states(m_rotator.get(), &HamlibRotator::linkStateChanged);
    QVERIFY(states.isValid());

    controller.setSilent(true);
    // Each poll now waits for Hamlib's time-out (800 ms for this model).
    WAIT_COMPARE_WITH_TIMEOUT(m_rotator->linkState(), LinkRules::LinkState::NoReply, 20000);
    QVERIFY(!m_rotator->isPositionLive());
    // The caller's thread answers and takes commands meanwhile.
    QVERIFY(m_rotator->goTo(90, 10));
    QVERIFY(m_rotator->isConnected());

    controller.setSilent(false);
    WAIT_COMPARE_WITH_TIMEOUT(m_rotator->linkState(), LinkRules::LinkState::Connected, 20000);
    WAIT_VERIFY(m_rotator->isPositionLive());
    QCOMPARE(states.size(), 2);
    WAIT_VERIFY(controller.words().contains(QStringLiteral("AZ90.0")));
}

void TestHamlibSerial::hungCallHoldsUpNeitherCallerNorCommands()
{
    PtyPair line(m_link);
    EasycommResponder controller(line);
    // Hamlib waits a minute for an answer, and does not ask again.
    openOn(line, {{QStringLiteral("timeout"), QStringLiteral("60000")},
                  {QStringLiteral("retry"), QStringLiteral("0")}});
    WAIT_VERIFY(m_rotator->isPositionLive());
    controller.setSilent(true);

    // A poll goes out and hangs: three periods on, the rotator counts as not
    // answering, while the worker is still in Hamlib.
    WAIT_COMPARE(m_rotator->linkState(), LinkRules::LinkState::NoReply);
    QVERIFY(!m_rotator->isPositionLive());
    const qsizetype wordsBefore = controller.words().size();

    // Commands given meanwhile wait, bounded: a Stop first, the newest move.
    QVERIFY(m_rotator->goTo(10, 1));
    QVERIFY(m_rotator->goTo(20, 2));
    QVERIFY(m_rotator->turnClockwise());
    QVERIFY(m_rotator->stop());
    QVERIFY(m_rotator->goTo(30, 3));
    QVERIFY(m_rotator->goTo(40, 4));
    WAIT_COMPARE(m_rotator->waitingCalls(),
                 (QList<HamlibCall>{HamlibCall::Stop, HamlibCall::GoTo, HamlibCall::Position}));
    QCOMPARE(controller.words().size(), wordsBefore);

    // The controller answers at last: the hung poll returns, then the
    // commands go, in their order.
    controller.setSilent(false);
    controller.answerNow();
    WAIT_COMPARE(m_rotator->linkState(), LinkRules::LinkState::Connected);
    WAIT_VERIFY(controller.words().contains(QStringLiteral("AZ40.0")));
    const QStringList sent = controller.words().mid(wordsBefore);
    QVERIFY2(sent.indexOf(QStringLiteral("SA")) < sent.indexOf(QStringLiteral("AZ40.0")),
             qPrintable(sent.join(QLatin1Char(' '))));
    for (const char *never : {"AZ10.0", "AZ20.0", "AZ30.0", "MR"})
        QVERIFY2(!sent.contains(QLatin1String(never)), qPrintable(sent.join(QLatin1Char(' '))));
    WAIT_COMPARE(m_rotator->position(), (HamlibPosition{40, 4}));
}

void TestHamlibSerial::lineThatGoesIsTakenUpWhenItComesBack()
{
    auto line = std::make_unique<PtyPair>(m_link);
    auto controller = std::make_unique<EasycommResponder>(*line);
    openOn(*line);
    WAIT_VERIFY(m_rotator->isPositionLive());

    // The other end goes away, and the device with it.
    controller.reset();
    line.reset();
    WAIT_COMPARE(m_rotator->linkState(), LinkRules::LinkState::Lost);
    QCOMPARE(m_rotator->recoveringPath(), m_link);
    QVERIFY(!m_rotator->isConnected());
    QVERIFY(!m_rotator->isPositionLive());

    // It comes back at the same path: taken up by itself.
    line = std::make_unique<PtyPair>(m_link);
    controller = std::make_unique<EasycommResponder>(*line);
    WAIT_COMPARE(m_rotator->linkState(), LinkRules::LinkState::Connected);
    WAIT_VERIFY(m_rotator->isPositionLive());
    QVERIFY(m_rotator->goTo(77, 7));
    WAIT_VERIFY(controller->words().contains(QStringLiteral("AZ77.0")));
}

void TestHamlibSerial::openFailsWithAReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("reason");

    QTest::newRow("no such device") << "ttyNOTHERE" << int(LinkError::NoSuchPort);
    QTest::newRow("a file, not a serial device") << "file" << int(LinkError::NotSerialDevice);
    QTest::newRow("a folder") << "folder" << int(LinkError::NotSerialDevice);
}

void TestHamlibSerial::openFailsWithAReason()
{
    QFETCH(QString, device);
    QFETCH(int, reason);
    QFile file(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    HamlibConfig config;
    config.model = kEasycommII;
    config.device = m_dir->filePath(device);
    m_rotator->setConfig(config);
    QSignalSpy errors(m_rotator.get(), &HamlibRotator::errorOccurred);
    QVERIFY(errors.isValid());
    m_rotator->open();
    QVERIFY(errors.wait(10000));
    const auto error = errors.at(0).at(0).value<LinkError>();
    QCOMPARE(error.kind, LinkError::CannotConnect);
    QCOMPARE(error.path, config.device);
    QCOMPARE(int(error.reason), reason);
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Closed);
    QVERIFY(!m_rotator->isOpening());
    // Not waited for: the operator's open ends there.
    QTest::qWait(300);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Closed);
}

QTEST_GUILESS_MAIN(TestHamlibSerial)
#include "tst_hamlib_serial.moc"
