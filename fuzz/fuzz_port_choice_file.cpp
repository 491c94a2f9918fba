// Vora.cfg with any contents, missing, or not a file at all: loading gives
// the first four bytes as a little-endian index, -1 when there are fewer,
// and an EInOutError (never a crash, never a hang) when something else stands
// there; a symbolic link is never followed, so its target keeps its bytes.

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
#include <functional>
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

// The call throws an EInOutError with that errno.
bool throwsError(const std::function<void()> &call, int errorCode)
{
    try {
        call();
    } catch (const EInOutError &error) {
        return error.ErrorCode() == errorCode;
    }
    return false;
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

    // Something other than a regular file: a clear error for both calls, nothing else.
    const int refusal = shape == Shape::Directory ? EISDIR
                        : shape == Shape::Symlink ? ELOOP
                        : shape == Shape::Fifo    ? EINVAL
                                                  : 0;
    if (refusal != 0) {
        FUZZ_CHECK(!file.exists());
        FUZZ_CHECK(throwsError([&] { file.load(); }, refusal));
        FUZZ_CHECK(throwsError([&] { file.save(toSave); }, refusal));
        if (shape == Shape::Symlink)
            FUZZ_CHECK(contentsOf(target) == QByteArray::fromStdString(bytes));
        removeAll(path);
        return 0;
    }

    const qint32 loaded = file.load();
    FUZZ_CHECK(loaded == (shape == Shape::Missing ? -1 : expectedChoice(bytes)));
    // A missing file is created empty.
    FUZZ_CHECK(QFileInfo::exists(path));
    if (shape == Shape::Missing)
        FUZZ_CHECK(QFileInfo(path).size() == 0);

    file.save(toSave);
    FUZZ_CHECK(QFileInfo(path).size() == 4);
    FUZZ_CHECK(file.load() == toSave);
    return 0;
}
