/*
 * Drives RotatorDialog through its real widgets, compares the file it leaves byte for byte, and
 * reads that file back through RotatorSetup. The run shares one temporary folder: initTestCase
 * points the configuration there before a dialog or a RotatorSetup is made, and init removes the
 * file before each test and each data row. Controls finds the widgets by object name, so renaming
 * one in the dialog breaks these tests. Titles and baud limits in the expected messages are taken
 * from the installed Hamlib, while model numbers are written out.
 */
#include "hamlib/HamlibCatalog.h"
#include "settings/RotatorFile.h"
#include "support/Waits.h"
#include "ui/RotatorDialog.h"
#include "ui/RotatorSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// False if the file can't be opened or takes fewer bytes than given. The QFile closes on return,
// which writes out its buffer, so the next reader sees the whole contents.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// A file that can't be opened gives a marker instead of empty bytes, so that a missing file and an
// empty one compare differently.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// The dialog's controls, found by their object names.
struct Controls {
    // findChild gives null for a name or type the dialog has not; complete() turns that into a
    // failed check.
    explicit Controls(QWidget *dialog)
        : fileProblem(dialog->findChild<QLabel *>(QStringLiteral("RotatorFileProblem")))
        , controller(dialog->findChild<QRadioButton *>(QStringLiteral("ControllerChoice")))
        , hamlib(dialog->findChild<QRadioButton *>(QStringLiteral("HamlibChoice")))
        , filter(dialog->findChild<QLineEdit *>(QStringLiteral("ModelFilter")))
        , models(dialog->findChild<QTreeWidget *>(QStringLiteral("ModelList")))
        , device(dialog->findChild<QComboBox *>(QStringLiteral("DeviceEntry")))
        , speed(dialog->findChild<QComboBox *>(QStringLiteral("SpeedChoice")))
        , conf(dialog->findChild<QLineEdit *>(QStringLiteral("ConfEntry")))
        , problem(dialog->findChild<QLabel *>(QStringLiteral("RotatorProblem")))
        , ok(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok))
        , cancel(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel))
    {
    }

    // Checked before the first use of the pointers, so that a renamed widget is reported as a
    // failure and does not end in a null dereference.
    bool complete() const
    {
        return fileProblem && controller && hamlib && filter && models && device && speed && conf &&
               problem && ok && cancel;
    }

    // The model numbers of the rows shown.
    QList<int> shownModels() const
    {
        // The search hides rows and does not remove them, so the rows are walked in full and the
        // hidden ones skipped. Column 0 holds the model number as text.
        QList<int> numbers;
        for (int row = 0; row < models->topLevelItemCount(); ++row) {
            if (!models->topLevelItem(row)->isHidden())
                numbers.append(models->topLevelItem(row)->text(0).toInt());
        }
        return numbers;
    }

    // The model OK would take, 0 for none.
    int chosenModel() const
    {
        // Read from the list's selection, not from the dialog's choice(), so it tells what the
        // user sees picked before OK is pressed.
        const QList<QTreeWidgetItem *> selected = models->selectedItems();
        return selected.isEmpty() ? 0 : selected.first()->text(0).toInt();
    }

    // The dialog owns all of these widgets, so a Controls can be used only as long as its dialog
    // lives.
    QLabel *fileProblem;
    QRadioButton *controller;
    QRadioButton *hamlib;
    QLineEdit *filter;
    QTreeWidget *models;
    QComboBox *device;
    QComboBox *speed;
    QLineEdit *conf;
    QLabel *problem;
    QPushButton *ok;
    QPushButton *cancel;
};

// Replaces the text by key presses, as a user would, so the signals for edited text are sent too,
// which setText() would not do. The Delete key is needed for an empty text: typing nothing would
// leave the old entry standing.
void retype(QLineEdit *entry, const QString &text)
{
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
}

} // namespace

