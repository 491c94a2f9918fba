/*
 * Reads coastlines and national borders from binned netCDF files into lines of points on the unit
 * sphere. NetCdfFile opens a file and reads its variables, readBinGrid() checks the grid and which
 * segments belong to each bin, and BinPoints turns bin-relative points into unit vectors.
 * readShorelines() and readBorders() load whole arrays first, then walk the bins and their
 * segments, checking indices before use. In the helpers an empty optional means success; the first
 * MapDataProblem ends the read, so no partial outlines come back.
 */
#include "map/GshhgFile.h"

#include "map/NetCdfLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace map {

namespace {

// The finest GSHHG file (full resolution) holds some 11 million points; a
// file claiming more is damaged, and is not allowed to claim the memory.
constexpr size_t kMaxPoints = 32 * 1024 * 1024;
// Also bounds the polygon areas, which are read under the same limit.
constexpr size_t kMaxSegments = 4 * 1024 * 1024;
constexpr int kMinutesAround = 360 * 60;
constexpr int kMinutesPoleToPole = 180 * 60;
// A point's offset is a 16-bit fraction of its bin: 0 is the west or south edge, 65535 the
// opposite edge, so points on a shared edge can be expressed from both bins.
constexpr double kFractionUnit = 65535.0;

// The two files number their levels separately: 1 is land in the shoreline file and a national
// border in the border file.
constexpr int kLandLevel = 1;
constexpr int kLakeLevel = 2;
constexpr int kNationalBorderLevel = 1;

// One open netCDF file, closed when done; every read checks what it gets.
class NetCdfFile {
public:
    explicit NetCdfFile(QString path)
        : m_path(std::move(path))
    {
    }
    ~NetCdfFile()
    {
        // m_id stays -1 until a file is open, so a failed open closes nothing, and m_nc is not
        // touched while it may still be null.
        if (m_id >= 0)
            m_nc->close(m_id);
    }
    // A copy would hold the same m_id and close it a second time.
    NetCdfFile(const NetCdfFile &) = delete;
    NetCdfFile &operator=(const NetCdfFile &) = delete;

    // Has to succeed before read() or libraryError() is used, as both go through m_nc. The file is
    // looked at before the library is loaded, so a missing file is reported as missing even where
    // there is no netCDF library.
    std::optional<MapDataProblem> open()
    {
        const QFileInfo info(m_path);
        if (!info.exists())
            return problem(MapDataProblem::Missing);
        if (!info.isFile())
            return problem(MapDataProblem::Unreadable, MapDataProblem::NotARegularFile);
        const auto library = netCdf();
        if (!library) {
            MapDataProblem made = problem(MapDataProblem::Unreadable, MapDataProblem::NoLibrary);
            made.libraryMessage = library.error();
            return made;
        }
        m_nc = *library;
        const int status = m_nc->open(QFile::encodeName(m_path).constData(), NC_NOWRITE, &m_id);
        if (status != NC_NOERR) {
            // Keeps the destructor from closing an id that the failed call may have written.
            m_id = -1;
            // The file can vanish between the check above and this call; that still counts as
            // missing. netCDF passes system errors on as positive errno values.
            if (status == ENOENT)
                return problem(MapDataProblem::Missing);
            return libraryError(status);
        }
        return std::nullopt;
    }

    // A one-dimensional variable of at most maxLength values, as T.
    template <typename T>
    std::optional<MapDataProblem> read(const char *name, size_t maxLength, std::vector<T> &values)
    {
        // The length is checked against maxLength before the vector is resized, so a damaged file
        // cannot make it allocate more than the caller allows. An empty variable is a success with
        // no values; callers that need a certain length compare sizes themselves.
        int variable = 0;
        int dimensions = 0;
        int dimension = 0;
        size_t length = 0;
        if (m_nc->inqVarId(m_id, name, &variable) != NC_NOERR)
            return badVariable(MapDataProblem::MissingVariable, name);
        if (m_nc->inqVarNDims(m_id, variable, &dimensions) != NC_NOERR || dimensions != 1 ||
            m_nc->inqVarDimId(m_id, variable, &dimension) != NC_NOERR ||
            m_nc->inqDimLen(m_id, dimension, &length) != NC_NOERR || length > maxLength)
            return badVariable(MapDataProblem::BadVariable, name);
        values.resize(length);
        int status = NC_NOERR;
        if (length == 0)
            return std::nullopt;
        // The element type picks the library call, which converts from the type stored in the
        // file. Anything but short and int takes the double call, so another T, such as float,
        // does not compile.
        if constexpr (std::is_same_v<T, short>)
            status = m_nc->getVarShort(m_id, variable, values.data());
        else if constexpr (std::is_same_v<T, int>)
            status = m_nc->getVarInt(m_id, variable, values.data());
        else
            status = m_nc->getVarDouble(m_id, variable, values.data());
        if (status != NC_NOERR) {
            MapDataProblem failed = libraryError(status);
            failed.variable = QLatin1String(name);
            return failed;
        }
        return std::nullopt;
    }

