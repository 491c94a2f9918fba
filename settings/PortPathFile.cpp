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

PortPathFile::Loaded PortPathFile::load() const
{
    Loaded loaded;
    QByteArray contents;
    // SettingsFolder reports by throwing; it stops here.
    try {
        const SettingsFolder folder(m_folder);
        if (!folder.status(fileName()))
            return loaded;
        SettingsFolder::File file = folder.open(fileName(), O_RDONLY);
        // One byte more than the longest content, to tell a file that is too long.
        contents = file.read(kLongestPath + 2);
        file.close();
    } catch (const EInOutError &error) {
        loaded.error = error;
        return loaded;
    }
    const bool wellFormed = contents.size() >= 2 && contents.size() <= kLongestPath + 1 &&
                            contents.endsWith(kEndOfPath) && contents.count(kEndOfPath) == 1 &&
                            !contents.contains('\0');
    if (!wellFormed) {
        loaded.damaged = true;
        return loaded;
    }
    contents.chop(1);
    loaded.portPath = QFile::decodeName(contents);
    return loaded;
}

std::optional<EInOutError> PortPathFile::save(const QString &portPath) const
{
    try {
        const SettingsFolder folder(m_folder);
        // What may not be read is not replaced either: it is reported and left alone.
        if (const std::optional<struct stat> status = folder.status(fileName())) {
            if (std::optional<EInOutError> refusal = folder.refusalFor(fileName(), *status))
                return refusal;
        }
        folder.replace(fileName(), QFile::encodeName(portPath) + kEndOfPath);
    } catch (const EInOutError &error) {
        return error;
    }
    return std::nullopt;
}
