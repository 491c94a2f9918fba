/*
 * Drives the number entry with simulated keys, mouse clicks and focus changes and checks its text,
 * value and signals. The central rule is that typing may leave the range: 400 stays as typed while
 * the entry has the focus and becomes 359 when Enter is pressed or the focus moves to another
 * control. Text that is no whole number counts as 0 but is left standing. init() gives each test a
 * fresh, active window with the entry focused, which the focus tests rely on, and cleanup()
 * deletes it and resets the locale.
 */
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

// A window with the entry and one other focusable control, so focus can leave the entry.
class EntryWindow : public QWidget {
public:
    // The member initialisers have run by now, so both pointers are set. Adding the widgets to the
    // layout makes the window their parent, and deleting the window deletes them too.
    EntryWindow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(entry);
        layout->addWidget(other);
    }
    SpinEdit *entry = new SpinEdit;
    QLineEdit *other = new QLineEdit;
};

class TestSpinEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsAtZero();
    void operatorSteps_data();
    void operatorSteps();
    void enterAsksForTheValue_data();
    void enterAsksForTheValue();
    void heldEnterAsksOnce_data();
    void heldEnterAsksOnce();
    void textChangesAreSignalled();
    void valueFromText_data();
    void valueFromText();
    void decimalSeparatorFollowsLocale_data();
    void decimalSeparatorFollowsLocale();
    void otherWindowTakingOverIsNoLeaving();
    void cutAndPasteAreNotFiltered();
    void setValueClamps();
    void rangeIsSettable();
    void upButtonStepsByOne();
    void heldButtonRepeats();
    void buttonRepeatTiming();

private:
    QRect buttonRect(QStyle::SubControl button) const;
    // Valid from init() to cleanup() and built anew for each row, so text, range and connections
    // do not carry over.
    EntryWindow *window = nullptr;
};

// The rows that type 3.5 expect no refusal, which needs the full stop as decimal separator
// whatever the language of the machine.
void TestSpinEdit::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestSpinEdit::init()
{
    window = new EntryWindow;
    window->show();
    // A widget has the focus only while its window is active, so setFocus() alone, without this
    // wait, could leave hasFocus() false.
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->entry->setFocus();
    QVERIFY(window->entry->hasFocus());
}

void TestSpinEdit::cleanup()
{
    delete window;
    window = nullptr;
    // decimalSeparatorFollowsLocale() changes the default locale for the whole process, so it is
    // put back here even if that test fails halfway.
    QLocale::setDefault(QLocale::c());
}

void TestSpinEdit::startsAtZero()
{
    QCOMPARE(window->entry->text(), QStringLiteral("0"));
    QCOMPARE(window->entry->value(), 0);
    QCOMPARE(window->entry->minValue(), 0);
    QCOMPARE(window->entry->maxValue(), 359);
}

