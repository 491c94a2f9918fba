/*
 * Works the aim, station and preset dialogs by key presses and clicks on a real main window, and
 * checks their texts, the heading entry, the rose's preview and the stored files. The settings
 * live in a temporary directory: init() builds a window that reads them, and cleanup() destroys
 * the window and removes the files. A test that needs a station or presets from the start
 * therefore calls cleanup(), writes the files and calls init() again. Dialogs that block are
 * worked by a WhenModal made before they open; the aim dialog does not block and is used directly.
 */
#include "support/Bearings.h"
#include "support/CountryFiles.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/Waits.h"
#include "ui/AimDialog.h"
#include "ui/Aiming.h"
#include "ui/CountryFileLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Each country has a header of eight fields, each ended by a colon, and then its prefixes, ended
// by a semicolon. Longitudes count west as positive: Germany's -10.00 is 10° E in the expected
// texts. France, Italy and Japan are listed so that the mistyped locators FN31pz, IO91wz and
// JN58ZZ begin with a prefix they could be mistaken for.
const QByteArray kCountries =
    R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;
Australia:                30:  59:  OC:  -23.70:  -132.33:   -10.0:  VK:
    AX,VI,VJ,VK,VL;
Rotuma Island:            32:  56:  OC:  -12.48:  -177.08:   -12.0:  3D2/r:
    =3D2R;
France:                   14:  27:  EU:   46.00:    -2.00:    -1.0:  F:
    F,HW,HX,HY,TH,TM,TO,TP,TQ,TV,TW,TX;
Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:
    I,IK,IO,IZ;
Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:
    JA,JE,JF,JG,JH,JI,JJ,JK,JL,JM,JN,JO,JP,JQ,JR,JS;
)";

// True only when all of the contents were taken. The file is closed, and so flushed, on return,
// and the program can read it right away.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// Runs work on the modal dialog named objectName once it is up (the dialogs
// that block in exec()); true when it came and work ran.
class WhenModal : public QObject {
public:
    // Must be made before the call that opens the dialog, because that call blocks. The timer then
    // fires inside the dialog's event loop and looks every 20 ms for an active modal window of
    // that name.
    WhenModal(const char *objectName, std::function<void(QWidget *)> work)
        : m_name(QLatin1String(objectName))
        , m_work(std::move(work))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == m_name && !m_done) {
                // Marked and stopped before work runs: work sends keys and clicks that may run
                // events, and a further tick must not start it again.
                m_done = true;
                m_timer.stop();
                // Work has to close the dialog itself, or the call that opened it does not return.
                m_work(modal);
            }
        });
        m_timer.start();
    }
    // Turns true just before work starts, so it says that the dialog came, not that work reached
    // its aim. Tests check the outcome separately.
    bool done() const { return m_done; }

private:
    QString m_name;
    std::function<void(QWidget *)> m_work;
    QTimer m_timer;
    bool m_done = false;
};

// Finds a control at any depth below parent. It is null when no control has both that name and
// that type, and most callers here use it unchecked, so the names must match the dialogs' object
// names.
template <typename T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

} // namespace

// "Aim at...", "Station..." and the presets on real widgets: what the dialogs
// show as the operator types, and what reaches the heading entry and the rose.
class TestAimDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void withoutStationOnlyHeadingsAim();
    void stationFromTheAimDialogThenShortAndLongPath();
    void callsignsAndPrefixes_data();
    void callsignsAndPrefixes();
    void badEntriesNeverAim_data();
    void badEntriesNeverAim();
    void countryFileIsReadInTheBackground();
    void fileChosenWhileAnotherIsReadWins_data();
    void fileChosenWhileAnotherIsReadWins();
    void missingCountryFileIsReportedOnceAndTheRestWorks();
    void unreadableCountryFileChoiceIsNamed();
    void presetsEditedAimedAtAndKept();
    void presetNeedingAStationAsksForIt();
    void germanAimEntryTakesWhatItShows_data();
    void germanAimEntryTakesWhatItShows();
    void germanStationAndPresetAreKeptInEnglish();

private:
    // The German translation and number formats, until cleanup().
    void speakGerman();
    // A new window whose station is JN58td, in German when german.
    void restartWithStation(bool german);
    // The dialog deletes itself when closed: hence the guarded pointer.
    QPointer<AimDialog> openAimDialog();
    // A file in the Tavrin directory, which initTestCase() creates and places below
    // XDG_CONFIG_HOME.
    QString settingsPath(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("Tavrin/") + name);
    }

    // Declared before the window and the translator, so it is destroyed after them and the
    // directory lasts as long as they do.
    QTemporaryDir m_dir;
    QString m_countryFile;
    std::unique_ptr<PanelUnderTest> m_panel;
    // Belongs to the window and is valid only while m_panel holds that window; it has to be looked
    // up again after each rebuild.
    Aiming *m_aiming = nullptr;
    // Set only while German is on, which is how cleanup() knows whether there is a translator to
    // remove.
    std::unique_ptr<QTranslator> m_german;
};

