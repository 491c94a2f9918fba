/*
 * Checks that settings files come back as they were saved, that damaged ones are reported by path
 * and line, and that an entry which is not the user's own regular file is left as it was. The
 * malformed and hostile cases are data-driven: a row names a kind of file, and two switches turn
 * that kind into a file name and a load followed by a save, so one test body serves five file
 * classes. Problems are compared as the wording shown to the user, so rewording a message means
 * changing the rows here too. Tests that touch the disk work in temporary folders of their own.
 */
#include "settings/AntennaFile.h"
#include "settings/CountryFileChoice.h"
#include "settings/PresetsFile.h"
#include "settings/RotatorFile.h"
#include "settings/StationFile.h"
#include "support/ChildProcess.h"
#include "wording/SettingsWording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new kind needs a case in fileNameOf() and loadAndSave(), and an entry in the list in
// hostileEntryIsLeftAlone_data(). Otherwise it falls through to the country file choice or goes
// untested.
enum class Which { Station, Presets, CountryFileChoice, Antenna, Rotator };
enum class Hostile { SymlinkOutside, DanglingSymlink, Fifo, Folder, SomeoneElses };

QByteArray local(const QString &path)
{
    // The POSIX calls below take bytes, not a QString. The array is a temporary, so its
    // constData() holds just until the end of the statement that makes the call.
    return QFile::encodeName(path);
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Truncating matters where a test overwrites a longer saved file: old bytes would otherwise
    // trail the new ones. A short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and shows up as such
    // in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString fileNameOf(Which which)
{
    switch (which) {
    case Which::Station:
        return StationFile::fileName();
    case Which::Presets:
        return PresetsFile::fileName();
    case Which::Antenna:
        return AntennaFile::fileName();
    case Which::Rotator:
        return RotatorFile::fileName();
    // This case leaves the switch for the return below it. With no default label, a compiler can
    // warn when an enumerator is left out, and the function still returns on every path.
    case Which::CountryFileChoice:
        break;
    }
    return CountryFileChoice::fileName();
}

// Loads, then saves something, through the file of that kind; the problems met.
std::pair<std::optional<SettingsProblem>, std::optional<SettingsProblem>>
loadAndSave(Which which, const QString &folder)
{
    // The save runs even when the load failed; both tests that call this rely on it. In the pair
    // the load's problem comes first and the save's second, and an empty optional means that step
    // succeeded.
    switch (which) {
    case Which::Station: {
        const StationFile file(folder);
        const auto loaded = file.load();
        return {loaded ? std::nullopt : std::optional(loaded.error()),
                file.save(geo::resolveStation(u"JN58td").value())};
    }
    case Which::Presets: {
        const PresetsFile file(folder);
        const auto loaded = file.load();
        return {loaded ? std::nullopt : std::optional(loaded.error()),
                file.save({Preset{QStringLiteral("VK"), QStringLiteral("VK"), true}})};
    }
    case Which::Antenna: {
        const AntennaFile file(folder);
        const auto loaded = file.load();
        angle::AntennaSettings settings;
        settings.park = angle::AntennaBearing::fromWholeDegrees(180);
        return {loaded ? std::nullopt : std::optional(loaded.error()), file.save(settings)};
    }
    case Which::Rotator: {
        const RotatorFile file(folder);
        const auto loaded = file.load();
        StoredRotator rotator;
        rotator.kind = RotatorKind::Hamlib;
        rotator.model = QStringLiteral("1");
        return {loaded ? std::nullopt : std::optional(loaded.error()), file.save(rotator)};
    }
    case Which::CountryFileChoice:
        break;
    }
    // The path saved here is absolute because the file holds one absolute path. Nothing in these
    // tests creates /tmp/cty.dat, and malformedFiles() still expects this save to succeed.
    const CountryFileChoice file(folder);
    const auto loaded = file.load();
    return {loaded ? std::nullopt : std::optional(loaded.error()),
            file.save(QStringLiteral("/tmp/cty.dat"))};
}

QString describe(const std::optional<SettingsProblem> &problem)
{
    // Success gets a text of its own, so a refusal that did not happen fails the comparison with a
    // readable message.
    return problem ? wording::describe(*problem) : QStringLiteral("<no problem>");
}

} // namespace

// QTest carries column values as QVariant, which needs these types known to Qt's meta-type system.
// The macro specialises a Qt template, so it stands at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Which)
Q_DECLARE_METATYPE(Hostile)
Q_DECLARE_METATYPE(Preset)

