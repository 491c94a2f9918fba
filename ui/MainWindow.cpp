#include "ui/MainWindow.h"

#include "compass/CompassRose.h"
#include "model/AimModel.h"
#include "rotator/PortList.h"
#include "settings/PortChoiceFile.h"
#include "settings/PortPathFile.h"
#include "settings/PowerPassword.h"
#include "settings/SettingsFolder.h"
#include "ui/Aiming.h"
#include "ui/AntennaDialog.h"
#include "ui/AntennaSetup.h"
#include "ui/ErrorBox.h"
#include "ui/HelpAndLink.h"
#include "ui/MakerInfo.h"
#include "ui/PortListDelegate.h"
#include "ui/RotatorDialog.h"
#include "ui/RotatorSetup.h"
#include "ui/SerialPortWatcher.h"
#include "ui/WorldMapView.h"
#include "widgets/ColorButton.h"
#include "widgets/Colors.h"
#include "widgets/LabeledEdit.h"
#include "widgets/LinkLabel.h"
#include "widgets/Panel.h"
#include "widgets/SpinEdit.h"
#include "wording/LinkWording.h"
#include "wording/SettingsWording.h"
#include "wording/TravelWording.h"

#include <QAction>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcTravel, "ombrel.travel", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRotatorCommand, "ombrel.rotator", QtInfoMsg)

