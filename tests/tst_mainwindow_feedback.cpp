#include "compass/CompassGeometry.h"
#include "rotator/RotatorProtocol.h"
#include "support/Bearings.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/RosePixels.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using compass::CompassGeometry;
using rosepixels::alongMarker;
using rosepixels::kMarkerYellow;
using rosepixels::yellowPixels;

namespace {

const QString kNotConnected = QStringLiteral("Not connected, choose port and select");
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kCream(255, 251, 240);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kUnknownPanel(220, 220, 220);
const QColor kUnknownText(128, 128, 128);

// How the power panel is drawn: the colour inside its frame beside the
// label, and whether the label's text has black or grey pixels.
struct PowerPanelLook {
    QColor panel;
    bool blackText = false;
    bool greyText = false;
};

PowerPanelLook powerPanelLook(const PanelUnderTest &panel)
{
    const QImage image = panel.powerPanel->grab().toImage();
    PowerPanelLook look;
    look.panel = image.pixelColor(6, image.height() / 2);
    const QRect label = panel.modemLabel->geometry();
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            look.blackText = look.blackText || pixel == kBlack;
            look.greyText = look.greyText || pixel == kUnknownText;
        }
    }
    return look;
}

// The rose as laid out: 379 pixels square once painted.
const CompassGeometry kRose(379);

} // namespace

// What the operator sees of the link and the antenna, and what the keys and
// the pointer do, through the real window against a pseudo-terminal peer.
class TestMainWindowFeedback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void unansweredPollsDimTheDigitsUntilTheFirstReply();
    void powerPanelIsDimmedWhileNoReplyStandsBehindIt();
    void markerShowsTheTargetUntilDone_data();
    void markerShowsTheTargetUntilDone();
    void goToFromAnotherClientShowsTheMarker();
    void clickOnTheRoseAims_data();
    void clickOnTheRoseAims();
    void aimThenEnterSendsTheGoTo();
    void editingTheEntryDropsThePreview();
    void enterInTheHeadingEntryIsGoToHeading_data();
    void enterInTheHeadingEntryIsGoToHeading();
    void enterWithThePortClosedSaysSo();
    void goToSendsOnlyAWholeNumber_data();
    void goToSendsOnlyAWholeNumber();
    void escapeIsStopRotate();
    void escapeWithThePortClosedDoesNothing();
    void focusAfterSelectPortIsTheHeadingEntry();
    void buttonsFollowTheLinkState();
    void openFailuresSayWhatToDo_data();
    void openFailuresSayWhatToDo();

private:
    // The window anew, over a session on these timings.
    void startPanel(const LinkTimings &timings);
    void openPort();
    bool focusIsInHeadingEntry() const;
    QImage rose() const { return m_panel->compass->grab().toImage(); }
    bool markerAt(int bearing) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
};

void TestMainWindowFeedback::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS9")));
    QVERIFY(m_pty->isValid());
    startPanel(LinkTimings{});
}

void TestMainWindowFeedback::startPanel(const LinkTimings &timings)
{
    m_panel.reset();
    m_panel = std::make_unique<PanelUnderTest>(QStringList{m_pty->portPath()}, timings);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
}

void TestMainWindowFeedback::cleanup()
{
    m_panel.reset();
    m_pty.reset();
    m_dir.reset();
}

void TestMainWindowFeedback::openPort()
{
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
    QVERIFY(m_panel->session.isConnected());
}

bool TestMainWindowFeedback::focusIsInHeadingEntry() const
{
    // The entry's own line edit holds the focus inside it.
    const QWidget *focused = m_panel->window.focusWidget();
    return focused &&
           (focused == m_panel->headingEntry || focused->parentWidget() == m_panel->headingEntry);
}

bool TestMainWindowFeedback::markerAt(int bearing) const
{
    const QList<QColor> line = alongMarker(rose(), kRose, bearing);
    return !line.isEmpty() && line.count(kMarkerYellow) == line.size();
}

