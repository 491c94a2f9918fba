/*
 * Exercises the real window from both ends of a serial line: tests write controller replies into a
 * PtyPair and read back the commands that clicks put on it. Replies pass through the window's
 * session and are then checked in the session, the labels, the panel colour, the compass and the
 * heading entry. A new directory, port and window are set up before each test, with the port left
 * closed until the test opens it. Several tests discard the bytes already on the line before
 * acting, so that a later read shows just what the action sent.
 */
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"
#include "widgets/ColorButton.h"
#include "widgets/Panel.h"
#include "widgets/SpinEdit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter on the stack may
    // go before the widget it watches.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event through, so the widget still paints as usual.
        return false;
    }
};

} // namespace

// Polling, replies and the four antenna commands, through the real window.
class TestMainWindowRotator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function, and again for each data row, so no
    // row sees the state of the one before.
    void init();
    void cleanup();

    void repliesDriveTheState_data();
    void repliesDriveTheState();
    void headingReplyRepaintsTheCompass();
    void goToHeadingSendsCheckDigitAndRestartsPolling();
    void antennaButtonsSendTheirLetters_data();
    void antennaButtonsSendTheirLetters();
    void antennaButtonsWhileNotConnected_data();
    void antennaButtonsWhileNotConnected();
    void pollTickSendsNothingWhenNotConnected();
    void commandWaitsForDeliveryInProgress();
    void headingEntryTakesTheFirstReply_data();
    void headingEntryTakesTheFirstReply();
    void headingEntryFollowsEachConnectionUntilTheOperatorSetsIt();

private:
    // The window anew, over a session on these timings.
    void startPanel(const LinkTimings &timings);
    void openPort();
    // Writes a reply and waits until the session has taken it.
    void reply(const QByteArray &bytes);
    ColorButton *button(const QString &name) const;

    // The port's path lies inside the directory and the panel opens that port, so they are built
    // in this order and taken down in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
    // Passed to the panel's constructor, so it is filled before the panel is made and emptied
    // after the panel has gone.
    QStringList m_virtualPorts;
};

void TestMainWindowRotator::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // This has to come before the window is built, so that configuration looked up through
    // XDG_CONFIG_HOME lands in the temporary directory and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS5")));
    QVERIFY(m_pty->isValid());
    m_virtualPorts = {m_pty->portPath()};
    // Default timings here; a test that needs quick polls calls startPanel again with its own.
    startPanel(LinkTimings{});
}

void TestMainWindowRotator::startPanel(const LinkTimings &timings)
{
    // The old panel goes first. Assigning over it alone would build the second window while the
    // first still existed.
    m_panel.reset();
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts, timings);
    m_panel->window.show();
    // Keyboard focus needs an active window, and some tests type into the heading entry.
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowRotator::cleanup()
{
    // The panel may still have the port open, so it goes before the pair, and the pair before the
    // directory that holds its path.
    m_panel.reset();
    m_pty.reset();
    m_dir.reset();
    m_virtualPorts = {};
}

// Connects as the operator would, by picking the port in the list and clicking the select button.
void TestMainWindowRotator::openPort()
{
    const QList<QListWidgetItem *> items =
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_panel->portList->setCurrentItem(items.first());
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    // There is no wait here: the session must be connected by the time the click returns.
    QVERIFY(m_panel->session.isConnected());
}

void TestMainWindowRotator::reply(const QByteArray &bytes)
{
    // The spy exists before the write, so the signal cannot slip past between the two.
    QSignalSpy delivered(&m_panel->session, &RotatorSession::replyReceived);
    QVERIFY(delivered.isValid());
    QVERIFY(m_pty->write(bytes));
    WAIT_VERIFY_WITH_TIMEOUT(!delivered.isEmpty(), 3000);
}

ColorButton *TestMainWindowRotator::button(const QString &name) const
{
    if (name == QLatin1String("ColorButton7"))
        return m_panel->anticlockwiseButton;
    if (name == QLatin1String("ColorButton8"))
        return m_panel->clockwiseButton;
    if (name == QLatin1String("ColorButton9"))
        return m_panel->stopButton;
    // Any name not matched above ends here, "ColorButton10" among them, so a further button needs
    // its own case.
    return m_panel->goToButton;
}

