/*
 * Checks the panel window against fixed expected values: geometry, captions, fonts, colours,
 * menus, focus order and tooltips. initTestCase() builds one window that the slots share for the
 * whole run, so a slot that changes it puts it back for those after it. The table functions run
 * once that window exists, which is why their rows can hold pointers to its live widgets. The last
 * slot builds a second window with a session of its own on a pseudo-terminal, hides the shared one
 * meanwhile and shows it again at the end.
 */
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/Waits.h"
#include "widgets/ColorButton.h"
#include "widgets/LabeledEdit.h"
#include "widgets/LinkLabel.h"
#include "widgets/Panel.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The controls() table carries widget pointers in its columns, and a column's type has to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(QWidget *)

// The window as laid out: every control in its place, the menu, the focus
// order, the tooltips, and what happens once per run.
class TestMainWindowLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void window();
    void controls_data();
    void controls();
    void colourButtons_data();
    void colourButtons();
    void initialStates();
    void menuShortcuts();
    void tooltipsOnPowerButtonsOnly();
    void tabOrder();
    void formActivateRunsOnce();
    void growingWindowMovesOnlyPanelAndLink();
    void exitWithPortOpenEndsAtOnce();

private:
    // Holds the settings folder and, in the exit test, the pseudo-terminal's path. Declared before
    // m_panel, so it outlives the window.
    QTemporaryDir m_dir;
    std::unique_ptr<PanelUnderTest> m_panel;
    // Stays empty: no test in this class adds a path, so the shared window is built without
    // virtual ports.
    QStringList m_virtualPorts;
};

void TestMainWindowLayout::initTestCase()
{
    // Set before the window is built, so that its settings are looked for under the temporary
    // folder and not in the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts);
    // A failure in initTestCase() keeps Qt Test from running the slots, so they need not test
    // m_panel for null themselves.
    QVERIFY(m_panel->complete());
    m_panel->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_panel->window));
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowLayout::cleanupTestCase()
{
    // Destroys the window while the application object and the temporary folder still exist.
    m_panel.reset();
}

void TestMainWindowLayout::window()
{
    QCOMPARE(m_panel->window.windowTitle(), QStringLiteral("Ombrel Vora and Rig Control"));
    // The height is the main panel's 511 plus the link line's 21; controls_data() has both parts.
    QCOMPARE(m_panel->window.centralWidget()->size(), QSize(567, 532));
    // The client area begins right under the menu bar, whose height is left to the style. The
    // positions in the tables are therefore free of it.
    QCOMPARE(m_panel->window.centralWidget()->y(), m_panel->menuBar->height());
    QCOMPARE(m_panel->window.font().family(), QStringLiteral("Arial"));
    // Sizes are compared in pixels, not points, so the screen's resolution does not enter into
    // them.
    QCOMPARE(m_panel->window.font().pixelSize(), 11);
}

// Geometry is relative to the parent named in the same row. "Power OFF" at (16, 116) in Panel2,
// itself at (416, 264) in Panel1, thus stands at (432, 380) in the client area.
void TestMainWindowLayout::controls_data()
{
    QTest::addColumn<QWidget *>("control");
    QTest::addColumn<QWidget *>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPx");

    PanelUnderTest *f = m_panel.get();
    QWidget *client = f->window.centralWidget();
    // Keeps the values in the order of the addColumn() calls above, which is the order the <<
    // operators fill them in. An empty {} for the text stands for a control without a caption.
    const auto row = [](const char *name, QWidget *control, QWidget *parent, QRect geometry,
                        const QString &text, int fontPx) {
        QTest::newRow(name) << control << parent << geometry << text << fontPx;
    };
    row("Panel1", f->mainPanel, client, {0, 0, 567, 511}, {}, 11);
    // The expected text is read from the label itself, so this row pins parent, place and font but
    // not the wording.
    row("StaticText1", f->makerLink, client, {0, 511, 567, 21}, f->makerLink->text(), 15);
    // The right edge, 18 + 379 = 397, is also that of "Stop rotate" below it, 322 + 75.
    row("Compass, made square", f->compass, f->mainPanel, {18, 24, 379, 379}, {}, 11);
    row("Heading", f->headingEntry, f->mainPanel, {18, 471, 57, 32}, "0", 19);
    row("ColorButton7", f->anticlockwiseButton, f->mainPanel, {127, 430, 89, 35}, "Anticlockwise",
        13);
    row("ColorButton8", f->clockwiseButton, f->mainPanel, {230, 430, 75, 35}, "Clockwise", 13);
    // One pixel less high than the three other buttons of its row; the comparison is exact, so the
    // difference counts.
    row("ColorButton9", f->stopButton, f->mainPanel, {322, 430, 75, 34}, "Stop rotate", 13);
    row("ColorButton10", f->goToButton, f->mainPanel, {18, 430, 92, 35}, "Go to heading", 13);
    row("Panel2", f->powerPanel, f->mainPanel, {416, 264, 129, 160}, {}, 11);
    row("ColorButton2", f->powerOffButton, f->powerPanel, {16, 116, 97, 25}, "Power OFF", 11);
    row("ColorButton1", f->powerOnButton, f->powerPanel, {16, 12, 97, 25}, "Power ON", 11);
    row("Password", f->passwordEntry, f->powerPanel, {16, 64, 97, 22}, {}, 11);
    row("Button3", f->passwordOkButton, f->powerPanel, {48, 92, 33, 14}, "OK", 11);
    // Shares its left edge and width with Panel2 and ends at 24 + 209 = 233, which leaves 31
    // pixels before Panel2 begins at 264.
    row("Panel3", f->portPanel, f->mainPanel, {416, 24, 129, 209}, {}, 11);
    row("Button1", f->selectPortButton, f->portPanel, {8, 119, 113, 26}, "Select port", 11);
    row("Button2", f->closePortButton, f->portPanel, {8, 174, 113, 25}, "Close port", 11);
    row("ListBox1", f->portList, f->portPanel, {8, 8, 113, 105}, {}, 11);
}