// The station, presets and country file choice files: what they keep, and
// what they refuse to read or write; the antenna settings file is refused
// alike (its contents in tst_antennafile).
class TestAimSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stationRoundTrip();
    void presetsRoundTrip();
    void countryFileChoiceRoundTrip();
    void nothingStoredCreatesNothing();
    // QTest pairs a slot with the one of the same name plus "_data", calls that first to fill the
    // table, then runs the test once per row. Renaming one of the two breaks the pair.
    void malformedFiles_data();
    void malformedFiles();
    void hostileEntryIsLeftAlone_data();
    void hostileEntryIsLeftAlone();
    void unsafeFolderIsNamed();
    void presetsThatCannotBeStored_data();
    void presetsThatCannotBeStored();
};

void TestAimSettings::stationRoundTrip()
{
    QTemporaryDir dir;
    const StationFile file(dir.path());
    for (const char *text : {"jn58TD25", "33.9S 18.4E"}) {
        const auto station = geo::resolveStation(QString::fromUtf8(text));
        QVERIFY(station);
        // save() returns the problem it met, so the negation means it went well.
        QVERIFY(!file.save(*station));
        const auto loaded = file.load();
        QVERIFY(loaded);
        // There are two layers: the outer result says whether reading worked, the inner optional
        // whether a station was stored at all.
        QVERIFY(loaded->has_value());
        // The comparison is with the resolved station's text, not with what was typed, so any
        // tidying that resolveStation() does to "jn58TD25" is accepted as long as it survives the
        // file.
        QCOMPARE((*loaded)->text, station->text);
        QCOMPARE((*loaded)->point, station->point);
        QCOMPARE(contentsOf(file.filePath()), station->text.toUtf8() + '\n');
    }
    struct stat written {};
    QVERIFY(::stat(local(file.filePath()).constData(), &written) == 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    // The cast gives both sides the type QCOMPARE needs.
    QCOMPARE(written.st_mode & 07777, mode_t(0600));
    // A file written by hand with CR LF and blank lines reads the same.
    QVERIFY(writeFile(file.filePath(), "\r\n  JN58td  \r\n\r\n"));
    const auto handWritten = file.load();
    QVERIFY(handWritten && handWritten->has_value());
    QCOMPARE((*handWritten)->text, QStringLiteral("JN58td"));
}

void TestAimSettings::presetsRoundTrip()
{
    QTemporaryDir dir;
    const PresetsFile file(dir.path());
    // Between them these cover a name with spaces, a name outside ASCII, a target with a space,
    // and both values of the flag.
    const QList<Preset> presets = {
        {QStringLiteral("Japan long path"), QStringLiteral("PM95"), true},
        {QStringLiteral("Südwest"), QStringLiteral("225"), false},
        {QStringLiteral("VK"), QStringLiteral("VK"), false},
        {QStringLiteral("Cape Town"), QStringLiteral("33.9S 18.4E"), false},
    };
    QVERIFY(!file.save(presets));
    // The flag is written as a third field, "long", and left out when false. The literal is split
    // after \xbc because the "d" of "dwest" is a hex digit and would otherwise be taken into the
    // escape.
    QCOMPARE(contentsOf(file.filePath()),
             QByteArray("Japan long path\tPM95\tlong\nS\xc3\xbc"
                        "dwest\t225\nVK\tVK\nCape Town\t33.9S 18.4E\n"));
    const auto loaded = file.load();
    QVERIFY(loaded);
    QCOMPARE(*loaded, presets);

    // Ten at most: the eleventh is not written.
    QList<Preset> eleven;
    // Builds presets "0" to "10" with targets 0 to 100. Saving them reports no problem and ten
    // come back, whereas a file that already holds eleven lines is refused on loading.
    for (int i = 0; i < 11; ++i)
        eleven.append({QString::number(i), QString::number(i * 10), false});
    QVERIFY(!file.save(eleven));
    QCOMPARE(file.load()->size(), 10);
    // An empty list is a valid thing to save and loads as an empty list, not as an error.
    QVERIFY(!file.save({}));
    QCOMPARE(file.load()->size(), 0);
}

void TestAimSettings::countryFileChoiceRoundTrip()
{
    QTemporaryDir dir;
    const CountryFileChoice file(dir.path());
    const QString chosen = QStringLiteral("/home/ann/contest files/cty.dat");
    QVERIFY(!file.save(chosen));
    QCOMPARE(*file.load(), chosen);
    // An empty string stands for no choice: it can be saved over an earlier path and reads back
    // empty.
    QVERIFY(!file.save(QString()));
    QCOMPARE(*file.load(), QString());
}

void TestAimSettings::nothingStoredCreatesNothing()
{
    QTemporaryDir dir;
    const auto station = StationFile(dir.path()).load();
    // A missing file is no error: the load succeeds and the optional inside is empty. The other
    // kinds answer with an empty list, an empty string or default settings.
    QVERIFY(station && !station->has_value());
    const auto presets = PresetsFile(dir.path()).load();
    QVERIFY(presets && presets->isEmpty());
    const auto choice = CountryFileChoice(dir.path()).load();
    QVERIFY(choice && choice->isEmpty());
    const auto antenna = AntennaFile(dir.path()).load();
    QVERIFY(antenna && *antenna == angle::AntennaSettings());
    // Hidden entries are listed too, so a leftover dot file would also fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestAimSettings::malformedFiles_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message"); // %1: the file's path

    QTest::newRow("station that is a callsign")
        << Which::Station << QByteArray("DL1ABC\n")
        << "%1, line 1, cannot be read: it is not a locator or coordinates.";
    // The second line would be a fine locator alone; it is refused because the file holds one
    // station, and the line named is the surplus one.
    QTest::newRow("station on two lines") << Which::Station << QByteArray("JN58td\nJN58te\n")
                                          << "%1, line 2, cannot be read: it is not a locator "
                                             "or coordinates.";
    QTest::newRow("station beyond 90") << Which::Station << QByteArray("\n91, 11\n")
                                       << "%1, line 2, cannot be read: it is not a locator or "
                                          "coordinates.";
    // The byte 0xff cannot occur in UTF-8, so decoding fails before the text is looked at as a
    // locator.
    QTest::newRow("station not UTF-8") << Which::Station << QByteArray("JN58\xff\n")
                                       << "%1, line 1, cannot be read: it is not UTF-8 text "
                                          "without control characters.";
    // The first line is a good preset, which shows that the number reported is that of the faulty
    // line. "VK only" has no tab, so it cannot be split into name and target.
    QTest::newRow("preset without a target") << Which::Presets << QByteArray("a\t1\nVK only\n")
                                             << "%1, line 2, cannot be read: a preset needs a "
                                                "name, a tab and what it aims at.";
    QTest::newRow("preset without a name") << Which::Presets << QByteArray("\t270\n")
                                           << "%1, line 1, cannot be read: a preset has no name.";
    QTest::newRow("preset with a stray field")
        << Which::Presets << QByteArray("VK\tVK\tshort\n")
        << "%1, line 1, cannot be read: after the target only \"long\" may follow.";
    QTest::newRow("preset with a control character")
        << Which::Presets << QByteArray("V\x1bK\tVK\n")
        << "%1, line 1, cannot be read: it is not UTF-8 text without control characters.";
    QTest::newRow("eleven presets") << Which::Presets
                                    << QByteArray("1\t1\n2\t2\n3\t3\n4\t4\n5\t5\n6\t6\n7\t7\n8\t8\n"
                                                  "9\t9\n10\t10\n11\t11\n")
                                    << "%1, line 11, cannot be read: there are more than ten "
                                       "presets.";
    QTest::newRow("country file that is no path")
        << Which::CountryFileChoice << QByteArray("cty.dat\n")
        << "%1, line 1, cannot be read: it is not one absolute path.";
    QTest::newRow("antenna settings with a value out of range")
        << Which::Antenna << QByteArray("offset=10\nbeamwidth=0\n")
        << "%1, line 2, cannot be read: the beamwidth is a number of degrees from 1 to 180, "
           "with at most one decimal.";
    QTest::newRow("rotator choice of a kind unknown")
        << Which::Rotator << QByteArray("# shack\nkind=yaesu\n")
        << "%1, line 2, cannot be read: the kind is controller or hamlib.";
    // The size is refused for the file as a whole, so this message names no line, unlike the
    // others in the table.
    QTest::newRow("station file far too large")
        << Which::Station << QByteArray(5000, 'J')
        << "%1 is too large to be one of the panel's settings files; it is left alone.";
}

void TestAimSettings::malformedFiles()
{
    QFETCH(Which, which);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileNameOf(which));
    QVERIFY(writeFile(path, contents));
    const auto [loadProblem, saveProblem] = loadAndSave(which, dir.path());
    // The path is known only once the temporary folder exists, so the row keeps %1 and it is
    // filled in here.
    QCOMPARE(describe(loadProblem), message.arg(path));
    // A damaged file of the user's is replaced by a good one when saving.
    QVERIFY2(!saveProblem, qPrintable(describe(saveProblem)));
    QVERIFY(contentsOf(path) != contents);
}

