#include "ui/HelpAndLink.h"
#include "ui/MakerInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// Stands in for the desktop's opener so no viewer or browser starts.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

class TestHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void helpFileFollowsWorkingDirectory_data();
    void helpFileFollowsWorkingDirectory();
    void helpFileAtRootIsNoNetworkPath();
    void helpCommandOpensFileInWorkingDirectory();
    void helpCommandAsksAgainAfterDirectoryChange();
    void linkOpensMakerPage();

private:
    QString startDirectory;
    UrlRecorder recorder;
};

void TestHelp::initTestCase()
{
    startDirectory = QDir::currentPath();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
}

void TestHelp::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestHelp::cleanup()
{
    QDir::setCurrent(startDirectory);
    recorder.urls.clear();
}

void TestHelp::helpFileFollowsWorkingDirectory_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::newRow("plain folder") << "work";
    QTest::newRow("blank and hash in the name") << "Vora #2 station";
    QTest::newRow("non-ASCII name") << QString::fromUtf8("Sta\u0163ie");
}

void TestHelp::helpFileFollowsWorkingDirectory()
{
    QFETCH(QString, subfolder);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(subfolder);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));

    const QUrl url = help::helpFileUrl();
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), QDir::currentPath() + QStringLiteral("/Ombrelrotate.chm"));
    QVERIFY(url.toLocalFile() !=
            QCoreApplication::applicationDirPath() + QStringLiteral("/Ombrelrotate.chm"));
}

void TestHelp::helpFileAtRootIsNoNetworkPath()
{
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    const QUrl url = help::helpFileUrl();
    QVERIFY(url.host().isEmpty());
    QCOMPARE(url.toLocalFile(), QStringLiteral("/Ombrelrotate.chm"));
}

void TestHelp::helpCommandOpensFileInWorkingDirectory()
{
    // The help file sits beside the program, but the program was started elsewhere.
    QTemporaryDir programFolder;
    QTemporaryDir workingFolder;
    QVERIFY(programFolder.isValid() && workingFolder.isValid());
    QFile beside(programFolder.filePath(QStringLiteral("Ombrelrotate.chm")));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    QVERIFY(QDir::setCurrent(workingFolder.path()));

    help::openHelpFile();

    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first(),
             QUrl::fromLocalFile(
                 QDir(workingFolder.path()).filePath(QStringLiteral("Ombrelrotate.chm"))));
}

void TestHelp::helpCommandAsksAgainAfterDirectoryChange()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(QDir::setCurrent(first.path()));
    help::openHelpFile();
    help::openHelpFile();
    QVERIFY(QDir::setCurrent(second.path()));
    help::openHelpFile();

    QCOMPARE(recorder.urls.size(), 3);
    QCOMPARE(recorder.urls.at(0).toLocalFile(),
             QDir(first.path()).filePath(QStringLiteral("Ombrelrotate.chm")));
    QCOMPARE(recorder.urls.at(1), recorder.urls.at(0));
    QCOMPARE(recorder.urls.at(2).toLocalFile(),
             QDir(second.path()).filePath(QStringLiteral("Ombrelrotate.chm")));
}

void TestHelp::linkOpensMakerPage()
{
    help::openMakerPage();
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first(), QUrl(QStringLiteral("https://tavrin.example.org/ombrelbeam")));
    QCOMPARE(help::makerPageUrl().toString(), QString::fromUtf8(maker::kWebAddress));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
