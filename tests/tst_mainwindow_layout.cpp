#include "app/TForm1.h"
#include "rotator/TZylSerialPort.h"
#include "support/ModalBoxes.h"
#include "support/PtyPair.h"
#include "widgets/TColorButton.h"
#include "widgets/TLabeledEdit.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TStaticText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(QWidget *)

// The window as laid out: every control in its place, the menu, the focus
// order, the tooltips, and what happens once per run.
class TestMainWindowLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void window();
    void controls_data();
    void controls();
    void colourButtons_data();
    void colourButtons();
    void initialStates();
    void menuWithoutShortcuts();
    void tooltipsOnPowerButtonsOnly();
    void tabOrder();
    void formActivateRunsOnce();
    void growingWindowMovesOnlyPanelAndLink();
    void exitWithPortOpenEndsAtOnce();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
};

void TestMainWindowLayout::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTRY_VERIFY(m_form->Activated());
}

void TestMainWindowLayout::cleanupTestCase()
{
    m_form.reset();
}

void TestMainWindowLayout::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Ombrel Vora and Rig Control"));
    QCOMPARE(m_form->centralWidget()->size(), QSize(567, 532));
    QCOMPARE(m_form->centralWidget()->y(), m_form->MainMenu1->height());
    QCOMPARE(m_form->font().family(), QStringLiteral("Arial"));
    QCOMPARE(m_form->font().pixelSize(), 11);
}

void TestMainWindowLayout::controls_data()
{
    QTest::addColumn<QWidget *>("control");
    QTest::addColumn<QWidget *>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPx");

    TForm1 *f = m_form.get();
    QWidget *client = f->centralWidget();
    const auto row = [](const char *name, QWidget *control, QWidget *parent, QRect geometry,
                        const QString &text, int fontPx) {
        QTest::newRow(name) << control << parent << geometry << text << fontPx;
    };
    row("Panel1", f->Panel1, client, {0, 0, 567, 511}, {}, 11);
    row("StaticText1", f->StaticText1, client, {0, 511, 567, 21}, f->StaticText1->text(), 15);
    row("Compass, made square", f->Compass, f->Panel1, {18, 24, 379, 379}, {}, 11);
    row("Heading", f->Heading, f->Panel1, {18, 471, 57, 32}, "0", 19);
    row("ColorButton7", f->ColorButton7, f->Panel1, {127, 430, 89, 35}, "Anticlockwise", 13);
    row("ColorButton8", f->ColorButton8, f->Panel1, {230, 430, 75, 35}, "Clockwise", 13);
    row("ColorButton9", f->ColorButton9, f->Panel1, {322, 430, 75, 34}, "Stop rotate", 13);
    row("ColorButton10", f->ColorButton10, f->Panel1, {18, 430, 92, 35}, "Go to heading", 13);
    row("Panel2", f->Panel2, f->Panel1, {416, 264, 129, 160}, {}, 11);
    row("ColorButton2", f->ColorButton2, f->Panel2, {16, 116, 97, 25}, "Power OFF", 11);
    row("ColorButton1", f->ColorButton1, f->Panel2, {16, 12, 97, 25}, "Power ON", 11);
    row("Password", f->Password, f->Panel2, {16, 64, 97, 22}, {}, 11);
    row("Button3", f->Button3, f->Panel2, {48, 92, 33, 14}, "OK", 11);
    row("Panel3", f->Panel3, f->Panel1, {416, 24, 129, 209}, {}, 11);
    row("Button1", f->Button1, f->Panel3, {8, 119, 113, 26}, "Select port", 11);
    row("Button2", f->Button2, f->Panel3, {8, 174, 113, 25}, "Close port", 11);
    row("ListBox1", f->ListBox1, f->Panel3, {8, 8, 113, 105}, {}, 11);
}

void TestMainWindowLayout::controls()
{
    QFETCH(QWidget *, control);
    QFETCH(QWidget *, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, fontPx);

    QCOMPARE(control->parentWidget(), parent);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), fontPx);
    QString shown;
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    else if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        shown = spin->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        shown = edit->text();
    QCOMPARE(shown, text);
}

