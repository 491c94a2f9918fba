/*
 * Ties the Aim and Presets menus, the stored settings and the dialogs to the model that holds the
 * station and the aimed place. A typed target and a preset end the same way: the place goes to the
 * model, then aimRequested carries the heading to whoever acts on it. The station and presets are
 * read during construction, the country file once the event loop runs; a preset that needs the
 * file before then waits in m_pendingPreset until the loader finishes. The aim dialog stays open
 * without blocking and is tracked by m_aimDialog, while the other dialogs block in nested event
 * loops, so that pointer is tested again after they return.
 */
#include "ui/Aiming.h"

#include "model/AimModel.h"
#include "settings/CountryFileChoice.h"
#include "settings/SettingsFolder.h"
#include "settings/StationFile.h"
#include "ui/AimDialog.h"
#include "ui/CountryFileLoader.h"
#include "ui/PresetsDialog.h"
#include "ui/StationDialog.h"
#include "wording/AimWording.h"
#include "wording/SettingsWording.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

QAction *namedAction(QMenu *menu, const QString &text, const char *objectName)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

} // namespace

// The window is the parent of this object and of both menus, and the loader is a child of this
// object, so Qt's ownership tree disposes of them all.
Aiming::Aiming(QWidget *window, AimModel *model)
    : QObject(window)
    , m_window(window)
    , m_model(model)
    , m_countries(new CountryFileLoader(this))
{
    m_aimMenu = new QMenu(tr("Aim"), window);
    m_aimMenu->setObjectName(QStringLiteral("AimMenu"));
    m_aimAtAction = namedAction(m_aimMenu, tr("Aim at..."), "AimAtAction");
    m_aimAtAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_stationAction = namedAction(m_aimMenu, tr("Station..."), "StationAction");
    m_countryFileAction = namedAction(m_aimMenu, tr("Country file..."), "CountryFileAction");

    m_presetsMenu = new QMenu(tr("Presets"), window);
    m_presetsMenu->setObjectName(QStringLiteral("PresetsMenu"));
    // The ten or so slots are not rebuilt when presets change: a fixed set of kMaxPresets actions
    // is made once, and showPresets() later fills in their texts and hides the spare ones.
    for (int i = 0; i < kMaxPresets; ++i) {
        QAction *action = m_presetsMenu->addAction(QString());
        action->setObjectName(QStringLiteral("Preset%1").arg(i + 1));
        // Ctrl+1 .. Ctrl+9, and Ctrl+0 for the tenth.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + (i + 1) % 10)));
        // The lambda holds the slot number, not the preset. The preset is looked up when the
        // action fires, so edited presets need no new connections.
        connect(action, &QAction::triggered, this, [this, i] { aimAtPreset(i); });
        m_presetActions[size_t(i)] = action;
    }
    // This disabled entry serves as a line of text in the menu, telling why no presets are listed.
    m_presetsProblemAction = m_presetsMenu->addAction(QString());
    m_presetsProblemAction->setEnabled(false);
    m_presetsMenu->addSeparator();
    m_editPresetsAction = namedAction(m_presetsMenu, tr("Edit presets..."), "EditPresetsAction");

    connect(m_aimAtAction, &QAction::triggered, this, &Aiming::openAimDialog);
    connect(m_stationAction, &QAction::triggered, this, &Aiming::openStationDialog);
    connect(m_countryFileAction, &QAction::triggered, this, &Aiming::chooseCountryFile);
    connect(m_editPresetsAction, &QAction::triggered, this, &Aiming::openPresetsEditor);
    // Failure also releases a waiting preset: it is tried again and then explains why it cannot
    // aim, where otherwise the operator's key press would go unanswered.
    connect(m_countries, &CountryFileLoader::loaded, this, &Aiming::takePendingPreset);
    connect(m_countries, &CountryFileLoader::failed, this, &Aiming::takePendingPreset);

    loadStation();
    // Has to follow the creation of the menu actions, since it ends in showPresets(), which writes
    // to them.
    loadPresets();
    // Once the window is up, so the start is not held up.
    QTimer::singleShot(0, this, &Aiming::loadCountryFile);
}

Aiming::~Aiming() = default;

void Aiming::addMenusTo(QMenuBar *bar, QAction *before)
{
    // Both menus are inserted before the same action, so Aim ends up to the left of Presets.
    bar->insertMenu(before, m_aimMenu);
    bar->insertMenu(before, m_presetsMenu);
    // The shortcuts work with the menus shut, wherever the window has the focus.
    m_window->addActions({m_aimAtAction});
    for (QAction *action : m_presetActions)
        m_window->addAction(action);
}

std::optional<geo::AimTarget> Aiming::station() const
{
    return m_model->station();
}

