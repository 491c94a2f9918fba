#include "model/AimModel.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/PtyPair.h"
#include "support/Waits.h"
#include "ui/CursorBlinkTimeout.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The line edit inside the heading entry, which draws the text cursor.
const QString kEntryLineEdit = QStringLiteral("qt_spinbox_lineedit");
// Short, so the test need not wait the program's ten seconds.
constexpr int kBlinkTimeoutMs = 3000;
// Longer than a blink's half period (500 ms at the usual flash time).
constexpr int kWatchAfterReplyMs = 600;

// Counts the paints of every widget of one window, by object name (class
// name when it has none).
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QWidget *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList painted() const { return m_painted; }
    qsizetype count(const QString &name) const { return m_painted.count(name); }
    void reset() { m_painted.clear(); }
    // Paints while paused (the test's own grabs) are not counted.
    void setPaused(bool paused) { m_paused = paused; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_paused && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            const QString name = watched->objectName();
            m_painted.append(
                name.isEmpty() ? QString::fromLatin1(watched->metaObject()->className()) : name);
        }
        return false;
    }

private:
    const QWidget *m_window;
    QStringList m_painted;
    bool m_paused = false;
};

int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    }
    return dark;
}

} // namespace

// The window at rest draws nothing: a reply that changes nothing repaints no
// widget, and the text cursor of the entry stops blinking after the timeout,
// left shown. The controller is a pseudo-terminal peer.
class TestMainWindowIdle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void repeatedRepliesPaintNothing_data();
    void repeatedRepliesPaintNothing();
    void cursorStopsBlinkingShownAndInputStartsIt();

private:
    void openPort();
    void answer(const QByteArray &reply);
    QImage entryImage();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelUnderTest> m_panel;
    std::unique_ptr<PaintCounter> m_paints;
    std::unique_ptr<QSignalSpy> m_replies;
};

void TestMainWindowIdle::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS7")));
    QVERIFY(m_pty->isValid());
    m_panel = std::make_unique<PanelUnderTest>(QStringList{m_pty->portPath()});
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    m_paints = std::make_unique<PaintCounter>(&m_panel->window);
    m_replies = std::make_unique<QSignalSpy>(&m_panel->session, &RotatorSession::replyReceived);
    QVERIFY(m_replies->isValid());
}

void TestMainWindowIdle::cleanup()
{
    m_replies.reset();
    m_paints.reset();
    m_panel.reset();
    m_pty.reset();
    m_dir.reset();
}

void TestMainWindowIdle::openPort()
{
    m_panel->portList->setCurrentItem(
        m_panel->portList->findItems(m_pty->portPath(), Qt::MatchExactly).value(0));
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
    QVERIFY(m_panel->session.isConnected());
}

// The controller's reply, handed over as a chunk of its own; then a while to
// see what it draws.
void TestMainWindowIdle::answer(const QByteArray &reply)
{
    const qsizetype before = m_replies->size();
    QVERIFY(m_pty->write(reply));
    WAIT_COMPARE_WITH_TIMEOUT(m_replies->size(), before + 1, 2000);
    QTest::qWait(kWatchAfterReplyMs);
}

QImage TestMainWindowIdle::entryImage()
{
    m_paints->setPaused(true);
    const QImage image = m_panel->headingEntry->grab().toImage();
    m_paints->setPaused(false);
    return image;
}

void TestMainWindowIdle::repeatedRepliesPaintNothing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("changedReply");
    QTest::addColumn<QStringList>("changedWidgets");
    QTest::addColumn<bool>("worldMap");

    const QStringList heading = {QStringLiteral("Compass"), QStringLiteral("Label1")};
    QTest::newRow("modem off") << QByteArray("+0123\r") << QByteArray("+0124\r") << heading
                               << false;
    QTest::newRow("modem on") << QByteArray("+1123\r") << QByteArray("+1122\r") << heading << false;
    QTest::newRow("north") << QByteArray("+0360\r") << QByteArray("+0001\r") << heading << false;
    QTest::newRow("modem switched") << QByteArray("+0200\r") << QByteArray("+1200\r")
                                    << QStringList{QStringLiteral("Panel2")} << false;
    // With the world map behind the rose: its beam turns with the heading.
    QTest::newRow("world map") << QByteArray("+0123\r") << QByteArray("+0124\r") << heading << true;
    QTest::newRow("world map, modem switched") << QByteArray("+0200\r") << QByteArray("+1200\r")
                                               << QStringList{QStringLiteral("Panel2")} << true;
}

