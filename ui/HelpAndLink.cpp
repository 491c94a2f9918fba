#include "ui/HelpAndLink.h"

#include "ui/AboutDialog.h"
#include "ui/MakerInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>

namespace help {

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

void showAboutBox(QWidget *owner)
{
    // The owner may be torn down while the box is open (the program ending);
    // it then takes the box with it, and the pointer goes null.
    QPointer<AboutDialog> box = new AboutDialog(owner);
    box->exec();
    delete box;
}

void openHelpFile()
{
    QDesktopServices::openUrl(helpFileUrl());
}

void openMakerPage()
{
    QDesktopServices::openUrl(makerPageUrl());
}

} // namespace help
