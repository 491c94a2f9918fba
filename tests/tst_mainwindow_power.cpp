/*
 * Drives the panel window over a pseudo-terminal through the power commands: question box,
 * password entry, check of the hash, and the bytes that then reach the line. One password file is
 * hashed before the first test and copied into a new configuration folder for each test, where the
 * panel looks it up. A test presses a power button through confirm(), types through typeAndOk(),
 * and compares what the other end of the line received. The panel polls over that same line except
 * while the entry is open, so tests drain the line once the entry is open and before they read for
 * a command.
 */
#include "settings/PowerPassword.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/Waits.h"
#include "widgets/ColorButton.h"
#include "widgets/LabeledEdit.h"
#include "wording/SettingsWording.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// Mixed case with digits, so that the rows made from it can spoil its case or its length and
// nothing else.
const QString kPassword = QStringLiteral("Vora123");

// Polls as the controller wants them; a lost port reopened at once.
LinkTimings quickReopen()
{
    // The fields not set here keep their defaults, the poll interval among them.
    LinkTimings timings;
    timings.reopenSettleMs = 10;
    timings.reopenRetryMs = 50;
    return timings;
}

} // namespace

// The remote power commands: confirmation, password entry and sending.
class TestMainWindowPower : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(), which copies the bytes it leaves in m_passwordFile.
    void initTestCase();
    // QTest runs init() and cleanup() around every data row, so no row sees the file, port or
    // window of the one before.
    void init();
    void cleanup();

    void confirmedButtonOpensTheEntry_data();
    void confirmedButtonOpensTheEntry();
    void exactPasswordSends_data();
    void exactPasswordSends();
    void answeringNoChangesNothing();
    void badPasswordSendsNothing_data();
    void badPasswordSendsNothing();
    void unusablePasswordIsNamedBeforeAnyQuestion_data();
    void unusablePasswordIsNamedBeforeAnyQuestion();
    void setPasswordCommandStandsWholeOnALine_data();
    void setPasswordCommandStandsWholeOnALine();
    void passwordFileSpoiledAfterTheQuestionSendsNothing_data();
    void passwordFileSpoiledAfterTheQuestionSendsNothing();
    void powerButtonsCheckTheConnectionFirst_data();
    void powerButtonsCheckTheConnectionFirst();
    void okWithPortLostKeepsTheEntryOpen();
    void enterInThePasswordEntryIsOk();
    void escapeInThePasswordEntryClosesItAndSendsNothing();
    void escapeDuringTheCheckSendsNothing();
    void focusReturnsToThePowerButtonWhenTheEntryCloses_data();
    void focusReturnsToThePowerButtonWhenTheEntryCloses();
    void commandWhileEntryOpenRestartsPollingAndKeepsEntry();

private:
    // The window anew, over a session on these timings, with the port open.
    void startPanel(const LinkTimings &timings);
    // Needs m_pty and m_panel in place, and leaves the session connected and polling.
    void openPort();
    // Returns the boxes seen during the click. A caller may drop them when only the open entry
    // matters to it.
    QList<SeenBox> confirm(ColorButton *button, QMessageBox::StandardButton answer);
    // Returns once the verdict is in, with the boxes it raised. An empty list means that no box
    // came up, neither a refusal nor an error.
    QList<SeenBox> typeAndOk(const QString &typed);
    // A failed check in here returns from this helper only: the test is marked as failed, but its
    // next lines still run. The same goes for the other helpers.
    void verifyEntryClosed();
    // Takes "removed", "chmod 0666" or "garbage". Any other word, such as "empty", leaves a file
    // of no length.
    void damagePasswordFile(const QString &damage);

    // The password file as --set-power-password writes it: hashing is slow
    // on purpose, so it is done once for the whole program.
    QByteArray m_passwordFile;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the far end of the line and the link under which the panel finds the port. Tests remove
    // that link to play a lost adapter.
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
    // Kept apart from the panel so that startPanel() can build another window over the same port.
    QStringList m_virtualPorts;
};

