// Vora.cfg with any contents, missing, or not a file at all: loading gives
// the first four bytes as a little-endian index, -1 when there are fewer,
// and a problem naming the file (never a crash, never a hang) when something
// else stands there; a symbolic link is never followed, so its target keeps
// its bytes.

#include "FuzzCheck.h"
#include "settings/PortChoiceFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

enum class Shape { Contents, Missing, Directory, Symlink, Fifo, kMaxValue = Fifo };

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

void removeAll(const QString &path)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
}

bool writeFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// The problem a refused Vora.cfg comes back with.
struct Refusal {
    SettingsProblem::Kind kind;
    int errorCode;
    SettingsProblem::FileType fileType;
};

bool isRefusal(const SettingsProblem &problem, const Refusal &expected, const QString &path)
{
    return problem.kind == expected.kind && problem.path == path &&
           problem.errorCode == expected.errorCode &&
           (expected.kind != SettingsProblem::NotARegularFile ||
            problem.fileType == expected.fileType);
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint32 expectedChoice(const std::string &bytes)
{
    if (bytes.size() < 4)
        return -1;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[std::size_t(i)]);
    qint32 result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FUZZ_CHECK(folder().isValid());
    FuzzedDataProvider input(data, size);
    const auto shape = input.ConsumeEnum<Shape>();
    const auto toSave = input.ConsumeIntegral<qint32>();
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    const PortChoiceFile file(folder().path());
    const QString path = file.filePath();
    const QString target = folder().filePath(QStringLiteral("target.bin"));
    removeAll(path);
    removeAll(target);

    switch (shape) {
    case Shape::Contents:
        FUZZ_CHECK(writeFile(path, bytes));
        break;
    case Shape::Missing:
        break;
    case Shape::Directory:
        FUZZ_CHECK(QDir().mkpath(path));
        break;
    case Shape::Symlink:
        FUZZ_CHECK(writeFile(target, bytes));
        FUZZ_CHECK(QFile::link(target, path));
        break;
    case Shape::Fifo:
        FUZZ_CHECK(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        break;
    }

    // Something other than a regular file: a clear problem from both calls,
    // nothing else (opening a folder meets EISDIR; a link or a pipe is seen
    // for what it is before anything opens it).
    using Type = SettingsProblem::FileType;
    std::optional<Refusal> refusal;
    if (shape == Shape::Directory)
        refusal = Refusal{SettingsProblem::System, EISDIR, Type::Unknown};
    else if (shape == Shape::Symlink)
        refusal = Refusal{SettingsProblem::NotARegularFile, 0, Type::SymbolicLink};
    else if (shape == Shape::Fifo)
        refusal = Refusal{SettingsProblem::NotARegularFile, 0, Type::NamedPipe};
    if (refusal) {
        FUZZ_CHECK(!file.exists());
        const auto loaded = file.load();
        FUZZ_CHECK(!loaded && isRefusal(loaded.error(), *refusal, path));
        const std::optional<SettingsProblem> saved = file.save(toSave);
        FUZZ_CHECK(saved && isRefusal(*saved, *refusal, path));
        if (shape == Shape::Symlink)
            FUZZ_CHECK(contentsOf(target) == QByteArray::fromStdString(bytes));
        removeAll(path);
        return 0;
    }

    const auto loaded = file.load();
    FUZZ_CHECK(loaded && *loaded == (shape == Shape::Missing ? -1 : expectedChoice(bytes)));
    // A missing file is created empty.
    FUZZ_CHECK(QFileInfo::exists(path));
    if (shape == Shape::Missing)
        FUZZ_CHECK(QFileInfo(path).size() == 0);

    FUZZ_CHECK(!file.save(toSave));
    FUZZ_CHECK(QFileInfo(path).size() == 4);
    const auto reloaded = file.load();
    FUZZ_CHECK(reloaded && *reloaded == toSave);
    return 0;
}