// Each row starts from a text, types some characters, presses one key, and
// optionally moves the focus away, then checks what the operator would see.
void TestSpinEdit::operatorSteps_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("refusals");

    // 0 stands for no key press; operatorSteps() then skips that step.
    const int none = 0;
    QTest::newRow("letter beeps and changes nothing") << "12"
                                                      << "a" << none << true << "12" << 12 << 1;
    // 1 and 2 go in while x and y are refused one by one, hence two refusals.
    QTest::newRow("letters among digits are each refused")
        << ""
        << "1x2y" << none << false << "12" << 12 << 2;
    QTest::newRow("blank is refused") << "5"
                                      << " " << none << false << "5" << 5 << 1;
    QTest::newRow("400 becomes 359 on leaving") << ""
                                                << "400" << none << true << "359" << 359 << 0;
    // value() is not clamped either, so callers can read 400 before the entry is left or Enter is
    // pressed.
    QTest::newRow("400 stays while focused") << ""
                                             << "400" << none << false << "400" << 400 << 0;
    QTest::newRow("-5 becomes 0 on leaving") << ""
                                             << "-5" << none << true << "0" << 0 << 0;
    QTest::newRow("-5 stays while focused") << ""
                                            << "-5" << none << false << "-5" << -5 << 0;
    // Leaving corrects a number outside the range but does not turn missing or malformed numbers
    // into 0.
    QTest::newRow("empty gives 0 and stays") << ""
                                             << "" << none << true << "" << 0 << 0;
    QTest::newRow("3.5 gives 0 and stays") << ""
                                           << "3.5" << none << true << "3.5" << 0 << 0;
    QTest::newRow("+7 is 7 and stays") << ""
                                       << "+7" << none << true << "+7" << 7 << 0;
    QTest::newRow("two signs give 0 and stay") << ""
                                               << "+-3" << none << true << "+-3" << 0 << 0;
    QTest::newRow("lone sign gives 0 and stays") << ""
                                                 << "-" << none << true << "-" << 0 << 0;
    // The number is held at the 32-bit maximum, 2147483647, and so still clamps to 359. If
    // overflow made it count as no number, the digits would stay as typed.
    QTest::newRow("beyond 32 bits becomes 359 on leaving")
        << ""
        << "99999999999" << none << true << "359" << 359 << 0;
    QTest::newRow("lowest 32-bit number becomes 0 on leaving")
        << ""
        << "-2147483648" << none << true << "0" << 0 << 0;
    QTest::newRow("Enter is no typing and no beep")
        << "12"
        << "" << int(Qt::Key_Return) << false << "12" << 12 << 0;
    QTest::newRow("keypad Enter is no typing and no beep")
        << "12"
        << "" << int(Qt::Key_Enter) << false << "12" << 12 << 0;
    QTest::newRow("Enter on 400 writes 359")
        << ""
        << "400" << int(Qt::Key_Return) << false << "359" << 359 << 0;
    QTest::newRow("Enter on -5 writes 0") << ""
                                          << "-5" << int(Qt::Key_Enter) << false << "0" << 0 << 0;
    // 7 is within the range, so Enter has nothing to correct and the sign survives.
    QTest::newRow("Enter leaves +7 as typed")
        << ""
        << "+7" << int(Qt::Key_Return) << false << "+7" << 7 << 0;
    QTest::newRow("Up from 10 gives 11") << "10"
                                         << "" << int(Qt::Key_Up) << false << "11" << 11 << 0;
    QTest::newRow("Down from 10 gives 9") << "10"
                                          << "" << int(Qt::Key_Down) << false << "9" << 9 << 0;
    QTest::newRow("Up at 359 stays 359") << "359"
                                         << "" << int(Qt::Key_Up) << false << "359" << 359 << 0;
    QTest::newRow("Down at 0 stays 0") << "0"
                                       << "" << int(Qt::Key_Down) << false << "0" << 0 << 0;
    // The result of the step is clamped: 401 becomes 359 here, and -6 becomes 0 in the next row.
    QTest::newRow("Up from 400 writes 359") << "400"
                                            << "" << int(Qt::Key_Up) << false << "359" << 359 << 0;
    QTest::newRow("Down from -5 writes 0") << "-5"
                                           << "" << int(Qt::Key_Down) << false << "0" << 0 << 0;
    // 3.5 has the value 0, so one step up gives 1.
    QTest::newRow("Up from 3.5 counts from 0") << "3.5"
                                               << "" << int(Qt::Key_Up) << false << "1" << 1 << 0;
    QTest::newRow("Up from +7 rewrites as 8") << "+7"
                                              << "" << int(Qt::Key_Up) << false << "8" << 8 << 0;
    QTest::newRow("Page Up does not step") << "10"
                                           << "" << int(Qt::Key_PageUp) << false << "10" << 10 << 0;
    QTest::newRow("Backspace edits") << "123"
                                     << "" << int(Qt::Key_Backspace) << false << "12" << 12 << 0;
}

void TestSpinEdit::operatorSteps()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, leave);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, refusals);

    SpinEdit *entry = window->entry;
    QSignalSpy refused(entry, &SpinEdit::refused);
    QVERIFY(refused.isValid());

    entry->setText(start);
    // The typed characters are meant to follow the start text, so the cursor goes to its end
    // first.
    QTest::keyClick(entry, Qt::Key_End);
    QTest::keyClicks(entry, typed);
    if (key != 0)
        QTest::keyClick(entry, Qt::Key(key));
    if (leave) {
        // Moving the focus within the same window counts as leaving, unlike the change of window
        // in otherWindowTakingOverIsNoLeaving().
        window->other->setFocus();
        QVERIFY(!entry->hasFocus());
    }

    QCOMPARE(entry->text(), text);
    QCOMPARE(entry->value(), value);
    QCOMPARE(refused.count(), refusals);
}

void TestSpinEdit::enterAsksForTheValue_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("valueSeen"); // the value when returnPressed() arrives
    QTest::newRow("Return") << int(Qt::Key_Return) << "45" << 45;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "45" << 45;
    // The text must be clamped before the signal goes out, so that a receiver reading value() gets
    // 359 and not 720.
    QTest::newRow("Return on a value beyond the range") << int(Qt::Key_Return) << "720" << 359;
}

