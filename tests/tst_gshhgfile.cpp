#include "geo/GreatCircle.h"
#include "map/GshhgFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <netcdf.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

GeoPoint geoOf(map::SpherePoint p)
{
    return {std::atan2(double(p.z), std::hypot(double(p.x), double(p.y))) * 180 / std::numbers::pi,
            std::atan2(double(p.y), double(p.x)) * 180 / std::numbers::pi};
}

// The nearest point of any line to a place, in km.
double nearestKm(const map::Polylines &lines, GeoPoint place)
{
    double best = 1e9;
    for (qsizetype i = 0; i < lines.lineCount(); ++i)
        for (const map::SpherePoint &p : lines.line(i))
            best = std::min(best, geo::greatCircle(place, geoOf(p)).distanceKm);
    return best;
}

// A binned file written through libnetcdf, in the layout of GSHHG's: 90
// degree bins (4 columns, 2 rows), so a few numbers make a whole earth.
// Variables are ints, shorts or doubles by their kind; any of them may be
// left out or changed to make the file wrong.
struct BinnedFile {
    std::map<std::string, std::vector<int>> ints;
    std::map<std::string, std::vector<short>> shorts;
    std::map<std::string, std::vector<double>> doubles;

    bool write(const QString &path) const
    {
        int id = 0;
        if (nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &id) != NC_NOERR)
            return false;
        std::map<std::string, int> variables;
        auto define = [&](const std::string &name, nc_type type, size_t length) {
            int dimension = 0;
            nc_def_dim(id, ("Dimension_of_" + name).c_str(), length, &dimension);
            int variable = 0;
            nc_def_var(id, name.c_str(), type, 1, &dimension, &variable);
            variables[name] = variable;
        };
        for (const auto &[name, values] : ints)
            define(name, NC_INT, values.size());
        for (const auto &[name, values] : shorts)
            define(name, NC_SHORT, values.size());
        for (const auto &[name, values] : doubles)
            define(name, NC_DOUBLE, values.size());
        nc_enddef(id);
        for (const auto &[name, values] : ints)
            nc_put_var_int(id, variables[name], values.data());
        for (const auto &[name, values] : shorts)
            nc_put_var_short(id, variables[name], values.data());
        for (const auto &[name, values] : doubles)
            nc_put_var_double(id, variables[name], values.data());
        return nc_close(id) == NC_NOERR;
    }
};

constexpr short fraction(double share)
{
    return short(quint16(share * 65535 + 0.5));
}

int packed(int points, int level, int exit = 4, int entry = 4)
{
    return points << 9 | level << 6 | exit << 3 | entry;
}

// Three closed loops in the south-east bin of the top row (0..90 N, 90..180
// E, the bin's corner at 0 N 90 E): land, a big lake and a small one.
BinnedFile shorelineFile()
{
    BinnedFile file;
    file.ints["Bin_size_in_minutes"] = {5400};
    file.ints["N_bins_in_360_longitude_range"] = {4};
    file.ints["N_bins_in_180_degree_latitude_range"] = {2};
    file.ints["N_bins_in_file"] = {8};
    file.ints["Id_of_first_segment_in_a_bin"] = {0, 0, 3, 3, 3, 3, 3, 3};
    file.shorts["N_segments_in_a_bin"] = {0, 3, 0, 0, 0, 0, 0, 0};
    file.ints["Embedded_npts_levels_exit_entry_for_a_segment"] = {packed(4, 1), packed(4, 2),
                                                                  packed(4, 2)};
    file.ints["Id_of_first_point_in_a_segment"] = {0, 4, 8};
    file.ints["Id_of_GSHHS_ID"] = {0, 1, 2};
    file.doubles["The_km_squared_area_of_polygons"] = {500000, 20000, 3000};
    // Land around 45 N 135 E, the lakes around 10 N 100 E and 80 N 170 E.
    const std::vector<std::pair<double, double>> shares = {
        {0.5, 0.5},   {0.6, 0.5},  {0.6, 0.6}, {0.5, 0.5},   // land
        {0.1, 0.1},   {0.2, 0.1},  {0.2, 0.2}, {0.1, 0.1},   // lake of 20 000 km2
        {0.85, 0.85}, {0.9, 0.85}, {0.9, 0.9}, {0.85, 0.85}, // lake of 3 000 km2
    };
    for (const auto &[lon, lat] : shares) {
        file.shorts["Relative_longitude_from_SW_corner_of_bin"].push_back(fraction(lon));
        file.shorts["Relative_latitude_from_SW_corner_of_bin"].push_back(fraction(lat));
    }
    return file;
}

