/*
 * Checks the antenna settings file from two sides: load() and save() on a real file in a temporary
 * folder, and takePair() on single lines of text without a file. The table behind values() gives
 * each pair either the text it is stored as or the reason it is refused; damagedLines() expects
 * such reasons again, inside a message with the path. The settings from unusual() are the usual
 * starting point, so that a value falling back to its default is noticed. load() tests true when
 * it has settings, while save() tests true when it failed, hence the negated checks.
 */
#include "settings/AntennaFile.h"
#include "wording/SettingsWording.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Opened without the Text flag, so CR LF and bytes that are not UTF-8 reach the disk as given. A
// short or failed write returns false. The file closes on return, which flushes it before load()
// opens the same path.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// A file that can't be opened gives a marker text, so a failed comparison doesn't pass it off as
// an empty file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every setting away from its default.
angle::AntennaSettings unusual()
{
    angle::AntennaSettings settings;
    // The dereference relies on -12.5 being an accepted offset: within -180 to 180, with one
    // decimal.
    settings.offset = *angle::FrameOffset::fromDegrees(-12.5);
    // The highest bearing the file accepts; 360 is refused.
    settings.park = angle::AntennaBearing::fromDegrees(359.9);
    // Zero is a real threshold here, not a sign for "unset"; the default is 1.
    settings.travel.threshold = 0;
    settings.travel.swingAllowance = 90;
    settings.travel.endStop = angle::EndStop::None;
    settings.beamwidth = 1.5;
    return settings;
}

// Compared byte for byte, so a changed default, key order or number format has to be changed here
// too.
const QByteArray kDefaultText("offset=0\npark=none\nthreshold=1\nallowance=10\nstop=north\n"
                              "beamwidth=60\n");

} // namespace

// Vora.antenna: what it keeps, each key's good and bad values, and the damaged
// lines it names. The folder's rules (links, pipes, other users' files) are
// tested with the other settings files in tst_aimsettings.
class TestAntennaFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutAFile();
    void roundTrip();
    // Qt Test runs values() once for each row that values_data() adds, pairing the two by the
    // _data suffix.
    void values_data();
    void values();
    void handWrittenFile();
    void damagedLines_data();
    void damagedLines();
};

void TestAntennaFile::defaultsWithoutAFile()
{
    QTemporaryDir dir;
    // A missing file is no error: load() answers with the defaults.
    const auto loaded = AntennaFile(dir.path()).load();
    QVERIFY(loaded);
    QCOMPARE(*loaded, angle::AntennaSettings());
    // Loading must not create the file as a side effect.
    QVERIFY(!QFile::exists(AntennaFile(dir.path()).filePath()));
    QCOMPARE(AntennaFile::contentsOf(angle::AntennaSettings()), kDefaultText);
}

void TestAntennaFile::roundTrip()
{
    QTemporaryDir dir;
    const AntennaFile file(dir.path());
    QVERIFY(!file.save(unusual()));
    QCOMPARE(contentsOf(file.filePath()),
             QByteArray("offset=-12.5\npark=359.9\nthreshold=0\nallowance=90\nstop=none\n"
                        "beamwidth=1.5\n"));
    struct stat written {};
    // stat() wants the path in the file system's own encoding; the temporary byte array lives
    // until the call has returned.
    QVERIFY(::stat(QFile::encodeName(file.filePath()).constData(), &written) == 0);
    // The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
    // 0600, read and write for the owner alone.
    QCOMPARE(written.st_mode & 07777, mode_t(0600));
    const auto loaded = file.load();
    QVERIFY(loaded);
    QCOMPARE(*loaded, unusual());
    // Saving over an existing file. The default text has 68 bytes and the one before it 73, so a
    // save that failed to shorten the file would leave 5 old bytes at its end.
    QVERIFY(!file.save(angle::AntennaSettings()));
    QCOMPARE(contentsOf(file.filePath()), kDefaultText);
    QCOMPARE(*file.load(), angle::AntennaSettings());
}

