/*
 * Loads a country file into hash tables and finds the country of a callsign in them. read()
 * fetches the bytes within a size limit and hands them to parse(), which goes through the text one
 * country at a time: a header line, then aliases up to a semicolon. The first problem ends the
 * whole read, so a caller gets a full table or a problem. lookup() then tries the text as a whole
 * before it splits it at slashes and searches for the longest prefix. Loading polls a stop token
 * throughout and reports a stop as a problem of kind Cancelled.
 */
#include "geo/CountryFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace geo {

namespace {

using Problem = CountryFileProblem;

constexpr int kHeaderFields = 8;
constexpr int kMaxCqZone = 40;
constexpr int kMaxItuZone = 90;
// How many characters the check for control characters reads between two
// looks at whether the read is still wanted.
constexpr qsizetype kStopCheckInterval = 65536;

// Operating suffixes that say how, not where: dropped before the look-up.
bool isOperatingSuffix(QStringView part)
{
    // The comparison is case-sensitive, so the part has to be in upper case, as lookup() makes it.
    static const QStringList suffixes = {
        QStringLiteral("P"),   QStringLiteral("M"),    QStringLiteral("A"),
        QStringLiteral("QRP"), QStringLiteral("QRPP"), QStringLiteral("LH"),
        QStringLiteral("LGT"), QStringLiteral("J"),    QStringLiteral("PM"),
    };
    return suffixes.contains(part);
}

// Maritime and aeronautical mobile stations are in no country.
bool isMobileAtSeaOrInTheAir(QStringView part)
{
    return part == u"MM" || part == u"AM";
}

// The line a position is on, counted only for the one problem reported.
int lineAt(QStringView text, qsizetype position)
{
    return int(text.left(position).count(u'\n')) + 1;
}

// A number as QString::toInt() or toDouble() reads it ("-10.00", "+5",
// " 28"), read without their locale machinery, which was most of the time a
// large file took. Longer texts than any number in a country file go the
// slow way.
template <typename Number> std::optional<Number> plainNumber(QStringView text)
{
    // The result is empty unless the whole trimmed text is a number: "28x", an empty text and a
    // value too large for the type are refused.
    text = text.trimmed();
    std::array<char, 32> buffer;
    if (text.size() > qsizetype(buffer.size())) {
        bool ok = false;
        const Number value =
            std::is_integral_v<Number> ? Number(text.toInt(&ok)) : Number(text.toDouble(&ok));
        return ok ? std::optional<Number>(value) : std::nullopt;
    }
    // from_chars takes no plus sign.
    if (text.startsWith(u'+') && !text.mid(1).startsWith(u'-'))
        text = text.mid(1);
    // In "+-5" the plus is still there, and from_chars refuses it. A character beyond ASCII is
    // turned away before the narrowing to char could make another character of it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0x7f)
            return std::nullopt;
        buffer[size_t(i)] = char(text[i].unicode());
    }
    const char *end = buffer.data() + text.size();
    Number value{};
    const auto [stop, error] = std::from_chars(buffer.data(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<int> zoneFrom(QStringView text, int maximum)
{
    const std::optional<int> zone = plainNumber<int>(text);
    if (!zone || *zone < 1 || *zone > maximum)
        return std::nullopt;
    return zone;
}

// The limit holds on both sides of zero. isfinite() is needed because from_chars accepts "nan",
// and as comparisons with that are false, it would slip past the limit.
std::optional<double> numberFrom(QStringView text, double limit)
{
    const std::optional<double> value = plainNumber<double>(text);
    if (!value || !std::isfinite(*value) || std::abs(*value) > limit)
        return std::nullopt;
    return value;
}

// One alias as written. An override left empty means the country's own value, which parse() fills
// in; exact marks an entry for a whole callsign rather than a prefix.
struct AliasText {
    QString name;
    bool exact = false;
    std::optional<int> cqZone;
    std::optional<int> ituZone;
    std::optional<GeoPoint> position;
    std::optional<QString> continent;
};

// One alias with its overrides, "=VK9XX(29)[54]<-10.5/-105.7>".
std::optional<AliasText> parseAlias(QStringView text, Problem::Reason *reason)
{
    // Takes the name up to the first opening character or blank, then overrides until the text
    // ends. They may come in any order, and a repeated one replaces the earlier.
    AliasText alias;
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'=') {
        alias.exact = true;
        ++i;
    }
    const qsizetype nameStart = i;
    auto opensOverride = [](QChar c) {
        return c == u'(' || c == u'[' || c == u'<' || c == u'{' || c == u'~';
    };
    while (i < text.size() && !opensOverride(text[i]) && !text[i].isSpace())
        ++i;
    alias.name = text.mid(nameStart, i - nameStart).toString().toUpper();
    // An empty piece between two commas ends here, and so does a lone "=".
    if (alias.name.isEmpty()) {
        *reason = Problem::EmptyPrefix;
        return std::nullopt;
    }
    *reason = Problem::BadOverride;
    // The failing returns in this loop carry the reason set just above, which is cleared once the
    // loop is through. A blank after the name fails here as well: "DL DK" stops at the blank,
    // which opens no override.
    while (i < text.size()) {
        const QChar open = text[i];
        const QChar close = open == u'('   ? u')'
                            : open == u'[' ? u']'
                            : open == u'<' ? u'>'
                            : open == u'{' ? u'}'
                            : open == u'~' ? u'~'
                                           : QChar();
        if (close.isNull())
            return std::nullopt;
        // The search starts behind the opening character because a tilde is closed by another
        // tilde.
        const qsizetype end = text.indexOf(close, i + 1);
        if (end < 0)
            return std::nullopt;
        const QStringView inside = text.mid(i + 1, end - i - 1);
        i = end + 1;
        if (open == u'(') {
            if (!(alias.cqZone = zoneFrom(inside, kMaxCqZone)))
                return std::nullopt;
        } else if (open == u'[') {
            if (!(alias.ituZone = zoneFrom(inside, kMaxItuZone)))
                return std::nullopt;
        } else if (open == u'<') {
            // Without a slash there is no longitude, and the override is refused. The file counts
            // west as positive, GeoPoint east: <-10.5/-105.7> becomes latitude -10.5, longitude
            // 105.7.
            const qsizetype slash = inside.indexOf(u'/');
            const std::optional<double> lat = numberFrom(inside.left(slash), 90);
            const std::optional<double> westLon =
                slash < 0 ? std::nullopt : numberFrom(inside.mid(slash + 1), 180);
            if (!lat || !westLon)
                return std::nullopt;
            alias.position = GeoPoint{*lat, -*westLon};
        } else if (open == u'{') {
            if (inside.trimmed().isEmpty())
                return std::nullopt;
            alias.continent = inside.trimmed().toString().toUpper();
        } else if (!numberFrom(inside, 24)) {
            return std::nullopt; // ~UTC offset~, read and not used
        }
    }
    *reason = Problem::NoReason;
    return alias;
}

} // namespace

Result<CountryTable, CountryFileProblem>
CountryTable::parse(QByteArrayView bytes, const QString &path, std::stop_token stop)
{
    // Latin-1 turns each byte into one character, so decoding cannot fail and a position in the
    // text is also one in the bytes.
    const QString text = QString::fromLatin1(bytes);
    auto malformed = [&path, &text](qsizetype position, Problem::Reason reason) {
        Problem problem;
        problem.kind = Problem::Malformed;
        problem.path = path;
        problem.line = lineAt(text, position);
        problem.reason = reason;
        return problem;
    };
    auto cancelled = [&path] {
        Problem problem;
        problem.kind = Problem::Cancelled;
        problem.path = path;
        return problem;
    };
    auto isControl = [](char16_t c) {
        return c < 0x20 && c != u'\n' && c != u'\r' && c != u'\t';
    };
    // The whole text is checked before the first country is read, in stretches so that a stop
    // request is noticed in between; the last stretch may be shorter.
    for (qsizetype from = 0; from < text.size(); from += kStopCheckInterval) {
        if (stop.stop_requested())
            return cancelled();
        // Whether the stretch holds one at all, in a loop without an early
        // end that the compiler makes wide; where, only when it does.
        const char16_t *begin = QStringView(text).utf16() + from;
        const char16_t *end = begin + std::min(kStopCheckInterval, text.size() - from);
        bool control = false;
        for (const char16_t *c = begin; c < end; ++c)
            control |= isControl(*c);
        if (control)
            return malformed(std::find_if(begin, end, isControl) - QStringView(text).utf16(),
                             Problem::NotText);
    }

    CountryTable table;
    table.m_path = path;
    QString continent;
    qsizetype pos = 0;
    // One country per pass. At the top, pos stands at the start of the text or behind the previous
    // semicolon; if only blanks are left, the file ended properly.
    for (;;) {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        if (pos >= text.size())
            break;

        if (stop.stop_requested())
            return cancelled();

        // The header: eight fields, each ended by a colon, on one line. Every
        // search here and below stops where its part ends, not at the end of
        // the file: the whole read stays linear in the file's size.
        const qsizetype headerStart = pos;
        std::array<QStringView, kHeaderFields> fields;
        // pos marks the start of the current field and moves behind each colon, so after the
        // eighth it stands where the aliases begin. A line break or the end of the text before
        // that is a HeaderFields problem.
        for (qsizetype i = pos, found = 0; found < kHeaderFields; ++i) {
            if (i >= text.size() || text[i] == u'\n')
                return malformed(headerStart, Problem::HeaderFields);
            if (text[i] == u':') {
                fields[size_t(found++)] = QStringView(text).mid(pos, i - pos);
                pos = i + 1;
            }
        }
        CountryEntity entity;
        entity.name = fields[0].trimmed().toString();
        // The fields are name, CQ zone, ITU zone, continent, latitude, longitude, UTC offset and
        // primary prefix. When several are wrong, the order of the checks below decides which one
        // is reported.
        const std::optional<int> cq = zoneFrom(fields[1], kMaxCqZone);
        const std::optional<int> itu = zoneFrom(fields[2], kMaxItuZone);
        const std::optional<double> lat = numberFrom(fields[4], 90);
        const std::optional<double> westLon = numberFrom(fields[5], 180);
        const std::optional<double> offset = numberFrom(fields[6], 24);
        if (entity.name.isEmpty() || fields[3].trimmed().isEmpty())
            return malformed(headerStart, Problem::HeaderFields);
        if (!cq || !itu)
            return malformed(headerStart, Problem::ZoneNumber);
        if (!lat || !westLon)
            return malformed(headerStart, Problem::PositionNumber);
        if (!offset)
            return malformed(headerStart, Problem::OffsetNumber);
        entity.cqZone = *cq;
        entity.ituZone = *itu;
        // A handful of continents for all countries: one string each, shared.
        if (fields[3].trimmed().compare(continent, Qt::CaseInsensitive) != 0)
            continent = fields[3].trimmed().toString().toUpper();
        entity.continent = continent;
        entity.position = GeoPoint{*lat, -*westLon};
        entity.utcOffset = *offset;
        QStringView prefix = fields[7].trimmed();
        // The star is a mark and not part of the prefix: it sets waeOnly and is dropped.
        if (prefix.startsWith(u'*')) {
            entity.waeOnly = true;
            prefix = prefix.mid(1);
        }
        if (prefix.isEmpty())
            return malformed(headerStart, Problem::EmptyPrefix);
        entity.primaryPrefix = prefix.toString();
        // Taken before the append, so it is the place the new country will have. The tables keep
        // this index rather than a pointer, as a growing list may move its elements.
        const int index = int(table.m_entities.size());
        table.m_primary.insert(entity.primaryPrefix.toUpper(), index);
        table.m_entities.append(std::move(entity));
        // Until the next country is added.
        const CountryEntity &country = table.m_entities.last();

        // The aliases, up to the semicolon.
        const qsizetype end = text.indexOf(u';', pos);
        // The line reported is that of the country's header, not the end of the file.
        if (end < 0)
            return malformed(headerStart, Problem::Unterminated);
        while (pos < end) {
            // One country may hold most of the file's prefixes.
            if (stop.stop_requested())
                return cancelled();
            // The view ends at the semicolon. The last alias has no comma after it, so its end is
            // the semicolon itself.
            qsizetype comma = QStringView(text).mid(pos, end - pos).indexOf(u',');
            comma = comma < 0 ? end : pos + comma;
            const QStringView piece = QStringView(text).mid(pos, comma - pos).trimmed();
            Problem::Reason reason = Problem::NoReason;
            const std::optional<AliasText> alias = parseAlias(piece, &reason);
            // An empty piece has no character of its own to point at, so its line comes from pos.
            // Otherwise the line is that of the alias, however far below the header.
            if (!alias)
                return malformed(piece.isEmpty() ? pos : piece.data() - text.data(), reason);
            Alias entry;
            entry.entity = index;
            // Overrides are merged with the country's values now, so an entry is complete and a
            // look-up needs no fallback. For =VK9XX(29) only the CQ zone comes from the alias.
            entry.cqZone = alias->cqZone.value_or(country.cqZone);
            entry.ituZone = alias->ituZone.value_or(country.ituZone);
            entry.continent = alias->continent.value_or(country.continent);
            entry.position = alias->position.value_or(country.position);
            // The first entry for a text holds, as a file read top-down would.
            QHash<QString, Alias> &into = alias->exact ? table.m_exact : table.m_prefixes;
            if (!into.contains(alias->name))
                into.insert(alias->name, entry);
            // longestPrefix() searches m_prefixes alone, so exact callsigns do not count towards
            // the length it starts from.
            if (!alias->exact)
                table.m_longestPrefix = std::max(table.m_longestPrefix, alias->name.size());
            pos = comma + 1;
        }
        pos = end + 1;
    }
    if (table.m_entities.isEmpty()) {
        Problem problem;
        problem.kind = Problem::Empty;
        problem.path = path;
        return problem;
    }
    return table;
}

// Holds the whole file in memory before parsing. Each way out after a successful open closes the
// descriptor first, and the stop token goes on to parse(), so a stop works there too.
Result<CountryTable, CountryFileProblem> CountryTable::read(const QString &path,
                                                            std::stop_token stop)
{
    auto failed = [&path](Problem::Kind kind, int errorCode = 0) {
        Problem problem;
        problem.kind = kind;
        problem.path = path;
        problem.errorCode = errorCode;
        return problem;
    };
    // Non-blocking, so a named pipe in its place cannot hold the reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(errno == ENOENT ? Problem::Missing : Problem::Unreadable, errno);
    struct stat status {};
    // The checks use the open descriptor and not the path, so they hold for the very file that is
    // read. errno is saved first because close() may change it.
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(Problem::Unreadable, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return failed(Problem::NotARegularFile, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    if (status.st_size > kMaxCountryFileBytes) {
        ::close(fd);
        return failed(Problem::TooLarge, EFBIG);
    }
    QByteArray bytes;
    // Only a hint that spares regrowth: the loop reads to the end of the file, whatever its size
    // was at the start.
    bytes.reserve(qsizetype(status.st_size));
    char buffer[65536];
    for (;;) {
        if (stop.stop_requested()) {
            ::close(fd);
            return failed(Problem::Cancelled);
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failed(Problem::Unreadable, error);
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        // It grew while we read.
        if (bytes.size() > kMaxCountryFileBytes) {
            ::close(fd);
            return failed(Problem::TooLarge, EFBIG);
        }
    }
    ::close(fd);
    return parse(bytes, path, stop);
}

// The match carries both the country and the values in force for the alias, so its zones,
// continent and position may differ from those in match.entity.
CountryMatch CountryTable::matchFor(const Alias &alias, CountryMatch::How how,
                                    const QString &text) const
{
    CountryMatch match;
    match.entity = m_entities.at(alias.entity);
    match.how = how;
    match.matched = text;
    match.cqZone = alias.cqZone;
    match.ituZone = alias.ituZone;
    match.continent = alias.continent;
    match.position = alias.position;
    return match;
}

// Tries the longest candidate first, so the most specific prefix wins. With only "VK" and "VK9X"
// in the table, "VK9XYZ" starts at length 4 and finds VK9X at once.
std::optional<CountryMatch> CountryTable::longestPrefix(const QString &text) const
{
    for (qsizetype length = std::min(text.size(), m_longestPrefix); length > 0; --length) {
        const QString prefix = text.left(length);
        const auto found = m_prefixes.constFind(prefix);
        if (found != m_prefixes.constEnd())
            return matchFor(*found, CountryMatch::Prefix, prefix);
    }
    return std::nullopt;
}

// The whole text is tried first, as an exact callsign and then as a primary prefix, so entries
// that contain a slash are found before the text is split. Only then do the parts around the
// slashes decide.
std::optional<CountryMatch> CountryTable::lookup(QStringView callsign) const
{
    const QString text = callsign.trimmed().toString().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    if (const auto exact = m_exact.constFind(text); exact != m_exact.constEnd())
        return matchFor(*exact, CountryMatch::ExactCallsign, text);
    if (const auto primary = m_primary.constFind(text); primary != m_primary.constEnd()) {
        const CountryEntity &entity = m_entities.at(*primary);
        // m_primary holds only an index, so an alias with the country's own values is made up for
        // matchFor().
        Alias own;
        own.entity = *primary;
        own.cqZone = entity.cqZone;
        own.ituZone = entity.ituZone;
        own.continent = entity.continent;
        own.position = entity.position;
        return matchFor(own, CountryMatch::PrimaryPrefix, text);
    }

    QStringList parts = text.split(u'/');
    // A slash at either end, or two in a row, leaves an empty part: "DL1ABC/" matches nothing
    // unless the file lists it so.
    if (parts.contains(QString()))
        return std::nullopt;
    for (const QString &part : std::as_const(parts)) {
        if (isMobileAtSeaOrInTheAir(part))
            return std::nullopt;
    }
    // Several may follow one another, as in "DL1ABC/P/QRP". One part is left standing, so a text
    // of just "P" is still looked up.
    while (parts.size() > 1 && isOperatingSuffix(parts.last()))
        parts.removeLast();
    if (parts.size() == 1)
        return longestPrefix(parts.first());

    // A digit alone moves the call to that call area: "W1AW/6" is a W6.
    if (parts.size() == 2 && parts[1].size() == 1 && parts[1][0].isDigit()) {
        // The last digit gives way, but not the first character: W1AW with 6 becomes W6AW. A call
        // without a digit after its first character is looked up unchanged.
        QString moved = parts[0];
        for (qsizetype i = moved.size() - 1; i > 0; --i) {
            if (moved[i].isDigit()) {
                moved[i] = parts[1][0];
                break;
            }
        }
        return longestPrefix(moved);
    }
    // Otherwise the shorter part says where: "EA8/DL1ABC", "DL1ABC/VK9X".
    const QString *where = &parts.first();
    // On equal lengths the earlier part stays.
    for (const QString &part : std::as_const(parts)) {
        if (part.size() < where->size())
            where = &part;
    }
    // A primary prefix takes its country's own values unless an exact entry exists for it. The
    // text has no slash, so the nested call does not split again.
    if (const auto primary = m_primary.constFind(*where); primary != m_primary.constEnd()) {
        const QString ownPrefix = *where;
        return lookup(ownPrefix);
    }
    return longestPrefix(*where);
}

} // namespace geo
