#include "ui/DesktopApps.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

namespace desktop {

namespace {

// One group of an XDG key file: key -> raw value. Localised keys are kept
// under their full name ("Name[de]") and never asked for here.
using KeyGroup = QHash<QString, QString>;

// The groups of an XDG key file (desktop entry, mimeapps.list) by name.
QHash<QString, KeyGroup> readKeyFile(const QString &path)
{
    QHash<QString, KeyGroup> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    KeyGroup *current = nullptr;
    // Desktop entries are small; a huge file is not one.
    const QByteArray contents = file.read(1 << 20);
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current && equals > 0)
            current->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString &value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The folders that hold desktop entries, the user's first.
QStringList applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

// The mimeapps.list files, most important first: the configuration folders
// (desktop-specific file before the plain one), then the applications folders.
QStringList mimeappsLists()
{
    QStringList prefixes;
    for (const QString &desktopName :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        prefixes.append(desktopName.toLower() + QLatin1Char('-'));
    prefixes.append(QString());

    QStringList files;
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation) +
        applicationFolders();
    for (const QString &folder : folders) {
        for (const QString &prefix : prefixes)
            files.append(folder + QLatin1Char('/') + prefix + QStringLiteral("mimeapps.list"));
    }
    return files;
}

// Desktop file ID -> path, the first folder's entry winning. An entry in a
// subfolder has the subfolder in its ID: kde/foo.desktop is kde-foo.desktop.
QHash<QString, QString> desktopEntries()
{
    QHash<QString, QString> entries;
    for (const QString &folder : applicationFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = path.mid(folder.size() + 1);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!entries.contains(id))
                entries.insert(id, path);
        }
    }
    return entries;
}

// The program an Exec line starts: its first word, quotes taken off.
QString programOf(const QString &exec)
{
    const QString trimmed = exec.trimmed();
    if (trimmed.startsWith(QLatin1Char('"'))) {
        const qsizetype end = trimmed.indexOf(QLatin1Char('"'), 1);
        return end > 0 ? trimmed.mid(1, end - 1) : QString();
    }
    return trimmed.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

bool programFound(const QString &program)
{
    if (program.isEmpty())
        return false;
    if (program.startsWith(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

KeyGroup desktopEntry(const QString &path)
{
    return readKeyFile(path).value(QStringLiteral("Desktop Entry"));
}

// Whether the entry is an application that can be started now.
bool runnable(const KeyGroup &entry)
{
    if (entry.isEmpty() || entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return false;
    if (entry.value(QStringLiteral("Type"), QStringLiteral("Application")) !=
        QLatin1String("Application"))
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !programFound(tryExec))
        return false;
    return programFound(programOf(entry.value(QStringLiteral("Exec"))));
}

bool listsType(const KeyGroup &entry, const QSet<QString> &types)
{
    for (const QString &type : listValue(entry.value(QStringLiteral("MimeType")))) {
        if (types.contains(type))
            return true;
    }
    return false;
}

} // namespace

bool hasApplicationFor(const QStringList &mimeTypes)
{
    const QSet<QString> types(mimeTypes.cbegin(), mimeTypes.cend());
    const QHash<QString, QString> entries = desktopEntries();
    auto usable = [&entries](const QString &id) {
        const auto found = entries.constFind(id);
        return found != entries.constEnd() && runnable(desktopEntry(*found));
    };

    // A removal in one list cancels the associations of the lists after it
    // and of the desktop entries themselves, not those of its own list.
    QSet<QString> removed;
    for (const QString &list : mimeappsLists()) {
        const QHash<QString, KeyGroup> groups = readKeyFile(list);
        QSet<QString> removedHere;
        for (const QString &type : mimeTypes) {
            for (const char *group : {"Default Applications", "Added Associations"}) {
                for (const QString &id :
                     listValue(groups.value(QLatin1String(group)).value(type))) {
                    if (!removed.contains(id) && usable(id))
                        return true;
                }
            }
            const QStringList gone =
                listValue(groups.value(QStringLiteral("Removed Associations")).value(type));
            removedHere.unite(QSet<QString>(gone.cbegin(), gone.cend()));
        }
        removed.unite(removedHere);
    }
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (removed.contains(it.key()))
            continue;
        const KeyGroup entry = desktopEntry(it.value());
        if (listsType(entry, types) && runnable(entry))
            return true;
    }
    return false;
}

bool hasWebBrowser()
{
    if (hasApplicationFor({QStringLiteral("text/html"), QStringLiteral("application/xhtml+xml")}))
        return true;
    // xdg-open's own fallbacks: $BROWSER (programs separated by colons, each
    // perhaps with "%s" for the address), then Debian's choice of browser.
    for (const QString &browser :
         qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (programFound(programOf(browser)))
            return true;
    }
    return programFound(QStringLiteral("x-www-browser"));
}

} // namespace desktop
