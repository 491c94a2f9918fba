#include "geo/CountryFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace geo {

namespace {

using Problem = CountryFileProblem;

constexpr int kHeaderFields = 8;
constexpr int kMaxCqZone = 40;
constexpr int kMaxItuZone = 90;

// Operating suffixes that say how, not where: dropped before the look-up.
bool isOperatingSuffix(QStringView part)
{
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

class Lines {
public:
    explicit Lines(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n')
                m_breaks.append(i);
        }
    }
    int at(qsizetype position) const
    {
        return int(std::lower_bound(m_breaks.begin(), m_breaks.end(), position) -
                   m_breaks.begin()) +
               1;
    }

private:
    QList<qsizetype> m_breaks;
};

std::optional<int> zoneFrom(QStringView text, int maximum)
{
    bool ok = false;
    const int zone = text.trimmed().toInt(&ok);
    if (!ok || zone < 1 || zone > maximum)
        return std::nullopt;
    return zone;
}

std::optional<double> numberFrom(QStringView text, double limit)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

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
    AliasText alias;
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'=') {
        alias.exact = true;
        ++i;
    }
    const qsizetype nameStart = i;
    static const QString openers = QStringLiteral("([<{~");
    while (i < text.size() && !openers.contains(text[i]) && !text[i].isSpace())
        ++i;
    alias.name = text.mid(nameStart, i - nameStart).toString().toUpper();
    if (alias.name.isEmpty()) {
        *reason = Problem::EmptyPrefix;
        return std::nullopt;
    }
    *reason = Problem::BadOverride;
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

Result<CountryTable, CountryFileProblem> CountryTable::parse(QByteArrayView bytes,
                                                             const QString &path)
{
    const QString text = QString::fromLatin1(bytes);
    const Lines lines(text);
    auto malformed = [&path, &lines](qsizetype position, Problem::Reason reason) {
        Problem problem;
        problem.kind = Problem::Malformed;
        problem.path = path;
        problem.line = lines.at(position);
        problem.reason = reason;
        return problem;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t')
            return malformed(i, Problem::NotText);
    }

    CountryTable table;
    table.m_path = path;
    qsizetype pos = 0;
    for (;;) {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        if (pos >= text.size())
            break;

        // The header: eight fields, each ended by a colon, on one line.
        const qsizetype headerStart = pos;
        qsizetype lineEnd = text.indexOf(u'\n', pos);
        if (lineEnd < 0)
            lineEnd = text.size();
        QList<QStringView> fields;
        while (fields.size() < kHeaderFields) {
            const qsizetype colon = text.indexOf(u':', pos);
            if (colon < 0 || colon > lineEnd)
                return malformed(headerStart, Problem::HeaderFields);
            fields.append(QStringView(text).mid(pos, colon - pos));
            pos = colon + 1;
        }
        CountryEntity entity;
        entity.name = fields[0].trimmed().toString();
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
        entity.continent = fields[3].trimmed().toString().toUpper();
        entity.position = GeoPoint{*lat, -*westLon};
        entity.utcOffset = *offset;
        QStringView prefix = fields[7].trimmed();
        if (prefix.startsWith(u'*')) {
            entity.waeOnly = true;
            prefix = prefix.mid(1);
        }
        if (prefix.isEmpty())
            return malformed(headerStart, Problem::EmptyPrefix);
        entity.primaryPrefix = prefix.toString();
        const int index = int(table.m_entities.size());
        table.m_entities.append(entity);
        table.m_primary.insert(entity.primaryPrefix.toUpper(), index);

        // The aliases, up to the semicolon.
        const qsizetype end = text.indexOf(u';', pos);
        if (end < 0)
            return malformed(headerStart, Problem::Unterminated);
        while (pos < end) {
            qsizetype comma = text.indexOf(u',', pos);
            if (comma < 0 || comma > end)
                comma = end;
            const QStringView piece = QStringView(text).mid(pos, comma - pos).trimmed();
            Problem::Reason reason = Problem::NoReason;
            const std::optional<AliasText> alias = parseAlias(piece, &reason);
            if (!alias)
                return malformed(piece.isEmpty() ? pos : piece.data() - text.data(), reason);
            Alias entry;
            entry.entity = index;
            entry.cqZone = alias->cqZone.value_or(entity.cqZone);
            entry.ituZone = alias->ituZone.value_or(entity.ituZone);
            entry.continent = alias->continent.value_or(entity.continent);
            entry.position = alias->position.value_or(entity.position);
            // The first entry for a text holds, as a file read top-down would.
            QHash<QString, Alias> &into = alias->exact ? table.m_exact : table.m_prefixes;
            if (!into.contains(alias->name))
                into.insert(alias->name, entry);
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

Result<CountryTable, CountryFileProblem> CountryTable::read(const QString &path)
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
    char buffer[65536];
    for (;;) {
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
    return parse(bytes, path);
}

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

std::optional<CountryMatch> CountryTable::lookup(QStringView callsign) const
{
    const QString text = callsign.trimmed().toString().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    if (const auto exact = m_exact.constFind(text); exact != m_exact.constEnd())
        return matchFor(*exact, CountryMatch::ExactCallsign, text);
    if (const auto primary = m_primary.constFind(text); primary != m_primary.constEnd()) {
        const CountryEntity &entity = m_entities.at(*primary);
        Alias own;
        own.entity = *primary;
        own.cqZone = entity.cqZone;
        own.ituZone = entity.ituZone;
        own.continent = entity.continent;
        own.position = entity.position;
        return matchFor(own, CountryMatch::PrimaryPrefix, text);
    }

    QStringList parts = text.split(u'/');
    if (parts.contains(QString()))
        return std::nullopt;
    for (const QString &part : std::as_const(parts)) {
        if (isMobileAtSeaOrInTheAir(part))
            return std::nullopt;
    }
    while (parts.size() > 1 && isOperatingSuffix(parts.last()))
        parts.removeLast();
    if (parts.size() == 1)
        return longestPrefix(parts.first());

    // A digit alone moves the call to that call area: "W1AW/6" is a W6.
    if (parts.size() == 2 && parts[1].size() == 1 && parts[1][0].isDigit()) {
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
    for (const QString &part : std::as_const(parts)) {
        if (part.size() < where->size())
            where = &part;
    }
    if (const auto primary = m_primary.constFind(*where); primary != m_primary.constEnd()) {
        const QString ownPrefix = *where;
        return lookup(ownPrefix);
    }
    return longestPrefix(*where);
}

} // namespace geo
