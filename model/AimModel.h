#pragma once

#include "geo/AimTarget.h"
#include "geo/NamedPlace.h"

#include <QObject>
#include <QString>

#include <optional>

// Where the antenna stands and the place it is aimed at, kept apart from
// the windows that show them: the rose and its map, the "Aim at..." dialog,
// the presets and the window's pointer readout listen to the change signals.
// The aiming code sets the station (read from the settings folder, or given
// with "Station...") and the aimed place (from "Aim at...", a preset or a
// click on the map; none after aiming at a bare heading).
class AimModel : public QObject {
    Q_OBJECT

public:
    explicit AimModel(QObject *parent = nullptr);

    std::optional<geo::AimTarget> station() const { return m_station; }
    std::optional<GeoPoint> stationPoint() const;
    // Why the stored station could not be read, when it could not.
    QString stationProblem() const { return m_stationProblem; }
    void setStation(const std::optional<geo::AimTarget> &station, const QString &problem = {});

    std::optional<NamedPlace> aimedPlace() const { return m_aimedPlace; }
    void setAimedPlace(const std::optional<NamedPlace> &place);

Q_SIGNALS:
    void stationChanged();
    void aimedPlaceChanged();

private:
    std::optional<geo::AimTarget> m_station;
    QString m_stationProblem;
    std::optional<NamedPlace> m_aimedPlace;
};
