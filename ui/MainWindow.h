#pragma once

#include "angle/Bearing.h"
#include "angle/Travel.h"
#include "rotator/Rotator.h"
#include "widgets/HeldKeyDetector.h"

#include <QMainWindow>
#include <QStringList>

class AimModel;
class Aiming;
class AntennaSetup;
class ColorButton;
class CompassRose;
class LabeledEdit;
class LinkLabel;
class Panel;
class QAction;
class RotatorSetup;
struct PasswordVerdict;
struct SettingsProblem;
template <typename T> class QFutureWatcher;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QShortcut;
class SerialPortWatcher;
class SpinEdit;
class WorldMapView;

// The main window, a view over one Rotator (the panel's own controller's
// RotatorSession, or a rotator Hamlib drives): it builds the controls,
// connects them to the rotator's slots and the rotator's signals to the
// display, and shows the boxes. Controls are found by their object names
// (ColorButton10, ListBox1, Label4, Heading, ...; docs/object-names.md).
//
// What the session decides (the link's state, the go-to target, the go-to a
// bearing becomes) is only shown here; the heading, the digits, the entry and
// the markers are all the antenna's bearings, in its own frame. The window's
// own state is the aim preview (a click on the rose, not sent yet) and the
// password entry. It hands the antenna's settings ("Antenna...") to the
// session, and logs why a go-to swings or waits at the end stop (category
// ombrel.travel). Keys: Enter in the heading entry is "Go to
// heading", Enter in the password entry is OK, Esc there closes the entry (and
// drops a check under way), and Esc anywhere else in the window is "Stop
// rotate" while a port is open; held down, each of them acts once.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // virtualPorts: paths offered in the port list besides the system's own
    // serial devices, when they exist at start.
    explicit MainWindow(Rotator *session, QStringList virtualPorts = {}, QWidget *parent = nullptr);

    // The rotator shown and driven from now on (it must outlive its time
    // here); the window shows what it can do (setHasPowerSwitch(),
    // setHasElevation()) and where it is.
    void setRotator(Rotator *rotator);
    Rotator *rotator() const { return m_session; }
    // Offers "Rotator..." in the menu: the dialog shows setup's choice and
    // hands it a new one; whoever made the rotators follows its changed().
    void setRotatorSetup(RotatorSetup *setup);

    // The one-time start-up work (port list, preselection) has run.
    bool hasActivated() const { return m_activated; }

    // The antenna's settings, read at start and changed by "Antenna...".
    AntennaSetup *antennaSetup() const { return m_antenna; }

    // What the rotator driven can do, as the window shows it. Without a
    // remote power switch the power panel says so, its buttons and the
    // password entry disabled. With an elevation axis a second figure under
    // the heading digits shows the elevation (showElevation()). The panel's
    // own controller has the switch and no elevation, as the window starts.
    void setHasPowerSwitch(bool has);
    bool hasPowerSwitch() const { return m_hasPowerSwitch; }
    void setHasElevation(bool has);
    bool hasElevation() const { return m_hasElevation; }
    // Degrees above the horizon, shown to the whole degree.
    void showElevation(double degrees);

    // What the connection label says in each state of the link, and the modem
    // label with the modem on or off.
    static QString linkStateText(Rotator::LinkState state);
    static QString modemText(bool on);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createMenu();
    void createAimingMenus();
    void connectControls();
    void connectSession();
    void setTabOrder();

    void activateOnce();
    void resetModemIndicator();
    void fillPortList();
    void preselectRememberedPort();
    QString heldPortPath() const;
    void selectHeldPort();
    void keepHeldPortSelected();
    void showSettingsProblems(const QList<SettingsProblem> &problems);
    void showAntennaProblem();
    void showRotatorProblem();
    void openAntennaDialog();
    void openRotatorDialog();
    void showCapabilities();
    bool modemOn() const;
    void takeAntennaSettings();

    void selectPort();
    void closePort();
    void goToHeading();
    void goToPark();
    void turnAnticlockwise();
    void turnClockwise();
    void stopRotating();
    void askForPowerOn();
    void askForPowerOff();
    void confirmPassword();
    void takePasswordVerdict(const PasswordVerdict &verdict);
    void cancelPasswordEntry();
    void escapePressed();
    void aimAt(angle::AntennaBearing bearing);
    void dropStalePreview();
    void showHelp();
    void showAbout();
    void openMakerPage();

    bool checkConnected();
    void askForPowerPassword(const QString &question, bool powerOn);
    void closePasswordEntry();

    void showLinkState(Rotator::LinkState state);
    void enableKeepingFocus(QWidget *control, bool enabled);
    void showModemState();
    void showModemLook(bool on);
    void followPorts();
    void showHeading(angle::AntennaBearing bearing);
    void followFirstHeading(angle::AntennaBearing bearing);
    void logTravel(const angle::GoToDecision &decision);
    void headingEntryEdited();
    void showHeadingLive(bool live);

    Rotator *m_session;
    QStringList m_virtualPorts;
    // Rescans the ports when a device or a --port path comes or goes.
    SerialPortWatcher *m_portWatcher = nullptr;
    bool m_activated = false;
    bool m_pendingPowerOn = false;
    bool m_checkedPowerOn = false;
    // The hash check runs off the GUI thread; this hands its verdict back.
    // None while no check is under way, or once Esc has dropped it.
    QFutureWatcher<PasswordVerdict> *m_passwordCheck = nullptr;
    // X11 repeats a held Esc before any control sees it, as a shortcut.
    HeldKeyDetector m_heldEscape;
    bool m_dropEscapePress = false;
    // The heading entry shows where the antenna is at the first reply of
    // each connection, so that "Go to heading" right away turns nothing,
    // until the operator puts a heading of their own into it.
    bool m_headingEntryFollows = true;
    bool m_awaitingFirstHeading = true;
    bool m_writingHeadingEntry = false;

    LinkLabel *m_makerLink = nullptr;
    Panel *m_mainPanel = nullptr;
    CompassRose *m_compass = nullptr;
    QLabel *m_headingLabel = nullptr;
    SpinEdit *m_headingEntry = nullptr;
    ColorButton *m_goToButton = nullptr;
    ColorButton *m_anticlockwiseButton = nullptr;
    ColorButton *m_clockwiseButton = nullptr;
    ColorButton *m_stopButton = nullptr;

    Panel *m_powerPanel = nullptr;
    QLabel *m_modemLabel = nullptr;
    ColorButton *m_powerOnButton = nullptr;
    ColorButton *m_powerOffButton = nullptr;
    LabeledEdit *m_passwordEntry = nullptr;
    QPushButton *m_passwordOkButton = nullptr;
    QLabel *m_noPowerSwitchLabel = nullptr;
    bool m_hasPowerSwitch = true;
    QLabel *m_elevationLabel = nullptr;
    bool m_hasElevation = false;

    Panel *m_portPanel = nullptr;
    QListWidget *m_portList = nullptr;
    QPushButton *m_selectPortButton = nullptr;
    QPushButton *m_closePortButton = nullptr;
    QLabel *m_connectionLabel = nullptr;

    QMenu *m_mainMenu = nullptr;
    QAction *m_antennaAction = nullptr;
    QAction *m_rotatorAction = nullptr;
    QAction *m_parkAction = nullptr;
    // The rotator chosen (command line, Vora.rotator, "Rotator...").
    RotatorSetup *m_rotatorSetup = nullptr;
    QAction *m_exitAction = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QShortcut *m_escapeShortcut = nullptr;
    // The station and the place aimed at, which the dialogs and the map show.
    AimModel *m_aimModel = nullptr;
    // Station, "Aim at...", presets and the country file, with their menus.
    Aiming *m_aiming = nullptr;
    AntennaSetup *m_antenna = nullptr;
    // The world map behind the rose, its "View" menu and pointer readout.
    WorldMapView *m_worldMap = nullptr;
};
