#pragma once

#include <QStringList>

class QCoreApplication;
class QLocale;
class QTranslator;

// The panel speaks the language of the system's locale (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) where it has a translation for it; its texts are
// written in English, which needs none (nor does the C locale).
namespace startup {

// Where the panel's translations (ombrelbeam_<language>.qm) are looked for,
// in order: beside the program (<prefix>/bin/../share/ombrelbeam/translations,
// which in the build folder is the build's own), then where the build was
// configured to install them.
QStringList translationFolders();

// Loads the panel's translation for locale; false when there is none.
bool loadPanelTranslation(QTranslator &translator, const QLocale &locale);

// Installs the panel's translation for the system's locale and Qt's own (the
// standard buttons, the command line's help), where the files are there.
void installTranslations(QCoreApplication &app);

} // namespace startup
