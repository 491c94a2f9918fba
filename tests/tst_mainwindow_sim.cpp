#include "settings/PowerPassword.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/ShortTimings.h"
#include "support/SimProcess.h"
#include "support/Waits.h"
#include "widgets/ColorButton.h"
#include "widgets/LabeledEdit.h"
#include "widgets/Panel.h"
#include "widgets/SpinEdit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

// The real window against the controller simulator.
class TestMainWindowSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectingThePortStartsPolling();
    void needleFollowsGoToAndStopHolds();
    void powerOnShowsInTheIndicator();
    void headingOfAnEarlierConnectionIsDimmed_data();
    void headingOfAnEarlierConnectionIsDimmed();

private:
    // What the window shows of the heading at one moment.
    struct HeadingShown {
        QString digits;
        QColor digitColour;
        int needleHeading = -1;
        int redPixels = 0; // the live needle's; a dimmed one has none
    };
    HeadingShown headingShown() const;

    void startSim(const QStringList &extra);
    void selectSimPort();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<PanelUnderTest> m_panel;
    QStringList m_virtualPorts;
    QString m_link;
};

void TestMainWindowSim::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_link = m_dir->filePath(QStringLiteral("ttyVORA0"));
}

namespace {
// Polls often enough that the simulator's answers come quickly, far enough
// apart that each is answered before the next.
LinkTimings simTimings()
{
    LinkTimings timings = shortTimings();
    timings.pollIntervalMs = 250;
    return timings;
}
} // namespace

void TestMainWindowSim::cleanup()
{
    m_panel.reset();
    m_sim.reset();
    m_dir.reset();
    m_virtualPorts = {};
}

void TestMainWindowSim::startSim(const QStringList &extra)
{
    m_sim = std::make_unique<SimProcess>();
    QVERIFY2(m_sim->start(QStringList{QStringLiteral("--link"), m_link} + extra),
             m_sim->rawLog().constData());
    m_virtualPorts = {m_link};
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts, simTimings());
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowSim::selectSimPort()
{
    const QList<QListWidgetItem *> items = m_panel->portList->findItems(m_link, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_panel->portList->setCurrentItem(items.first());
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Connected"));
}

TestMainWindowSim::HeadingShown TestMainWindowSim::headingShown() const
{
    HeadingShown shown;
    shown.digits = m_panel->headingLabel->text();
    shown.digitColour = m_panel->headingLabel->palette().color(QPalette::WindowText);
    shown.needleHeading = m_panel->compass->heading().shownDegrees();
    const QImage rose = m_panel->compass->grab().toImage();
    for (int y = 0; y < rose.height(); ++y)
        for (int x = 0; x < rose.width(); ++x)
            shown.redPixels += rose.pixelColor(x, y) == QColor(255, 0, 0);
    return shown;
}

void TestMainWindowSim::selectingThePortStartsPolling()
{
    startSim({QStringLiteral("--heading"), QStringLiteral("123")});
    // When the panel hands each poll to the line: the simulator, slowed by a
    // busy machine, may read one late and the next on time.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> pollsWritten;
    connect(&m_panel->session.link(), &SerialLink::writeStarted, this, [&] {
        if (m_panel->session.link().commandBeingWritten() == "C\r")
            pollsWritten.append(clock.elapsed());
    });
    selectSimPort();
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx C")));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), 123, 5000);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("123 deg       "));

    // Three polls, each a full period after the one before (on short timings
    // here; the controller's 2000 ms are tst_rotatorsession_sim's). Timers
    // may fire a little early, never much; late is the machine's business.
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= 3; }));
    const QList<qint64> polls = pollsWritten;
    QVERIFY(polls.size() >= 3);
    const int period = m_panel->session.pollInterval();
    for (qsizetype i = 1; i < polls.size(); ++i) {
        qInfo("poll interval: %lld ms", polls.at(i) - polls.at(i - 1));
        QVERIFY(polls.at(i) - polls.at(i - 1) >= period * 9 / 10);
    }
    QVERIFY(!m_sim->events().join(QLatin1Char('\n')).contains(QStringLiteral("ignored")));
}

void TestMainWindowSim::needleFollowsGoToAndStopHolds()
{
    startSim({QStringLiteral("--heading"), QStringLiteral("100"), QStringLiteral("--speed"),
              QStringLiteral("5")});
    selectSimPort();
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), 100, 5000);

    m_panel->headingEntry->setValue(130);
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M1304")));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("goto 130 from 100")));

    // On the way the compass shows headings between start and target.
    QList<int> seen;
    QVERIFY(waitUntil(
        [&] {
            const int heading = m_panel->session.reportedHeading();
            if (seen.isEmpty() || seen.last() != heading)
                seen.append(heading);
            return heading == 130;
        },
        20000));
    QVERIFY2(std::any_of(seen.begin(), seen.end(), [](int h) { return h > 100 && h < 130; }),
             qPrintable(QStringLiteral("headings seen: %1").arg(seen.size())));

    // Clockwise, then Stop: the compass settles on where the controller stopped.
    QTest::mouseClick(m_panel->clockwiseButton, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("turn clockwise from 130")));
    QTest::qWait(1500);
    QTest::mouseClick(m_panel->stopButton, Qt::LeftButton);
    const auto stopped = m_sim->waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped.has_value());
    const int stopHeading = stopped->captured(1).toInt();
    QVERIFY(stopHeading > 130);
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), stopHeading, 6000);
    // Two more polls later it has not moved.
    const qsizetype polls = m_sim->events().count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= polls + 2; }));
    QTest::qWait(100);
    QCOMPARE(int(m_panel->session.reportedHeading()), stopHeading);
}