    // A scalar is stored as a one-dimensional variable of length 1. read() already refuses a
    // longer one, so the size check below catches the empty one.
    std::optional<MapDataProblem> readScalar(const char *name, int &value)
    {
        std::vector<int> values;
        if (auto failed = read(name, 1, values))
            return failed;
        if (values.size() != 1)
            return badVariable(MapDataProblem::BadVariable, name);
        value = values.front();
        return std::nullopt;
    }

    // index is the bin or segment at fault, for the reasons that concern one; otherwise it stays
    // 0.
    MapDataProblem problem(MapDataProblem::Kind kind,
                           MapDataProblem::Reason reason = MapDataProblem::NoReason,
                           qint64 index = 0) const
    {
        MapDataProblem made;
        made.kind = kind;
        made.path = m_path;
        made.reason = reason;
        made.index = index;
        return made;
    }

    MapDataProblem malformed(MapDataProblem::Reason reason, qint64 index = 0) const
    {
        return problem(MapDataProblem::Malformed, reason, index);
    }

    MapDataProblem badVariable(MapDataProblem::Reason reason, const char *name) const
    {
        MapDataProblem made = malformed(reason);
        made.variable = QLatin1String(name);
        return made;
    }

    MapDataProblem libraryError(int status) const
    {
        MapDataProblem made = problem(MapDataProblem::Unreadable, MapDataProblem::LibraryError);
        made.libraryMessage = QString::fromUtf8(m_nc->strError(status));
        return made;
    }

private:
    QString m_path;
    const NetCdfCalls *m_nc = nullptr;
    int m_id = -1;
};

// The bins' grid and where each bin's segments are: common to both files.
struct BinGrid {
    // The bin's side, the same in longitude and latitude.
    int binMinutes = 0;
    int columns = 0;
    // Both lists are indexed by bin; a bin's segments are the run of segmentCount entries that
    // begins at firstSegment.
    std::vector<int> firstSegment;
    std::vector<int> segmentCount;
};

// segments is the length of the caller's segment arrays. After success every bin's run lies inside
// them, so the callers' loops index by segment without a further check.
std::optional<MapDataProblem> readBinGrid(NetCdfFile &file, BinGrid &grid, size_t segments)
{
    int columns = 0;
    int rows = 0;
    int bins = 0;
    if (auto failed = file.readScalar("Bin_size_in_minutes", grid.binMinutes))
        return failed;
    if (auto failed = file.readScalar("N_bins_in_360_longitude_range", columns))
        return failed;
    if (auto failed = file.readScalar("N_bins_in_180_degree_latitude_range", rows))
        return failed;
    if (auto failed = file.readScalar("N_bins_in_file", bins))
        return failed;
    // The bins have to cover the sphere exactly. With 1200 minutes (20 degrees) that means 18
    // columns, 9 rows and 162 bins. The size is tested for zero first because the remainders and
    // quotients divide by it, and the product is formed only once both factors are known to be
    // right, which keeps it within an int.
    if (grid.binMinutes <= 0 || kMinutesAround % grid.binMinutes != 0 ||
        kMinutesPoleToPole % grid.binMinutes != 0 || columns != kMinutesAround / grid.binMinutes ||
        rows != kMinutesPoleToPole / grid.binMinutes || bins != columns * rows)
        return file.malformed(MapDataProblem::BinsNotTiling);
    grid.columns = columns;
    if (auto failed = file.read("Id_of_first_segment_in_a_bin", size_t(bins), grid.firstSegment))
        return failed;
    if (auto failed = file.read("N_segments_in_a_bin", size_t(bins), grid.segmentCount))
        return failed;
    if (grid.firstSegment.size() != size_t(bins))
        return file.badVariable(MapDataProblem::BadVariable, "Id_of_first_segment_in_a_bin");
    if (grid.segmentCount.size() != size_t(bins))
        return file.badVariable(MapDataProblem::BadVariable, "N_segments_in_a_bin");
    for (size_t bin = 0; bin < size_t(bins); ++bin) {
        // Widened to 64 bits so that the sum of two large ints cannot overflow and pass the test.
        const qint64 first = grid.firstSegment[bin];
        const qint64 count = grid.segmentCount[bin];
        if (first < 0 || count < 0 || first + count > qint64(segments))
            return file.malformed(MapDataProblem::BinOutside, qint64(bin));
    }
    return std::nullopt;
}

// Turns a bin's relative points into points on the sphere.
class BinPoints {
public:
    // Keeps references, so the grid and both point arrays have to outlive this object.
    BinPoints(const BinGrid &grid, const std::vector<short> &longitudes,
              const std::vector<short> &latitudes)
        : m_grid(grid)
        , m_longitudes(longitudes)
        , m_latitudes(latitudes)
        , m_binDegrees(grid.binMinutes / 60.0)
    {
    }

