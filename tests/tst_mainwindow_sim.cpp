#include "settings/PowerPassword.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/SimProcess.h"
#include "widgets/ColorButton.h"
#include "widgets/LabeledEdit.h"
#include "widgets/Panel.h"
#include "widgets/SpinEdit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The real window against the controller simulator.
class TestMainWindowSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectingThePortStartsPolling();
    void needleFollowsGoToAndStopHolds();
    void powerOnShowsInTheIndicator();

private:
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
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts);
    m_panel->window.show();
    QTRY_VERIFY(m_panel->window.hasActivated());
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

void TestMainWindowSim::selectingThePortStartsPolling()
{
    startSim({QStringLiteral("--heading"), QStringLiteral("123")});
    selectSimPort();
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx C")));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_panel->session.currentHeading()), 123, 5000);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("123 deg       "));

    // Three polls, each a full interval after the one before. Timers may fire
    // a little early, never much; late is the machine's business.
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= 3; }));
    QList<qint64> polls;
    const QStringList events = m_sim->events();
    const QList<qint64> times = m_sim->eventTimes();
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events.at(i) == QLatin1String("rx C"))
            polls.append(times.at(i));
    }
    for (qsizetype i = 1; i < polls.size(); ++i) {
        qInfo("poll interval: %lld ms", polls.at(i) - polls.at(i - 1));
        QVERIFY(polls.at(i) - polls.at(i - 1) >= 1800);
    }
    QVERIFY(!m_sim->events().join(QLatin1Char('\n')).contains(QStringLiteral("ignored")));
}

void TestMainWindowSim::needleFollowsGoToAndStopHolds()
{
    startSim({QStringLiteral("--heading"), QStringLiteral("100"), QStringLiteral("--speed"),
              QStringLiteral("5")});
    selectSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(int(m_panel->session.currentHeading()), 100, 5000);

    m_panel->headingEntry->setValue(130);
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M1304")));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("goto 130 from 100")));

    // On the way the compass shows headings between start and target.
    QList<int> seen;
    QVERIFY(waitUntil(
        [&] {
            const int heading = m_panel->session.currentHeading();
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
    QTRY_COMPARE_WITH_TIMEOUT(int(m_panel->session.currentHeading()), stopHeading, 6000);
    // Two more polls later it has not moved.
    const qsizetype polls = m_sim->events().count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= polls + 2; }));
    QTest::qWait(100);
    QCOMPARE(int(m_panel->session.currentHeading()), stopHeading);
}

void TestMainWindowSim::powerOnShowsInTheIndicator()
{
    PowerPassword(m_dir->filePath(QStringLiteral("Tavrin"))).store(QStringLiteral("s3cret!"));
    startSim({});
    selectSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"),
                              5000);

    answeringBoxes([&] { QTest::mouseClick(m_panel->powerOnButton, Qt::LeftButton); },
                   QMessageBox::Yes);
    QTest::keyClicks(m_panel->passwordEntry, QStringLiteral("s3cret!"));
    QVERIFY(answeringBoxes([&] {
                QTest::mouseClick(m_panel->passwordOkButton, Qt::LeftButton);
            }).isEmpty());
    QVERIFY(m_sim->waitForEvent(QStringLiteral("modem on")));
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->powerPanel->color(), clRed, 6000);
    QCOMPARE(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is ON"));
    // The password never reaches the line.
    QVERIFY(!m_sim->rawLog().contains("s3cret"));
}

QTEST_MAIN(TestMainWindowSim)
#include "tst_mainwindow_sim.moc"
