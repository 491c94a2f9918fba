/*
 * Checks Help, About and the maker's link on one panel that all the tests share, so each test
 * clears or removes what would disturb the next. URL handlers for "file" and "https" pass every
 * such request to a UrlRecorder, and the tests compare what it collected. The handlers are set
 * before the panel is made and removed after it is gone.
 */
#include "support/PanelUnderTest.h"
#include "support/Waits.h"
#include "ui/AboutDialog.h"
#include "ui/MakerInfo.h"
#include "widgets/LinkLabel.h"
#include "widgets/Panel.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Takes the URLs the panel asks the desktop to open, so nothing starts.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // In the order they were asked for. A test clears the list before it acts, so what is left
    // comes from that test alone.
    QList<QUrl> opened;

public Q_SLOTS:
    // Has to stay a slot of this name: QDesktopServices finds it through the string "open" given
    // to setUrlHandler().
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// The menu's Help and About, and the maker's link, from the main window.
class TestMainWindowMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void aboutTwiceGivesTwoBoxesInTurn();
    void helpOpensTheFileInTheWorkingDirectory();
    void linkOpensTheMakersPage();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PanelUnderTest> m_panel;
    QStringList m_virtualPorts;
    UrlRecorder m_urls;
};

void TestMainWindowMenu::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    m_panel = std::make_unique<PanelUnderTest>(m_virtualPorts);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
}

void TestMainWindowMenu::cleanupTestCase()
{
    m_panel.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestMainWindowMenu::aboutTwiceGivesTwoBoxesInTurn()
{
    // This row and the red colour below serve as marks: start-up steps run a second time would be
    // expected to disturb them.
    m_panel->portList->addItem(QStringLiteral("/dev/ttyChosen"));
    m_panel->portList->setCurrentRow(m_panel->portList->count() - 1);
    m_panel->powerPanel->setColor(colors::kRed);

    QList<AboutDialog *> seen;
    int openAtOnce = 0;
    QTimer closer;
    closer.setInterval(10);
    // trigger() does not return while the modal box is open, so the box has to be closed from the
    // timer, which keeps firing inside the box's own event loop. Ticks with no About box on top do
    // nothing.
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.append(box);
        openAtOnce = qMax(openAtOnce, int(m_panel->window.findChildren<AboutDialog *>().size()));
        QCOMPARE(box->windowTitle(), QStringLiteral("About Vora Control"));
        box->close();
    });
    closer.start();
    m_panel->aboutAction->trigger();
    m_panel->aboutAction->trigger();
    closer.stop();

    // Only the number of pointers is used, because the boxes they point to are already freed.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(openAtOnce, 1); // each box is freed before the next is made
    QVERIFY(m_panel->window.findChildren<AboutDialog *>().isEmpty());
    // Closing the boxes did not run the start-up steps again.
    QCOMPARE(m_panel->portList->currentItem()->text(), QStringLiteral("/dev/ttyChosen"));
    QCOMPARE(m_panel->powerPanel->color(), colors::kRed);
    // takeItem() hands the row over to the caller, so it must be deleted here.
    delete m_panel->portList->takeItem(m_panel->portList->count() - 1);
}

void TestMainWindowMenu::helpOpensTheFileInTheWorkingDirectory()
{
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    QFile helpFile(elsewhere.filePath(QStringLiteral("Ombrelrotate.chm")));
    QVERIFY(helpFile.open(QIODevice::WriteOnly));
    helpFile.close();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    m_urls.opened.clear();
    m_panel->helpAction->trigger();
    // Put back before the checks: a failing one leaves the function at once, and the process would
    // stay in a folder that is about to be deleted.
    QDir::setCurrent(before);

    QCOMPARE(m_urls.opened.size(), 1);
    QCOMPARE(m_urls.opened.first(),
             QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("Ombrelrotate.chm"))));
    // The path must follow the working directory, not the folder of the executable.
    QVERIFY(
        !m_urls.opened.first().toLocalFile().startsWith(QCoreApplication::applicationDirPath()));
}

void TestMainWindowMenu::linkOpensTheMakersPage()
{
    m_urls.opened.clear();
    const QRect before = m_panel->window.geometry();
    QTest::mouseClick(m_panel->makerLink, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QString::fromUtf8(maker::kWebAddress))});
    QCOMPARE(m_panel->makerLink->text(), QString::fromUtf8(maker::kCopyrightLine) +
                                             QStringLiteral("  ") +
                                             QString::fromUtf8(maker::kWebAddress));
    // Following the link must neither move nor resize the window.
    QCOMPARE(m_panel->window.geometry(), before);
}

QTEST_MAIN(TestMainWindowMenu)
#include "tst_mainwindow_menu.moc"