void TestAntennaFile::values_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("stored"); // as written back; empty: refused
    QTest::addColumn<QString>("refusal");

    // The refusals are spelled out rather than taken from the wording code, so a change of wording
    // has to be made here and in damagedLines_data() as well.
    const QString offset = QStringLiteral(
        "the offset is a number of degrees from -180 to 180, with at most one decimal");
    const QString park = QStringLiteral("the park position is a bearing from 0 to 359.9 degrees, "
                                        "with at most one decimal, or none");
    const QString threshold = QStringLiteral(
        "the threshold is a number of degrees from 0 to 20, with at most one decimal");
    const QString allowance = QStringLiteral(
        "the swing allowance is a number of degrees from 0 to 90, with at most one decimal");
    const QString stop = QStringLiteral("the end stop is north or none");
    const QString beamwidth = QStringLiteral(
        "the beamwidth is a number of degrees from 1 to 180, with at most one decimal");
    const QString unknown = QStringLiteral(
        "the key is not one of offset, park, threshold, allowance, stop and beamwidth");

    QTest::newRow("offset") << "offset=10"
                            << "offset=10"
                            << "";
    QTest::newRow("offset with a sign and a decimal") << "offset=+3.5"
                                                      << "offset=3.5"
                                                      << "";
    // A comma is read as the decimal point, but a point is what gets written back.
    QTest::newRow("offset negative, decimal comma") << "offset=-7,5"
                                                    << "offset=-7.5"
                                                    << "";
    // Both ends of the range are kept as typed: -180 is not folded into 180, although they are the
    // same direction.
    QTest::newRow("offset -180") << "offset=-180"
                                 << "offset=-180"
                                 << "";
    QTest::newRow("offset 180") << "offset=180"
                                << "offset=180"
                                << "";
    // Negative zero equals zero as a number, so only the written text shows whether the sign was
    // dropped.
    QTest::newRow("offset -0") << "offset=-0"
                               << "offset=0"
                               << "";
    QTest::newRow("offset blanks around") << "  offset =  4 "
                                          << "offset=4"
                                          << "";
    QTest::newRow("offset beyond 180") << "offset=180.1"
                                       << "" << offset;
    QTest::newRow("offset two decimals") << "offset=1.25"
                                         << "" << offset;
    QTest::newRow("offset empty") << "offset="
                                  << "" << offset;
    QTest::newRow("offset words") << "offset=ten"
                                  << "" << offset;
    // As a number 1e1 would be 10 and in range; it is refused for its form.
    QTest::newRow("offset exponent") << "offset=1e1"
                                     << "" << offset;
    // NaN compares false with both limits, so a plain "below or above" range test would let it
    // through.
    QTest::newRow("offset NaN") << "offset=nan"
                                << "" << offset;
    QTest::newRow("park none") << "park=none"
                               << "park=none"
                               << "";
    // Capitals don't matter in the words none and north, but they do in keys, as the OFFSET row
    // below shows.
    QTest::newRow("park None in capitals") << "park=NONE"
                                           << "park=none"
                                           << "";
    // North is a park position of its own and must not be taken for none.
    QTest::newRow("park 0") << "park=0"
                            << "park=0"
                            << "";
    QTest::newRow("park 359.9") << "park=359.9"
                                << "park=359.9"
                                << "";
    QTest::newRow("park 180") << "park=180"
                              << "park=180"
                              << "";
    // Refused rather than wrapped round to 0.
    QTest::newRow("park 360") << "park=360"
                              << "" << park;
    QTest::newRow("park negative") << "park=-10"
                                   << "" << park;
    // An empty value doesn't stand for none; that has to be written out.
    QTest::newRow("park nowhere") << "park="
                                  << "" << park;
    QTest::newRow("threshold 0") << "threshold=0"
                                 << "threshold=0"
                                 << "";
    QTest::newRow("threshold 2.5") << "threshold=2.5"
                                   << "threshold=2.5"
                                   << "";
    QTest::newRow("threshold 20") << "threshold=20"
                                  << "threshold=20"
                                  << "";
    QTest::newRow("threshold beyond 20") << "threshold=20.1"
                                         << "" << threshold;
    QTest::newRow("threshold negative") << "threshold=-1"
                                        << "" << threshold;
    QTest::newRow("allowance 0") << "allowance=0"
                                 << "allowance=0"
                                 << "";
    QTest::newRow("allowance 90") << "allowance=90"
                                  << "allowance=90"
                                  << "";
    QTest::newRow("allowance beyond 90") << "allowance=91"
                                         << "" << allowance;
    QTest::newRow("stop north") << "stop=north"
                                << "stop=north"
                                << "";
    QTest::newRow("stop None") << "stop=None"
                               << "stop=none"
                               << "";
    QTest::newRow("stop south") << "stop=south"
                                << "" << stop;
    QTest::newRow("stop as a number") << "stop=0"
                                      << "" << stop;
    QTest::newRow("beamwidth 1") << "beamwidth=1"
                                 << "beamwidth=1"
                                 << "";
    QTest::newRow("beamwidth 180") << "beamwidth=180"
                                   << "beamwidth=180"
                                   << "";
    // Unlike the threshold and the allowance, this range starts at 1.
    QTest::newRow("beamwidth 0") << "beamwidth=0"
                                 << "" << beamwidth;
    QTest::newRow("beamwidth 360") << "beamwidth=360"
                                   << "" << beamwidth;
    QTest::newRow("unknown key") << "ofset=10"
                                 << "" << unknown;
    QTest::newRow("key in capitals") << "OFFSET=10"
                                     << "" << unknown;
    // With an equals sign present the line counts as a pair, so the empty key is what gets
    // refused; the next row, without the sign, gets a different reason.
    QTest::newRow("no key") << "=10"
                            << "" << unknown;
    QTest::newRow("no equals sign") << "offset 10"
                                    << ""
                                    << "a line must be a key, \"=\" and a value, such as "
                                       "offset=10";
}

