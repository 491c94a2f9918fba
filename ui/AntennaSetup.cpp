#include "ui/AntennaSetup.h"

#include "settings/AntennaFile.h"
#include "settings/SettingsFolder.h"
#include "wording/SettingsWording.h"

AntennaSetup::AntennaSetup(QObject *parent)
    : QObject(parent)
{
    const auto loaded = AntennaFile(SettingsFolder::location()).load();
    if (loaded)
        m_settings = *loaded;
    else
        m_problem = wording::describe(loaded.error());
}

void AntennaSetup::take(const angle::AntennaSettings &settings)
{
    m_problem.clear();
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT changed(m_settings);
}
