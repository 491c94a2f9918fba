// Vora.rotator with any contents: parsing never crashes or hangs; what it
// takes is a kind (Hamlib's with a model) and values of one line each (a tab
// inside one is text, as everywhere in the settings files), and is written
// back as a file that parses to the same choice, in the same words; what it
// refuses is named with a line of the file.

#include "FuzzCheck.h"
#include "settings/RotatorFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace {

bool oneLine(const QString &value)
{
    for (const QChar c : value) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            return false;
    }
    return value == value.trimmed();
}

bool valuesAreLines(const StoredRotator &rotator)
{
    for (const std::optional<QString> &value : {rotator.model, rotator.device, rotator.speed}) {
        if (value && !oneLine(*value))
            return false;
    }
    for (const QString &setting : rotator.settings) {
        if (!oneLine(setting))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("/settings/Vora.rotator");
    const auto parsed = RotatorFile::parse(bytes, path);
    if (!parsed) {
        const SettingsProblem &problem = parsed.error();
        FUZZ_CHECK(problem.kind == SettingsProblem::Malformed && problem.path == path);
        FUZZ_CHECK(problem.line >= 1 && problem.line <= bytes.count('\n') + 1);
        FUZZ_CHECK(problem.reason != SettingsProblem::NoReason);
        return 0;
    }
    FUZZ_CHECK(parsed->kind == RotatorKind::Controller || parsed->model.has_value());
    FUZZ_CHECK(valuesAreLines(*parsed));
    const QByteArray written = RotatorFile::contentsOf(*parsed);
    const auto again = RotatorFile::parse(written, path);
    FUZZ_CHECK(again && *again == *parsed);
    FUZZ_CHECK(RotatorFile::contentsOf(*again) == written);
    return 0;
}