void TestAimDialogs::initTestCase()
{
    // The expected texts have English number forms with a decimal point, so the machine's own
    // locale must not show through.
    QLocale::setDefault(QLocale::c());
    // Set before the first window is made, so that settings are read and written below m_dir and
    // not in the user's own directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
    // Sets the mode outright, so it does not depend on the umask that mkpath() ran under.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("Tavrin")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_countryFile = m_dir.filePath(QStringLiteral("cty.dat"));
    QVERIFY(writeFile(m_countryFile, kCountries));
}

void TestAimDialogs::init()
{
    // Has to be there before the window is made: the window starts to read the chosen country file
    // by itself, and nothing below asks for it.
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.countryfile")),
                      QFile::encodeName(m_countryFile) + '\n'));
    m_panel = std::make_unique<PanelUnderTest>();
    m_aiming = m_panel->window.findChild<Aiming *>();
    QVERIFY(m_aiming);
    m_panel->window.show();
    // init() goes on only when the window has been activated and, after that, the country table
    // has been read, so a test can send keys and look up callsigns at once.
    WAIT_VERIFY(m_panel->window.hasActivated());
    WAIT_VERIFY(m_aiming->countries()->table() != nullptr);
}

void TestAimDialogs::cleanup()
{
    // The window goes before the translator and the files, so nothing in it still uses the
    // translation or the settings when they are taken away.
    m_panel.reset();
    if (m_german)
        QCoreApplication::removeTranslator(m_german.get());
    m_german.reset();
    QLocale::setDefault(QLocale::c());
    // Removes the station and the presets too, so a test starts without them. A test that calls
    // cleanup() itself must write such files after it, not before.
    for (const char *name : {"Vora.qth", "Vora.presets", "Vora.countryfile"})
        QFile::remove(settingsPath(QString::fromLatin1(name)));
}

// Opens the dialog as an operator does, with Ctrl+L in the heading entry, and returns it once it
// is the active window. The result is null when the main window or the dialog does not become
// active, or when no dialog shows, so callers check it first.
QPointer<AimDialog> TestAimDialogs::openAimDialog()
{
    // The last dialog goes first: its deletion would hand the activation back
    // to the main window behind the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The shortcut belongs to the window: it works while the window is active.
    // (Asked again when it is, the activation could come after the dialog's.)
    if (QApplication::activeWindow() != &m_panel->window) {
        m_panel->window.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_panel->window))
            return nullptr;
    }
    QTest::keyClick(m_panel->headingEntry, Qt::Key_L, Qt::ControlModifier);
    // One closed a moment ago may still wait for its deletion.
    for (AimDialog *dialog : m_panel->window.findChildren<AimDialog *>()) {
        // Active, so its own shortcuts (Alt+L) work.
        if (dialog->isVisible()) {
            const bool active =
                QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; });
            return active ? dialog : nullptr;
        }
    }
    return nullptr;
}

void TestAimDialogs::withoutStationOnlyHeadingsAim()
{
    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    auto *entry = child<QLineEdit>(dialog, "AimEntry");
    WAIT_COMPARE(QApplication::focusWidget(), entry); // typing goes straight in
    QCOMPARE(child<QLabel>(dialog, "AimStation")->text(),
             QStringLiteral("The station's location is not set: bearings to places need it."));
    QVERIFY(child<QPushButton>(dialog, "AimStationButton")->isVisible());

    QTest::keyClicks(entry, QStringLiteral("FN20xr"));
    QCOMPARE(child<QLabel>(dialog, "AimResolved")->text(),
             QStringLiteral("Locator FN20xr, centre 40.7292° N, 74.0417° W"));
    QCOMPARE(child<QLabel>(dialog, "AimProblem")->text(),
             QStringLiteral("Set the station's location first: \"Station...\"."));
    // The place was understood, but without a station there is no bearing to it. Both the button
    // and the Return key must therefore do nothing.
    QVERIFY(!child<QPushButton>(dialog, "AimButton")->isEnabled());
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_panel->headingEntry->value(), 0);

    // A heading needs no station.
    entry->clear();
    QTest::keyClicks(entry, QStringLiteral("250"));
    // The long path is the opposite direction: 250 + 180 = 430, less 360, gives 70. A bare heading
    // names no place, so the distance stays empty.
    QCOMPARE(child<QLabel>(dialog, "AimShortPath")->text(), QStringLiteral("250°"));
    QCOMPARE(child<QLabel>(dialog, "AimLongPath")->text(), QStringLiteral("70°"));
    QCOMPARE(child<QLabel>(dialog, "AimDistance")->text(), QString());
    QTest::keyClick(entry, Qt::Key_Return);
    // The dialog deletes itself once closed, so it may be hidden or already gone; both count as
    // closed.
    WAIT_VERIFY(dialog.isNull() || !dialog->isVisible());
    QCOMPARE(m_panel->headingEntry->value(), 250);
    QCOMPARE(wholeOrNone(m_panel->compass->preview()), 250);
}