void TestMainWindowRotator::repliesDriveTheState_data()
{
    // Chunks written with pauses between them, so each arrives on its own.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("wifiOn");
    QTest::addColumn<int>("heading");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("replyText");

    // The digit after the plus is the modem state and the next three are the heading: "+1200" is
    // modem on at 200.
    QTest::newRow("whole reply, modem on")
        << QList<QByteArray>{"+1200\r"} << 1 << 200 << "200 deg       "
        << "200";
    // "+12" alone is too short to give a heading; the session has to keep it until "00" arrives
    // and makes "+1200".
    QTest::newRow("reply split in two chunks is joined")
        << QList<QByteArray>{"+12", "00\r"} << 1 << 200 << "200 deg       "
        << "200";
    // The digits are the heading's number, not the reply's text: a reply
    // that gives no heading leaves them as they were.
    QTest::newRow("000 gives no heading: the digits stay")
        << QList<QByteArray>{"+0123\r", "+0000\r"} << 0 << 123 << "123 deg       "
        << "000";
    // 360 stays 360 in the session and on the label; it is not folded to 0.
    QTest::newRow("360 is north") << QList<QByteArray>{"+0360\r"} << 0 << 360 << "360 deg       "
                                  << "360";
    QTest::newRow("no plus keeps everything")
        << QList<QByteArray>{"+1045\r", "garbage\r"} << 1 << 45 << "045 deg       "
        << "045";
    // The explicit length is needed because the first byte is zero, where a plain C string would
    // end.
    QTest::newRow("noise with control bytes")
        << QList<QByteArray>{"+0090\r", QByteArray("\x00\x1b\x7f\xff", 4)} << 0 << 90
        << "090 deg       "
        << "090";
    // The modem digit counts even without a heading behind it: the state goes from 0 to 1 while
    // the heading stays 300.
    QTest::newRow("token after modem digit")
        << QList<QByteArray>{"+0300\r", "+1\r"} << 1 << 300 << "300 deg       "
        << "<CR";
}

void TestMainWindowRotator::repliesDriveTheState()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, wifiOn);
    QFETCH(int, heading);
    QFETCH(QString, label1);
    QFETCH(QString, replyText);

    openPort();
    // Connected after the window, so a chunk counts once the window has shown it.
    QSignalSpy delivered(&m_panel->session, &RotatorSession::replyReceived);
    QVERIFY(delivered.isValid());
    for (const QByteArray &chunk : chunks) {
        // Waiting for one more delivery per chunk keeps the next write from being joined to this
        // one. A partial chunk such as "+12" must raise the signal too.
        const qsizetype before = delivered.size();
        QVERIFY(m_pty->write(chunk));
        WAIT_COMPARE_WITH_TIMEOUT(delivered.size(), before + 1, 3000);
    }

    QCOMPARE(int(m_panel->session.modemOn()), wifiOn);
    QCOMPARE(int(m_panel->session.reportedHeading()), heading);
    QCOMPARE(m_panel->session.replyText(), replyText);
    QCOMPARE(m_panel->headingLabel->text(), label1);
    QCOMPARE(m_panel->powerPanel->color(), wifiOn ? colors::kRed : colors::kCream);
    QCOMPARE(m_panel->modemLabel->text(),
             wifiOn ? QStringLiteral("Remote WIFI is ON") : QStringLiteral("Remote WIFI is OFF"));
    // The palette is checked besides color(), so the colour must also have reached the role that
    // fills the background.
    QCOMPARE(m_panel->powerPanel->palette().color(QPalette::Window),
             wifiOn ? QColor(255, 0, 0) : QColor(255, 251, 240));
}

void TestMainWindowRotator::headingReplyRepaintsTheCompass()
{
    openPort();
    PaintCounter paints(m_panel->compass);
    // Paints still due from showing the window and connecting are let through first, then the
    // count is cleared, so that what follows is put down to the reply.
    QTest::qWait(50);
    paints.count = 0;
    QVERIFY(m_pty->write("+0123\r"));
    WAIT_COMPARE_WITH_TIMEOUT(int(m_panel->session.reportedHeading()), 123, 3000);
    WAIT_VERIFY_WITH_TIMEOUT(paints.count >= 1, 2000);
}

