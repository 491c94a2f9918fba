/*
 * Runs the world map on the compass rose: the menu item that turns it on, the remembered choice,
 * the loading of its outlines and the readout of the place under the pointer. Choosing the item
 * goes through setShown() to showMapState(), which brings menu, rose and loader in line with
 * m_wanted and problem(). The loader's signals bring outlines for the rose or a problem that
 * disables the item. Clicks on the map go the other way, into the model as an aimed place and out
 * as aimRequested().
 */
#include "ui/WorldMapView.h"

#include "compass/CompassGeometry.h"
#include "compass/CompassRose.h"
#include "geo/GreatCircle.h"
#include "geo/Maidenhead.h"
#include "map/CountryAtPlace.h"
#include "model/AimModel.h"
#include "settings/SettingsFolder.h"
#include "settings/WorldMapChoice.h"
#include "ui/CountryFileLoader.h"
#include "ui/ErrorBox.h"
#include "ui/MapDataLoader.h"
#include "widgets/Colors.h"
#include "wording/AimWording.h"
#include "wording/SettingsWording.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace {

// The readout: 11 px white on the rose's gray, in the corner below the ring.
constexpr int kPlaceFontPx = 11;
// Also the width at which a long country name is cut, so that it fits the label on one line.
constexpr int kPlaceLabelWidth = 120;
constexpr int kPlaceLabelInset = 5;
// A clicked place is named by its locator, to the subsquare.
constexpr int kClickLocatorLength = 6;

} // namespace