void TestSpinEdit::enterAsksForTheValue()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, valueSeen);
    SpinEdit *entry = window->entry;
    QList<int> seen;
    // Reads the value inside the handler, since a check after the key press could not tell whether
    // clamping came before or after the signal. The handler refers to local variables, and its
    // connection ends when cleanup() deletes the entry.
    connect(entry, &SpinEdit::returnPressed, this, [&] { seen.append(entry->value()); });
    entry->setText(QString());
    QTest::keyClicks(entry, typed);
    QVERIFY(seen.isEmpty());
    QTest::keyClick(entry, Qt::Key(key));
    QCOMPARE(seen, QList<int>{valueSeen});
    QVERIFY(entry->hasFocus()); // Enter does not leave the entry
    // Other keys ask for nothing.
    QTest::keyClick(entry, Qt::Key_Up);
    QTest::keyClick(entry, Qt::Key_Tab);
    QCOMPARE(seen.size(), 1);
}

void TestSpinEdit::heldEnterAsksOnce_data()
{
    // How a held key reaches the entry: after the first press, pairs of a
    // release and a press until the last release. Qt marks some pairs as
    // auto-repeat; on X11 others come unmarked, with the release's time.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("sameTime");
    QTest::addColumn<int>("asked");
    QTest::newRow("repeats marked") << true << false << 1;
    QTest::newRow("repeats unmarked, release and press at one time") << false << true << 1;
    // The first press and the 20 presses in the loop make 21. Each press has a time of its own and
    // no repeat mark, so each one asks.
    QTest::newRow("separate presses") << false << false << 21;
}

void TestSpinEdit::heldEnterAsksOnce()
{
    QFETCH(bool, marked);
    QFETCH(bool, sameTime);
    QFETCH(int, asked);
    SpinEdit *entry = window->entry;
    QSignalSpy returns(entry, &SpinEdit::returnPressed);
    QVERIFY(returns.isValid());
    quint64 time = 1000;
    // The events are built by hand to control both the repeat mark and the time stamp. sendEvent()
    // delivers them at once, so an event on the stack is enough.
    const auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
        event.setTimestamp(time);
        QApplication::sendEvent(entry, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 20; ++i) {
        time += 40;
        send(QEvent::KeyRelease, marked);
        // In the first round the release comes at 1040. With sameTime the press is also sent at
        // 1040, otherwise at 1080; without a repeat mark, this gap is all that tells separate
        // presses from a held key.
        if (!sameTime)
            time += 40;
        send(QEvent::KeyPress, marked);
    }
    time += 40;
    send(QEvent::KeyRelease, false);
    QCOMPARE(returns.size(), asked);
}

// The entry starts with 0 and the cursor behind it, so typing 7 gives 07. Typing, the first
// setValue(90) and the step up send one signal each.
void TestSpinEdit::textChangesAreSignalled()
{
    SpinEdit *entry = window->entry;
    QSignalSpy changes(entry, &SpinEdit::textChanged);
    QVERIFY(changes.isValid());
    QTest::keyClicks(entry, QStringLiteral("7"));
    entry->setValue(90);
    entry->setValue(90); // unchanged: no signal
    QTest::keyClick(entry, Qt::Key_Up);
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.at(0).first().toString(), QStringLiteral("07"));
    QCOMPARE(changes.at(1).first().toString(), QStringLiteral("90"));
    QCOMPARE(changes.at(2).first().toString(), QStringLiteral("91"));
}

