/*
 * Moves one deadline along with each input and stops the blinking once a wake reaches it.
 */
#include "ui/BlinkTimeoutRule.h"

BlinkTimeoutRule::BlinkTimeoutRule(qint64 timeoutMs, qint64 nowMs)
    : m_timeoutMs(timeoutMs)
    , m_lastInputMs(nowMs)
{
}

bool BlinkTimeoutRule::input(qint64 nowMs)
{
    m_lastInputMs = nowMs;
    if (m_blinking)
        return false;
    m_blinking = true;
    return true;
}

bool BlinkTimeoutRule::wake(qint64 nowMs)
{
    // With a timeout of 10 and input at 4, waking at 10 changes nothing; waking at 14 stops.
    if (!m_blinking || nowMs - m_lastInputMs < m_timeoutMs)
        return false;
    m_blinking = false;
    return true;
}

std::optional<qint64> BlinkTimeoutRule::nextWake() const
{
    if (!m_blinking)
        return std::nullopt;
    return m_lastInputMs + m_timeoutMs;
}
