/*
 * Saves and loads Vora.rotator through RotatorFile alone, with no dialog and no Hamlib. load()
 * gives a StoredRotator or an error, which wording::describe turns into the message compared here;
 * save() gives a value that tests true on failure, hence the checks for !file.save(). Model and
 * speed are kept as text, so the reader judges only the form of the lines. Each test works in a
 * temporary folder of its own and depends on no other.
 */
#include "settings/RotatorFile.h"
#include "wording/SettingsWording.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// False on a short write too. The file is closed on return, so its contents are complete for the
// load that follows.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// The marker keeps a file that can't be opened from passing for an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Fills every field, with two settings of which one holds a comma. It is both an expected result
// and the older choice that others are saved over, so a change here needs the same change in the
// texts of roundTrip_data and handWrittenFile.
StoredRotator hamlibRotator()
{
    StoredRotator rotator;
    rotator.kind = RotatorKind::Hamlib;
    rotator.model = QStringLiteral("603");
    rotator.device = QStringLiteral("/dev/ttyUSB0");
    rotator.speed = QStringLiteral("9600");
    rotator.settings = {QStringLiteral("timeout=500"),
                        QStringLiteral("retry=3,post_write_delay=5")};
    return rotator;
}

} // namespace

// Lets a StoredRotator be a test column.
Q_DECLARE_METATYPE(StoredRotator)

// Vora.rotator: what it keeps, the hand-written files it takes, and the
// damaged ones it names and never overwrites on reading. Whether Hamlib has
// the model and takes the values is not the file's business (the options'
// rules, tst_hamlib_options); the folder's rules (links, pipes, other users'
// files) are tested with the other settings files in tst_aimsettings.
class TestRotatorFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controllerWithoutAFile();
    void roundTrip_data();
    void roundTrip();
    void handWrittenFile();
    void damagedFiles_data();
    void damagedFiles();
};

void TestRotatorFile::controllerWithoutAFile()
{
    QTemporaryDir dir;
    const RotatorFile file(dir.path());
    const auto loaded = file.load();
    QVERIFY(loaded);
    QCOMPARE(loaded->kind, RotatorKind::Controller);
    // Not only the kind: every field is as in a default StoredRotator.
    QCOMPARE(*loaded, StoredRotator());
    // Reading makes no file.
    QVERIFY(!QFile::exists(file.filePath()));
}

void TestRotatorFile::roundTrip_data()
{
    QTest::addColumn<StoredRotator>("rotator");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("the controller") << StoredRotator() << QByteArray("kind=controller\n");
    // The order of the lines is fixed, and each entry of settings gets a conf line of its own. The
    // comma in the second does not split it.
    QTest::newRow("a Hamlib rotator with every value")
        << hamlibRotator()
        << QByteArray("kind=hamlib\nmodel=603\ndevice=/dev/ttyUSB0\nspeed=9600\nconf=timeout=500\n"
                      "conf=retry=3,post_write_delay=5\n");
    StoredRotator dummy;
    dummy.kind = RotatorKind::Hamlib;
    dummy.model = QStringLiteral("1");
    // Empty fields leave no line behind, not even a key without a value.
    QTest::newRow("Hamlib's dummy, a model alone") << dummy << QByteArray("kind=hamlib\nmodel=1\n");
    StoredRotator network = dummy;
    network.model = QStringLiteral("2");
    // An IPv6 address with its brackets and colons goes through unchanged.
    network.device = QStringLiteral("[::1]:4533");
    QTest::newRow("a rotator over the network")
        << network << QByteArray("kind=hamlib\nmodel=2\ndevice=[::1]:4533\n");
    // The controller chosen again: the Hamlib rotator of before is kept
    // for the dialog to offer.
    StoredRotator back = hamlibRotator();
    back.kind = RotatorKind::Controller;
    QTest::newRow("the controller, the Hamlib rotator kept")
        << back
        << QByteArray("kind=controller\nmodel=603\ndevice=/dev/ttyUSB0\nspeed=9600\n"
                      "conf=timeout=500\nconf=retry=3,post_write_delay=5\n");
    // The ä and the ß must each reach the file as two bytes, c3 a4 and c3 9f, whatever the locale
    // is.
    StoredRotator unicode = dummy;
    unicode.model = QStringLiteral("202");
    unicode.device = QStringLiteral("/dev/serial/by-id/usb-Präzision_ß-if00");
    QTest::newRow("a device named in UTF-8")
        << unicode
        << QByteArray("kind=hamlib\nmodel=202\ndevice=/dev/serial/by-id/usb-Pr\xc3\xa4zision_"
                      "\xc3\x9f-if00\n");
}