void TestMainWindowPower::initTestCase()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Mode 0700, for the owner alone, set before the password is stored in the folder.
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    const PowerPassword password(folder.path());
    password.store(kPassword);
    // Read back as raw bytes, so that init() can write the same file without hashing again.
    QFile file(password.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_passwordFile = file.readAll();
    // An empty file would be copied into each test and reported there as a damaged password, far
    // from the cause.
    QVERIFY(!m_passwordFile.isEmpty());
}

void TestMainWindowPower::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Must come before the panel is built and before its first look at the password, so that both
    // use this folder and not the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    const QString folder = m_dir->filePath(QStringLiteral("Tavrin"));
    QVERIFY(QDir().mkpath(folder));
    // The path is asked for here, while damagePasswordFile() and some tests spell it out as
    // Tavrin/Vora.pwd. The two must stay the same, or the damage would be done to a file that the
    // panel does not read.
    QFile file(PowerPassword(folder).filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(m_passwordFile), m_passwordFile.size());
    // Closed first, so that the buffered bytes are on disk before isSet() looks at the file.
    file.close();
    // Mode 0600 whatever the umask gave: the panel refuses a file that others can write, and each
    // test but those about damage needs a usable one.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(PowerPassword(folder).isSet());
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS4")));
    QVERIFY(m_pty->isValid());
    m_virtualPorts = {m_pty->portPath()};
    startPanel(quickReopen());
}

void TestMainWindowPower::startPanel(const LinkTimings &timings)
{
    // The old window and its session go first. The assignment below would otherwise build the new
    // panel while the old one still held the port.
    m_panel.reset();
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts, timings);
    m_panel->window.show();
    // Shown and activated before the port is opened, as the clicks and the focus checks act on a
    // live window.
    WAIT_VERIFY(m_panel->window.hasActivated());
    openPort();
}

void TestMainWindowPower::cleanup()
{
    // The program's name is set outside the panel and would outlast it, so it is put back here for
    // the tests that follow.
    wording::setPanelProgram(QString());
    // The panel goes while its port still exists, then the pseudo-terminal, then the folder that
    // holds the link to it.
    m_panel.reset();
    m_pty.reset();
    m_dir.reset();
    m_virtualPorts = {};
}

void TestMainWindowPower::openPort()
{
    // The row is found by its exact path. value(0) gives null rather than failing when the path is
    // not listed, so the real check is isConnected() below.
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    // Polling starts with the opening of the port. The tests that find it stopped later rely on
    // this as their starting point.
    QVERIFY(m_panel->session.isPolling());
}

QList<SeenBox> TestMainWindowPower::confirm(ColorButton *button, QMessageBox::StandardButton answer)
{
    // The click has to run inside answeringBoxes(): a modal box holds the click until somebody
    // answers it.
    return answeringBoxes([&] { QTest::mouseClick(button, Qt::LeftButton); }, answer);
}

QList<SeenBox> TestMainWindowPower::typeAndOk(const QString &typed)
{
    // The keys add to what the entry already holds, so this counts on the entry being empty, as it
    // is when opened and after each verdict.
    QTest::keyClicks(m_panel->passwordEntry, typed);
    return answeringBoxes([&] {
        QTest::mouseClick(m_panel->passwordOkButton, Qt::LeftButton);
        // The hash is checked off the GUI thread: the entry waits, read-only,
        // for the verdict, and the window goes on meanwhile.
        QVERIFY(m_panel->passwordEntry->isReadOnly());
        // Waited for inside the lambda, so that a box raised by the verdict is answered and
        // recorded as well. The limit is 10 s because the hash is slow.
        WAIT_VERIFY_WITH_TIMEOUT(!m_panel->passwordEntry->isReadOnly(), 10000);
    });
}

// The entry, its label and its OK button share one place with the modem label: either they are
// visible or it is. Closing also has to start polling again and wipe the typed text.
void TestMainWindowPower::verifyEntryClosed()
{
    QVERIFY(!m_panel->passwordEntry->isVisible());
    QVERIFY(!m_panel->passwordEntry->label()->isVisible());
    QVERIFY(!m_panel->passwordOkButton->isVisible());
    QVERIFY(m_panel->modemLabel->isVisible());
    QVERIFY(m_panel->session.isPolling());
    QCOMPARE(m_panel->passwordEntry->text(), QString());
}

