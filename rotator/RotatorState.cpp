/*
 * Decodes one reply into the kept state and returns flags for what it gave or changed.
 */
#include "rotator/RotatorState.h"

#include "rotator/RotatorProtocol.h"

RotatorState::Update RotatorState::takeReply(const QString &text)
{
    Update update;
    const rotator::StatusReply reply = rotator::decodeReply(text);
    if (!reply.found) {
        replyText.clear();
    } else {
        update.replyFound = true;
        replyText = reply.headingText;
        // Must come before modemOn is overwritten, or no change would ever show.
        update.modemChanged = reply.modemOn != modemOn;
        modemOn = reply.modemOn;
    }
    if (const std::optional<quint16> heading = rotator::headingValue(replyText)) {
        currentHeading = *heading;
        update.headingGiven = true;
    }
    // Length alone decides, even when the text gave no heading value.
    update.headingTextGiven = replyText.size() == 3;
    return update;
}
