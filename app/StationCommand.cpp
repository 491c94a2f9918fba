#include "app/StationCommand.h"

#include "settings/StationFile.h"
#include "wording/AimWording.h"
#include "wording/SettingsWording.h"

#include <QCoreApplication>

#include <cstdio>

int runSetStation(const QString &folder, const QString &value)
{
    // Coordinates as the operator's language writes them too; the file keeps
    // the English form, which any language reads back.
    const auto station = geo::resolveStation(value, wording::localNotation());
    if (!station) {
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(QCoreApplication::translate("StationCommand", "--set-station: %1")
                                    .arg(wording::describe(station.error()))));
        return kBadStationValue;
    }
    const StationFile file(folder);
    if (const std::optional<SettingsProblem> problem = file.save(*station)) {
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(wording::describe(*problem)));
        return 1;
    }
    std::printf("%s\n", qPrintable(QCoreApplication::translate(
                                       "StationCommand", "Station location %1 (%2) stored in %3")
                                       .arg(station->text, wording::placeText(station->point),
                                            file.filePath())));
    return 0;
}