void Aiming::loadStation()
{
    const auto loaded = StationFile(SettingsFolder::location()).load();
    // Three outcomes reach the model: a station; no station and no problem, when the file was read
    // but holds none; and no station with the reason, when reading failed.
    m_model->setStation(loaded ? *loaded : std::nullopt,
                        loaded ? QString() : wording::describe(loaded.error()));
}

void Aiming::loadPresets()
{
    const auto loaded = PresetsFile(SettingsFolder::location()).load();
    // A failed read leaves an empty list along with its reason, and the menu uses that reason to
    // tell an unreadable file from having no presets.
    m_presets = loaded ? *loaded : QList<Preset>();
    m_presetsProblem = loaded ? QString() : wording::describe(loaded.error());
    showPresets();
}

void Aiming::loadCountryFile()
{
    const auto chosen = CountryFileChoice(SettingsFolder::location()).load();
    m_countryChoiceProblem = chosen ? QString() : wording::describe(chosen.error());
    // Both an unreadable choice and an empty one fall back to the default path. Only the first
    // leaves a problem text, which the aim dialog shows as its note.
    const QString path =
        chosen && !chosen->isEmpty() ? *chosen : QString::fromLatin1(geo::kDebianCountryFile);
    m_countries->load(path);
}

void Aiming::showPresets()
{
    for (int i = 0; i < kMaxPresets; ++i) {
        QAction *action = m_presetActions[size_t(i)];
        const bool used = i < m_presets.size();
        // A hidden action takes no shortcut either.
        action->setVisible(used);
        if (used) {
            QString name = m_presets.at(i).name;
            // Qt menus take a single ampersand as the mark of a shortcut letter, so "R&B" is
            // passed as "R&&B" to appear as typed. The change is made on a copy, leaving the
            // preset's own name as it is.
            name.replace(QLatin1Char('&'), QLatin1String("&&"));
            action->setText(m_presets.at(i).longPath ? tr("%1 (long path)").arg(name) : name);
        }
    }
    // The notice appears for a read failure or an empty list, and the failure's wording takes
    // precedence, since after a failed read the list is empty too.
    m_presetsProblemAction->setVisible(!m_presetsProblem.isEmpty() || m_presets.isEmpty());
    m_presetsProblemAction->setText(
        !m_presetsProblem.isEmpty() ? tr("The presets file cannot be read") : tr("No presets yet"));
}

void Aiming::openAimDialog()
{
    // One aim dialog at most: asking again brings the open one forward, with its typed text
    // intact.
    if (m_aimDialog) {
        m_aimDialog->raise();
        m_aimDialog->activateWindow();
        return;
    }
    auto *dialog = new AimDialog(m_countries, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setStation(m_model->station(), m_model->stationProblem());
    dialog->setCountryFileNote(m_countryChoiceProblem);
    m_aimDialog = dialog;
    // Passing the dialog as context ends this connection when the dialog is destroyed, so the
    // captured pointer is never used after that.
    connect(m_model, &AimModel::stationChanged, dialog,
            [this, dialog] { dialog->setStation(m_model->station(), m_model->stationProblem()); });
    connect(dialog, &AimDialog::stationRequested, this, &Aiming::openStationDialog);
    connect(dialog, &AimDialog::countryFileRequested, this, &Aiming::chooseCountryFile);
    // Deletion on close is deferred to the event loop, so the dialog can still be read in this
    // handler. The tracking pointer is cleared first, so that a new request made from here on
    // opens a fresh dialog instead of raising the one that is closing.
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        m_aimDialog.clear();
        if (result != QDialog::Accepted || !dialog->heading())
            return;
        const auto target = geo::resolveAim(dialog->entryText(), m_countries->table());
        m_model->setAimedPlace(target ? placeOf(*target, QString()) : std::nullopt);
        Q_EMIT aimRequested(*dialog->heading());
    });
    // open() returns at once, so the result arrives only through the finished handler above.
    dialog->open();
}

