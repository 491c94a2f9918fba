#include "settings/PortChoiceFile.h"
#include "settings/PowerPassword.h"
#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Places within the window's client area, as laid out.
constexpr QPoint kSelectPort = PanelOnScreen::kSelectPort;
constexpr QPoint kHeadingEntry(18 + 20, 471 + 16);
constexpr QPoint kGoToHeading(18 + 46, 430 + 17);
constexpr QPoint kPowerOn(416 + 16 + 48, 264 + 12 + 12);

const QString kPassword = QStringLiteral("s3cret!");
// Long enough for X's auto-repeat (it starts after 660 ms) to send dozens.
constexpr int kHoldMs = 3000;

void key(const QString &keys)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

void type(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

// A message box of the program's, by the start of its title, is on screen.
bool boxShown(const QString &title)
{
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QLatin1Char('^') + title})
                .trimmed()
                .isEmpty();
}

const QString kQuestionBox = QStringLiteral("Confirm");
const QString kMessageBox = QStringLiteral("Ombrelbeam");

} // namespace

// The keyboard of the real program in a real X window on Xvfb, typed at with
// xdotool, against the controller simulator: what reaches the line is what
// the operator meant, once. Qt marks only some of X11's key repeats, so
// these faults show only on this path, not with made-up key events.
class TestKeyboardProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void theDisplayRepeatsHeldKeys();
    void heldKeySendsOneCommand_data();
    void heldKeySendsOneCommand();
    void passwordRetypedAfterBadPasswordGoesNowhere();
    void escapeDuringThePasswordCheckSendsNothing();

private:
    qsizetype count(const QString &pattern);
    void focusHeadingEntryWith(const QString &text);
    void openPasswordEntry();
    void answerBox(const QString &title, const QString &keys);

    QTemporaryDir m_dir;
    SimProcess m_sim;
    QProcess m_panel;
    PanelOnScreen m_screen;
};

void TestKeyboardProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    const QString link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    // Slow, so that no turn reaches an end stop while the keys are held.
    QVERIFY(m_sim.start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                         QStringLiteral("180"), QStringLiteral("--speed"), QStringLiteral("1")}));

    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    // The simulator's port comes after the machine's own devices.
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));
    PowerPassword(settings).store(kPassword);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir.path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), link});
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), "the panel's window did not appear");

    m_screen.click(kSelectPort);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx C")), m_sim.rawLog().constData());
}

void TestKeyboardProgram::cleanupTestCase()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
}

qsizetype TestKeyboardProgram::count(const QString &pattern)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    return m_sim.events().filter(whole).size();
}

void TestKeyboardProgram::focusHeadingEntryWith(const QString &text)
{
    m_screen.click(kHeadingEntry);
    key(QStringLiteral("ctrl+a"));
    type(text);
}

void TestKeyboardProgram::theDisplayRepeatsHeldKeys()
{
    // Without repeats the tests below would prove nothing: a held Up steps
    // the heading entry once per repeat, and Enter sends how far it got.
    focusHeadingEntryWith(QStringLiteral("100"));
    xdotool({QStringLiteral("keydown"), QStringLiteral("Up")});
    QTest::qWait(1500);
    xdotool({QStringLiteral("keyup"), QStringLiteral("Up")});
    const qsizetype before = count(QStringLiteral("rx M\\d{4}"));
    key(QStringLiteral("Return"));
    const auto sent = m_sim.waitForEvent(QStringLiteral("goto (\\d+) from \\d+"));
    QVERIFY2(sent, m_sim.rawLog().constData());
    QCOMPARE(count(QStringLiteral("rx M\\d{4}")), before + 1);
    QVERIFY2(sent->captured(1).toInt() > 105, qPrintable(sent->captured(0)));
    key(QStringLiteral("Escape"));
    QVERIFY(m_sim.waitForEvent(QStringLiteral("stop at \\d+")));
}

void TestKeyboardProgram::heldKeySendsOneCommand_data()
{
    QTest::addColumn<QString>("keyName");
    // Tab presses from the heading entry to the control that has the key.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("command"); // as the simulator logs it
    QTest::newRow("Return on Clockwise") << "Return" << 2 << "rx R";
    QTest::newRow("keypad Enter on Anticlockwise") << "KP_Enter" << 1 << "rx L";
    QTest::newRow("Space on Clockwise") << "space" << 2 << "rx R";
    QTest::newRow("Return in the heading entry") << "Return" << 0 << "rx M1236";
    QTest::newRow("Esc anywhere") << "Escape" << 0 << "rx S";
}

