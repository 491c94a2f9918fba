/*
 * Edits a working copy of the presets and writes it to the settings folder on OK. Row n of the
 * list widget stands for m_presets[n], and every change keeps the two in step. Choosing a row
 * fills the fields through select(), typing goes back into the copy through takeFields(), and both
 * end in refresh(), which sets the buttons, the resolved aim, the problem text and OK. accept()
 * checks all presets once more, saves them and only then closes.
 */
#include "ui/PresetsDialog.h"

#include "settings/SettingsFolder.h"
#include "ui/CountryFileLoader.h"
#include "wording/AimWording.h"
#include "wording/SettingsWording.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press one
// of these instead of OK.
QPushButton *namedButton(const QString &text, const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Presets past kMaxPresets are left out of the working copy, so the next OK drops them from the
// file too.
PresetsDialog::PresetsDialog(const QList<Preset> &presets, const QString &problem,
                             const CountryFileLoader *countries, QWidget *parent)
    : QDialog(parent)
    , m_countries(countries)
    , m_presets(presets.mid(0, kMaxPresets))
    , m_loadProblem(problem)
{
    setObjectName(QStringLiteral("PresetsDialog"));
    setWindowTitle(tr("Presets"));

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PresetList"));
    grid->addWidget(m_list, 0, 0, 5, 1);
    m_add = namedButton(tr("&Add"), "AddPreset", this);
    m_remove = namedButton(tr("&Remove"), "RemovePreset", this);
    m_up = namedButton(tr("Move &up"), "MovePresetUp", this);
    m_down = namedButton(tr("Move &down"), "MovePresetDown", this);
    grid->addWidget(m_add, 0, 1);
    grid->addWidget(m_remove, 1, 1);
    grid->addWidget(m_up, 2, 1);
    grid->addWidget(m_down, 3, 1);
    grid->setRowStretch(4, 1);
    layout->addLayout(grid);

    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("PresetName"));
    m_name->setMaxLength(kMaxPresetNameLength);
    form->addRow(tr("&Name:"), m_name);
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("PresetTarget"));
    m_target->setMaxLength(kMaxPresetTargetLength);
    m_target->setPlaceholderText(
        tr("270, JN58td, %1, DL1ABC, VK").arg(wording::lettersCoordinatesExample()));
    form->addRow(tr("Aims a&t:"), m_target);
    m_longPath = new QCheckBox(tr("Along the long &path"), this);
    m_longPath->setObjectName(QStringLiteral("PresetLongPath"));
    form->addRow(QString(), m_longPath);
    m_resolved = new QLabel(this);
    m_resolved->setObjectName(QStringLiteral("PresetResolved"));
    m_resolved->setWordWrap(true);
    form->addRow(tr("That is:"), m_resolved);
    layout->addLayout(form);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("PresetProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_problem);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &PresetsDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PresetsDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &PresetsDialog::add);
    connect(m_remove, &QPushButton::clicked, this, &PresetsDialog::remove);
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_list, &QListWidget::currentRowChanged, this, &PresetsDialog::select);
    // textEdited comes only from the user's typing, but toggled also comes from setChecked(),
    // which is why select() has to guard itself with m_filling.
    connect(m_name, &QLineEdit::textEdited, this, &PresetsDialog::takeFields);
    connect(m_target, &QLineEdit::textEdited, this, &PresetsDialog::takeFields);
    connect(m_longPath, &QCheckBox::toggled, this, &PresetsDialog::takeFields);
    // A target that needs the country table may resolve differently once loading ends, so the
    // resolved text and OK are worked out again either way.
    connect(countries, &CountryFileLoader::loaded, this, &PresetsDialog::refresh);
    connect(countries, &CountryFileLoader::failed, this, &PresetsDialog::refresh);

    for (int row = 0; row < m_presets.size(); ++row)
        m_list->addItem(itemText(row));
    // With no presets the current row stays at -1 and the list sends no signal. The direct call to
    // select() then disables the fields and shows the load problem.
    m_list->setCurrentRow(m_presets.isEmpty() ? -1 : 0);
    select(m_list->currentRow());
    resize(qMax(sizeHint().width(), 480), sizeHint().height());
}

