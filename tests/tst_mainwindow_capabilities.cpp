/*
 * Clicks through a real main window joined to a pseudo-terminal and checks that its power and
 * elevation widgets follow two capability flags switched at run time. Each test starts with a
 * connected port and one reply already taken in, so the panel has a known modem state and heading.
 * Tests then flip a flag on the window, feed further replies from the terminal's far end, and
 * compare widget visibility, position, colour and the bytes sent.
 */
#include "settings/PowerPassword.h"
#include "settings/SettingsFolder.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/Waits.h"
#include "widgets/ColorButton.h"
#include "widgets/LabeledEdit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

// What the window shows of what the rotator driven can do, through the real
// window over the controller on a pseudo-terminal: a rotator without a remote
// power switch, and one with an elevation axis. The controller itself has
// the switch and no elevation, as the window starts.
class TestMainWindowCapabilities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test recognises these two names and runs them before and after each test function, so a
    // flag changed in one test does not reach the next.
    void init();
    void cleanup();

    void controllerShowsNeitherNote();
    void withoutAPowerSwitchNothingIsOffered();
    void switchGoneWhileTheEntryIsOpenSendsNothing();
    void elevationShowsUnderTheHeading();

private:
    void reply(const QByteArray &bytes);

    // Declared in order of dependence: members are destroyed in reverse, so the panel goes before
    // the terminal it uses, and the directory holding the port path goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
    // Found anew in init() for each panel. They own nothing and must not be used once cleanup()
    // has destroyed the panel.
    QLabel *m_noSwitchLabel = nullptr;
    QLabel *m_elevationLabel = nullptr;
};

void TestMainWindowCapabilities::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Set before the panel is built, so that settings looked up from then on fall in this test's
    // own directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS4")));
    QVERIFY(m_pty->isValid());
    m_panel = std::make_unique<PanelUnderTest>(QStringList{m_pty->portPath()});
    QVERIFY(m_panel->complete());
    m_noSwitchLabel = m_panel->find<QLabel>("NoPowerSwitchLabel");
    m_elevationLabel = m_panel->find<QLabel>("ElevationLabel");
    QVERIFY(m_noSwitchLabel && m_elevationLabel);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    // The modem on, the antenna at 123.
    reply("+1123\r");
    QCOMPARE(m_panel->powerPanel->color(), colors::kRed);
}

void TestMainWindowCapabilities::cleanup()
{
    // The window and its session go while the terminal still exists, and the terminal while its
    // directory does.
    m_panel.reset();
    m_pty.reset();
    m_dir.reset();
}

void TestMainWindowCapabilities::reply(const QByteArray &bytes)
{
    // The spy must be listening before the bytes are written, or a quick reply could be missed.
    // The wait is for a count of one, so pass one complete reply, ending in "\r", per call.
    QSignalSpy delivered(&m_panel->session, &RotatorSession::replyReceived);
    QVERIFY(delivered.isValid());
    QVERIFY(m_pty->write(bytes));
    WAIT_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
}

void TestMainWindowCapabilities::controllerShowsNeitherNote()
{
    QVERIFY(m_panel->window.hasPowerSwitch());
    QVERIFY(!m_panel->window.hasElevation());
    QVERIFY(!m_noSwitchLabel->isVisible());
    QVERIFY(!m_elevationLabel->isVisible());
    QVERIFY(m_panel->modemLabel->isVisible());
    QVERIFY(m_panel->powerOnButton->isEnabled());
    QVERIFY(m_panel->powerOffButton->isEnabled());
    // Told what it already is, nothing moves.
    const QPoint headingAt = m_panel->headingLabel->pos();
    m_panel->window.setHasPowerSwitch(true);
    m_panel->window.setHasElevation(false);
    // Without the axis a figure must neither show the label nor move the heading.
    m_panel->window.showElevation(30);
    QCOMPARE(m_panel->headingLabel->pos(), headingAt);
    QVERIFY(!m_elevationLabel->isVisible());
    QCOMPARE(m_panel->powerPanel->color(), colors::kRed);
}