void TestAimSettings::hostileEntryIsLeftAlone_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<Hostile>("hostile");
    QTest::addColumn<QString>("message"); // %1: the file's path
    const QString link = QStringLiteral(
        "%1 is a symbolic link, not a regular file; it is left alone. Remove it and try again.");
    const QString pipe = QStringLiteral(
        "%1 is a named pipe (FIFO), not a regular file; it is left alone. Remove it and try "
        "again.");
    const QString folder =
        QStringLiteral("%1 is a folder, not a regular file; it is left alone. Remove it and try "
                       "again.");
    // getpwuid() gives null when the uid has no entry in the user database, and the text then
    // falls back to the bare uid. The name is copied at once because the record lies in static
    // storage that a later call may overwrite.
    const passwd *me = ::getpwuid(::geteuid());
    const QString you =
        me ? QStringLiteral("%1, uid %2").arg(QString::fromLocal8Bit(me->pw_name)).arg(::geteuid())
           : QStringLiteral("uid %1").arg(::geteuid());
    // The path goes in last, with QString::arg(): here only the user's part.
    const QString someoneElses = QStringLiteral("%1 belongs to user nobody (uid 65534), not to "
                                                "you (") +
                                 you +
                                 QStringLiteral("); it is left alone. Remove it and try again.");
    const QList<std::pair<Which, const char *>> files = {{Which::Station, "station"},
                                                         {Which::Presets, "presets"},
                                                         {Which::CountryFileChoice, "choice"},
                                                         {Which::Antenna, "antenna"},
                                                         {Which::Rotator, "rotator"}};
    // Five kinds times five entries gives 25 rows, named like "station: folder".
    for (const auto &[which, name] : files) {
        QTest::addRow("%s: symbolic link to a file outside", name)
            << which << Hostile::SymlinkOutside << link;
        QTest::addRow("%s: dangling symbolic link", name)
            << which << Hostile::DanglingSymlink << link;
        QTest::addRow("%s: named pipe", name) << which << Hostile::Fifo << pipe;
        QTest::addRow("%s: folder", name) << which << Hostile::Folder << folder;
        QTest::addRow("%s: another user's file", name)
            << which << Hostile::SomeoneElses << someoneElses;
    }
}

