#pragma once

#include "hamlib/HamlibCatalog.h"
#include "ui/RotatorChoice.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "Rotator...": which rotator the panel drives. Either this controller on a
// serial port (its port chosen in the window's list, as always), or a
// rotator Hamlib drives: a model from the list of those the installed Hamlib
// knows, found by typing part of its maker or name ("yaesu", "gs-232"), its
// device (a serial port of the system's, any path, or HOST:PORT for one
// reached over the network), its serial speed (offered only for a model on a
// serial line) and further Hamlib settings as rotctl -C takes them. What is
// entered is checked by the command line's own rules (hamlib::parseOptions)
// as it is typed; OK waits until it passes, stores the choice in
// Vora.rotator and says chosen(), or says why the file cannot be written;
// Cancel stores nothing. Controls: RotatorFileProblem, CommandLineNote,
// ControllerChoice, HamlibChoice, ModelFilter, ModelList, DeviceEntry,
// DeviceHint, SpeedChoice, SpeedHint, ConfEntry, ConfHint, RotatorProblem.
class RotatorDialog : public QDialog {
    Q_OBJECT

public:
    // current: the choice in use, shown for editing; problem: why the stored
    // one is not used, if it is not; serialPorts: the device paths offered.
    RotatorDialog(const RotatorChoice &current, const QString &problem,
                  const QStringList &serialPorts, QWidget *parent = nullptr);

    // Says that the command line chose the rotator in use for this run.
    void setChosenOnCommandLine(bool chosen);

    // What OK stored (the choice given, until then).
    const RotatorChoice &choice() const { return m_choice; }

    void accept() override;

Q_SIGNALS:
    // OK stored this choice.
    void chosen(const RotatorChoice &choice);

private:
    struct Refusal {
        QString why;
        QWidget *where = nullptr;
    };

    void fillModels();
    void selectModel(int number);
    void filterModels(const QString &text);
    void modelChanged();
    const HamlibModel *selectedModel() const;
    // The choice entered, or why it cannot be taken and where.
    Result<RotatorChoice, Refusal> entered() const;
    void showEntered();

    RotatorChoice m_choice;
    const HamlibCatalog &m_catalog;
    // The port kind of the model last shown, so that a device or speed
    // meant for another kind of port is not kept.
    std::optional<HamlibModel::Port> m_shownPort;
    QLabel *m_fileProblem = nullptr;
    QLabel *m_commandLineNote = nullptr;
    QRadioButton *m_controllerChoice = nullptr;
    QRadioButton *m_hamlibChoice = nullptr;
    QWidget *m_hamlibPart = nullptr;
    QLineEdit *m_filter = nullptr;
    QTreeWidget *m_models = nullptr;
    QComboBox *m_device = nullptr;
    QLabel *m_deviceHint = nullptr;
    QComboBox *m_speed = nullptr;
    QLabel *m_speedHint = nullptr;
    QLineEdit *m_conf = nullptr;
    QLabel *m_confHint = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