// Runs once per row. Hidden controls such as the password entry are checked too, since a widget
// keeps its geometry and font while it is not shown.
void TestMainWindowLayout::controls()
{
    QFETCH(QWidget *, control);
    QFETCH(QWidget *, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, fontPx);

    // Compared first, because the geometry means nothing until the parent is known to be the right
    // one.
    QCOMPARE(control->parentWidget(), parent);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), fontPx);
    // The text accessor comes from a different base class for each kind of control, so the casts
    // look for the one that fits. A control that fits none leaves this string null, and a null
    // QString equals the empty text of its row.
    QString shown;
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    else if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        shown = spin->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        shown = edit->text();
    QCOMPARE(shown, text);
}

// The four buttons of the main panel share one light colour and the two power buttons a grey one;
// the hover colour is the same for all six and so needs no column.
void TestMainWindowLayout::colourButtons_data()
{
    QTest::addColumn<ColorButton *>("button");
    QTest::addColumn<QColor>("backColor");
    PanelUnderTest *f = m_panel.get();
    QTest::newRow("Anticlockwise") << f->anticlockwiseButton << QColor(255, 251, 240);
    QTest::newRow("Clockwise") << f->clockwiseButton << QColor(255, 251, 240);
    QTest::newRow("Stop rotate") << f->stopButton << QColor(255, 251, 240);
    QTest::newRow("Go to heading") << f->goToButton << QColor(255, 251, 240);
    QTest::newRow("Power ON") << f->powerOnButton << QColor(192, 192, 192);
    QTest::newRow("Power OFF") << f->powerOffButton << QColor(192, 192, 192);
}

void TestMainWindowLayout::colourButtons()
{
    QFETCH(ColorButton *, button);
    QFETCH(QColor, backColor);
    QCOMPARE(button->backColor(), backColor);
    QCOMPARE(button->hoverColor(), QColor(255, 0, 0));
    // The caption in the palette's button text.
    QVERIFY(!button->foreColor().isValid());
    QVERIFY(button->isEnabled());
    // The face shows the back colour inside the raised edge.
    const QImage face = button->grab().toImage();
    // Both sides go through 8-bit rgb() values, because comparing QColor objects would also
    // compare how each one is stored.
    QCOMPARE(QColor(face.pixel(5, 4)).rgb(), backColor.rgb());
}

