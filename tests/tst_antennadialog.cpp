/*
 * Drives the antenna dialog and the main window as a user would, then compares labels, dialog
 * results, held settings and the exact bytes of the settings file. The tests find widgets by
 * object name through Controls, change them, press OK or Cancel and read the file back. What they
 * share is one temporary directory, which has to become the configuration home before a dialog or
 * window looks for its settings. The settings file is removed and the locale reset before each
 * test, so no test depends on what an earlier one stored.
 */
#include "settings/AntennaFile.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/Waits.h"
#include "ui/AntennaDialog.h"
#include "ui/AntennaSetup.h"
#include "wording/SettingsWording.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The parent directory must exist, since QFile creates only the file. A short write counts as
// failure, and the file is closed on return, so a reader that follows sees all the bytes.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// The placeholder keeps a file that cannot be opened distinct from an empty one, so a failed
// comparison shows which it was.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Offset, park, threshold, allowance and end stop all differ from the defaults, so a control left
// unfilled shows up. Several sit on a limit: 359.9 is the highest park bearing, 0 the lowest
// threshold and 90 the largest allowance.
angle::AntennaSettings unusual()
{
    angle::AntennaSettings settings;
    // Dereferenced unchecked, so the value has to stay within -180 to 180 with at most one
    // decimal.
    settings.offset = *angle::FrameOffset::fromDegrees(-12.5);
    settings.park = angle::AntennaBearing::fromDegrees(359.9);
    settings.travel.threshold = 0;
    settings.travel.swingAllowance = 90;
    settings.travel.endStop = angle::EndStop::None;
    settings.beamwidth = 1.5;
    return settings;
}

// The dialog's controls, found by their object names.
struct Controls {
    // A missing entry or label gives a null pointer for complete() to report, but the button box
    // is dereferenced at once, so the dialog must contain one.
    explicit Controls(QWidget *dialog)
        : offset(dialog->findChild<QLineEdit *>(QStringLiteral("OffsetEntry")))
        , parkEnabled(dialog->findChild<QCheckBox *>(QStringLiteral("ParkEnabled")))
        , park(dialog->findChild<QLineEdit *>(QStringLiteral("ParkEntry")))
        , threshold(dialog->findChild<QLineEdit *>(QStringLiteral("ThresholdEntry")))
        , allowance(dialog->findChild<QLineEdit *>(QStringLiteral("AllowanceEntry")))
        , endStop(dialog->findChild<QComboBox *>(QStringLiteral("EndStopChoice")))
        , beamwidth(dialog->findChild<QLineEdit *>(QStringLiteral("BeamwidthEntry")))
        , fileProblem(dialog->findChild<QLabel *>(QStringLiteral("AntennaFileProblem")))
        , problem(dialog->findChild<QLabel *>(QStringLiteral("AntennaProblem")))
        , ok(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok))
        , cancel(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel))
    {
    }

    bool complete() const
    {
        return offset && parkEnabled && park && threshold && allowance && endStop && beamwidth &&
               fileProblem && problem && ok && cancel;
    }

    // The dialog owns these widgets; the pointers are good only while it lives.
    QLineEdit *offset;
    QCheckBox *parkEnabled;
    QLineEdit *park;
    QLineEdit *threshold;
    QLineEdit *allowance;
    QComboBox *endStop;
    QLineEdit *beamwidth;
    QLabel *fileProblem;
    QLabel *problem;
    QPushButton *ok;
    QPushButton *cancel;
};

// Replaces an entry's text as typed.
void retype(QLineEdit *entry, const QString &text)
{
    // Deleting first matters for an empty text: keyClicks then sends nothing, and the old text
    // would otherwise stay.
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
}

} // namespace

// "Antenna..." on real widgets: what it shows, what OK stores, what it
// refuses, and the window that reads the settings at start and takes what
// the dialog stored.
class TestAntennaDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init and cleanup around each test function, and around each data row of
    // badValuesAreRefused.
    void init();
    void cleanup();

    void showsTheSettings();
    void showsTheLanguagesDecimalComma();
    void okStoresWhatIsEntered();
    void badValuesAreRefused_data();
    void badValuesAreRefused();
    void cancelChangesNothing();
    void damagedFileIsNamedAndReplaced();
    void fileThatCannotBeWrittenIsNamed();
    void windowReadsAtStartAndTakesWhatOkStored();

