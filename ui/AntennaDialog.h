#pragma once

#include "angle/AntennaSettings.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Antenna...": the antenna's settings, each with what it means and its
// unit: the calibration offset, the park position (a bearing, or none), the
// movement threshold, the swing allowance, the end stop (at north, or none
// for a rotator that turns freely) and the beamwidth. Numbers are degrees as
// the settings file takes them (at most one decimal, after a point or a
// comma). A value out of its range is named below the entries and OK waits
// for it; OK stores the settings (AntennaFile) and closes, or says why it
// cannot; Cancel changes nothing. Controls: AntennaFileProblem, OffsetEntry,
// ParkEnabled, ParkEntry, ThresholdEntry, AllowanceEntry, EndStopChoice,
// BeamwidthEntry, AntennaProblem.
class AntennaDialog : public QDialog {
    Q_OBJECT

public:
    // current: the settings in use, shown for editing; problem: why the
    // stored ones cannot be read, if they cannot (current holds the
    // defaults then).
    AntennaDialog(const angle::AntennaSettings &current, const QString &problem,
                  QWidget *parent = nullptr);

    // The settings stored by OK.
    angle::AntennaSettings settings() const { return m_settings; }

    void accept() override;

private:
    // The settings entered, or nothing after putting what is wrong in why.
    std::optional<angle::AntennaSettings> entered(QString *why, QWidget **where) const;
    void showEntered();

    angle::AntennaSettings m_settings;
    QLabel *m_fileProblem = nullptr;
    QLineEdit *m_offset = nullptr;
    QCheckBox *m_parkEnabled = nullptr;
    QLineEdit *m_park = nullptr;
    QLineEdit *m_threshold = nullptr;
    QLineEdit *m_allowance = nullptr;
    QComboBox *m_endStop = nullptr;
    QLineEdit *m_beamwidth = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