// One national and one maritime border in the south-west bin of the bottom
// row (90..0 S, 180..270 E).
BinnedFile borderFile()
{
    BinnedFile file;
    file.ints["Bin_size_in_minutes"] = {5400};
    file.ints["N_bins_in_360_longitude_range"] = {4};
    file.ints["N_bins_in_180_degree_latitude_range"] = {2};
    file.ints["N_bins_in_file"] = {8};
    file.ints["Id_of_first_segment_in_a_bin"] = {0, 0, 0, 0, 0, 0, 0, 2};
    file.shorts["N_segments_in_a_bin"] = {0, 0, 0, 0, 0, 0, 2, 0};
    file.shorts["N_points_for_a_segment"] = {2, 2};
    file.shorts["Hierarchial_level_of_a_segment"] = {1, 3};
    file.ints["Id_of_first_point_in_a_segment"] = {0, 2};
    file.shorts["Relative_longitude_from_SW_corner_of_bin"] = {0, fraction(1.0), 0, fraction(0.5)};
    file.shorts["Relative_latitude_from_SW_corner_of_bin"] = {fraction(0.5), fraction(0.5), 0,
                                                              fraction(0.5)};
    return file;
}

} // namespace

Q_DECLARE_METATYPE(map::MapDataProblem::Kind)
Q_DECLARE_METATYPE(map::MapDataProblem::Reason)

// GSHHG's binned files: the installed ones read as the map needs them, a
// small file of known numbers decoded exactly, and damaged files refused
// with the reason, never read past their ends.
class TestGshhgFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installedFilesRead();
    void binsAndFractionsDecoded();
    void levelsKept();
    void badFilesRefused_data();
    void badFilesRefused();

private:
    QTemporaryDir m_dir;
};

void TestGshhgFile::installedFilesRead()
{
    const QString folder = QString::fromLatin1(map::kDebianGshhgFolder);
    if (!QFile::exists(folder + QLatin1Char('/') + map::shorelineFileName(map::kMapResolution)))
        QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
    const auto outlines = map::readWorldOutlines(folder);
    QVERIFY2(outlines, qPrintable(outlines ? QString() : outlines.error().path));
    // The low resolution: some 60 000 coastline points, thousands of lines.
    QVERIFY(outlines->coastlines.pointCount() > 30000);
    QVERIFY(outlines->coastlines.lineCount() > 1000);
    QVERIFY(outlines->borders.pointCount() > 3000);
    // Coasts where they are: Cape Agulhas, Cape Horn, Point Barrow, the
    // Antarctic ice front in the Ross Sea, and across the date line Fiji's
    // Vanua Levu (its east coast is at 180 E).
    for (const GeoPoint place :
         {GeoPoint{-34.83, 20.0}, GeoPoint{-55.98, -67.27}, GeoPoint{71.39, -156.48},
          GeoPoint{-78.3, -175.0}, GeoPoint{-16.2, 179.9}})
        QVERIFY2(nearestKm(outlines->coastlines, place) < 40,
                 qPrintable(QStringLiteral("%1, %2").arg(place.latitude).arg(place.longitude)));
    // No coast in the middle of the Pacific or of Siberia; the Caspian's shore
    // (a lake) is kept, Lake Constance (500 km2) is not.
    QVERIFY(nearestKm(outlines->coastlines, {-40, -130}) > 500);
    QVERIFY(nearestKm(outlines->coastlines, {62, 100}) > 300);
    QVERIFY(nearestKm(outlines->coastlines, {40.5, 49.9}) < 40);
    QVERIFY(nearestKm(outlines->coastlines, {47.6, 9.4}) > 60);
    // The border between France and Spain runs along the Pyrenees.
    QVERIFY(nearestKm(outlines->borders, {42.7, 0.6}) < 30);
}

