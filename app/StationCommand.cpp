#include "app/StationCommand.h"

#include "geo/AimWording.h"
#include "settings/SettingsWording.h"
#include "settings/StationFile.h"

#include <QCoreApplication>

#include <cstdio>

int runSetStation(const QString &folder, const QString &value)
{
    const auto station = geo::resolveStation(value);
    if (!station) {
        std::fprintf(stderr, "ombrelbeam: %s\n",
                     qPrintable(QCoreApplication::translate("StationCommand", "--set-station: %1")
                                    .arg(geo::describe(station.error()))));
        return kBadStationValue;
    }
    const StationFile file(folder);
    if (const std::optional<SettingsProblem> problem = file.save(*station)) {
        std::fprintf(stderr, "ombrelbeam: %s\n", qPrintable(settings::describe(*problem)));
        return 1;
    }
    std::printf("%s\n", qPrintable(QCoreApplication::translate(
                                       "StationCommand", "Station location %1 (%2) stored in %3")
                                       .arg(station->text, geo::placeText(station->point),
                                            file.filePath())));
    return 0;
}
