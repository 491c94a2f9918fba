#include "settings/PortPathFile.h"

#include "settings/SettingsFolder.h"

#include <QFile>

#include <fcntl.h>

namespace {

constexpr char kEndOfPath = '\n';

} // namespace

PortPathFile::PortPathFile(const QString &folder)
    : m_folder(folder)
    , m_path(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName())
{
}

Result<QString, SettingsProblem> PortPathFile::load() const
{
    const auto folder = SettingsFolder::open(m_folder);
    if (!folder)
        return folder.error();
    const auto status = folder->status(fileName());
    if (!status)
        return status.error();
    if (!*status)
        return QString();
    auto opened = folder->openFile(fileName(), O_RDONLY);
    if (!opened)
        return opened.error();
    SettingsFolder::File file = std::move(opened).value();
    // One byte more than the longest content, to tell a file that is too long.
    const auto read = file.read(kLongestPath + 2);
    if (!read)
        return read.error();
    if (const auto problem = file.close())
        return *problem;
    QByteArray contents = *read;
    const bool wellFormed = contents.size() >= 2 && contents.size() <= kLongestPath + 1 &&
                            contents.endsWith(kEndOfPath) && contents.count(kEndOfPath) == 1 &&
                            !contents.contains('\0');
    if (!wellFormed) {
        SettingsProblem damaged;
        damaged.kind = SettingsProblem::Malformed;
        damaged.path = filePath();
        damaged.reason = SettingsProblem::NotAPortPath;
        return damaged;
    }
    contents.chop(1);
    return QFile::decodeName(contents);
}

std::optional<SettingsProblem> PortPathFile::save(const QString &portPath) const
{
    const auto folder = SettingsFolder::open(m_folder);
    if (!folder)
        return folder.error();
    // What may not be read is not replaced either: it is reported and left alone.
    const auto status = folder->status(fileName());
    if (!status)
        return status.error();
    if (*status) {
        if (auto refusal = folder->refusalFor(fileName(), **status))
            return refusal;
    }
    return folder->replace(fileName(), QFile::encodeName(portPath) + kEndOfPath);
}
