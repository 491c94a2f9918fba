#include "rotator/RotatorState.h"

#include "rotator/RotatorProtocol.h"

void RotatorState::takeReply(const QString &replyText)
{
    const rotator::StatusReply reply = rotator::decodeReply(replyText);
    if (!reply.found) {
        ReplyText.clear();
        return;
    }
    WifiOn = reply.modemOn ? 1 : 0;
    ReplyText = reply.headingText;
}

bool RotatorState::takeHeadingFromReply()
{
    const std::optional<quint16> heading = rotator::headingValue(ReplyText);
    if (!heading)
        return false;
    CurrentHeading = *heading;
    return true;
}

std::optional<QString> RotatorState::headingLabelText() const
{
    if (ReplyText.size() != 3)
        return std::nullopt;
    // A blank, "deg", then seven blanks, as the label has always shown it.
    return ReplyText + QStringLiteral(" deg       ");
}
