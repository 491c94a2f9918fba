#include "ui/RotatorSetup.h"

#include "settings/RotatorFile.h"
#include "settings/SettingsFolder.h"
#include "wording/SettingsWording.h"

RotatorSetup::RotatorSetup(const std::optional<HamlibConfig> &commandLine, QObject *parent)
    : QObject(parent)
{
    if (commandLine) {
        m_current = RotatorChoice::hamlibRotator(*commandLine);
        m_fromCommandLine = true;
        return;
    }
    const RotatorFile file(SettingsFolder::location());
    const auto loaded = file.load();
    if (!loaded) {
        m_problem = wording::describe(loaded.error());
        // A problem of the file names the file; one of the folder, the folder.
        m_folderRefused = loaded.error().path != file.filePath();
        return;
    }
    // The models are looked up only for a file that names one.
    static const HamlibCatalog none;
    const HamlibCatalog &catalog = loaded->model ? HamlibCatalog::installed() : none;
    const auto resolved = rotatorchoice::resolve(*loaded, catalog);
    if (!resolved) {
        m_problem = tr("%1 names a rotator the panel cannot drive: %2.")
                        .arg(file.filePath(), rotatorchoice::describe(resolved.error()));
        return;
    }
    m_current = *resolved;
}

void RotatorSetup::take(const RotatorChoice &choice)
{
    m_problem.clear();
    m_folderRefused = false;
    m_fromCommandLine = false;
    if (choice == m_current)
        return;
    m_current = choice;
    Q_EMIT changed(m_current);
}