void TestMainWindowFeedback::unansweredPollsDimTheDigitsUntilTheFirstReply()
{
    startPanel(shortTimings());
    openPort();
    // Nothing has answered yet: the needle at north stands for nothing.
    QCOMPARE(m_panel->headingLabel->palette().color(QPalette::WindowText), kSilver);
    QVERIFY(!m_panel->compass->isHeadingLive());
    QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    QVERIFY(m_pty->write("+0045\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->headingLabel->text(), QStringLiteral("045 deg       "),
                              2000);
    QCOMPARE(m_panel->headingLabel->palette().color(QPalette::WindowText), kWhite);
    QVERIFY(m_panel->compass->isHeadingLive());

    // The controller falls silent: when the link counts as not answering is
    // the rules' (tst_linkrules); the window says so.
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(), QStringLiteral("No reply"), 9000);
    QCOMPARE(m_panel->headingLabel->palette().color(QPalette::WindowText), kSilver);
    QVERIFY(!m_panel->compass->isHeadingLive());
    // The figures stay, dimmed; the port stays open for commands.
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("045 deg       "));
    QCOMPARE(m_panel->compass->heading().shownDegrees(), 45);
    QVERIFY(!m_panel->selectPortButton->isEnabled());
    QVERIFY(m_panel->closePortButton->isEnabled());
    const QImage dimmed = m_panel->headingLabel->grab().toImage();
    bool silverText = false;
    for (int y = 0; y < dimmed.height() && !silverText; ++y)
        for (int x = 0; x < dimmed.width() && !silverText; ++x)
            silverText = dimmed.pixelColor(x, y) == kSilver;
    QVERIFY(silverText);

    // The first reply brings it back.
    QVERIFY(m_pty->write("+0046\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(), QStringLiteral("Connected"), 2000);
    QCOMPARE(m_panel->headingLabel->palette().color(QPalette::WindowText), kWhite);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("046 deg       "));
    QVERIFY(m_panel->compass->isHeadingLive());

    // Closed, the port answers nothing any more: dimmed again.
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    QCOMPARE(m_panel->headingLabel->palette().color(QPalette::WindowText), kSilver);
    QVERIFY(!m_panel->compass->isHeadingLive());
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("046 deg       "));
}