void TestGshhgFile::binsAndFractionsDecoded()
{
    const QString path = m_dir.filePath(QStringLiteral("borders.nc"));
    QVERIFY(borderFile().write(path));
    const auto borders = map::readBorders(path);
    QVERIFY(borders);
    // Only the national border; the maritime one is left out.
    QCOMPARE(borders->lineCount(), 1);
    const std::span<const map::SpherePoint> line = borders->line(0);
    QCOMPARE(line.size(), size_t(2));
    // Bin 6: row 1 (0..90 S), column 2 (180..270 E): from 45 S 180 E to 45 S 270 E.
    const GeoPoint from = geoOf(line[0]);
    const GeoPoint to = geoOf(line[1]);
    QVERIFY(std::abs(from.latitude + 45) < 1e-3);
    QVERIFY(std::abs(std::abs(from.longitude) - 180) < 1e-3);
    QVERIFY(std::abs(to.latitude + 45) < 1e-3);
    QVERIFY(std::abs(to.longitude + 90) < 1e-3);
}

void TestGshhgFile::levelsKept()
{
    const QString path = m_dir.filePath(QStringLiteral("shore.nc"));
    QVERIFY(shorelineFile().write(path));
    const auto shore = map::readShorelines(path);
    QVERIFY(shore);
    // The land and the lake above kMinLakeAreaKm2; the small lake left out.
    QCOMPARE(shore->lineCount(), 2);
    const GeoPoint land = geoOf(shore->line(0)[0]);
    QVERIFY(std::abs(land.latitude - 45) < 1e-3 && std::abs(land.longitude - 135) < 1e-3);
    const GeoPoint lake = geoOf(shore->line(1)[0]);
    QVERIFY(std::abs(lake.latitude - 9) < 1e-3 && std::abs(lake.longitude - 99) < 1e-3);
    QCOMPARE(shore->line(0).size(), size_t(4));
}

