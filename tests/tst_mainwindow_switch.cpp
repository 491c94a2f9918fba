#include "hamlib/HamlibSession.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Hamlib's dummy turns about 6 degrees a second.
constexpr int kTravelMs = 60000;

} // namespace

// The real window handed another rotator while it runs (what "Rotator..."
// does through the program): Hamlib's dummy in this process, then this
// controller's session on a pseudo-terminal again. What the window offers
// follows what each can do; the controls drive the one handed over.
class TestMainWindowSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dummyThenTheControllerAgain();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
    std::unique_ptr<HamlibSession> m_dummy;
};

void TestMainWindowSwitch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS4")));
    QVERIFY(m_pty->isValid());
    m_panel = std::make_unique<PanelUnderTest>(QStringList{m_pty->portPath()});
    QVERIFY(m_panel->complete());
    HamlibConfig dummy;
    dummy.model = 1;
    m_dummy = std::make_unique<HamlibSession>(dummy, shortTimings());
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowSwitch::cleanup()
{
    m_panel.reset();
    m_dummy.reset();
    m_pty.reset();
    m_dir.reset();
}

void TestMainWindowSwitch::dummyThenTheControllerAgain()
{
    auto *noSwitch = m_panel->find<QLabel>("NoPowerSwitchLabel");
    auto *elevation = m_panel->find<QLabel>("ElevationLabel");
    QVERIFY(noSwitch && elevation);

    m_panel->window.setRotator(m_dummy.get());
    QCOMPARE(m_panel->window.rotator(), m_dummy.get());
    QVERIFY(!m_panel->window.hasPowerSwitch());
    QVERIFY(!noSwitch->isHidden());
    QVERIFY(!m_panel->powerOnButton->isEnabled());
    QVERIFY(!m_panel->powerOffButton->isEnabled());
    QVERIFY(m_panel->window.hasElevation());
    // The dummy knows its device: the list is not used, "Select port" opens it.
    QVERIFY(!m_panel->portList->isEnabled());
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    WAIT_COMPARE(m_panel->connectionLabel->text(), QStringLiteral("Connected"));
    WAIT_VERIFY(m_dummy->isHeadingLive());
    WAIT_COMPARE(elevation->text(), QStringLiteral("0 deg elev."));

    // "Go to heading" turns the dummy; the digits follow it.
    m_panel->headingEntry->setValue(40);
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QCOMPARE(m_dummy->target()->wholeDegrees(), 40);
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->headingLabel->text().startsWith(QLatin1String("040")),
                             kTravelMs);
    // Closed from the window, as a port is.
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    WAIT_COMPARE(m_dummy->linkState(), Rotator::LinkState::Closed);

    // This controller again: everything as the window started.
    m_panel->window.setRotator(&m_panel->session);
    QVERIFY(m_panel->window.hasPowerSwitch());
    QVERIFY(noSwitch->isHidden());
    QVERIFY(m_panel->powerOnButton->isEnabled());
    QVERIFY(!m_panel->window.hasElevation());
    QVERIFY(elevation->isHidden());
    QVERIFY(m_panel->portList->isEnabled());
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    QByteArray polled;
    QVERIFY(waitUntil(
        [&] {
            polled += m_pty->readAvailable();
            return polled.contains("C\r");
        },
        10000));
    m_pty->write("+0123\r");
    WAIT_VERIFY(m_panel->headingLabel->text().startsWith(QLatin1String("123")));
    WAIT_COMPARE(m_panel->powerPanel->color(), colors::kCream);
    // The dummy is no longer shown: its moves reach nothing.
    QCOMPARE(m_dummy->linkState(), Rotator::LinkState::Closed);
}

QTEST_MAIN(TestMainWindowSwitch)
#include "tst_mainwindow_switch.moc"