void TestMainWindowLayout::colourButtons_data()
{
    QTest::addColumn<TColorButton *>("button");
    QTest::addColumn<quint32>("backColor");
    TForm1 *f = m_form.get();
    QTest::newRow("Anticlockwise") << f->ColorButton7 << clCream.value();
    QTest::newRow("Clockwise") << f->ColorButton8 << clCream.value();
    QTest::newRow("Stop rotate") << f->ColorButton9 << clCream.value();
    QTest::newRow("Go to heading") << f->ColorButton10 << clCream.value();
    QTest::newRow("Power ON") << f->ColorButton1 << clSilver.value();
    QTest::newRow("Power OFF") << f->ColorButton2 << clSilver.value();
}

void TestMainWindowLayout::colourButtons()
{
    QFETCH(TColorButton *, button);
    QFETCH(quint32, backColor);
    QCOMPARE(button->BackColor(), TColor(backColor));
    QCOMPARE(button->HoverColor(), clRed);
    QCOMPARE(button->ForeColor(), clBtnText);
    QVERIFY(button->isEnabled());
    // The face shows the back colour inside the raised edge.
    const QImage face = button->grab().toImage();
    QCOMPARE(QColor(face.pixel(5, 4)).rgb(),
             backColor == clCream.value() ? qRgb(255, 251, 240) : qRgb(192, 192, 192));
}

void TestMainWindowLayout::initialStates()
{
    TForm1 *f = m_form.get();
    QCOMPARE(f->Panel1->Color(), clMoneyGreen);
    QCOMPARE(f->Panel2->Color(), clCream);
    QCOMPARE(f->Panel3->Color(), clCream);
    QCOMPARE(f->Panel1->palette().color(QPalette::Window), QColor(192, 220, 192));

    QCOMPARE(f->Label1->text(), QString());
    QCOMPARE(f->Label1->pos(), QPoint(280, 371));
    QCOMPARE(f->Label1->font().pixelSize(), 16);
    QCOMPARE(f->Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(!f->Label1->autoFillBackground());

    QCOMPARE(f->Label2->text(), QStringLiteral("Remote WIFI is OFF"));
    QCOMPARE(f->Label2->pos(), QPoint(21, 68));
    QVERIFY(f->Label2->isVisible());
    QCOMPARE(f->Label4->text(), QStringLiteral("Not connected"));
    QCOMPARE(f->Label4->pos(), QPoint(24, 151));
    QCOMPARE(f->Label4->font().pixelSize(), 13);

    QVERIFY(!f->Password->isVisible());
    QVERIFY(!f->Password->EditLabel()->isVisible());
    QCOMPARE(f->Password->EditLabel()->text(), QStringLiteral("Enter password"));
    QCOMPARE(f->Password->echoMode(), QLineEdit::Password);
    QVERIFY(!f->Button3->isVisible());
    QVERIFY(f->Button1->isEnabled());
    QVERIFY(!f->Button2->isEnabled());
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->Timer1->interval(), 2000);
    QCOMPARE(f->State().CurrentHeading, quint16(0));

    QVERIFY(f->StaticText1->font().underline());
    QCOMPARE(f->StaticText1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(f->StaticText1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(f->StaticText1->focusPolicy(), Qt::NoFocus);
}

void TestMainWindowLayout::menuWithoutShortcuts()
{
    const QList<QAction *> top = m_form->MainMenu1->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top.at(0)->text(), QStringLiteral("Menu"));
    QCOMPARE(top.at(1)->text(), QStringLiteral("Help"));
    QCOMPARE(m_form->Settings1->actions(), QList<QAction *>{m_form->Exit3});
    QCOMPARE(m_form->Help1->actions(), (QList<QAction *>{m_form->Help2, m_form->About2}));
    QCOMPARE(m_form->Exit3->text(), QStringLiteral("Exit"));
    QCOMPARE(m_form->Help2->text(), QStringLiteral("Help"));
    QCOMPARE(m_form->About2->text(), QStringLiteral("About"));
    for (QAction *action : {top.at(0), top.at(1), m_form->Exit3, m_form->Help2, m_form->About2}) {
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->text().contains(QLatin1Char('&')));
    }
}

void TestMainWindowLayout::tooltipsOnPowerButtonsOnly()
{
    QCOMPARE(m_form->ColorButton1->toolTip(), QStringLiteral("This will create noise in the RX"));
    QCOMPARE(m_form->ColorButton2->toolTip(), QStringLiteral("This will turn Dorrick's WIFI off"));
    const QList<QWidget *> all = m_form->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (widget == m_form->ColorButton1 || widget == m_form->ColorButton2)
            continue;
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->metaObject()->className()));
    }
    QVERIFY(m_form->toolTip().isEmpty());
}