void TestAimSettings::hostileEntryIsLeftAlone()
{
    QFETCH(Which, which);
    QFETCH(Hostile, hostile);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // A second folder holds the link's target, so a write that followed the link would land
    // outside the settings folder and be noticed.
    QTemporaryDir outside;
    const QString path = dir.filePath(fileNameOf(which));
    const QString target = outside.filePath(QStringLiteral("precious"));
    const QByteArray precious("JN58td\n");
    switch (hostile) {
    case Hostile::SymlinkOutside:
        QVERIFY(writeFile(target, precious));
        QVERIFY(QFile::link(target, path));
        break;
    case Hostile::DanglingSymlink:
        // The target is deliberately not created: a save that followed the link would bring it
        // into being, which the end of the test looks for.
        QVERIFY(QFile::link(target, path));
        break;
    case Hostile::Fifo:
        QVERIFY(::mkfifo(local(path).constData(), 0600) == 0);
        break;
    case Hostile::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Hostile::SomeoneElses:
        // Giving a file away takes root, so as an ordinary user these rows are skipped, not
        // failed.
        if (::geteuid() != 0)
            QSKIP("needs root to give a file to another user");
        QVERIFY(writeFile(path, precious));
        // The expected message spells out nobody and uid 65534, so these rows pass only where
        // kUnprivilegedUser is that uid and the system gives it that name.
        QVERIFY(::chown(local(path).constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        break;
    }
    struct stat before {};
    // lstat() looks at the entry itself. stat() would follow a link, describing the target or
    // failing on the dangling one.
    QVERIFY(::lstat(local(path).constData(), &before) == 0);

    // In a child with a deadline: a read that waits on the pipe fails the
    // test instead of hanging it.
    const QString expected = message.arg(path);
    const ChildOutcome outcome = runInChild([&] {
        const auto [loadProblem, saveProblem] = loadAndSave(which, dir.path());
        // The child reports through its exit code, 0 or 1, and prints any unexpected text to
        // stderr. Load and save must both give the same message.
        int failures = 0;
        for (const auto &problem : {loadProblem, saveProblem}) {
            if (describe(problem) != expected) {
                std::fprintf(stderr, "%s\n", qPrintable(describe(problem)));
                failures = 1;
            }
        }
        return failures;
    });
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());

    struct stat after {};
    QVERIFY(::lstat(local(path).constData(), &after) == 0);
    // The same inode number shows that the entry was not replaced by a new file, for instance by a
    // rename over it. The mode compared next covers both file type and permissions.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    if (hostile == Hostile::SymlinkOutside)
        QCOMPARE(contentsOf(target), precious);
    if (hostile == Hostile::DanglingSymlink)
        QVERIFY(!QFileInfo::exists(target));
    if (hostile == Hostile::SomeoneElses)
        QCOMPARE(contentsOf(path), precious);
}

void TestAimSettings::unsafeFolderIsNamed()
{
    QTemporaryDir dir;
    // Makes the folder 0770. QTemporaryDir creates it for the owner alone, so group write is what
    // turns it into one that is refused.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::WriteGroup |
                                                  QFile::ReadGroup | QFile::ExeGroup));
    const auto loaded = StationFile(dir.path()).load();
    // The folder is empty, and an empty folder otherwise loads without error, so this failure
    // comes from the folder's permissions.
    QVERIFY(!loaded);
    QCOMPARE(loaded.error().kind, SettingsProblem::FolderOpenToOthers);
    // The folder check's own words: which folder, and what to do.
    QVERIFY2(wording::describe(loaded.error()).contains(dir.path()) &&
                 wording::describe(loaded.error()).contains(QStringLiteral("chmod go-w")),
             qPrintable(wording::describe(loaded.error())));
    // Without the negation used elsewhere, this expects a problem. Saving must be refused as well,
    // and the next check sees that no file was created.
    QVERIFY(StationFile(dir.path()).save(geo::resolveStation(u"JN58").value()));
    QVERIFY(!QFileInfo::exists(dir.filePath(StationFile::fileName())));
}