void TestMainWindowPower::confirmedButtonOpensTheEntry_data()
{
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<QString>("question");
    // The bytes that a right password sends after this question: P for on, O for off, each ended
    // by a carriage return.
    QTest::addColumn<QString>("pending");
    QTest::newRow("Power ON") << true << "Are you sure you want to turn ON Dorrick's modem?"
                              << "P\r";
    QTest::newRow("Power OFF") << false << "Are you sure you want to turn OFF Dorrick's modem?"
                               << "O\r";
}

void TestMainWindowPower::confirmedButtonOpensTheEntry()
{
    QFETCH(bool, powerOn);
    QFETCH(QString, question);
    QFETCH(QString, pending);
    // The window is made active by hand, since the entry can take the keyboard only in an active
    // window.
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));

    const QList<SeenBox> boxes =
        confirm(powerOn ? m_panel->powerOnButton : m_panel->powerOffButton, QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, question);
    QCOMPARE(boxes.first().icon, QMessageBox::Question);
    QVERIFY(m_panel->passwordEntry->isVisible());
    QVERIFY(m_panel->passwordEntry->label()->isVisible());
    QVERIFY(m_panel->passwordOkButton->isVisible());
    QVERIFY(!m_panel->modemLabel->isVisible());
    QVERIFY(!m_panel->session.isPolling());
    // The window's own focus widget, which names the child that has the focus even at a moment
    // when the window is not the active one. It is waited for, as the focus may arrive after the
    // box has closed.
    WAIT_COMPARE(m_panel->window.focusWidget(), static_cast<QWidget *>(m_panel->passwordEntry));
    QCOMPARE(m_panel->passwordEntry->echoMode(), QLineEdit::Password);

    // The command that OK sends is the one this button chose.
    m_pty->readAvailable();
    QVERIFY(typeAndOk(kPassword).isEmpty());
    // Compared whole, not searched for: a poll left on the line, or one sent while the entry was
    // open, would make this fail.
    QCOMPARE(m_pty->readAtLeast(2, 2000), pending.toLatin1());
}

void TestMainWindowPower::exactPasswordSends_data()
{
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("Power ON") << true << QByteArray("P\r");
    QTest::newRow("Power OFF") << false << QByteArray("O\r");
}

void TestMainWindowPower::exactPasswordSends()
{
    QFETCH(bool, powerOn);
    QFETCH(QByteArray, command);
    confirm(powerOn ? m_panel->powerOnButton : m_panel->powerOffButton, QMessageBox::Yes);
    // Polls sent before the button was pressed may still lie unread, and would stand in front of
    // the command.
    m_pty->readAvailable();
    const QList<SeenBox> boxes = typeAndOk(kPassword);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    verifyEntryClosed();
}

void TestMainWindowPower::answeringNoChangesNothing()
{
    const QList<SeenBox> boxes = confirm(m_panel->powerOnButton, QMessageBox::No);
    QCOMPARE(boxes.size(), 1);
    // The question alone must leave the panel as it was: "No" opens nothing, and polling is
    // running when the box is gone.
    QVERIFY(!m_panel->passwordEntry->isVisible());
    QVERIFY(!m_panel->passwordOkButton->isVisible());
    QVERIFY(m_panel->modemLabel->isVisible());
    QVERIFY(m_panel->session.isPolling());
}

void TestMainWindowPower::badPasswordSendsNothing_data()
{
    QTest::addColumn<QString>("typed");
    // Nothing is typed, yet OK still goes through the check like any other text, as typeAndOk()
    // expects the entry to turn read-only.
    QTest::newRow("empty") << QString();
    QTest::newRow("wrong case") << kPassword.toLower();
    // Gives xVora123y, which would pass if the password were only searched for in the text.
    QTest::newRow("characters around it") << QStringLiteral("x") + kPassword + QStringLiteral("y");
    // Gives Vora1, which would pass if only the typed length were compared.
    QTest::newRow("prefix only") << kPassword.left(5);
    // Would pass if the text were trimmed before the check.
    QTest::newRow("trailing blank") << kPassword + QLatin1Char(' ');
}

