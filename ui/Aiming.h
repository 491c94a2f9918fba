#pragma once

#include "angle/Bearing.h"
#include "geo/AimTarget.h"
#include "geo/NamedPlace.h"
#include "settings/PresetsFile.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <optional>

class AimDialog;
class AimModel;
class CountryFileLoader;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Aiming at places: the station's location, the "Aim at..." dialog, the
// presets and the country file, with their menus. It only ever asks the
// window to aim (aimRequested), as a click on the rose does; what is sent
// stays the window's business. The station and the place aimed at go into
// the AimModel it is given, which the dialogs and the rose's map observe.
//
// Station and presets are read from the settings folder when made; the
// country file (the one chosen, else Debian's) is read in the background
// right after start. Menu entries: "Aim" (AimMenu: AimAtAction Ctrl+L,
// StationAction, CountryFileAction) and "Presets" (PresetsMenu: Preset1 ..
// Preset10 on Ctrl+1 .. Ctrl+9 and Ctrl+0, EditPresetsAction).
class Aiming : public QObject {
    Q_OBJECT

public:
    Aiming(QWidget *window, AimModel *model);
    ~Aiming() override;

    // Puts the two menus into bar, in front of before (or at the end).
    void addMenusTo(QMenuBar *bar, QAction *before = nullptr);

    const CountryFileLoader *countries() const { return m_countries; }
    std::optional<geo::AimTarget> station() const;
    QList<Preset> presets() const { return m_presets; }

    void openAimDialog();
    void openStationDialog();
    void openPresetsEditor();
    void chooseCountryFile();
    // Reads path as the country file and remembers it; empty: the installed one.
    void useCountryFile(const QString &path);
    // Aims at the preset at index (0..9), or says why it cannot.
    void aimAtPreset(int index);

Q_SIGNALS:
    void aimRequested(angle::AntennaBearing bearing);

private:
    void loadStation();
    void loadPresets();
    void loadCountryFile();
    void showPresets();
    void takePendingPreset();
    void explain(const QString &text);

    // The place a target stands for on the map (none for a heading).
    static std::optional<NamedPlace> placeOf(const geo::AimTarget &target, const QString &name);

    QWidget *m_window;
    AimModel *m_model;
    CountryFileLoader *m_countries;
    QList<Preset> m_presets;
    QString m_presetsProblem;
    QString m_countryChoiceProblem;
    // A preset aimed at while the country file was still being read.
    std::optional<int> m_pendingPreset;
    QPointer<AimDialog> m_aimDialog;

    QMenu *m_aimMenu = nullptr;
    QAction *m_aimAtAction = nullptr;
    QAction *m_stationAction = nullptr;
    QAction *m_countryFileAction = nullptr;
    QMenu *m_presetsMenu = nullptr;
    std::array<QAction *, kMaxPresets> m_presetActions{};
    QAction *m_presetsProblemAction = nullptr;
    QAction *m_editPresetsAction = nullptr;
};
