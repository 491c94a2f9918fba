/*
 * Loads and installs the translations for the current locale. installTranslations() tries the
 * panel's catalogue in each of translationFolders() in turn, then Qt's own catalogues; one that
 * fails to load is skipped without an error.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace startup {

namespace {

const QString kPanelCatalogue = QStringLiteral("ombrelbeam");
// Qt's own texts the panel shows: standard buttons, dialogs, the help of
// QCommandLineParser, and the serial port's errors.
const QStringList kQtCatalogues = {QStringLiteral("qtbase"), QStringLiteral("qtserialport")};

} // namespace

QStringList translationFolders()
{
    // applicationDirPath() needs the application object to exist already.
    const QString besideProgram =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                        QStringLiteral(OMBREL_TRANSLATIONS_DIR_FROM_PROGRAM));
    const QString configured = QDir::cleanPath(QStringLiteral(OMBREL_INSTALLED_TRANSLATIONS_DIR));
    QStringList folders{besideProgram};
    // Both paths are cleaned, so equal folders compare equal and are not searched twice.
    if (configured != besideProgram)
        folders.append(configured);
    return folders;
}

bool loadPanelTranslation(QTranslator &translator, const QLocale &locale)
{
    for (const QString &folder : translationFolders()) {
        // Goes from specific to general names: for de_AT, ombrelbeam_de_AT.qm before
        // ombrelbeam_de.qm.
        if (translator.load(locale, kPanelCatalogue, QStringLiteral("_"), folder))
            return true;
    }
    return false;
}

void installTranslations(QCoreApplication &app)
{
    const QLocale locale;
    // installTranslator() takes no ownership, so app as parent keeps the translator alive while
    // installed.
    auto *panel = new QTranslator(&app);
    if (loadPanelTranslation(*panel, locale))
        QCoreApplication::installTranslator(panel);
    else
        delete panel;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalogue : kQtCatalogues) {
        auto *qt = new QTranslator(&app);
        if (qt->load(locale, catalogue, QStringLiteral("_"), qtFolder))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
    }
}

} // namespace startup
