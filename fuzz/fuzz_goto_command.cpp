// Go-to commands as the session builds them from any heading a client or the
// heading entry asks for, and any bytes offered to the line as a command:
// only the seven commands, each in its one exact shape, are commands.

#include "FuzzCheck.h"
#include "angle/Travel.h"
#include "rotator/RotatorProtocol.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// The shape read off the decimal text, apart from the panel's code: "M",
// three digits of a heading 0..359, the last character of their digit sum
// written out, CR. The heading, or nothing for any other text.
std::optional<int> referenceGoTo(const QByteArray &text)
{
    if (text.size() != 6 || text.at(0) != 'M' || text.at(5) != '\r')
        return std::nullopt;
    const QByteArray digits = text.mid(1, 3);
    int sum = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        sum += c - '0';
    }
    const int heading = digits.toInt();
    if (heading > 359 || text.at(4) != QByteArray::number(sum).back())
        return std::nullopt;
    return heading;
}

bool isOneLetterCommand(const QByteArray &text)
{
    return text.size() == 2 && text.at(1) == '\r' && QByteArray("CLRSPO").contains(text.at(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);

    // Any go-to the controller takes.
    const int heading =
        input.ConsumeIntegralInRange<int>(angle::GoToHeading::kMin, angle::GoToHeading::kMax);
    const QByteArray built =
        rotator::buildGoToCommand(*angle::GoToHeading::fromWholeDegrees(heading));
    FUZZ_CHECK(referenceGoTo(built) == heading);
    FUZZ_CHECK(rotator::commandOf(built) == rotator::Command::GoTo);

    // Any bytes: a command exactly when the reference says so.
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray offered(rest.data(), qsizetype(rest.size()));
    const std::optional<rotator::Command> command = rotator::commandOf(offered);
    const std::optional<int> goTo = referenceGoTo(offered);
    FUZZ_CHECK(command.has_value() == (goTo.has_value() || isOneLetterCommand(offered)));
    if (goTo) {
        FUZZ_CHECK(command == rotator::Command::GoTo);
        FUZZ_CHECK(rotator::buildGoToCommand(*angle::GoToHeading::fromWholeDegrees(*goTo)) ==
                   offered);
    } else if (command) {
        FUZZ_CHECK(rotator::buildCommand(*command) == offered);
    }
    return 0;
}