void TestGshhgFile::badFilesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shoreline");
    QTest::addColumn<map::MapDataProblem::Kind>("kind");
    QTest::addColumn<map::MapDataProblem::Reason>("reason");
    QTest::addColumn<QString>("variable");

    const QString folder = m_dir.path();
    auto make = [&](const char *name, const BinnedFile &file) {
        if (!file.write(m_dir.filePath(QString::fromLatin1(name))))
            qFatal("cannot write %s", name);
    };
    QFile text(m_dir.filePath(QStringLiteral("text.nc")));
    if (!text.open(QIODevice::WriteOnly) || text.write("binned_GSHHS_l.nc\n") < 0)
        qFatal("cannot write text.nc");
    text.close();
    QDir(folder).mkdir(QStringLiteral("folder.nc"));

    BinnedFile noPoints = shorelineFile();
    noPoints.shorts.erase("Relative_latitude_from_SW_corner_of_bin");
    make("no-latitudes.nc", noPoints);
    BinnedFile binBeyond = shorelineFile();
    binBeyond.shorts["N_segments_in_a_bin"][1] = 40;
    make("bin-beyond-segments.nc", binBeyond);
    BinnedFile pointsBeyond = shorelineFile();
    pointsBeyond.ints["Embedded_npts_levels_exit_entry_for_a_segment"][2] = packed(400, 1);
    make("segment-beyond-points.nc", pointsBeyond);
    BinnedFile negative = shorelineFile();
    negative.ints["Id_of_first_point_in_a_segment"][1] = -3;
    make("negative-point.nc", negative);
    BinnedFile polygonBeyond = shorelineFile();
    polygonBeyond.ints["Id_of_GSHHS_ID"][0] = 99;
    make("polygon-beyond-areas.nc", polygonBeyond);
    BinnedFile untiled = shorelineFile();
    untiled.ints["Bin_size_in_minutes"] = {5000};
    make("bins-not-tiling.nc", untiled);
    BinnedFile tooFewBins = shorelineFile();
    tooFewBins.ints["Id_of_first_segment_in_a_bin"].resize(5);
    make("too-few-bins.nc", tooFewBins);
    BinnedFile unpaired = borderFile();
    unpaired.shorts["Relative_latitude_from_SW_corner_of_bin"].pop_back();
    make("unpaired-points.nc", unpaired);
    BinnedFile borderBeyond = borderFile();
    borderBeyond.shorts["N_points_for_a_segment"][1] = 9;
    make("border-beyond-points.nc", borderBeyond);

    using P = map::MapDataProblem;
    QTest::newRow("missing") << "none.nc" << 1 << P::Missing << P::NoReason << "";
    QTest::newRow("a folder") << "folder.nc" << 1 << P::Unreadable << P::NotARegularFile << "";
    QTest::newRow("not netCDF") << "text.nc" << 1 << P::Unreadable << P::LibraryError << "";
    QTest::newRow("no latitudes") << "no-latitudes.nc" << 1 << P::Malformed << P::MissingVariable
                                  << "Relative_latitude_from_SW_corner_of_bin";
    QTest::newRow("bin beyond the segments")
        << "bin-beyond-segments.nc" << 1 << P::Malformed << P::BinOutside << "";
    QTest::newRow("segment beyond the points")
        << "segment-beyond-points.nc" << 1 << P::Malformed << P::SegmentOutside << "";
    QTest::newRow("negative point")
        << "negative-point.nc" << 1 << P::Malformed << P::SegmentOutside << "";
    QTest::newRow("polygon beyond the areas")
        << "polygon-beyond-areas.nc" << 1 << P::Malformed << P::SegmentOutside << "";
    QTest::newRow("bins not tiling the earth")
        << "bins-not-tiling.nc" << 1 << P::Malformed << P::BinsNotTiling << "";
    QTest::newRow("fewer bins than said") << "too-few-bins.nc" << 1 << P::Malformed
                                          << P::BadVariable << "Id_of_first_segment_in_a_bin";
    QTest::newRow("borders: points unpaired")
        << "unpaired-points.nc" << 0 << P::Malformed << P::BadVariable
        << "Relative_latitude_from_SW_corner_of_bin";
    QTest::newRow("borders: segment beyond the points")
        << "border-beyond-points.nc" << 0 << P::Malformed << P::SegmentOutside << "";
    QTest::newRow("borders: a shoreline file")
        << "no-latitudes.nc" << 0 << P::Malformed << P::MissingVariable << "N_points_for_a_segment";
}

void TestGshhgFile::badFilesRefused()
{
    QFETCH(QString, name);
    QFETCH(int, shoreline);
    QFETCH(map::MapDataProblem::Kind, kind);
    QFETCH(map::MapDataProblem::Reason, reason);
    QFETCH(QString, variable);
    const QString path = m_dir.filePath(name);
    const auto read = shoreline ? map::readShorelines(path) : map::readBorders(path);
    QVERIFY(!read);
    QCOMPARE(read.error().kind, kind);
    QCOMPARE(read.error().reason, reason);
    QCOMPARE(read.error().path, path);
    if (!variable.isEmpty())
        QCOMPARE(read.error().variable, variable);
    if (reason == map::MapDataProblem::LibraryError)
        QVERIFY(!read.error().libraryMessage.isEmpty());
}

QTEST_GUILESS_MAIN(TestGshhgFile)
#include "tst_gshhgfile.moc"