// "Rotator..." on real widgets, over the models of the installed Hamlib:
// the search, what OK stores in Vora.rotator and RotatorSetup reads back,
// what it refuses, and Cancel.
class TestRotatorDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void searchNarrowsTheList_data();
    void searchNarrowsTheList();
    void keysGoFromTheSearchToTheList();
    void dummyChosenIsStoredAndShownAgain();
    void controllerChosenAgainKeepsTheHamlibRotator();
    void badValuesAreRefused_data();
    void badValuesAreRefused();
    void cancelChangesNothing();
    void storedChoiceIsCheckedAtStart_data();
    void storedChoiceIsCheckedAtStart();
    void damagedFileIsNamedAndReplaced();
    void fileThatCannotBeWrittenIsNamed();

private:
    // Where the program is expected to keep its choice under the configuration folder. Spelt out
    // here and not asked of the program, so a change of folder or file name shows as a failure.
    QString rotatorFile() const { return m_dir.filePath(QStringLiteral("Tavrin/Vora.rotator")); }

    // Deleted with everything in it when the test object goes.
    QTemporaryDir m_dir;
};

void TestRotatorDialog::initTestCase()
{
    // Neither the dialog nor RotatorSetup is handed a folder in these tests; this variable is what
    // leads them to the temporary one. It must be set before the first of them is made, or the
    // tests would work on the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    // mkpath leaves the permissions to the umask; setting them to the owner alone gives the same
    // folder on every machine.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("Tavrin")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Hamlib's dummy and the serial and network models the rows below use.
    for (int model : {1, 2, 202, 603})
        QVERIFY2(HamlibCatalog::installed().find(model), qPrintable(QString::number(model)));
}

// Runs before every data row as well, so no row sees the file of the one before. The result is
// ignored because often there is no file to remove.
void TestRotatorDialog::init()
{
    QFile::remove(rotatorFile());
}

void TestRotatorDialog::searchNarrowsTheList_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<int>>("among"); // models that must be shown
    QTest::addColumn<QString>("every");    // text every row shown holds (maker or name)
    QTest::addColumn<int>("chosen");       // the one model left is chosen; 0: none

    // Several models are left, so none is picked for the user and chosen is 0.
    QTest::newRow("a maker, any case") << "yaesu" << QList<int>{601, 603} << "yaesu" << 0;
    // The dash is missing from the search but present in the text checked, so a plain substring
    // search would find nothing here.
    QTest::newRow("a model without its dash")
        << "gs232b" << QList<int>{603, 611, 612} << "gs-232b" << 0;
    // Both words must match, one in the maker and one in the name, and the second again lacks the
    // start of the name.
    QTest::newRow("maker and model") << "yaesu 232b" << QList<int>{603} << "yaesu" << 0;
    QTest::newRow("the dummy, the one model left") << "dummy" << QList<int>{1} << "dummy" << 1;
    QTest::newRow("nothing matches") << "no such rotator" << QList<int>() << "" << 0;
}

void TestRotatorDialog::searchNarrowsTheList()
{
    QFETCH(QString, search);
    QFETCH(QList<int>, among);
    QFETCH(QString, every);
    QFETCH(int, chosen);
    RotatorDialog dialog(RotatorChoice::controller(), QString(), QStringList());
    const Controls controls(&dialog);
    QVERIFY(controls.complete());
    dialog.show();
    QVERIFY(controls.hamlib->isEnabled());
    controls.hamlib->click();
    // The count before the search, first held against the catalogue, so that a list already short
    // at the start can't pass for one narrowed by the search.
    const qsizetype all = controls.shownModels().size();
    QCOMPARE(all, HamlibCatalog::installed().models().size());
    QTest::keyClicks(controls.filter, search);
    const QList<int> shown = controls.shownModels();
    QVERIFY(shown.size() < all);
    // Only the models named must be there; others may be shown too, since another Hamlib may know
    // more of them. The loop over the rows below catches those that don't belong.
    for (int model : among)
        QVERIFY2(shown.contains(model), qPrintable(QString::number(model)));
    if (among.isEmpty())
        QVERIFY(shown.isEmpty());
    for (int row = 0; row < controls.models->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = controls.models->topLevelItem(row);
        if (!item->isHidden()) {
            // Maker and name are joined, so a row passes if either holds the text.
            const QString text = item->text(1) + u' ' + item->text(2);
            QVERIFY2(text.contains(every, Qt::CaseInsensitive), qPrintable(text));
        }
    }
    QCOMPARE(controls.chosenModel(), chosen);
    // With no model picked there is nothing to store, so OK has to follow the selection.
    QCOMPARE(controls.ok->isEnabled(), chosen != 0);
    // Cleared, the whole list is back.
    controls.filter->clear();
    QCOMPARE(controls.shownModels().size(), all);
}