void Aiming::openStationDialog()
{
    // Parented to the aim dialog when that is open, so that the new dialog stacks above it and not
    // just above the main window.
    QWidget *parent = m_aimDialog ? static_cast<QWidget *>(m_aimDialog.data()) : m_window;
    StationDialog dialog(m_model->station(), m_model->stationProblem(), parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Tested anew because exec() ran its own event loop, in which the aim dialog may have gone.
    // The keys go back to it after a cancel as well.
    if (m_aimDialog)
        m_aimDialog->takeKeysBack();
    if (!accepted)
        return;
    // The aim dialog, if open, hears of it through the model.
    m_model->setStation(dialog.station());
}

void Aiming::openPresetsEditor()
{
    PresetsDialog dialog(m_presets, m_presetsProblem, m_countries, m_window);
    // Cancelling keeps the list and any read problem as they were; accepting replaces the list and
    // drops the problem.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_presets = dialog.presets();
    m_presetsProblem.clear();
    showPresets();
}

void Aiming::chooseCountryFile()
{
    QWidget *parent = m_aimDialog ? static_cast<QWidget *>(m_aimDialog.data()) : m_window;
    const QString start = QFileInfo(m_countries->path()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(
        parent, tr("Country file"), start, tr("Country files (*.dat *.DAT);;All files (*)"));
    if (m_aimDialog)
        m_aimDialog->takeKeysBack();
    // A cancelled file dialog returns an empty path. It must stop here, because useCountryFile()
    // takes an empty path as a request for the default file.
    if (!path.isEmpty())
        useCountryFile(path);
}

void Aiming::useCountryFile(const QString &path)
{
    // A relative path would point elsewhere when the program is next started from another folder:
    // "cty.dat" picked in /tmp is stored as /tmp/cty.dat. An empty path stays empty, which
    // loadCountryFile() reads as the default.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const auto problem = CountryFileChoice(SettingsFolder::location()).save(absolute);
    m_countryChoiceProblem = problem ? wording::describe(*problem) : QString();
    if (m_aimDialog)
        m_aimDialog->setCountryFileNote(m_countryChoiceProblem);
    // Loaded even when the choice could not be saved: the file then serves this session, and the
    // note tells why it is not remembered.
    m_countries->load(absolute.isEmpty() ? QString::fromLatin1(geo::kDebianCountryFile) : absolute);
}

void Aiming::aimAtPreset(int index)
{
    // The index comes from a menu slot or from a waiting request, and neither is tied to the
    // current length of the list.
    if (index < 0 || index >= m_presets.size())
        return;
    const Preset &preset = m_presets.at(index);
    const auto target = geo::resolveAim(preset.target, m_countries->table());
    if (!target) {
        // Only one request waits; choosing another preset meanwhile replaces it. Once the loader
        // is no longer busy, the same error goes on to the message below.
        if (target.error().kind == geo::AimProblem::NoCountryFile && m_countries->isLoading()) {
            // A moment after start: aim once the file is read.
            m_pendingPreset = index;
            return;
        }
        QString text = tr("The preset \"%1\" aims nowhere: %2")
                           .arg(preset.name, wording::describe(target.error()));
        if (const auto problem = m_countries->problem())
            text += QLatin1Char(' ') + wording::describe(*problem);
        explain(text);
        return;
    }
    std::optional<geo::Bearings> bearings = geo::bearingsTo(*target, m_model->stationPoint());
    if (!bearings) {
        QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                        tr("The preset \"%1\" aims at a place, and the station's location is "
                           "not set.")
                            .arg(preset.name),
                        QMessageBox::Cancel, m_window);
        QPushButton *station = box.addButton(tr("Station..."), QMessageBox::AcceptRole);
        box.setDefaultButton(station);
        box.exec();
        // The clicked button is compared by pointer, as the value exec() returns for a button
        // added with its own text is not a standard button code. Escape counts as Cancel and ends
        // here.
        if (box.clickedButton() != station)
            return;
        openStationDialog();
        // The station dialog may have been cancelled. Without this return, the empty bearings
        // would be dereferenced below.
        if (!m_model->station())
            return;
        bearings = geo::bearingsTo(*target, m_model->stationPoint());
    }
    // The model gets the place before the signal goes out, so a receiver of aimRequested already
    // finds the new place there.
    m_model->setAimedPlace(placeOf(*target, preset.name));
    Q_EMIT aimRequested(preset.longPath ? bearings->longPath : bearings->shortPath);
}

// A preset's name takes precedence over the target's own. A plain heading such as 270 is no place
// and gives nullopt, so no earlier place is passed on with it.
std::optional<NamedPlace> Aiming::placeOf(const geo::AimTarget &target, const QString &name)
{
    if (!target.isPlace())
        return std::nullopt;
    if (!name.isEmpty())
        return NamedPlace{target.point, name};
    // A country is shown by its name; a locator or coordinates as typed.
    if (target.kind == geo::AimTarget::Country && target.country)
        return NamedPlace{target.point, target.country->entity.name};
    return NamedPlace{target.point, target.text};
}

void Aiming::takePendingPreset()
{
    // The request is taken out before it is run: aimAtPreset() may park it again if another load
    // is under way, and clearing it afterwards would lose that. It also keeps a later reload from
    // aiming a second time.
    if (const std::optional<int> index = std::exchange(m_pendingPreset, std::nullopt))
        aimAtPreset(*index);
}

void Aiming::explain(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, m_window);
    box.exec();
}
