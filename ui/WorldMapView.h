#pragma once

#include "angle/Bearing.h"
#include "geo/GeoPoint.h"
#include "map/GshhgFile.h"

#include <QObject>
#include <QString>

#include <optional>

class AimModel;
class CompassRose;
class CountryFileLoader;
class MapDataLoader;
class QAction;
class QLabel;
class QMenu;
class QWidget;

// The window's side of the world map behind the rose: the "View" menu with
// "World map" (ViewMenu, WorldMapAction, Ctrl+M), remembered in Vora.map;
// the map's data, read in the background the first time the map is shown;
// the station and the aimed place handed from the AimModel to the rose; a
// click on the map aiming there (aimRequested, the place into the model);
// and the readout of the place under the pointer (MapPlaceLabel, over the
// rose's lower left corner): locator, distance and bearing from the
// station, and the country when the country file and the map can tell
// (map/CountryAtPlace).
//
// Without GSHHG's files the menu item is disabled and says why; the rose
// is then drawn as it always was.
class WorldMapView : public QObject {
    Q_OBJECT

public:
    WorldMapView(QWidget *window, CompassRose *rose, AimModel *model,
                 const CountryFileLoader *countries,
                 const QString &dataFolder = QString::fromLatin1(map::kDebianGshhgFolder));
    ~WorldMapView() override;

    QMenu *menu() const { return m_menu; }
    QAction *worldMapAction() const { return m_worldMapAction; }
    bool isShown() const;
    // Why the map cannot be shown, once that is known.
    std::optional<map::MapDataProblem> problem() const;
    // What the menu item says when the map cannot be shown, and its tooltip.
    static QString unavailableText(const map::MapDataProblem &problem);
    static QString describe(const map::MapDataProblem &problem);

    void setShown(bool shown);

Q_SIGNALS:
    // A click on the map: the window aims at that bearing.
    void aimRequested(angle::AntennaBearing bearing);

private:
    void loadChoice();
    void showMapState();
    void takeOutlines();
    void takeProblem(const map::MapDataProblem &problem);
    void showStation();
    void aimAtPlace(GeoPoint place, angle::AntennaBearing bearing);
    void showPlaceUnderPointer(std::optional<GeoPoint> place);
    void placeLabel();

    QWidget *m_window;
    CompassRose *m_rose;
    AimModel *m_model;
    const CountryFileLoader *m_countries;
    MapDataLoader *m_loader;
    std::optional<map::MapDataProblem> m_missing;
    bool m_wanted = false;

    QMenu *m_menu = nullptr;
    QAction *m_worldMapAction = nullptr;
    QLabel *m_placeLabel = nullptr;
};
