#include "settings/PortPathFile.h"

#include "settings/SettingsTextFile.h"

#include <QFile>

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
    SettingsProblem damaged;
    damaged.kind = SettingsProblem::Malformed;
    damaged.path = filePath();
    damaged.reason = SettingsProblem::NotAPortPath;

    const auto read = settings::readSettingsFile(m_folder, fileName(), kLongestPath + 1);
    if (!read) {
        // Longer than any path with its newline: not a path at all.
        return read.error().kind == SettingsProblem::TooLarge ? damaged : read.error();
    }
    if (!read->has_value())
        return QString();
    QByteArray contents = **read;
    const bool wellFormed = contents.size() >= 2 && contents.endsWith(kEndOfPath) &&
                            contents.count(kEndOfPath) == 1 && !contents.contains('\0');
    if (!wellFormed)
        return damaged;
    contents.chop(1);
    return QFile::decodeName(contents);
}

std::optional<SettingsProblem> PortPathFile::save(const QString &portPath) const
{
    // What may not be read is not replaced either: it is reported and left alone.
    return settings::writeSettingsFile(m_folder, fileName(),
                                       QFile::encodeName(portPath) + kEndOfPath);
}