void TestAntennaFile::values()
{
    QFETCH(QString, pair);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    angle::AntennaSettings settings = unusual();
    std::optional<AntennaFile::Key> key;
    // Writes the value into settings and the key it found into key, and returns NoReason when the
    // pair was taken.
    const SettingsProblem::Reason reason = AntennaFile::takePair(pair, &settings, &key);
    if (stored.isEmpty()) {
        QCOMPARE(wording::reasonText(reason), refusal);
        // Nothing changes.
        QCOMPARE(settings, unusual());
        return;
    }
    QCOMPARE(reason, SettingsProblem::NoReason);
    QVERIFY(key);
    // Rebuilds the line from the settings, which checks the key, the value and its written form at
    // once: "offset=-7,5" has to come back as "offset=-7.5".
    QCOMPARE(AntennaFile::nameOf(*key) + u'=' + AntennaFile::valueText(*key, settings), stored);
    // The others keep their values.
    for (const AntennaFile::Key other : AntennaFile::keys()) {
        if (other != *key)
            QCOMPARE(AntennaFile::valueText(other, settings),
                     AntennaFile::valueText(other, unusual()));
    }
}

void TestAntennaFile::handWrittenFile()
{
    QTemporaryDir dir;
    const AntennaFile file(dir.path());
    // Comments, blank lines, CR LF, keys in any order, some left out, no
    // line end at the end.
    QVERIFY(writeFile(file.filePath(), "# mast 2, remeasured in May\r\n\r\n  stop = none \r\n"
                                       "park=270\r\n\toffset=-3,5"));
    const auto loaded = file.load();
    // error() has a meaning only when loading failed, and the message may be built even when the
    // check passes, hence the choice inside it.
    QVERIFY2(loaded, qPrintable(loaded ? QString() : wording::describe(loaded.error())));
    // Threshold, allowance and beamwidth are left out of the file, so they are expected at their
    // defaults.
    angle::AntennaSettings expected;
    expected.travel.endStop = angle::EndStop::None;
    expected.park = angle::AntennaBearing::fromWholeDegrees(270);
    expected.offset = *angle::FrameOffset::fromDegrees(-3.5);
    QCOMPARE(*loaded, expected);
}

void TestAntennaFile::damagedLines_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message"); // %1: the file's path
    QTest::newRow("a value out of range")
        << QByteArray("offset=10\npark=none\nthreshold=25\n")
        << "%1, line 3, cannot be read: the threshold is a number of degrees from 0 to 20, "
           "with at most one decimal.";
    // Lines count from 1, and comment lines count too; so do blank ones, as the next row shows.
    QTest::newRow("a misspelt key") << QByteArray("# ours\nofset=10\n")
                                    << "%1, line 2, cannot be read: the key is not one of "
                                       "offset, park, threshold, allowance, stop and beamwidth.";
    QTest::newRow("a key given twice") << QByteArray("offset=10\n\noffset=11\n")
                                       << "%1, line 3, cannot be read: the key is given twice.";
    QTest::newRow("a line without a value")
        << QByteArray("stop\n")
        << "%1, line 1, cannot be read: a line must be a key, \"=\" and a value, such as "
           "offset=10.";
    // The text itself is checked ahead of the offset's own rule, so the refusal speaks of the
    // characters and not of degrees.
    QTest::newRow("a control character")
        << QByteArray("offset=1\x1b\n")
        << "%1, line 1, cannot be read: it is not UTF-8 text without control characters.";
    QTest::newRow("not UTF-8") << QByteArray("park=\xff\n")
                               << "%1, line 1, cannot be read: it is not UTF-8 text without "
                                  "control characters.";
    // One long comment would be harmless as content, so size alone refuses it, and the message
    // names no line.
    QTest::newRow("far too large") << QByteArray(5000, '#')
                                   << "%1 is too large to be one of the panel's settings "
                                      "files; it is left alone.";
}

void TestAntennaFile::damagedLines()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const AntennaFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), contents));
    const auto loaded = file.load();
    QVERIFY(!loaded);
    QCOMPARE(wording::describe(loaded.error()), message.arg(file.filePath()));
    // Reading changes nothing; saving replaces it whole.
    QCOMPARE(contentsOf(file.filePath()), contents);
    // A damaged file doesn't block saving, so the settings can be stored again without removing it
    // by hand.
    QVERIFY(!file.save(unusual()));
    QCOMPARE(*file.load(), unusual());
}

QTEST_GUILESS_MAIN(TestAntennaFile)
#include "tst_antennafile.moc"
