#pragma once

#include <QUrl>

class QWidget;

// The three commands that lead out of the panel: the About box, the help file
// and the maker's web page. None reports a failure; the desktop may.
namespace help {

inline constexpr char kHelpFileName[] = "Ombrelrotate.chm";

// The help file in the current working directory (where the program was
// started, not where it is installed).
QUrl helpFileUrl();
QUrl makerPageUrl();

// Creates an About box owned by owner, shows it modally and frees it.
void showAboutBox(QWidget *owner);
void openHelpFile();
void openMakerPage();

} // namespace help