void TestAimDialogs::stationFromTheAimDialogThenShortAndLongPath()
{
    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    auto *entry = child<QLineEdit>(dialog, "AimEntry");
    // Upper and lower case are swapped against the usual FN20xr. The bearing and distance below
    // show that the entry is read the same way.
    QTest::keyClicks(entry, QStringLiteral("fn20XR"));

    // "Station..." from the dialog: a bad value first, then Munich.
    WhenModal station("StationDialog", [](QWidget *box) {
        auto *stationEntry = child<QLineEdit>(box, "StationEntry");
        stationEntry->clear();
        QTest::keyClicks(stationEntry, QStringLiteral("95, 11"));
        const QString problem = child<QLabel>(box, "StationProblem")->text();
        QTest::keyClick(stationEntry, Qt::Key_Return); // refused: stays open
        stationEntry->clear();
        QTest::keyClicks(stationEntry, QStringLiteral("jn58td"));
        // A QVERIFY in here would only leave the lambda, not the test. The earlier findings are
        // part of this condition instead: Return confirms JN58td only if the bad latitude was
        // named and the dialog stayed open.
        if (problem == QStringLiteral("Latitude 95 is beyond 90.") && box->isVisible())
            QTest::keyClick(stationEntry, Qt::Key_Return);
    });
    // Returns only after the station dialog has closed, which is why station is set up before it.
    child<QPushButton>(dialog, "AimStationButton")->click();
    QVERIFY(station.done());
    QCOMPARE(child<QLabel>(dialog, "AimStation")->text(),
             QStringLiteral("Station JN58td (48.1458° N, 11.6250° E)."));
    QFile stored(settingsPath(QStringLiteral("Vora.qth")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The locator was typed as jn58td and is stored in its usual case, on a line of its own.
    QCOMPARE(stored.readAll(), QByteArray("JN58td\n"));

    // Hamlib: rotctl -m 1 B 11.625 48.145833 -74.041667 40.729167 gives 6492.44 km, 297.
    QCOMPARE(child<QLabel>(dialog, "AimShortPath")->text(), QStringLiteral("297°"));
    // Opposite to the short path: 297 - 180 = 117.
    QCOMPARE(child<QLabel>(dialog, "AimLongPath")->text(), QStringLiteral("117°"));
    // The two ways together make one full circle round the earth: 6492 + 33540 = 40032 km.
    QCOMPARE(child<QLabel>(dialog, "AimDistance")->text(),
             QStringLiteral("6492 km (long path 33540 km)"));
    QCOMPARE(child<QLabel>(dialog, "AimProblem")->text(), QString());
    QTest::keyClick(entry, Qt::Key_Return);
    WAIT_VERIFY(dialog.isNull() || !dialog->isVisible());
    QCOMPARE(m_panel->headingEntry->value(), 297);
    QCOMPARE(wholeOrNone(m_panel->compass->preview()), 297);

    // Long path, Alt+L.
    dialog = openAimDialog();
    QVERIFY(dialog);
    QTest::keyClicks(child<QLineEdit>(dialog, "AimEntry"), QStringLiteral("FN20xr"));
    QTest::keyClick(dialog, Qt::Key_L, Qt::AltModifier);
    WAIT_VERIFY(dialog.isNull() || !dialog->isVisible());
    QCOMPARE(m_panel->headingEntry->value(), 117);
    QCOMPARE(wholeOrNone(m_panel->compass->preview()), 117);
}

void TestAimDialogs::callsignsAndPrefixes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<QString>("shortPath"); // from JN58td, as Hamlib's qrb gives it
    QTest::newRow("German callsign")
        << "dl1abc"
        << "Fed. Rep. of Germany (DL), CQ zone 14, ITU zone 28, 51.0000° N, 10.0000° E"
        << "340°";
    QTest::newRow("prefix VK") << "VK"
                               << "Australia (VK), CQ zone 30, ITU zone 59, 23.7000° S, 132.3300° E"
                               << "84°";
    // Typed with a capital R, while the country file writes this prefix 3D2/r; the text shown
    // follows the file.
    QTest::newRow("3D2/R") << "3D2/R"
                           << "Rotuma Island (3D2/r), CQ zone 32, ITU zone 56, 12.4800° S, "
                              "177.0800° E"
                           << "24°";
}

void TestAimDialogs::callsignsAndPrefixes()
{
    QFETCH(QString, typed);
    QFETCH(QString, resolved);
    QFETCH(QString, shortPath);
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    // The station file is read when the window is made.
    cleanup();
    // Written after cleanup(), which removes the station file, and before init(), whose window
    // reads it.
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    init();
    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    QTest::keyClicks(child<QLineEdit>(dialog, "AimEntry"), typed);
    QCOMPARE(child<QLabel>(dialog, "AimResolved")->text(), resolved);
    QCOMPARE(child<QLabel>(dialog, "AimShortPath")->text(), shortPath);
    QCOMPARE(child<QLabel>(dialog, "AimProblem")->text(), QString());
    QVERIFY(child<QPushButton>(dialog, "AimButton")->isEnabled());
    dialog->reject();
}

void TestAimDialogs::badEntriesNeverAim_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::newRow("latitude beyond 90") << "91, 11"
                                        << "Latitude 91 is beyond 90.";
    // ZZ12 has the shape of a four-character locator, so the message names the letter that is out
    // of range and does not speak of an unknown prefix.
    QTest::newRow("not a locator, not a known prefix")
        << "ZZ12"
        << "Not a locator: its character 1 (Z) is out of range; the first two letters run from "
           "A to R.";
    // Mistyped locators, never aimed at the countries their first letters are.
    QTest::newRow("FN31pz, not France")
        << "FN31pz"
        << "Not a locator: its character 6 (z) is out of range; the fifth and sixth letters run "
           "from A to X.";
    QTest::newRow("IO91wz, not Italy")
        << "IO91wz"
        << "Not a locator: its character 6 (z) is out of range; the fifth and sixth letters run "
           "from A to X.";
    QTest::newRow("JN58ZZ, not Japan")
        << "JN58ZZ"
        << "Not a locator: its character 5 (Z) is out of range; the fifth and sixth letters run "
           "from A to X.";
    // Shaped like a callsign, but no prefix in kCountries begins with Q.
    QTest::newRow("unknown prefix") << "QQ1ABC"
                                    << "QQ1ABC is not a known callsign or prefix.";
    QTest::newRow("heading beyond 359") << "400"
                                        << "A heading runs from 0 to 359.";
    QTest::newRow("words") << "New York"
                           << "\"New York\" is not a locator, coordinates, a "
                              "heading or a callsign.";
}

