/*
 * Checks the reading of country data in the CTY format and the lookup of callsigns in it. Lookups
 * run on a small sample parsed from memory, while refused input is mostly written to a temporary
 * directory first, so that the path appears in the message compared. Where a slot has a partner
 * ending in _data, Qt Test calls the partner to fill a table of rows and then runs the slot once
 * for each row. The tests share no state, except that the table read from Debian's file is kept
 * from row to row, so they can run in any order.
 */
#include "geo/CountryFile.h"
#include "support/CountryFiles.h"
#include "wording/AimWording.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A few countries in the format of the contest loggers' cty.dat: aliases
// over several lines, "=" callsigns, zone and position overrides, a WAE-only
// country, a primary prefix with a stroke, and a prefix inside another's.
const QByteArray kSmallCountryFile =
    R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR,Y2,Y3,
    =DA0BHV/LH;
Australia:                30:  59:  OC:  -23.70:  -132.33:   -10.0:  VK:
    AX,VI,VJ,VK,VL,=VK9MAV,
    VK4[55],VK6(29)[58];
Christmas Island:         29:  54:  OC:  -10.37:  -105.67:    -7.0:  VK9X:
    VK9X;
Fiji:                     32:  56:  OC:  -17.78:  -177.92:   -12.0:  3D2:
    3D2,=3D5X;
Rotuma Island:            32:  56:  OC:  -12.48:  -177.08:   -12.0:  3D2/r:
    =3D2AG/P,=3D2R;
Canary Islands:           33:  36:  AF:   28.32:    15.85:     0.0:  EA8:
    EA8,EH8;
Spain:                    14:  37:  EU:   40.32:     3.43:    -1.0:  EA:
    AM,AN,AO,EA,EB,EC,ED,EE,EF,EG,EH;
United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:
    AA,K,N,W,=W1AW(5)[8]<41.71/72.73>{NA}~-5.0~,
    KH6(31)[61]<21.12/157.48>{OC};
Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:
    IT9;
Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:
    I,IK,IZ;
)";

// Each call writes to the same name in the directory, so a second call replaces the first file's
// contents. The QFile is closed as it goes out of scope, so the bytes are written out before the
// caller reads the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &contents)
{
    const QString path = dir.filePath(QStringLiteral("cty.dat"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(contents);
    return path;
}

// For a failed check: why the table could not be read (the message is
// built whether or not the check fails).
QByteArray problemOf(const Result<geo::CountryTable, geo::CountryFileProblem> &table)
{
    // The error is asked for only when there is no table. The text becomes UTF-8 bytes because
    // QVERIFY2 takes a plain char pointer.
    return table ? QByteArray() : wording::describe(table.error()).toUtf8();
}

} // namespace

// Reading the CTY country file and looking callsigns up in it.
class TestCountryFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookup_data();
    void lookup();
    void unknownCallsigns_data();
    void unknownCallsigns();
    void malformedFiles_data();
    void malformedFiles();
    void unusableFiles();
    void largestFileAllowedIsReadWhole();
    void stoppedReadGivesUp();
    void debianCountryFile_data();
    void debianCountryFile();
};

