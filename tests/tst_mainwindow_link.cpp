/*
 * Drives the port panel through a real window and session, with a pseudo-terminal in the place of
 * the serial device, and checks the widgets, the stored settings and the bytes and line settings
 * at the other end. init() gives each test a fresh settings folder and one pseudo-terminal but no
 * window. A test first puts its files in the folder and its paths in m_virtualPorts and then
 * starts the window, because the port list and the preselected row are settled at the start.
 * Clicks that may bring up a message box run inside answeringBoxes(), whose result is the list of
 * boxes seen; an empty list means the action went through silently.
 */
#include "rotator/PortList.h"
#include "settings/PortChoiceFile.h"
#include "settings/PortPathFile.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The port panel of the real window against pseudo-terminal peers.
class TestMainWindowLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsClosed();
    void selectPortOpensStoresAndPolls();
    void selectWithoutChoiceAsksForOne();
    void otherEndClosingGivesLostState();
    void portHeldElsewhereChangesNothing();
    void sendAfterCloseNamesThePort();
    void closeAndSelectAgain();
    void portListOrderAndStoredIndex();
    void storedIndexBeyondListSelectsNothing();
    void unreadableSettingsStillFillTheList();
    void rememberedPathWinsOverTheListPosition();
    void unlistedPathLeavesItToTheListPosition();
    void unusablePortPathFileIsNamed_data();
    void unusablePortPathFileIsNamed();

private:
    void startWindow(const LinkTimings &timings = LinkTimings{});
    int rowOf(const QString &path) const;
    void selectPort(const QString &path);

    // The members below depend on each other in this order: the pseudo-terminal's path lies in the
    // folder, and the window opens that path. cleanup() takes them down in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
    // Handed to the window when it is built, so a change made later reaches only the next window.
    QStringList m_virtualPorts;
    // Where the tests write and read the settings files themselves, around the window's back.
    QString m_settingsFolder;
};

// Runs before every test, so no stored port choice carries over from one to the next.
void TestMainWindowLink::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Has to come before any window is built, for the settings are looked up under this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    m_settingsFolder = m_dir->filePath(QStringLiteral("Tavrin"));
    QVERIFY(QDir().mkpath(m_settingsFolder));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS5")));
    QVERIFY(m_pty->isValid());
    m_virtualPorts = {m_pty->portPath()};
}

void TestMainWindowLink::cleanup()
{
    // The window goes first, while the device it may still hold open exists; the folder goes last,
    // since the device's path lies inside it.
    m_panel.reset();
    m_pty.reset();
    m_dir.reset();
    m_virtualPorts = {};
}

// Uses the default timings unless told otherwise; a test that waits for polls passes shorter ones.
// Not for starts that bring up a message box: those tests build the window themselves and show it
// inside answeringBoxes().
void TestMainWindowLink::startWindow(const LinkTimings &timings)
{
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts, timings);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
}

// Finds the first row whose text is exactly the path, or gives -1, which is also what the list
// reports when no row is current.
int TestMainWindowLink::rowOf(const QString &path) const
{
    for (int row = 0; row < m_panel->portList->count(); ++row) {
        if (m_panel->portList->item(row)->text() == path)
            return row;
    }
    return -1;
}

// Selects the row and clicks "Select port", expecting no message box. A failed check in here ends
// only this helper, not the test that called it.
void TestMainWindowLink::selectPort(const QString &path)
{
    const int row = rowOf(path);
    QVERIFY(row >= 0);
    m_panel->portList->setCurrentRow(row);
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    // The conditional keeps first() from being called on an empty list, should the message be
    // evaluated even when the check passes.
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
}

