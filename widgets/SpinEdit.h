#pragma once

#include "widgets/HeldKeyDetector.h"

#include <QAbstractSpinBox>

#include <optional>

class QProxyStyle;

// The heading entry: free text that is read as a whole integer, with up and
// down stepping clamped to a range. The text is never rewritten while the
// operator types; only stepping, setValue(), and leaving the entry or pressing
// Enter with an out-of-range value replace it. Enter asks for the value to be
// used (returnPressed()), once however long it is held.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    explicit SpinEdit(QWidget *parent = nullptr);

    // The text as a whole integer (leading blanks and one sign allowed; one
    // beyond 32 bits counts as the nearest 32-bit number); 0 when it does
    // not convert, the empty text included.
    int value() const;
    // The text as a whole number clamped to the range; none when it is not
    // a whole number (empty, a lone sign, a decimal, letters).
    std::optional<int> wholeNumber() const;
    // Writes the value clamped to the range.
    void setValue(int value);

    int minValue() const { return m_minValue; }
    int maxValue() const { return m_maxValue; }
    void setMinValue(int value);
    void setMaxValue(int value);
    void setRange(int minValue, int maxValue);

    // Replaces the text as it stands, without any check or clamping.
    void setText(const QString &text);

    void stepBy(int steps) override;

    static int valueFromText(const QString &text);
    static std::optional<int> wholeNumberFromText(const QString &text);

Q_SIGNALS:
    // A typed character was refused (after the beep).
    void refused();
    // Enter (or the keypad's Enter), after an out-of-range value was clamped.
    void returnPressed();
    // The text changed, typed or written.
    void textChanged(const QString &text);

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool isAcceptedText(const QString &text) const;
    void refuse();
    int clamped(qint64 value) const;
    void clampText();

    int m_minValue = 0;
    int m_maxValue = 359;
    QProxyStyle *m_repeatStyle = nullptr;
    HeldKeyDetector m_heldKeys;
};