void TestRotatorDialog::keysGoFromTheSearchToTheList()
{
    RotatorDialog dialog(RotatorChoice::controller(), QString(), QStringList());
    const Controls controls(&dialog);
    dialog.show();
    // A widget has the keyboard focus only in an active window, so the focus checks below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Alt+H chooses Hamlib (a mnemonic clicks after its animation) and puts
    // the focus in the search field.
    QTest::keyClick(&dialog, Qt::Key_H, Qt::AltModifier);
    WAIT_VERIFY(controls.hamlib->isChecked());
    WAIT_VERIFY(controls.filter->hasFocus());
    QTest::keyClicks(controls.filter, QStringLiteral("yaesu gs-232b"));
    QVERIFY(controls.shownModels().contains(603));
    // Down goes on to the list, and there picks a model shown.
    QTest::keyClick(controls.filter, Qt::Key_Down);
    QVERIFY(controls.models->hasFocus());
    QTest::keyClick(controls.models, Qt::Key_Down);
    // Which model the key lands on depends on the order of the list, so the test asks only that it
    // is one of those shown and not a hidden row.
    QVERIFY(controls.shownModels().contains(controls.chosenModel()));
    QVERIFY(controls.ok->isEnabled());
}

void TestRotatorDialog::dummyChosenIsStoredAndShownAgain()
{
    {
        // The inner block ends this dialog before the file is read, so what the second half shows
        // has come through the file.
        RotatorDialog dialog(RotatorChoice::controller(), QString(), QStringList());
        const Controls controls(&dialog);
        QVERIFY(controls.complete());
        QSignalSpy chosen(&dialog, &RotatorDialog::chosen);
        QVERIFY(chosen.isValid());
        dialog.show();
        QVERIFY(controls.controller->isChecked());
        // Nothing of Hamlib's can be entered while the controller is chosen.
        QVERIFY(!controls.filter->isEnabled());
        QVERIFY(!controls.models->isEnabled());
        controls.hamlib->click();
        // Hamlib is chosen but no model yet, which is not enough to store.
        QVERIFY(!controls.ok->isEnabled());
        QTest::keyClicks(controls.filter, QStringLiteral("dummy"));
        // The search leaves one row, and that row is picked without a click.
        QCOMPARE(controls.chosenModel(), 1);
        // The dummy is reached through no device and takes no speed.
        QVERIFY(!controls.device->isEnabled());
        QVERIFY(!controls.speed->isEnabled());
        QVERIFY(controls.ok->isEnabled());
        controls.ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(chosen.count(), 1);
        // choice() changes with OK; cancelChangesNothing holds it to the old value after Cancel.
        QVERIFY(dialog.choice().isHamlib());
        QCOMPARE(dialog.choice().hamlib.model, 1);
    }
    // Device, speed and settings were left empty and get no line at all.
    QCOMPARE(contentsOf(rotatorFile()), QByteArray("kind=hamlib\nmodel=1\n"));

    // Read back at the next start, and shown when the dialog opens again.
    const RotatorSetup setup;
    QVERIFY2(setup.problem().isEmpty(), qPrintable(setup.problem()));
    QVERIFY(setup.current().isHamlib());
    QCOMPARE(setup.current().hamlib.model, 1);
    RotatorDialog again(setup.current(), setup.problem(), QStringList());
    const Controls controls(&again);
    again.show();
    QVERIFY(controls.hamlib->isChecked());
    QCOMPARE(controls.chosenModel(), 1);
    // isVisible() is false for every child of a hidden dialog, so this says something only after
    // show().
    QVERIFY(!controls.fileProblem->isVisible());
    QVERIFY(controls.ok->isEnabled());
}

