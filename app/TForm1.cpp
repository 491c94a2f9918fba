/*
 * Builds the main window and steers an antenna rotator over a serial port. Button clicks become
 * commands for ZylSerialPort1; replies come back through ZylSerialPortReceive(), which stores them
 * in m_state and then refreshes the panel, compass and heading label from it. Timer1 asks for the
 * state at a steady interval, but sends only while m_state.Connected is true. A power command
 * waits in m_state until Button3Click() has checked the password. A port has to be chosen in
 * ListBox1 and opened with Button1 before antenna commands are sent.
 */
#include "app/TForm1.h"

#include "app/ErrorGuard.h"
#include "compass/CompassRose.h"
#include "rotator/ControlChars.h"
#include "settings/PowerPassword.h"
#include "rotator/RotatorProtocol.h"
#include "rotator/TZylSerialPort.h"
#include "settings/ConfigFolder.h"
#include "settings/PortChoiceFile.h"
#include "widgets/HelpAndLink.h"
#include "widgets/MakerInfo.h"
#include "widgets/TColorButton.h"
#include "widgets/TLabeledEdit.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TStaticText.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The fixed coordinates in createControls() are laid out for this size: the right-hand panels end
// at 416 + 129 = 545 of the 567 pixels.
constexpr int kClientWidth = 567;
constexpr int kClientHeight = 532;
constexpr int kLinkHeight = 21;
constexpr int kPollIntervalMs = 2000;

// Font sizes in pixels (8, 10, 11, 12 and 14 points at 96 dpi).
constexpr int kWindowFontPx = 11;
constexpr int kButtonFontPx = 13;
constexpr int kLinkFontPx = 15;
constexpr int kHeadingLabelFontPx = 16;
constexpr int kHeadingEntryFontPx = 19;

const QString kSelectPortFirst = QStringLiteral("Select a COM port first");
const QString kNotConnectedMessage = QStringLiteral("Not connected, choose port and select");
const QString kBadPassword = QStringLiteral("Bad password");
const QString kNoPasswordSet =
    QStringLiteral("No power password is set. Set one with: ombrelbeam --set-power-password");
const QString kConfirmPowerOn = QStringLiteral("Are you sure you want to turn ON Dorrick's modem?");
const QString kConfirmPowerOff =
    QStringLiteral("Are you sure you want to turn OFF Dorrick's modem?");
const QString kLabelConnected = QStringLiteral("Connected");
const QString kLabelDisconnected = QStringLiteral("Not Connected");
// Label4 shows this until the first connect or disconnect event replaces it.
const QString kLabelAtStart = QStringLiteral("Not connected");
const QString kWifiOn = QStringLiteral("Remote WIFI is ON");
const QString kWifiOff = QStringLiteral("Remote WIFI is OFF");