// Describes the window before a port is opened or a reply arrives. It stands ahead of the slots
// that disturb the window, since Qt Test runs slots in the order they are declared.
void TestMainWindowLayout::initialStates()
{
    PanelUnderTest *f = m_panel.get();
    QCOMPARE(f->mainPanel->color(), QColor(192, 220, 192));
    // Nor does any reply stand behind the modem's state: its panel is dimmed.
    QCOMPARE(f->powerPanel->palette().color(QPalette::Window), QColor(220, 220, 220));
    QCOMPARE(f->modemLabel->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(f->portPanel->color(), QColor(255, 251, 240));
    // The same colour as color() gave above, now read from the palette, so the property and the
    // palette have to agree.
    QCOMPARE(f->mainPanel->palette().color(QPalette::Window), QColor(192, 220, 192));

    QCOMPARE(f->headingLabel->text(), QString());
    QCOMPARE(f->headingLabel->pos(), QPoint(280, 371));
    QCOMPARE(f->headingLabel->font().pixelSize(), 16);
    // No reply stands behind the heading yet: digits and needle are dimmed.
    QCOMPARE(f->headingLabel->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    QVERIFY(!f->compass->isHeadingLive());
    // Without a fill of its own the label lets whatever lies beneath it show between the digits.
    QVERIFY(!f->headingLabel->autoFillBackground());

    QCOMPARE(f->modemLabel->text(), QStringLiteral("Remote WIFI is OFF"));
    QCOMPARE(f->modemLabel->pos(), QPoint(21, 68));
    // isVisible() is true only when the parents are shown as well. This check therefore proves
    // that the false results for the password controls further down come from those controls being
    // hidden, not from the window.
    QVERIFY(f->modemLabel->isVisible());
    // Spelt with a small "c" at the start; the link tests expect "Not Connected" once a port has
    // been closed.
    QCOMPARE(f->connectionLabel->text(), QStringLiteral("Not connected"));
    QCOMPARE(f->connectionLabel->pos(), QPoint(24, 151));
    QCOMPARE(f->connectionLabel->font().pixelSize(), 13);

    QVERIFY(!f->passwordEntry->isVisible());
    // The entry's caption is a separate widget with a visibility of its own, so hiding the entry
    // alone would not be enough.
    QVERIFY(!f->passwordEntry->label()->isVisible());
    QCOMPARE(f->passwordEntry->label()->text(), QStringLiteral("Enter password"));
    QCOMPARE(f->passwordEntry->echoMode(), QLineEdit::Password);
    QVERIFY(!f->passwordOkButton->isVisible());
    QVERIFY(f->selectPortButton->isEnabled());
    QVERIFY(!f->closePortButton->isEnabled());
    QVERIFY(!f->session.isPolling());
    // The interval is already in place although polling has not begun.
    QCOMPARE(f->session.pollInterval(), 2000);
    // The cast gives both sides of QCOMPARE the same type, which the macro requires.
    QCOMPARE(f->session.reportedHeading(), quint16(0));

    QVERIFY(f->makerLink->font().underline());
    QCOMPARE(f->makerLink->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(f->makerLink->cursor().shape(), Qt::PointingHandCursor);
    // Keeps the link out of the Tab chain that tabOrder() walks.
    QCOMPARE(f->makerLink->focusPolicy(), Qt::NoFocus);
}

void TestMainWindowLayout::menuShortcuts()
{
    // "View", "Aim" and "Presets" stand between them, with shortcuts of
    // their own (tst_mainwindow_map, tst_aimdialogs); of the panel's own
    // menus, "Exit" has Ctrl+Q and "Help" F1, as on any desktop.
    QList<QAction *> top = m_panel->menuBar->actions();
    // The count is checked before the at() calls, which must not be given an index beyond the
    // list.
    QCOMPARE(top.size(), 5);
    QCOMPARE(top.at(1)->text(), QStringLiteral("View"));
    QCOMPARE(top.at(2)->text(), QStringLiteral("Aim"));
    QCOMPARE(top.at(3)->text(), QStringLiteral("Presets"));
    // From here on the list holds just the first and last menus, so at(1) now means "Help" and no
    // longer "View".
    top = {top.at(0), top.at(4)};
    QCOMPARE(top.at(0)->text(), QStringLiteral("Menu"));
    QCOMPARE(top.at(1)->text(), QStringLiteral("Help"));
    // "Menu" holds the panel's own settings ("Antenna...") and "Park" (Ctrl+K,
    // K being Hamlib's letter for it) above "Exit".
    const QList<QAction *> mainEntries = m_panel->mainMenu->actions();
    QCOMPARE(mainEntries.size(), 4);
    QCOMPARE(mainEntries.at(0)->objectName(), QStringLiteral("AntennaAction"));
    QCOMPARE(mainEntries.at(0)->text(), QStringLiteral("Antenna..."));
    QVERIFY(mainEntries.at(0)->shortcut().isEmpty());
    QCOMPARE(mainEntries.at(1)->objectName(), QStringLiteral("ParkAction"));
    QCOMPARE(mainEntries.at(1)->text(), QStringLiteral("Park"));
    QCOMPARE(mainEntries.at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    QVERIFY(mainEntries.at(2)->isSeparator());
    // Compares the action objects themselves, not their texts: the last entry has to be the very
    // action that the later checks use.
    QCOMPARE(mainEntries.at(3), m_panel->exitAction);
    // Comparing whole lists fixes the order and rules out further entries. The outer parentheses
    // keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(m_panel->helpMenu->actions(),
             (QList<QAction *>{m_panel->helpAction, m_panel->aboutAction}));
    QCOMPARE(m_panel->exitAction->text(), QStringLiteral("Exit"));
    QCOMPARE(m_panel->helpAction->text(), QStringLiteral("Help"));
    QCOMPARE(m_panel->aboutAction->text(), QStringLiteral("About"));
    QCOMPARE(m_panel->exitAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(m_panel->helpAction->shortcut(), QKeySequence(QStringLiteral("F1")));
    for (QAction *action : {top.at(0), top.at(1), m_panel->aboutAction})
        QVERIFY(action->shortcut().isEmpty());
    // In an action's text Qt takes "&" as the mark of a mnemonic, so its absence means that no
    // letter is underlined or bound to Alt through the caption.
    for (QAction *action :
         {top.at(0), top.at(1), m_panel->exitAction, m_panel->helpAction, m_panel->aboutAction})
        QVERIFY(!action->text().contains(QLatin1Char('&')));
}

void TestMainWindowLayout::tooltipsOnPowerButtonsOnly()
{
    QCOMPARE(m_panel->powerOnButton->toolTip(), QStringLiteral("This will create noise in the RX"));
    QCOMPARE(m_panel->powerOffButton->toolTip(),
             QStringLiteral("This will turn Dorrick's WIFI off"));
    // The search goes through the whole widget tree, including helper widgets that Qt creates
    // inside its own controls. These often have no object name, hence the class name in the
    // failure message.
    const QList<QWidget *> all = m_panel->window.findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (widget == m_panel->powerOnButton || widget == m_panel->powerOffButton)
            continue;
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->metaObject()->className()));
    }
    // findChildren() leaves out the object it is called on, so the window needs a check of its
    // own.
    QVERIFY(m_panel->window.toolTip().isEmpty());
}

void TestMainWindowLayout::tabOrder()
{
    // Focus moves by key only in an active window, and an earlier slot may have left another
    // state.
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    m_panel->headingEntry->setFocus();
    WAIT_VERIFY(m_panel->headingEntry->hasFocus());

    // Hidden and disabled controls are passed over.
    const QList<QWidget *> expected = {
        m_panel->anticlockwiseButton, m_panel->clockwiseButton, m_panel->stopButton,
        m_panel->goToButton,          m_panel->powerOffButton,  m_panel->powerOnButton,
        m_panel->selectPortButton,    m_panel->portList,        m_panel->headingEntry};
    // Nine Tabs, one per expected control. The list ends with the heading entry where the walk
    // began, so the chain is also shown to close on itself. "Power OFF" comes before "Power ON"
    // although it stands lower in the panel.
    for (QWidget *next : expected) {
        // Sent to whichever widget has the focus now, so each step starts where the last one
        // ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (focused && focused->focusProxy() == nullptr &&
            focused->parentWidget() == m_panel->headingEntry)
            focused = m_panel->headingEntry; // the entry's inner line edit
        QCOMPARE(focused, next);
    }
}