void TestMainWindowFeedback::powerPanelIsDimmedWhileNoReplyStandsBehindIt()
{
    // Before any reply "Remote WIFI is OFF" is no fact: the panel is grey,
    // its text too, the text as it was.
    PowerPanelLook look = powerPanelLook(*m_panel);
    QCOMPARE(look.panel, kUnknownPanel);
    QVERIFY(look.greyText && !look.blackText);
    QCOMPARE(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"));

    openPort();
    look = powerPanelLook(*m_panel);
    QCOMPARE(look.panel, kUnknownPanel);
    QVERIFY(look.greyText && !look.blackText);

    QCOMPARE(m_pty->readAtLeast(2, 3000), QByteArray("C\r"));
    QVERIFY(m_pty->write("+1045\r"));
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->isHeadingLive(), 3000);
    look = powerPanelLook(*m_panel);
    QCOMPARE(look.panel, kRed);
    QVERIFY(look.blackText && !look.greyText);
    QCOMPARE(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is ON"));
    QVERIFY(m_pty->write("+0045\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"),
                              3000);
    look = powerPanelLook(*m_panel);
    QCOMPARE(look.panel, kCream);
    QVERIFY(look.blackText && !look.greyText);

    // Closed: the last state stays, dimmed.
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    look = powerPanelLook(*m_panel);
    QCOMPARE(look.panel, kUnknownPanel);
    QVERIFY(look.greyText && !look.blackText);
    QCOMPARE(m_panel->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"));
}

void TestMainWindowFeedback::markerShowsTheTargetUntilDone_data()
{
    QTest::addColumn<QString>("ending");
    // Which events end a target is the rules' (tst_linkrules); the marker
    // follows the session's target whatever ended it.
    QTest::newRow("arrival") << "arrival";
    QTest::newRow("Esc") << "escape";
}

void TestMainWindowFeedback::markerShowsTheTargetUntilDone()
{
    QFETCH(QString, ending);
    openPort();
    QVERIFY(m_pty->write("+0300\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->compass->heading().shownDegrees(), 300, 2000);
    QCOMPARE(yellowPixels(rose()), 0);

    m_panel->headingEntry->setValue(120);
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QVERIFY(markerAt(120));
    // On the way there it stays.
    QVERIFY(m_pty->write("+0200\r"));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->compass->heading().shownDegrees(), 200, 2000);
    QVERIFY(markerAt(120));

    if (ending == u"arrival") {
        QVERIFY(m_pty->write("+0120\r"));
        WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->heading() != bearing(200), 2000);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QCOMPARE(m_panel->compass->target(), std::nullopt);
    QCOMPARE(yellowPixels(rose()), 0);
}

void TestMainWindowFeedback::goToFromAnotherClientShowsTheMarker()
{
    // A network client drives the same session: the window shows its target.
    openPort();
    QVERIFY(m_panel->session.goTo(bearing(275)));
    QVERIFY(markerAt(275));
    QCOMPARE(m_pty->readAtLeast(6, 2000), rotator::buildGoToCommand(controllerGoTo(275)));
    QVERIFY(m_panel->session.stop());
    QCOMPARE(yellowPixels(rose()), 0);
}

void TestMainWindowFeedback::clickOnTheRoseAims_data()
{
    // Points in the rose's own coordinates; its centre is (189, 189).
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("bearing");
    QTest::newRow("north on the ring") << QPoint(189, 30) << 0;
    QTest::newRow("north-east") << QPoint(301, 77) << 45;
    QTest::newRow("east on the ring") << QPoint(348, 189) << 90;
    QTest::newRow("south-east") << QPoint(301, 301) << 135;
    QTest::newRow("south on the ring") << QPoint(189, 348) << 180;
    QTest::newRow("south-west") << QPoint(77, 301) << 225;
    QTest::newRow("west on the ring") << QPoint(30, 189) << 270;
    QTest::newRow("north-west") << QPoint(77, 77) << 315;
    QTest::newRow("just west of north") << QPoint(186, 30) << 359;
    QTest::newRow("10 degrees, inside the ring") << QPoint(213, 54) << 10;
    QTest::newRow("under the heading digits") << QPoint(290, 355) << 149;
}

void TestMainWindowFeedback::clickOnTheRoseAims()
{
    QFETCH(QPoint, point);
    QFETCH(int, bearing);
    // The needle well away from where the preview will be.
    openPort();
    QVERIFY(m_pty->write(bearing > 90 && bearing < 270 ? "+0010\r" : "+0180\r"));
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->heading() != ::bearing(0), 2000);
    m_panel->headingEntry->setValue(7);
    m_panel->portList->setFocus(); // the keys were elsewhere
    // The click lands on the window where the operator sees that point: the
    // heading digits lie over the rose and let it through.
    const QPoint inPanel = m_panel->compass->mapTo(m_panel->mainPanel, point);
    QWidget *target = m_panel->mainPanel->childAt(inPanel);
    QVERIFY(target);
    const QList<SeenBox> boxes = answeringBoxes([&] {
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(m_panel->mainPanel, inPanel));
    });
    QVERIFY(boxes.isEmpty()); // aiming asks nothing
    QCOMPARE(m_panel->headingEntry->text(), QString::number(bearing));
    QCOMPARE(wholeOrNone(m_panel->compass->preview()), bearing);
    QCOMPARE(m_panel->compass->target(), std::nullopt);
    QVERIFY(focusIsInHeadingEntry());
    // Dashed: along the marker some pixels are yellow, some are not.
    const QList<QColor> line = alongMarker(rose(), kRose, bearing);
    const qsizetype yellow = line.count(kMarkerYellow);
    QVERIFY2(yellow >= 8 && yellow <= line.size() - 8, qPrintable(QString::number(yellow)));
    // Nothing was sent for it.
    QTest::qWait(50);
    QVERIFY(!m_pty->readAvailable().contains('M'));
}

void TestMainWindowFeedback::aimThenEnterSendsTheGoTo()
{
    openPort();
    QTest::mouseClick(m_panel->compass, Qt::LeftButton, {}, QPoint(189 + 120, 189));
    QCOMPARE(m_panel->headingEntry->value(), 90);
    // Nothing goes out for the aim itself.
    QTest::qWait(100);
    QCOMPARE(m_pty->readAvailable(), QByteArray());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_pty->readAtLeast(6, 2000), rotator::buildGoToCommand(controllerGoTo(90)));
    QCOMPARE(rotator::buildGoToCommand(controllerGoTo(90)), QByteArray("M0909\r"));
    // The preview gives way to the target.
    QCOMPARE(m_panel->compass->preview(), std::nullopt);
    QCOMPARE(wholeOrNone(m_panel->compass->target()), 90);
    QVERIFY(markerAt(90));
}

