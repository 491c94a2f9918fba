#pragma once

#include <QStringList>
#include <QUrl>

class QWidget;

// The three commands that lead out of the panel: the About box, the help file
// and the maker's web page.
namespace help {

inline constexpr char kHelpFileName[] = "Ombrelrotate.chm";
// The same pages as plain HTML, in this folder beside the help file.
inline constexpr char kHelpPagesFolder[] = "html";

// The help file in the current working directory (where the program was
// started, not where it is installed).
QUrl helpFileUrl();
QUrl makerPageUrl();

// Where an installed help file may be, in order: under the prefix the
// program runs from (<prefix>/bin/.. + share/ombrelbeam, so a package
// installed under another prefix than the build's is found), then under the
// prefix the build was configured for.
QStringList installedHelpFiles();
// The help file to open: the working directory's when it has one, else the
// first of installedFiles that exists; empty when there is none.
QString locateHelpFile(const QStringList &installedFiles);

// The first page of the HTML pages beside helpFile; empty when there are none.
QString helpPagesBeside(const QString &helpFile);

// Creates an About box owned by owner, shows it modally and frees it.
void showAboutBox(QWidget *owner);
// Opens the help file found by locateHelpFile() with the desktop's viewer
// for it; when the desktop has none, opens the HTML pages beside it in the
// web browser. When neither can be opened (or there is no help file), a box
// over owner says so and names the file and the pages' folder. Returns
// whether a viewer or browser was asked.
bool openHelpFile(QWidget *owner, const QStringList &installedFiles = installedHelpFiles());
// The shell's outcome is not examined: a browser reports its own failures.
void openMakerPage();

} // namespace help