void TestMainWindowRotator::goToHeadingSendsCheckDigitAndRestartsPolling()
{
    openPort();
    m_panel->headingEntry->setValue(45);
    // Let the poll period run down a little, so a restart shows in the time
    // left (well before the first poll is due).
    QTest::qWait(150);
    m_pty->readAvailable();
    // After the 150 ms wait this is about the period less 150 ms. A restart brings it back to
    // nearly the whole period, which is what makes the later value larger.
    const int before = m_panel->session.msUntilNextPoll();
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isPolling());
    QVERIFY2(m_panel->session.msUntilNextPoll() > before, "the go-to did not restart the period");
    // The digit after the heading is the last digit of the sum of its three digits: for 045, 0 + 4
    // + 5 = 9.
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M0459\r"));
}

void TestMainWindowRotator::antennaButtonsSendTheirLetters_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("anticlockwise") << "ColorButton7" << QByteArray("L\r");
    QTest::newRow("clockwise") << "ColorButton8" << QByteArray("R\r");
    QTest::newRow("stop") << "ColorButton9" << QByteArray("S\r");
    // 3 + 5 + 9 = 17, so the check digit is 7.
    QTest::newRow("go to 359") << "ColorButton10" << QByteArray("M3597\r");
}

void TestMainWindowRotator::antennaButtonsSendTheirLetters()
{
    QFETCH(QString, buttonName);
    QFETCH(QByteArray, command);
    openPort();
    m_panel->headingEntry->setValue(359);
    // With polling held, no poll can mix with the bytes compared below, and polling found running
    // afterwards must have been started by the command.
    m_panel->session.holdPolling(true); // it starts again after the command
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    QVERIFY(m_panel->session.isPolling());
}

void TestMainWindowRotator::antennaButtonsWhileNotConnected_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("timerOn");
    // Four buttons with the timer off and on make eight rows.
    for (const char *name : {"ColorButton7", "ColorButton8", "ColorButton9", "ColorButton10"}) {
        QTest::addRow("%s, timer off", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s, timer on", name) << QString::fromLatin1(name) << true;
    }
}