// The value column is the number in the text, held within 32 bits but not clamped to the range,
// with 0 when there is none. The whole column tells these cases apart: "0" gives 0 in both, while
// empty text gives 0 and none.
void TestSpinEdit::valueFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // wholeNumber(): the text as a whole number clamped to 0..359; -1 for none.
    QTest::addColumn<int>("whole");
    // -1 is free as a marker because a clamped result is at least 0.
    const int none = -1;
    QTest::newRow("plain") << "123" << 123 << 123;
    QTest::newRow("zero") << "0" << 0 << 0;
    QTest::newRow("leading blanks") << "  42" << 42 << 42;
    QTest::newRow("leading tab") << "\t42" << 42 << 42;
    QTest::newRow("blanks before sign") << "  -8" << -8 << 0;
    QTest::newRow("plus sign") << "+7" << 7 << 7;
    QTest::newRow("above the range") << "400" << 400 << 359;
    QTest::newRow("below the range") << "-5" << -5 << 0;
    // Blanks are accepted before a number but not behind it or after its sign.
    QTest::newRow("trailing blank") << "42 " << 0 << none;
    QTest::newRow("blank after sign") << "- 8" << 0 << none;
    QTest::newRow("leading zeros") << "007" << 7 << 7;
    QTest::newRow("highest 32-bit") << "2147483647" << 2147483647 << 359;
    QTest::newRow("one past highest 32-bit counts as the highest")
        << "2147483648" << 2147483647 << 359;
    QTest::newRow("far beyond 32 bits") << "99999999999999999999999" << 2147483647 << 359;
    // Written as a subtraction because 2147483648 does not fit into a 32-bit int, so a minus sign
    // in front of it would not give an int constant.
    QTest::newRow("lowest 32-bit") << "-2147483648" << int(-2147483647 - 1) << 0;
    QTest::newRow("one past lowest 32-bit counts as the lowest")
        << "-2147483649" << int(-2147483647 - 1) << 0;
    QTest::newRow("empty") << "" << 0 << none;
    QTest::newRow("only blanks") << "   " << 0 << none;
    QTest::newRow("lone minus") << "-" << 0 << none;
    QTest::newRow("lone plus") << "+" << 0 << none;
    QTest::newRow("two signs") << "+-3" << 0 << none;
    QTest::newRow("decimal") << "3.5" << 0 << none;
    QTest::newRow("decimal with a comma") << "12,5" << 0 << none;
    QTest::newRow("letters") << "abc" << 0 << none;
    QTest::newRow("digits then letters") << "12abc" << 0 << none;
    // Unicode counts U+0663 as a decimal digit, so a test such as QChar::isDigit() would let it
    // through. Here it must not count as a number.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0663") << 0 << none;
}

// Checks the static conversion first and then the same text inside the entry. setText() must not
// clamp or filter, or value() would differ from the row.
void TestSpinEdit::valueFromText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, whole);
    QCOMPARE(SpinEdit::valueFromText(text), value);
    window->entry->setText(text);
    QCOMPARE(window->entry->value(), value);
    QCOMPARE(window->entry->wholeNumber(), whole < 0 ? std::nullopt : std::optional<int>(whole));
}

void TestSpinEdit::decimalSeparatorFollowsLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("C locale takes the full stop") << QLocale::c() << "." << true;
    QTest::newRow("C locale refuses the comma") << QLocale::c() << "," << false;
    QTest::newRow("German locale takes the comma") << QLocale(QLocale::German) << "," << true;
    QTest::newRow("German locale refuses the full stop")
        << QLocale(QLocale::German) << "." << false;
}

void TestSpinEdit::decimalSeparatorFollowsLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // init() has already built the entry under the C locale, so these rows pass only if the entry
    // follows a later change of the default.
    QLocale::setDefault(locale);

    SpinEdit *entry = window->entry;
    QSignalSpy refused(entry, &SpinEdit::refused);
    QVERIFY(refused.isValid());
    entry->setText(QStringLiteral("3"));
    QTest::keyClick(entry, Qt::Key_End);
    QTest::keyClicks(entry, typed);

    QCOMPARE(entry->text(), accepted ? QStringLiteral("3") + typed : QStringLiteral("3"));
    QCOMPARE(refused.count(), accepted ? 0 : 1);
}

// Another window takes the focus away too, but the operator has not finished with the entry, so
// the 400 must stay as typed.
void TestSpinEdit::otherWindowTakingOverIsNoLeaving()
{
    SpinEdit *entry = window->entry;
    entry->setText(QString());
    QTest::keyClicks(entry, QStringLiteral("400"));

    QWidget otherWindow;
    otherWindow.show();
    otherWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
    QVERIFY(!entry->hasFocus());
    // The window still holds the entry as the widget to focus when it becomes active again, which
    // sets this case apart from a real leaving.
    QCOMPARE(window->focusWidget(), entry);
    QCOMPARE(entry->text(), QStringLiteral("400"));

    // Back in its window and then really left, the entry clamps.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->other->setFocus();
    QCOMPARE(entry->text(), QStringLiteral("359"));
}

// The filter that refuses typed letters does not apply to the clipboard. Text such as abc can
// therefore get in, and value() has to cope with it by giving 0.
void TestSpinEdit::cutAndPasteAreNotFiltered()
{
    SpinEdit *entry = window->entry;
    QSignalSpy refused(entry, &SpinEdit::refused);
    QVERIFY(refused.isValid());

    QApplication::clipboard()->setText(QStringLiteral("abc"));
    entry->setText(QString());
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry->text(), QStringLiteral("abc"));
    QCOMPARE(entry->value(), 0);

    entry->setText(QStringLiteral("250"));
    // Select all and cut must also pass the key filter without counting as refused typing.
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(entry->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("250"));

    QCOMPARE(refused.count(), 0);
}

