#pragma once

#include "geo/Result.h"
#include "map/WorldOutlines.h"

#include <QMetaType>
#include <QString>

// GSHHG's coastlines and borders in GMT's binned netCDF files, as Debian's
// gmt-gshhg-low installs them (binned_GSHHS_<r>.nc, binned_border_<r>.nc for
// the resolutions c, l and i), read through libnetcdf (loaded when first
// needed: NetCdfLibrary).
//
// The earth is cut into square bins (Bin_size_in_minutes), numbered row by
// row from the north-west corner, with the first column at 0 degrees east.
// A bin holds segments: runs of points of one polygon (shorelines) or line
// (borders) inside the bin, each point an unsigned 16-bit fraction of the
// bin's side from its south-west corner. A shoreline segment packs its point
// count, level and the bin sides it leaves and enters by into one number
// (points << 9 | level << 6 | exit << 3 | entry); the level is 1 for land, 2
// for a lake, 3 and 4 for islands and ponds within those, 6 for Antarctica's
// grounding line, whose ice front is kept as land marked by Embedded_ANT_flag.
// A border segment has its count and level (1: national, 2: internal, 3:
// maritime) in variables of their own.
//
// Only the files are read (never anything else of GMT's); a file that is
// missing, unreadable or not laid out that way is a MapDataProblem.
namespace map {

struct MapDataProblem {
    enum Kind {
        Missing,    // no such file
        Unreadable, // the system or libnetcdf refused it: reason, libraryMessage
        Malformed,  // not GSHHG's binned layout: reason says what
    };
    enum Reason {
        NoReason,
        NotARegularFile, // a folder, a device
        NoLibrary,       // libnetcdf cannot be loaded: the system's words in libraryMessage
        LibraryError,    // libnetcdf's own words in libraryMessage
        MissingVariable, // variable is not in the file
        BadVariable,     // variable is not a list of the length it should be
        BinsNotTiling,   // the bins do not cover the earth
        BinOutside,      // bin index names segments the file does not have
        SegmentOutside,  // segment index names points the file does not have
    };
    Kind kind = Missing;
    QString path;
    Reason reason = NoReason;
    QString variable;
    qint64 index = 0;
    QString libraryMessage;
};

// Where Debian's gmt-gshhg-low puts its files.
inline constexpr char kDebianGshhgFolder[] = "/usr/share/gmt-gshhg";
// The resolution the map draws: see README's "The world map".
inline constexpr char kMapResolution = 'l';
// Lakes smaller than this are left out: at the map's scale they are specks.
inline constexpr double kMinLakeAreaKm2 = 10000;

QString shorelineFileName(char resolution);
QString borderFileName(char resolution);

// The land's edge (with Antarctica's ice front) and the lakes of at least
// kMinLakeAreaKm2.
Result<Polylines, MapDataProblem> readShorelines(const QString &path);
// The national borders.
Result<Polylines, MapDataProblem> readBorders(const QString &path);

// Both files of a resolution from a folder. Blocks on the disk: keep it off
// the GUI thread.
Result<WorldOutlines, MapDataProblem> readWorldOutlines(const QString &folder,
                                                        char resolution = kMapResolution);

} // namespace map

Q_DECLARE_METATYPE(map::MapDataProblem)