void TestMainWindowLink::startsClosed()
{
    startWindow();
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Not connected"));
    QVERIFY(!m_panel->session.isConnected());
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(!m_panel->closePortButton->isEnabled());
    QVERIFY(!m_panel->session.isPolling());
    QCOMPARE(m_panel->session.pollInterval(), 2000);
    QVERIFY(rowOf(m_pty->portPath()) >= 0);
    QCOMPARE(m_panel->portList->currentRow(), -1); // no settings file yet
    // The folder was empty before startWindow(), so the start itself creates the file, although
    // nothing has been chosen.
    QVERIFY(QFile::exists(m_settingsFolder + QStringLiteral("/Vora.cfg")));
}

// Follows one successful opening all the way: the buttons and label, the stored row, the line
// settings on the device and finally the polls that arrive at the other end.
void TestMainWindowLink::selectPortOpensStoresAndPolls()
{
    startWindow(shortTimings());
    selectPort(m_pty->portPath());
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Connected"));
    QVERIFY(m_panel->session.isConnected());
    QVERIFY(m_panel->session.isPolling());
    QVERIFY(!m_panel->selectPortButton->isEnabled());
    QVERIFY(m_panel->closePortButton->isEnabled());
    // -99 is neither a row nor the -1 of an empty choice, so a failed load cannot pass for a
    // stored value.
    QCOMPARE(PortChoiceFile(m_settingsFolder).load().value_or(-99), rowOf(m_pty->portPath()));

    // Read from the terminal itself, so this shows what really reached the device: 9600 baud, 8
    // data bits, no parity, two stop bits and no flow control in hardware or software.
    termios settings{};
    QVERIFY(m_pty->slaveSettings(&settings));
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600));
    // The character size takes up several bits, so it is masked out and compared as a whole; the
    // single flags below can be tested directly.
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QVERIFY(!(settings.c_cflag & PARENB));
    QVERIFY(settings.c_cflag & CSTOPB);
    QVERIFY(!(settings.c_cflag & CRTSCTS));
    QVERIFY(!(settings.c_iflag & (IXON | IXOFF | IXANY)));

    // Nothing goes out at once; then the polls (when: tst_linkrules).
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    // A poll is "C" and a carriage return. Waiting for four bytes asks for two polls, which shows
    // that they repeat.
    QCOMPARE(m_pty->readAtLeast(4, 6000), QByteArray("C\rC\r"));
}

void TestMainWindowLink::selectWithoutChoiceAsksForOne()
{
    startWindow();
    // Takes away any current row, so the click has no port to work with.
    m_panel->portList->setCurrentRow(-1);
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Select a COM port first"));
    // The refused click leaves the panel as it was: the button can be used again and no polling
    // has started.
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(!m_panel->session.isPolling());
}

void TestMainWindowLink::otherEndClosingGivesLostState()
{
    startWindow();
    selectPort(m_pty->portPath());
    // Closing the master side hangs up the terminal, which to the program looks like a serial
    // device that has gone away.
    m_pty->closeMaster();
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(),
                              QStringLiteral("Port lost, waiting"), 3000);
    QVERIFY(!m_panel->session.isConnected());
    // Lost: no error; waiting for the port, which "Close port" ends and
    // "Select port" may replace; the timer ticking idly.
    const QList<SeenBox> boxes = watchForBoxes(500);
    QVERIFY(boxes.isEmpty());
    // The link is closed while the session goes on polling, two states that a plain disconnect
    // would change together.
    QVERIFY(!m_panel->session.link().isOpen());
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(m_panel->closePortButton->isEnabled());
    QVERIFY(m_panel->session.isPolling());

    // Ends the waiting without a message box, although there is no open port left to close.
    const QList<SeenBox> closing =
        answeringBoxes([&] { QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton); });
    QVERIFY(closing.isEmpty());
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(!m_panel->closePortButton->isEnabled());
    QVERIFY(!m_panel->session.isPolling());
    // With a capital "C", unlike the text at the start: this one follows a port that has been
    // closed.
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Not Connected"));
}

