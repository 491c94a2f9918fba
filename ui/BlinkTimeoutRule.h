#pragma once

#include <QtGlobal>

#include <optional>

// When the text cursor blinks, decided from the times of the operator's input
// alone: it blinks from an input until timeoutMs pass without another, then
// stands still until the next input. Times are milliseconds of one steady
// clock; the caller's timer only wakes the rule at nextWake().
class BlinkTimeoutRule {
public:
    // Starts blinking, as if input had come at nowMs.
    BlinkTimeoutRule(qint64 timeoutMs, qint64 nowMs);

    // Input at nowMs. True when it starts a cursor that had stopped.
    bool input(qint64 nowMs);
    // The timer woke the rule at nowMs. True when the cursor stops now.
    bool wake(qint64 nowMs);

    bool isBlinking() const { return m_blinking; }
    // When the rule wants to be woken next (on the same clock); none while
    // the cursor stands still, as only input starts it again.
    std::optional<qint64> nextWake() const;

private:
    qint64 m_timeoutMs;
    qint64 m_lastInputMs;
    bool m_blinking = true;
};
