/*
 * Reads the world outlines on a worker thread and keeps the outcome for the GUI. load() starts a
 * QtConcurrent job, a QFutureWatcher reports its end to this object's thread, and the result is
 * put in m_outlines or m_problem before the matching signal goes out. missingFile() stands apart
 * from that and only asks whether the files exist.
 */
#include "ui/MapDataLoader.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcMapData, "ombrel.mapdata", QtInfoMsg)

namespace {

using Reading = Result<map::WorldOutlines, map::MapDataProblem>;

} // namespace

MapDataLoader::MapDataLoader(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

std::optional<map::MapDataProblem> MapDataLoader::missingFile() const
{
    // When both files are absent, only the shoreline file is reported.
    for (const QString &name :
         {map::shorelineFileName(map::kMapResolution), map::borderFileName(map::kMapResolution)}) {
        const QString path = m_folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path)) {
            map::MapDataProblem missing;
            missing.kind = map::MapDataProblem::Missing;
            missing.path = path;
            return missing;
        }
    }
    return std::nullopt;
}

void MapDataLoader::load()
{
    // A failed read leaves m_problem set, so a later call neither tries again nor emits anything.
    if (m_loading || m_outlines || m_problem)
        return;
    m_loading = true;
    auto *watcher = new QFutureWatcher<std::shared_ptr<Reading>>(this);
    connect(watcher, &QFutureWatcher<std::shared_ptr<Reading>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_loading = false;
        const std::shared_ptr<Reading> reading = watcher->result();
        if (!reading->ok()) {
            m_problem = reading->error();
            qCDebug(lcMapData) << "cannot read" << m_problem->path << m_problem->reason;
            Q_EMIT failed(*m_problem);
            return;
        }
        m_outlines = std::make_shared<const map::WorldOutlines>(std::move(*reading).value());
        qCDebug(lcMapData) << "read" << m_outlines->coastlines.pointCount() << "coastline and"
                           << m_outlines->borders.pointCount() << "border points";
        Q_EMIT loaded();
    });
    // The job gets its own copy of the folder and never touches this object.
    watcher->setFuture(QtConcurrent::run(
        [folder = m_folder] { return std::make_shared<Reading>(map::readWorldOutlines(folder)); }));
}
