#pragma once

#include "rotator/RotatorState.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QTimer;
class TColorButton;
class TLabeledEdit;
class TPaintBox;
class TPanel;
class TSpinEdit;
class TStaticText;
class TZylSerialPort;

// The main window: compass, heading entry and antenna commands, the remote
// power panel, the port panel, the maker's link and the menu. It wires each
// control to its handler; the handlers call into rotator/, settings/ and
// compass/.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    RotatorState &State() { return m_state; }
    const RotatorState &State() const { return m_state; }
    bool Activated() const { return m_activated; }

    // Controls, under the names the operators' documentation uses.
    TStaticText *StaticText1;
    TPanel *Panel1;
    TPaintBox *Compass;
    TSpinEdit *Heading;
    QMenuBar *MainMenu1;
    QMenu *Settings1;
    QAction *Exit3;
    QMenu *Help1;
    QAction *About2;
    TZylSerialPort *ZylSerialPort1;
    QLabel *Label4;
    TColorButton *ColorButton7;
    TColorButton *ColorButton8;
    TColorButton *ColorButton9;
    TColorButton *ColorButton10;
    QTimer *Timer1;
    QListWidget *ListBox1;
    QPushButton *Button1;
    QPushButton *Button2;
    QAction *Help2;
    QLabel *Label1;
    TColorButton *ColorButton1;
    TColorButton *ColorButton2;
    QLabel *Label2;
    TPanel *Panel2;
    TPanel *Panel3;
    TLabeledEdit *Password;
    QPushButton *Button3;

    // Handlers, each run inside the error guard by the wiring.
    void StaticText1Click(QObject *Sender);
    void CompassPaint(QPainter &canvas);
    void ForceRepaint();
    void FormActivate(QObject *Sender);
    void About2Click(QObject *Sender);
    void SetComms();
    void ZylSerialPortDisconnect(QObject *Sender, int Port);
    void ZylSerialPortConnect(QObject *Sender, int Port);
    void ZylSerialPortReceive(QObject *Sender, const QByteArray &Buffer);
    void Timer1Timer(QObject *Sender);
    void ColorButton10Click(QObject *Sender);
    void ColorButton7Click(QObject *Sender);
    void ColorButton8Click(QObject *Sender);
    void ColorButton9Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Exit3Click(QObject *Sender);
    void Help2Click(QObject *Sender);
    void ColorButton1Click(QObject *Sender);
    void ColorButton2Click(QObject *Sender);
    void Button3Click(QObject *Sender);

    // Writes a command once no received chunk is being handled.
    void SendCommandText(const QString &command);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createMenu();
    void wireEvents();
    void setTabOrder();
    void runFormActivateOnce();
    void enableTimer1();
    void sendAntennaCommand(const QByteArray &command);
    void askForPowerPassword(const QString &question, const QByteArray &command);
    void closePasswordEntry();

    RotatorState m_state;
    bool m_activated = false;
};
