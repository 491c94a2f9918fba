// Vora.antenna with any contents: parsing never crashes or hangs; what it
// takes lies within every setting's range and is written back as a file
// that parses to the same settings, in the same words; what it refuses is
// named with a line of the file (or, for text that is no text, the file).

#include "FuzzCheck.h"
#include "settings/AntennaFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace {

bool withinRanges(const angle::AntennaSettings &settings)
{
    const angle::Travel &travel = settings.travel;
    return settings.offset.degrees() >= angle::FrameOffset::kMinDegrees &&
           settings.offset.degrees() <= angle::FrameOffset::kMaxDegrees &&
           (!settings.park || settings.park->degrees() < angle::kFullTurn) &&
           travel.threshold >= 0.0 && travel.threshold <= angle::Travel::kMaxThreshold &&
           travel.swingAllowance >= 0.0 &&
           travel.swingAllowance <= angle::Travel::kMaxSwingAllowance &&
           settings.beamwidth >= angle::AntennaSettings::kMinBeamwidth &&
           settings.beamwidth <= angle::AntennaSettings::kMaxBeamwidth;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("/settings/Vora.antenna");
    const auto parsed = AntennaFile::parse(bytes, path);
    if (!parsed) {
        const SettingsProblem &problem = parsed.error();
        FUZZ_CHECK(problem.kind == SettingsProblem::Malformed && problem.path == path);
        FUZZ_CHECK(problem.line >= 1 && problem.line <= bytes.count('\n') + 1);
        FUZZ_CHECK(problem.reason != SettingsProblem::NoReason);
        return 0;
    }
    FUZZ_CHECK(withinRanges(*parsed));
    const QByteArray written = AntennaFile::contentsOf(*parsed);
    const auto again = AntennaFile::parse(written, path);
    FUZZ_CHECK(again && *again == *parsed);
    FUZZ_CHECK(AntennaFile::contentsOf(*again) == written);
    return 0;
}
