#include "app/TForm1.h"
#include "rotator/TZylSerialPort.h"
#include "support/ModalBoxes.h"
#include "support/PtyPair.h"
#include "widgets/TColorButton.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSpinEdit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// Polling, replies and the four antenna commands, through the real window.
class TestMainWindowRotator : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

private:
    void openPort();
    TColorButton *button(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<TForm1> m_form;
};

void TestMainWindowRotator::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS5")));
    QVERIFY(m_pty->isValid());
    TZylSerialPort::setVirtualPorts({m_pty->portPath()});
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QTRY_VERIFY(m_form->Activated());
}

void TestMainWindowRotator::cleanup()
{
    m_form.reset();
    m_pty.reset();
    m_dir.reset();
    TZylSerialPort::setVirtualPorts({});
}

void TestMainWindowRotator::openPort()
{
    const QList<QListWidgetItem *> items =
        m_form->ListBox1->findItems(m_pty->portPath(), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_form->ListBox1->setCurrentItem(items.first());
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QVERIFY(m_form->State().Connected);
}

TColorButton *TestMainWindowRotator::button(const QString &name) const
{
    if (name == QLatin1String("ColorButton7"))
        return m_form->ColorButton7;
    if (name == QLatin1String("ColorButton8"))
        return m_form->ColorButton8;
    if (name == QLatin1String("ColorButton9"))
        return m_form->ColorButton9;
    return m_form->ColorButton10;
}

void TestMainWindowRotator::repliesDriveTheState_data()
{
    // Chunks written with pauses between them, so each arrives on its own.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("wifiOn");
    QTest::addColumn<int>("heading");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("replyText");

    QTest::newRow("whole reply, modem on")
        << QList<QByteArray>{"+1200\r"} << 1 << 200 << "200 deg       "
        << "200";
    QTest::newRow("reply split in two chunks") << QList<QByteArray>{"+12", "00\r"} << 1 << 2 << ""
                                               << "";
    QTest::newRow("000 shows but gives no heading")
        << QList<QByteArray>{"+0123\r", "+0000\r"} << 0 << 123 << "000 deg       "
        << "000";
    QTest::newRow("360 is north") << QList<QByteArray>{"+0360\r"} << 0 << 360 << "360 deg       "
                                  << "360";
    QTest::newRow("no plus keeps everything")
        << QList<QByteArray>{"+1045\r", "garbage\r"} << 1 << 45 << "045 deg       "
        << "";
    QTest::newRow("noise with control bytes")
        << QList<QByteArray>{"+0090\r", QByteArray("\x00\x1b\x7f\xff", 4)} << 0 << 90
        << "090 deg       "
        << "";
    QTest::newRow("token after modem digit")
        << QList<QByteArray>{"+0300\r", "+1\r"} << 1 << 300 << "<CR deg       "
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
    int delivered = 0;
    const auto previous = m_form->ZylSerialPort1->OnReceive;
    m_form->ZylSerialPort1->OnReceive = [&](TZylSerialPort *sender, const QByteArray &buffer) {
        previous(sender, buffer);
        ++delivered;
    };
    for (const QByteArray &chunk : chunks) {
        const int before = delivered;
        QVERIFY(m_pty->write(chunk));
        QTRY_COMPARE_WITH_TIMEOUT(delivered, before + 1, 3000);
    }

    const RotatorState &state = m_form->State();
    QCOMPARE(int(state.WifiOn), wifiOn);
    QCOMPARE(int(state.CurrentHeading), heading);
    QCOMPARE(state.ReplyText, replyText);
    QCOMPARE(m_form->Label1->text(), label1);
    QCOMPARE(m_form->Panel2->Color(), wifiOn ? clRed : clCream);
    QCOMPARE(m_form->Label2->text(),
             wifiOn ? QStringLiteral("Remote WIFI is ON") : QStringLiteral("Remote WIFI is OFF"));
    QCOMPARE(m_form->Panel2->palette().color(QPalette::Window),
             wifiOn ? QColor(255, 0, 0) : QColor(255, 251, 240));
}

void TestMainWindowRotator::headingReplyRepaintsTheCompass()
{
    openPort();
    PaintCounter paints(m_form->Compass);
    QTest::qWait(50);
    paints.count = 0;
    QVERIFY(m_pty->write("+0123\r"));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_form->State().CurrentHeading), 123, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 1, 2000);
}

void TestMainWindowRotator::goToHeadingSendsCheckDigitAndRestartsPolling()
{
    openPort();
    m_form->Heading->setValue(45);
    // Let the poll timer run down, so a restart shows in its remaining time.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Timer1->remainingTime() < 700, 3000);
    m_pty->readAvailable();
    QTest::mouseClick(m_form->ColorButton10, Qt::LeftButton);
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M0459\r"));
    QVERIFY(m_form->Timer1->isActive());
    QVERIFY(m_form->Timer1->remainingTime() > 1300);
}

void TestMainWindowRotator::antennaButtonsSendTheirLetters_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("anticlockwise") << "ColorButton7" << QByteArray("L\r");
    QTest::newRow("clockwise") << "ColorButton8" << QByteArray("R\r");
    QTest::newRow("stop") << "ColorButton9" << QByteArray("S\r");
    QTest::newRow("go to 359") << "ColorButton10" << QByteArray("M3597\r");
}

void TestMainWindowRotator::antennaButtonsSendTheirLetters()
{
    QFETCH(QString, buttonName);
    QFETCH(QByteArray, command);
    openPort();
    m_form->Heading->setValue(359);
    m_form->Timer1->stop(); // it starts again after the command
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    QCOMPARE(m_pty->readAtLeast(command.size(), 2000), command);
    QVERIFY(m_form->Timer1->isActive());
}

void TestMainWindowRotator::antennaButtonsWhileNotConnected_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("timerOn");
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
        m_form->Timer1->start();
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(button(buttonName), Qt::LeftButton); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Not connected, choose port and select"));
    QCOMPARE(m_form->Timer1->isActive(), timerOn);
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowRotator::pollTickSendsNothingWhenNotConnected()
{
    openPort();
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    m_pty->readAvailable();
    const QList<SeenBox> boxes = answeringBoxes([&] { m_form->Timer1Timer(m_form->Timer1); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestMainWindowRotator::commandWaitsForDeliveryInProgress()
{
    // A command clicked while a chunk is being handed over goes out after the
    // chunk's handling has finished.
    openPort();
    QStringList order;
    const auto previous = m_form->ZylSerialPort1->OnReceive;
    m_form->ZylSerialPort1->OnReceive = [&](TZylSerialPort *sender, const QByteArray &buffer) {
        order << QStringLiteral("receive start");
        // The operator's click lands while this chunk is still being handled.
        QTimer::singleShot(0, m_form.get(), [&] {
            order << QStringLiteral("click");
            m_form->ColorButton9Click(m_form->ColorButton9);
            order << QStringLiteral("sent");
        });
        QTest::qWait(50);
        previous(sender, buffer);
        order << (m_pty->readAvailable().isEmpty() ? QStringLiteral("receive end, nothing written")
                                                   : QStringLiteral("written too early"));
    };
    QVERIFY(m_pty->write("+0100\r"));
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 3000);
    QCOMPARE(order,
             (QStringList{"receive start", "click", "sent", "receive end, nothing written"}));
    QCOMPARE(int(m_form->State().CurrentHeading), 100);
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("S\r"));
}

QTEST_MAIN(TestMainWindowRotator)
#include "tst_mainwindow_rotator.moc"
