#pragma once

#include "geo/AimTarget.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Station...": where the antenna stands, typed as a Maidenhead locator or
// coordinates. As the operator types it shows where that is, or why it is no
// place; OK stores it (StationFile) and closes, or says why it cannot.
// Controls: StationEntry, StationResult, StationProblem.
class StationDialog : public QDialog {
    Q_OBJECT

public:
    // current: the stored location, shown for editing; problem: why the
    // stored one cannot be read, if it cannot.
    StationDialog(const std::optional<geo::AimTarget> &current, const QString &problem,
                  QWidget *parent = nullptr);

    // The location stored by OK.
    std::optional<geo::AimTarget> station() const { return m_station; }

    void accept() override;

private:
    void showResolved();

    QLineEdit *m_entry = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    std::optional<geo::AimTarget> m_station;
};
