#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A USB adapter's name as udev links it, long enough to need shortening.
const QString kById = QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
constexpr int kFollowMs = 5000;

QStringList listed(const QListWidget *list)
{
    QStringList paths;
    for (int row = 0; row < list->count(); ++row)
        paths.append(list->item(row)->text());
    return paths;
}

QString selected(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// A click on the row of that path, as the operator gives it.
void clickRow(QListWidget *list, const QString &path)
{
    QListWidgetItem *item = list->findItems(path, Qt::MatchExactly).value(0);
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

// The port list follows the system while the panel runs: --port paths (here
// links to pseudo-terminals, as ombrelbeam-sim and socat make them) that come
// and go, beside the path or in a folder that is itself made and removed, as
// /dev/serial/by-id is when the first adapter comes and the last one goes.
class TestMainWindowPorts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void portComesAndGoes_data();
    void portComesAndGoes();
    void selectionStaysWithItsDevice();
    void heldPortStaysSelected_data();
    void heldPortStaysSelected();
    void deviceThatComesBackIsSelectedAgain();
    void longPathIsShortenedInTheMiddle();

private:
    void showPanel(const QStringList &virtualPorts, const LinkTimings &timings = LinkTimings{});

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PanelUnderTest> m_panel;
};

void TestMainWindowPorts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
}

void TestMainWindowPorts::cleanup()
{
    m_panel.reset();
    m_dir.reset();
}

void TestMainWindowPorts::showPanel(const QStringList &virtualPorts, const LinkTimings &timings)
{
    m_panel = std::make_unique<PanelUnderTest>(virtualPorts, timings);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowPorts::portComesAndGoes_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("madeFolder");
    QTest::newRow("beside the --port path") << "ttyVORA0"
                                            << "";
    QTest::newRow("in a folder made with it") << kById << "serial";
}

void TestMainWindowPorts::portComesAndGoes()
{
    QFETCH(QString, port);
    QFETCH(QString, madeFolder);
    const QString path = m_dir->filePath(port);
    showPanel({path});
    const QStringList before = listed(m_panel->portList);
    QVERIFY(!before.contains(path));

    for (int round = 0; round < 2; ++round) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        auto pty = std::make_unique<PtyPair>(path);
        QVERIFY(pty->isValid());
        WAIT_VERIFY_WITH_TIMEOUT(listed(m_panel->portList).contains(path), kFollowMs);
        // It came; nothing was selected, and nothing is.
        QCOMPARE(selected(m_panel->portList), QString());
        QCOMPARE(listed(m_panel->portList).size(), before.size() + 1);
        m_panel->portList->setCurrentItem(
            m_panel->portList->findItems(path, Qt::MatchExactly).value(0));
        QCOMPARE(selected(m_panel->portList), path);

        pty.reset();
        if (!madeFolder.isEmpty())
            QVERIFY(QDir(m_dir->filePath(madeFolder)).removeRecursively());
        WAIT_COMPARE_WITH_TIMEOUT(listed(m_panel->portList), before, kFollowMs);
        // The selected device went: nothing is selected, and "Select port"
        // says so rather than opening another.
        QCOMPARE(selected(m_panel->portList), QString());
        const QList<SeenBox> boxes =
            answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("Select a COM port first"));
        QVERIFY(!m_panel->session.isConnected());
    }
}

void TestMainWindowPorts::selectionStaysWithItsDevice()
{
    // The open port too: what the list does is no business of the link's.
    PtyPair kept(m_dir->filePath(QStringLiteral("ttyVORA5")));
    QVERIFY(kept.isValid());
    const QString other = m_dir->filePath(QStringLiteral("ttyVORA1"));
    showPanel({kept.portPath(), other});
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(kept.portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    const int keptRow = m_panel->portList->currentRow();

    auto pty = std::make_unique<PtyPair>(other);
    QVERIFY(pty->isValid());
    WAIT_VERIFY_WITH_TIMEOUT(listed(m_panel->portList).contains(other), kFollowMs);
    // Natural order puts the newcomer first; the selection moved with its device.
    QCOMPARE(m_panel->portList->row(m_panel->portList->findItems(other, Qt::MatchExactly).value(0)),
             keptRow);
    QCOMPARE(selected(m_panel->portList), kept.portPath());
    QCOMPARE(m_panel->portList->currentRow(), keptRow + 1);

    pty.reset();
    WAIT_VERIFY_WITH_TIMEOUT(!listed(m_panel->portList).contains(other), kFollowMs);
    QCOMPARE(selected(m_panel->portList), kept.portPath());
    QCOMPARE(m_panel->portList->currentRow(), keptRow);
    QVERIFY(m_panel->session.isConnected());
}

void TestMainWindowPorts::heldPortStaysSelected_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("answering") << "Connected";
    QTest::newRow("not answering") << "No reply";
    QTest::newRow("stalled") << "Line stalled";
}

