#pragma once

#include "geo/GeoPoint.h"
#include "geo/Result.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <stop_token>

// The country file contest loggers use (CTY format, such as the cty.dat of
// Debian's hamradio-files): for each country ("entity") a header line
//
//   Name: CQ zone: ITU zone: continent: latitude: longitude: UTC offset: prefix:
//
// with latitude north positive and longitude WEST positive, then its alias
// prefixes separated by commas and ended by a semicolon. An alias marked "="
// is a whole callsign; after an alias, (n) overrides the CQ zone, [n] the ITU
// zone, <lat/lon> the position, {XX} the continent and ~n~ the UTC offset. A
// "*" before the primary prefix marks a country counted only for the WAE list.
namespace geo {

struct CountryEntity {
    QString name;
    QString primaryPrefix; // as written, without the "*"
    bool waeOnly = false;
    int cqZone = 0;
    int ituZone = 0;
    QString continent;
    GeoPoint position; // east positive, as everywhere else here
    double utcOffset = 0;
};

} // namespace geo

// Moved in memory as a whole when the list of countries grows.
Q_DECLARE_TYPEINFO(geo::CountryEntity, Q_RELOCATABLE_TYPE);

namespace geo {

// What a callsign or prefix resolved to, overrides applied.
struct CountryMatch {
    enum How {
        ExactCallsign, // an "=" entry
        PrimaryPrefix, // the text is a country's own prefix, "VK" or "3D2/R"
        Prefix,        // the longest alias prefix the callsign starts with
    };
    CountryEntity entity;
    How how = Prefix;
    QString matched; // the entry that matched, upper case
    int cqZone = 0;
    int ituZone = 0;
    QString continent;
    GeoPoint position;
};

struct CountryFileProblem {
    enum Kind {
        Missing,         // no such file
        Unreadable,      // errorCode says why
        NotARegularFile, // a folder, a pipe, a device
        TooLarge,        // beyond kMaxCountryFileBytes
        Malformed,       // line and reason say where and what
        Empty,           // no country in it
        Cancelled,       // the read was given up on: stop was asked for
    };
    enum Reason {
        NoReason,
        HeaderFields,   // a header without its eight fields
        ZoneNumber,     // a CQ or ITU zone that is not a number in range
        PositionNumber, // a latitude or longitude that is not a number in range
        OffsetNumber,   // a UTC offset that is not a number
        EmptyPrefix,    // no primary prefix, or an empty alias
        BadOverride,    // an override that is not closed or not a number
        Unterminated,   // the last country's aliases lack their semicolon
        NotText,        // a control character or a NUL byte
    };
    Kind kind = Missing;
    QString path;
    int errorCode = 0;
    int line = 0;
    Reason reason = NoReason;
};

inline constexpr qsizetype kMaxCountryFileBytes = 16 * 1024 * 1024;

class CountryTable {
public:
    // Reads CTY text, in time linear in its size; path only names the file
    // in a problem. Once stop is asked for, it gives up soon with Cancelled.
    static Result<CountryTable, CountryFileProblem>
    parse(QByteArrayView text, const QString &path = QString(), std::stop_token stop = {});

    // Reads the file at path (a regular file, at most kMaxCountryFileBytes;
    // a pipe is never waited on). Blocks on the disk: keep it off the GUI
    // thread, and ask stop when the table is no longer wanted.
    static Result<CountryTable, CountryFileProblem> read(const QString &path,
                                                         std::stop_token stop = {});

    // Finds the country of a callsign or prefix, in any letter case: an exact
    // "=" entry, else a country's own prefix, else the longest alias prefix.
    // A portable designator counts ("EA8/DL1ABC", "VK2ABC/6"); /P, /M, /QRP
    // and the like do not.
    std::optional<CountryMatch> lookup(QStringView callsign) const;

    const QList<CountryEntity> &entities() const { return m_entities; }
    QString path() const { return m_path; }

private:
    struct Alias {
        int entity = 0;
        int cqZone = 0;
        int ituZone = 0;
        QString continent;
        GeoPoint position;
    };

    CountryMatch matchFor(const Alias &alias, CountryMatch::How how, const QString &text) const;
    std::optional<CountryMatch> longestPrefix(const QString &text) const;

    QString m_path;
    QList<CountryEntity> m_entities;
    QHash<QString, Alias> m_exact;
    QHash<QString, Alias> m_prefixes;
    QHash<QString, int> m_primary;
    qsizetype m_longestPrefix = 0;
};

// Where Debian's hamradio-files puts its country file.
inline constexpr char kDebianCountryFile[] = "/usr/share/hamradio-files/cty.dat";

} // namespace geo