void TestMainWindowPower::badPasswordSendsNothing()
{
    QFETCH(QString, typed);
    confirm(m_panel->powerOnButton, QMessageBox::Yes);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = typeAndOk(typed);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Bad password"));
    verifyEntryClosed();
    // Gives a wrongly sent command time to arrive. Polling is on again by now, so the wait also
    // has to stay well below the poll interval, or a poll would be read here.
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::damagePasswordFile(const QString &damage)
{
    const QString path = m_dir->filePath(QStringLiteral("Tavrin/Vora.pwd"));
    if (damage == u"removed") {
        QVERIFY(QFile::remove(path));
    } else if (damage == u"chmod 0666") {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther));
    } else {
        QFile file(path);
        // Truncating keeps the 0600 mode from init(), so the panel finds fault with the contents
        // and not with the permissions. With no write after it, this is the "empty" case.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == u"garbage")
            file.write("not a hash at all\n");
    }
}

void TestMainWindowPower::unusablePasswordIsNamedBeforeAnyQuestion_data()
{
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("icon");
    // Plain int copies, because the type of a value put in a row must match its column, and the
    // icon column is int.
    const int information = QMessageBox::Information;
    const int warning = QMessageBox::Warning;
    QTest::newRow("Power ON, none set") << true << "removed"
                                        << "No power password is set" << information;
    QTest::newRow("Power OFF, none set") << false << "removed"
                                         << "No power password is set" << information;
    // Only a part of the message is given, as the test looks for it within the box's text. The
    // file's path and the command are checked apart from it.
    QTest::newRow("writable by others") << true << "chmod 0666"
                                        << "is not trusted" << warning;
    QTest::newRow("not a hash") << false << "garbage"
                                << "is damaged" << warning;
    // A word that damagePasswordFile() does not know by name, so the file is cut to no length and
    // nothing is written.
    QTest::newRow("empty") << true << "empty"
                           << "is damaged" << warning;
}

void TestMainWindowPower::unusablePasswordIsNamedBeforeAnyQuestion()
{
    // No typed password could be taken: the first box says why and how to set
    // one, with the file; no question, no entry, nothing sent.
    QFETCH(bool, powerOn);
    QFETCH(QString, damage);
    QFETCH(QString, said);
    QFETCH(int, icon);
    // Done with the window already up, so the panel has to look at the file when the button is
    // pressed and not only at start.
    damagePasswordFile(damage);
    m_pty->readAvailable();
    const QList<SeenBox> boxes =
        confirm(powerOn ? m_panel->powerOnButton : m_panel->powerOffButton, QMessageBox::Yes);
    // Boxes are answered "Yes" here, so a question coming after the first box would be counted,
    // and would open the entry.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().text.contains(said), qPrintable(boxes.first().text));
    QVERIFY2(boxes.first().text.contains(m_dir->filePath(QStringLiteral("Tavrin/Vora.pwd"))),
             qPrintable(boxes.first().text));
    QVERIFY(boxes.first().text.contains(QStringLiteral("ombrelbeam --set-power-password")));
    QCOMPARE(int(boxes.first().icon), icon);
    QVERIFY(!m_panel->passwordEntry->isVisible());
    QVERIFY(m_panel->session.isPolling());
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::setPasswordCommandStandsWholeOnALine_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("damage");
    QTest::newRow("English, none set") << "en"
                                       << "removed";
    QTest::newRow("German, none set") << "de"
                                      << "removed";
    QTest::newRow("German, not trusted") << "de"
                                         << "chmod 0666";
    QTest::newRow("German, damaged") << "de"
                                     << "garbage";
}

