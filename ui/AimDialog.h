#pragma once

#include "angle/Bearing.h"
#include "geo/AimTarget.h"

#include <QDialog>

#include <optional>

class CountryFileLoader;
class QLabel;
class QLineEdit;
class QPushButton;

// "Aim at...": one entry that takes a locator, coordinates, a heading, or a
// callsign or prefix (looked up in the country file). As the operator types
// it shows what the text resolved to, both bearings and the distance, or
// why the text aims nowhere. Enter ("Aim") takes the short path, "Long path"
// (Alt+L) the long one; either closes the dialog with heading() set. Nothing
// is sent from here: the window only aims, as a click on the rose does.
//
// Controls: AimEntry, AimProblem, AimResolved, AimShortPath, AimLongPath,
// AimDistance, AimStation, AimStationButton, AimCountryFile,
// AimCountryFileButton, AimButton, AimLongPathButton.
class AimDialog : public QDialog {
    Q_OBJECT

public:
    AimDialog(const CountryFileLoader *countries, QWidget *parent = nullptr);

    // The station and, when it could not be read, why.
    void setStation(const std::optional<geo::AimTarget> &station, const QString &problem);
    // Why the chosen country file could not be remembered or recalled, if so.
    void setCountryFileNote(const QString &note);

    // The heading chosen by Aim or Long path.
    std::optional<angle::AntennaBearing> heading() const { return m_chosen; }
    QString entryText() const;
    void setEntryText(const QString &text);
    // Gives the keys back to the entry, as when a dialog opened from this
    // one (station, country file) closes: no window manager need do it.
    void takeKeysBack();

Q_SIGNALS:
    void stationRequested();
    void countryFileRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fitHeight();
    void showCountryFile();
    void aim(bool longPath);

    const CountryFileLoader *m_countries;
    std::optional<geo::AimTarget> m_station;
    QString m_stationProblem;
    QString m_countryFileNote;
    std::optional<geo::Bearings> m_bearings;
    std::optional<angle::AntennaBearing> m_chosen;
    // The height it opens with: texts that need more lines make it taller,
    // and it goes back to this when they need fewer.
    int m_restHeight = 0;

    QLineEdit *m_entry = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_resolved = nullptr;
    QLabel *m_shortPath = nullptr;
    QLabel *m_longPath = nullptr;
    QLabel *m_distance = nullptr;
    QLabel *m_stationLabel = nullptr;
    QPushButton *m_stationButton = nullptr;
    QLabel *m_countryFileLabel = nullptr;
    QPushButton *m_countryFileButton = nullptr;
    QPushButton *m_aimButton = nullptr;
    QPushButton *m_longPathButton = nullptr;
};