void TestMainWindowFeedback::editingTheEntryDropsThePreview()
{
    QTest::mouseClick(m_panel->compass, Qt::LeftButton, {}, QPoint(189, 30));
    QCOMPARE(wholeOrNone(m_panel->compass->preview()), 0);
    // Typed over: the preview no longer shows what "Go to heading" would send.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
    QCOMPARE(m_panel->headingEntry->value(), 45);
    QCOMPARE(m_panel->compass->preview(), std::nullopt);
    QCOMPARE(yellowPixels(rose()), 0);
}

void TestMainWindowFeedback::enterInTheHeadingEntryIsGoToHeading_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("shown"); // the entry afterwards
    QTest::newRow("Return") << int(Qt::Key_Return) << "45" << QByteArray("M0459\r") << "45";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "200"
                                  << rotator::buildGoToCommand(controllerGoTo(200)) << "200";
    QTest::newRow("beyond the range, clamped as on leaving")
        << int(Qt::Key_Return) << "400" << QByteArray("M3597\r") << "359";
}

void TestMainWindowFeedback::enterInTheHeadingEntryIsGoToHeading()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QByteArray, command);
    QFETCH(QString, shown);
    openPort();
    QVERIFY(focusIsInHeadingEntry());
    m_panel->headingEntry->setText(QString());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    m_panel->session.holdPolling(true); // as any command, it starts polling again
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    QCOMPARE(m_panel->headingEntry->text(), shown);
    QVERIFY(m_panel->session.isPolling());
    QVERIFY(focusIsInHeadingEntry());
}

void TestMainWindowFeedback::enterWithThePortClosedSaysSo()
{
    m_panel->headingEntry->setFocus();
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, kNotConnected);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowFeedback::goToSendsOnlyAWholeNumber_data()
{
    // The entry's text as typing or a paste left it, then "Go to heading" or
    // Enter. A text that is no whole number sends nothing and says so; a
    // whole number is clamped to 0..359.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("command"); // empty: nothing is sent
    const QList<std::pair<const char *, QByteArray>> cases = {
        {"abc", {}},
        {"12.5", {}},
        {"-", {}},
        {"", {}},
        {"+", {}},
        {"12abc", {}},
        {" 7 ", {}},
        {"+7", "M0077\r"},
        // No heading yet: north is the clockwise end of the travel, 359.
        {"0", "M3597\r"},
        {"400", "M3597\r"},
        {"-5", "M3597\r"},
        {"99999999999", "M3597\r"},
    };
    for (const auto &[text, command] : cases) {
        for (const char *how : {"Go to heading", "Enter"})
            QTest::addRow("\"%s\", %s", text, how) << QString::fromLatin1(text) << command;
    }
}

void TestMainWindowFeedback::goToSendsOnlyAWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, command);
    const bool enter = QByteArray(QTest::currentDataTag()).endsWith("Enter");
    openPort();
    m_panel->headingEntry->setText(text);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = answeringBoxes([&] {
        if (enter) {
            m_panel->headingEntry->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
        }
    });
    if (command.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text,
                 QStringLiteral("Type the heading as a whole number, 0 to 359"));
        QCOMPARE(boxes.first().icon, QMessageBox::Information);
        QTest::qWait(50);
        QVERIFY(!m_pty->readAvailable().contains('M'));
        // Left as it was, to be put right.
        QCOMPARE(m_panel->headingEntry->text(), text);
        QCOMPARE(m_panel->compass->target(), std::nullopt);
    } else {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    }
}