namespace {

constexpr int kClientWidth = 567;
constexpr int kClientHeight = 532;
constexpr int kLinkHeight = 21;

// Font sizes in pixels (8, 10, 11, 12 and 14 points at 96 dpi).
constexpr int kWindowFontPx = 11;
constexpr int kButtonFontPx = 13;
constexpr int kLinkFontPx = 15;
constexpr int kHeadingLabelFontPx = 16;
constexpr int kHeadingEntryFontPx = 19;

// The power panel while no reply of this connection says how the modem is:
// the cream and the text greyed, as the digits and the needle are.
const QColor kPowerPanelUnknown = QColor(0xDC, 0xDC, 0xDC);
const QColor kModemTextUnknown = QColor(0x80, 0x80, 0x80);

// The heading digits over the rose's lower right corner. A rotator with an
// elevation axis shows its elevation as a second line there: the heading
// moves up by a line, so that both stay on the rose's grey.
constexpr QPoint kHeadingDigitsPlace(280, 371);
constexpr int kDigitsLineHeight = 18;
// Without a remote power switch, its place between the power buttons says so.
constexpr QRect kNoPowerSwitchPlace(8, 52, 113, 56);

QFont arialPx(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

void showMessage(QWidget *parent, const QString &text,
                 QMessageBox::Icon icon = QMessageBox::Information)
{
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

// What is said about the power password. Where it ends by saying how to set
// one, that command stands on a line of its own that never wraps, in any
// language, to be read and copied whole.
void showPasswordMessage(QWidget *parent, const QString &text,
                         QMessageBox::Icon icon = QMessageBox::Information)
{
    const QString command = wording::setPasswordCommand();
    const qsizetype at = text.lastIndexOf(command);
    if (at < 0) {
        showMessage(parent, text, icon);
        return;
    }
    const auto block = [](const QString &plain, const char *style) {
        return QStringLiteral("<div style=\"%1\">%2</div>")
            .arg(QLatin1String(style),
                 plain.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    };
    QString html = block(text.left(at).trimmed(), "") + block(command, "white-space: pre");
    if (const QString rest = text.mid(at + command.size()).trimmed(); !rest.isEmpty())
        html += block(rest, "");
    QMessageBox box(icon, QCoreApplication::applicationName(), html, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

bool confirm(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, MainWindow::tr("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

template <typename Widget> Widget *named(Widget *widget, const char *objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

ColorButton *rotatorButton(QWidget *parent, const char *objectName, const QString &caption,
                           QRect geometry)
{
    auto *button = named(new ColorButton(parent), objectName);
    button->setText(caption);
    button->setGeometry(geometry);
    button->setFont(arialPx(kButtonFontPx));
    button->setBackColor(colors::kCream);
    button->setHoverColor(colors::kRed);
    return button;
}

ColorButton *powerButton(QWidget *parent, const char *objectName, const QString &caption,
                         QRect geometry, const QString &hint)
{
    auto *button = named(new ColorButton(parent), objectName);
    button->setText(caption);
    button->setGeometry(geometry);
    button->setBackColor(colors::kSilver);
    button->setHoverColor(colors::kRed);
    button->setToolTip(hint);
    return button;
}

} // namespace

MainWindow::MainWindow(Rotator *session, QStringList virtualPorts, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_virtualPorts(std::move(virtualPorts))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Ombrel Vora and Rig Control"));
    setFont(arialPx(kWindowFontPx));

    createControls();
    createMenu();
    connectControls();
    connectSession();
    showCapabilities();
    setTabOrder();
    showHeadingLive(m_session->isHeadingLive());
    takeAntennaSettings();

    // The client area below the menu bar is the laid-out size.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // Smaller, the compass and the buttons would be cut off; larger, the main
    // panel and the link strip take the room.
    setMinimumSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_headingEntry->setFocus();
}

void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    m_mainPanel = named(new Panel(client), "Panel1");
    m_mainPanel->setColor(colors::kMoneyGreen);
    m_makerLink = named(new LinkLabel(client), "StaticText1");
    m_makerLink->setText(QString::fromUtf8(maker::kCopyrightLine) + QStringLiteral("  ") +
                         QString::fromUtf8(maker::kWebAddress));
    m_makerLink->setFixedHeight(kLinkHeight);
    m_makerLink->setAlignment(Qt::AlignCenter);
    QFont linkFont = arialPx(kLinkFontPx);
    linkFont.setUnderline(true);
    m_makerLink->setFont(linkFont);
    QPalette linkPalette = m_makerLink->palette();
    linkPalette.setColor(QPalette::WindowText, colors::kBlue);
    m_makerLink->setPalette(linkPalette);
    layout->addWidget(m_mainPanel, 1);
    layout->addWidget(m_makerLink);

    m_compass = named(new CompassRose(m_mainPanel), "Compass");
    m_compass->setGeometry(18, 24, 379, 400);

    m_headingEntry = named(new SpinEdit(m_mainPanel), "Heading");
    m_headingEntry->setGeometry(18, 471, 57, 32);
    m_headingEntry->setFont(arialPx(kHeadingEntryFontPx));
    m_headingEntry->setValue(0);

    m_anticlockwiseButton =
        rotatorButton(m_mainPanel, "ColorButton7", tr("Anticlockwise"), {127, 430, 89, 35});
    m_clockwiseButton =
        rotatorButton(m_mainPanel, "ColorButton8", tr("Clockwise"), {230, 430, 75, 35});
    m_stopButton =
        rotatorButton(m_mainPanel, "ColorButton9", tr("Stop rotate"), {322, 430, 75, 34});
    m_goToButton =
        rotatorButton(m_mainPanel, "ColorButton10", tr("Go to heading"), {18, 430, 92, 35});

    m_powerPanel = named(new Panel(m_mainPanel), "Panel2");
    m_powerPanel->setGeometry(416, 264, 129, 160);
    m_powerPanel->setColor(colors::kCream);
    m_modemLabel = named(new QLabel(modemText(false), m_powerPanel), "Label2");
    m_modemLabel->move(21, 68);
    m_modemLabel->adjustSize();
    m_powerOffButton = powerButton(m_powerPanel, "ColorButton2", tr("Power OFF"), {16, 116, 97, 25},
                                   tr("This will turn Dorrick's WIFI off"));
    m_powerOnButton = powerButton(m_powerPanel, "ColorButton1", tr("Power ON"), {16, 12, 97, 25},
                                  tr("This will create noise in the RX"));
    m_passwordEntry = named(new LabeledEdit(m_powerPanel), "Password");
    m_passwordEntry->label()->setText(tr("Enter password"));
    m_passwordEntry->setEchoMode(QLineEdit::Password);
    m_passwordEntry->setGeometry(16, 64, 97, 22);
    m_passwordEntry->setVisible(false);
    m_passwordOkButton = named(new QPushButton(tr("OK"), m_powerPanel), "Button3");
    m_passwordOkButton->setGeometry(48, 92, 33, 14);
    m_passwordOkButton->setVisible(false);
    m_noPowerSwitchLabel =
        named(new QLabel(tr("No remote power switch"), m_powerPanel), "NoPowerSwitchLabel");
    m_noPowerSwitchLabel->setGeometry(kNoPowerSwitchPlace);
    m_noPowerSwitchLabel->setAlignment(Qt::AlignCenter);
    m_noPowerSwitchLabel->setWordWrap(true);
    m_noPowerSwitchLabel->setVisible(false);

    m_portPanel = named(new Panel(m_mainPanel), "Panel3");
    m_portPanel->setGeometry(416, 24, 129, 209);
    m_portPanel->setColor(colors::kCream);
    m_connectionLabel = named(new QLabel(tr("Not connected"), m_portPanel), "Label4");
    m_connectionLabel->setFont(arialPx(kButtonFontPx));
    m_connectionLabel->move(24, 151);
    m_connectionLabel->adjustSize();
    m_selectPortButton = named(new QPushButton(tr("Select port"), m_portPanel), "Button1");
    m_selectPortButton->setGeometry(8, 119, 113, 26);
    m_closePortButton = named(new QPushButton(tr("Close port"), m_portPanel), "Button2");
    m_closePortButton->setGeometry(8, 174, 113, 25);
    m_closePortButton->setEnabled(false);
    m_portList = named(new QListWidget(m_portPanel), "ListBox1");
    m_portList->setGeometry(8, 8, 113, 105);
    m_portList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long paths (/dev/serial/by-id/...) keep both ends: the adapter's
    // make and its port number.
    m_portList->setTextElideMode(Qt::ElideMiddle);
    m_portList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_portList->setItemDelegate(new PortListDelegate(m_portList));

    // Over the compass; transparent, so the drawing shows around the text.
    m_headingLabel = named(new QLabel(m_mainPanel), "Label1");
    m_headingLabel->setFont(arialPx(kHeadingLabelFontPx));
    QPalette headingPalette = m_headingLabel->palette();
    headingPalette.setColor(QPalette::WindowText, colors::kWhite);
    m_headingLabel->setPalette(headingPalette);
    m_headingLabel->move(kHeadingDigitsPlace);
    m_headingLabel->resize(4, kDigitsLineHeight);
    m_headingLabel->raise();
    // A click on the digits aims at the rose beneath them.
    m_headingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_elevationLabel = named(new QLabel(m_mainPanel), "ElevationLabel");
    m_elevationLabel->setFont(m_headingLabel->font());
    m_elevationLabel->setPalette(m_headingLabel->palette());
    m_elevationLabel->move(kHeadingDigitsPlace);
    m_elevationLabel->resize(4, kDigitsLineHeight);
    m_elevationLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_elevationLabel->setVisible(false);

    for (QWidget *panel :
         {static_cast<QWidget *>(m_mainPanel), static_cast<QWidget *>(m_powerPanel),
          static_cast<QWidget *>(m_portPanel)})
        panel->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::createMenu()
{
    QMenuBar *bar = named(menuBar(), "MainMenu1");
    m_mainMenu = named(bar->addMenu(tr("Menu")), "Settings1");
    // The panel's own settings go in this menu; aiming has menus of its own.
    m_antenna = new AntennaSetup(this);
    m_antennaAction = named(m_mainMenu->addAction(tr("Antenna...")), "AntennaAction");
    // Hamlib's letter for park; offered while there is a park position.
    m_parkAction = named(m_mainMenu->addAction(tr("Park")), "ParkAction");
    m_parkAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_parkAction->setAutoRepeat(false);
    m_mainMenu->addSeparator();
    m_exitAction = named(m_mainMenu->addAction(tr("Exit")), "Exit3");
    m_exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_helpMenu = named(bar->addMenu(tr("Help")), "Help1");
    m_helpAction = named(m_helpMenu->addAction(tr("Help")), "Help2");
    m_helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    // Held down, F1 opens the help once.
    m_helpAction->setAutoRepeat(false);
    m_aboutAction = named(m_helpMenu->addAction(tr("About")), "About2");
    createAimingMenus();
}

void MainWindow::createAimingMenus()
{
    // "View", "Aim" and "Presets" go between "Menu" and "Help"; what they
    // choose is aimed at as a click on the rose would.
    m_aimModel = new AimModel(this);
    m_aiming = new Aiming(this, m_aimModel);
    m_worldMap = new WorldMapView(this, m_compass, m_aimModel, m_aiming->countries());
    menuBar()->insertMenu(m_helpMenu->menuAction(), m_worldMap->menu());
    m_aiming->addMenusTo(menuBar(), m_helpMenu->menuAction());
    connect(m_aiming, &Aiming::aimRequested, this, &MainWindow::aimAt);
    connect(m_worldMap, &WorldMapView::aimRequested, this, &MainWindow::aimAt);
    // The map's beam is as wide as the antenna's.
    m_compass->setBeamwidth(m_antenna->settings().beamwidth);
    connect(m_antenna, &AntennaSetup::changed, m_compass,
            [this](const angle::AntennaSettings &settings) {
                m_compass->setBeamwidth(settings.beamwidth);
            });
}

void MainWindow::connectControls()
{
    connect(m_goToButton, &QPushButton::clicked, this, &MainWindow::goToHeading);
    connect(m_anticlockwiseButton, &QPushButton::clicked, this, &MainWindow::turnAnticlockwise);
    connect(m_clockwiseButton, &QPushButton::clicked, this, &MainWindow::turnClockwise);
    connect(m_stopButton, &QPushButton::clicked, this, &MainWindow::stopRotating);
    connect(m_powerOnButton, &QPushButton::clicked, this, &MainWindow::askForPowerOn);
    connect(m_powerOffButton, &QPushButton::clicked, this, &MainWindow::askForPowerOff);
    connect(m_passwordOkButton, &QPushButton::clicked, this, &MainWindow::confirmPassword);
    connect(m_selectPortButton, &QPushButton::clicked, this, &MainWindow::selectPort);
    connect(m_closePortButton, &QPushButton::clicked, this, &MainWindow::closePort);
    connect(m_antennaAction, &QAction::triggered, this, &MainWindow::openAntennaDialog);
    connect(m_parkAction, &QAction::triggered, this, &MainWindow::goToPark);
    connect(m_antenna, &AntennaSetup::changed, this, &MainWindow::takeAntennaSettings);
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::showHelp);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_makerLink, &LinkLabel::clicked, this, &MainWindow::openMakerPage);

    connect(m_headingEntry, &SpinEdit::returnPressed, this, &MainWindow::goToHeading);
    connect(m_headingEntry, &SpinEdit::textChanged, this, &MainWindow::dropStalePreview);
    connect(m_headingEntry, &SpinEdit::textChanged, this, &MainWindow::headingEntryEdited);
    connect(m_portList, &QListWidget::itemSelectionChanged, this,
            &MainWindow::keepHeldPortSelected);
    connect(m_passwordEntry, &QLineEdit::returnPressed, this, &MainWindow::confirmPassword);
    connect(m_compass, &CompassRose::bearingClicked, this, &MainWindow::aimAt);
    m_escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escapeShortcut->setContext(Qt::WindowShortcut);
    // Held down, Esc stops once.
    m_escapeShortcut->setAutoRepeat(false);
    connect(m_escapeShortcut, &QShortcut::activated, this, &MainWindow::escapePressed);
}

void MainWindow::connectSession()
{
    connect(m_session, &Rotator::linkStateChanged, this, &MainWindow::showLinkState);
    connect(m_session, &Rotator::headingChanged, m_compass, &CompassRose::setHeading);
    connect(m_session, &Rotator::headingChanged, this, &MainWindow::followFirstHeading);
    connect(m_session, &Rotator::headingChanged, this, &MainWindow::showHeading);
    connect(m_session, &Rotator::travelDecided, this, &MainWindow::logTravel);
    connect(m_session, &Rotator::headingLiveChanged, this, &MainWindow::showHeadingLive);
    connect(m_session, &Rotator::targetChanged, m_compass, &CompassRose::setTarget);
    // The indicator is rewritten from every chunk, reply or not.
    connect(m_session, &Rotator::replyReceived, this, &MainWindow::showModemState);
    connect(m_session, &Rotator::errorOccurred, this,
            [this](const LinkError &error) { showErrorBox(this, wording::describe(error)); });
    connect(m_session, &Rotator::elevationChanged, this, &MainWindow::showElevation);
    connect(m_session, &Rotator::capabilitiesChanged, this, &MainWindow::showCapabilities);
    // Known only after the command left (perhaps a program's): logged, no box.
    connect(m_session, &Rotator::commandFailed, this, [](const LinkError &error) {
        qCWarning(lcRotatorCommand).noquote() << wording::describe(error);
    });
}

void MainWindow::setRotator(Rotator *rotator)
{
    if (!rotator || rotator == m_session)
        return;
    // An entry open for the old rotator's switch sends nothing.
    if (m_passwordEntry->isVisible())
        cancelPasswordEntry();
    disconnect(m_session, nullptr, this, nullptr);
    disconnect(m_session, nullptr, m_compass, nullptr);
    m_session = rotator;
    connectSession();
    m_session->setAntennaSettings(m_antenna->settings());
    showCapabilities();
    showLinkState(m_session->linkState());
    showHeadingLive(m_session->isHeadingLive());
    m_compass->setTarget(m_session->target());
    if (const std::optional<angle::AntennaBearing> bearing = m_session->bearing()) {
        m_compass->setHeading(*bearing);
        showHeading(*bearing);
    }
    m_awaitingFirstHeading = true;
}

void MainWindow::showCapabilities()
{
    const RotatorCapabilities capabilities = m_session->capabilities();
    setHasPowerSwitch(capabilities.hasPowerSwitch && m_session->powerSwitch());
    setHasElevation(capabilities.hasElevation);
    if (const std::optional<double> degrees = m_session->elevation())
        showElevation(*degrees);
    // A rotator that knows its device takes none from the list: "Select
    // port" opens it, "Close port" closes it.
    m_portList->setEnabled(capabilities.takesPortFromList);
}

bool MainWindow::modemOn() const
{
    const ModemPowerSwitch *power = m_session->powerSwitch();
    return power && power->modemOn();
}

void MainWindow::setRotatorSetup(RotatorSetup *setup)
{
    if (m_rotatorSetup || !setup)
        return;
    m_rotatorSetup = setup;
    // The panel's own settings: after "Antenna...", before "Park".
    m_rotatorAction = named(new QAction(tr("Rotator..."), m_mainMenu), "RotatorAction");
    m_mainMenu->insertAction(m_parkAction, m_rotatorAction);
    connect(m_rotatorAction, &QAction::triggered, this, &MainWindow::openRotatorDialog);
}

void MainWindow::openRotatorDialog()
{
    QStringList ports;
    for (int row = 0; row < m_portList->count(); ++row)
        ports << m_portList->item(row)->text();
    RotatorDialog dialog(m_rotatorSetup->current(), m_rotatorSetup->problem(), ports, this);
    dialog.setChosenOnCommandLine(m_rotatorSetup->chosenOnCommandLine());
    if (dialog.exec() == QDialog::Accepted)
        m_rotatorSetup->take(dialog.choice());
}

void MainWindow::setTabOrder()
{
    const QList<QWidget *> order = {m_headingEntry,     m_anticlockwiseButton, m_clockwiseButton,
                                    m_stopButton,       m_goToButton,          m_powerOffButton,
                                    m_powerOnButton,    m_passwordEntry,       m_passwordOkButton,
                                    m_selectPortButton, m_closePortButton,     m_portList};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
    QWidget::setTabOrder(m_portList, m_headingEntry);
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activateOnce();
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Esc is a shortcut, which fires before any control sees the key, on
    // every repeat the keyboard sends. Qt leaves most of X11's repeats
    // unmarked, so they are told here and taken before the shortcut fires,
    // together with the key press that follows each.
    const bool keyEvent = event->type() == QEvent::KeyRelease ||
                          event->type() == QEvent::ShortcutOverride ||
                          event->type() == QEvent::KeyPress;
    if (watched != windowHandle() || !keyEvent ||
        static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (m_heldEscape.isRepeat(*key)) {
            m_dropEscapePress = true;
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (std::exchange(m_dropEscapePress, false))
            return true;
        break;
    default:
        m_heldEscape.isRepeat(*key);
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window's keys reach its platform window first (installing again
    // changes nothing).
    if (QWindow *platformWindow = windowHandle())
        platformWindow->installEventFilter(this);
    // Where the platform sends no activation (offscreen), the first show counts.
    QTimer::singleShot(0, this, [this] { activateOnce(); });
}

void MainWindow::activateOnce()
{
    if (m_activated)
        return;
    m_activated = true;
    // Qt paints through a back buffer already, so the panel needs nothing more.
    resetModemIndicator();
    fillPortList();
    preselectRememberedPort();
    showAntennaProblem();
    showRotatorProblem();
}

void MainWindow::showRotatorProblem()
{
    // A refused folder was named with the port's files.
    if (!m_rotatorSetup || m_rotatorSetup->problem().isEmpty() || m_rotatorSetup->folderRefused())
        return;
    showErrorBox(this, m_rotatorSetup->problem() + QLatin1Char(' ') +
                           tr("Until it is corrected, or replaced through \"Menu\", "
                              "\"Rotator...\", the panel drives this controller."));
}

void MainWindow::resetModemIndicator()
{
    // The label keeps its text; the next reply sets both again.
    showModemLook(false);
}

void MainWindow::fillPortList()
{
    m_portWatcher = new SerialPortWatcher(m_virtualPorts, this);
    connect(m_portWatcher, &SerialPortWatcher::portsChanged, this, &MainWindow::followPorts);
    followPorts();
    m_portList->setCurrentRow(-1);
}

void MainWindow::followPorts()
{
    // The selection stays with its device wherever the list now puts it; a
    // device that went takes it along. The port the session holds is the
    // selected one whenever it is listed, so a device that comes back is
    // selected again.
    const QListWidgetItem *selected =
        m_portList->selectedItems().isEmpty() ? nullptr : m_portList->currentItem();
    const QString selectedPath = selected ? selected->text() : QString();
    const QString heldPath = heldPortPath();
    const QStringList &ports = m_portWatcher->ports();
    const QString keptPath = ports.contains(heldPath) ? heldPath : selectedPath;
    const QSignalBlocker rebuilding(m_portList);
    m_portList->clear();
    for (const QString &path : ports) {
        auto *item = new QListWidgetItem(path, m_portList);
        // Shortened in the middle to the list's width; whole here.
        item->setToolTip(path);
    }
    m_portList->setCurrentRow(keptPath.isEmpty() ? -1 : int(ports.indexOf(keptPath)));
}

QString MainWindow::heldPortPath() const
{
    using State = Rotator::LinkState;
    switch (m_session->linkState()) {
    case State::Closed:
        break;
    case State::Connected:
    case State::NoReply:
    case State::Stalled:
        return m_session->portPath();
    case State::Lost:
    case State::Reopening:
        // Waited for, whatever "Select port" tried meanwhile.
        return m_session->recoveringPath();
    }
    return QString();
}

void MainWindow::selectHeldPort()
{
    const QString held = heldPortPath();
    const QList<QListWidgetItem *> items =
        held.isEmpty() ? QList<QListWidgetItem *>() : m_portList->findItems(held, Qt::MatchExactly);
    if (items.isEmpty() ||
        (m_portList->currentItem() == items.first() && items.first()->isSelected()))
        return;
    m_portList->setCurrentItem(items.first());
}

void MainWindow::keepHeldPortSelected()
{
    // While the port is open (answering or not, draining or not) the list
    // shows which one it is: another row cannot be chosen until it is closed.
    // Lost or reopening, "Select port" may open another, so a row may be
    // chosen for it.
    using State = Rotator::LinkState;
    const State state = m_session->linkState();
    if (state == State::Connected || state == State::NoReply || state == State::Stalled)
        selectHeldPort();
}

void MainWindow::preselectRememberedPort()
{
    const QString folder = SettingsFolder::location();
    QList<SettingsProblem> problems;
    // The path finds the device wherever the list puts it now; the position
    // serves when no path is stored or the path is not listed.
    const auto remembered = PortPathFile(folder).load();
    if (!remembered)
        problems << remembered.error();
    const QString path = remembered ? *remembered : QString();
    const QList<QListWidgetItem *> listed =
        path.isEmpty() ? QList<QListWidgetItem *>() : m_portList->findItems(path, Qt::MatchExactly);
    const int pathRow = listed.isEmpty() ? -1 : m_portList->row(listed.first());
    if (pathRow >= 0)
        m_portList->setCurrentRow(pathRow);
    // Read (and made when missing) whatever the path decided.
    const auto index = PortChoiceFile(folder).load();
    if (!index)
        problems.prepend(index.error());
    else if (pathRow < 0)
        m_portList->setCurrentRow(*index >= 0 && *index < m_portList->count() ? *index : -1);
    showSettingsProblems(problems);
}

void MainWindow::showSettingsProblems(const QList<SettingsProblem> &problems)
{
    QStringList texts;
    for (const SettingsProblem &problem : problems) {
        if (problem.reason == SettingsProblem::NotAPortPath) {
            texts << tr("%1 holds no port path; the port is preselected by its place in the list "
                        "until a port is selected again.")
                         .arg(problem.path);
        } else {
            texts << wording::describe(problem);
        }
    }
    // Both files fail alike when the folder does: one box says it.
    texts.removeDuplicates();
    for (const QString &text : std::as_const(texts))
        showErrorBox(this, text);
}

void MainWindow::showAntennaProblem()
{
    // A refused folder was named with the port's files.
    if (m_antenna->problem().isEmpty() || m_antenna->folderRefused())
        return;
    showErrorBox(this, m_antenna->problem() + QLatin1Char(' ') +
                           tr("Until it is corrected, or replaced through \"Menu\", "
                              "\"Antenna...\", the panel uses the antenna's default settings."));
}

void MainWindow::openAntennaDialog()
{
    AntennaDialog dialog(m_antenna->settings(), m_antenna->problem(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_antenna->take(dialog.settings());
}

void MainWindow::takeAntennaSettings()
{
    // The session crosses the offset and decides the travel with them; the
    // heading and the target come back in the new frame.
    m_session->setAntennaSettings(m_antenna->settings());
    m_parkAction->setEnabled(m_antenna->settings().park.has_value());
    if (m_compass->preview())
        m_compass->setPreview(std::nullopt);
}

void MainWindow::setHasPowerSwitch(bool has)
{
    if (has == m_hasPowerSwitch)
        return;
    // An entry open for a switch that is gone sends nothing.
    if (!has && m_passwordEntry->isVisible())
        cancelPasswordEntry();
    m_hasPowerSwitch = has;
    enableKeepingFocus(m_powerOnButton, has);
    enableKeepingFocus(m_powerOffButton, has);
    m_passwordEntry->setEnabled(has);
    m_passwordOkButton->setEnabled(has);
    m_modemLabel->setVisible(has);
    m_noPowerSwitchLabel->setVisible(!has);
    showModemLook(modemOn());
}

void MainWindow::setHasElevation(bool has)
{
    if (has == m_hasElevation)
        return;
    m_hasElevation = has;
    m_headingLabel->move(kHeadingDigitsPlace - QPoint(0, has ? kDigitsLineHeight : 0));
    m_elevationLabel->clear();
    m_elevationLabel->resize(4, kDigitsLineHeight);
    m_elevationLabel->setVisible(has);
}

void MainWindow::showElevation(double degrees)
{
    if (!m_hasElevation || !std::isfinite(degrees))
        return;
    m_elevationLabel->setText(tr("%1 deg elev.").arg(std::lround(degrees)));
    m_elevationLabel->adjustSize();
}

void MainWindow::selectPort()
{
    if (!m_session->capabilities().takesPortFromList) {
        if (m_session->openPort(QString()))
            m_headingEntry->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_portList->currentRow() < 0 || m_portList->selectedItems().isEmpty()) {
        showMessage(this, tr("Select a COM port first"));
        return;
    }
    // The list shows the ports' paths.
    const QString path = m_portList->currentItem()->text();
    // A failure is shown through the session's error signal; nothing else
    // changes. On success the buttons follow the link's state.
    if (!m_session->openPort(path))
        return;
    // The keys go where the operator works next, never to "Close port".
    m_headingEntry->setFocus(Qt::OtherFocusReason);
    const QString folder = SettingsFolder::location();
    QList<SettingsProblem> problems;
    if (const auto problem = PortChoiceFile(folder).save(m_portList->currentRow()))
        problems << *problem;
    if (const auto problem = PortPathFile(folder).save(path))
        problems << *problem;
    showSettingsProblems(problems);
}

void MainWindow::closePort()
{
    m_session->closePort();
}

bool MainWindow::checkConnected()
{
    if (m_session->isConnected())
        return true;
    showMessage(this, tr("Not connected, choose port and select"));
    return false;
}

void MainWindow::goToHeading()
{
    if (!checkConnected())
        return;
    // A typo must not turn the antenna: only a whole number is sent.
    const std::optional<int> heading = m_headingEntry->wholeNumber();
    if (!heading) {
        showMessage(this, tr("Type the heading as a whole number, 0 to 359"));
        return;
    }
    if (m_session->goTo(angle::AntennaBearing::fromWholeDegrees(*heading)))
        m_compass->setPreview(std::nullopt); // the target marker takes over
}

void MainWindow::goToPark()
{
    // The action is offered only with a park position.
    if (!m_session->antennaSettings().park || !checkConnected())
        return;
    m_session->park();
}

void MainWindow::turnAnticlockwise()
{
    if (checkConnected())
        m_session->turnAnticlockwise();
}

void MainWindow::turnClockwise()
{
    if (checkConnected())
        m_session->turnClockwise();
}

void MainWindow::stopRotating()
{
    if (checkConnected())
        m_session->stop();
}

void MainWindow::escapePressed()
{
    QWidget *focused = focusWidget();
    if (m_passwordEntry->isVisible() &&
        (focused == m_passwordEntry || focused == m_passwordOkButton)) {
        cancelPasswordEntry();
        return;
    }
    // Without an open port Esc does nothing: no box for a reflex key.
    if (m_session->isConnected())
        m_session->stop();
}

void MainWindow::aimAt(angle::AntennaBearing bearing)
{
    // Also when the entry shows that bearing already.
    m_headingEntryFollows = false;
    // The preview first, so the entry's change does not take it (and the
    // place just aimed at) for an edit.
    m_compass->setPreview(bearing);
    m_headingEntry->setValue(bearing.wholeDegrees());
    // Enter now sends it.
    m_headingEntry->setFocus(Qt::MouseFocusReason);
}

void MainWindow::dropStalePreview()
{
    // A preview shows what "Go to heading" would send; edited away, it goes,
    // and the place it was aimed at with it.
    if (m_compass->preview() && m_headingEntry->value() != m_compass->preview()->wholeDegrees()) {
        m_compass->setPreview(std::nullopt);
        m_aimModel->setAimedPlace(std::nullopt);
    }
}

void MainWindow::askForPowerPassword(const QString &question, bool powerOn)
{
    if (!m_hasPowerSwitch)
        return;
    // As for the antenna: nothing to ask while nothing can be sent.
    if (!checkConnected())
        return;
    // Without a password that can be trusted no typed one is taken: say so,
    // and how to set one, before asking anything.
    if (const std::optional<PasswordVerdict> problem =
            PowerPassword(SettingsFolder::location()).problem()) {
        showPasswordMessage(this, wording::describe(*problem),
                            problem->check == PasswordCheck::NotSet ? QMessageBox::Information
                                                                    : QMessageBox::Warning);
        return;
    }
    if (!confirm(this, question))
        return;
    m_pendingPowerOn = powerOn;
    m_passwordOkButton->setVisible(true);
    m_passwordEntry->setVisible(true);
    m_passwordEntry->setFocus();
    m_modemLabel->setVisible(false);
    m_session->holdPolling(true);
}

void MainWindow::askForPowerOn()
{
    askForPowerPassword(tr("Are you sure you want to turn ON Dorrick's modem?"), true);
}

void MainWindow::askForPowerOff()
{
    askForPowerPassword(tr("Are you sure you want to turn OFF Dorrick's modem?"), false);
}

void MainWindow::confirmPassword()
{
    if (m_passwordCheck)
        return;
    // The typed text leaves the entry on every OK, whatever happens next.
    const QString typed = m_passwordEntry->text();
    m_passwordEntry->clear();
    // The hash takes up to about a second: the window stays alive meanwhile,
    // the entry waiting, read-only, for the verdict. (Disabled, it would pass
    // the focus on down the tab order, to the port buttons.)
    m_passwordEntry->setReadOnly(true);
    // The command the password was typed for, whatever is confirmed meanwhile.
    m_checkedPowerOn = m_pendingPowerOn;
    auto *check = new QFutureWatcher<PasswordVerdict>(this);
    m_passwordCheck = check;
    connect(check, &QFutureWatcher<PasswordVerdict>::finished, this, [this, check] {
        check->deleteLater();
        // Dropped with Esc meanwhile: its verdict no longer counts.
        if (check != m_passwordCheck)
            return;
        m_passwordCheck = nullptr;
        takePasswordVerdict(check->result());
    });
    check->setFuture(QtConcurrent::run([folder = SettingsFolder::location(), typed] {
        return PowerPassword(folder).check(typed);
    }));
}

void MainWindow::takePasswordVerdict(const PasswordVerdict &verdict)
{
    m_passwordEntry->setReadOnly(false);
    switch (verdict.check) {
    case PasswordCheck::Match:
        // Not sent (the error box has said why): the entry stays open.
        if (ModemPowerSwitch *power = m_session->powerSwitch();
            !power || !power->switchModemPower(m_checkedPowerOn))
            return;
        break;
    case PasswordCheck::Mismatch:
    case PasswordCheck::NotSet:
        showPasswordMessage(this, wording::describe(verdict));
        break;
    case PasswordCheck::Untrusted:
    case PasswordCheck::Damaged:
        showPasswordMessage(this, wording::describe(verdict), QMessageBox::Warning);
        break;
    }
    closePasswordEntry();
}

void MainWindow::cancelPasswordEntry()
{
    // A check under way is dropped: whatever it finds, nothing is sent. (It
    // cannot be stopped; it ends in the background.)
    m_passwordCheck = nullptr;
    m_passwordEntry->setReadOnly(false);
    m_passwordEntry->clear();
    closePasswordEntry();
}

void MainWindow::closePasswordEntry()
{
    // Back to the power button that opened the entry, never to the heading
    // entry: a password typed again after "Bad password" would land there in
    // the clear, and its Enter would turn the antenna. Moved first, so hiding
    // the entry does not pass the focus down the tab order to the port buttons.
    (m_pendingPowerOn ? m_powerOnButton : m_powerOffButton)->setFocus(Qt::OtherFocusReason);
    m_passwordOkButton->setVisible(false);
    m_passwordEntry->setVisible(false);
    m_modemLabel->setVisible(true);
    m_session->holdPolling(false);
}

void MainWindow::showHelp()
{
    help::openHelpFile(this);
}

void MainWindow::showAbout()
{
    help::showAboutBox(this);
}

void MainWindow::openMakerPage()
{
    help::openMakerPage();
}

QString MainWindow::linkStateText(Rotator::LinkState state)
{
    // The label has the width of "Not Connected" to itself: short words only.
    using State = Rotator::LinkState;
    switch (state) {
    case State::Closed:
        break;
    case State::Connected:
        return tr("Connected");
    case State::NoReply:
        return tr("No reply");
    case State::Lost:
        return tr("Port lost, waiting");
    case State::Reopening:
        return tr("Reopening");
    case State::Stalled:
        return tr("Line stalled");
    }
    return tr("Not Connected");
}

QString MainWindow::modemText(bool on)
{
    return on ? tr("Remote WIFI is ON") : tr("Remote WIFI is OFF");
}

void MainWindow::showLinkState(Rotator::LinkState state)
{
    using State = Rotator::LinkState;
    bool canSelect = true;
    bool canClose = true;
    switch (state) {
    case State::Closed:
        canClose = false;
        break;
    case State::Connected:
        canSelect = false;
        break;
    case State::NoReply:
        canSelect = false;
        break;
    case State::Lost:
        // Waiting for the device to come back; "Close port" ends the wait,
        // "Select port" opens another (or the same) port now.
        break;
    case State::Reopening:
        break;
    case State::Stalled:
        // Open, but the line takes no bytes: closing it is the way out.
        canSelect = false;
        break;
    }
    m_connectionLabel->setText(linkStateText(state));
    m_connectionLabel->adjustSize();
    enableKeepingFocus(m_selectPortButton, canSelect);
    enableKeepingFocus(m_closePortButton, canClose);
    selectHeldPort();
    // A port opened, or opened again, is a new connection: its first reply
    // says where the antenna is.
    if (state == State::Closed || state == State::Lost || state == State::Reopening)
        m_awaitingFirstHeading = true;
}

void MainWindow::enableKeepingFocus(QWidget *control, bool enabled)
{
    // A disabled control hands the focus down the tab order, which from
    // "Select port" is "Close port": a Space pressed next would close the link.
    if (!enabled && focusWidget() == control)
        m_headingEntry->setFocus(Qt::OtherFocusReason);
    control->setEnabled(enabled);
}

void MainWindow::showModemState()
{
    const bool on = modemOn();
    showModemLook(on);
    m_modemLabel->setText(modemText(on));
    m_modemLabel->adjustSize();
}

void MainWindow::showModemLook(bool on)
{
    // Without a switch there is no modem state to show: the panel stays
    // grey, and its words are a fact, not a stale state.
    if (!m_hasPowerSwitch) {
        m_powerPanel->setColor(kPowerPanelUnknown);
        return;
    }
    // No reply of this connection stands behind the text (none yet, no
    // reply, port closed or lost): it stays, dimmed, as the heading does.
    const bool live = m_session->isHeadingLive();
    m_powerPanel->setColor(!live ? kPowerPanelUnknown : on ? colors::kRed : colors::kCream);
    QPalette palette = m_modemLabel->palette();
    palette.setColor(QPalette::WindowText, live
                                               ? m_powerPanel->palette().color(QPalette::WindowText)
                                               : kModemTextUnknown);
    m_modemLabel->setPalette(palette);
}

void MainWindow::followFirstHeading(angle::AntennaBearing bearing)
{
    if (!std::exchange(m_awaitingFirstHeading, false) || !m_headingEntryFollows)
        return;
    const QScopedValueRollback writing(m_writingHeadingEntry, true);
    m_headingEntry->setValue(bearing.wholeDegrees());
}

void MainWindow::headingEntryEdited()
{
    // Typed, stepped, pasted or aimed: the operator's heading from now on.
    if (!m_writingHeadingEntry)
        m_headingEntryFollows = false;
}

void MainWindow::showHeading(angle::AntennaBearing bearing)
{
    // The needle's bearing in three digits (north is 360), then a blank,
    // "deg" and seven blanks, as the heading label has always shown it.
    m_headingLabel->setText(
        QStringLiteral("%1").arg(bearing.shownDegrees(), 3, 10, QLatin1Char('0')) +
        tr(" deg       "));
    m_headingLabel->adjustSize();
}

void MainWindow::logTravel(const angle::GoToDecision &decision)
{
    const angle::AntennaSettings &settings = m_session->antennaSettings();
    const QString text = wording::describe(decision, settings.travel, settings.offset);
    if (!text.isEmpty())
        qCInfo(lcTravel).noquote() << text;
}

void MainWindow::showHeadingLive(bool live)
{
    // A heading no reply of this connection stands behind (none yet, no
    // reply, port closed or lost) keeps its place, dimmed: digits and needle
    // alike. Silver, as gray would vanish into the rose's gray.
    QPalette palette = m_headingLabel->palette();
    palette.setColor(QPalette::WindowText, live ? colors::kWhite : colors::kSilver);
    m_headingLabel->setPalette(palette);
    m_elevationLabel->setPalette(palette);
    m_compass->setHeadingLive(live);
    showModemLook(modemOn());
}