void TestMainWindowPower::setPasswordCommandStandsWholeOnALine()
{
    // A panel run from its build folder names itself by its path there: the
    // command, as long as it gets, is read and copied whole from the box.
    QFETCH(QString, language);
    QFETCH(QString, damage);
    QTranslator translator;
    // English is the language of the source texts and needs no translation file.
    if (language != QLatin1String("en")) {
        const QString file =
            QStringLiteral(OMBREL_TRANSLATIONS_BUILD_DIR "/ombrelbeam_%1.qm").arg(language);
        QVERIFY2(translator.load(file), qPrintable(file));
        // The box is built only at the click below, so its text is looked up with this translator
        // in place.
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    // Longer than a line of the box: plain text would have to break it.
    const QString program =
        m_dir->filePath(QStringLiteral("the-panel-built-in-a-folder-of-its-own/app/ombrelbeam"));
    // Set before the click, because the box takes the name when it puts its text together.
    wording::setPanelProgram(program);
    const QString command = program + QStringLiteral(" --set-power-password");
    damagePasswordFile(damage);

    QString shown;
    bool wrapped = false;
    // The two start out different, so that a box never seen, or a command not found in it, cannot
    // pass for a command that stands on one line.
    int firstLine = -1;
    int lastLine = -2;
    QTimer look;
    look.setInterval(5);
    // The box runs its own event loop inside the click further down, so only a timer can look at
    // it while it is open. It looks every 5 ms until the box and its label are there.
    connect(&look, &QTimer::timeout, &look, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The object name that Qt gives to the text label of a QMessageBox.
        auto *label = box ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
        if (!label)
            return;
        // Stopped at the first sight of the label, so the box is measured and answered once.
        look.stop();
        // The label's text laid out as the label lays it out, at its width.
        QTextDocument document;
        document.setDefaultFont(label->font());
        // A document has a margin of its own by default. It would narrow the lines and break them
        // elsewhere than in the label.
        document.setDocumentMargin(0);
        // The same choice that a QLabel makes when its format is left to be detected.
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            document.setHtml(label->text());
        else
            document.setPlainText(label->text());
        document.setTextWidth(label->contentsRect().width());
        // Laid out now (the document does it only when asked for its size).
        wrapped = document.size().height() > 2 * QFontMetricsF(label->font()).height();
        shown = document.toPlainText();
        // The search stays within one paragraph, so a command split between two paragraphs gives a
        // null cursor and leaves the line numbers unset.
        const QTextCursor found = document.find(command);
        if (!found.isNull()) {
            // Gives each line of the document a number of its own: the second line of the third
            // paragraph is 2 * 1000 + 1 = 2001. This holds while a paragraph has fewer than 1000
            // lines.
            const auto lineOf = [&](int position) {
                const QTextBlock block = document.findBlock(position);
                return block.blockNumber() * 1000 +
                       block.layout()
                           ->lineForTextPosition(position - block.position())
                           .lineNumber();
            };
            firstLine = lineOf(found.selectionStart());
            // The selection ends after the last character. Without the - 1, a command that fills
            // its line to the end could be counted as reaching the next one.
            lastLine = lineOf(found.selectionEnd() - 1);
        }
        // Closes the box, which lets the click below return.
        box->button(QMessageBox::Ok)->click();
    });
    look.start();
    QTest::mouseClick(m_panel->powerOnButton, Qt::LeftButton);
    // Name and translator are put back before the checks, since a failed check leaves the function
    // at once.
    wording::setPanelProgram(QString());
    QCoreApplication::removeTranslator(&translator);

    QVERIFY2(shown.contains(command), qPrintable(shown));
    // Over several lines (else this proves nothing), but not within the command.
    QVERIFY(wrapped);
    QVERIFY(firstLine >= 0);
    QVERIFY2(firstLine == lastLine, qPrintable(shown));
    QVERIFY(!m_panel->passwordEntry->isVisible());
}

void TestMainWindowPower::passwordFileSpoiledAfterTheQuestionSendsNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    QTest::newRow("removed") << "removed"
                             << "No power password is set";
    QTest::newRow("writable by others") << "chmod 0666"
                                        << "is not trusted";
    QTest::newRow("not a hash") << "garbage"
                                << "is damaged";
}