void TestMainWindowLayout::tabOrder()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Heading->setFocus();
    QTRY_VERIFY(m_form->Heading->hasFocus());

    // Hidden and disabled controls are passed over.
    const QList<QWidget *> expected = {
        m_form->ColorButton7,  m_form->ColorButton8, m_form->ColorButton9,
        m_form->ColorButton10, m_form->ColorButton2, m_form->ColorButton1,
        m_form->Button1,       m_form->ListBox1,     m_form->Heading};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (focused && focused->focusProxy() == nullptr &&
            focused->parentWidget() == m_form->Heading)
            focused = m_form->Heading; // the entry's inner line edit
        QCOMPARE(focused, next);
    }
}

void TestMainWindowLayout::formActivateRunsOnce()
{
    TZylSerialPort::setVirtualPorts({});
    // Operator state that a second activation would undo.
    m_form->ListBox1->addItem(QStringLiteral("/dev/ttyExtra"));
    m_form->ListBox1->setCurrentRow(m_form->ListBox1->count() - 1);
    m_form->Panel2->setColor(clRed);
    const int rows = m_form->ListBox1->count();

    // A message box comes and goes, the window is deactivated and activated again.
    const QList<SeenBox> boxes = answeringBoxes([&] {
        m_form->ColorButton7Click(m_form->ColorButton7); // not connected: a message box
    });
    QCOMPARE(boxes.size(), 1);
    QWidget other;
    other.show();
    other.activateWindow();
    QTest::qWait(50);
    m_form->activateWindow();
    QTest::qWait(50);

    QCOMPARE(m_form->ListBox1->count(), rows);
    QCOMPARE(m_form->ListBox1->currentRow(), rows - 1);
    QCOMPARE(m_form->Panel2->Color(), clRed);

    delete m_form->ListBox1->takeItem(rows - 1);
    m_form->Panel2->setColor(clCream);
}

void TestMainWindowLayout::growingWindowMovesOnlyPanelAndLink()
{
    const QRect compass = m_form->Compass->geometry();
    const QRect panel3 = m_form->Panel3->geometry();
    const QRect button7 = m_form->ColorButton7->geometry();
    const QSize before = m_form->size();

    m_form->resize(before + QSize(200, 100));
    QTRY_COMPARE(m_form->centralWidget()->size(), QSize(767, 632));
    QCOMPARE(m_form->Panel1->geometry(), QRect(0, 0, 767, 611));
    QCOMPARE(m_form->StaticText1->geometry(), QRect(0, 611, 767, 21));
    QCOMPARE(m_form->Compass->geometry(), compass);
    QCOMPARE(m_form->Panel3->geometry(), panel3);
    QCOMPARE(m_form->ColorButton7->geometry(), button7);

    m_form->resize(before);
    QTRY_COMPARE(m_form->centralWidget()->size(), QSize(567, 532));
}

void TestMainWindowLayout::exitWithPortOpenEndsAtOnce()
{
    PtyPair pty(m_dir.filePath(QStringLiteral("ttyS9")));
    QVERIFY(pty.isValid());
    TZylSerialPort::setVirtualPorts({pty.portPath()});
    auto *form = new TForm1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TForm1> alive(form);
    form->show();
    QTRY_VERIFY(form->Activated());
    form->ListBox1->setCurrentItem(
        form->ListBox1->findItems(pty.portPath(), Qt::MatchExactly).value(0));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(form->State().Connected);
    m_form->hide(); // the window under test is the only one open

    // "Exit" from inside the running message loop: the loop ends by itself.
    bool fallbackQuit = false;
    QList<SeenBox> boxes;
    QTimer::singleShot(0, form, [&] { boxes = answeringBoxes([&] { form->Exit3->trigger(); }); });
    QTimer::singleShot(5000, qApp, [&] {
        fallbackQuit = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    QVERIFY(!fallbackQuit);
    QVERIFY(boxes.isEmpty());
    QTRY_VERIFY(alive.isNull()); // the window, and its port with it, are gone
    TZylSerialPort::setVirtualPorts({});
    m_form->show();
}

QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindow_layout.moc"
