/*
 * Feeds lines of text to geo::resolveAim and geo::resolveStation and checks the kind, the point
 * and the read-back text of what comes out, or the message that wording::describe makes of the
 * error. Each table test takes its rows from the _data function of the same name, so columns, row
 * values and QFETCH names have to change together. The aim tests share one country table, which
 * initTestCase parses before they run. The last test passes resolved aims on to geo::bearingsTo,
 * with and without a station.
 */
#include "geo/AimTarget.h"
#include "wording/AimWording.h"

#include <QTest>

#include <cmath>

// Makes the notation known to Qt's meta-type system, so that it can be a column of a test table:
// localForms_data adds one and localForms fetches it. The macro has to stand outside every
// namespace.
Q_DECLARE_METATYPE(geo::CoordinateNotation)

namespace {

// Longitudes count west as positive here: Germany's -10.00 comes out as 10.0 east in
// accepted_data. France, Italy and Japan are present for the refused locators: F, IO and JN are
// prefixes of theirs, so FN31pz, IO91wz and JN58ZZ would find a country if a mistyped locator were
// ever looked up as a callsign.
const QByteArray kCountries =
    R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;
Greece:                   20:  28:  EU:   39.78:   -21.78:    -2.0:  SV:
    J4,SV,SW,SX,SY,SZ;
France:                   14:  27:  EU:   46.00:    -2.00:    -1.0:  F:
    F,HW,HX,HY,TH,TM,TO,TP,TQ,TV,TW,TX;
Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:
    I,IA,IB,IC,ID,IE,IF,II,IJ,IK,IL,IM,IN,IO,IQ,IR,IU,IV,IW,IY,IZ;
Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:
    7J,7K,7L,7M,7N,8J,8K,8L,8M,8N,JA,JE,JF,JG,JH,JI,JJ,JK,JL,JM,JN,JO,JP,JQ,JR,JS;
)";

} // namespace

// What the aim entry (and a preset, and the station) makes of a line of text.
class TestAimTarget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void localForms_data();
    void localForms();
    void stations_data();
    void stations();
    void bearingsNeedAStationForPlacesOnly();

private:
    // Empty until initTestCase has filled it. The tests dereference it unchecked, which holds
    // because QTest runs no test function once initTestCase has failed.
    std::optional<geo::CountryTable> m_countries;
};

// QTest calls this once, before the first test function.
void TestAimTarget::initTestCase()
{
    // Keeps whatever formats numbers through the default locale independent of the machine's
    // settings; the expected texts are written with decimal points.
    QLocale::setDefault(QLocale::c());
    auto table = geo::CountryTable::parse(kCountries);
    // Returns from the function on a parse error, so value() below is reached with a table in
    // hand.
    QVERIFY(table);
    m_countries = std::move(table).value();
}