void TestRotatorDialog::controllerChosenAgainKeepsTheHamlibRotator()
{
    // The values differ from a default HamlibConfig, so the comparison at the end fails if one of
    // them is lost on the way through the file.
    HamlibConfig gs232b;
    gs232b.model = 603;
    gs232b.device = QStringLiteral("/dev/ttyUSB1");
    gs232b.serialSpeed = 9600;
    // The stored device is the second of those offered; showing it can't come from a combo box
    // that simply starts at its first entry.
    RotatorDialog dialog(RotatorChoice::hamlibRotator(gs232b), QString(),
                         {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(controls.hamlib->isChecked());
    QCOMPARE(controls.chosenModel(), 603);
    QCOMPARE(controls.device->currentText(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(controls.speed->currentText(), QStringLiteral("9600"));
    controls.controller->click();
    QVERIFY(controls.ok->isEnabled());
    controls.ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only the kind changes with the radio button. The model, device and speed stay beside it and
    // are written under kind=controller.
    QVERIFY(!dialog.choice().isHamlib());
    // Offered again next time.
    QCOMPARE(contentsOf(rotatorFile()),
             QByteArray("kind=controller\nmodel=603\ndevice=/dev/ttyUSB1\nspeed=9600\n"));
    const RotatorSetup setup;
    QVERIFY(!setup.current().isHamlib());
    // The hamlib part is filled although isHamlib() is false, so code must ask for the kind before
    // using it.
    QCOMPARE(setup.current().hamlib, gs232b);
}

void TestRotatorDialog::badValuesAreRefused_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("refusal"); // what the dialog says
    QTest::addColumn<QString>("focus");   // where OK puts the focus

    // The messages quote the title as the installed Hamlib gives it, so they are built here.
    // initTestCase has already made sure that the models exist, and Qt Test runs nothing further
    // if it fails.
    const HamlibModel *easycomm = HamlibCatalog::installed().find(202);
    const QString easycommTitle = easycomm ? easycomm->title() : QString();
    QTest::newRow("a network model's device that is no HOST:PORT")
        << 2 << "localhost"
        << ""
        << ""
        << QStringLiteral("%1 (model 2) is reached over the network: its device is HOST:PORT, "
                          "such as 127.0.0.1:4533, not \"localhost\".")
               .arg(HamlibCatalog::installed().find(2)->title())
        << "DeviceEntry";
    QTest::newRow("a speed in words") << 202 << "/dev/ttyUSB0"
                                      << "fast"
                                      << ""
                                      << "The speed \"fast\" is not a whole number of baud above 0."
                                      << "SpeedChoice";
    // Left out if Hamlib gives no upper rate: twice 0 is 0, which is not a speed beyond a limit.
    // With a limit of 9600 the row would try 19200.
    if (easycomm && easycomm->serialRateMax > 0) {
        QTest::newRow("a speed beyond the model's")
            << 202 << "/dev/ttyUSB0" << QString::number(easycomm->serialRateMax * 2) << ""
            << QStringLiteral("%1 (model 202) takes %2 to %3 baud, not %4.")
                   .arg(easycommTitle)
                   .arg(easycomm->serialRateMin)
                   .arg(easycomm->serialRateMax)
                   .arg(easycomm->serialRateMax * 2)
            << "SpeedChoice";
    }
    QTest::newRow("a setting without a value") << 202 << "/dev/ttyUSB0"
                                               << ""
                                               << "timeout"
                                               << "The setting \"timeout\" is not KEY=VALUE."
                                               << "ConfEntry";
    // timeout=500 comes first and passes, so the message must name the second pair: the
    // comma-separated pairs are checked one by one.
    QTest::newRow("a setting the model has not")
        << 202 << "/dev/ttyUSB0"
        << ""
        << "timeout=500,no_such_setting=1"
        << QStringLiteral("%1 (model 202) has no setting \"no_such_setting\".").arg(easycommTitle)
        << "ConfEntry";
}

void TestRotatorDialog::badValuesAreRefused()
{
    QFETCH(int, model);
    QFETCH(QString, device);
    QFETCH(QString, speed);
    QFETCH(QString, conf);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    // A known file to start from, so that a write on a refused OK would show at the end.
    QVERIFY(writeFile(rotatorFile(), "kind=controller\n"));
    HamlibConfig config;
    config.model = model;
    RotatorDialog dialog(RotatorChoice::hamlibRotator(config), QString(), QStringList());
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(controls.chosenModel(), model);
    // The model alone is acceptable, so the refusal below comes from what is entered next.
    QVERIFY(controls.ok->isEnabled());
    controls.device->setCurrentText(device);
    // lineEdit() is null for a combo box that can't be edited; the speed has to take typed text,
    // or "fast" could never be entered.
    retype(controls.speed->lineEdit(), speed);
    retype(controls.conf, conf);
    // The message follows the typing and is there before OK is tried.
    QCOMPARE(controls.problem->text(), refusal);
    QVERIFY(!controls.ok->isEnabled());
    // Enter or a click that gets through changes nothing either.
    dialog.accept();
    QVERIFY(dialog.isVisible());
    // The null check makes a lost focus a readable mismatch and not a crash. For device and speed
    // the combo box itself holds the focus, as its line edit passes it on, so the names are those
    // of the boxes.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
             focus);
    QCOMPARE(contentsOf(rotatorFile()), QByteArray("kind=controller\n"));
    dialog.reject();
}

void TestRotatorDialog::cancelChangesNothing()
{
    // The comment line makes a rewrite visible: saving the very same choice would write the two
    // other lines only.
    const QByteArray stored("# ours\nkind=hamlib\nmodel=1\n");
    QVERIFY(writeFile(rotatorFile(), stored));
    const RotatorSetup setup;
    QVERIFY(setup.current().isHamlib());
    RotatorDialog dialog(setup.current(), setup.problem(), QStringList());
    const Controls controls(&dialog);
    QSignalSpy chosen(&dialog, &RotatorDialog::chosen);
    // A spy that failed to connect would also count 0, and the check after Cancel would then prove
    // nothing.
    QVERIFY(chosen.isValid());
    dialog.show();
    controls.controller->click();
    controls.cancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(chosen.count(), 0);
    // The radio button was moved, yet choice() still gives what the dialog was opened with.
    QCOMPARE(dialog.choice(), setup.current());
    QCOMPARE(contentsOf(rotatorFile()), stored);
}

void TestRotatorDialog::storedChoiceIsCheckedAtStart_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no file
    QTest::addColumn<bool>("hamlib");         // the kind in use
    QTest::addColumn<int>("model");           // the Hamlib model kept (0: none)
    QTest::addColumn<QString>("problem");     // after "%1 names a rotator the panel cannot drive: "

    // Having no file is the normal first start and gives no problem to show.
    QTest::newRow("no file: this controller") << QByteArray() << false << 0 << "";
    QTest::newRow("Hamlib's dummy") << QByteArray("kind=hamlib\nmodel=1\n") << true << 1 << "";
    QTest::newRow("a serial model with its values")
        << QByteArray("kind=hamlib\nmodel=603\ndevice=/dev/ttyUSB0\nconf=timeout=500\n") << true
        << 603 << "";
    // Only offered again: values that no longer pass are forgotten quietly.
    QTest::newRow("the controller, a Hamlib model gone since")
        << QByteArray("kind=controller\nmodel=99999\n") << false << 0 << "";
    // The same unknown model as in the row above, but now it is the rotator in use, so it is
    // reported and the controller takes over.
    QTest::newRow("a model this Hamlib has not")
        << QByteArray("kind=hamlib\nmodel=99999\n") << false << 0
        << "this Hamlib has no rotator model 99999";
    // The line is well formed, so the message names the value and not a line number; the file's
    // own reader has no objection.
    QTest::newRow("a model that is no number")
        << QByteArray("kind=hamlib\nmodel=gs232\n") << false << 0
        << "the model \"gs232\" is not a whole number above 0";
    // Model and device are each fine alone. What is refused is the pair, and with it the whole
    // entry: the model kept is 0.
    QTest::newRow("a device for the dummy")
        << QByteArray("kind=hamlib\nmodel=1\ndevice=/dev/ttyUSB0\n") << false << 0
        << QStringLiteral("%1 (model 1) is reached through no device")
               .arg(HamlibCatalog::installed().find(1)->title());
    QTest::newRow("a speed in words")
        << QByteArray("kind=hamlib\nmodel=603\nspeed=fast\n") << false << 0
        << "the speed \"fast\" is not a whole number of baud above 0";
}

void TestRotatorDialog::storedChoiceIsCheckedAtStart()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, hamlib);
    QFETCH(int, model);
    QFETCH(QString, problem);
    // Without contents there is no file at all, since init has removed it.
    if (!contents.isEmpty())
        QVERIFY(writeFile(rotatorFile(), contents));
    const RotatorSetup setup;
    QCOMPARE(setup.current().isHamlib(), hamlib);
    QCOMPARE(setup.current().hamlib.model, model);
    QVERIFY(!setup.chosenOnCommandLine());
    // Both values go into one arg() call, which fills %1 and %2 in a single pass, so a percent
    // sign in the path can't be taken for a place to fill.
    QCOMPARE(setup.problem(), problem.isEmpty()
                                  ? QString()
                                  : QStringLiteral("%1 names a rotator the panel cannot drive: %2.")
                                        .arg(rotatorFile(), problem));
    // Read, never rewritten.
    QCOMPARE(contentsOf(rotatorFile()), contents.isEmpty() ? QByteArray("<no file>") : contents);
}

