#pragma once

#include "map/GshhgFile.h"
#include "map/WorldOutlines.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Reads GSHHG's coastlines and borders off the GUI thread, once: the world
// map's outlines are the same for every station. Says by signal when they
// are read (loaded) or could not be (failed).
class MapDataLoader : public QObject {
    Q_OBJECT

public:
    explicit MapDataLoader(QString folder, QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    // Whether the files are there at all, without reading them (a missing
    // file makes the map unavailable from the start).
    std::optional<map::MapDataProblem> missingFile() const;

    // Starts reading, unless read or being read already.
    void load();
    bool isLoading() const { return m_loading; }
    std::shared_ptr<const map::WorldOutlines> outlines() const { return m_outlines; }
    std::optional<map::MapDataProblem> problem() const { return m_problem; }

Q_SIGNALS:
    void loaded();
    void failed(const map::MapDataProblem &problem);

private:
    QString m_folder;
    bool m_loading = false;
    std::shared_ptr<const map::WorldOutlines> m_outlines;
    std::optional<map::MapDataProblem> m_problem;
};
