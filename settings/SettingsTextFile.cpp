#include "settings/SettingsTextFile.h"

#include "settings/SettingsFolder.h"

#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>

namespace settings {

namespace {

SettingsProblem problem(SettingsProblem::Kind kind, const QString &path, int errorCode = 0)
{
    SettingsProblem result;
    result.kind = kind;
    result.path = path;
    result.errorCode = errorCode;
    return result;
}

// What SettingsFolder's refusal of an entry means, as a kind.
SettingsProblem refusalProblem(const EInOutError &refusal)
{
    switch (refusal.ErrorCode()) {
    case ELOOP:
        return problem(SettingsProblem::SymbolicLink, refusal.path(), ELOOP);
    case EPERM:
        return problem(SettingsProblem::NotYours, refusal.path(), EPERM);
    case EISDIR:
    case EINVAL:
        return problem(SettingsProblem::NotARegularFile, refusal.path(), refusal.ErrorCode());
    default:
        return problem(SettingsProblem::System, refusal.path(), refusal.ErrorCode());
    }
}

std::optional<SettingsProblem> openFolder(const QString &folder,
                                          std::optional<SettingsFolder> *opened)
{
    try {
        opened->emplace(folder);
        return std::nullopt;
    } catch (const EInOutError &error) {
        SettingsProblem result = problem(SettingsProblem::Folder, folder, error.ErrorCode());
        result.detail = QString::fromStdString(error.what());
        return result;
    }
}

// The entry's refusal, if something other than a usable file stands there.
std::optional<SettingsProblem> refusalOf(const SettingsFolder &folder, const QString &name,
                                         bool *exists)
{
    try {
        const std::optional<struct stat> status = folder.status(name);
        *exists = status.has_value();
        if (!status)
            return std::nullopt;
        if (std::optional<EInOutError> refusal = folder.refusalFor(name, *status))
            return refusalProblem(*refusal);
        return std::nullopt;
    } catch (const EInOutError &error) {
        return problem(SettingsProblem::System, folder.filePath(name), error.ErrorCode());
    }
}

} // namespace

Result<std::optional<QByteArray>, SettingsProblem>
readSettingsFile(const QString &folderPath, const QString &name, qsizetype maxBytes)
{
    std::optional<SettingsFolder> folder;
    if (std::optional<SettingsProblem> refused = openFolder(folderPath, &folder))
        return *refused;
    bool exists = false;
    if (std::optional<SettingsProblem> refused = refusalOf(*folder, name, &exists))
        return *refused;
    if (!exists)
        return std::optional<QByteArray>();
    try {
        SettingsFolder::File file = folder->open(name, O_RDONLY);
        QByteArray bytes = file.read(maxBytes + 1);
        file.close();
        if (bytes.size() > maxBytes)
            return problem(SettingsProblem::TooLarge, folder->filePath(name), EFBIG);
        return std::optional<QByteArray>(std::move(bytes));
    } catch (const EInOutError &error) {
        if (error.ErrorCode() == ELOOP || error.ErrorCode() == EPERM || error.ErrorCode() == EINVAL)
            return refusalProblem(error);
        return problem(SettingsProblem::System, folder->filePath(name), error.ErrorCode());
    }
}

std::optional<SettingsProblem> writeSettingsFile(const QString &folderPath, const QString &name,
                                                 const QByteArray &contents)
{
    std::optional<SettingsFolder> folder;
    if (std::optional<SettingsProblem> refused = openFolder(folderPath, &folder))
        return refused;
    bool exists = false;
    if (std::optional<SettingsProblem> refused = refusalOf(*folder, name, &exists))
        return refused;
    try {
        folder->replace(name, contents);
        return std::nullopt;
    } catch (const EInOutError &error) {
        return problem(SettingsProblem::System, folder->filePath(name), error.ErrorCode());
    }
}

Result<QStringList, SettingsProblem> textLines(const QByteArray &bytes, const QString &path)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte that is no UTF-8 decodes as the replacement character.
        bool control = false;
        for (const QChar c : std::as_const(line)) {
            control = control || (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f ||
                      (c == QChar::ReplacementCharacter && decoder.hasError());
        }
        if (control) {
            SettingsProblem result = problem(SettingsProblem::Malformed, path);
            result.line = int(i) + 1;
            result.reason = SettingsProblem::NotText;
            return result;
        }
    }
    return lines;
}

} // namespace settings