// Text that resolves, with the kind it is taken for, the normalised text kept and the point it
// stands for.
void TestAimTarget::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    // Held as ints because the kind column is an int: a value streamed into a row must have
    // exactly its column's type.
    const int locator = geo::AimTarget::Locator;
    const int coordinates = geo::AimTarget::Coordinates;
    const int country = geo::AimTarget::Country;
    const int heading = geo::AimTarget::Heading;
    // A locator stands for the centre of its field. J is the tenth letter, so 9 * 20 - 180 = 0,
    // the digit 5 adds 10 and half of the 2 degree square adds 1: longitude 11. N gives 13 * 10 -
    // 90 = 40, the digit 8 adds 8 and half a square 0.5: latitude 48.5.
    QTest::newRow("four-character locator") << "JN58" << locator << "JN58" << 48.5 << 11.0;
    // Case carries no meaning on input, but the kept form has capitals for the first pair and
    // small letters for the third. The centre moves to the middle of the smaller field: 10 + 19 *
    // 5 minutes + 2.5 minutes is 11.625.
    QTest::newRow("six, mixed case") << "jN58Td" << locator << "JN58td" << 48.145833333 << 11.625;
    QTest::newRow("eight") << "JN58td25" << locator << "JN58td25" << 48.147916667 << 11.604166667;
    QTest::newRow("ten, blanks around")
        << "  jn58td25xx " << locator << "JN58td25xx" << 48.149913194 << 11.608159722;
    QTest::newRow("signed coordinates")
        << "48.15, 11.58" << coordinates << "48.15, 11.58" << 48.15 << 11.58;
    QTest::newRow("coordinates with hemispheres")
        << "48.15N 11.58E" << coordinates << "48.15, 11.58" << 48.15 << 11.58;
    QTest::newRow("south and east")
        << "33.9S 18.4E" << coordinates << "-33.9, 18.4" << -33.9 << 18.4;
    QTest::newRow("letters first, degree signs")
        << "S33.9° W70.6°" << coordinates << "-33.9, -70.6" << -33.9 << -70.6;
    // The letters decide which number is the latitude; without letters the first one is, as in the
    // signed rows.
    QTest::newRow("longitude first by its letter")
        << "11.58e, 48.15n" << coordinates << "48.15, 11.58" << 48.15 << 11.58;
    QTest::newRow("blanks only between")
        << "-33.9 18.4" << coordinates << "-33.9, 18.4" << -33.9 << 18.4;
    QTest::newRow("the poles are places") << "90, 180" << coordinates << "90, 180" << 90.0 << 180.0;
    // A callsign takes the coordinates of its country from the table, here found by its prefix DL,
    // and is kept in capitals.
    QTest::newRow("German callsign") << "dl1abc" << country << "DL1ABC" << 51.0 << 10.0;
    QTest::newRow("prefix") << "SV" << country << "SV" << 39.78 << 21.78;
    // JN is also one of Japan's prefixes in the table, so a lookup would land near 36.4, 138.38
    // instead.
    QTest::newRow("a locator is never looked up as a callsign")
        << "JN58" << locator << "JN58" << 48.5 << 11.0;
    // A heading has no place, so its point is expected to stay at 0, 0.
    QTest::newRow("a heading") << "270" << heading << "270" << 0.0 << 0.0;
    // The kept text is the whole degree, with a half rounded up: 44.5 becomes 45.
    QTest::newRow("a heading with a degree sign, rounded")
        << "44.5°" << heading << "45" << 0.0 << 0.0;
}

void TestAimTarget::accepted()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, readBack);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const auto target = geo::resolveAim(text, &*m_countries);
    // The error exists only when there is no value, hence the choice before asking for it.
    QVERIFY2(target, target ? "" : qPrintable(wording::describe(target.error())));
    QCOMPARE(int(target->kind), kind);
    QCOMPARE(target->text, readBack);
    // The expected values are written to at most nine decimals, so they can be off by 5e-10; the
    // tolerance leaves room for that and still tells neighbouring ten-character locators apart.
    QVERIFY(std::abs(target->point.latitude - latitude) < 1e-8);
    QVERIFY(std::abs(target->point.longitude - longitude) < 1e-8);
    // What it reads back as means the same again (presets and the station keep it).
    const auto again = geo::resolveAim(target->text, &*m_countries);
    QVERIFY(again);
    QCOMPARE(again->point, target->point);
}

