#pragma once

#include <QString>

#include <optional>

// What the panel knows of the rotator, owned by the main window (one per
// window, so every window starts from scratch).
struct RotatorState {
    quint8 WifiOn = 0;           // 1: the last decoded reply said the modem is powered
    QString ReplyText;           // heading text of the last decoded reply, or empty
    quint16 CurrentHeading = 0;  // 0 until a reply gives one, then 1..360
    bool Connected = false;      // a port is open and its line is up
    QString PendingPowerCommand; // the command a confirmed power button chose

    // Takes one received reply text: decodes it into ReplyText and WifiOn
    // (which keeps its value when the text holds no "+").
    void takeReply(const QString &replyText);

    // Takes ReplyText as the new heading. False, with nothing changed, when
    // it gives no heading.
    bool takeHeadingFromReply();

    // The heading label's new text, when ReplyText has exactly three characters.
    std::optional<QString> headingLabelText() const;
};
