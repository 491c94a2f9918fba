#include "widgets/HeldKeyDetector.h"

#include <QKeyEvent>

bool HeldKeyDetector::isRepeat(const QKeyEvent &event)
{
    if (event.type() == QEvent::KeyRelease) {
        m_releasedKey = event.key();
        m_releasedAt = event.timestamp();
        return false;
    }
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    // Events made up by a program carry no time (0); only their mark counts.
    const bool sameInstant =
        event.key() == m_releasedKey && event.timestamp() != 0 && event.timestamp() == m_releasedAt;
    m_releasedKey = 0;
    return event.isAutoRepeat() || sameInstant;
}
