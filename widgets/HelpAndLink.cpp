#include "widgets/HelpAndLink.h"

#include "widgets/MakerInfo.h"
#include "widgets/TForm3.h"

#include <QDesktopServices>
#include <QDir>

#include <memory>

namespace help {

QUrl helpFileUrl() {
    // filePath() keeps the root from doubling its slash: "//name" would read
    // as a network host, not a file.
    return QUrl::fromLocalFile(
        QDir(QDir::currentPath()).filePath(QString::fromLatin1(kHelpFileName)));
}

QUrl makerPageUrl() {
    return QUrl(QString::fromUtf8(maker::kWebAddress));
}

void showAboutBox(QWidget *owner) {
    const auto box = std::make_unique<TForm3>(owner);
    box->exec();
}

void openHelpFile() {
    QDesktopServices::openUrl(helpFileUrl());
}

void openMakerPage() {
    QDesktopServices::openUrl(makerPageUrl());
}

} // namespace help