void TestMainWindowIdle::repeatedRepliesPaintNothing()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, changedReply);
    QFETCH(QStringList, changedWidgets);
    QFETCH(bool, worldMap);

    if (worldMap) {
        if (!QFile::exists(QStringLiteral("/usr/share/gmt-gshhg/binned_GSHHS_l.nc")))
            QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
        auto *model = m_panel->window.findChild<AimModel *>();
        QVERIFY(model);
        model->setStation(geo::resolveStation(QStringLiteral("JN58td")).value());
        m_panel->find<QAction>("WorldMapAction")->trigger();
        WAIT_VERIFY_WITH_TIMEOUT(m_panel->compass->isMapDrawn(), 20000);
    }
    openPort();
    // Blinking is the other test's: here the focus rests on a button.
    m_panel->stopButton->setFocus(Qt::OtherFocusReason);
    answer(reply);
    WAIT_VERIFY(!m_paints->painted().isEmpty()); // the first reply shows
    QTest::qWait(kWatchAfterReplyMs);

    m_paints->reset();
    for (int i = 0; i < 4; ++i)
        answer(reply);
    QVERIFY2(m_paints->painted().isEmpty(), qPrintable(m_paints->painted().join(QLatin1Char(' '))));

    // The counter sees what a change draws.
    answer(changedReply);
    for (const QString &widget : std::as_const(changedWidgets))
        QVERIFY2(m_paints->count(widget) > 0, qPrintable(widget));
}

void TestMainWindowIdle::cursorStopsBlinkingShownAndInputStartsIt()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int desktopFlashTime = hints->cursorFlashTime();
    QVERIFY2(desktopFlashTime >= 2, "the platform blinks no cursor");
    CursorBlinkTimeout timeout(kBlinkTimeoutMs);

    // The window as the operator leaves it after "Select port", once the
    // first reply has put the antenna's heading into the entry.
    openPort();
    answer("+0200\r");
    QWidget *entryLine = m_panel->headingEntry->findChild<QWidget *>(kEntryLineEdit);
    QVERIFY(entryLine);
    const QWidget *focused = m_panel->window.focusWidget();
    QVERIFY(focused == m_panel->headingEntry || focused == entryLine);
    WAIT_VERIFY_WITH_TIMEOUT(m_paints->count(kEntryLineEdit) >= 2, 1500); // blinking

    // Its two looks while it blinks; the cursor adds dark pixels.
    const QImage first = entryImage();
    QImage second = first;
    WAIT_VERIFY_WITH_TIMEOUT((second = entryImage()) != first, 1500);
    const QImage shown = darkPixels(first) > darkPixels(second) ? first : second;

    WAIT_VERIFY_WITH_TIMEOUT(timeout.isStopped(), kBlinkTimeoutMs + 5000);
    QTest::qWait(kWatchAfterReplyMs); // the cursor's last paint, if any
    m_paints->reset();
    for (int i = 0; i < 3; ++i)
        answer("+0045\r");
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("045 deg       "));
    // The first reply changed the heading; the cursor did not draw at all.
    QCOMPARE(m_paints->count(kEntryLineEdit), 0);
    m_paints->reset();
    answer("+0045\r");
    answer("+0045\r");
    QVERIFY2(m_paints->painted().isEmpty(), qPrintable(m_paints->painted().join(QLatin1Char(' '))));
    QCOMPARE(entryImage(), shown);
    QVERIFY(timeout.isStopped());

    // A key starts it again, at the desktop's pace.
    QTest::keyClick(entryLine, Qt::Key_Right);
    QVERIFY(!timeout.isStopped());
    QCOMPARE(hints->cursorFlashTime(), desktopFlashTime);
    m_paints->reset();
    WAIT_VERIFY_WITH_TIMEOUT(m_paints->count(kEntryLineEdit) >= 2, 1500);

    // So does the mouse, once it has stopped again.
    WAIT_VERIFY_WITH_TIMEOUT(timeout.isStopped(), kBlinkTimeoutMs + 5000);
    QTest::mouseMove(m_panel->compass, QPoint(30, 30));
    QTest::mouseMove(m_panel->compass, QPoint(40, 30));
    WAIT_VERIFY(!timeout.isStopped());
    QCOMPARE(hints->cursorFlashTime(), desktopFlashTime);
}

QTEST_MAIN(TestMainWindowIdle)
#include "tst_mainwindow_idle.moc"