// Text that is refused, with the exact wording shown for it. The second column says whether the
// country table is handed over or a null pointer.
void TestAimTarget::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withCountryFile");
    QTest::addColumn<QString>("message");

    // Blanks alone count as nothing typed.
    QTest::newRow("empty") << "   " << true
                           << "Type a locator, coordinates, a callsign or a prefix.";
    QTest::newRow("latitude beyond 90") << "91.5, 11" << true << "Latitude 91.5 is beyond 90.";
    // The letter S is turned into a sign before the range is checked, so the message shows -90.01.
    QTest::newRow("latitude beyond 90 south")
        << "90.01S 11E" << true << "Latitude -90.01 is beyond 90.";
    QTest::newRow("longitude beyond 180") << "48, 181" << true << "Longitude 181 is beyond 180.";
    QTest::newRow("sign and letter") << "-33.9S 18.4E" << true
                                     << "Give the side with a sign or with a letter (N, S, E, "
                                        "W), not both.";
    QTest::newRow("two latitudes") << "48N 11S" << true
                                   << "One number is a latitude (N or S), the other a longitude "
                                      "(E or W).";
    // In the default notation a comma is no decimal sign, and the text is no callsign either, so
    // the message for unrecognised text appears.
    QTest::newRow("decimal commas") << "48,15 11,58" << true
                                    << "\"48,15 11,58\" is not a locator, coordinates, a heading "
                                       "or a callsign.";
    // Shaped like a locator (two letters, two digits, then pairs): a
    // mistyped locator, even where the country file knows the prefix.
    QTest::newRow("field beyond R, though SV is Greece")
        << "SV12" << true
        << "Not a locator: its character 1 (S) is out of range; the first two letters run from "
           "A to R.";
    // The complaint is about the locator and not about the absent table, which shows that the
    // shape is judged before any lookup.
    QTest::newRow("second field letter beyond R, no country file to look in")
        << "RZ12" << false
        << "Not a locator: its character 2 (Z) is out of range; the first two letters run from "
           "A to R.";
    QTest::newRow("subsquare beyond X") << "JN58tz" << true
                                        << "Not a locator: its character 6 (z) is out of range; "
                                           "the fifth and sixth letters run from A to X.";
    QTest::newRow("subsquare beyond X, though F is France")
        << "FN31pz" << true
        << "Not a locator: its character 6 (z) is out of range; the fifth and sixth letters run "
           "from A to X.";
    QTest::newRow("subsquare beyond X, though I is Italy")
        << "IO91wz" << true
        << "Not a locator: its character 6 (z) is out of range; the fifth and sixth letters run "
           "from A to X.";
    // The first wrong character is the one named: both Z are out of range and character 5 is
    // reported, while JN58tz fails at character 6.
    QTest::newRow("subsquare beyond X in capitals, though JN is Japan")
        << "JN58ZZ" << true
        << "Not a locator: its character 5 (Z) is out of range; the fifth and sixth letters run "
           "from A to X.";
    QTest::newRow("extended subsquare beyond X")
        << "JN58td25yy" << true
        << "Not a locator: its character 9 (y) is out of range; the ninth and tenth letters run "
           "from A to X.";
    // Five characters do not make whole pairs, so the text goes on to the callsign lookup. The
    // table is left out because JN is in Japan's list.
    QTest::newRow("odd length is no locator shape: a callsign")
        << "JN58t" << false
        << "JN58T looks like a callsign, but no country file is loaded to look it up in.";
    // No country in the table has a prefix that begins QQ, so the lookup itself fails here, unlike
    // the next row, which has no table to search.
    QTest::newRow("unknown prefix") << "QQ1ABC" << true
                                    << "QQ1ABC is not a known callsign or "
                                       "prefix.";
    QTest::newRow("callsign without a country file")
        << "dl1abc" << false
        << "DL1ABC looks like a callsign, but no country file is loaded to look it up in.";
    QTest::newRow("heading beyond 359") << "360" << true << "A heading runs from 0 to 359.";
    QTest::newRow("punctuation") << "JN58?" << true
                                 << "\"JN58?\" is not a locator, coordinates, a heading or a "
                                    "callsign.";
    QTest::newRow("three numbers") << "48.15, 11.58, 3" << true
                                   << "\"48.15, 11.58, 3\" is not a locator, coordinates, a "
                                      "heading or a callsign.";
}

void TestAimTarget::refused()
{
    QFETCH(QString, text);
    QFETCH(bool, withCountryFile);
    QFETCH(QString, message);
    // A null pointer stands for no country file loaded.
    const auto target = geo::resolveAim(text, withCountryFile ? &*m_countries : nullptr);
    // Has to come before error() is read, since a resolved target has none.
    QVERIFY(!target);
    QCOMPARE(wording::describe(target.error()), message);
}

namespace {

// As German writes coordinates: a decimal comma, O for east.
geo::CoordinateNotation german()
{
    // Only what differs from the default is set; the letters for north, south and west stay as a
    // default notation has them.
    geo::CoordinateNotation notation;
    notation.decimalPoint = u',';
    notation.east = QStringLiteral("O");
    return notation;
}

// A language whose letter E is another side: P, E (south), I, L.
geo::CoordinateNotation finnish()
{
    geo::CoordinateNotation notation;
    notation.decimalPoint = u',';
    notation.north = QStringLiteral("P");
    notation.south = QStringLiteral("E");
    notation.east = QStringLiteral("I");
    notation.west = QStringLiteral("L");
    return notation;
}

} // namespace