void TestAimDialogs::badEntriesNeverAim()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    // A new window starts at 0. With 12 set, the test can tell a heading left alone from one that
    // was reset.
    m_panel->headingEntry->setValue(12);
    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    auto *entry = child<QLineEdit>(dialog, "AimEntry");
    QTest::keyClicks(entry, typed);
    QCOMPARE(child<QLabel>(dialog, "AimProblem")->text(), problem);
    QCOMPARE(child<QLabel>(dialog, "AimShortPath")->text(), QString());
    QVERIFY(!child<QPushButton>(dialog, "AimButton")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog, "AimLongPathButton")->isEnabled());
    // Tries both ways to confirm, Return for the short path and Alt+L for the long one. Neither
    // may close the dialog, move the heading or leave a preview on the rose.
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClick(dialog, Qt::Key_L, Qt::AltModifier);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_panel->headingEntry->value(), 12);
    QCOMPARE(m_panel->compass->preview(), std::nullopt);
    dialog->reject();
}

void TestAimDialogs::countryFileIsReadInTheBackground()
{
    // A file of thousands of countries: the call returns before it is read,
    // and the result arrives through the event loop.
    QByteArray big;
    // Each round adds one country with two callsigns of its own: i = 7 gives the prefix Q7 with
    // =Q7A and =Q7B. No two rounds share a name or a prefix, so the table must end up with 20000
    // countries.
    for (int i = 0; i < 20000; ++i)
        big += "Place " + QByteArray::number(i) + ": 14: 28: EU: 51.0: -10.0: -1.0: Q" +
               QByteArray::number(i) + ":\n    =Q" + QByteArray::number(i) + "A,=Q" +
               QByteArray::number(i) + "B;\n";
    const QString bigFile = m_dir.filePath(QStringLiteral("big.dat"));
    QVERIFY(writeFile(bigFile, big));
    const CountryFileLoader *loader = m_aiming->countries();
    QSignalSpy loaded(loader, &CountryFileLoader::loaded);
    QVERIFY(loaded.isValid());
    m_aiming->useCountryFile(bigFile);
    // No events have run since the call, so the result cannot have been delivered yet: the loader
    // is still busy and the spy has counted nothing.
    QVERIFY(loader->isLoading());
    QCOMPARE(loaded.count(), 0);
    WAIT_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
    QCOMPARE(loader->table()->entities().size(), 20000);
    // The choice is stored as well, as one line with the path, so that a later window can read the
    // same file.
    QFile choice(settingsPath(QStringLiteral("Vora.countryfile")));
    QVERIFY(choice.open(QIODevice::ReadOnly));
    QCOMPARE(choice.readAll(), QFile::encodeName(bigFile) + '\n');
}