void TestRotatorFile::roundTrip()
{
    QFETCH(StoredRotator, rotator);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const RotatorFile file(dir.path());
    // Over another choice: replaced whole.
    QVERIFY(!file.save(hamlibRotator()));
    // The file saved first is longer than most of the rows. Written over without being cut,
    // "kind=controller" would be followed by what remained of the old lines.
    QVERIFY(!file.save(rotator));
    QCOMPARE(contentsOf(file.filePath()), text);
    struct stat written {};
    QVERIFY(::stat(QFile::encodeName(file.filePath()).constData(), &written) == 0);
    // The mask drops the file type and keeps the permission bits; 0600 is read and write for the
    // owner alone.
    QCOMPARE(written.st_mode & 07777, mode_t(0600));
    const auto loaded = file.load();
    // error() may be asked for only after a failed load, and the message can be worked out on
    // success as well, hence the condition.
    QVERIFY2(loaded, qPrintable(loaded ? QString() : wording::describe(loaded.error())));
    QCOMPARE(*loaded, rotator);
}

void TestRotatorFile::handWrittenFile()
{
    QTemporaryDir dir;
    const RotatorFile file(dir.path());
    // Comments, blank lines, CR LF, blanks around keys and values, the kind
    // in capitals and last, no line end at the end.
    QVERIFY(writeFile(file.filePath(), "# the GS-232B on the mast\r\n\r\n  model = 603 \r\n"
                                       "\tconf=timeout=500\r\nspeed=9600\r\n"
                                       "conf = retry=3,post_write_delay=5\r\n"
                                       "device=/dev/ttyUSB0\r\nKind=x\r\n"
                                       "kind = HAMLIB"));
    // "Kind" is no key of the file: keys are as written.
    auto loaded = file.load();
    QVERIFY(!loaded);
    QCOMPARE(wording::describe(loaded.error()),
             file.filePath() +
                 QStringLiteral(", line 8, cannot be read: the key is not one of kind, model, "
                                "device, speed and conf."));
    QVERIFY(writeFile(file.filePath(), "# the GS-232B on the mast\r\n\r\n  model = 603 \r\n"
                                       "\tconf=timeout=500\r\nspeed=9600\r\n"
                                       "conf = retry=3,post_write_delay=5\r\n"
                                       "device=/dev/ttyUSB0\r\n"
                                       "kind = HAMLIB"));
    loaded = file.load();
    QVERIFY2(loaded, qPrintable(loaded ? QString() : wording::describe(loaded.error())));
    QCOMPARE(*loaded, hamlibRotator());
}

void TestRotatorFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message"); // %1: the file's path

    QTest::newRow("a line without an equals sign")
        << QByteArray("kind=hamlib\nmodel 603\n")
        << "%1, line 2, cannot be read: a line must be a key, \"=\" and a value, such as "
           "model=603.";
    QTest::newRow("a misspelt key") << QByteArray("kind=hamlib\nmodel=603\nbaud=9600\n")
                                    << "%1, line 3, cannot be read: the key is not one of kind, "
                                       "model, device, speed and conf.";
    QTest::newRow("a kind unknown") << QByteArray("kind=yaesu\n")
                                    << "%1, line 1, cannot be read: the kind is controller or "
                                       "hamlib.";
    QTest::newRow("an empty kind") << QByteArray("# ours\nkind=\n")
                                   << "%1, line 2, cannot be read: the kind is controller or "
                                      "hamlib.";
    QTest::newRow("Hamlib without a model")
        << QByteArray("# ours\nkind=hamlib\ndevice=/dev/ttyUSB0\n")
        << "%1, line 2, cannot be read: a rotator Hamlib drives needs its model (model=N).";
    QTest::newRow("the kind given twice") << QByteArray("kind=hamlib\nmodel=1\nkind=controller\n")
                                          << "%1, line 3, cannot be read: the key is given twice.";
    QTest::newRow("the model given twice") << QByteArray("kind=hamlib\nmodel=1\n\nmodel=2\n")
                                           << "%1, line 4, cannot be read: the key is given "
                                              "twice.";
    // 1b is valid UTF-8 and is refused as a control character. The escape ends at the U, which is
    // no hex digit; a digit or a letter from a to f there would become part of it.
    QTest::newRow("a control character in a device")
        << QByteArray("kind=hamlib\nmodel=202\ndevice=/dev/tty\x1bUSB0\n")
        << "%1, line 3, cannot be read: it is not UTF-8 text without control characters.";
    // The byte ff occurs nowhere in UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("kind=hamlib\nmodel=202\ndevice=/dev/\xff\n")
                               << "%1, line 3, cannot be read: it is not UTF-8 text without "
                                  "control characters.";
    // In form this is one long comment, so only its size can be the reason for refusing it, and
    // the message names no line.
    QTest::newRow("far too large") << QByteArray(10000, '#')
                                   << "%1 is too large to be one of the panel's settings "
                                      "files; it is left alone.";
}

void TestRotatorFile::damagedFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const RotatorFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), contents));
    const auto loaded = file.load();
    QVERIFY(!loaded);
    QCOMPARE(wording::describe(loaded.error()), message.arg(file.filePath()));
    // Reading leaves it as it was; only a choice saved replaces it, whole.
    QCOMPARE(contentsOf(file.filePath()), contents);
    // Saving does not depend on the old file being readable, so a damaged one can always be
    // replaced by a new choice.
    QVERIFY(!file.save(hamlibRotator()));
    QCOMPARE(*file.load(), hamlibRotator());
}

// Nothing here needs a window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestRotatorFile)
#include "tst_rotatorfile.moc"