// Coordinates as the operator's language writes them, beside the English
// forms: what they resolve to, what is kept (English, whatever the language)
// or why they are refused.
void TestAimTarget::localForms_data()
{
    QTest::addColumn<geo::CoordinateNotation>("notation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result"); // what it reads back as, or the message
    // A default-constructed notation is the English one: decimal point and N, S, E, W.
    const geo::CoordinateNotation english;
    // Numbers are kept without trailing zeros: 11,6250 becomes 11.625.
    QTest::newRow("German: as the dialog shows a place") << german() << "48,1458° N, 11,6250° O"
                                                         << "48.1458, 11.625";
    QTest::newRow("German: without the degree signs") << german() << "48,1458 N, 11,6250 O"
                                                      << "48.1458, 11.625";
    QTest::newRow("German: letters after the numbers, as the placeholder")
        << german() << "48,15N 11,58O"
        << "48.15, 11.58";
    QTest::newRow("German: south and east, lower case") << german() << "33,9s 18,4o"
                                                        << "-33.9, 18.4";
    QTest::newRow("German: letters first, longitude first") << german() << "O11,58 N48,15"
                                                            << "48.15, 11.58";
    // The comma followed by a blank parts the numbers; the commas between digits are decimal ones.
    QTest::newRow("German: signed, a comma and a blank between") << german() << "48,15, 11,58"
                                                                 << "48.15, 11.58";
    QTest::newRow("German: signed, a blank between") << german() << "-33,9 18,4"
                                                     << "-33.9, 18.4";
    QTest::newRow("German: signed, a semicolon between") << german() << "48,15;11,58"
                                                         << "48.15, 11.58";
    QTest::newRow("German: a decimal point in one number") << german() << "48,15, 11.58"
                                                           << "48.15, 11.58";
    QTest::newRow("German: English forms still read") << german() << "48.15N 11.58E"
                                                      << "48.15, 11.58";
    QTest::newRow("German: English, no blank after the comma") << german() << "48.15,11.58"
                                                               << "48.15, 11.58";
    // Taken as a decimal comma this would be the single number 48.15, which could pass for a
    // heading. It is read as the pair 48 and 15 instead.
    QTest::newRow("German: two whole numbers and a comma read as in English") << german() << "48,15"
                                                                              << "48, 15";
    // No comma has a blank beside it, so the text is refused rather than split in the middle into
    // 48.1 and 11.5.
    QTest::newRow("German: where the comma parts them cannot be told")
        << german() << "48,1,11,5"
        << "\"48,1,11,5\" is not a locator, coordinates, a heading or a callsign.";
    QTest::newRow("German: latitude beyond 90") << german() << "95,5 N, 11 O"
                                                << "Latitude 95.5 is beyond 90.";
    // O is east and W is west, so no latitude is given.
    QTest::newRow("German: two longitudes") << german() << "48,15 O 11,58 W"
                                            << "One number is a latitude (N or S), the other a "
                                               "longitude (E or W).";
    QTest::newRow("English: a decimal comma is refused")
        << english << "48,15 11,58"
        << "\"48,15 11,58\" is not a locator, coordinates, a heading or a callsign.";
    QTest::newRow("English: no German east") << english << "48.15N 11.58O"
                                             << "\"48.15N 11.58O\" is not a locator, "
                                                "coordinates, a heading or a callsign.";
    QTest::newRow("Finnish: its own letters") << finnish() << "60,17P 24,94I"
                                              << "60.17, 24.94";
    QTest::newRow("Finnish: its E is south") << finnish() << "33,9E 18,4I"
                                             << "-33.9, 18.4";
    QTest::newRow("Finnish: English forms read in English") << finnish() << "33.9S 18.4E"
                                                            << "-33.9, 18.4";
}