void TestMainWindowSim::powerOnShowsInTheIndicator()
{
    PowerPassword(m_dir->filePath(QStringLiteral("Tavrin"))).store(QStringLiteral("s3cret!"));
    startSim({});
    selectSimPort();
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"),
                              5000);

    answeringBoxes([&] { QTest::mouseClick(m_panel->powerOnButton, Qt::LeftButton); },
                   QMessageBox::Yes);
    QTest::keyClicks(m_panel->passwordEntry, QStringLiteral("s3cret!"));
    QVERIFY(answeringBoxes([&] {
                QTest::mouseClick(m_panel->passwordOkButton, Qt::LeftButton);
            }).isEmpty());
    QVERIFY(m_sim->waitForEvent(QStringLiteral("modem on")));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->powerPanel->color(), colors::kRed, 6000);
    QCOMPARE(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is ON"));
    // The password never reaches the line.
    QVERIFY(!m_sim->rawLog().contains("s3cret"));
}

void TestMainWindowSim::headingOfAnEarlierConnectionIsDimmed_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the port goes and comes back") << "reopen";
    QTest::newRow("another port is selected") << "another";
}

void TestMainWindowSim::headingOfAnEarlierConnectionIsDimmed()
{
    // The antenna was seen at 150; then the panel reaches a controller whose
    // antenna stands at 10. Until that one answers, 150 is what was last
    // seen, not where the antenna is: digits and needle are dimmed.
    QFETCH(QString, change);
    const QColor white(255, 255, 255);
    const QColor silver(192, 192, 192);
    const QString otherLink = m_dir->filePath(QStringLiteral("ttyVORA1"));
    SimProcess other;
    if (change == u"another") {
        QVERIFY2(other.start({QStringLiteral("--link"), otherLink, QStringLiteral("--heading"),
                              QStringLiteral("10")}),
                 other.rawLog().constData());
    }
    m_sim = std::make_unique<SimProcess>();
    QVERIFY(m_sim->start(
        {QStringLiteral("--link"), m_link, QStringLiteral("--heading"), QStringLiteral("150")}));
    m_panel = std::make_unique<PanelUnderTest>(QStringList{m_link, otherLink}, simTimings());
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
    // Before any reply there is nothing live to show.
    QCOMPARE(headingShown().redPixels, 0);
    selectSimPort();
    QCOMPARE(headingShown().redPixels, 0);

    WAIT_COMPARE_WITH_TIMEOUT(m_panel->headingLabel->text(), QStringLiteral("150 deg       "),
                              5000);
    HeadingShown shown = headingShown();
    QCOMPARE(shown.digitColour, white);
    QCOMPARE(shown.needleHeading, 150);
    QVERIFY(shown.redPixels > 500);

    // The display the moment the new connection is up, before any reply.
    std::optional<HeadingShown> atConnect;
    QObject watching;
    connect(&m_panel->session, &RotatorSession::linkStateChanged, &watching,
            [&](RotatorSession::LinkState state) {
                if (state == RotatorSession::LinkState::Connected && !atConnect)
                    atConnect = headingShown();
            });
    if (change == u"reopen") {
        m_sim.reset(); // the controller's line goes, its link with it
        WAIT_COMPARE_WITH_TIMEOUT(m_panel->session.linkState(), RotatorSession::LinkState::Lost,
                                  5000);
        shown = headingShown();
        QCOMPARE(shown.digits, QStringLiteral("150 deg       "));
        QCOMPARE(shown.digitColour, silver);
        QCOMPARE(shown.redPixels, 0);
        QVERIFY(other.start(
            {QStringLiteral("--link"), m_link, QStringLiteral("--heading"), QStringLiteral("10")}));
        WAIT_VERIFY_WITH_TIMEOUT(atConnect.has_value(), 10000);
    } else {
        QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
        QCOMPARE(headingShown().digitColour, silver);
        m_panel->portList->setCurrentItem(
            m_panel->portList->findItems(otherLink, Qt::MatchExactly).value(0));
        QVERIFY(answeringBoxes([&] {
                    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
                }).isEmpty());
        QVERIFY(atConnect.has_value());
    }
    QCOMPARE(atConnect->digits, QStringLiteral("150 deg       "));
    QCOMPARE(atConnect->digitColour, silver);
    QCOMPARE(atConnect->needleHeading, 150);
    QCOMPARE(atConnect->redPixels, 0);

    // The new controller's first reply is the heading, live again.
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->headingLabel->text(), QStringLiteral("010 deg       "),
                              5000);
    shown = headingShown();
    QCOMPARE(shown.digitColour, white);
    QCOMPARE(shown.needleHeading, 10);
    QVERIFY(shown.redPixels > 500);
}

QTEST_MAIN(TestMainWindowSim)
#include "tst_mainwindow_sim.moc"