WorldMapView::WorldMapView(QWidget *window, CompassRose *rose, AimModel *model,
                           const CountryFileLoader *countries, const QString &dataFolder)
    : QObject(window)
    , m_window(window)
    , m_rose(rose)
    , m_model(model)
    , m_countries(countries)
    , m_loader(new MapDataLoader(dataFolder, this))
{
    m_menu = new QMenu(tr("View"), window);
    m_menu->setObjectName(QStringLiteral("ViewMenu"));
    // A disabled item's tooltip tells the whole story (the file and why).
    m_menu->setToolTipsVisible(true);
    m_worldMapAction = m_menu->addAction(tr("World map"));
    m_worldMapAction->setObjectName(QStringLiteral("WorldMapAction"));
    m_worldMapAction->setCheckable(true);
    m_worldMapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // The shortcut works with the menu shut, wherever the window has the focus.
    window->addAction(m_worldMapAction);

    // A sibling of the rose, not its child, so placeLabel() has to add the rose's own position and
    // raise the label above it.
    m_placeLabel = new QLabel(rose->parentWidget());
    m_placeLabel->setObjectName(QStringLiteral("MapPlaceLabel"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kPlaceFontPx);
    m_placeLabel->setFont(font);
    QPalette palette = m_placeLabel->palette();
    palette.setColor(QPalette::WindowText, colors::kWhite);
    m_placeLabel->setPalette(palette);
    m_placeLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // A click on it aims at the map beneath.
    m_placeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeLabel->hide();

    // triggered, not toggled: setChecked() does not emit triggered, so showMapState() can set the
    // check mark without coming back through setShown() and its save.
    connect(m_worldMapAction, &QAction::triggered, this, &WorldMapView::setShown);
    connect(m_loader, &MapDataLoader::loaded, this, &WorldMapView::takeOutlines);
    connect(m_loader, &MapDataLoader::failed, this, &WorldMapView::takeProblem);
    connect(m_model, &AimModel::stationChanged, this, &WorldMapView::showStation);
    connect(m_model, &AimModel::aimedPlaceChanged, this,
            [this] { m_rose->setAimedPlace(m_model->aimedPlace()); });
    connect(m_rose, &CompassRose::placeClicked, this, &WorldMapView::aimAtPlace);
    // A click on the plain rose aims at a bearing, not at a place.
    connect(m_rose, &CompassRose::bearingClicked, this,
            [this] { m_model->setAimedPlace(std::nullopt); });
    connect(m_rose, &CompassRose::placeHovered, this, &WorldMapView::showPlaceUnderPointer);

    // Asked before loadChoice(), whose showMapState() consults problem(): with a file missing, the
    // item is disabled at once and no load is started. The connections above are in place by then
    // too, so nothing the loader signals is lost.
    m_missing = m_loader->missingFile();
    showStation();
    m_rose->setAimedPlace(m_model->aimedPlace());
    loadChoice();
}

WorldMapView::~WorldMapView() = default;

bool WorldMapView::isShown() const
{
    return m_rose->isMapShown();
}

std::optional<map::MapDataProblem> WorldMapView::problem() const
{
    // A file found missing at construction goes before anything the loader reports.
    return m_missing ? m_missing : m_loader->problem();
}

QString WorldMapView::unavailableText(const map::MapDataProblem &problem)
{
    // The short form for the menu item; describe() gives the long one for its tooltip. Whatever is
    // neither missing nor for want of the library, a malformed file included, reads as unreadable.
    if (problem.kind == map::MapDataProblem::Missing)
        return tr("World map (no map data: install gmt-gshhg-low)");
    if (problem.reason == map::MapDataProblem::NoLibrary)
        return tr("World map (no libnetcdf)");
    return tr("World map (map data unreadable)");
}

QString WorldMapView::describe(const map::MapDataProblem &problem)
{
    using Problem = map::MapDataProblem;
    switch (problem.kind) {
    case Problem::Missing:
        return tr("%1 is missing: the map's data comes with the Debian package gmt-gshhg-low.")
            .arg(problem.path);
    case Problem::Unreadable:
        if (problem.reason == Problem::NotARegularFile)
            return tr("%1 is not a regular file.").arg(problem.path);
        if (problem.reason == Problem::NoLibrary)
            return tr("The map's data is read with libnetcdf, which cannot be loaded: %1")
                .arg(problem.libraryMessage);
        return tr("%1 cannot be read: %2").arg(problem.path, problem.libraryMessage);
    // Only this kind goes on to the second switch, which words the reason put into the closing
    // sentence. The other two have returned by here.
    case Problem::Malformed:
        break;
    }
    QString reason;
    switch (problem.reason) {
    case Problem::MissingVariable:
        reason = tr("it has no %1").arg(problem.variable);
        break;
    case Problem::BadVariable:
        reason = tr("its %1 is not the list it should be").arg(problem.variable);
        break;
    case Problem::BinsNotTiling:
        reason = tr("its bins do not cover the earth");
        break;
    case Problem::BinOutside:
        reason = tr("bin %1 names segments it does not have").arg(problem.index);
        break;
    case Problem::SegmentOutside:
        reason = tr("segment %1 names points it does not have").arg(problem.index);
        break;
    case Problem::NoReason:
    case Problem::NotARegularFile:
    case Problem::NoLibrary:
    case Problem::LibraryError:
        break;
    }
    return tr("%1 is not one of GSHHG's map files: %2.").arg(problem.path, reason);
}

void WorldMapView::loadChoice()
{
    const WorldMapChoice file(SettingsFolder::location());
    const auto choice = file.load();
    // A folder that cannot be made or read is named once, with the port's
    // files; a problem of this file is its own.
    if (!choice && choice.error().path == file.filePath()) {
        // Said once the window is up; the map stays off until chosen again,
        // which rewrites the file.
        const QString text = wording::describe(choice.error());
        // The text is captured by value because this function has returned when the timer fires.
        // With m_window as context, the call is dropped if the window is gone by then.
        QTimer::singleShot(0, m_window, [window = m_window, text] { showErrorBox(window, text); });
    }
    // Any failed load counts as off, the folder's too. Choosing the map then differs from
    // m_wanted, which is what makes setShown() save.
    m_wanted = choice.value_or(false);
    showMapState();
}

void WorldMapView::setShown(bool shown)
{
    // Unavailable, it cannot be chosen; what was remembered stays.
    if (problem()) {
        // The action has already flipped its own check mark when triggered arrives; this sets it
        // back.
        showMapState();
        return;
    }
    if (shown != m_wanted) {
        // Changed before the save, so when saving fails the map still follows the choice for this
        // run and only the remembering is lost.
        m_wanted = shown;
        if (const auto failed = WorldMapChoice(SettingsFolder::location()).save(shown))
            showErrorBox(m_window, wording::describe(*failed));
    }
    showMapState();
}

void WorldMapView::showMapState()
{
    // m_wanted is left alone here, so a problem with the map data does not alter the choice.
    if (const auto unavailable = problem()) {
        m_worldMapAction->setEnabled(false);
        m_worldMapAction->setChecked(false);
        m_worldMapAction->setText(unavailableText(*unavailable));
        m_worldMapAction->setToolTip(describe(*unavailable));
        m_rose->setMapShown(false);
        showPlaceUnderPointer(std::nullopt);
        return;
    }
    m_worldMapAction->setChecked(m_wanted);
    m_rose->setMapShown(m_wanted);
    // The outlines are requested only once the map is wanted. This runs each time the map is
    // turned on, so load() has to bear repeated calls.
    if (m_wanted)
        m_loader->load();
    else
        showPlaceUnderPointer(std::nullopt);
}

void WorldMapView::takeOutlines()
{
    m_rose->setWorldOutlines(m_loader->outlines());
}

void WorldMapView::takeProblem(const map::MapDataProblem & /*problem*/)
{
    // The argument is not needed because showMapState() asks problem(), which relies on the loader
    // having recorded the problem before it emits failed().
    showMapState();
}

void WorldMapView::showStation()
{
    m_rose->setStation(m_model->stationPoint());
    // What the readout says was reckoned from the old station.
    showPlaceUnderPointer(std::nullopt);
}

void WorldMapView::aimAtPlace(GeoPoint place, angle::AntennaBearing bearing)
{
    // The place goes into the model before the signal goes out, so that whoever answers
    // aimRequested() finds it there. A bearing clicked on the plain rose clears it again.
    m_model->setAimedPlace(NamedPlace{place, geo::locatorOf(place, kClickLocatorLength)});
    Q_EMIT aimRequested(bearing);
}

void WorldMapView::showPlaceUnderPointer(std::optional<GeoPoint> place)
{
    const std::optional<GeoPoint> station = m_model->stationPoint();
    // Distance and bearing are reckoned from the station, so without one there is nothing to show
    // even over a valid place. Callers pass nullopt to hide the readout.
    if (!place || !station) {
        m_placeLabel->hide();
        m_placeLabel->clear();
        return;
    }
    const geo::GreatCircle path = geo::greatCircle(*station, *place);
    QStringList lines;
    lines << geo::locatorOf(*place, kClickLocatorLength);
    lines << tr("%1, %2°")
                 .arg(wording::kilometres(path.distanceKm))
                 .arg(geo::wholeDegrees(path.bearing));
    const geo::CountryTable *countries = m_countries->table();
    // The country needs both its table and the outlines. Until both are there, or where no country
    // is found, the readout has two lines instead of three.
    if (countries && m_loader->outlines()) {
        if (const auto country = map::countryAt(*place, *countries, *m_loader->outlines())) {
            const QFontMetrics metrics(m_placeLabel->font());
            lines << metrics.elidedText(country->name, Qt::ElideRight, kPlaceLabelWidth);
        }
    }
    m_placeLabel->setText(lines.join(QLatin1Char('\n')));
    // Placed after the text is set, because the label's height comes from its size hint and
    // changes with the number of lines.
    placeLabel();
    m_placeLabel->show();
}

void WorldMapView::placeLabel()
{
    // In the rose's lower left corner, under the ring, clear of the digits
    // in its lower right.
    const QSize square = compass::CompassGeometry::squareSize(m_rose->size());
    // The bottom edge stays fixed and the label grows upward. With the rose at y 10, a square 300
    // high and a label 42 high, the top is 10 + 300 - 5 - 42 = 263, so the label ends at 305, 5 px
    // above the square's lower edge at 310.
    m_placeLabel->resize(kPlaceLabelWidth, m_placeLabel->sizeHint().height());
    m_placeLabel->move(m_rose->x() + kPlaceLabelInset,
                       m_rose->y() + square.height() - kPlaceLabelInset - m_placeLabel->height());
    m_placeLabel->raise();
}
