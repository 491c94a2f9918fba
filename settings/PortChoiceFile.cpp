/*
 * Keeps one port index as a four-byte record. Each operation opens the settings folder afresh,
 * works on the file through it and stops at the first problem. load may change the disk: it
 * creates a missing file and empties one it cannot open for both reading and writing.
 */
#include "settings/PortChoiceFile.h"

#include "settings/SettingsFolder.h"

#include <QtEndian>

#include <cerrno>
#include <fcntl.h>

namespace {

// Returned by load for a file that was just created, just emptied or is too short.
constexpr qint32 kNoChoice = -1;
constexpr qsizetype kRecordSize = sizeof(qint32);

// The file's failures are input/output errors with the system's number: a
// folder in its place is the error opening it meets.
SettingsProblem asInputOutputError(SettingsProblem problem)
{
    // Only a folder is turned into a system error; other problems pass through unchanged.
    if (problem.kind == SettingsProblem::NotARegularFile &&
        problem.fileType == SettingsProblem::FileType::Folder) {
        problem.kind = SettingsProblem::System;
        problem.errorCode = EISDIR;
    }
    return problem;
}

} // namespace

PortChoiceFile::PortChoiceFile(const QString &folder)
    : m_folder(folder)
    , m_path(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName())
{
}

bool PortChoiceFile::exists() const
{
    // An empty folder name leaves m_path empty, and the answer is then no without touching the
    // disk.
    if (m_path.isEmpty())
        return false;
    const auto folder = SettingsFolder::open(m_folder);
    if (!folder)
        return false;
    auto file = folder->openFile(fileName(), O_RDWR);
    // close returns a problem or nothing, so the negation means that it closed cleanly.
    return file && !std::move(file).value().close();
}

Result<qint32, SettingsProblem> PortChoiceFile::load() const
{
    const auto folder = SettingsFolder::open(m_folder);
    if (!folder)
        return folder.error();
    const auto status = folder->status(fileName());
    if (!status)
        return status.error();
    if (!*status) {
        auto created = folder->create(fileName());
        if (!created)
            return asInputOutputError(created.error());
        if (const auto problem = std::move(created).value().close())
            return *problem;
        return kNoChoice;
    }
    // Checked before any opening, so a file refused here never reaches the fallback below that
    // empties files.
    if (const auto refusal = folder->refusalFor(fileName(), **status))
        return asInputOutputError(*refusal);

    auto opened = folder->openFile(fileName(), O_RDWR);
    if (!opened) {
        // Not both readable and writable counts as absent: it is made empty,
        // which fails with the reason when it cannot be written either.
        auto emptied = folder->openFile(fileName(), O_WRONLY);
        if (!emptied)
            return asInputOutputError(emptied.error());
        SettingsFolder::File file = std::move(emptied).value();
        if (const auto problem = file.truncate())
            return *problem;
        if (const auto problem = file.close())
            return *problem;
        return kNoChoice;
    }
    SettingsFolder::File file = std::move(opened).value();
    const auto record = file.read(kRecordSize);
    if (!record)
        return record.error();
    if (const auto problem = file.close())
        return *problem;
    // A file shorter than one record holds no choice yet.
    if (record->size() < kRecordSize)
        return kNoChoice;
    // The bytes 02 00 00 00 give 2 on any machine, and FF FF FF FF gives -1, the same as no
    // choice. Bytes beyond the record play no part.
    return qFromLittleEndian<qint32>(record->constData());
}

std::optional<SettingsProblem> PortChoiceFile::save(qint32 index) const
{
    QByteArray record(kRecordSize, Qt::Uninitialized);
    // Fills all four uninitialised bytes; index 258 is stored as 02 01 00 00.
    qToLittleEndian<qint32>(index, record.data());

    const auto folder = SettingsFolder::open(m_folder);
    if (!folder)
        return folder.error();
    const auto status = folder->status(fileName());
    if (!status)
        return status.error();
    auto opened = *status ? folder->openFile(fileName(), O_WRONLY) : folder->create(fileName());
    if (!opened)
        return asInputOutputError(opened.error());
    SettingsFolder::File file = std::move(opened).value();
    // Emptying first removes leftovers of a longer file. If the write then fails with fewer than
    // four bytes stored, load sees no choice rather than a mixed number.
    if (auto problem = file.truncate())
        return problem;
    if (auto problem = file.write(record))
        return problem;
    // The result of closing is passed on because a write error may surface only then.
    return file.close();
}