QFont arialPx(int pixelSize)
{
    // A size in pixels keeps the text in step with the fixed pixel geometry of the controls,
    // whatever the screen's dots per inch.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

void showMessage(QWidget *parent, const QString &text)
{
    // exec() runs an event loop of its own, so timers such as Timer1 go on firing while the box is
    // open.
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

bool confirm(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Escape counts as No here, so a dismissed question confirms nothing.
    return box.exec() == QMessageBox::Yes;
}

TColorButton *rotatorButton(QWidget *parent, const QString &caption, QRect geometry)
{
    auto *button = new TColorButton(parent);
    button->setText(caption);
    button->setGeometry(geometry);
    button->setFont(arialPx(kButtonFontPx));
    button->setFontColor(clWhite);
    button->setBackColor(clCream);
    button->setHoverColor(clRed);
    return button;
}

TColorButton *powerButton(QWidget *parent, const QString &caption, QRect geometry,
                          const QString &hint)
{
    auto *button = new TColorButton(parent);
    button->setText(caption);
    button->setGeometry(geometry);
    button->setBackColor(clSilver);
    button->setHoverColor(clRed);
    button->setToolTip(hint);
    return button;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ombrel Vora and Rig Control"));
    QFont windowFont = arialPx(kWindowFontPx);
    setFont(windowFont);

    // The order matters: wireEvents() connects controls and menu actions that must exist by then,
    // and the resize below asks MainMenu1 for its height.
    createControls();
    createMenu();
    wireEvents();
    setTabOrder();

    // The client area below the menu bar is the laid-out size.
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Heading->setFocus();
}

// ZylSerialPort1 is a child object, deleted only by the base class destructor, when m_state is
// already gone. A callback run at that point would use destroyed members, so all three are cleared
// first.
TForm1::~TForm1()
{
    // The port goes with the window; no event of it is handled any more.
    ZylSerialPort1->OnConnect = nullptr;
    ZylSerialPort1->OnDisconnect = nullptr;
    ZylSerialPort1->OnReceive = nullptr;
}

void TForm1::createControls()
{
    // The controls are given a parent as they are made. Qt deletes children with their parent, so
    // the destructor has none of them to free.
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    Panel1 = new TPanel(client);
    Panel1->setColor(clMoneyGreen);
    StaticText1 = new TStaticText(client);
    StaticText1->setText(QString::fromUtf8(maker::kCopyrightLine) + QStringLiteral("  ") +
                         QString::fromUtf8(maker::kWebAddress));
    StaticText1->setFixedHeight(kLinkHeight);
    StaticText1->setAlignment(Qt::AlignCenter);
    QFont linkFont = arialPx(kLinkFontPx);
    linkFont.setUnderline(true);
    StaticText1->setFont(linkFont);
    QPalette linkPalette = StaticText1->palette();
    linkPalette.setColor(QPalette::WindowText, clBlue.resolve(linkPalette));
    StaticText1->setPalette(linkPalette);
    // The stretch of 1 gives Panel1 what the fixed link row leaves, 532 - 21 = 511 pixels at the
    // starting size. The controls on it have fixed positions and do not grow with the window.
    layout->addWidget(Panel1, 1);
    layout->addWidget(StaticText1);

    Compass = new TPaintBox(Panel1);
    Compass->setGeometry(18, 24, 379, 400);

    Heading = new TSpinEdit(Panel1);
    Heading->setGeometry(18, 471, 57, 32);
    Heading->setFont(arialPx(kHeadingEntryFontPx));
    Heading->setValue(0);

    ColorButton7 = rotatorButton(Panel1, QStringLiteral("Anticlockwise"), {127, 430, 89, 35});
    ColorButton8 = rotatorButton(Panel1, QStringLiteral("Clockwise"), {230, 430, 75, 35});
    ColorButton9 = rotatorButton(Panel1, QStringLiteral("Stop rotate"), {322, 430, 75, 34});
    ColorButton10 = rotatorButton(Panel1, QStringLiteral("Go to heading"), {18, 430, 92, 35});

    Panel2 = new TPanel(Panel1);
    Panel2->setGeometry(416, 264, 129, 160);
    Panel2->setColor(clCream);
    Label2 = new QLabel(kWifiOff, Panel2);
    Label2->move(21, 68);
    Label2->adjustSize();
    ColorButton2 = powerButton(Panel2, QStringLiteral("Power OFF"), {16, 116, 97, 25},
                               QStringLiteral("This will turn Dorrick's WIFI off"));
    ColorButton1 = powerButton(Panel2, QStringLiteral("Power ON"), {16, 12, 97, 25},
                               QStringLiteral("This will create noise in the RX"));
    // The entry lies over Label2, so only one of the two may be visible. askForPowerPassword()
    // shows the entry and Button3, and closePasswordEntry() brings Label2 back.
    Password = new TLabeledEdit(Panel2);
    Password->EditLabel()->setText(QStringLiteral("Enter password"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setGeometry(16, 64, 97, 22);
    Password->setVisible(false);
    Button3 = new QPushButton(QStringLiteral("OK"), Panel2);
    Button3->setGeometry(48, 92, 33, 14);
    Button3->setVisible(false);

    Panel3 = new TPanel(Panel1);
    Panel3->setGeometry(416, 24, 129, 209);
    Panel3->setColor(clCream);
    Label4 = new QLabel(kLabelAtStart, Panel3);
    Label4->setFont(arialPx(kButtonFontPx));
    Label4->move(24, 151);
    Label4->adjustSize();
    Button1 = new QPushButton(QStringLiteral("Select port"), Panel3);
    Button1->setGeometry(8, 119, 113, 26);
    Button2 = new QPushButton(QStringLiteral("Close port"), Panel3);
    Button2->setGeometry(8, 174, 113, 25);
    // Button1 and Button2 take turns: opening a port enables this one and disables the other, and
    // closing it does the reverse.
    Button2->setEnabled(false);
    ListBox1 = new QListWidget(Panel3);
    ListBox1->setGeometry(8, 8, 113, 105);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    // Over the compass; transparent, so the drawing shows around the text.
    Label1 = new QLabel(Panel1);
    Label1->setFont(arialPx(kHeadingLabelFontPx));
    QPalette headingPalette = Label1->palette();
    headingPalette.setColor(QPalette::WindowText, clWhite.resolve(headingPalette));
    Label1->setPalette(headingPalette);
    Label1->move(280, 371);
    Label1->resize(4, 18);
    // Label1 and Compass are siblings that overlap, so the label has to be on top to be seen. It
    // has no text until a reply supplies a heading.
    Label1->raise();

    for (QWidget *panel : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(Panel2),
                           static_cast<QWidget *>(Panel3)})
        panel->setFocusPolicy(Qt::NoFocus);

    // SetComms() sets these values again just before it opens the port, so a change made only here
    // would not reach the link.
    ZylSerialPort1 = new TZylSerialPort(this);
    ZylSerialPort1->setBaudRate(TZylSerialPort::br009600);
    ZylSerialPort1->setEnableDTROnOpen(false);
    ZylSerialPort1->setEnableRTSOnOpen(false);

    Timer1 = new QTimer(this);
    // Only the interval is set here. The timer is started by enableTimer1() or
    // sendAntennaCommand().
    Timer1->setInterval(kPollIntervalMs);
}

void TForm1::createMenu()
{
    MainMenu1 = menuBar();
    Settings1 = MainMenu1->addMenu(QStringLiteral("Menu"));
    Exit3 = Settings1->addAction(QStringLiteral("Exit"));
    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help2 = Help1->addAction(QStringLiteral("Help"));
    About2 = Help1->addAction(QStringLiteral("About"));
}

void TForm1::wireEvents()
{
    // Wraps a handler method as a slot without arguments that runs inside runGuarded(). The
    // handler is captured by value, because the slot is called long after this method has
    // returned. sender() works inside it because this window is the context object of the
    // connections.
    const auto guarded = [this](auto handler) {
        return [this, handler] {
            runGuarded(this, [this, handler] { (this->*handler)(sender()); });
        };
    };
    connect(Compass, &TPaintBox::OnPaint, this,
            [this](QPainter &canvas) { runGuarded(this, [&] { CompassPaint(canvas); }); });
    connect(ColorButton10, &QPushButton::clicked, this, guarded(&TForm1::ColorButton10Click));
    connect(ColorButton7, &QPushButton::clicked, this, guarded(&TForm1::ColorButton7Click));
    connect(ColorButton8, &QPushButton::clicked, this, guarded(&TForm1::ColorButton8Click));
    connect(ColorButton9, &QPushButton::clicked, this, guarded(&TForm1::ColorButton9Click));
    connect(ColorButton1, &QPushButton::clicked, this, guarded(&TForm1::ColorButton1Click));
    connect(ColorButton2, &QPushButton::clicked, this, guarded(&TForm1::ColorButton2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(&TForm1::Button3Click));
    connect(Button1, &QPushButton::clicked, this, guarded(&TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(&TForm1::Button2Click));
    connect(Exit3, &QAction::triggered, this, guarded(&TForm1::Exit3Click));
    connect(Timer1, &QTimer::timeout, this, guarded(&TForm1::Timer1Timer));
    connect(Help2, &QAction::triggered, this, guarded(&TForm1::Help2Click));
    connect(About2, &QAction::triggered, this, guarded(&TForm1::About2Click));
    connect(StaticText1, &TStaticText::clicked, this, guarded(&TForm1::StaticText1Click));

    // These are plain callbacks rather than signal connections, so Qt does not cut them when the
    // window goes; the destructor does that.
    ZylSerialPort1->OnConnect = [this](TZylSerialPort *sender, int port) {
        runGuarded(this, [&] { ZylSerialPortConnect(sender, port); });
    };
    ZylSerialPort1->OnDisconnect = [this](TZylSerialPort *sender, int port) {
        runGuarded(this, [&] { ZylSerialPortDisconnect(sender, port); });
    };
    // Failures while a chunk is handled are never shown: the component takes them.
    ZylSerialPort1->OnReceive = [this](TZylSerialPort *sender, const QByteArray &buffer) {
        ZylSerialPortReceive(sender, buffer);
    };
}

void TForm1::setTabOrder()
{
    // The member of the same name hides the static QWidget::setTabOrder(), hence the qualified
    // calls. Twelve controls make eleven neighbouring pairs, and the last call closes the ring
    // from ListBox1 to Heading.
    const QList<QWidget *> order = {Heading,       ColorButton7, ColorButton8, ColorButton9,
                                    ColorButton10, ColorButton2, ColorButton1, Password,
                                    Button3,       Button1,      Button2,      ListBox1};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
    QWidget::setTabOrder(ListBox1, Heading);
}

bool TForm1::event(QEvent *event)
{
    // Activation comes again each time the user returns to the window; runFormActivateOnce() lets
    // only the first one through.
    if (event->type() == QEvent::WindowActivate)
        runFormActivateOnce();
    return QMainWindow::event(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Where the platform sends no activation (offscreen), the first show counts.
    QTimer::singleShot(0, this, [this] { runFormActivateOnce(); });
}

void TForm1::runFormActivateOnce()
{
    if (m_activated)
        return;
    // Set before the call, so an activation that arrives while FormActivate() is running does not
    // start it a second time. The first show and the first activation both lead here, and
    // whichever comes first does the work.
    m_activated = true;
    runGuarded(this, [this] { FormActivate(this); });
}

void TForm1::CompassPaint(QPainter &canvas)
{
    compass::paintCompassRose(*Compass, canvas, m_state.CurrentHeading);
}

// Asks for a new drawing only when the reply gave a heading to take. update() just schedules the
// paint; CompassPaint() runs later and reads CurrentHeading then.
void TForm1::ForceRepaint()
{
    if (m_state.takeHeadingFromReply())
        Compass->update();
}

void TForm1::FormActivate(QObject * /*Sender*/)
{
    // Qt paints through a back buffer already, so the panel needs nothing more.
    m_state.WifiOn = 0;
    Panel2->setColor(clCream);

    ListBox1->clear();
    const CommPortTable &ports = ZylSerialPort1->GetExistingCommPorts();
    // Ports are numbered from 1 and rows from 0, so port 1 stands in row 0.
    for (int port = 1; port <= ports.count(); ++port)
        ListBox1->addItem(ZylSerialPort1->CommPortToString(port));

    // The stored choice is a row number, not a port name. One outside the list, such as 3 when
    // there are three ports, selects nothing, and Button1Click() then asks for a port.
    const qint32 index = PortChoiceFile(settings::configFolder()).LoadPortChoice();
    if (index >= 0 && index < ListBox1->count())
        ListBox1->setCurrentRow(index);
    else
        ListBox1->setCurrentRow(-1);
}

// Expects setPort() to have been called already, and ends by opening the port, so the line
// settings have to come before that. With a start bit, 8 data bits and 2 stop bits a character
// takes 11 bits, about 870 characters a second at 9600 baud.
void TForm1::SetComms()
{
    ZylSerialPort1->setBaudRate(TZylSerialPort::br009600);
    ZylSerialPort1->setDataWidth(TZylSerialPort::dw8Bits);
    ZylSerialPort1->setParity(TZylSerialPort::pbNone);
    ZylSerialPort1->setStopBits(TZylSerialPort::sb2Bits);
    ZylSerialPort1->setHwFlowControl(TZylSerialPort::hfNONE);
    ZylSerialPort1->setSwFlowControl(TZylSerialPort::sfNONE);
    ZylSerialPort1->setEnableDTROnOpen(false);
    ZylSerialPort1->setEnableRTSOnOpen(false);
    ZylSerialPort1->setNeedSynchronization(true);
    ZylSerialPort1->Open();
}

// Changes only the state and the label. Timer1 may go on firing, but Timer1Timer() sends nothing
// while Connected is false.
void TForm1::ZylSerialPortDisconnect(QObject * /*Sender*/, int /*Port*/)
{
    m_state.Connected = false;
    Label4->setText(kLabelDisconnected);
    Label4->adjustSize();
}

// Connected turns true here and not in Button1Click(), so antenna commands are refused until the
// port reports its connection.
void TForm1::ZylSerialPortConnect(QObject * /*Sender*/, int /*Port*/)
{
    m_state.Connected = true;
    Label4->setText(kLabelConnected);
    Label4->adjustSize();
}

void TForm1::ZylSerialPortReceive(QObject * /*Sender*/, const QByteArray &Buffer)
{
    // The reply has to go into m_state first, since everything shown below is taken from there.
    m_state.takeReply(rotator::replyTextOf(Buffer));

    // Only the value 1 counts as on; any other shows the panel as off.
    if (m_state.WifiOn == 1) {
        Panel2->setColor(clRed);
        Label2->setText(kWifiOn);
    } else {
        Panel2->setColor(clCream);
        Label2->setText(kWifiOff);
    }
    // The label is in no layout and does not grow with its text, so the longer OFF text would be
    // cut off without this.
    Label2->adjustSize();

    ForceRepaint();

    // Without a text to show, the label keeps the last heading.
    if (const std::optional<QString> text = m_state.headingLabelText()) {
        Label1->setText(*text);
        Label1->adjustSize();
    }
}

// The check is needed because closePasswordEntry() starts the timer even when no port is open.
void TForm1::Timer1Timer(QObject * /*Sender*/)
{
    // The poll goes out at once, without waiting for a delivery to finish.
    if (m_state.Connected)
        ZylSerialPort1->SendString(rotator::buildCommand(rotator::Command::Poll));
}

// The common path of the four rotator buttons: refuse with a message when there is no connection,
// otherwise send and restart the polling.
void TForm1::sendAntennaCommand(const QByteArray &command)
{
    if (!m_state.Connected) {
        showMessage(this, kNotConnectedMessage);
        return;
    }
    // Stopping and starting gives the interval a fresh start. A command sent 1900 ms after the
    // last poll is followed by the next one 2000 ms later, not 100. The timer runs afterwards even
    // if it was stopped before.
    Timer1->stop();
    SendCommandText(QString::fromLatin1(command));
    Timer1->start();
}

void TForm1::ColorButton10Click(QObject * /*Sender*/)
{
    // The entry clamps when it loses the focus; keep the command in range even
    // when it was never focused.
    const int heading =
        qBound(rotator::kMinGoToHeading, Heading->Value(), rotator::kMaxGoToHeading);
    // GoToCheckDigit() returns the whole command to be sent, not just a digit.
    sendAntennaCommand(rotator::GoToCheckDigit(heading));
}

void TForm1::ColorButton7Click(QObject * /*Sender*/)
{
    sendAntennaCommand(rotator::buildCommand(rotator::Command::Anticlockwise));
}

void TForm1::ColorButton8Click(QObject * /*Sender*/)
{
    sendAntennaCommand(rotator::buildCommand(rotator::Command::Clockwise));
}

// Stop has no shortcut: it goes through the same connection check and the same
// SendWhenNotReceiving() as the turning commands.
void TForm1::ColorButton9Click(QObject * /*Sender*/)
{
    sendAntennaCommand(rotator::buildCommand(rotator::Command::Stop));
}

void TForm1::Button1Click(QObject * /*Sender*/)
{
    // Both tests are needed: a Ctrl click takes the selection away but leaves the row current.
    if (ListBox1->currentRow() < 0 || ListBox1->selectedItems().isEmpty()) {
        showMessage(this, kSelectPortFirst);
        return;
    }
    // The port must be set before SetComms() opens it. An exception from either call skips all
    // that follows, so the buttons keep their state and the choice is not stored.
    ZylSerialPort1->setPort(ZylSerialPort1->StringToCommPort(ListBox1->currentItem()->text()));
    SetComms();
    enableTimer1();
    Button2->setEnabled(true);
    Button1->setEnabled(false);
    PortChoiceFile(settings::configFolder()).SavePortChoice(ListBox1->currentRow());
}

void TForm1::Button2Click(QObject * /*Sender*/)
{
    // The timer stops first, so that no poll falls due once the port is closed.
    Timer1->stop();
    ZylSerialPort1->Close();
    // Cleared here as well as in the disconnect handler, so commands are refused from now on
    // whether or not that handler has run.
    m_state.Connected = false;
    Button2->setEnabled(false);
    Button1->setEnabled(true);
}

void TForm1::Exit3Click(QObject * /*Sender*/)
{
    close();
}

void TForm1::Help2Click(QObject * /*Sender*/)
{
    help::openHelpFile();
}

void TForm1::About2Click(QObject * /*Sender*/)
{
    help::showAboutBox(this);
}

void TForm1::StaticText1Click(QObject * /*Sender*/)
{
    help::openMakerPage();
}

// Sends nothing itself: it keeps the command and opens the password entry, and Button3Click() does
// the sending. A second power question confirmed before OK replaces the waiting command. Polling
// pauses until closePasswordEntry() turns it on again.
void TForm1::askForPowerPassword(const QString &question, const QByteArray &command)
{
    if (!confirm(this, question))
        return;
    m_state.PendingPowerCommand = QString::fromLatin1(command);
    Button3->setVisible(true);
    Password->setVisible(true);
    Password->setFocus();
    Label2->setVisible(false);
    Timer1->stop();
}

void TForm1::ColorButton1Click(QObject * /*Sender*/)
{
    askForPowerPassword(kConfirmPowerOn, rotator::buildCommand(rotator::Command::PowerOn));
}

void TForm1::ColorButton2Click(QObject * /*Sender*/)
{
    askForPowerPassword(kConfirmPowerOff, rotator::buildCommand(rotator::Command::PowerOff));
}

// Runs after every OK that gets this far, whether the password was right, wrong or not set. The
// entry thus allows one try, and the next begins with the power button and its question.
void TForm1::closePasswordEntry()
{
    Button3->setVisible(false);
    Password->setVisible(false);
    Label2->setVisible(true);
    enableTimer1();
}

void TForm1::Button3Click(QObject * /*Sender*/)
{
    // The typed text leaves the entry on every OK, whatever happens next.
    const QString typed = Password->text();
    Password->clear();

    const PowerPassword password(settings::configFolder());
    // A missing password has its own message, so it is not reported as a wrong one. Only the last
    // branch sends. PendingPowerCommand keeps its text afterwards, but Button3 is hidden and the
    // next power question overwrites it.
    if (!password.isSet())
        showMessage(this, kNoPasswordSet);
    else if (!password.verify(typed))
        showMessage(this, kBadPassword);
    else
        SendCommandText(m_state.PendingPowerCommand);
    closePasswordEntry();
}

// Undoes the fromLatin1() of the callers, so the bytes built by buildCommand() or GoToCheckDigit()
// go out unchanged.
void TForm1::SendCommandText(const QString &command)
{
    // The command texts are ASCII, one byte a character.
    ZylSerialPort1->SendWhenNotReceiving(command.toLatin1());
}

// start() on a running timer would begin the interval anew. With the check, a call 1500 ms into it
// leaves the next poll due in 500 ms, unlike the deliberate restart in sendAntennaCommand().
void TForm1::enableTimer1()
{
    // Like a timer's Enabled switch: turning it on while on changes nothing.
    if (!Timer1->isActive())
        Timer1->start();
}