void TestMainWindowPower::passwordFileSpoiledAfterTheQuestionSendsNothing()
{
    // The right password, but the file went bad while the entry was open:
    // nothing goes out, and the box says what is wrong with which file.
    QFETCH(QString, damage);
    QFETCH(QString, said);
    confirm(m_panel->powerOnButton, QMessageBox::Yes);
    // The file was still good when the button was pressed, so the question and the entry came as
    // usual.
    QVERIFY(m_panel->passwordEntry->isVisible());
    // From here only a fresh look at the file on OK can tell. A hash kept in memory since the
    // question would accept the password and send the command.
    damagePasswordFile(damage);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = typeAndOk(kPassword);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().text.contains(said), qPrintable(boxes.first().text));
    QVERIFY(boxes.first().text.contains(QStringLiteral("ombrelbeam --set-power-password")));
    // Unlike a lost port, a spoiled file closes the entry.
    verifyEntryClosed();
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::powerButtonsCheckTheConnectionFirst_data()
{
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<bool>("lost"); // else closed by the operator
    QTest::newRow("Power ON, port closed") << true << false;
    QTest::newRow("Power OFF, port closed") << false << false;
    QTest::newRow("Power ON, port lost") << true << true;
}

void TestMainWindowPower::powerButtonsCheckTheConnectionFirst()
{
    // As the antenna buttons do: the same message, before any question.
    QFETCH(bool, powerOn);
    QFETCH(bool, lost);
    if (lost) {
        // Only the link goes: the pseudo-terminal stays open, so its far end can still be read for
        // stray bytes afterwards.
        QVERIFY(QFile::remove(m_pty->portPath()));
        WAIT_COMPARE_WITH_TIMEOUT(m_panel->session.linkState(), RotatorSession::LinkState::Lost,
                                  3000);
    } else {
        QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    }
    m_pty->readAvailable();
    const QList<SeenBox> boxes =
        confirm(powerOn ? m_panel->powerOnButton : m_panel->powerOffButton, QMessageBox::Yes);
    // One box only: "Yes" would have opened the entry if the question had been asked as well.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Not connected, choose port and select"));
    QCOMPARE(boxes.first().icon, QMessageBox::Information);
    QVERIFY(!m_panel->passwordEntry->isVisible());
    QVERIFY(!m_panel->passwordOkButton->isVisible());
    QVERIFY(m_panel->modemLabel->isVisible());
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::okWithPortLostKeepsTheEntryOpen()
{
    confirm(m_panel->powerOffButton, QMessageBox::Yes);
    QVERIFY(m_panel->passwordEntry->isVisible());
    // The adapter goes while the password is typed.
    QVERIFY(QFile::remove(m_pty->portPath()));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->session.linkState(), RotatorSession::LinkState::Lost, 3000);
    // The password is right, so the box comes from the sending and not from the check.
    const QList<SeenBox> boxes = typeAndOk(kPassword);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(
        boxes.first().text,
        QStringLiteral("%1 is not open. Serial port is not connected.").arg(m_pty->portPath()));
    // The operator keeps the entry, and with it the chosen command, for another try once the port
    // is back.
    QVERIFY(m_panel->passwordEntry->isVisible());
    QVERIFY(m_panel->passwordOkButton->isVisible());
    QVERIFY(!m_panel->modemLabel->isVisible());
    QVERIFY(!m_panel->session.isPolling());
    QCOMPARE(m_panel->passwordEntry->text(), QString()); // the typed text never lingers

    // It comes back and is reopened; polling stays held while the entry is open.
    QVERIFY(QFile::link(m_pty->slavePath(), m_pty->portPath()));
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->session.linkState(), RotatorSession::LinkState::Connected,
                              3000);
    // Reopening the port would normally bring polling back, as opening it does. The open entry has
    // to win over that.
    QVERIFY(!m_panel->session.isPolling());
    m_pty->readAvailable();
    QVERIFY(typeAndOk(kPassword).isEmpty());
    // Still the command chosen before the port was lost: no power button was pressed again.
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("O\r"));
    verifyEntryClosed();
}

