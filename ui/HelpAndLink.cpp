#include "ui/HelpAndLink.h"

#include "ui/AboutDialog.h"
#include "ui/DesktopApps.h"
#include "ui/MakerInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace help {

namespace {

class Words {
    Q_DECLARE_TR_FUNCTIONS(Help)
};

void tellOperator(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    box.exec();
}

// The types a viewer of compiled help files registers for.
QStringList helpFileTypes()
{
    return {QStringLiteral("application/vnd.ms-htmlhelp"), QStringLiteral("application/x-chm")};
}

} // namespace

QUrl helpFileUrl()
{
    // filePath() keeps the root from doubling its slash: "//name" would read
    // as a network host, not a file.
    return QUrl::fromLocalFile(
        QDir(QDir::currentPath()).filePath(QString::fromLatin1(kHelpFileName)));
}

QUrl makerPageUrl()
{
    return QUrl(QString::fromUtf8(maker::kWebAddress));
}

QStringList installedHelpFiles()
{
    const QString name = QString::fromLatin1(kHelpFileName);
    const QString besideProgram =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                        QStringLiteral(OMBREL_HELP_DIR_FROM_PROGRAM) + QLatin1Char('/') + name);
    const QString configured =
        QDir::cleanPath(QStringLiteral(OMBREL_INSTALLED_HELP_DIR) + QLatin1Char('/') + name);
    QStringList files{besideProgram};
    if (configured != besideProgram)
        files.append(configured);
    return files;
}

QString locateHelpFile(const QStringList &installedFiles)
{
    const QString inWorkingDirectory = helpFileUrl().toLocalFile();
    if (QFileInfo(inWorkingDirectory).isFile())
        return inWorkingDirectory;
    for (const QString &file : installedFiles) {
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

QString helpPagesBeside(const QString &helpFile)
{
    const QString page =
        QDir(QFileInfo(helpFile).absolutePath())
            .filePath(QString::fromLatin1(kHelpPagesFolder) + QStringLiteral("/index.html"));
    return QFileInfo(page).isFile() ? page : QString();
}

void showAboutBox(QWidget *owner)
{
    // The owner may be torn down while the box is open (the program ending);
    // it then takes the box with it, and the pointer goes null.
    QPointer<AboutDialog> box = new AboutDialog(owner);
    box->exec();
    delete box;
}

bool openHelpFile(QWidget *owner, const QStringList &installedFiles)
{
    const QString file = locateHelpFile(installedFiles);
    if (file.isEmpty()) {
        QStringList folders{QDir::toNativeSeparators(QDir::currentPath())};
        for (const QString &installed : installedFiles)
            folders.append(QDir::toNativeSeparators(QFileInfo(installed).absolutePath()));
        folders.removeDuplicates();
        tellOperator(owner, Words::tr("The help file %1 was not found. It was looked for in: %2.")
                                .arg(QString::fromLatin1(kHelpFileName),
                                     folders.join(QStringLiteral(", "))));
        return false;
    }
    // Asked only when the desktop has a viewer: xdg-open would otherwise hand
    // the file to a browser, which cannot show it, and still report success.
    if (desktop::hasApplicationFor(helpFileTypes()) &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return true;
    const QString pages = helpPagesBeside(file);
    if (pages.isEmpty()) {
        tellOperator(owner, Words::tr("No program could open the help file %1. Install a viewer "
                                      "for it, such as xchm (sudo apt-get install xchm).")
                                .arg(QDir::toNativeSeparators(file)));
        return false;
    }
    if (desktop::hasWebBrowser() && QDesktopServices::openUrl(QUrl::fromLocalFile(pages)))
        return true;
    tellOperator(owner,
                 Words::tr("No program could open the help file %1, and no web browser was found "
                           "for its pages. The same pages are in %2: open index.html there in a "
                           "web browser, or install a viewer for the help file, such as xchm "
                           "(sudo apt-get install xchm).")
                     .arg(QDir::toNativeSeparators(file),
                          QDir::toNativeSeparators(QFileInfo(pages).absolutePath())));
    return false;
}

void openMakerPage()
{
    QDesktopServices::openUrl(makerPageUrl());
}

} // namespace help