private:
    // The dialog is never given this path. It has to match the one the program derives from the
    // configuration home.
    QString antennaFile() const { return m_dir.filePath(QStringLiteral("Tavrin/Vora.antenna")); }

    QTemporaryDir m_dir;
};

void TestAntennaDialog::initTestCase()
{
    // Must come before the first dialog or window, or they would read and write the user's own
    // settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    // Sets the mode to 0700 whatever the umask; the owner needs the execute bit to reach files
    // inside.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("Tavrin")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestAntennaDialog::init()
{
    QLocale::setDefault(QLocale::c());
    // Removing a file that isn't there just returns false, which is fine here. A symbolic link is
    // removed itself, not its target.
    QFile::remove(antennaFile());
}

void TestAntennaDialog::cleanup()
{
    // Runs even when a check has returned early from the test, so the German locale cannot stay
    // set.
    QLocale::setDefault(QLocale::c());
}

void TestAntennaDialog::showsTheSettings()
{
    AntennaDialog dialog(unusual(), QString());
    const Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QCOMPARE(controls.offset->text(), QStringLiteral("-12.5"));
    QVERIFY(controls.parkEnabled->isChecked());
    QVERIFY(controls.park->isEnabled());
    QCOMPARE(controls.park->text(), QStringLiteral("359.9"));
    QCOMPARE(controls.threshold->text(), QStringLiteral("0"));
    QCOMPARE(controls.allowance->text(), QStringLiteral("90"));
    // Index 1 is no end stop and index 0 is north, matching "stop=none" and "stop=north" in the
    // file.
    QCOMPARE(controls.endStop->currentIndex(), 1);
    QCOMPARE(controls.beamwidth->text(), QStringLiteral("1.5"));
    QVERIFY(controls.ok->isEnabled());
    QVERIFY(controls.problem->text().isEmpty());
    // isVisibleTo asks whether the label was hidden on its own account, whatever the state of the
    // dialog's window.
    QVERIFY(!controls.fileProblem->isVisibleTo(&dialog));

    // Braces are needed: with parentheses this would declare a function instead of a dialog.
    AntennaDialog defaults{angle::AntennaSettings(), QString()};
    const Controls shown(&defaults);
    QVERIFY(!shown.parkEnabled->isChecked());
    QVERIFY(!shown.park->isEnabled());
    QCOMPARE(shown.offset->text(), QStringLiteral("0"));
    QCOMPARE(shown.endStop->currentIndex(), 0);
}

void TestAntennaDialog::showsTheLanguagesDecimalComma()
{
    // Set before the dialog is built, because the entries already hold their text when the
    // constructor returns.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AntennaDialog dialog(unusual(), QString());
    const Controls controls(&dialog);
    QCOMPARE(controls.offset->text(), QStringLiteral("-12,5"));
    retype(controls.threshold, QStringLiteral("2,5"));
    controls.ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The locale affects only the entries: "2,5" is typed, yet the file gets "threshold=2.5" with
    // a point.
    QCOMPARE(contentsOf(antennaFile()),
             QByteArray("offset=-12.5\npark=359.9\nthreshold=2.5\nallowance=90\nstop=none\n"
                        "beamwidth=1.5\n"));
}

void TestAntennaDialog::okStoresWhatIsEntered()
{
    AntennaDialog dialog{angle::AntennaSettings(), QString()};
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    retype(controls.offset, QStringLiteral("10"));
    QTest::mouseClick(controls.parkEnabled, Qt::LeftButton);
    QVERIFY(controls.park->isEnabled());
    // Ticked with no bearing yet: named, and OK waits.
    QVERIFY(!controls.ok->isEnabled());
    QVERIFY(!controls.problem->text().isEmpty());
    retype(controls.park, QStringLiteral("180"));
    retype(controls.beamwidth, QStringLiteral("75.5"));
    controls.endStop->setCurrentIndex(1);
    QVERIFY(controls.ok->isEnabled());
    QTest::mouseClick(controls.ok, Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Threshold 1 and allowance 10 were not touched, so they are the defaults, written out along
    // with the entered values.
    QCOMPARE(contentsOf(antennaFile()),
             QByteArray("offset=10\npark=180\nthreshold=1\nallowance=10\nstop=none\n"
                        "beamwidth=75.5\n"));
    // AntennaFile takes the directory, not the file's path. Loading the file again must give
    // exactly what the dialog holds, so nothing is lost in writing.
    QCOMPARE(dialog.settings(), *AntennaFile(m_dir.filePath(QStringLiteral("Tavrin"))).load());
}

void TestAntennaDialog::badValuesAreRefused_data()
{
    // "entry" is the object name of the line edit to change, and "message" the full text expected
    // in the problem label.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("offset beyond 180")
        << "OffsetEntry"
        << "200"
        << "The offset is a number of degrees from -180 to 180, with at most one decimal.";
    // 1.25 is within the range, so only the count of decimals can refuse it.
    QTest::newRow("offset two decimals")
        << "OffsetEntry"
        << "1.25"
        << "The offset is a number of degrees from -180 to 180, with at most one decimal.";
    // The range stops short of the full circle: 359.9 is accepted, 360 is not.
    QTest::newRow("park at 360") << "ParkEntry"
                                 << "360"
                                 << "The park position is a bearing from 0 to 359.9 degrees, "
                                    "with at most one decimal, or none.";
    QTest::newRow("threshold that is no number")
        << "ThresholdEntry"
        << "abc"
        << "The threshold is a number of degrees from 0 to 20, with at most one decimal.";
    QTest::newRow("allowance below 0")
        << "AllowanceEntry"
        << "-1"
        << "The swing allowance is a number of degrees from 0 to 90, with at most one decimal.";
    QTest::newRow("beamwidth empty")
        << "BeamwidthEntry"
        << ""
        << "The beamwidth is a number of degrees from 1 to 180, with at most one decimal.";
}

void TestAntennaDialog::badValuesAreRefused()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Starting from settings with a park bearing leaves ParkEntry enabled, so the park row can
    // type into it.
    AntennaDialog dialog(unusual(), QString());
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>(entry);
    QVERIFY(edit);
    retype(edit, text);
    QCOMPARE(controls.problem->text(), message);
    QVERIFY(!controls.ok->isEnabled());
    // Enter in the entry, or OK however it comes: nothing is stored.
    QTest::keyClick(edit, Qt::Key_Return);
    // Calling accept() directly gets past the disabled button, so the dialog has to check the
    // entries there as well.
    dialog.accept();
    QVERIFY(dialog.isVisible());
    // Rejected is 0, also the result of a dialog not yet closed, so the visibility check above is
    // what proves it stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(antennaFile()));
    QCOMPARE(controls.problem->text(), message);
    // Put right, it goes.
    retype(edit, QStringLiteral("20"));
    // 20 is valid for each entry in the table and is the threshold's upper limit, so one
    // correction serves all rows.
    QVERIFY(controls.problem->text().isEmpty());
    QVERIFY(controls.ok->isEnabled());
}

void TestAntennaDialog::cancelChangesNothing()
{
    // The stored park of 90 differs from the dialog's 359.9, so a write of either the old or the
    // edited settings would show.
    QVERIFY(writeFile(antennaFile(), "park=90\n"));
    AntennaDialog dialog(unusual(), QString());
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    retype(controls.offset, QStringLiteral("33"));
    QTest::mouseClick(controls.cancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(contentsOf(antennaFile()), QByteArray("park=90\n"));
    // settings() still gives what the dialog was opened with; 33 was valid but never accepted.
    QCOMPARE(dialog.settings(), unusual());
}

void TestAntennaDialog::damagedFileIsNamedAndReplaced()
{
    QVERIFY(writeFile(antennaFile(), "offset=10\nstop=west\n"));
    const auto loaded = AntennaFile(m_dir.filePath(QStringLiteral("Tavrin"))).load();
    QVERIFY(!loaded);
    const QString problem = wording::describe(loaded.error());
    AntennaDialog dialog{angle::AntennaSettings(), problem};
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(controls.fileProblem->isVisible());
    QCOMPARE(controls.fileProblem->text(),
             QStringLiteral("%1, line 2, cannot be read: the end stop is north or none. The "
                            "defaults are shown; OK replaces the file.")
                 .arg(antennaFile()));
    // 0 and not 10: one bad line discards the whole file, including the lines that could be read.
    QCOMPARE(controls.offset->text(), QStringLiteral("0"));
    controls.ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(contentsOf(antennaFile()), AntennaFile::contentsOf(angle::AntennaSettings()));
}

void TestAntennaDialog::fileThatCannotBeWrittenIsNamed()
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    // Makes a link at the settings path to a target that does not exist.
    QVERIFY(QFile::link(elsewhere, antennaFile()));
    AntennaDialog dialog{angle::AntennaSettings(), QString()};
    const Controls controls(&dialog);
    dialog.show();
    controls.ok->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(controls.problem->text(),
             QStringLiteral("%1 is a symbolic link, not a regular file; it is left alone. "
                            "Remove it and try again.")
                 .arg(antennaFile()));
    // The link was neither replaced nor followed; writing through it would have created the
    // target.
    QVERIFY(QFileInfo(antennaFile()).isSymLink());
    QVERIFY(!QFile::exists(elsewhere));
    dialog.reject();
    QFile::remove(antennaFile());
}

void TestAntennaDialog::windowReadsAtStartAndTakesWhatOkStored()
{
    {
        // A readable file's beamwidth is the width of the map's beam from the start.
        QVERIFY(writeFile(antennaFile(), "beamwidth=25.5\n"));
        // Built after the file is written, because the settings are read during construction. The
        // inner scope ends this panel before the next one starts.
        PanelUnderTest panel;
        QCOMPARE(panel.compass->beamwidth(), 25.5);
    }
    QVERIFY(writeFile(antennaFile(), "offset=10\nbeamwidth=500\n"));
    PanelUnderTest panel;
    AntennaSetup *setup = panel.window.antennaSetup();
    QVERIFY(setup);
    // The offset of 10 is valid, but beamwidth 500 is out of range, so the defaults apply as a
    // whole.
    QCOMPARE(setup->settings(), angle::AntennaSettings());
    const QList<SeenBox> boxes = answeringBoxes([&] {
        panel.window.show();
        WAIT_VERIFY(panel.window.hasActivated());
    });
    // Checked before first(), which needs a list that is not empty.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("%1, line 2, cannot be read: the beamwidth is a number of degrees "
                            "from 1 to 180, with at most one decimal. Until it is corrected, or "
                            "replaced through \"Menu\", \"Antenna...\", the panel uses the "
                            "antenna's default settings.")
                 .arg(antennaFile()));

    // Attached after the start, so it counts only what the dialog causes.
    QSignalSpy changed(setup, &AntennaSetup::changed);
    QVERIFY(changed.isValid());
    auto *action = panel.window.findChild<QAction *>(QStringLiteral("AntennaAction"));
    QVERIFY(action);
    QVERIFY(panel.mainMenu->actions().contains(action));
    bool seen = false;
    // trigger() does not return until the modal dialog closes, so the timer has to be running
    // first and answers from inside the dialog's event loop.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Ticks before the dialog is up, after it was answered, or under another modal window do
        // nothing.
        if (seen || !modal || modal->objectName() != u"AntennaDialog")
            return;
        seen = true;
        const Controls controls(modal);
        // The damaged file is named there too.
        if (controls.fileProblem->text().contains(QStringLiteral("line 2"))) {
            controls.offset->setText(QStringLiteral("10"));
            controls.beamwidth->setText(QStringLiteral("40"));
        }
        // Accepting closes the dialog, which lets trigger() return.
        controls.ok->click();
    });
    answer.start();
    action->trigger();
    answer.stop();
    QVERIFY(seen);

    // One OK gives one signal, carrying the same settings that setup now holds.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(setup->settings().offset.degrees(), 10.0);
    QCOMPARE(panel.compass->beamwidth(), 40.0);
    QCOMPARE(changed.first().first().value<angle::AntennaSettings>(), setup->settings());
    // Storing good settings also clears the problem found at the start.
    QVERIFY(setup->problem().isEmpty());
    QCOMPARE(contentsOf(antennaFile()),
             QByteArray("offset=10\npark=none\nthreshold=1\nallowance=10\nstop=north\n"
                        "beamwidth=40\n"));
}

// Supplies main() with a QApplication, which widgets need. The moc include follows because a
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAntennaDialog)
#include "tst_antennadialog.moc"