    // Adds one segment as one line. The range is not checked here: callers run segmentFits() on it
    // first.
    void add(size_t bin, size_t first, size_t count, Polylines &lines)
    {
        // Bins run eastward from longitude 0 and row by row southward from the north pole. With
        // 20-degree bins, bin 20 is row 1, column 2: its south-west corner is at 40 east, 50
        // north.
        const int row = int(bin) / m_grid.columns;
        const int column = int(bin) % m_grid.columns;
        const double west = column * m_binDegrees;
        const double south = 90.0 - (row + 1) * m_binDegrees;
        m_line.clear();
        for (size_t i = first; i < first + count; ++i) {
            // The fractions are unsigned but arrive as short, so the cast restores the upper half:
            // a stored -1 is 65535, the bin's east edge. Longitudes reach 360 and need no
            // wrapping, since only their sine and cosine are used.
            const double longitude = west + quint16(m_longitudes[i]) / kFractionUnit * m_binDegrees;
            const double latitude = south + quint16(m_latitudes[i]) / kFractionUnit * m_binDegrees;
            const double lambda = longitude * std::numbers::pi / 180;
            const double phi = latitude * std::numbers::pi / 180;
            const double c = std::cos(phi);
            m_line.push_back(
                {float(c * std::cos(lambda)), float(c * std::sin(lambda)), float(std::sin(phi))});
        }
        lines.addLine(m_line);
    }

private:
    const BinGrid &m_grid;
    const std::vector<short> &m_longitudes;
    const std::vector<short> &m_latitudes;
    double m_binDegrees;
    std::vector<SpherePoint> m_line;
};

std::optional<MapDataProblem> readPoints(NetCdfFile &file, std::vector<short> &longitudes,
                                         std::vector<short> &latitudes)
{
    if (auto failed = file.read("Relative_longitude_from_SW_corner_of_bin", kMaxPoints, longitudes))
        return failed;
    if (auto failed = file.read("Relative_latitude_from_SW_corner_of_bin", kMaxPoints, latitudes))
        return failed;
    // A point is a pair taken at one index from both arrays, so their lengths have to agree.
    if (longitudes.size() != latitudes.size())
        return file.badVariable(MapDataProblem::BadVariable,
                                "Relative_latitude_from_SW_corner_of_bin");
    return std::nullopt;
}

// The 64-bit parameters keep the sum from overflowing. With 10 points, first 8 and count 2 fits,
// count 3 does not; an empty segment may start right at the end.
bool segmentFits(qint64 first, qint64 count, size_t points)
{
    return first >= 0 && count >= 0 && first + count <= qint64(points);
}

} // namespace

QString shorelineFileName(char resolution)
{
    return QStringLiteral("binned_GSHHS_%1.nc").arg(QLatin1Char(resolution));
}

QString borderFileName(char resolution)
{
    return QStringLiteral("binned_border_%1.nc").arg(QLatin1Char(resolution));
}