void TestMainWindowCapabilities::withoutAPowerSwitchNothingIsOffered()
{
    m_panel->window.setHasPowerSwitch(false);
    QVERIFY(m_noSwitchLabel->isVisible());
    QCOMPARE(m_noSwitchLabel->text(), QStringLiteral("No remote power switch"));
    // A widget's geometry is relative to its parent, so the label's rectangle is shifted by the
    // panel's position before the two are compared.
    QVERIFY(m_panel->powerPanel->geometry().contains(
        m_noSwitchLabel->geometry().translated(m_panel->powerPanel->pos())));
    QVERIFY(!m_panel->powerOnButton->isEnabled());
    QVERIFY(!m_panel->powerOffButton->isEnabled());
    QVERIFY(!m_panel->modemLabel->isVisible());
    // No modem state to show, whatever the replies say.
    QCOMPARE(m_panel->powerPanel->color(), QColor(0xDC, 0xDC, 0xDC));
    // The digit after the sign now says off, where init() sent on. The grey must stay, yet the
    // state must be remembered: it is what the panel shows once the switch is back.
    reply("+0124\r");
    QCOMPARE(m_panel->powerPanel->color(), QColor(0xDC, 0xDC, 0xDC));

    // Clicked, even programmatically: no question, nothing sent before the
    // Stop that follows.
    m_pty->readAvailable();
    // Yes is the answer given to whatever question might appear, so a box would be recorded here
    // and its action would go ahead rather than be cancelled.
    const QList<SeenBox> boxes = answeringBoxes(
        [&] {
            QTest::mouseClick(m_panel->powerOnButton, Qt::LeftButton);
            QTest::mouseClick(m_panel->powerOffButton, Qt::LeftButton);
            m_panel->powerOnButton->click();
            m_panel->powerOffButton->click();
        },
        QMessageBox::Yes);
    QVERIFY(boxes.isEmpty());
    QVERIFY(!m_panel->passwordEntry->isVisible());
    // Stop serves as an end mark: bytes arrive in the order sent, so anything the four clicks had
    // sent would be read before it.
    QTest::mouseClick(m_panel->stopButton, Qt::LeftButton);
    QByteArray sent;
    // The condition is evaluated repeatedly, and each pass appends what has arrived, so a command
    // split over two reads is still found. Polls may be mixed in, hence contains() and not
    // equality.
    WAIT_VERIFY((sent += m_pty->readAvailable()).contains("S\r"));
    QVERIFY2(!sent.contains('P') && !sent.contains('O'), sent.constData());

    // Given a switch again, as before, with the modem state of the last reply.
    m_panel->window.setHasPowerSwitch(true);
    QVERIFY(!m_noSwitchLabel->isVisible());
    QVERIFY(m_panel->modemLabel->isVisible());
    QCOMPARE(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"));
    QCOMPARE(m_panel->powerPanel->color(), colors::kCream);
    QVERIFY(m_panel->powerOnButton->isEnabled());
    QVERIFY(m_panel->powerOffButton->isEnabled());
}

void TestMainWindowCapabilities::switchGoneWhileTheEntryIsOpenSendsNothing()
{
    // A false result from store() is the success case, hence the negation. A second object then
    // confirms that the password is set.
    QVERIFY(!PowerPassword(SettingsFolder::location()).store(QStringLiteral("Vora123")));
    QVERIFY(PowerPassword(SettingsFolder::location()).isSet());
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    const QList<SeenBox> boxes = answeringBoxes(
        [&] { QTest::mouseClick(m_panel->powerOnButton, Qt::LeftButton); }, QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(m_panel->passwordEntry->isVisible());
    // Polling is held while the entry is open; losing the switch must therefore also release it,
    // as checked below.
    QVERIFY(!m_panel->session.isPolling());
    // Typed in full but not confirmed with Enter, so it is the loss of the switch that closes and
    // empties the entry.
    QTest::keyClicks(m_panel->passwordEntry, QStringLiteral("Vora123"));
    m_panel->window.setHasPowerSwitch(false);
    QVERIFY(!m_panel->passwordEntry->isVisible());
    QCOMPARE(m_panel->passwordEntry->text(), QString());
    QVERIFY(m_panel->session.isPolling());
    QVERIFY(!m_panel->modemLabel->isVisible());
}

void TestMainWindowCapabilities::elevationShowsUnderTheHeading()
{
    // Taken before the axis is switched on, because that moves the heading; the old place is
    // needed both for the elevation label and for the return at the end.
    const QPoint headingAt = m_panel->headingLabel->pos();
    const QString headingText = m_panel->headingLabel->text();
    m_panel->window.setHasElevation(true);
    QVERIFY(m_panel->window.hasElevation());
    // Shown to the nearest whole degree: 45.4 gives 45 here, and 89.6 gives 90 further down.
    m_panel->window.showElevation(45.4);
    QVERIFY(m_elevationLabel->isVisible());
    QCOMPARE(m_elevationLabel->text(), QStringLiteral("45 deg elev."));
    // A second line under the heading, the heading as it was.
    QCOMPARE(m_panel->headingLabel->text(), headingText);
    QCOMPARE(m_elevationLabel->x(), m_panel->headingLabel->x());
    QVERIFY(m_elevationLabel->y() > m_panel->headingLabel->y());
    QVERIFY(!m_elevationLabel->geometry().intersects(m_panel->headingLabel->geometry()));
    // Both on the rose, where the heading stood alone before.
    QCOMPARE(m_elevationLabel->pos(), headingAt);
    QVERIFY(m_panel->compass->geometry().contains(m_elevationLabel->geometry()));
    QVERIFY(m_panel->compass->geometry().contains(m_panel->headingLabel->geometry()));

    // Drawn over the rose, in the heading's white: the main panel as shown,
    // with the figure and without it.
    const QRect figure = m_elevationLabel->geometry();
    // Grabs the parent panel and not the label itself, so a figure hidden behind the rose would
    // not be counted. The heading's white stays out because the two rectangles do not intersect.
    const auto whitePixels = [&] {
        const QImage shown = m_panel->mainPanel->grab(figure).toImage();
        int white = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                white += shown.pixelColor(x, y) == colors::kWhite ? 1 : 0;
        }
        return white;
    };
    const int withFigure = whitePixels();
    // Clears the text behind the window's back, leaving the label in place; the next
    // showElevation() writes it again.
    m_elevationLabel->setText(QString());
    const int withoutFigure = whitePixels();
    // White belonging to the rose counts in both grabs, so only the difference tells; it must
    // exceed 10 pixels.
    QVERIFY2(withFigure > withoutFigure + 10,
             qPrintable(QStringLiteral("%1 against %2").arg(withFigure).arg(withoutFigure)));

    m_panel->window.showElevation(89.6);
    QCOMPARE(m_elevationLabel->text(), QStringLiteral("90 deg elev."));
    // A figure that is no number keeps the last one.
    m_panel->window.showElevation(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(m_elevationLabel->text(), QStringLiteral("90 deg elev."));

    // Without the axis again: the heading alone, in its old place.
    m_panel->window.setHasElevation(false);
    QVERIFY(!m_elevationLabel->isVisible());
    QCOMPARE(m_panel->headingLabel->pos(), headingAt);
    // A late figure, after the axis is gone, must not bring the label back.
    m_panel->window.showElevation(10);
    QVERIFY(!m_elevationLabel->isVisible());
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainWindowCapabilities)
#include "tst_mainwindow_capabilities.moc"