void TestMainWindowPower::enterInThePasswordEntryIsOk()
{
    confirm(m_panel->powerOnButton, QMessageBox::Yes);
    m_pty->readAvailable();
    QTest::keyClicks(m_panel->passwordEntry, kPassword);
    const QList<SeenBox> boxes = answeringBoxes([&] {
        QTest::keyClick(m_panel->passwordEntry, Qt::Key_Return);
        // Waits for the entry to disappear, which a right password brings about, rather than for
        // the end of read-only.
        WAIT_VERIFY_WITH_TIMEOUT(!m_panel->passwordEntry->isVisible(), 10000);
    });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("P\r"));
    verifyEntryClosed();
}

void TestMainWindowPower::escapeInThePasswordEntryClosesItAndSendsNothing()
{
    // Polls soon enough to see them start again.
    LinkTimings timings = quickReopen();
    timings.pollIntervalMs = 300;
    // The timings are handed over when the panel is built, so the one from init() has to be
    // replaced.
    startPanel(timings);
    confirm(m_panel->powerOnButton, QMessageBox::Yes);
    // Back from the question box, as a desktop hands it back.
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    // The application's focus widget, which is null unless one of its windows is active. The Esc
    // below is sent to it, as a real key would be.
    WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_panel->passwordEntry));
    QVERIFY(!m_panel->session.isPolling());
    m_pty->readAvailable();
    QTest::keyClicks(m_panel->passwordEntry, kPassword);
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    QVERIFY(boxes.isEmpty());
    // Closed, emptied, polling again; and not even the Stop of Esc elsewhere.
    verifyEntryClosed();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_panel->powerOnButton));
    // The first bytes after Esc are a poll, C, and neither a Stop, S, nor the power command, P.
    // With polls every 300 ms, the wait of 300 + 500 = 800 ms leaves room for one to arrive.
    QCOMPARE(m_pty->readAtLeast(2, m_panel->session.pollInterval() + 500), QByteArray("C\r"));
}

void TestMainWindowPower::escapeDuringTheCheckSendsNothing()
{
    // The right password, OK, and Esc while the hash is still being worked
    // out: the operator called it off, so the match sends nothing.
    confirm(m_panel->powerOnButton, QMessageBox::Yes);
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    QTest::keyClicks(m_panel->passwordEntry, kPassword);
    m_pty->readAvailable();
    // The list covers both the Esc and the second button, so the one box expected is the question
    // of the second button.
    QList<SeenBox> boxes = answeringBoxes(
        [&] {
            QTest::keyClick(m_panel->passwordEntry, Qt::Key_Return);
            QVERIFY(m_panel->passwordEntry->isReadOnly()); // the check is under way
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            verifyEntryClosed();
            QVERIFY(!m_panel->passwordEntry->isReadOnly());
            // Asked again at once, while the first check still runs: this one counts.
            QTest::mouseClick(m_panel->powerOffButton, Qt::LeftButton);
        },
        QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1); // the question only
    QVERIFY(m_panel->passwordEntry->isVisible());
    QVERIFY(!m_panel->passwordEntry->isReadOnly());
    // This blocks without running events, so a verdict posted to the window by the finished check
    // is still to be delivered. The watch below runs the event loop and lets it arrive.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    boxes = watchForBoxes(200);
    QVERIFY(boxes.isEmpty());
    QVERIFY(m_panel->passwordEntry->isVisible()); // the dropped verdict closed nothing
    // Looks for P alone: polling ran between the Esc and the second button, so a poll may rightly
    // be on the line.
    QVERIFY(!m_pty->readAvailable().contains('P'));

    QVERIFY(typeAndOk(kPassword).isEmpty());
    // O for the second button. The P chosen first was dropped with its check.
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("O\r"));
    verifyEntryClosed();
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::focusReturnsToThePowerButtonWhenTheEntryCloses_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("powerOn");
    QTest::newRow("Power OFF, OK with the password") << "ok" << false;
    QTest::newRow("Power OFF, OK with a bad password") << "bad" << false;
    QTest::newRow("Power ON, OK with a bad password") << "bad" << true;
    QTest::newRow("Power OFF, no password set") << "unset" << false;
    QTest::newRow("Power OFF, Esc") << "escape" << false;
}