void TestRotatorDialog::damagedFileIsNamedAndReplaced()
{
    const QByteArray damaged("kind=hamlib\nmodel=1\nspeed=fast\nbaud=9600\n");
    QVERIFY(writeFile(rotatorFile(), damaged));
    const RotatorSetup setup;
    // Named, and meanwhile the controller.
    QCOMPARE(setup.problem(), QStringLiteral("%1, line 4, cannot be read: the key is not one of "
                                             "kind, model, device, speed and conf.")
                                  .arg(rotatorFile()));
    QVERIFY(!setup.current().isHamlib());
    // Loading a damaged file leaves it alone, so the user can still mend it by hand until OK is
    // pressed.
    QCOMPARE(contentsOf(rotatorFile()), damaged);

    RotatorDialog dialog(setup.current(), setup.problem(), QStringList());
    const Controls controls(&dialog);
    dialog.show();
    QVERIFY(controls.fileProblem->isVisible());
    // Only the start is compared; the dialog may add words of its own after the problem.
    QVERIFY(controls.fileProblem->text().startsWith(setup.problem()));
    QVERIFY(controls.controller->isChecked());
    controls.ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Nothing of the old Hamlib lines is carried over, since a file that can't be read gives no
    // rotator to keep.
    QCOMPARE(contentsOf(rotatorFile()), QByteArray("kind=controller\n"));
}