void TestAimTarget::localForms()
{
    QFETCH(geo::CoordinateNotation, notation);
    QFETCH(QString, text);
    QFETCH(QString, result);
    const auto target = geo::resolveAim(text, &*m_countries, notation);
    // One column serves both outcomes: a row that resolves when it should not, or the reverse,
    // shows up as a difference between the two texts.
    QCOMPARE(target ? target->text : wording::describe(target.error()), result);
    if (!target)
        return;
    // Keeps a pair such as 48,15 from passing as a heading with a similar text.
    QCOMPARE(int(target->kind), int(geo::AimTarget::Coordinates));
    // The station as stored: read back in English, the same place.
    const auto station = geo::resolveStation(text, notation);
    // The same text is resolved as a station with the same notation; the kept text is then read
    // without a notation, which is how a change of language leaves a stored station in place.
    QVERIFY(station);
    QCOMPARE(station->text, result);
    const auto again = geo::resolveStation(station->text);
    QVERIFY(again);
    QCOMPARE(again->point, target->point);
}

// Stations accept places given by locator or coordinates. No country table is passed, so there is
// nothing to look a callsign up in.
void TestAimTarget::stations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result"); // what it reads back as, or the message
    QTest::newRow("locator") << "jn58TD"
                             << "JN58td";
    QTest::newRow("coordinates") << "33.9S 18.4E"
                                 << "-33.9, 18.4";
    QTest::newRow("empty") << ""
                           << "Give the station's locator or its coordinates.";
    // As an aim this would be the heading 123.
    QTest::newRow("a heading is no place")
        << "123"
        << "\"123\" is not a place: give the station's locator (such as JN58td) or its "
           "coordinates (such as 48.15, 11.58).";
    QTest::newRow("a callsign is no place")
        << "DL1ABC"
        << "\"DL1ABC\" is not a place: give the station's locator (such as JN58td) "
           "or its coordinates (such as 48.15, 11.58).";
    QTest::newRow("latitude beyond 90") << "95, 11"
                                        << "Latitude 95 is beyond 90.";
    // Five characters are no locator; the message quotes the text in capitals, as for a callsign.
    QTest::newRow("odd-length locator") << "JN58t"
                                        << "\"JN58T\" is not a place: give the "
                                           "station's locator (such as JN58td) or its "
                                           "coordinates (such as 48.15, 11.58).";
}

void TestAimTarget::stations()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    const auto station = geo::resolveStation(text);
    QCOMPARE(station ? station->text : wording::describe(station.error()), result);
}

void TestAimTarget::bearingsNeedAStationForPlacesOnly()
{
    // A heading needs no country table, and below no station either.
    const auto heading = geo::resolveAim(u"10", nullptr);
    QVERIFY(heading);
    const auto turn = geo::bearingsTo(*heading, std::nullopt);
    QVERIFY(turn);
    QCOMPARE(turn->shortPath.wholeDegrees(), 10);
    // The long path runs the opposite way: 10 + 180.
    QCOMPARE(turn->longPath.wholeDegrees(), 190);
    // Without a place there is nothing to measure a distance to.
    QVERIFY(!turn->shortDistanceKm);

    const auto place = geo::resolveAim(u"FN20xr", nullptr);
    QVERIFY(place);
    // A place gives no bearings as long as it is not known from where.
    QVERIFY(!geo::bearingsTo(*place, std::nullopt));
    const auto munich = geo::resolveStation(u"JN58td");
    QVERIFY(munich);
    const auto toNewYork = geo::bearingsTo(*place, munich->point);
    QVERIFY(toNewYork);
    QCOMPARE(toNewYork->shortPath.wholeDegrees(),
             297); // Hamlib: rotctl -m 1 B 11.625 48.145833 ...
    // Opposite to the short path: 297 - 180.
    QCOMPARE(toNewYork->longPath.wholeDegrees(), 117);
    QVERIFY(std::abs(*toNewYork->shortDistanceKm - 6492.440355) < 0.01);
    // Short and long path together make one full circle, taken as 40032 km, so the long way is
    // about 33539.56 km.
    QVERIFY(std::abs(*toNewYork->longDistanceKm - (40032 - 6492.440355)) < 0.01);
}

// Supplies main() with a core application and no GUI. The class is defined in this source file, so
// its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestAimTarget)
#include "tst_aimtarget.moc"
