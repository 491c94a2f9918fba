#include "app/TForm1.h"
#include "settings/PowerPassword.h"
#include "rotator/TZylSerialPort.h"
#include "support/ModalBoxes.h"
#include "support/SimProcess.h"
#include "widgets/TColorButton.h"
#include "widgets/TLabeledEdit.h"
#include "widgets/TPanel.h"
#include "widgets/TSpinEdit.h"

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
    std::unique_ptr<TForm1> m_form;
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
    m_form.reset();
    m_sim.reset();
    m_dir.reset();
    TZylSerialPort::setVirtualPorts({});
}

void TestMainWindowSim::startSim(const QStringList &extra)
{
    m_sim = std::make_unique<SimProcess>();
    QVERIFY2(m_sim->start(QStringList{QStringLiteral("--link"), m_link} + extra),
             m_sim->rawLog().constData());
    TZylSerialPort::setVirtualPorts({m_link});
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QTRY_VERIFY(m_form->Activated());
}

void TestMainWindowSim::selectSimPort()
{
    const QList<QListWidgetItem *> items = m_form->ListBox1->findItems(m_link, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_form->ListBox1->setCurrentItem(items.first());
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_form->Button1, Qt::LeftButton); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_form->Label4->text(), QStringLiteral("Connected"));
}

void TestMainWindowSim::selectingThePortStartsPolling()
{
    startSim({QStringLiteral("--heading"), QStringLiteral("123")});
    selectSimPort();
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx C")));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_form->State().CurrentHeading), 123, 5000);
    QCOMPARE(m_form->Label1->text(), QStringLiteral("123 deg       "));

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
    QTRY_COMPARE_WITH_TIMEOUT(int(m_form->State().CurrentHeading), 100, 5000);

    m_form->Heading->setValue(130);
    QTest::mouseClick(m_form->ColorButton10, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M1304")));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("goto 130 from 100")));

    // On the way the compass shows headings between start and target.
    QList<int> seen;
    QVERIFY(waitUntil(
        [&] {
            const int heading = m_form->State().CurrentHeading;
            if (seen.isEmpty() || seen.last() != heading)
                seen.append(heading);
            return heading == 130;
        },
        20000));
    QVERIFY2(std::any_of(seen.begin(), seen.end(), [](int h) { return h > 100 && h < 130; }),
             qPrintable(QStringLiteral("headings seen: %1").arg(seen.size())));

    // Clockwise, then Stop: the compass settles on where the controller stopped.
    QTest::mouseClick(m_form->ColorButton8, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("turn clockwise from 130")));
    QTest::qWait(1500);
    QTest::mouseClick(m_form->ColorButton9, Qt::LeftButton);
    const auto stopped = m_sim->waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped.has_value());
    const int stopHeading = stopped->captured(1).toInt();
    QVERIFY(stopHeading > 130);
    QTRY_COMPARE_WITH_TIMEOUT(int(m_form->State().CurrentHeading), stopHeading, 6000);
    // Two more polls later it has not moved.
    const qsizetype polls = m_sim->events().count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= polls + 2; }));
    QTest::qWait(100);
    QCOMPARE(int(m_form->State().CurrentHeading), stopHeading);
}

void TestMainWindowSim::powerOnShowsInTheIndicator()
{
    PowerPassword(m_dir->filePath(QStringLiteral("Tavrin"))).store(QStringLiteral("s3cret!"));
    startSim({});
    selectSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(m_form->Label2->text(), QStringLiteral("Remote WIFI is OFF"), 5000);

    answeringBoxes([&] { QTest::mouseClick(m_form->ColorButton1, Qt::LeftButton); },
                   QMessageBox::Yes);
    QTest::keyClicks(m_form->Password, QStringLiteral("s3cret!"));
    QVERIFY(answeringBoxes([&] { QTest::mouseClick(m_form->Button3, Qt::LeftButton); }).isEmpty());
    QVERIFY(m_sim->waitForEvent(QStringLiteral("modem on")));
    QTRY_COMPARE_WITH_TIMEOUT(m_form->Panel2->Color(), clRed, 6000);
    QCOMPARE(m_form->Label2->text(), QStringLiteral("Remote WIFI is ON"));
    // The password never reaches the line.
    QVERIFY(!m_sim->rawLog().contains("s3cret"));
}

QTEST_MAIN(TestMainWindowSim)
#include "tst_mainwindow_sim.moc"