// Each row gives a callsign and all that the sample must yield for it. Several rows lead to the
// same country by different routes, so the "how" column is often what tells the right route from a
// wrong one.
void TestCountryFile::lookup_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("prefix");
    // Held as a plain int, so the enum needs no registration with Qt's meta-type system; lookup()
    // casts the result to match.
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("cqZone");
    QTest::addColumn<int>("ituZone");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude"); // east positive: the file's west is negated

    const QString germany = QStringLiteral("Fed. Rep. of Germany");
    const QString australia = QStringLiteral("Australia");
    const QString usa = QStringLiteral("United States");
    const int exact = geo::CountryMatch::ExactCallsign;
    const int primary = geo::CountryMatch::PrimaryPrefix;
    const int prefix = geo::CountryMatch::Prefix;
    QTest::newRow("German callsign")
        << "DL1ABC" << germany << "DL" << prefix << 14 << 28 << 51.0 << 10.0;
    QTest::newRow("German callsign in lower case")
        << "dj7xy" << germany << "DL" << prefix << 14 << 28 << 51.0 << 10.0;
    // Y3 is the last alias of its line, with the list going on below it, so a reader that stopped
    // at the line's end or lost its last entry would fail here.
    QTest::newRow("German callsign on a continued line")
        << "Y31ZZ" << germany << "DL" << prefix << 14 << 28 << 51.0 << 10.0;
    QTest::newRow("exact callsign with a stroke")
        << "DA0BHV/LH" << germany << "DL" << exact << 14 << 28 << 51.0 << 10.0;
    QTest::newRow("German portable, suffix /P")
        << "DL1ABC/P" << germany << "DL" << prefix << 14 << 28 << 51.0 << 10.0;
    // VK is both the header's own prefix and an alias in the list; a callsign that is just this
    // prefix must be reported as the primary one.
    QTest::newRow("prefix VK") << "VK" << australia << "VK" << primary << 30 << 59 << -23.7
                               << 132.33;
    // VK4[55] replaces the ITU zone alone: 59 becomes 55, while the CQ zone stays the header's 30.
    QTest::newRow("ITU zone override")
        << "VK4ABC" << australia << "VK" << prefix << 30 << 55 << -23.7 << 132.33;
    QTest::newRow("CQ and ITU zone override")
        << "vk6xyz" << australia << "VK" << prefix << 29 << 58 << -23.7 << 132.33;
    // Both VK and VK9X begin this callsign. Taking the shorter one would give Australia with zones
    // 30 and 59 instead of 29 and 54.
    QTest::newRow("longest prefix wins over VK")
        << "VK9XY"
        << "Christmas Island"
        << "VK9X" << prefix << 29 << 54 << -10.37 << 105.67;
    // VK9MAV does not begin with VK9X and would reach Australia through VK anyway, so only the
    // exact match in the "how" column shows that the "=" entry was used.
    QTest::newRow("exact callsign inside a longer prefix")
        << "VK9MAV" << australia << "VK" << exact << 30 << 59 << -23.7 << 132.33;
    // The sample spells this prefix 3D2/r and lists it in the header alone, not among the aliases.
    // It must still be found, whatever the case, and the result keeps the file's spelling.
    QTest::newRow("3D2/R is Rotuma") << "3D2/R"
                                     << "Rotuma Island"
                                     << "3D2/r" << primary << 32 << 56 << -12.48 << 177.08;
    QTest::newRow("3D2 callsign is Fiji") << "3D2ABC"
                                          << "Fiji"
                                          << "3D2" << prefix << 32 << 56 << -17.78 << 177.92;
    // 3D2R also begins with Fiji's prefix 3D2, so an exact callsign has to win over a prefix of
    // another country.
    QTest::newRow("exact Rotuma callsign") << "3D2R"
                                           << "Rotuma Island"
                                           << "3D2/r" << exact << 32 << 56 << -12.48 << 177.08;
    // The whole text has to be tried before /P is dropped: 3D2AG alone is no exact entry and would
    // fall to Fiji through 3D2.
    QTest::newRow("exact callsign with /P") << "3D2AG/P"
                                            << "Rotuma Island"
                                            << "3D2/r" << exact << 32 << 56 << -12.48 << 177.08;
    QTest::newRow("portable prefix before the call")
        << "EA8/DL1ABC"
        << "Canary Islands"
        << "EA8" << primary << 33 << 36 << 28.32 << -15.85;
    // Of the three parts, P says nothing about the place and EA8 names a country, so EA8 decides
    // over the home callsign DL1ABC.
    QTest::newRow("portable prefix after the call")
        << "DL1ABC/EA8/P"
        << "Canary Islands"
        << "EA8" << primary << 33 << 36 << 28.32 << -15.85;
    // VK4 is an alias and not the header's prefix, so the match counts as a prefix, and its [55]
    // applies just as it does to VK4ABC.
    QTest::newRow("portable prefix with a zone override")
        << "VK4/DL1ABC" << australia << "VK" << prefix << 30 << 55 << -23.7 << 132.33;
    QTest::newRow("longest prefix EA8 over EA") << "EA8AB"
                                                << "Canary Islands"
                                                << "EA8" << prefix << 33 << 36 << 28.32 << -15.85;
    QTest::newRow("Spain") << "EA1XYZ"
                           << "Spain"
                           << "EA" << prefix << 14 << 37 << 40.32 << -3.43;
    // The entry's position <41.71/72.73> replaces the header's 37.53 and 91.67, with the
    // longitude's sign turned as for headers. Its zones equal the header's, so only the position
    // shows the override here. The continent and time offset behind it must not upset the reading.
    QTest::newRow("position override of an exact callsign")
        << "W1AW" << usa << "K" << exact << 5 << 8 << 41.71 << -72.73;
    QTest::newRow("position override of a prefix")
        << "KH6XX" << usa << "K" << prefix << 31 << 61 << 21.12 << -157.48;
    // A lone digit after the stroke does not change the country: the match is still by prefix,
    // with the header's zones and position.
    QTest::newRow("call area moved")
        << "W1ABC/6" << usa << "K" << prefix << 5 << 8 << 37.53 << -91.67;
    // The star in front of IT9 in the sample marks the country and is no part of the prefix. IT9
    // also has to win over Italy's shorter I.
    QTest::newRow("WAE-only country") << "IT9ABC"
                                      << "Sicily"
                                      << "IT9" << prefix << 15 << 28 << 37.5 << 14.0;
    QTest::newRow("blanks around") << "  i2xyz "
                                   << "Italy"
                                   << "I" << prefix << 15 << 28 << 42.82 << 12.58;
}