// Leaves three marks, an added row, its selection and a red panel, then makes the window lose and
// regain activation twice. Start-up work done again would wipe out at least one of them if it
// refilled the list, reselected a port or reset the colour.
void TestMainWindowLayout::formActivateRunsOnce()
{
    // Operator state that a second activation would undo.
    m_panel->portList->addItem(QStringLiteral("/dev/ttyExtra"));
    m_panel->portList->setCurrentRow(m_panel->portList->count() - 1);
    m_panel->powerPanel->setColor(colors::kRed);
    const int rows = m_panel->portList->count();

    // A message box comes and goes, the window is deactivated and activated again.
    const QList<SeenBox> boxes = answeringBoxes([&] {
        QTest::mouseClick(m_panel->anticlockwiseButton,
                          Qt::LeftButton); // not connected: a message box
    });
    QCOMPARE(boxes.size(), 1);
    QWidget other;
    other.show();
    other.activateWindow();
    // A fixed wait, as the test looks for something that must not happen and so has no condition
    // to wait for.
    QTest::qWait(50);
    m_panel->window.activateWindow();
    QTest::qWait(50);

    QCOMPARE(m_panel->portList->count(), rows);
    QCOMPARE(m_panel->portList->currentRow(), rows - 1);
    QCOMPARE(m_panel->powerPanel->color(), colors::kRed);

    // takeItem() hands the item over to the caller, who has to delete it. The marks are removed
    // because the slots that follow use the same window.
    delete m_panel->portList->takeItem(rows - 1);
    m_panel->powerPanel->setColor(colors::kCream);
}

