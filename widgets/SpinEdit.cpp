#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QProxyStyle>

#include <algorithm>
#include <limits>

namespace {

// The up and down buttons repeat on our own timing and always step by one,
// whatever the desktop style says.
class RepeatStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        case SH_SpinBox_ClickAutoRepeatThreshold:
            return SpinEdit::kRepeatDelayMs;
        case SH_SpinBox_ClickAutoRepeatRate:
            return SpinEdit::kRepeatIntervalMs;
        case SH_SpinBox_StepModifier:
            // A held Ctrl would otherwise make a button click a step of ten.
            return Qt::NoModifier;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    // The proxy builds its own copy of the application style; it is a child of
    // this widget so it goes when the widget goes.
    m_repeatStyle = new RepeatStyle;
    m_repeatStyle->setParent(this);
    setStyle(m_repeatStyle);
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::textChanged);
    setValue(0);
}

std::optional<int> SpinEdit::wholeNumberFromText(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    // Digits beyond 32 bits still make a whole number: the nearest one.
    constexpr qint64 kHighest = std::numeric_limits<int>::max();
    constexpr qint64 kLowest = std::numeric_limits<int>::min();
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = std::min(magnitude * 10 + (c - u'0'), -kLowest);
    }
    return int(std::clamp(negative ? -magnitude : magnitude, kLowest, kHighest));
}

int SpinEdit::valueFromText(const QString &text)
{
    return wholeNumberFromText(text).value_or(0);
}

int SpinEdit::value() const
{
    return valueFromText(text());
}

std::optional<int> SpinEdit::wholeNumber() const
{
    const std::optional<int> number = wholeNumberFromText(text());
    if (!number)
        return std::nullopt;
    return clamped(*number);
}

void SpinEdit::setValue(int value)
{
    setText(QString::number(clamped(value)));
}

void SpinEdit::setMinValue(int value)
{
    m_minValue = value;
    m_maxValue = std::max(m_maxValue, value);
}

void SpinEdit::setMaxValue(int value)
{
    m_maxValue = value;
    m_minValue = std::min(m_minValue, value);
}

void SpinEdit::setRange(int minValue, int maxValue)
{
    m_minValue = minValue;
    m_maxValue = std::max(minValue, maxValue);
}

void SpinEdit::setText(const QString &text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

int SpinEdit::clamped(qint64 value) const
{
    return int(std::clamp<qint64>(value, m_minValue, m_maxValue));
}

void SpinEdit::stepBy(int steps)
{
    setValue(clamped(qint64(value()) + steps));
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    // Both buttons always work: stepping at a bound writes the bound back.
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

bool SpinEdit::isAcceptedText(const QString &text) const
{
    if (text.isEmpty())
        return false;
    QString rest = text;
    const QString decimalPoint = QLocale().decimalPoint();
    if (!decimalPoint.isEmpty())
        rest.remove(decimalPoint);
    return std::all_of(rest.cbegin(), rest.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; });
}

void SpinEdit::refuse()
{
    QApplication::beep();
    Q_EMIT refused();
}

bool SpinEdit::event(QEvent *event)
{
    // Text from an input method bypasses keyPressEvent; hold it to the same rule.
    if (event->type() == QEvent::InputMethod) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        if (!im->commitString().isEmpty() && !isAcceptedText(im->commitString())) {
            refuse();
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    const bool repeat = m_heldKeys.isRepeat(*event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Each press, and each repeat the keyboard sends, is one step.
        if (!isReadOnly())
            stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The value is used as it would be after leaving the entry. A held
        // Enter asks once: each repeat would send the heading again.
        clampText();
        event->accept();
        if (!repeat)
            Q_EMIT returnPressed();
        return;
    default:
        break;
    }

    // Ctrl and Ctrl+Shift combinations are editing shortcuts (cut, paste, undo),
    // never typed text; everything printable otherwise is typing.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shortcut =
        mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const QString typed = event->text();
    if (!shortcut && !typed.isEmpty() && typed.at(0).isPrint() && !isAcceptedText(typed)) {
        refuse();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::keyReleaseEvent(QKeyEvent *event)
{
    m_heldKeys.isRepeat(*event);
    QAbstractSpinBox::keyReleaseEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // Another window or a popup taking over leaves the focus with the entry
    // inside its own window: that is no leaving.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    clampText();
}

void SpinEdit::clampText()
{
    const int current = value();
    if (current < m_minValue || current > m_maxValue)
        setValue(current);
}

void SpinEdit::wheelEvent(QWheelEvent *event)
{
    // The wheel does not step the heading; let the parent have it.
    event->ignore();
}