void TestCountryFile::lookup()
{
    QFETCH(QString, callsign);
    QFETCH(QString, country);
    QFETCH(QString, prefix);
    QFETCH(int, how);
    QFETCH(int, cqZone);
    QFETCH(int, ituZone);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const auto table = geo::CountryTable::parse(kSmallCountryFile);
    QVERIFY2(table, problemOf(table).constData());
    const std::optional<geo::CountryMatch> match = table->lookup(callsign);
    // QVERIFY returns from the test on failure, so the optional is never dereferenced empty below.
    QVERIFY(match);
    QCOMPARE(match->entity.name, country);
    QCOMPARE(match->entity.primaryPrefix, prefix);
    QCOMPARE(int(match->how), how);
    QCOMPARE(match->cqZone, cqZone);
    QCOMPARE(match->ituZone, ituZone);
    // QCOMPARE compares doubles with a small relative tolerance, so rounding in the parsed
    // decimals does not matter.
    QCOMPARE(match->position.latitude, latitude);
    QCOMPARE(match->position.longitude, longitude);
}

// Callsigns that must give no match at all, rather than a guess from the part that could be
// recognised.
void TestCountryFile::unknownCallsigns_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::newRow("no such prefix") << "QQ1ABC";
    // DL1ABC alone would be Germany, so /MM must not be dropped the way /P is.
    QTest::newRow("maritime mobile") << "DL1ABC/MM";
    // AM is also an alias of Spain in the sample. Taken for a portable prefix, it would place this
    // station there.
    QTest::newRow("aeronautical mobile") << "W1ABC/AM";
    // DL1ABC/P is found, but an empty part between two strokes makes the whole callsign invalid.
    QTest::newRow("empty part") << "DL1ABC//P";
    QTest::newRow("empty") << "";
}

void TestCountryFile::unknownCallsigns()
{
    QFETCH(QString, callsign);
    const auto table = geo::CountryTable::parse(kSmallCountryFile);
    QVERIFY(table);
    QVERIFY(!table->lookup(callsign));
}

