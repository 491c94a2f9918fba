#include "ui/AntennaSetup.h"

#include "settings/AntennaFile.h"
#include "settings/SettingsFolder.h"
#include "wording/SettingsWording.h"

AntennaSetup::AntennaSetup(QObject *parent)
    : QObject(parent)
{
    const AntennaFile file(SettingsFolder::location());
    const auto loaded = file.load();
    if (loaded) {
        m_settings = *loaded;
        return;
    }
    m_problem = wording::describe(loaded.error());
    // A problem of the file names the file; one of the folder, the folder.
    m_folderRefused = loaded.error().path != file.filePath();
}

void AntennaSetup::take(const angle::AntennaSettings &settings)
{
    m_problem.clear();
    m_folderRefused = false;
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT changed(m_settings);
}
