#include "app/TForm1.h"
#include "rotator/TZylSerialPort.h"
#include "settings/PortChoiceFile.h"
#include "support/ModalBoxes.h"
#include "support/PtyPair.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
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

private:
    void startWindow();
    int rowOf(const QString &path) const;
    void selectPort(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<TForm1> m_form;
    QString m_settingsFolder;
};

void TestMainWindowLink::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    m_settingsFolder = m_dir->filePath(QStringLiteral("Tavrin"));
    QVERIFY(QDir().mkpath(m_settingsFolder));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS5")));
    QVERIFY(m_pty->isValid());
    TZylSerialPort::setVirtualPorts({m_pty->portPath()});
}

void TestMainWindowLink::cleanup()
{
    m_form.reset();
    m_pty.reset();
    m_dir.reset();
    TZylSerialPort::setVirtualPorts({});
}

void TestMainWindowLink::startWindow()
{
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QTRY_VERIFY(m_form->Activated());
}

int TestMainWindowLink::rowOf(const QString &path) const
{
    for (int row = 0; row < m_form->ListBox1->count(); ++row) {
        if (m_form->ListBox1->item(row)->text() == path)
            return row;
    }
    return -1;
}

void TestMainWindowLink::selectPort(const QString &path)
{
    const int row = rowOf(path);
    QVERIFY(row >= 0);
    m_form->ListBox1->setCurrentRow(row);
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_form->Button1, Qt::LeftButton); });
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
}

void TestMainWindowLink::startsClosed()
{
    startWindow();
    QCOMPARE(m_form->Label4->text(), QStringLiteral("Not connected"));
    QVERIFY(!m_form->State().Connected);
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(!m_form->Button2->isEnabled());
    QVERIFY(!m_form->Timer1->isActive());
    QCOMPARE(m_form->Timer1->interval(), 2000);
    QVERIFY(rowOf(m_pty->portPath()) >= 0);
    QCOMPARE(m_form->ListBox1->currentRow(), -1); // no settings file yet
    QVERIFY(QFile::exists(m_settingsFolder + QStringLiteral("/Vora.cfg")));
}

void TestMainWindowLink::selectPortOpensStoresAndPolls()
{
    startWindow();
    selectPort(m_pty->portPath());
    QCOMPARE(m_form->Label4->text(), QStringLiteral("Connected"));
    QVERIFY(m_form->State().Connected);
    QVERIFY(m_form->Timer1->isActive());
    QVERIFY(!m_form->Button1->isEnabled());
    QVERIFY(m_form->Button2->isEnabled());
    QCOMPARE(PortChoiceFile(m_settingsFolder).LoadPortChoice(), rowOf(m_pty->portPath()));

    termios settings{};
    QVERIFY(m_pty->slaveSettings(&settings));
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QVERIFY(!(settings.c_cflag & PARENB));
    QVERIFY(settings.c_cflag & CSTOPB);
    QVERIFY(!(settings.c_cflag & CRTSCTS));
    QVERIFY(!(settings.c_iflag & (IXON | IXOFF | IXANY)));

    // Nothing goes out before the first tick; then one poll per tick.
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    QCOMPARE(m_pty->readAtLeast(4, 6000), QByteArray("C\rC\r"));
}

void TestMainWindowLink::selectWithoutChoiceAsksForOne()
{
    startWindow();
    m_form->ListBox1->setCurrentRow(-1);
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_form->Button1, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Select a COM port first"));
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(!m_form->Timer1->isActive());
}

void TestMainWindowLink::otherEndClosingGivesLostState()
{
    startWindow();
    selectPort(m_pty->portPath());
    m_pty->closeMaster();
    QTRY_COMPARE_WITH_TIMEOUT(m_form->Label4->text(), QStringLiteral("Not Connected"), 3000);
    QVERIFY(!m_form->State().Connected);
    // The Lost state: no error, the buttons as they were, the timer ticking idly.
    const QList<SeenBox> boxes = watchForBoxes(500);
    QVERIFY(boxes.isEmpty());
    QVERIFY(!m_form->ZylSerialPort1->IsOpen());
    QVERIFY(!m_form->Button1->isEnabled());
    QVERIFY(m_form->Button2->isEnabled());
    QVERIFY(m_form->Timer1->isActive());

    const QList<SeenBox> closing =
        answeringBoxes([&] { QTest::mouseClick(m_form->Button2, Qt::LeftButton); });
    QVERIFY(closing.isEmpty());
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(!m_form->Button2->isEnabled());
    QVERIFY(!m_form->Timer1->isActive());
    QCOMPARE(m_form->Label4->text(), QStringLiteral("Not Connected"));
}