void TestMainWindowFeedback::escapeIsStopRotate()
{
    startPanel(shortTimings());
    openPort();
    // From wherever the keys are in the window.
    for (QWidget *focus :
         {static_cast<QWidget *>(m_panel->headingEntry), static_cast<QWidget *>(m_panel->portList),
          static_cast<QWidget *>(m_panel->clockwiseButton)}) {
        focus->setFocus();
        m_pty->readAvailable();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(m_pty->readCommands(2, 2000), QByteArray("S\r"));
    }
    // While the controller does not answer, Esc still stops it.
    m_panel->headingEntry->setFocus();
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->session.linkState(), RotatorSession::LinkState::NoReply,
                              9000);
    m_pty->readAvailable();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_pty->readCommands(2, 2000), QByteArray("S\r"));
}

void TestMainWindowFeedback::escapeWithThePortClosedDoesNothing()
{
    m_panel->headingEntry->setFocus();
    const QList<SeenBox> boxes = answeringBoxes([&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::qWait(50);
    });
    QVERIFY(boxes.isEmpty()); // no box for a reflex key
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowFeedback::focusAfterSelectPortIsTheHeadingEntry()
{
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    // The click gives "Select port" the focus, and it is disabled at once.
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    QVERIFY(m_panel->window.focusWidget() != m_panel->closePortButton);
    QVERIFY(focusIsInHeadingEntry());
    // A Space pressed next closes nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(m_panel->session.isConnected());

    // The same from the keyboard: Tab to "Select port", Space.
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    m_panel->selectPortButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_panel->selectPortButton, Qt::Key_Space);
    QVERIFY(m_panel->session.isConnected());
    QVERIFY(focusIsInHeadingEntry());
}

void TestMainWindowFeedback::buttonsFollowTheLinkState()
{
    using State = RotatorSession::LinkState;
    struct Seen {
        State state;
        QString label;
        bool canSelect;
        bool canClose;
    };
    QList<Seen> seen;
    startPanel(shortTimingsWithoutPolls());
    connect(&m_panel->session, &RotatorSession::linkStateChanged, this, [&](State state) {
        seen.append({state, m_panel->connectionLabel->text(),
                     m_panel->selectPortButton->isEnabled(),
                     m_panel->closePortButton->isEnabled()});
    });
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(!m_panel->closePortButton->isEnabled());
    openPort();

    // The adapter goes and comes back.
    QVERIFY(QFile::remove(m_pty->portPath()));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(),
                              QStringLiteral("Port lost, waiting"), 3000);
    // While it waits, the commands say what to do, and that can be done.
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->goToButton, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, kNotConnected);
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(QFile::link(m_pty->slavePath(), m_pty->portPath()));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(), QStringLiteral("Connected"), 3000);
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);

    const QList<State> states = {State::Connected, State::Lost, State::Reopening, State::Connected,
                                 State::Closed};
    QCOMPARE(seen.size(), states.size());
    const QStringList labels = {"Connected", "Port lost, waiting", "Reopening", "Connected",
                                "Not Connected"};
    const QList<bool> canSelect = {false, true, true, false, true};
    const QList<bool> canClose = {true, true, true, true, false};
    for (qsizetype i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen.at(i).state, states.at(i));
        QCOMPARE(seen.at(i).label, labels.at(i));
        QCOMPARE(seen.at(i).canSelect, canSelect.at(i));
        QCOMPARE(seen.at(i).canClose, canClose.at(i));
    }
}

void TestMainWindowFeedback::openFailuresSayWhatToDo_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("held by another program") << "held"
                                             << "The port is in use by another program.";
    QTest::newRow("gone since the list was made") << "gone"
                                                  << "No such file or directory.";
}

void TestMainWindowFeedback::openFailuresSayWhatToDo()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    // Another program holds the device (under its own name, as programs lock it).
    QSerialPort holder(m_pty->slavePath());
    if (cause == u"held")
        QVERIFY(holder.open(QIODevice::ReadWrite));
    else
        QVERIFY(QFile::remove(m_pty->portPath()));
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.first().text,
             QStringLiteral("Cannot connect to %1 . %2").arg(m_pty->portPath(), reason));
    QVERIFY(!m_panel->session.isConnected());
    QVERIFY(m_panel->selectPortButton->isEnabled());
}

QTEST_MAIN(TestMainWindowFeedback)
#include "tst_mainwindow_feedback.moc"
