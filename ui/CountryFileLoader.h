#pragma once

#include "geo/CountryFile.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

template <typename T> class QFutureWatcher;

// Reads a country file off the GUI thread and keeps the last table read.
// The window asks it for look-ups; it says by signal when a file has been
// read (loaded) or could not be (failed). A file asked for while another is
// being read replaces it: the older read is stopped and reports nothing. So
// does a read still running when the loader goes (the panel ends), so that
// nothing waits for it.
class CountryFileLoader : public QObject {
    Q_OBJECT

public:
    explicit CountryFileLoader(QObject *parent = nullptr);
    ~CountryFileLoader() override;

    // Starts reading path; what was loaded before stays usable meanwhile.
    void load(const QString &path);

    bool isLoading() const { return m_loading; }
    QString path() const { return m_path; }
    // The table of the last file read, or null (none read, or it failed).
    const geo::CountryTable *table() const { return m_table.get(); }
    // Why the last file could not be read.
    std::optional<geo::CountryFileProblem> problem() const { return m_problem; }

Q_SIGNALS:
    void loaded();
    void failed(const geo::CountryFileProblem &problem);

private:
    using Reading = Result<geo::CountryTable, geo::CountryFileProblem>;

    void take(QFutureWatcher<std::shared_ptr<Reading>> *watcher, quint64 generation);

    QString m_path;
    bool m_loading = false;
    quint64 m_generation = 0;
    // Asks the read in progress, if any, to give up.
    std::stop_source m_stopReading;
    std::shared_ptr<const geo::CountryTable> m_table;
    std::optional<geo::CountryFileProblem> m_problem;
};
