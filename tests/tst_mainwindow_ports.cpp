#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
    void longPathIsShortenedInTheMiddle();

private:
    void showPanel(const QStringList &virtualPorts);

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

void TestMainWindowPorts::showPanel(const QStringList &virtualPorts)
{
    m_panel = std::make_unique<PanelUnderTest>(virtualPorts);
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