// Controls keep their places while the main panel takes up the growth and the link line stays at
// the bottom at its full width.
void TestMainWindowLayout::growingWindowMovesOnlyPanelAndLink()
{
    const QRect compass = m_panel->compass->geometry();
    const QRect panel3 = m_panel->portPanel->geometry();
    const QRect button7 = m_panel->anticlockwiseButton->geometry();
    const QSize before = m_panel->window.size();

    // With 200 by 100 added, the client area goes from 567 x 532 to 767 x 632. The link keeps its
    // 21 pixels at the bottom, so it starts at 632 - 21 = 611, which is also the panel's new
    // height.
    m_panel->window.resize(before + QSize(200, 100));
    // A window system may carry out a resize later than the call, so the size is waited for before
    // the children are compared.
    WAIT_COMPARE(m_panel->window.centralWidget()->size(), QSize(767, 632));
    QCOMPARE(m_panel->mainPanel->geometry(), QRect(0, 0, 767, 611));
    QCOMPARE(m_panel->makerLink->geometry(), QRect(0, 611, 767, 21));
    QCOMPARE(m_panel->compass->geometry(), compass);
    QCOMPARE(m_panel->portPanel->geometry(), panel3);
    QCOMPARE(m_panel->anticlockwiseButton->geometry(), button7);

    m_panel->window.resize(before);
    WAIT_COMPARE(m_panel->window.centralWidget()->size(), QSize(567, 532));

    // Never smaller than that, in either direction.
    m_panel->window.resize(446, 300);
    WAIT_COMPARE(m_panel->window.centralWidget()->size(), QSize(567, 532));
    // Each direction has its own limit: the width grows to 567 + 100 = 667, while the height,
    // which would fall to 482, stays at 532.
    m_panel->window.resize(before + QSize(100, -50));
    WAIT_COMPARE(m_panel->window.centralWidget()->size(), QSize(667, 532));
    m_panel->window.resize(before);
}

// Opens a port in a second window and triggers "Exit" there, to show that the event loop ends
// without a question and without help from the fallback timer.
void TestMainWindowLayout::exitWithPortOpenEndsAtOnce()
{
    PtyPair pty(m_dir.filePath(QStringLiteral("ttyS9")));
    QVERIFY(pty.isValid());
    // Declared before the window that uses it and left on the stack, so it is still there while
    // the window is being deleted.
    RotatorSession session;
    auto *window = new MainWindow(&session, {pty.portPath()});
    // The window deletes itself on closing and must not be deleted here as well; the QPointer
    // below turns null when that has happened.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MainWindow> alive(window);
    window->show();
    WAIT_VERIFY(window->hasActivated());
    auto *ports = window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    QVERIFY(ports);
    ports->setCurrentItem(ports->findItems(pty.portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    QVERIFY(session.isConnected());
    // Qt ends the event loop when the last visible window closes, so the shared window must not be
    // showing.
    m_panel->window.hide(); // the window under test is the only one open

    // "Exit" from inside the running message loop: the loop ends by itself.
    bool fallbackQuit = false;
    QList<SeenBox> boxes;
    QAction *exit = window->findChild<QAction *>(QStringLiteral("Exit3"));
    QVERIFY(exit);
    // A zero timer fires only once exec() is running, which puts the trigger inside the loop.
    // answeringBoxes() gathers any box that "Exit" might bring up.
    QTimer::singleShot(0, window, [&] { boxes = answeringBoxes([&] { exit->trigger(); }); });
    // Ends the loop after five seconds if "Exit" did not, so that a failure is reported instead of
    // the run hanging.
    QTimer::singleShot(5000, qApp, [&] {
        fallbackQuit = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    QVERIFY(!fallbackQuit);
    QVERIFY(boxes.isEmpty());
    // Deletion on close is deferred to the event loop, so the pointer may not be null yet when
    // exec() returns.
    WAIT_VERIFY(alive.isNull()); // the window is gone
    m_panel->window.show();
}

// Creates the QApplication before the test object. The .moc file is included below because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindow_layout.moc"
