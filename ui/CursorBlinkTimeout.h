#pragma once

#include "ui/BlinkTimeoutRule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The desktop's cursor-blink timeout, which Qt lacks: after timeoutMs without
// keyboard or mouse input in the program's windows, the text cursor stops
// blinking and stays shown; the next input, or a window of ours taking the
// focus, starts it again. A blinking cursor repaints its entry twice a
// second, and on X each repaint wakes the connection's thread as well, so a
// panel left with the focus in an entry would never rest.
//
// It stops the cursor by setting the application's cursor flash time to 0,
// which an open line edit or spin box follows at once, leaving its cursor
// drawn. Starting again hands the flash time back to the desktop's theme, so
// whatever the desktop sets is what blinks. A desktop that does not blink the
// cursor at all is left alone.
class CursorBlinkTimeout : public QObject {
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 10'000;

    // Watches the input of the whole application from now on.
    explicit CursorBlinkTimeout(int timeoutMs = kTimeoutMs, QObject *parent = nullptr);
    // The desktop's flash time is back when this goes.
    ~CursorBlinkTimeout() override;

    // The timeout has passed and no input has come since.
    bool isStopped() const { return !m_rule.isBlinking(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeInput();
    void wake();
    void armTimer();
    void stopBlinking();
    void startBlinking();

    QElapsedTimer m_clock;
    BlinkTimeoutRule m_rule;
    QTimer m_timer;
    // The flash time is ours (0) rather than the desktop's.
    bool m_holdingFlashTime = false;
};
