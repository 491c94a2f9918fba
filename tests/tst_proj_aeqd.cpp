#include "ProjPoints.h"
#include "geo/AzimuthalEquidistant.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <numbers>

// PROJ's own proj, asked again for every row of the recorded table and for
// a grid of places around each of its stations: the map's projection agrees
// with what PROJ computes here and now within a pixel of an 800 px rose, not
// only with what it computed when the table was made.
class TestProjAeqd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordedTableStillHolds();
    void gridAroundEachStation();

private:
    // proj's x and y, in metres, for the places (latitude, longitude) seen
    // from a station; empty when proj failed.
    QList<QPointF> ask(GeoPoint station, const QList<GeoPoint> &places);

    QString m_proj;
};

namespace {

constexpr double kRingPixels = 800 / 2 - 30;

double pixelsOfMetres(double metres)
{
    return metres / kProjEarthRadiusMetres * kRingPixels / std::numbers::pi;
}

double pixelsOfArc(double radians)
{
    return radians * kRingPixels / std::numbers::pi;
}

} // namespace

void TestProjAeqd::initTestCase()
{
    m_proj = QStandardPaths::findExecutable(QStringLiteral("proj"));
    if (m_proj.isEmpty())
        QSKIP("PROJ's proj is not installed (Debian package proj-bin)");
}

QList<QPointF> TestProjAeqd::ask(GeoPoint station, const QList<GeoPoint> &places)
{
    QProcess proj;
    proj.start(m_proj, {QStringLiteral("-f"), QStringLiteral("%.4f"), QStringLiteral("+proj=aeqd"),
                        QStringLiteral("+R=6371008.8"),
                        QStringLiteral("+lat_0=%1").arg(station.latitude, 0, 'f', 6),
                        QStringLiteral("+lon_0=%1").arg(station.longitude, 0, 'f', 6)});
    QByteArray input;
    for (const GeoPoint &place : places)
        input += QByteArray::number(place.longitude, 'f', 6) + ' ' +
                 QByteArray::number(place.latitude, 'f', 6) + '\n';
    proj.write(input);
    proj.closeWriteChannel();
    if (!proj.waitForFinished(60000) || proj.exitCode() != 0)
        return {};
    QList<QPointF> answers;
    for (const QByteArray &line : proj.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 2)
            continue;
        bool okEast = false;
        bool okNorth = false;
        const double east = words.at(0).toDouble(&okEast);
        const double north = words.at(1).toDouble(&okNorth);
        // "*" where PROJ has no answer: kept as NaN, so the rows stay in step.
        answers.append(okEast && okNorth ? QPointF(east, north) : QPointF(qQNaN(), qQNaN()));
    }
    return answers;
}

void TestProjAeqd::recordedTableStillHolds()
{
    // One proj run per station, its rows in order.
    QList<GeoPoint> stations;
    for (const ProjPoint &p : kProjPoints) {
        const GeoPoint station{p.stationLatitude, p.stationLongitude};
        if (!stations.contains(station))
            stations.append(station);
    }
    for (const GeoPoint &station : stations) {
        QList<const ProjPoint *> rows;
        QList<GeoPoint> places;
        for (const ProjPoint &p : kProjPoints) {
            if (GeoPoint{p.stationLatitude, p.stationLongitude} == station) {
                rows.append(&p);
                places.append({p.latitude, p.longitude});
            }
        }
        const QList<QPointF> answers = ask(station, places);
        QCOMPARE(answers.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ProjPoint &p = *rows.at(i);
            // PROJ still says what it said...
            QVERIFY2(std::abs(answers.at(i).x() - p.eastMetres) < 0.01 &&
                         std::abs(answers.at(i).y() - p.northMetres) < 0.01,
                     p.name);
            // ...and so do we.
            const geo::PlaneOffset ours = geo::AzimuthalEquidistant(station).project(places.at(i));
            QVERIFY2(std::hypot(pixelsOfArc(ours.east) - pixelsOfMetres(answers.at(i).x()),
                                pixelsOfArc(ours.north) - pixelsOfMetres(answers.at(i).y())) < 1.0,
                     p.name);
        }
    }
}

void TestProjAeqd::gridAroundEachStation()
{
    QList<GeoPoint> stations;
    for (const ProjPoint &p : kProjPoints) {
        const GeoPoint station{p.stationLatitude, p.stationLongitude};
        if (!stations.contains(station))
            stations.append(station);
    }
    // Every 7.5 degrees of latitude and 15 of longitude, poles included.
    QList<GeoPoint> grid;
    for (double latitude = -90; latitude <= 90; latitude += 7.5)
        for (double longitude = -179.7; longitude < 180; longitude += 15)
            grid.append({latitude, longitude});
    for (const GeoPoint &station : stations) {
        const geo::AzimuthalEquidistant projection(station);
        const QList<QPointF> answers = ask(station, grid);
        QCOMPARE(answers.size(), grid.size());
        for (qsizetype i = 0; i < grid.size(); ++i) {
            const geo::PlaneOffset ours = projection.project(grid.at(i));
            if (std::isnan(answers.at(i).x())) {
                // PROJ has no answer only for the antipode (the north pole
                // seen from the south pole), which is the ring to us.
                QVERIFY(std::abs(std::hypot(ours.east, ours.north) - std::numbers::pi) < 1e-6);
                continue;
            }
            const double gap =
                std::hypot(pixelsOfArc(ours.east) - pixelsOfMetres(answers.at(i).x()),
                           pixelsOfArc(ours.north) - pixelsOfMetres(answers.at(i).y()));
            QVERIFY2(gap < 1.0, qPrintable(QStringLiteral("%1, %2 from %3, %4: %5 px")
                                               .arg(grid.at(i).latitude)
                                               .arg(grid.at(i).longitude)
                                               .arg(station.latitude)
                                               .arg(station.longitude)
                                               .arg(gap)));
        }
    }
}

QTEST_GUILESS_MAIN(TestProjAeqd)
#include "tst_proj_aeqd.moc"
