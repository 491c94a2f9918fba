#pragma once

#include <QString>

// What the panel knows of the rotator from its replies, and the rule by which
// each received chunk changes it. Plain data: RotatorSession holds one and
// turns what changed into signals.
struct RotatorState {
    bool modemOn = false;       // the last decoded reply said the modem is powered
    QString replyText;          // heading text of the last decoded reply, or empty
    quint16 currentHeading = 0; // 0 until a reply gives one, then 1..360

    struct Update {
        bool replyFound = false;       // the text held a status reply (a "+")
        bool headingGiven = false;     // currentHeading was set (perhaps to the same value)
        bool modemChanged = false;     // modemOn changed
        bool headingTextGiven = false; // replyText has exactly three characters
    };

    // Takes one chunk as reply text (control characters already tokens): a
    // text without "+" empties replyText and keeps modemOn; one that gives no
    // heading value keeps currentHeading.
    Update takeReply(const QString &text);
};