void TestMainWindowLink::portHeldElsewhereChangesNothing()
{
    startWindow();
    // A marker to recognise later. It is saved after the start, so it has no part in the
    // preselection, and it must survive because a failed opening may not store a row.
    PortChoiceFile(m_settingsFolder).save(7);
    // Another program holds the device (under its own name, as programs lock it).
    QSerialPort holder(m_pty->slavePath());
    QVERIFY(holder.open(QIODevice::ReadWrite));

    m_panel->portList->setCurrentRow(rowOf(m_pty->portPath()));
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.first().text,
             QStringLiteral("Cannot connect to %1 . The port is in use by another program.")
                 .arg(m_pty->portPath()));

    // Still the text from the start, as no port was ever opened in this window.
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Not connected"));
    QVERIFY(m_panel->selectPortButton->isEnabled());
    QVERIFY(!m_panel->closePortButton->isEnabled());
    QVERIFY(!m_panel->session.isPolling());
    QVERIFY(!m_panel->session.isConnected());
    QCOMPARE(PortChoiceFile(m_settingsFolder).load().value_or(-99), 7);
}

void TestMainWindowLink::sendAfterCloseNamesThePort()
{
    startWindow();
    selectPort(m_pty->portPath());
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Not Connected"));
    // The power command's path: sent without a connection check, it fails in
    // the link, and the window shows the link's message.
    QSignalSpy errors(&m_panel->session, &RotatorSession::errorOccurred);
    // A spy on a signal that cannot be connected would count nothing, so its validity is checked
    // before its count is relied on.
    QVERIFY(errors.isValid());
    // The check inside the lambda returns only from the lambda, so the comparisons below run
    // either way.
    QList<SeenBox> boxes =
        answeringBoxes([&] { QVERIFY(!m_panel->session.switchModemPower(true)); });
    QCOMPARE(errors.size(), 1);
    const QString expected =
        QStringLiteral("%1 is not open. Serial port is not connected.").arg(m_pty->portPath());
    // The first call of the signal, then its first argument, taken out of the QVariant that the
    // spy stores.
    QCOMPARE(errors.first().first().value<LinkError>().kind, LinkError::NotOpen);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.first().text, expected);
    // Nothing reached the other end: the command was turned down before any byte was written.
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowLink::closeAndSelectAgain()
{
    startWindow();
    selectPort(m_pty->portPath());
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    QVERIFY(!m_panel->session.isConnected());
    QVERIFY(!m_panel->session.isPolling());
    // The same session opens the same path a second time, so the first close must have let go of
    // the device.
    selectPort(m_pty->portPath());
    QVERIFY(m_panel->session.isConnected());
    QCOMPARE(m_panel->connectionLabel->text(), QStringLiteral("Connected"));
    termios settings{};
    QVERIFY(m_pty->slaveSettings(&settings));
    QVERIFY(settings.c_cflag & CSTOPB);
}

// Numbers in port names count as numbers: ttyS3 comes before ttyS10, where a plain text comparison
// would put ttyS10 first. The paths are also given in the opposite order, so the list cannot
// simply be keeping the order it received.
void TestMainWindowLink::portListOrderAndStoredIndex()
{
    PtyPair s10(m_dir->filePath(QStringLiteral("ttyS10")));
    PtyPair s3(m_dir->filePath(QStringLiteral("ttyS3")));
    m_virtualPorts = {s10.portPath(), s3.portPath()};
    // The machine's own serial devices come first (/dev sorts before /tmp),
    // so the two virtual ports take the last two places.
    const int systemPorts = int(rotator::availablePorts(m_virtualPorts).size()) - 2;
    // The second of the two virtual ports. On a machine without serial devices of its own, ttyS3
    // has row 0 and ttyS10 row 1, so 1 is stored and ttyS10 must be preselected.
    PortChoiceFile(m_settingsFolder).save(systemPorts + 1);

    startWindow();
    QCOMPARE(rowOf(s3.portPath()), systemPorts);
    QCOMPARE(rowOf(s10.portPath()), systemPorts + 1);
    QCOMPARE(m_panel->portList->currentItem()->text(), s10.portPath());
}