// The key is worked out from the row, so the text goes stale when a preset changes place: remove()
// and move() write the shifted rows anew.
QString PresetsDialog::itemText(int row) const
{
    const Preset &preset = m_presets.at(row);
    // Ctrl+1 .. Ctrl+9, then Ctrl+0 for the tenth.
    const QString key = tr("Ctrl+%1").arg((row + 1) % 10);
    return preset.longPath ? tr("%1   %2: %3, long path").arg(key, preset.name, preset.target)
                           : tr("%1   %2: %3").arg(key, preset.name, preset.target);
}

// Used by accept() alone, so the field keeps the operator's own spelling while editing. Headings,
// locators, callsigns and text that does not resolve are only trimmed.
QString PresetsDialog::keptTarget(const QString &typed) const
{
    // The file is read the English way, whatever the language: coordinates
    // that read only in the operator's language are kept in English.
    const auto local = geo::resolveAim(typed, m_countries->table(), wording::localNotation());
    if (local && local->kind == geo::AimTarget::Coordinates &&
        !geo::resolveAim(typed, m_countries->table()))
        return local->text;
    return typed.trimmed();
}

// An empty answer means the preset may be stored; refresh() and accept() both go by that. The
// file's own rules are asked first, then whether the target resolves.
QString PresetsDialog::problemWith(const Preset &preset) const
{
    switch (PresetsFile::problemWith(preset)) {
    case SettingsProblem::NoReason:
        break;
    case SettingsProblem::EmptyName:
        return tr("Give the preset a name.");
    case SettingsProblem::NameTooLong:
        return tr("The name is too long.");
    case SettingsProblem::BadTarget:
        // BadTarget stands for two cases here, told apart by whether anything is left after
        // trimming.
        if (preset.target.trimmed().isEmpty())
            return tr("Say what the preset aims at.");
        return tr("What the preset aims at cannot hold a tab or a line break.");
    // A kind of reason added later would end up here and be worded as a fault of the name.
    default:
        return tr("The name cannot hold a tab or a line break.");
    }
    const auto target =
        geo::resolveAim(preset.target, m_countries->table(), wording::localNotation());
    // A callsign is kept while the country file is missing: it is checked
    // when aimed at.
    if (!target && target.error().kind != geo::AimProblem::NoCountryFile)
        return wording::describe(target.error());
    return QString();
}

void PresetsDialog::select(int row)
{
    // setChecked() sends toggled at once, which would run takeFields() in the middle of the
    // filling. The flag makes it return, and refresh() runs once at the end.
    m_filling = true;
    const bool valid = row >= 0 && row < m_presets.size();
    m_name->setText(valid ? m_presets.at(row).name : QString());
    m_target->setText(valid ? m_presets.at(row).target : QString());
    m_longPath->setChecked(valid && m_presets.at(row).longPath);
    m_filling = false;
    refresh();
}

// Copies all three fields at each edit, so m_presets is current without reading the widgets again.
// The text is stored untrimmed; trimming waits for accept(), so the list shows just what was
// typed.
void PresetsDialog::takeFields()
{
    const int row = m_list->currentRow();
    if (m_filling || row < 0 || row >= m_presets.size())
        return;
    m_presets[row] = Preset{m_name->text(), m_target->text(), m_longPath->isChecked()};
    m_list->item(row)->setText(itemText(row));
    refresh();
}

void PresetsDialog::add()
{
    if (m_presets.size() >= kMaxPresets)
        return;
    // The preset must be in m_presets before its row is made: itemText() reads it, and
    // setCurrentRow() leads to select(), which reads it too. With two presets present, the new one
    // is called "Preset 3".
    m_presets.append(Preset{tr("Preset %1").arg(m_presets.size() + 1), QStringLiteral("0")});
    m_list->addItem(itemText(int(m_presets.size()) - 1));
    m_list->setCurrentRow(int(m_presets.size()) - 1);
    m_name->setFocus();
    m_name->selectAll();
}

