#include "app/TForm1.h"
#include "settings/PowerPassword.h"
#include "rotator/TZylSerialPort.h"
#include "support/ModalBoxes.h"
#include "support/PtyPair.h"
#include "widgets/TColorButton.h"
#include "widgets/TLabeledEdit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString kPassword = QStringLiteral("Vora123");
}

// The remote power commands: confirmation, password entry and sending.
class TestMainWindowPower : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void confirmedButtonOpensTheEntry_data();
    void confirmedButtonOpensTheEntry();
    void exactPasswordSends_data();
    void exactPasswordSends();
    void answeringNoChangesNothing();
    void badPasswordSendsNothing_data();
    void badPasswordSendsNothing();
    void noPasswordSetSendsNothing();
    void okWithPortClosedKeepsTheEntryOpen();
    void commandWhileEntryOpenRestartsPollingAndKeepsEntry();

private:
    void openPort();
    QList<SeenBox> confirm(TColorButton *button, QMessageBox::StandardButton answer);
    QList<SeenBox> typeAndOk(const QString &typed);
    void verifyEntryClosed();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<TForm1> m_form;
};

void TestMainWindowPower::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    const QString folder = m_dir->filePath(QStringLiteral("Tavrin"));
    QVERIFY(QDir().mkpath(folder));
    PowerPassword(folder).store(kPassword);
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS4")));
    QVERIFY(m_pty->isValid());
    TZylSerialPort::setVirtualPorts({m_pty->portPath()});
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QTRY_VERIFY(m_form->Activated());
    openPort();
}

void TestMainWindowPower::cleanup()
{
    m_form.reset();
    m_pty.reset();
    m_dir.reset();
    TZylSerialPort::setVirtualPorts({});
}

void TestMainWindowPower::openPort()
{
    m_form->ListBox1->setCurrentItem(
        m_form->ListBox1->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QVERIFY(m_form->State().Connected);
    QVERIFY(m_form->Timer1->isActive());
}

QList<SeenBox> TestMainWindowPower::confirm(TColorButton *button,
                                            QMessageBox::StandardButton answer)
{
    return answeringBoxes([&] { QTest::mouseClick(button, Qt::LeftButton); }, answer);
}

QList<SeenBox> TestMainWindowPower::typeAndOk(const QString &typed)
{
    QTest::keyClicks(m_form->Password, typed);
    return answeringBoxes([&] { QTest::mouseClick(m_form->Button3, Qt::LeftButton); });
}

void TestMainWindowPower::verifyEntryClosed()
{
    QVERIFY(!m_form->Password->isVisible());
    QVERIFY(!m_form->Password->EditLabel()->isVisible());
    QVERIFY(!m_form->Button3->isVisible());
    QVERIFY(m_form->Label2->isVisible());
    QVERIFY(m_form->Timer1->isActive());
    QCOMPARE(m_form->Password->text(), QString());
}

void TestMainWindowPower::confirmedButtonOpensTheEntry_data()
{
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<QString>("question");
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
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));

    const QList<SeenBox> boxes =
        confirm(powerOn ? m_form->ColorButton1 : m_form->ColorButton2, QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, question);
    QCOMPARE(boxes.first().icon, QMessageBox::Question);
    QCOMPARE(m_form->State().PendingPowerCommand, pending);
    QVERIFY(m_form->Password->isVisible());
    QVERIFY(m_form->Password->EditLabel()->isVisible());
    QVERIFY(m_form->Button3->isVisible());
    QVERIFY(!m_form->Label2->isVisible());
    QVERIFY(!m_form->Timer1->isActive());
    QTRY_COMPARE(m_form->focusWidget(), static_cast<QWidget *>(m_form->Password));
    QCOMPARE(m_form->Password->echoMode(), QLineEdit::Password);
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
    confirm(powerOn ? m_form->ColorButton1 : m_form->ColorButton2, QMessageBox::Yes);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = typeAndOk(kPassword);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    verifyEntryClosed();
}

void TestMainWindowPower::answeringNoChangesNothing()
{
    const QList<SeenBox> boxes = confirm(m_form->ColorButton1, QMessageBox::No);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(m_form->State().PendingPowerCommand, QString());
    QVERIFY(!m_form->Password->isVisible());
    QVERIFY(!m_form->Button3->isVisible());
    QVERIFY(m_form->Label2->isVisible());
    QVERIFY(m_form->Timer1->isActive());
}

void TestMainWindowPower::badPasswordSendsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("wrong case") << kPassword.toLower();
    QTest::newRow("characters around it") << QStringLiteral("x") + kPassword + QStringLiteral("y");
    QTest::newRow("prefix only") << kPassword.left(5);
    QTest::newRow("trailing blank") << kPassword + QLatin1Char(' ');
}

void TestMainWindowPower::badPasswordSendsNothing()
{
    QFETCH(QString, typed);
    confirm(m_form->ColorButton1, QMessageBox::Yes);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = typeAndOk(typed);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Bad password"));
    verifyEntryClosed();
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::noPasswordSetSendsNothing()
{
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("Tavrin/Vora.pwd"))));
    confirm(m_form->ColorButton1, QMessageBox::Yes);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = typeAndOk(kPassword);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().text.contains(QStringLiteral("ombrelbeam --set-power-password")),
             qPrintable(boxes.first().text));
    verifyEntryClosed();
    QTest::qWait(50);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowPower::okWithPortClosedKeepsTheEntryOpen()
{
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QVERIFY(!m_form->State().Connected);
    confirm(m_form->ColorButton2, QMessageBox::Yes);
    const QList<SeenBox> boxes = typeAndOk(kPassword);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(
        boxes.first().text,
        QStringLiteral("%1 is not open. Serial port is not connected.").arg(m_pty->portPath()));
    QVERIFY(m_form->Password->isVisible());
    QVERIFY(m_form->Button3->isVisible());
    QVERIFY(!m_form->Label2->isVisible());
    QVERIFY(!m_form->Timer1->isActive());
    QCOMPARE(m_form->Password->text(), QString()); // the typed text never lingers

    // Once the port is open again, OK sends and closes the entry.
    openPort();
    m_pty->readAvailable();
    QVERIFY(typeAndOk(kPassword).isEmpty());
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("O\r"));
    verifyEntryClosed();
}

void TestMainWindowPower::commandWhileEntryOpenRestartsPollingAndKeepsEntry()
{
    confirm(m_form->ColorButton1, QMessageBox::Yes);
    QVERIFY(!m_form->Timer1->isActive());
    QTest::mouseClick(m_form->ColorButton9, Qt::LeftButton);
    QCOMPARE(m_pty->readAtLeast(2, 2000).right(2), QByteArray("S\r"));
    QVERIFY(m_form->Timer1->isActive());
    QVERIFY(m_form->Password->isVisible());
    // A second confirmed button only replaces the pending command.
    confirm(m_form->ColorButton2, QMessageBox::Yes);
    QCOMPARE(m_form->State().PendingPowerCommand, QStringLiteral("O\r"));
}

QTEST_MAIN(TestMainWindowPower)
#include "tst_mainwindow_power.moc"
