/*
 * Builds a real main window over a session of its own and looks up the window's controls by object
 * name, so that a test can press and inspect them through plain pointers. Construction runs in the
 * order of declaration: the session, the window over it, then one lookup per control. A lookup
 * that matches nothing leaves a null pointer instead of failing, and complete() is how a test
 * learns of it. The window is not shown here; a test does that itself.
 */
#pragma once

#include "compass/CompassRose.h"
#include "rotator/RotatorSession.h"
#include "ui/MainWindow.h"
#include "widgets/ColorButton.h"
#include "widgets/Colors.h"
#include "widgets/LabeledEdit.h"
#include "widgets/LinkLabel.h"
#include "widgets/Panel.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// The main window over a session of its own (on the controller's timings
// unless told otherwise), with every control found by the object name that
// operators' tools and UI automation use.
struct PanelUnderTest {
    explicit PanelUnderTest(const QStringList &virtualPorts = {},
                            const LinkTimings &timings = LinkTimings{})
        : session(timings)
        , window(&session, virtualPorts)
    {
    }

    // Searches the window's whole object tree, so controls nested in panels are found too. A child
    // counts when both its name and its type T match; otherwise the result is null. The member
    // initialisers below call this, so window must already be built by then.
    template <typename T> T *find(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }

    // Every control below was found.
    bool complete() const
    {
        // The controls have different types, so the list holds them by their common base, QObject,
        // and a single search for null covers them. A control added to the struct is checked only
        // if it is added to this list too.
        const QList<const QObject *> all = {makerLink,
                                            mainPanel,
                                            compass,
                                            headingLabel,
                                            headingEntry,
                                            goToButton,
                                            anticlockwiseButton,
                                            clockwiseButton,
                                            stopButton,
                                            powerPanel,
                                            modemLabel,
                                            powerOnButton,
                                            powerOffButton,
                                            passwordEntry,
                                            passwordOkButton,
                                            portPanel,
                                            portList,
                                            selectPortButton,
                                            closePortButton,
                                            connectionLabel,
                                            menuBar,
                                            mainMenu,
                                            exitAction,
                                            helpMenu,
                                            helpAction,
                                            aboutAction};
        return !all.contains(nullptr);
    }

    // Members are built in this order and destroyed in reverse: the session has to exist before
    // the window that gets its address, and it outlives that window.
    RotatorSession session;
    MainWindow window;

    // These lookups must stay below window: placed above it, they would search a window that is
    // not built yet. The pointers own nothing and are valid only as long as the window keeps the
    // controls.
    LinkLabel *makerLink = find<LinkLabel>("StaticText1");
    Panel *mainPanel = find<Panel>("Panel1");
    CompassRose *compass = find<CompassRose>("Compass");
    QLabel *headingLabel = find<QLabel>("Label1");
    SpinEdit *headingEntry = find<SpinEdit>("Heading");
    ColorButton *goToButton = find<ColorButton>("ColorButton10");
    ColorButton *anticlockwiseButton = find<ColorButton>("ColorButton7");
    ColorButton *clockwiseButton = find<ColorButton>("ColorButton8");
    ColorButton *stopButton = find<ColorButton>("ColorButton9");
    Panel *powerPanel = find<Panel>("Panel2");
    QLabel *modemLabel = find<QLabel>("Label2");
    ColorButton *powerOnButton = find<ColorButton>("ColorButton1");
    ColorButton *powerOffButton = find<ColorButton>("ColorButton2");
    LabeledEdit *passwordEntry = find<LabeledEdit>("Password");
    QPushButton *passwordOkButton = find<QPushButton>("Button3");
    Panel *portPanel = find<Panel>("Panel3");
    QListWidget *portList = find<QListWidget>("ListBox1");
    QPushButton *selectPortButton = find<QPushButton>("Button1");
    QPushButton *closePortButton = find<QPushButton>("Button2");
    QLabel *connectionLabel = find<QLabel>("Label4");
    QMenuBar *menuBar = find<QMenuBar>("MainMenu1");
    QMenu *mainMenu = find<QMenu>("Settings1");
    QAction *exitAction = find<QAction>("Exit3");
    QMenu *helpMenu = find<QMenu>("Help1");
    QAction *helpAction = find<QAction>("Help2");
    QAction *aboutAction = find<QAction>("About2");
};