void TestMainWindowPorts::heldPortStaysSelected()
{
    // While the port is open the list says which one: a click or a key on
    // another row leaves it selected. Once closed, the list is free again.
    QFETCH(QString, state);
    PtyPair held(m_dir->filePath(QStringLiteral("ttyVORA5")));
    PtyPair other(m_dir->filePath(QStringLiteral("ttyVORA1")));
    QVERIFY(held.isValid() && other.isValid());
    // Answering on the controller's timings, so that no reply is missed meanwhile.
    showPanel({held.portPath(), other.portPath()},
              state == QLatin1String("Connected") ? LinkTimings{} : shortTimings());
    clickRow(m_panel->portList, held.portPath());
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());
    int stopper = -1;
    if (state == QLatin1String("Line stalled")) {
        stopper =
            ::open(QFile::encodeName(held.slavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(stopper >= 0);
        QCOMPARE(::tcflow(stopper, TCOOFF), 0);
        QTest::mouseClick(m_panel->clockwiseButton, Qt::LeftButton);
    }
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(), state, 5000);

    clickRow(m_panel->portList, other.portPath());
    QCOMPARE(selected(m_panel->portList), held.portPath());
    m_panel->portList->setFocus();
    QTest::keyClick(m_panel->portList, Qt::Key_Up);
    QTest::keyClick(m_panel->portList, Qt::Key_Home);
    QCOMPARE(selected(m_panel->portList), held.portPath());
    QCOMPARE(m_panel->portList->currentItem()->text(), held.portPath());

    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    if (stopper >= 0) {
        ::tcflow(stopper, TCOON);
        ::close(stopper);
    }
    QCOMPARE(selected(m_panel->portList), held.portPath());
    clickRow(m_panel->portList, other.portPath());
    QCOMPARE(selected(m_panel->portList), other.portPath());
}

void TestMainWindowPorts::deviceThatComesBackIsSelectedAgain()
{
    // The port is open; its device goes and comes back at the same path.
    const QString path = m_dir->filePath(QStringLiteral("ttyVORA5"));
    auto device = std::make_unique<PtyPair>(path);
    PtyPair other(m_dir->filePath(QStringLiteral("ttyVORA1")));
    QVERIFY(device->isValid() && other.isValid());
    showPanel({path, other.portPath()}, shortTimings());
    clickRow(m_panel->portList, path);
    QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton);
    QVERIFY(m_panel->session.isConnected());

    device.reset();
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(),
                              QStringLiteral("Port lost, waiting"), 5000);
    WAIT_VERIFY_WITH_TIMEOUT(!listed(m_panel->portList).contains(path), kFollowMs);
    // Meanwhile another row may be chosen ("Select port" would open it now).
    clickRow(m_panel->portList, other.portPath());
    QCOMPARE(selected(m_panel->portList), other.portPath());

    device = std::make_unique<PtyPair>(path);
    QVERIFY(device->isValid());
    WAIT_VERIFY_WITH_TIMEOUT(listed(m_panel->portList).contains(path), kFollowMs);
    QCOMPARE(selected(m_panel->portList), path);
    WAIT_COMPARE_WITH_TIMEOUT(m_panel->connectionLabel->text(), QStringLiteral("Connected"), 5000);
    QCOMPARE(selected(m_panel->portList), path);

    // "Close port", then "Select port" opens it again, with no box.
    QTest::mouseClick(m_panel->closePortButton, Qt::LeftButton);
    QVERIFY(!m_panel->session.isConnected());
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
    QVERIFY(m_panel->session.isConnected());
    QCOMPARE(m_panel->session.portPath(), path);
}

void TestMainWindowPorts::longPathIsShortenedInTheMiddle()
{
    const QString path = m_dir->filePath(kById);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    PtyPair pty(path);
    QVERIFY(pty.isValid());
    showPanel({path});
    QListWidgetItem *item = m_panel->portList->findItems(path, Qt::MatchExactly).value(0);
    QVERIFY(item);
    QCOMPARE(item->toolTip(), path);

    // The row fits the list's width: nothing to scroll to, the text shortened
    // to fit, and its two ends (the adapter's make, its port) kept.
    const QRect row = m_panel->portList->visualItemRect(item);
    QVERIFY(m_panel->portList->fontMetrics().horizontalAdvance(path) > row.width());
    QVERIFY(row.right() < m_panel->portList->viewport()->width());
    QVERIFY(!m_panel->portList->horizontalScrollBar()->isVisible());
    QCOMPARE(m_panel->portList->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(m_panel->portList->textElideMode(), Qt::ElideMiddle);
}

QTEST_MAIN(TestMainWindowPorts)
#include "tst_mainwindow_ports.moc"