// A damaged segment fails the whole file, even one whose level would have been left out.
Result<Polylines, MapDataProblem> readShorelines(const QString &path)
{
    NetCdfFile file(path);
    if (auto failed = file.open())
        return *failed;
    std::vector<int> packed;
    std::vector<int> firstPoint;
    std::vector<int> polygon;
    std::vector<double> area;
    if (auto failed =
            file.read("Embedded_npts_levels_exit_entry_for_a_segment", kMaxSegments, packed))
        return *failed;
    if (auto failed = file.read("Id_of_first_point_in_a_segment", kMaxSegments, firstPoint))
        return *failed;
    if (auto failed = file.read("Id_of_GSHHS_ID", kMaxSegments, polygon))
        return *failed;
    if (auto failed = file.read("The_km_squared_area_of_polygons", kMaxSegments, area))
        return *failed;
    // The packed array sets the number of segments, and the other per-segment arrays have to match
    // it. area is indexed by polygon, not by segment, so its length is free and each index is
    // checked in the loop.
    const size_t segments = packed.size();
    if (firstPoint.size() != segments)
        return file.badVariable(MapDataProblem::BadVariable, "Id_of_first_point_in_a_segment");
    if (polygon.size() != segments)
        return file.badVariable(MapDataProblem::BadVariable, "Id_of_GSHHS_ID");

    BinGrid grid;
    if (auto failed = readBinGrid(file, grid, segments))
        return *failed;
    std::vector<short> longitudes;
    std::vector<short> latitudes;
    if (auto failed = readPoints(file, longitudes, latitudes))
        return *failed;

    Polylines lines;
    BinPoints points(grid, longitudes, latitudes);
    for (size_t bin = 0; bin < grid.firstSegment.size(); ++bin) {
        const size_t first = size_t(grid.firstSegment[bin]);
        for (size_t segment = first; segment < first + size_t(grid.segmentCount[bin]); ++segment) {
            // The point count sits above bit 9 and the level in bits 6 to 8; the low six bits are
            // not used here. For example 1609 = 3 * 512 + 1 * 64 + 9 gives 3 points at level 1. A
            // negative packed value gives a negative count, which segmentFits() refuses.
            const int count = packed[segment] >> 9;
            const int level = (packed[segment] >> 6) & 7;
            if (!segmentFits(firstPoint[segment], count, longitudes.size()) ||
                polygon[segment] < 0 || size_t(polygon[segment]) >= area.size())
                return file.malformed(MapDataProblem::SegmentOutside, qint64(segment));
            // The land (Antarctica's ice front among it: the coast ships
            // see), and the lakes that show at the map's scale.
            const bool wanted =
                level == kLandLevel ||
                (level == kLakeLevel && area[size_t(polygon[segment])] >= kMinLakeAreaKm2);
            // A single point makes no line.
            if (wanted && count >= 2)
                points.add(bin, size_t(firstPoint[segment]), size_t(count), lines);
        }
    }
    return lines;
}

// Works as readShorelines() does, but here counts and levels come in arrays of their own, and
// there are no polygons or areas.
Result<Polylines, MapDataProblem> readBorders(const QString &path)
{
    NetCdfFile file(path);
    if (auto failed = file.open())
        return *failed;
    std::vector<int> counts;
    std::vector<int> levels;
    std::vector<int> firstPoint;
    if (auto failed = file.read("N_points_for_a_segment", kMaxSegments, counts))
        return *failed;
    if (auto failed = file.read("Hierarchial_level_of_a_segment", kMaxSegments, levels))
        return *failed;
    if (auto failed = file.read("Id_of_first_point_in_a_segment", kMaxSegments, firstPoint))
        return *failed;
    const size_t segments = counts.size();
    if (levels.size() != segments)
        return file.badVariable(MapDataProblem::BadVariable, "Hierarchial_level_of_a_segment");
    if (firstPoint.size() != segments)
        return file.badVariable(MapDataProblem::BadVariable, "Id_of_first_point_in_a_segment");

    BinGrid grid;
    if (auto failed = readBinGrid(file, grid, segments))
        return *failed;
    std::vector<short> longitudes;
    std::vector<short> latitudes;
    if (auto failed = readPoints(file, longitudes, latitudes))
        return *failed;

    Polylines lines;
    BinPoints points(grid, longitudes, latitudes);
    for (size_t bin = 0; bin < grid.firstSegment.size(); ++bin) {
        const size_t first = size_t(grid.firstSegment[bin]);
        for (size_t segment = first; segment < first + size_t(grid.segmentCount[bin]); ++segment) {
            // Checked before the level, so a bad range is reported for borders of the other levels
            // too.
            if (!segmentFits(firstPoint[segment], counts[segment], longitudes.size()))
                return file.malformed(MapDataProblem::SegmentOutside, qint64(segment));
            if (levels[segment] == kNationalBorderLevel && counts[segment] >= 2)
                points.add(bin, size_t(firstPoint[segment]), size_t(counts[segment]), lines);
        }
    }
    return lines;
}

// Both files are needed: when the coastlines fail, the borders are not tried, and the error names
// the file concerned by its path.
Result<WorldOutlines, MapDataProblem> readWorldOutlines(const QString &folder, char resolution)
{
    auto coastlines = readShorelines(folder + QLatin1Char('/') + shorelineFileName(resolution));
    if (!coastlines)
        return coastlines.error();
    auto borders = readBorders(folder + QLatin1Char('/') + borderFileName(resolution));
    if (!borders)
        return borders.error();
    WorldOutlines outlines;
    // Moved out, as the point arrays can be large.
    outlines.coastlines = std::move(coastlines).value();
    outlines.borders = std::move(borders).value();
    return outlines;
}

} // namespace map