void TestKeyboardProgram::heldKeySendsOneCommand()
{
    QFETCH(QString, keyName);
    QFETCH(int, tabs);
    QFETCH(QString, command);
    focusHeadingEntryWith(QStringLiteral("123"));
    for (int i = 0; i < tabs; ++i)
        key(QStringLiteral("Tab"));
    const qsizetype before = count(command);

    xdotool({QStringLiteral("keydown"), keyName});
    QTest::qWait(kHoldMs);
    xdotool({QStringLiteral("keyup"), keyName});

    QVERIFY2(waitUntil([&] { return count(command) > before; }), m_sim.rawLog().constData());
    // Anything still on its way has arrived a poll later.
    const qsizetype polls = count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return count(QStringLiteral("rx C")) > polls; }));
    QCOMPARE(count(command), before + 1);

    // The antenna stands still for the next row, and this Stop is in before it.
    const qsizetype stops = count(QStringLiteral("rx S"));
    key(QStringLiteral("Escape"));
    QVERIFY(waitUntil([&] { return count(QStringLiteral("rx S")) > stops; }));
}

void TestKeyboardProgram::answerBox(const QString &title, const QString &keys)
{
    QVERIFY2(waitUntil([&] { return boxShown(title); }), qPrintable(title));
    key(keys);
    QVERIFY(waitUntil([&] { return !boxShown(title); }));
    // The window gets the focus back, as a window manager gives it (Xvfb has
    // none): until then it is not the active window, and Esc is no shortcut.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_screen.windowId()});
}

void TestKeyboardProgram::openPasswordEntry()
{
    m_screen.click(kPowerOn);
    answerBox(kQuestionBox, QStringLiteral("Return")); // Yes
}

void TestKeyboardProgram::passwordRetypedAfterBadPasswordGoesNowhere()
{
    // 123 stands in the heading entry, not sent.
    focusHeadingEntryWith(QStringLiteral("123"));
    const qsizetype goTos = count(QStringLiteral("rx M\\d{4}"));

    openPasswordEntry();
    type(QStringLiteral("wrong"));
    key(QStringLiteral("Return"));
    answerBox(kMessageBox, QStringLiteral("Return")); // "Bad password", OK

    // The operator types the password again, and Enter: at most the power
    // button that has the keys asks its question again.
    type(kPassword);
    key(QStringLiteral("Return"));
    waitUntil([&] { return boxShown(kQuestionBox) || count(QStringLiteral("rx M\\d{4}")) > goTos; },
              3000);
    QCOMPARE(count(QStringLiteral("rx M\\d{4}")), goTos);
    if (boxShown(kQuestionBox))
        answerBox(kQuestionBox, QStringLiteral("Escape")); // No
    QVERIFY(!m_sim.hasEvent(QStringLiteral("modem on")));

    // The heading entry still holds 123: "Go to heading" sends just that.
    m_screen.click(kGoToHeading);
    QVERIFY2(waitUntil([&] { return count(QStringLiteral("rx M\\d{4}")) > goTos; }),
             m_sim.rawLog().constData());
    QCOMPARE(count(QStringLiteral("rx M\\d{4}")), goTos + 1);
    QCOMPARE(m_sim.events().filter(QStringLiteral("rx M")).last(), QStringLiteral("rx M1236"));
    QVERIFY(!m_sim.rawLog().contains(kPassword.toLatin1()));
    key(QStringLiteral("Escape"));
}

void TestKeyboardProgram::escapeDuringThePasswordCheckSendsNothing()
{
    openPasswordEntry();
    type(kPassword);
    // Enter starts the check; Esc comes while the hash is worked out.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
             QStringLiteral("Return"), QStringLiteral("Escape")});
    // Two polls later (polling is held while the entry is open, so these
    // show it closed) nothing was switched.
    const qsizetype polls = count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return count(QStringLiteral("rx C")) >= polls + 2; }));
    QVERIFY2(!m_sim.hasEvent(QStringLiteral("modem on")), m_sim.rawLog().right(2000).constData());
    QVERIFY(!m_sim.hasEvent(QStringLiteral("rx P")));
}

QTEST_MAIN(TestKeyboardProgram)
#include "tst_keyboard_program.moc"