void TestMainWindowLink::portHeldElsewhereChangesNothing()
{
    startWindow();
    PortChoiceFile(m_settingsFolder).SavePortChoice(7);
    QSerialPort holder(m_pty->portPath());
    QVERIFY(holder.open(QIODevice::ReadWrite));

    m_form->ListBox1->setCurrentRow(rowOf(m_pty->portPath()));
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_form->Button1, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    const QString prefix = QStringLiteral("Cannot connect to %1 . ").arg(m_pty->portPath());
    QVERIFY2(boxes.first().text.startsWith(prefix), qPrintable(boxes.first().text));
    QVERIFY(boxes.first().text.endsWith(QLatin1Char('.')));

    QCOMPARE(m_form->Label4->text(), QStringLiteral("Not connected"));
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(!m_form->Button2->isEnabled());
    QVERIFY(!m_form->Timer1->isActive());
    QVERIFY(!m_form->State().Connected);
    QCOMPARE(PortChoiceFile(m_settingsFolder).LoadPortChoice(), 7);
}

void TestMainWindowLink::sendAfterCloseNamesThePort()
{
    startWindow();
    selectPort(m_pty->portPath());
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Label4->text(), QStringLiteral("Not Connected"));
    try {
        m_form->SendCommandText(QStringLiteral("P\r"));
        QFAIL("a command went out on a closed port");
    } catch (const EZylSerialPortException &e) {
        QCOMPARE(
            QString::fromStdString(e.what()),
            QStringLiteral("%1 is not open. Serial port is not connected.").arg(m_pty->portPath()));
    }
}

void TestMainWindowLink::closeAndSelectAgain()
{
    startWindow();
    selectPort(m_pty->portPath());
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QVERIFY(!m_form->State().Connected);
    QVERIFY(!m_form->Timer1->isActive());
    selectPort(m_pty->portPath());
    QVERIFY(m_form->State().Connected);
    QCOMPARE(m_form->Label4->text(), QStringLiteral("Connected"));
    termios settings{};
    QVERIFY(m_pty->slaveSettings(&settings));
    QVERIFY(settings.c_cflag & CSTOPB);
}

void TestMainWindowLink::portListOrderAndStoredIndex()
{
    PtyPair s10(m_dir->filePath(QStringLiteral("ttyS10")));
    PtyPair s3(m_dir->filePath(QStringLiteral("ttyS3")));
    TZylSerialPort::setVirtualPorts({s10.portPath(), s3.portPath()});
    // The machine's own serial devices come first (/dev sorts before /tmp),
    // so the two virtual ports take the last two places.
    TZylSerialPort probe;
    const int systemPorts = probe.GetExistingCommPorts().count() - 2;
    PortChoiceFile(m_settingsFolder).SavePortChoice(systemPorts + 1);

    startWindow();
    QCOMPARE(rowOf(s3.portPath()), systemPorts);
    QCOMPARE(rowOf(s10.portPath()), systemPorts + 1);
    QCOMPARE(m_form->ListBox1->currentItem()->text(), s10.portPath());
}

void TestMainWindowLink::storedIndexBeyondListSelectsNothing()
{
    PortChoiceFile(m_settingsFolder).SavePortChoice(250);
    startWindow();
    QVERIFY(m_form->ListBox1->count() >= 1);
    QCOMPARE(m_form->ListBox1->currentRow(), -1);
    QVERIFY(m_form->ListBox1->selectedItems().isEmpty());
}

void TestMainWindowLink::unreadableSettingsStillFillTheList()
{
    // A folder where the file should be: the load fails after the list is filled.
    QVERIFY(QDir().mkpath(m_settingsFolder + QStringLiteral("/Vora.cfg")));
    m_form = std::make_unique<TForm1>();
    const QList<SeenBox> boxes = answeringBoxes([&] {
        m_form->show();
        QTRY_VERIFY(m_form->Activated());
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QVERIFY(boxes.first().text.startsWith(QStringLiteral("I/O error")));
    QVERIFY(rowOf(m_pty->portPath()) >= 0);
    QCOMPARE(m_form->ListBox1->currentRow(), -1);
}

QTEST_MAIN(TestMainWindowLink)
#include "tst_mainwindow_link.moc"