void TestCountryFile::malformedFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message"); // %1 is the path

    const QByteArray good = "Fiji: 32: 56: OC: -17.78: -177.92: -12.0: 3D2:\n    3D2;\n";
    QTest::newRow("empty file") << QByteArray()
                                << "%1 holds no country: it is not a country file in the CTY "
                                   "format.";
    QTest::newRow("header with seven fields")
        << good + "Rotuma: 32: 56: OC: -12.48: -177.08: 3D2/r:\n    =3D2R;\n"
        << "%1 is not a country file in the CTY format: line 3: a country's first line needs "
           "eight fields, each ended by a colon.";
    // The whole field has to be a number; reading the leading 3 and ignoring the rest would let
    // this through.
    QTest::newRow("zone not a number")
        << QByteArray("Fiji: 3x: 56: OC: -17.78: -177.92: -12.0: 3D2:\n 3D2;")
        << "%1 is not a country file in the CTY format: line 1: a CQ or ITU zone is not a "
           "number in range.";
    QTest::newRow("latitude beyond 90")
        << QByteArray("Fiji: 32: 56: OC: -97.78: -177.92: -12.0: 3D2:\n 3D2;")
        << "%1 is not a country file in the CTY format: line 1: a latitude or longitude is not "
           "a number in range.";
    QTest::newRow("unclosed override")
        << good + "Rotuma: 32: 56: OC: -12.48: -177.08: -12.0: 3D2/r:\n    3D2,\n    =3D2R[56;\n"
        << "%1 is not a country file in the CTY format: line 5: an override in brackets is not "
           "closed or not a number.";
    QTest::newRow("empty alias")
        << QByteArray("Fiji: 32: 56: OC: -17.78: -177.92: -12.0: 3D2:\n 3D2,,3D5;")
        << "%1 is not a country file in the CTY format: line 2: a prefix is empty.";
    QTest::newRow("last country without its semicolon")
        << good + "Rotuma: 32: 56: OC: -12.48: -177.08: -12.0: 3D2/r:\n    =3D2R\n"
        << "%1 is not a country file in the CTY format: line 3: the last country's prefixes "
           "lack their semicolon.";
    // The length of 10 is given because the data holds zero bytes, at which a plain C string would
    // end. The literal is split after \x7f, since the E that follows would otherwise be read as
    // another hex digit.
    QTest::newRow("binary data") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\0\0\0",
                                               10)
                                 << "%1 is not a country file in the CTY format: line 1: it "
                                    "holds control characters.";
    QTest::newRow("a control character far into the file")
        << good.repeated(2000) + "Rotuma: 32: 56: OC: -12.48: -177.08: -12.0: 3D2/r:\x01\n"
        << "%1 is not a country file in the CTY format: line 4001: it holds control "
           "characters.";
    // A line without colons is one single field, so it fails as a header although it ends in a
    // semicolon.
    QTest::newRow("the CSV file instead")
        << QByteArray("3D2,Fiji,176,OC,56,32,-17.78,-177.92,-12.0,3D2 =3D5X;\n")
        << "%1 is not a country file in the CTY format: line 1: a country's first line needs "
           "eight fields, each ended by a colon.";
}

// Reads through a real file, unlike lookup(), because the message names the path that replaces %1.
void TestCountryFile::malformedFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = writeFile(dir, contents);
    const auto table = geo::CountryTable::read(path);
    QVERIFY(!table);
    QCOMPARE(wording::describe(table.error()), message.arg(path));
}

// Problems with the path or the file itself, each to be reported before its contents matter.
void TestCountryFile::unusableFiles()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nothing.dat"));
    QCOMPARE(wording::describe(geo::CountryTable::read(missing).error()),
             QStringLiteral("The country file %1 does not exist.").arg(missing));

    QCOMPARE(wording::describe(geo::CountryTable::read(dir.path()).error()),
             QStringLiteral("The country file %1 is not a regular file.").arg(dir.path()));

    // A named pipe with no writer: refused at once, never waited on.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that opened it
    // plainly would hang the test here.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(geo::CountryTable::read(pipe).error().kind, geo::CountryFileProblem::NotARegularFile);

    // An empty file stretched to one byte over the limit, the smallest size that must be refused.
    const QString big = writeFile(dir, QByteArray());
    QVERIFY(QFile::resize(big, geo::kMaxCountryFileBytes + 1));
    QCOMPARE(wording::describe(geo::CountryTable::read(big).error()),
             QStringLiteral("%1 is too large for a country file (more than 16 MB).").arg(big));

    // Root may read a file whatever its permission bits say, so the refusal cannot be provoked
    // when running as root.
    if (::geteuid() != 0) {
        // Same path as the oversized file above: rewriting it brings the size back under the
        // limit, so that the permission is what fails.
        const QString locked = writeFile(dir, kSmallCountryFile);
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        QCOMPARE(
            wording::describe(geo::CountryTable::read(locked).error()),
            QStringLiteral("The country file %1 cannot be read: Permission denied.").arg(locked));
    }
}