void TestMainWindowRotator::antennaButtonsWhileNotConnected()
{
    QFETCH(QString, buttonName);
    QFETCH(bool, timerOn);
    if (timerOn)
        m_panel->session.holdPolling(false);
    // The message box is modal and would hold up the click, so the click runs inside the helper
    // that answers boxes and records them.
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(button(buttonName), Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Not connected, choose port and select"));
    // A refused command must leave the timer as it found it, neither starting nor stopping it.
    QCOMPARE(m_panel->session.isPolling(), timerOn);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowRotator::pollTickSendsNothingWhenNotConnected()
{
    // Replaces the window from init, so that waiting three poll periods below stays short.
    startPanel(shortTimings());
    openPort();
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    // Drops what was written while the port was open; anything read at the end was sent after it
    // closed.
    m_pty->readAvailable();
    // The power entry's OK starts the poll period even with the port closed;
    // its ticks then send nothing and show nothing.
    m_panel->session.holdPolling(false);
    QVERIFY(m_panel->session.isPolling());
    const QList<SeenBox> boxes = watchForBoxes(3 * m_panel->session.pollInterval());
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowRotator::commandWaitsForDeliveryInProgress()
{
    // A command clicked while a chunk is being handed over goes out after the
    // chunk's handling has finished.
    openPort();
    QStringList order;
    // Connected after the session's own handler, still inside the delivery.
    QObject guard;
    // The lambda uses locals by reference. The guard is declared after the list, so it is
    // destroyed first and cuts the connection while the list still exists.
    connect(&m_panel->session.link(), &SerialLink::received, &guard, [&] {
        order << QStringLiteral("receive start");
        // The operator's click lands while this chunk is still being handled.
        QTimer::singleShot(0, &guard, [&] {
            order << QStringLiteral("click");
            QTest::mouseClick(m_panel->stopButton, Qt::LeftButton);
            order << QStringLiteral("sent");
        });
        // This wait runs the event loop inside the handler, which lets the zero timer fire and the
        // click land in mid-delivery.
        QTest::qWait(50);
        // The click has returned by now, yet the line must still be empty: the stop command is
        // held back, not written at once.
        order << (m_pty->readAvailable().isEmpty() ? QStringLiteral("receive end, nothing written")
                                                   : QStringLiteral("written too early"));
    });
    QVERIFY(m_pty->write("+0100\r"));
    WAIT_COMPARE_WITH_TIMEOUT(order.size(), 4, 3000);
    QCOMPARE(order,
             (QStringList{"receive start", "click", "sent", "receive end, nothing written"}));
    QCOMPARE(int(m_panel->session.reportedHeading()), 100);
    // Once the handler has returned, the held command goes out.
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("S\r"));
}

void TestMainWindowRotator::headingEntryTakesTheFirstReply_data()
{
    // What the operator does before the first reply: nothing, or a heading of
    // their own, which stays.
    QTest::addColumn<QString>("operatorDoes");
    QTest::addColumn<QByteArray>("firstReply");
    QTest::addColumn<QString>("entry");
    // The go-to "Go to heading" then sends with the antenna at 210: north
    // is 359 from there, the near end of the travel.
    QTest::addColumn<QByteArray>("goTo");
    QTest::newRow("nothing") << "" << QByteArray("+0200\r") << "200" << QByteArray("M200");
    // The entry shows north as 0, although the reply said 360.
    QTest::newRow("nothing, north") << "" << QByteArray("+0360\r") << "0" << QByteArray("M359");
    QTest::newRow("types 45") << "type" << QByteArray("+0200\r") << "45" << QByteArray("M045");
    // The text is "0" before and after, so comparing values could not tell that the operator chose
    // it; the typing itself has to count.
    QTest::newRow("types 0 over 0")
        << "type 0" << QByteArray("+0200\r") << "0" << QByteArray("M359");
    QTest::newRow("presses Up") << "up" << QByteArray("+0200\r") << "1" << QByteArray("M001");
    // The click is 120 pixels to the right of the centre and level with it, which is 90 degrees.
    QTest::newRow("clicks the rose east")
        << "rose" << QByteArray("+0200\r") << "90" << QByteArray("M090");
}

void TestMainWindowRotator::headingEntryTakesTheFirstReply()
{
    QFETCH(QString, operatorDoes);
    QFETCH(QByteArray, firstReply);
    QFETCH(QString, entry);
    QFETCH(QByteArray, goTo);
    SpinEdit *heading = m_panel->headingEntry;
    QCOMPARE(heading->text(), QStringLiteral("0"));
    if (operatorDoes == QLatin1String("type")) {
        heading->setFocus();
        // Selects the old text so that the digits replace it; otherwise they would be added to the
        // 0 already there.
        QTest::keyClick(heading, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(heading, QStringLiteral("45"));
    } else if (operatorDoes == QLatin1String("type 0")) {
        heading->setFocus();
        QTest::keyClick(heading, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(heading, QStringLiteral("0"));
    } else if (operatorDoes == QLatin1String("up")) {
        heading->setFocus();
        QTest::keyClick(heading, Qt::Key_Up);
    } else if (operatorDoes == QLatin1String("rose")) {
        // The rose's centre is at (189, 189).
        QTest::mouseClick(m_panel->compass, Qt::LeftButton, {}, QPoint(189 + 120, 189));
    }
    // The port opens only now, so the operator's heading is already in place when the first reply
    // comes.
    openPort();
    reply(firstReply);
    QCOMPARE(heading->text(), entry);
    // Later replies leave it: it is where the antenna was, or the operator's.
    reply("+0210\r");
    QCOMPARE(heading->text(), entry);

    m_pty->readAvailable();
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    // Six bytes are one whole go-to: the M, three digits, the check digit and the carriage return.
    // The first four are the letter and the heading.
    QCOMPARE(m_pty->readCommands(6, 2000).left(4), goTo);
}

void TestMainWindowRotator::headingEntryFollowsEachConnectionUntilTheOperatorSetsIt()
{
    SpinEdit *heading = m_panel->headingEntry;
    openPort();
    reply("+0200\r");
    QCOMPARE(heading->text(), QStringLiteral("200"));

    // Another connection, the antenna turned meanwhile: its first reply.
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    // The port is still the current item in the list, so the button alone reconnects.
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    reply("+0250\r");
    // The 200 came from a reply and not from the operator, so the new connection's first reply may
    // replace it.
    QCOMPARE(heading->text(), QStringLiteral("250"));

    // The operator's heading, typed while connected, stays with later connections.
    heading->setFocus();
    QTest::keyClick(heading, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(heading, QStringLiteral("90"));
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    reply("+0300\r");
    // Without the typed 90, this third connection would have put 300 here.
    QCOMPARE(heading->text(), QStringLiteral("90"));
}

// Supplies a main that creates the application object the widgets need and runs the slots. The moc
// include below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainWindowRotator)
#include "tst_mainwindow_rotator.moc"
