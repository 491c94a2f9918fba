/*
 * Reads and writes a small settings file whole, and splits its bytes into checked lines. Reading
 * and writing both begin in folderWith(), which opens the folder and looks at the entry, and go on
 * through that same open folder, so the check and the work concern one directory even if its path
 * is renamed meanwhile. Splitting touches no file: textLines() takes the path for its error
 * reports alone.
 */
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

// The folder, and whether name is in it; a problem when something other than
// a usable file stands in its place.
Result<SettingsFolder, SettingsProblem> folderWith(const QString &folderPath, const QString &name,
                                                   bool *exists)
{
    auto folder = SettingsFolder::open(folderPath);
    if (!folder)
        return folder.error();
    const auto status = folder->status(name);
    if (!status)
        return status.error();
    *exists = status->has_value();
    if (*exists) {
        // replace() puts its new file over whatever stands there, so this check is what keeps a
        // link or another user's file from being replaced.
        if (std::optional<SettingsProblem> refusal = folder->refusalFor(name, **status))
            return *refusal;
    }
    return folder;
}

} // namespace

Result<std::optional<QByteArray>, SettingsProblem>
readSettingsFile(const QString &folderPath, const QString &name, qsizetype maxBytes)
{
    bool exists = false;
    const auto folder = folderWith(folderPath, name, &exists);
    if (!folder)
        return folder.error();
    if (!exists)
        return std::optional<QByteArray>();
    auto opened = folder->openFile(name, O_RDONLY);
    if (!opened)
        return opened.error();
    SettingsFolder::File file = std::move(opened).value();
    // One byte more than allowed is asked for, to tell a full file from a larger one: with
    // maxBytes 4096, 4096 bytes pass and 4097 mean too large.
    const auto bytes = file.read(maxBytes + 1);
    if (!bytes)
        return bytes.error();
    if (const auto closing = file.close())
        return *closing;
    if (bytes->size() > maxBytes)
        return problem(SettingsProblem::TooLarge, folder->filePath(name), EFBIG);
    return std::optional<QByteArray>(*bytes);
}

std::optional<SettingsProblem> writeSettingsFile(const QString &folderPath, const QString &name,
                                                 const QByteArray &contents)
{
    bool exists = false;
    const auto folder = folderWith(folderPath, name, &exists);
    if (!folder)
        return folder.error();
    return folder->replace(name, contents);
}

Result<QStringList, SettingsProblem> textLines(const QByteArray &bytes, const QString &path)
{
    // Stateless makes a character cut off at the end of the bytes an error, instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    QStringList lines = text.split(u'\n');
    // What follows the last line feed is no line when it is empty: "a", LF, "b", LF splits into
    // "a", "b" and "", and empty bytes split into a single "", which leaves no lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte that is no UTF-8 decodes as the replacement character.
        bool control = false;
        // U+FFFD that is really written in the file passes as long as all the bytes decode.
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