// The counterpart of the oversized file in unusableFiles(): exactly the limit is still accepted,
// and the last country shows that nothing was cut off.
void TestCountryFile::largestFileAllowedIsReadWhole()
{
    int countries = 0;
    const QByteArray text = commaLessCountryFile(geo::kMaxCountryFileBytes, &countries);
    QCOMPARE(text.size(), geo::kMaxCountryFileBytes);
    QTemporaryDir dir;
    const auto table = geo::CountryTable::read(writeFile(dir, text));
    QVERIFY2(table, problemOf(table).constData());
    QCOMPARE(table->entities().size(), countries);
    // Country number n has the prefix Q followed by n in base 36. For 1000, which is 27 * 36 + 28,
    // that is QRS. QString::number gives lower-case digits, hence toUpper().
    const QString last = QStringLiteral("Q") + QString::number(countries, 36).toUpper();
    for (const QString &prefix : {QStringLiteral("Q1"), last}) {
        // The added /P makes the lookup take the text apart at the stroke, even in a table this
        // large.
        const std::optional<geo::CountryMatch> match = table->lookup(prefix + QStringLiteral("/P"));
        QVERIFY2(match, qPrintable(prefix));
        QCOMPARE(match->entity.primaryPrefix, prefix);
    }
    QCOMPARE(table->lookup(last)->entity.name, QStringLiteral("Country %1").arg(countries));
}

void TestCountryFile::stoppedReadGivesUp()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSmallCountryFile);
    std::stop_source stop;
    // Stopped before the reading starts, so the outcome does not depend on timing. read() and
    // parse() are each given the token, as both must heed it.
    stop.request_stop();
    const auto read = geo::CountryTable::read(path, stop.get_token());
    QVERIFY(!read);
    QCOMPARE(read.error().kind, geo::CountryFileProblem::Cancelled);
    const auto parsed = geo::CountryTable::parse(kSmallCountryFile, path, stop.get_token());
    QVERIFY(!parsed);
    QCOMPARE(parsed.error().kind, geo::CountryFileProblem::Cancelled);
    // Not stopped, the same file reads.
    QVERIFY(geo::CountryTable::read(path, std::stop_source().get_token()));
}

void TestCountryFile::debianCountryFile_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<QString>("country");
    QTest::newRow("German callsign") << "DL1ABC"
                                     << "Fed. Rep. of Germany";
    QTest::newRow("German callsign from the old Y2 block") << "Y21KL"
                                                           << "Fed. Rep. of Germany";
    QTest::newRow("prefix VK") << "VK"
                               << "Australia";
    QTest::newRow("3D2/R") << "3D2/R"
                           << "Rotuma Island";
    QTest::newRow("Fiji") << "3D2XYZ"
                          << "Fiji";
    // Debian's file names the country in full, unlike the small sample's "United States".
    QTest::newRow("W1AW") << "W1AW"
                          << "United States of America";
    QTest::newRow("Canary Islands portable") << "EA8/DL1ABC"
                                             << "Canary Islands";
    QTest::newRow("Sicily, counted for WAE") << "IT9ABC"
                                             << "Sicily";
}

void TestCountryFile::debianCountryFile()
{
    QFETCH(QString, callsign);
    QFETCH(QString, country);
    const QString path = QString::fromLatin1(geo::kDebianCountryFile);
    // Skipped before the table below is set up, so a missing package does not count as a failed
    // read.
    if (!QFile::exists(path))
        QSKIP("Debian's country file is not installed (package hamradio-files)");
    // Static, so the file is read for the first row alone and the table serves the later ones. A
    // failed read is kept too and fails each row with the same message.
    static const auto table = geo::CountryTable::read(path);
    QVERIFY2(table, problemOf(table).constData());
    // A low bar that catches a file read only in part without tying the test to the count in one
    // release of the package.
    QVERIFY(table->entities().size() > 300);
    const std::optional<geo::CountryMatch> match = table->lookup(callsign);
    QVERIFY(match);
    QCOMPARE(match->entity.name, country);
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCountryFile)
#include "tst_countryfile.moc"