void PresetsDialog::remove()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_presets.size())
        return;
    // m_presets shrinks before the list does. takeItem() can announce a new current row while the
    // two differ, and the range check in select() covers that moment.
    m_presets.removeAt(row);
    delete m_list->takeItem(row);
    // The keys follow the order: every later preset moves up one.
    for (int i = row; i < m_presets.size(); ++i)
        m_list->item(i)->setText(itemText(i));
    // Removing the last of three gives min(2, 1) = 1, the new last row; removing the only one
    // gives min(0, -1) = -1, no row. The list may already stand on that row and send no signal, so
    // select() is called directly to refill the fields.
    m_list->setCurrentRow(std::min(row, int(m_presets.size()) - 1));
    select(m_list->currentRow());
}

void PresetsDialog::move(int by)
{
    const int row = m_list->currentRow();
    const int to = row + by;
    // The row needs its own check: with nothing selected it is -1, and moving down would give 0,
    // which passes the test on the target row.
    if (row < 0 || to < 0 || to >= m_presets.size())
        return;
    m_presets.swapItemsAt(row, to);
    m_list->item(row)->setText(itemText(row));
    m_list->item(to)->setText(itemText(to));
    // The selection follows the moved preset. The change of row runs select() and so refresh(),
    // which sets the move buttons for the new place.
    m_list->setCurrentRow(to);
}

void PresetsDialog::refresh()
{
    const int row = m_list->currentRow();
    const bool selected = row >= 0 && row < m_presets.size();
    m_name->setEnabled(selected);
    m_target->setEnabled(selected);
    m_longPath->setEnabled(selected);
    m_add->setEnabled(m_presets.size() < kMaxPresets);
    m_remove->setEnabled(selected);
    m_up->setEnabled(selected && row > 0);
    m_down->setEnabled(selected && row + 1 < m_presets.size());

    m_resolved->clear();
    QString problem;
    if (selected) {
        const Preset &preset = m_presets.at(row);
        problem = problemWith(preset);
        // Resolved apart from the problem text, so a preset without a name still shows where it
        // aims.
        const auto target =
            geo::resolveAim(preset.target, m_countries->table(), wording::localNotation());
        if (target && target->kind == geo::AimTarget::Country) {
            m_resolved->setText(tr("%1 (%2)").arg(target->country->entity.name,
                                                  target->country->entity.primaryPrefix));
        } else if (target && target->kind == geo::AimTarget::Heading) {
            m_resolved->setText(tr("Heading %1°").arg(target->heading.wholeDegrees()));
        } else if (target && target->kind == geo::AimTarget::Locator) {
            m_resolved->setText(
                tr("Locator %1, centre %2").arg(target->text, wording::placeText(target->point)));
        } else if (target) {
            // Any other kind, coordinates among them, is shown by its point.
            m_resolved->setText(wording::placeText(target->point));
        }
    } else if (!m_loadProblem.isEmpty()) {
        // The load problem shows only while no row is selected; a selected preset's own problem
        // takes the label instead.
        problem = m_loadProblem + QLatin1Char(' ') + tr("OK replaces the file.");
    }
    m_problem->setText(problem);

    // OK depends on every preset, but the label speaks only of the selected one, so OK can be
    // disabled while no problem shows. An empty list passes and can be stored.
    bool allGood = true;
    for (const Preset &preset : std::as_const(m_presets))
        allGood = allGood && problemWith(preset).isEmpty();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(allGood);
}

void PresetsDialog::accept()
{
    // Checked here as well, since accept() is public and can be called whatever state the OK
    // button is in.
    for (const Preset &preset : std::as_const(m_presets)) {
        if (!problemWith(preset).isEmpty())
            return;
    }
    QList<Preset> stored;
    for (const Preset &preset : std::as_const(m_presets))
        stored.append(Preset{preset.name.trimmed(), keptTarget(preset.target), preset.longPath});
    // A failed save keeps the dialog open with the working copy as it was, so OK can be tried
    // again.
    if (const auto problem = PresetsFile(SettingsFolder::location()).save(stored)) {
        m_problem->setText(wording::describe(*problem));
        return;
    }
    // From here presets() matches what was saved, trimmed texts included. After a cancel it still
    // holds the edited copy, so it is worth reading only once the dialog was accepted.
    m_presets = stored;
    QDialog::accept();
}