void TestAimSettings::presetsThatCannotBeStored_data()
{
    QTest::addColumn<Preset>("preset");
    // The reason travels as an int, so the enum needs no meta-type declaration of its own.
    QTest::addColumn<int>("reason");
    // A name of nothing but blanks counts as empty.
    QTest::newRow("empty name") << Preset{QStringLiteral("  "), QStringLiteral("VK")}
                                << int(SettingsProblem::EmptyName);
    // A tab separates the fields: stored as it is, this preset would be the line "a", "b", "VK",
    // with "b" read as the target and "VK" as a stray third field.
    QTest::newRow("tab in the name")
        << Preset{QStringLiteral("a\tb"), QStringLiteral("VK")} << int(SettingsProblem::NotText);
    QTest::newRow("name too long")
        << Preset{QString(41, u'x'), QStringLiteral("VK")} << int(SettingsProblem::NameTooLong);
    QTest::newRow("empty target") << Preset{QStringLiteral("VK"), QString()}
                                  << int(SettingsProblem::BadTarget);
    // Presets are stored one to a line, so the break would leave "JA" on a line of its own, with
    // no tab and no target.
    QTest::newRow("line break in the target")
        << Preset{QStringLiteral("VK"), QStringLiteral("VK\nJA")}
        << int(SettingsProblem::BadTarget);
    // The counterpart to the refusals: a sound preset must yield NoReason, or a check that refused
    // everything would pass.
    QTest::newRow("fine") << Preset{QStringLiteral("Ost"), QStringLiteral("90")}
                          << int(SettingsProblem::NoReason);
}

void TestAimSettings::presetsThatCannotBeStored()
{
    QFETCH(Preset, preset);
    QFETCH(int, reason);
    // problemWith() is called on the class, so this test needs no folder and writes nothing.
    QCOMPARE(int(PresetsFile::problemWith(preset)), reason);
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAimSettings)
#include "tst_aimsettings.moc"
