#include "settings/PortChoiceFile.h"

#include "settings/SettingsFolder.h"

#include <QtEndian>

#include <fcntl.h>
#include <optional>

namespace {

constexpr qint32 kNoChoice = -1;
constexpr qsizetype kRecordSize = sizeof(qint32);

} // namespace

PortChoiceFile::PortChoiceFile(const QString &folder)
    : m_folder(folder)
    , m_path(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName())
{
}

bool PortChoiceFile::exists() const
{
    if (m_path.isEmpty())
        return false;
    try {
        const SettingsFolder folder(m_folder);
        folder.open(fileName(), O_RDWR).close();
        return true;
    } catch (const EInOutError &) {
        return false;
    }
}

qint32 PortChoiceFile::load() const
{
    const SettingsFolder folder(m_folder);
    const std::optional<struct stat> status = folder.status(fileName());
    if (!status) {
        folder.create(fileName()).close();
        return kNoChoice;
    }
    if (std::optional<EInOutError> refusal = folder.refusalFor(fileName(), *status))
        throw *refusal;

    std::optional<SettingsFolder::File> file;
    try {
        file.emplace(folder.open(fileName(), O_RDWR));
    } catch (const EInOutError &) {
        // Not both readable and writable counts as absent: it is made empty,
        // which fails with the reason when it cannot be written either.
        SettingsFolder::File emptied = folder.open(fileName(), O_WRONLY);
        emptied.truncate();
        emptied.close();
        return kNoChoice;
    }
    const QByteArray record = file->read(kRecordSize);
    file->close();
    // A file shorter than one record holds no choice yet.
    if (record.size() < kRecordSize)
        return kNoChoice;
    return qFromLittleEndian<qint32>(record.constData());
}

void PortChoiceFile::save(qint32 index) const
{
    QByteArray record(kRecordSize, Qt::Uninitialized);
    qToLittleEndian<qint32>(index, record.data());

    const SettingsFolder folder(m_folder);
    const std::optional<struct stat> status = folder.status(fileName());
    SettingsFolder::File file =
        status ? folder.open(fileName(), O_WRONLY) : folder.create(fileName());
    file.truncate();
    file.write(record);
    file.close();
}
