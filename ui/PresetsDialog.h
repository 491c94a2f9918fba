#pragma once

#include "settings/PresetsFile.h"

#include <QDialog>

class CountryFileLoader;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The presets editor: adds, renames, reorders and removes up to ten presets,
// each a name and what it aims at (anything the aim entry takes), perhaps
// along the long path. OK stores them (PresetsFile) when every one can be
// aimed at; otherwise PresetProblem says what is wrong with the selected one.
//
// Controls: PresetList, PresetName, PresetTarget, PresetLongPath,
// PresetResolved, PresetProblem, AddPreset, RemovePreset, MovePresetUp,
// MovePresetDown.
class PresetsDialog : public QDialog {
    Q_OBJECT

public:
    // problem: why the stored presets could not be read, if they could not.
    PresetsDialog(const QList<Preset> &presets, const QString &problem,
                  const CountryFileLoader *countries, QWidget *parent = nullptr);

    // The presets stored by OK.
    QList<Preset> presets() const { return m_presets; }

    void accept() override;

private:
    void add();
    void remove();
    void move(int by);
    void select(int row);
    void takeFields();
    void refresh();
    QString problemWith(const Preset &preset) const;
    // What the file keeps of what was typed.
    QString keptTarget(const QString &typed) const;
    QString itemText(int row) const;

    const CountryFileLoader *m_countries;
    QList<Preset> m_presets;
    QString m_loadProblem;
    bool m_filling = false;

    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_target = nullptr;
    QCheckBox *m_longPath = nullptr;
    QLabel *m_resolved = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
