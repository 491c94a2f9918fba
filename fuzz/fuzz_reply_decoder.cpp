// Received chunks through the whole reply path: bytes joined into whole
// replies, bytes to reply text, the decoder, the heading rule and the rotator
// state, chunk after chunk.

#include "FuzzCheck.h"
#include "rotator/ControlChars.h"
#include "rotator/ReplyAssembler.h"
#include "rotator/RotatorProtocol.h"
#include "rotator/RotatorState.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The heading rule computed another way: digits folded modulo 2^16 as they
// come, then 1..360 by a modulo instead of repeated subtraction. Numbers that
// do not fit in 64 bits have no value, as in the panel.
std::optional<quint16> referenceHeading(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    unsigned __int128 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > (static_cast<unsigned __int128>(1) << 64))
            return std::nullopt; // keep the accumulator bounded; far out of range anyway
    }
    const auto limit = static_cast<unsigned __int128>(INT64_MAX) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    auto low = static_cast<std::uint32_t>(magnitude & 0xFFFF);
    if (negative)
        low = (0x10000u - low) & 0xFFFFu;
    if (low == 0)
        return std::nullopt;
    return static_cast<quint16>((low - 1) % 360 + 1);
}

void checkDecoded(const QString &text, const rotator::StatusReply &reply)
{
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    FUZZ_CHECK(reply.found == (plus >= 0));
    if (!reply.found) {
        FUZZ_CHECK(reply.headingText.isEmpty());
        return;
    }
    // At most three characters, taken from right after the modem digit.
    FUZZ_CHECK(reply.headingText.size() <= 3);
    FUZZ_CHECK(reply.headingText == text.mid(plus + 2, 3));
    const qsizetype firstOne = text.indexOf(QLatin1Char('1'));
    FUZZ_CHECK(reply.modemOn == (firstOne >= 0 && firstOne == plus + 1));
}

void checkHeading(const QString &headingText)
{
    const std::optional<quint16> heading = rotator::headingValue(headingText);
    if (heading)
        FUZZ_CHECK(*heading >= 1 && *heading <= 360);
    FUZZ_CHECK(heading == referenceHeading(headingText));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    RotatorState state;
    state.modemOn = input.ConsumeBool();
    ReplyAssembler assembler;
    QByteArray stream;        // every byte so far, to find the replies in
    qsizetype searchFrom = 0; // where the last reply found there ended

    while (input.remaining_bytes() > 0) {
        const std::string bytes = input.ConsumeRandomLengthString(64);
        const QByteArray chunk(bytes.data(), qsizetype(bytes.size()));
        const QString text = rotator::replyTextOf(chunk);

        // Whole replies: a "+" and what follows it, up to a CR or eight bytes
        // in all, with no other "+"; found in the stream in that order.
        stream += chunk;
        for (const QByteArray &reply : assembler.take(chunk)) {
            FUZZ_CHECK(reply.startsWith('+'));
            FUZZ_CHECK(reply.size() >= 2 && reply.size() <= ReplyAssembler::kMaxReplyBytes);
            FUZZ_CHECK(reply.endsWith('\r') || reply.size() == ReplyAssembler::kMaxReplyBytes);
            FUZZ_CHECK(reply.count('+') == 1);
            FUZZ_CHECK(reply.indexOf('\r') < 0 || reply.indexOf('\r') == reply.size() - 1);
            const qsizetype at = stream.indexOf(reply, searchFrom);
            FUZZ_CHECK(at >= 0);
            searchFrom = at + reply.size();
            FUZZ_CHECK(rotator::decodeReply(rotator::replyTextOf(reply)).found);
        }

        const rotator::StatusReply reply = rotator::decodeReply(text);
        checkDecoded(text, reply);
        checkHeading(reply.headingText);
        // The rule on its own, with any text (blanks, signs, long numbers).
        checkHeading(QString::fromLatin1(chunk));

        // What the session does with the chunk.
        const bool modemBefore = state.modemOn;
        const quint16 headingBefore = state.currentHeading;
        const RotatorState::Update update = state.takeReply(text);
        FUZZ_CHECK(state.modemOn == (reply.found ? reply.modemOn : modemBefore));
        FUZZ_CHECK(update.modemChanged == (state.modemOn != modemBefore));
        FUZZ_CHECK(state.replyText == reply.headingText);

        const std::optional<quint16> expected = rotator::headingValue(state.replyText);
        FUZZ_CHECK(update.headingGiven == expected.has_value());
        FUZZ_CHECK(state.currentHeading == (update.headingGiven ? *expected : headingBefore));
        FUZZ_CHECK(state.currentHeading <= 360);
        FUZZ_CHECK(update.headingTextGiven == (state.replyText.size() == 3));
    }
    return 0;
}