// A stored row past the end of the list is dropped, not moved to the last port, since that would
// offer a device the operator did not choose.
void TestMainWindowLink::storedIndexBeyondListSelectsNothing()
{
    PortChoiceFile(m_settingsFolder).save(250);
    startWindow();
    // The pseudo-terminal alone guarantees one entry, so the missing selection does not come from
    // an empty list.
    QVERIFY(m_panel->portList->count() >= 1);
    QCOMPARE(m_panel->portList->currentRow(), -1);
    // A list widget keeps the current row and the selection apart, so both are checked.
    QVERIFY(m_panel->portList->selectedItems().isEmpty());
}

void TestMainWindowLink::unreadableSettingsStillFillTheList()
{
    // A folder where the file should be: the load fails after the list is filled.
    QVERIFY(QDir().mkpath(m_settingsFolder + QStringLiteral("/Vora.cfg")));
    // Built here and not through startWindow(), because the message box appears during the start
    // and has to be answered while the activation is being waited for.
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts);
    const QList<SeenBox> boxes = answeringBoxes([&] {
        m_panel->window.show();
        WAIT_VERIFY(m_panel->window.hasActivated());
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    // Only the beginning is fixed; what follows is left open.
    QVERIFY(boxes.first().text.startsWith(QStringLiteral("I/O error")));
    QVERIFY(rowOf(m_pty->portPath()) >= 0);
    QCOMPARE(m_panel->portList->currentRow(), -1);
}

void TestMainWindowLink::rememberedPathWinsOverTheListPosition()
{
    // VORA chosen alone; the next start has B before it in the list (as with
    // --port B --port VORA). The position would now name B: the path wins.
    PtyPair vora(m_dir->filePath(QStringLiteral("ttyVORA")));
    PtyPair b(m_dir->filePath(QStringLiteral("ttyB")));
    QVERIFY(vora.isValid() && b.isValid());
    m_virtualPorts = {vora.portPath()};
    startWindow();
    selectPort(vora.portPath());
    // Kept for the second start, where this row belongs to B. Without other serial devices VORA
    // has row 0 alone; then B takes row 0 and VORA moves to row 1, while the file still says 0.
    const int chosenRow = rowOf(vora.portPath());
    // The first window is gone before the second is built, so the choice can pass between them
    // only through the files.
    m_panel.reset();

    m_virtualPorts = {b.portPath(), vora.portPath()};
    startWindow();
    // Proves that the position now really points at the wrong port; otherwise the next check would
    // say nothing about the path.
    QCOMPARE(rowOf(b.portPath()), chosenRow);
    QCOMPARE(m_panel->portList->currentItem()->text(), vora.portPath());

    // Vora.cfg keeps its one record, as before; Vora.port holds the path.
    QCOMPARE(PortChoiceFile(m_settingsFolder).load().value_or(-99), chosenRow);
    QFile stored(m_settingsFolder + QStringLiteral("/Vora.port"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The file holds the path in the file system's own encoding, ended by one newline.
    QCOMPARE(stored.readAll(), QFile::encodeName(vora.portPath()) + '\n');
    // Neither the group nor others may read the file.
    QCOMPARE(stored.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // The start left the old row in place; choosing the port again is what brings it up to date.
    selectPort(vora.portPath());
    QCOMPARE(PortChoiceFile(m_settingsFolder).load().value_or(-99), rowOf(vora.portPath()));
}

void TestMainWindowLink::unlistedPathLeavesItToTheListPosition()
{
    // The remembered device is not there this time: the position decides, as
    // it always has.
    QVERIFY(!PortPathFile(m_settingsFolder).save(m_dir->filePath(QStringLiteral("ttyGONE"))));
    // The row is looked up in the same list the window will build, so it is right whatever serial
    // devices the machine has.
    PortChoiceFile(m_settingsFolder)
        .save(int(rotator::availablePorts(m_virtualPorts).indexOf(m_pty->portPath())));
    startWindow();
    QCOMPARE(m_panel->portList->currentItem()->text(), m_pty->portPath());
}

// The first column picks what the test puts in place of Vora.port, the second is the part of the
// message that has to name that case.
void TestMainWindowLink::unusablePortPathFileIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("symbolic link") << "link"
                                   << "is a symbolic link, not a regular file; it is left alone";
    QTest::newRow("folder") << "folder"
                            << "is a folder, not a regular file; it is left alone";
    QTest::newRow("no path in it") << "damaged"
                                   << "holds no port path";
}

void TestMainWindowLink::unusablePortPathFileIsNamed()
{
    // Named in a box with its path; the position still preselects, "Select
    // port" still opens and stores the position, and the entry is left alone.
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const QString path = m_settingsFolder + QStringLiteral("/Vora.port");
    // What a followed link would find: another listed port.
    PtyPair decoy(m_dir->filePath(QStringLiteral("ttyS7")));
    QVERIFY(decoy.isValid());
    // Listed as a port, so that following the link would preselect the decoy and the row check
    // below would notice.
    m_virtualPorts << decoy.portPath();
    const QString outside = m_dir->filePath(QStringLiteral("elsewhere"));
    QFile outsideFile(outside);
    QVERIFY(outsideFile.open(QIODevice::WriteOnly));
    // Written in the form of a valid path file, so only the link itself gives a reason to refuse
    // it.
    outsideFile.write(QFile::encodeName(decoy.portPath()) + '\n');
    outsideFile.close();
    if (kind == u"link") {
        QVERIFY(QFile::link(outside, path));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Two lines, where a path file holds just one.
        damaged.write("/dev/ttyS0\n/dev/ttyS1\n");
    }
    // Worked out after the decoy was added, since the row has to match the list that the window
    // will show.
    const int row = int(rotator::availablePorts(m_virtualPorts).indexOf(m_pty->portPath()));
    PortChoiceFile(m_settingsFolder).save(row);

    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts);
    QList<SeenBox> boxes = answeringBoxes([&] {
        m_panel->window.show();
        WAIT_VERIFY(m_panel->window.hasActivated());
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QVERIFY2(boxes.first().text.contains(said), qPrintable(boxes.first().text));
    QVERIFY2(boxes.first().text.contains(path), qPrintable(boxes.first().text));
    QCOMPARE(m_panel->portList->currentRow(), row);

    // A port path file that cannot be replaced must not stand in the way of opening the port, so
    // the connection and the stored row are checked for all three kinds.
    boxes = answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY(m_panel->session.isConnected());
    QCOMPARE(PortChoiceFile(m_settingsFolder).load().value_or(-99), row);
    if (kind == u"damaged") {
        // A plain file of the user's: rewritten with the path.
        QVERIFY(boxes.isEmpty());
        QCOMPARE(PortPathFile(m_settingsFolder).load().value_or(QString()), m_pty->portPath());
    } else {
        // The link and the folder are named a second time, now that the path cannot be stored in
        // their place.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().text.contains(path), qPrintable(boxes.first().text));
        // The entry is still of the same kind: neither the link nor the folder was replaced by a
        // regular file.
        QCOMPARE(QFileInfo(path).isSymLink(), kind == u"link");
        QCOMPARE(QFileInfo(path).isDir(), kind == u"folder");
        // The link's target still holds the decoy's path, so nothing was written through the link.
        // In the folder case the file was not involved and passes as well.
        QVERIFY(outsideFile.open(QIODevice::ReadOnly));
        QCOMPARE(outsideFile.readAll(), QFile::encodeName(decoy.portPath()) + '\n');
    }
}

QTEST_MAIN(TestMainWindowLink)
#include "tst_mainwindow_link.moc"
