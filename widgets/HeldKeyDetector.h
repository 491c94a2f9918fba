#pragma once

#include <QtGlobal>

class QKeyEvent;

// Tells the repeats of a held key from new presses. X11 repeats a held key
// as a release and a press with one timestamp, and Qt marks only some of
// those presses as auto-repeat; so a press is a repeat when it is marked, or
// when it follows a release of the same key with the same timestamp. A
// control feeds it every key press and release it gets.
class HeldKeyDetector {
public:
    // True for a press that repeats a held key; the shortcut check Qt makes
    // before a press counts as the press. A release is noted and gives
    // false; so does any other event.
    bool isRepeat(const QKeyEvent &event);

private:
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};