void TestMainWindowPower::focusReturnsToThePowerButtonWhenTheEntryCloses()
{
    // Never to the heading entry: a password typed again after "Bad
    // password" would show there in the clear, and its Enter would turn the
    // antenna. Nor to the port buttons, down the tab order.
    QFETCH(QString, closing);
    QFETCH(bool, powerOn);
    // The button that was pressed is also the one that must get the focus back.
    ColorButton *pressed = powerOn ? m_panel->powerOnButton : m_panel->powerOffButton;
    if (closing == u"unset")
        QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("Tavrin/Vora.pwd"))));
    confirm(pressed, QMessageBox::Yes);
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    if (closing == u"escape") {
        QTest::keyClick(m_panel->passwordEntry, Qt::Key_Escape);
    } else {
        // OK from the keyboard: the button had the focus when it went.
        QTest::keyClicks(m_panel->passwordEntry,
                         closing == u"bad" ? QStringLiteral("x") : kPassword);
        // Moved as the Tab key does it. Hiding a widget that has the focus makes Qt pass the focus
        // on, which is the case to be watched.
        m_panel->passwordOkButton->setFocus(Qt::TabFocusReason);
        answeringBoxes([&] {
            QTest::keyClick(m_panel->passwordOkButton, Qt::Key_Space);
            WAIT_VERIFY_WITH_TIMEOUT(!m_panel->passwordEntry->isReadOnly(), 10000);
        });
    }
    verifyEntryClosed();
    // Checked in the window first, which remembers its focus child even while inactive, and then
    // for the whole application once the window is active again.
    QCOMPARE(m_panel->window.focusWidget(), static_cast<QWidget *>(pressed));
    // Back from the box, as a desktop hands the window back.
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pressed));

    // Typed on, the password goes nowhere and Enter sends no heading.
    m_pty->readAvailable();
    // Taken before typing, so that any key landing in the heading entry shows as a difference.
    const QString before = m_panel->headingEntry->text();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s3cret"));
    // Enter may press the power button again. "No" then keeps the entry from opening a second
    // time.
    const QList<SeenBox> boxes = answeringBoxes(
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, QMessageBox::No);
    QCOMPARE(m_panel->headingEntry->text(), before);
    QTest::qWait(50);
    // Polls are running again and may be on the line, so only the heading command, M, is ruled
    // out.
    QVERIFY(!m_pty->readAvailable().contains('M'));
    // At most the power button acts again: its question, or, with no password
    // set, the box that says so.
    for (const SeenBox &box : boxes) {
        // No box at all passes too, as this loop then has nothing to check.
        QVERIFY2(box.icon == QMessageBox::Question ||
                     box.text.startsWith(QStringLiteral("No power password is set")),
                 qPrintable(box.text));
    }
}

void TestMainWindowPower::commandWhileEntryOpenRestartsPollingAndKeepsEntry()
{
    confirm(m_panel->powerOnButton, QMessageBox::Yes);
    QVERIFY(!m_panel->session.isPolling());
    QTest::mouseClick(m_panel->stopButton, Qt::LeftButton);
    // Only the last two bytes count, as a poll from before the entry opened may stand in front of
    // the Stop.
    QCOMPARE(m_pty->readAtLeast(2, 2000).right(2), QByteArray("S\r"));
    // Stop starts polling again but leaves the entry open, so here the two are not tied to each
    // other as in the other tests.
    QVERIFY(m_panel->session.isPolling());
    QVERIFY(m_panel->passwordEntry->isVisible());
    // A second confirmed button only replaces the pending command.
    confirm(m_panel->powerOffButton, QMessageBox::Yes);
    // Stop brought the polls back, so there may be some to clear away before the command is read.
    m_pty->readAvailable();
    QVERIFY(typeAndOk(kPassword).isEmpty());
    // One command only, that of the second button: the P chosen first was replaced, not queued.
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("O\r"));
}

// Makes a main() with a QApplication that runs the private slots as tests. The moc output is
// included after it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainWindowPower)
#include "tst_mainwindow_power.moc"