// A value set by code is clamped at once, even while the entry has the focus, unlike typed text.
void TestSpinEdit::setValueClamps()
{
    SpinEdit *entry = window->entry;
    entry->setValue(123);
    QCOMPARE(entry->text(), QStringLiteral("123"));
    entry->setValue(1000);
    QCOMPARE(entry->text(), QStringLiteral("359"));
    entry->setValue(-1);
    QCOMPARE(entry->text(), QStringLiteral("0"));
}

void TestSpinEdit::rangeIsSettable()
{
    SpinEdit *entry = window->entry;
    entry->setRange(10, 20);
    QCOMPARE(entry->minValue(), 10);
    QCOMPARE(entry->maxValue(), 20);

    entry->setText(QString());
    // Numbers below the minimum must be allowed while typing: 15 starts with a 1, which is outside
    // 10 to 20 as well.
    QTest::keyClicks(entry, QStringLiteral("5"));
    QCOMPARE(entry->text(), QStringLiteral("5"));
    window->other->setFocus();
    QCOMPARE(entry->text(), QStringLiteral("10"));

    entry->setValue(20);
    QTest::keyClick(entry, Qt::Key_Up);
    QCOMPARE(entry->text(), QStringLiteral("20"));

    // A maximum below the minimum pulls the minimum down with it, so 10 to 20 becomes 5 to 5 and
    // the bounds stay in order.
    entry->setMaxValue(5);
    QCOMPARE(entry->minValue(), 5);
    QCOMPARE(entry->maxValue(), 5);
}

// Asks the style where a button lies, in the entry's own coordinates, since that differs between
// styles. The option has to carry the entry's size, button symbols and frame, or the rectangle may
// not match the button on the screen. Both steps are marked as enabled whatever the current value
// is.
QRect TestSpinEdit::buttonRect(QStyle::SubControl button) const
{
    SpinEdit *entry = window->entry;
    QStyleOptionSpinBox option;
    option.initFrom(entry);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = entry->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = entry->hasFrame();
    return entry->style()->subControlRect(QStyle::CC_SpinBox, &option, button, entry);
}

void TestSpinEdit::upButtonStepsByOne()
{
    SpinEdit *entry = window->entry;
    entry->setValue(10);
    const QRect up = buttonRect(QStyle::SC_SpinBoxUp);
    // An empty rectangle would mean that the style offers no such button, and its centre would be
    // no useful place to click.
    QVERIFY(!up.isEmpty());
    QTest::mouseClick(entry, Qt::LeftButton, {}, up.center());
    QCOMPARE(entry->text(), QStringLiteral("11"));

    const QRect down = buttonRect(QStyle::SC_SpinBoxDown);
    QVERIFY(!down.isEmpty());
    entry->setValue(0);
    QTest::mouseClick(entry, Qt::LeftButton, {}, down.center());
    QCOMPARE(entry->text(), QStringLiteral("0"));
}

void TestSpinEdit::heldButtonRepeats()
{
    SpinEdit *entry = window->entry;
    // From 350 the press gives 351, which leaves eight repeats up to 359. With the times checked
    // in buttonRepeatTiming() they take a little over a second, well within the five seconds that
    // QTRY_COMPARE waits by default.
    entry->setValue(350);
    const QPoint up = buttonRect(QStyle::SC_SpinBoxUp).center();
    QTest::mousePress(entry, Qt::LeftButton, {}, up);
    // The press itself steps once, before the repeat delay has passed.
    QCOMPARE(entry->value(), 351);
    // Held long enough, the repeat runs into the upper bound and stays there.
    QTRY_COMPARE(entry->text(), QStringLiteral("359"));
    QTest::mouseRelease(entry, Qt::LeftButton, {}, up);
    QCOMPARE(entry->text(), QStringLiteral("359"));
}

void TestSpinEdit::buttonRepeatTiming()
{
    // The spin box takes its repeat delay and rate from these two hints.
    const SpinEdit *entry = window->entry;
    // Both hints are in milliseconds: 400 before the first repeat, then 100 between repeats. The
    // entry is passed along because a style may answer differently for each widget.
    QCOMPARE(entry->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, entry),
             400);
    QCOMPARE(entry->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, entry),
             100);
}

// Creates a QApplication, which the widgets, the focus handling and the clipboard need.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
