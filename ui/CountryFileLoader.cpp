#include "ui/CountryFileLoader.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcCountryFile, "ombrel.countryfile", QtInfoMsg)

CountryFileLoader::CountryFileLoader(QObject *parent)
    : QObject(parent)
{
}

// The application waits for the pool's reads as it ends: a read still going
// would hold the ending panel up for as long as it takes.
CountryFileLoader::~CountryFileLoader()
{
    m_stopReading.request_stop();
}

void CountryFileLoader::load(const QString &path)
{
    m_stopReading.request_stop();
    m_stopReading = std::stop_source();
    m_path = path;
    m_loading = true;
    const quint64 generation = ++m_generation;
    auto *watcher = new QFutureWatcher<std::shared_ptr<Reading>>(this);
    connect(watcher, &QFutureWatcher<std::shared_ptr<Reading>>::finished, this,
            [this, watcher, generation] { take(watcher, generation); });
    watcher->setFuture(QtConcurrent::run([path, stop = m_stopReading.get_token()] {
        return std::make_shared<Reading>(geo::CountryTable::read(path, stop));
    }));
}

void CountryFileLoader::take(QFutureWatcher<std::shared_ptr<Reading>> *watcher, quint64 generation)
{
    watcher->deleteLater();
    // A later load() asked for another file and stopped this read (only
    // such a read is ever stopped): it is no longer wanted, whether it was
    // stopped in time or had finished.
    if (generation != m_generation)
        return;
    m_loading = false;
    const std::shared_ptr<Reading> reading = watcher->result();
    if (reading->ok()) {
        m_table = std::make_shared<const geo::CountryTable>(std::move(*reading).value());
        m_problem.reset();
        qCDebug(lcCountryFile) << "read" << m_path << m_table->entities().size() << "countries";
        Q_EMIT loaded();
        return;
    }
    m_table.reset();
    m_problem = reading->error();
    Q_EMIT failed(*m_problem);
}