void TestAimDialogs::fileChosenWhileAnotherIsReadWins_data()
{
    // Both orders matter. With the large file first, its read may end after the small one's, and
    // that late result must not replace the newer choice. With the small file first, its result
    // may be ready before the large file has been read, and must not be announced either.
    QTest::addColumn<bool>("largeFirst");
    QTest::newRow("a large file, then a small one") << true;
    QTest::newRow("a small file, then a large one") << false;
}

void TestAimDialogs::fileChosenWhileAnotherIsReadWins()
{
    QFETCH(bool, largeFirst);
    int countries = 0;
    const QString large = m_dir.filePath(QStringLiteral("large.dat"));
    // countries receives the number of countries in the generated file, which is the number to
    // expect when this file is the one chosen last.
    QVERIFY(writeFile(large, commaLessCountryFile(4 * 1024 * 1024, &countries)));
    const QString japan = m_dir.filePath(QStringLiteral("japan.dat"));
    QVERIFY(writeFile(japan, "Japan: 25: 45: AS: 36.40: -138.38: -9.0: JA:\n    JA,JE;\n"
                             "Ogasawara: 27: 45: AS: 27.05: -142.20: -9.0: JD/o:\n    JD1;\n"));
    const QString first = largeFirst ? large : japan;
    const QString second = largeFirst ? japan : large;

    const CountryFileLoader *loader = m_aiming->countries();
    // The file the table comes from each time the loader says something.
    QStringList told;
    // Both connections hang on this object. It is declared after told and so destroyed before it,
    // which cuts the connections while the list they write to still exists.
    QObject listening;
    connect(loader, &CountryFileLoader::loaded, &listening,
            [&] { told.append(loader->table()->path()); });
    connect(loader, &CountryFileLoader::failed, &listening,
            [&](const geo::CountryFileProblem &problem) { told.append(problem.path); });
    m_aiming->useCountryFile(first);
    QVERIFY(loader->isLoading());
    m_aiming->useCountryFile(second);
    WAIT_VERIFY_WITH_TIMEOUT(!loader->isLoading(), 60000);
    // Both reads have ended, and what either sent has been delivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Exactly one report, for the second file: a result or a failure of the first would stand here
    // as a further path.
    QCOMPARE(told, QStringList{second});
    QCOMPARE(loader->table()->path(), second);
    // The file chosen second decides what is known: japan.dat has 2 countries and knows JA1ABC,
    // while the large file knows Q1. Checking both lookups shows that nothing of the first file
    // was mixed in.
    QCOMPARE(loader->table()->entities().size(), largeFirst ? 2 : countries);
    QCOMPARE(loader->table()->lookup(u"JA1ABC").has_value(), largeFirst);
    QCOMPARE(loader->table()->lookup(u"Q1").has_value(), !largeFirst);

    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    QCOMPARE(child<QLabel>(dialog, "AimCountryFile")->text(),
             QStringLiteral("Country file %1 (%2 countries).")
                 .arg(second)
                 .arg(largeFirst ? 2 : countries));
    dialog->reject();
}

void TestAimDialogs::missingCountryFileIsReportedOnceAndTheRestWorks()
{
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    cleanup();
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    init();
    // The directory "gone" is not created, so there is no file at this path.
    const QString missing = m_dir.filePath(QStringLiteral("gone/cty.dat"));
    // Connected before the file is chosen, so the failure is counted however soon it comes.
    QSignalSpy failed(m_aiming->countries(), &CountryFileLoader::failed);
    const QList<SeenBox> boxes = answeringBoxes([&] {
        m_aiming->useCountryFile(missing);
        WAIT_COMPARE(failed.count(), 1);
    });
    QCOMPARE(boxes.size(), 0); // said in the dialog, not in a box at every turn

    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    QCOMPARE(child<QLabel>(dialog, "AimCountryFile")->text(),
             QStringLiteral("The country file %1 does not exist. Callsigns cannot be looked up; "
                            "the other forms work.")
                 .arg(missing));
    auto *entry = child<QLineEdit>(dialog, "AimEntry");
    QTest::keyClicks(entry, QStringLiteral("DL1ABC"));
    QCOMPARE(child<QLabel>(dialog, "AimProblem")->text(),
             QStringLiteral("DL1ABC looks like a callsign, but no country file is loaded to look "
                            "it up in."));
    entry->clear();
    // Coordinates need no country file. The place lies far south of the station and a little east
    // of it (18.4° against 11.6°), hence 174°, just short of due south.
    QTest::keyClicks(entry, QStringLiteral("33.9S 18.4E"));
    QCOMPARE(child<QLabel>(dialog, "AimShortPath")->text(), QStringLiteral("174°"));
    QTest::keyClick(entry, Qt::Key_Return);
    WAIT_COMPARE(m_panel->headingEntry->value(), 174);
}

