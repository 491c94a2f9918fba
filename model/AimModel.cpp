/*
 * Keeps the station and the aimed place, and signals a change only when a setter brings something
 * different, so setting the same value again wakes no listener.
 */
#include "model/AimModel.h"

namespace {

bool samePlace(const std::optional<geo::AimTarget> &a, const std::optional<geo::AimTarget> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two empty targets count as the same place.
    return !a || (a->kind == b->kind && a->text == b->text && a->point == b->point);
}

} // namespace

AimModel::AimModel(QObject *parent)
    : QObject(parent)
{
}

std::optional<GeoPoint> AimModel::stationPoint() const
{
    return m_station ? std::optional<GeoPoint>(m_station->point) : std::nullopt;
}

void AimModel::setStation(const std::optional<geo::AimTarget> &station, const QString &problem)
{
    if (samePlace(station, m_station) && problem == m_stationProblem)
        return;
    // Both fields are stored before the signal, so a listener reading them back sees the new pair.
    m_station = station;
    m_stationProblem = problem;
    Q_EMIT stationChanged();
}

void AimModel::setAimedPlace(const std::optional<NamedPlace> &place)
{
    if (place == m_aimedPlace)
        return;
    m_aimedPlace = place;
    Q_EMIT aimedPlaceChanged();
}