void TestRotatorDialog::fileThatCannotBeWrittenIsNamed()
{
    // Never created by the test. A save that followed the link would make it, which the check at
    // the end would notice.
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QFile::link(elsewhere, rotatorFile()));
    HamlibConfig dummy;
    dummy.model = 1;
    RotatorDialog dialog(RotatorChoice::hamlibRotator(dummy), QString(), QStringList());
    const Controls controls(&dialog);
    QSignalSpy chosen(&dialog, &RotatorDialog::chosen);
    QVERIFY(chosen.isValid());
    dialog.show();
    // The dummy needs no further values, so OK is enabled and the save itself is what fails.
    controls.ok->click();
    // Open still, saying why; the link and where it points left alone.
    QVERIFY(dialog.isVisible());
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(controls.problem->text(),
             QStringLiteral("%1 is a symbolic link, not a regular file; it is left alone. "
                            "Remove it and try again.")
                 .arg(rotatorFile()));
    // isSymLink() looks at the link itself, while exists() would follow it to the missing target;
    // the two checks together cover both ends.
    QVERIFY(QFileInfo(rotatorFile()).isSymLink());
    QVERIFY(!QFile::exists(elsewhere));
    dialog.reject();
    // Removes the link and not what it points to.
    QFile::remove(rotatorFile());
}

// The tests use widgets, so they need the QApplication that this macro makes.
QTEST_MAIN(TestRotatorDialog)
#include "tst_rotatordialog.moc"