void TestAimDialogs::unreadableCountryFileChoiceIsNamed()
{
    cleanup();
    const QString choice = settingsPath(QStringLiteral("Vora.countryfile"));
    // A relative path, which is not accepted as a choice.
    QVERIFY(writeFile(choice, "cty.dat\n"));
    // Built here and not by init(), which would overwrite the bad choice with a good one and then
    // wait for a table that may not come.
    m_panel = std::make_unique<PanelUnderTest>();
    m_aiming = m_panel->window.findChild<Aiming *>();
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());
    // The installed file is read instead, whether it is there or not.
    WAIT_VERIFY(!m_aiming->countries()->path().isEmpty() && !m_aiming->countries()->isLoading());
    QCOMPARE(m_aiming->countries()->path(), QString::fromLatin1(geo::kDebianCountryFile));
    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    // Only the beginning is compared, as the rest depends on whether the installed country file is
    // there.
    const QString label = child<QLabel>(dialog, "AimCountryFile")->text();
    QVERIFY2(
        label.startsWith(QStringLiteral("%1, line 1, cannot be read: it is not one absolute path. ")
                             .arg(choice)),
        qPrintable(label));
    dialog->reject();
}

void TestAimDialogs::presetsEditedAimedAtAndKept()
{
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    cleanup();
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    init();
    // The menu entry exists even without a preset and is only hidden.
    QVERIFY(!m_panel->window.findChild<QAction *>(QStringLiteral("Preset1"))->isVisible());

    WhenModal editor("PresetsDialog", [](QWidget *box) {
        auto *name = child<QLineEdit>(box, "PresetName");
        auto *target = child<QLineEdit>(box, "PresetTarget");
        auto *list = child<QListWidget>(box, "PresetList");
        // Adds a preset and fills in its fields, which edit the entry just added. Selecting the
        // text first makes the typed keys replace what a new preset already contains, such as its
        // ready-made name.
        auto add = [&](const QString &presetName, const QString &presetTarget, bool longPath) {
            child<QPushButton>(box, "AddPreset")->click();
            name->selectAll();
            QTest::keyClicks(name, presetName);
            target->selectAll();
            QTest::keyClicks(target, presetTarget);
            if (longPath)
                child<QCheckBox>(box, "PresetLongPath")->click();
        };
        add(QStringLiteral("East"), QStringLiteral("90"), false);
        add(QStringLiteral("Nowhere"), QStringLiteral("ZZ99"), false);
        // Not yet: the second one aims nowhere.
        const bool refused =
            !box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
        // Removes "Nowhere", which is still the current entry as the last one added, and leaves
        // "East".
        child<QPushButton>(box, "RemovePreset")->click();
        add(QStringLiteral("Japa"), QStringLiteral("PM95"), true);
        // Puts the cursor behind the name without selecting it, so the next key is appended and
        // does not replace the name.
        name->end(false);
        QTest::keyClicks(name, QStringLiteral("n")); // renamed: "Japan"
        // Moves the current entry, "Japan", above "East". The stored file and the shortcuts below
        // expect this order.
        child<QPushButton>(box, "MovePresetUp")->click();
        // OK is pressed only if the bad target had blocked it before and exactly two presets are
        // left.
        if (refused && list->count() == 2)
            box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    m_panel->window.findChild<QAction *>(QStringLiteral("EditPresetsAction"))->trigger();
    QVERIFY(editor.done());

    QFile stored(settingsPath(QStringLiteral("Vora.presets")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // One preset a line with tabs between the fields. The third field, "long", is written only for
    // a preset that takes the long path.
    QCOMPARE(stored.readAll(), QByteArray("Japan\tPM95\tlong\nEast\t90\n"));
    auto *first = m_panel->window.findChild<QAction *>(QStringLiteral("Preset1"));
    auto *second = m_panel->window.findChild<QAction *>(QStringLiteral("Preset2"));
    QCOMPARE(first->text(), QStringLiteral("Japan (long path)"));
    QCOMPARE(first->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    QCOMPARE(second->text(), QStringLiteral("East"));
    QVERIFY(!m_panel->window.findChild<QAction *>(QStringLiteral("Preset3"))->isVisible());
    // The tenth preset goes with the digit 0, as the digits 1 to 9 belong to the first nine.
    QCOMPARE(m_panel->window.findChild<QAction *>(QStringLiteral("Preset10"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_0));

    // Ctrl+1 in the heading entry: Tokyo's long path from Munich.
    m_panel->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_panel->window));
    m_panel->headingEntry->setFocus();
    QTest::keyClick(m_panel->headingEntry, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m_panel->headingEntry->value(), 221); // short path 41 (Hamlib), plus 180
    QCOMPARE(wholeOrNone(m_panel->compass->preview()), 221);
    QTest::keyClick(m_panel->headingEntry, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(m_panel->headingEntry->value(), 90);
    // Ctrl+3 has no preset: nothing happens.
    QTest::keyClick(m_panel->headingEntry, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(m_panel->headingEntry->value(), 90);

    // A new window reads them back.
    cleanup();
    // cleanup() has removed the stored presets, so the same bytes that were checked above are put
    // back for the new window.
    QVERIFY(
        writeFile(settingsPath(QStringLiteral("Vora.presets")), "Japan\tPM95\tlong\nEast\t90\n"));
    init();
    QCOMPARE(m_aiming->presets().size(), 2);
    QCOMPARE(m_aiming->presets().first().name, QStringLiteral("Japan"));
}

void TestAimDialogs::presetNeedingAStationAsksForIt()
{
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.presets")), "Sydney\tQF56\n"));
    cleanup();
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.presets")), "Sydney\tQF56\n"));
    init();
    // The box offers "Station..."; cancelled, nothing is aimed at.
    const QList<SeenBox> boxes = answeringBoxes(
        [&] { m_panel->window.findChild<QAction *>(QStringLiteral("Preset1"))->trigger(); },
        QMessageBox::Cancel);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("The preset \"Sydney\" aims at a place, and the "
                                                "station's location is not set."));
    // After Cancel the heading still has its starting value and the rose shows no preview, so the
    // preset did not aim at all.
    QCOMPARE(m_panel->headingEntry->value(), 0);
    QCOMPARE(m_panel->compass->preview(), std::nullopt);
}

void TestAimDialogs::speakGerman()
{
    m_german = std::make_unique<QTranslator>();
    // The compiled translation is taken from the build directory, whose path is passed in when the
    // test is compiled.
    const QString file = QStringLiteral(OMBREL_TRANSLATIONS_BUILD_DIR "/ombrelbeam_de.qm");
    QVERIFY2(m_german->load(file), qPrintable(file));
    QVERIFY(QCoreApplication::installTranslator(m_german.get()));
    // The translator changes only the texts; the decimal comma comes from the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestAimDialogs::restartWithStation(bool german)
{
    // The order matters: cleanup() would remove the station file and switch German off again, so
    // both come after it. init() comes last, so that its window is built with the station and the
    // language in place.
    cleanup();
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), "JN58td\n"));
    if (german)
        speakGerman();
    init();
}

void TestAimDialogs::germanAimEntryTakesWhatItShows_data()
{
    QTest::addColumn<QString>("typed");
    // New York from Munich, in every form: 297° (Hamlib's qrb).
    QTest::newRow("as the dialog shows it") << "40,7292° N, 74,0417° W";
    QTest::newRow("without the degree signs") << "40,7292 N, 74,0417 W";
    QTest::newRow("as the placeholder writes it") << "40,73N 74,04W";
    // The comma has two uses here. Inside a number it is the decimal sign, and the one followed by
    // a blank separates the two numbers: 40.7292 and -74.0417.
    QTest::newRow("signed, a comma and a blank between") << "40,7292, -74,0417";
    QTest::newRow("signed, a blank between") << "40,7292 -74,0417";
    // The English form must still be understood while the German formats are on.
    QTest::newRow("in English") << "40.7292N 74.0417W";
}

void TestAimDialogs::germanAimEntryTakesWhatItShows()
{
    QFETCH(QString, typed);
    restartWithStation(true);
    QPointer<AimDialog> dialog = openAimDialog();
    QVERIFY(dialog);
    auto *entry = child<QLineEdit>(dialog, "AimEntry");
    // East is written O, for Ost, in the example as well as in the station's text below, so the
    // entry has to accept that letter.
    QCOMPARE(entry->placeholderText(), QStringLiteral("JN58td; 48,15N 11,58O; DL1ABC; VK; 270"));
    QCOMPARE(child<QLabel>(dialog, "AimStation")->text(),
             QStringLiteral("Standort JN58td (48,1458° N, 11,6250° O)."));

    QTest::keyClicks(entry, typed);
    QCOMPARE(child<QLabel>(dialog, "AimProblem")->text(), QString());
    // Only the locator at the end is compared, because the forms differ in their decimals: 40,73
    // and 40,7292 give different coordinates but lie in the same locator square, FN20xr.
    QVERIFY2(
        child<QLabel>(dialog, "AimResolved")->text().endsWith(QStringLiteral(", Locator FN20xr")),
        qPrintable(child<QLabel>(dialog, "AimResolved")->text()));
    QCOMPARE(child<QLabel>(dialog, "AimShortPath")->text(), QStringLiteral("297°"));
    QTest::keyClick(entry, Qt::Key_Return);
    WAIT_VERIFY(dialog.isNull() || !dialog->isVisible());
    QCOMPARE(m_panel->headingEntry->value(), 297);
}

void TestAimDialogs::germanStationAndPresetAreKeptInEnglish()
{
    restartWithStation(true);
    // The station in German, as the dialogs show places.
    WhenModal station("StationDialog", [](QWidget *box) {
        auto *stationEntry = child<QLineEdit>(box, "StationEntry");
        stationEntry->clear();
        QTest::keyClicks(stationEntry, QStringLiteral("48,1458 N, 11,6250 O"));
        // Confirms only if the German form was accepted without a complaint.
        if (child<QLabel>(box, "StationProblem")->text().isEmpty())
            QTest::keyClick(stationEntry, Qt::Key_Return);
    });
    m_panel->window.findChild<QAction *>(QStringLiteral("StationAction"))->trigger();
    QVERIFY(station.done());
    QFile storedStation(settingsPath(QStringLiteral("Vora.qth")));
    QVERIFY(storedStation.open(QIODevice::ReadOnly));
    const QByteArray stationText = storedStation.readAll();
    // Stored independently of the language: decimal points, no letters for the directions, and no
    // zeros at the end, so 11,6250 O becomes 11.625.
    QCOMPARE(stationText, QByteArray("48.1458, 11.625\n"));

    // A preset in German; a mistyped locator is named in German, never a country.
    QString mistyped;
    WhenModal editor("PresetsDialog", [&mistyped](QWidget *box) {
        auto *target = child<QLineEdit>(box, "PresetTarget");
        child<QPushButton>(box, "AddPreset")->click();
        target->selectAll();
        QTest::keyClicks(target, QStringLiteral("FN31pz"));
        // Read while the editor is open, because the valid target typed next replaces this
        // message. It is compared after the editor has closed.
        mistyped = child<QLabel>(box, "PresetProblem")->text();
        target->selectAll();
        QTest::keyClicks(target, QStringLiteral("40,7292 N, 74,0417 W"));
        box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    m_panel->window.findChild<QAction *>(QStringLiteral("EditPresetsAction"))->trigger();
    QVERIFY(editor.done());
    QCOMPARE(mistyped, QStringLiteral("Kein Locator: Sein Zeichen 6 (z) liegt außerhalb; der "
                                      "fünfte und sechste Buchstabe reichen von A bis X."));
    QFile storedPresets(settingsPath(QStringLiteral("Vora.presets")));
    QVERIFY(storedPresets.open(QIODevice::ReadOnly));
    const QByteArray presetsText = storedPresets.readAll();
    // No name was typed, so the preset keeps the ready-made German one. West turns into a minus
    // sign: 74,0417 W is stored as -74.0417.
    QCOMPARE(presetsText, QByteArray("Speicher 1\t40.7292, -74.0417\n"));

    // A new window in English reads both back: Ctrl+1 turns to New York.
    cleanup();
    // Puts back the bytes read above, since cleanup() deleted both files. It also switched German
    // off, so this window reads in English what was entered in German.
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.qth")), stationText));
    QVERIFY(writeFile(settingsPath(QStringLiteral("Vora.presets")), presetsText));
    init();
    QVERIFY(m_aiming->station());
    QCOMPARE(m_aiming->station()->text, QStringLiteral("48.1458, 11.625"));
    m_panel->window.findChild<QAction *>(QStringLiteral("Preset1"))->trigger();
    // The same bearing as from the locator JN58td, because the stored coordinates are the centre
    // of that square.
    QCOMPARE(m_panel->headingEntry->value(), 297);
}

QTEST_MAIN(TestAimDialogs)
#include "tst_aimdialogs.moc"
