#include "app/TForm1.h"
#include "rotator/TZylSerialPort.h"
#include "widgets/MakerInfo.h"
#include "widgets/TForm3.h"
#include "widgets/TPanel.h"
#include "widgets/TStaticText.h"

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
    QList<QUrl> opened;

public Q_SLOTS:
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
    void helpAsksForTheFileInTheWorkingDirectory();
    void linkOpensTheMakersPage();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
    UrlRecorder m_urls;
};

void TestMainWindowMenu::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QTRY_VERIFY(m_form->Activated());
}

void TestMainWindowMenu::cleanupTestCase()
{
    m_form.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestMainWindowMenu::aboutTwiceGivesTwoBoxesInTurn()
{
    m_form->ListBox1->addItem(QStringLiteral("/dev/ttyChosen"));
    m_form->ListBox1->setCurrentRow(m_form->ListBox1->count() - 1);
    m_form->Panel2->setColor(clRed);

    QList<TForm3 *> seen;
    int openAtOnce = 0;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<TForm3 *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.append(box);
        openAtOnce = qMax(openAtOnce, int(m_form->findChildren<TForm3 *>().size()));
        QCOMPARE(box->windowTitle(), QStringLiteral("About Vora Control"));
        box->close();
    });
    closer.start();
    m_form->About2->trigger();
    m_form->About2->trigger();
    closer.stop();

    QCOMPARE(seen.size(), 2);
    QCOMPARE(openAtOnce, 1); // each box is freed before the next is made
    QVERIFY(m_form->findChildren<TForm3 *>().isEmpty());
    // Closing the boxes did not run the start-up steps again.
    QCOMPARE(m_form->ListBox1->currentItem()->text(), QStringLiteral("/dev/ttyChosen"));
    QCOMPARE(m_form->Panel2->Color(), clRed);
    delete m_form->ListBox1->takeItem(m_form->ListBox1->count() - 1);
}

void TestMainWindowMenu::helpAsksForTheFileInTheWorkingDirectory()
{
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    m_urls.opened.clear();
    m_form->Help2->trigger();
    QDir::setCurrent(before);

    QCOMPARE(m_urls.opened.size(), 1);
    QCOMPARE(m_urls.opened.first(),
             QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("Ombrelrotate.chm"))));
    QVERIFY(
        !m_urls.opened.first().toLocalFile().startsWith(QCoreApplication::applicationDirPath()));
}

void TestMainWindowMenu::linkOpensTheMakersPage()
{
    m_urls.opened.clear();
    const QRect before = m_form->geometry();
    QTest::mouseClick(m_form->StaticText1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QString::fromUtf8(maker::kWebAddress))});
    QCOMPARE(m_form->StaticText1->text(), QString::fromUtf8(maker::kCopyrightLine) +
                                              QStringLiteral("  ") +
                                              QString::fromUtf8(maker::kWebAddress));
    QCOMPARE(m_form->geometry(), before);
}

QTEST_MAIN(TestMainWindowMenu)
#include "tst_mainwindow_menu.moc"
