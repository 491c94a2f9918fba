/*
 * Lets the operator choose between the panel's own controller and a rotator driven by Hamlib, and
 * stores the choice. Every change in the form ends in showEntered(), which asks entered() for
 * either a valid choice or a refusal and sets the problem text and OK by it. A new model goes
 * through modelChanged() first, which fits the device, speed and settings fields to it. accept()
 * asks entered() again, saves, then emits chosen() and closes.
 */
#include "ui/RotatorDialog.h"

#include "hamlib/HamlibOptions.h"
#include "settings/RotatorFile.h"
#include "settings/SettingsFolder.h"
#include "wording/SettingsWording.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kProblemStyle = QStringLiteral("color: #b00000");
constexpr int kIndent = 24;
constexpr int kMaxEntryLength = 1024;
// These follow the order of the header labels set in the constructor, and the model column also
// holds the number by which rows are found.
constexpr int kModelColumn = 0;
constexpr int kMakerColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kStatusColumn = 3;

// The serial speeds offered, where the model takes them.
constexpr int kCommonSpeeds[] = {300,   600,   1200,  2400,   4800,  9600,
                                 19200, 38400, 57600, 115200, 230400};

// A reason as a sentence of its own.
QString sentence(QString text)
{
    // "no device is given" becomes "No device is given."; a text that starts with a model's name
    // usually keeps its first letter.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text + QLatin1Char('.');
}

// Only what a line of the settings file can hold.
QRegularExpressionValidator *oneLine(QObject *parent)
{
    // Any text without control characters passes, the empty one included. The validator matches
    // the whole entry, not a part of it.
    static const QRegularExpression printable(QStringLiteral("[^\\x00-\\x1f\\x7f]*"));
    return new QRegularExpressionValidator(printable, parent);
}

QLabel *hint(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Letters and digits alone, for matching "gs232" with "GS-232B".
QString bare(const QString &text)
{
    // "GS-232B" becomes "gs232b", which contains "gs232".
    QString result;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            result += c.toCaseFolded();
    }
    return result;
}

// Each word of the filter must be found, in any order, either as typed but for case or with its
// punctuation taken out. "gs232 yaesu" thus finds "603 Yaesu GS-232B", and an empty filter matches
// every row.
bool matches(const QString &rowText, const QString &filter)
{
    const QString folded = rowText.toCaseFolded();
    const QString bareRow = bare(rowText);
    for (const QString &word : filter.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word of punctuation alone, such as "-", has an empty bare form, which every text
        // contains. It therefore counts only when it is found as typed.
        const QString bareWord = bare(word);
        if (!folded.contains(word.toCaseFolded()) &&
            (bareWord.isEmpty() || !bareRow.contains(bareWord)))
            return false;
    }
    return true;
}

// Down in the search field goes on to the list.
class FilterKeys : public QObject {
public:
    FilterKeys(QWidget *list, QObject *parent)
        : QObject(parent)
        , m_list(list)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            // The key is used up here, so the search field does not handle it as well.
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_list;
};

} // namespace

// The widgets are built and filled first and connected afterwards, so filling them does not set
// off checks of a half-filled form. The calls those signals would have made are then made
// directly.
RotatorDialog::RotatorDialog(const RotatorChoice &current, const QString &problem,
                             const QStringList &serialPorts, QWidget *parent)
    : QDialog(parent)
    , m_choice(current)
    , m_catalog(HamlibCatalog::installed())
{
    setObjectName(QStringLiteral("RotatorDialog"));
    setWindowTitle(tr("Rotator"));

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Which rotator the panel drives."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_fileProblem = new QLabel(this);
    m_fileProblem->setObjectName(QStringLiteral("RotatorFileProblem"));
    m_fileProblem->setWordWrap(true);
    m_fileProblem->setStyleSheet(kProblemStyle);
    if (!problem.isEmpty()) {
        m_fileProblem->setText(problem + QLatin1Char(' ') +
                               tr("This controller is used meanwhile; OK replaces the file."));
    }
    m_fileProblem->setVisible(!problem.isEmpty());
    layout->addWidget(m_fileProblem);
    m_commandLineNote = new QLabel(
        tr("The command line (--hamlib-model) chose the rotator of this run. OK stores the "
           "choice below for the next runs too, and the panel drives that rotator."),
        this);
    m_commandLineNote->setObjectName(QStringLiteral("CommandLineNote"));
    m_commandLineNote->setWordWrap(true);
    m_commandLineNote->setVisible(false);
    layout->addWidget(m_commandLineNote);

    m_controllerChoice = new QRadioButton(tr("&This controller on a serial port"), this);
    m_controllerChoice->setObjectName(QStringLiteral("ControllerChoice"));
    layout->addWidget(m_controllerChoice);
    QLabel *controllerHint = hint("ControllerHint", this);
    controllerHint->setText(
        tr("Its serial port is chosen in the window's port list, with \"Select port\"."));
    controllerHint->setContentsMargins(kIndent, 0, 0, 6);
    layout->addWidget(controllerHint);

    m_hamlibChoice = new QRadioButton(tr("A rotator &Hamlib drives"), this);
    m_hamlibChoice->setObjectName(QStringLiteral("HamlibChoice"));
    layout->addWidget(m_hamlibChoice);

    m_hamlibPart = new QWidget(this);
    auto *grid = new QGridLayout(m_hamlibPart);
    grid->setContentsMargins(kIndent, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts a label into the current grid row without moving on. The field added after it does that
    // with row++, so each caption has to come before its field.
    const auto caption = [&](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, m_hamlibPart);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0);
    };

    m_filter = new QLineEdit(m_hamlibPart);
    m_filter->setObjectName(QStringLiteral("ModelFilter"));
    m_filter->setPlaceholderText(tr("Maker or model, such as yaesu or gs-232"));
    m_filter->setClearButtonEnabled(true);
    caption(tr("&Search:"), m_filter);
    grid->addWidget(m_filter, row++, 1);

    m_models = new QTreeWidget(m_hamlibPart);
    m_models->setObjectName(QStringLiteral("ModelList"));
    m_models->setHeaderLabels({tr("Model"), tr("Maker"), tr("Name"), tr("Status")});
    m_models->setRootIsDecorated(false);
    m_models->setUniformRowHeights(true);
    m_models->setAllColumnsShowFocus(true);
    m_models->setSelectionMode(QAbstractItemView::SingleSelection);
    m_models->setMinimumHeight(200);
    grid->addWidget(m_models, row++, 0, 1, 2);
    // The search field owns the key filter, so the two are destroyed together.
    m_filter->installEventFilter(new FilterKeys(m_models, m_filter));

    m_device = new QComboBox(m_hamlibPart);
    m_device->setObjectName(QStringLiteral("DeviceEntry"));
    m_device->setEditable(true);
    // Enter would otherwise add the typed text to the list of ports.
    m_device->setInsertPolicy(QComboBox::NoInsert);
    m_device->lineEdit()->setMaxLength(kMaxEntryLength);
    m_device->setValidator(oneLine(m_device));
    m_device->addItems(serialPorts);
    // Adding items to an empty combo box selects the first one. Undoing that keeps a port nobody
    // chose from being taken as the device.
    m_device->setCurrentIndex(-1);
    caption(tr("&Device:"), m_device);
    grid->addWidget(m_device, row++, 1);
    m_deviceHint = hint("DeviceHint", m_hamlibPart);
    grid->addWidget(m_deviceHint, row++, 1);

    m_speed = new QComboBox(m_hamlibPart);
    m_speed->setObjectName(QStringLiteral("SpeedChoice"));
    m_speed->setEditable(true);
    m_speed->setInsertPolicy(QComboBox::NoInsert);
    m_speed->lineEdit()->setMaxLength(16);
    m_speed->setValidator(oneLine(m_speed));
    caption(tr("S&peed:"), m_speed);
    grid->addWidget(m_speed, row++, 1);
    m_speedHint = hint("SpeedHint", m_hamlibPart);
    grid->addWidget(m_speedHint, row++, 1);

    m_conf = new QLineEdit(m_hamlibPart);
    m_conf->setObjectName(QStringLiteral("ConfEntry"));
    m_conf->setMaxLength(kMaxEntryLength);
    m_conf->setValidator(oneLine(m_conf));
    m_conf->setPlaceholderText(tr("KEY=VALUE,KEY=VALUE (none needed)"));
    caption(tr("Setti&ngs:"), m_conf);
    grid->addWidget(m_conf, row++, 1);
    m_confHint = hint("ConfHint", m_hamlibPart);
    grid->addWidget(m_confHint, row++, 1);
    layout->addWidget(m_hamlibPart, 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("RotatorProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(kProblemStyle);
    layout->addWidget(m_problem);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);

    fillModels();
    const HamlibConfig &config = current.hamlib;
    if (config.isValid()) {
        // A model that the installed Hamlib does not have leaves nothing selected; its device,
        // speed and settings are filled in all the same.
        selectModel(config.model);
        m_device->setCurrentText(config.device);
        if (config.serialSpeed)
            m_speed->setCurrentText(QString::number(*config.serialSpeed));
        QStringList settings;
        // Joined by commas, the form the entry takes: two settings read "KEY=VALUE,KEY=VALUE".
        for (const auto &[key, value] : config.settings)
            settings.append(key + QLatin1Char('=') + value);
        m_conf->setText(settings.join(QLatin1Char(',')));
    }
    // No port kind has been noted yet at this first call, so the device and speed just filled in
    // are kept and not cleared as left over from another model.
    modelChanged();
    (current.isHamlib() ? m_hamlibChoice : m_controllerChoice)->setChecked(true);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &RotatorDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &RotatorDialog::reject);
    // The two radio buttons exclude each other, so this one's signal reports a switch in either
    // direction.
    connect(m_hamlibChoice, &QRadioButton::toggled, this, [this](bool on) {
        showEntered();
        if (on)
            m_filter->setFocus(Qt::OtherFocusReason);
    });
    connect(m_filter, &QLineEdit::textChanged, this, &RotatorDialog::filterModels);
    connect(m_models, &QTreeWidget::itemSelectionChanged, this, &RotatorDialog::modelChanged);
    connect(m_device, &QComboBox::currentTextChanged, this, &RotatorDialog::showEntered);
    connect(m_speed, &QComboBox::currentTextChanged, this, &RotatorDialog::showEntered);
    connect(m_conf, &QLineEdit::textChanged, this, &RotatorDialog::showEntered);

    // The radio button was checked before the signals were connected, so the Hamlib part and OK
    // still need to be set for it.
    showEntered();
    (current.isHamlib() ? static_cast<QWidget *>(m_filter) : m_controllerChoice)->setFocus();
    resize(qMax(sizeHint().width(), 600), sizeHint().height());
}

// The note starts hidden, so a caller has to ask for it after building the dialog.
void RotatorDialog::setChosenOnCommandLine(bool chosen)
{
    m_commandLineNote->setVisible(chosen);
}

void RotatorDialog::fillModels()
{
    QList<QTreeWidgetItem *> items;
    for (const HamlibModel &model : m_catalog.models()) {
        auto *item = new QTreeWidgetItem;
        // Stored as a number, not as text, so selectModel() and selectedModel() can read it back
        // with toInt(). The tree takes ownership of the items when they are added below.
        item->setData(kModelColumn, Qt::DisplayRole, model.number);
        item->setTextAlignment(kModelColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kMakerColumn, model.maker);
        item->setText(kNameColumn, model.name);
        item->setText(kStatusColumn, model.status);
        items.append(item);
    }
    m_models->addTopLevelItems(items);
    for (int column : {kModelColumn, kMakerColumn, kNameColumn})
        m_models->resizeColumnToContents(column);
}

// A number not in the list leaves the selection as it was.
void RotatorDialog::selectModel(int number)
{
    for (int row = 0; row < m_models->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_models->topLevelItem(row);
        if (item->data(kModelColumn, Qt::DisplayRole).toInt() == number) {
            m_models->setCurrentItem(item);
            m_models->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

void RotatorDialog::filterModels(const QString &text)
{
    // Holds the last match found, which is the only one just when shown is 1.
    QTreeWidgetItem *onlyOne = nullptr;
    int shown = 0;
    for (int row = 0; row < m_models->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_models->topLevelItem(row);
        const QString rowText = item->text(kModelColumn) + QLatin1Char(' ') +
                                item->text(kMakerColumn) + QLatin1Char(' ') +
                                item->text(kNameColumn);
        const bool match = matches(rowText, text);
        item->setHidden(!match);
        if (match) {
            onlyOne = item;
            ++shown;
        }
    }
    // What OK would take is always in sight: a model filtered away is no
    // longer chosen, and the one model left is.
    const QList<QTreeWidgetItem *> selected = m_models->selectedItems();
    // A change of selection here runs modelChanged(). A chosen model that still matches stays
    // chosen among several, but one that was cleared does not come back when the filter is
    // emptied.
    if (shown == 1)
        m_models->setCurrentItem(onlyOne);
    else if (!selected.isEmpty() && selected.first()->isHidden())
        m_models->clearSelection();
}

// Null when no model is chosen. A hidden row does not count, so a model out of sight cannot be
// stored even if it is still selected.
const HamlibModel *RotatorDialog::selectedModel() const
{
    const QList<QTreeWidgetItem *> selected = m_models->selectedItems();
    if (selected.isEmpty() || selected.first()->isHidden())
        return nullptr;
    return m_catalog.find(selected.first()->data(kModelColumn, Qt::DisplayRole).toInt());
}

void RotatorDialog::modelChanged()
{
    const HamlibModel *model = selectedModel();
    const std::optional<HamlibModel::Port> port = model ? std::optional(model->port) : std::nullopt;
    // A device or speed for another kind of port would only be refused.
    if (m_shownPort && port && *m_shownPort != *port) {
        m_device->setCurrentText(QString());
        m_speed->setCurrentText(QString());
    }
    if (port)
        m_shownPort = port;

    using Port = HamlibModel::Port;
    // Without a model both are false, so the device and speed fields are disabled and their hints
    // left empty.
    const bool takesDevice = model && model->port != Port::None;
    const bool serial = model && model->port == Port::Serial;
    m_device->setEnabled(takesDevice);
    m_speed->setEnabled(serial);
    QString deviceHint;
    if (model) {
        switch (model->port) {
        case Port::None:
            deviceHint = tr("This model is reached through no device.");
            break;
        case Port::Serial:
            deviceHint = tr("A serial port, such as /dev/ttyUSB0.");
            break;
        case Port::Network:
            deviceHint = tr("HOST:PORT, such as 127.0.0.1:4533.");
            break;
        case Port::Other:
            deviceHint = tr("The path of its device.");
            break;
        }
        // The default is named in the hint and shown as the placeholder, so leaving the entry
        // empty is seen to be a choice of its own.
        if (takesDevice && !model->defaultDevice.isEmpty())
            deviceHint += QLatin1Char(' ') + tr("Empty: %1.").arg(model->defaultDevice);
    }
    m_deviceHint->setText(deviceHint);
    m_device->lineEdit()->setPlaceholderText(takesDevice ? model->defaultDevice : QString());

    // clear() empties the entry along with the list, so the typed speed is put aside here and put
    // back below.
    const QString speed = m_speed->currentText();
    m_speed->clear();
    QString speedHint;
    if (serial) {
        for (int rate : kCommonSpeeds) {
            // A limit of 0 or less means there is none on that side. For a model that takes 150 to
            // 9600 baud, the speeds offered are 300, 600, 1200, 2400, 4800 and 9600.
            if ((model->serialRateMin <= 0 || rate >= model->serialRateMin) &&
                (model->serialRateMax <= 0 || rate <= model->serialRateMax))
                m_speed->addItem(QString::number(rate));
        }
        // The range is worded only when both ends are known.
        speedHint = model->serialRateMin > 0 && model->serialRateMax > 0
                        ? tr("%1 to %2 baud; empty: the model's own.")
                              .arg(model->serialRateMin)
                              .arg(model->serialRateMax)
                        : tr("In baud; empty: the model's own.");
    }
    // Filling the list selected its first speed; this takes that back before the old text returns.
    // A speed outside the list is kept as well and left for entered() to judge.
    m_speed->setCurrentIndex(-1);
    m_speed->setCurrentText(speed);
    m_speedHint->setText(speedHint);

    m_conf->setEnabled(model != nullptr);
    m_confHint->setText(model ? tr("As rotctl -C takes them. This model takes: %1.")
                                    .arg(model->settings.join(QStringLiteral(", ")))
                              : QString());
    // Checks the form as a whole once the fields fit the model. Clearing texts above may already
    // have run a check, and this one replaces its result.
    showEntered();
}

// Reads the form without changing it and gives either a choice that may be stored or a refusal,
// with its reason and the field to go to. showEntered() uses the reason alone; accept() uses both.
Result<RotatorChoice, RotatorDialog::Refusal> RotatorDialog::entered() const
{
    const HamlibModel *model = selectedModel();
    HamlibOptionValues values;
    // Without a model the value stays unset and parsing gives no usable rotator, which matters to
    // both branches below.
    if (model)
        values.model = QString::number(model->number);
    // Read whichever kind is chosen: the Hamlib part is disabled as a whole
    // while the controller is.
    if (m_device->isEnabledTo(m_hamlibPart) && !m_device->currentText().trimmed().isEmpty())
        values.device = m_device->currentText();
    // The speed put back by modelChanged() for a model without a serial line sits in a disabled
    // field, so it is passed over here. Blanks alone count as nothing entered.
    if (m_speed->isEnabledTo(m_hamlibPart) && !m_speed->currentText().trimmed().isEmpty())
        values.speed = m_speed->currentText();
    // Handed on as a single text, commas and all.
    if (m_conf->isEnabledTo(m_hamlibPart) && !m_conf->text().trimmed().isEmpty())
        values.settings = QStringList{m_conf->text()};
    // Parsed before the kind is looked at, since the controller branch keeps the result too.
    const HamlibOptions parsed = hamlib::parseOptions(values, m_catalog);

    if (m_controllerChoice->isChecked()) {
        // The Hamlib rotator entered is remembered for next time when it
        // would do; otherwise the one remembered before.
        RotatorChoice choice = RotatorChoice::controller();
        // Errors in the Hamlib part do not stop a choice of the controller, so OK stays available
        // with half-entered Hamlib values.
        choice.hamlib = parsed.config ? *parsed.config : m_choice.hamlib;
        return choice;
    }
    // Comes before the parser's error, so that a missing model is worded for the list and leads to
    // the search field.
    if (!model)
        return Refusal{tr("Choose the rotator's model from the list."), m_filter};
    if (parsed.error) {
        // The option at fault decides which field gets the focus; an error about anything else
        // goes to the model list.
        const QString option = parsed.error->option;
        QWidget *where = m_models;
        if (option == QLatin1String(hamlib::kDeviceOption))
            where = m_device;
        else if (option == QLatin1String(hamlib::kSpeedOption))
            where = m_speed;
        else if (option == QLatin1String(hamlib::kConfOption))
            where = m_conf;
        return Refusal{sentence(rotatorchoice::describe(*parsed.error)), where};
    }
    // Relies on parseOptions giving a config whenever it had a model and reported no error.
    return RotatorChoice::hamlibRotator(*parsed.config);
}

// Runs at each keystroke and change of model, so the problem text and OK follow the form as it is
// filled in.
void RotatorDialog::showEntered()
{
    m_hamlibPart->setEnabled(m_hamlibChoice->isChecked());
    const auto choice = entered();
    m_problem->setText(choice ? QString() : choice.error().why);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(choice.ok());
}

void RotatorDialog::accept()
{
    // Read afresh, so nothing is stored on the strength of the OK button's state alone. A refusal
    // also moves the focus to the field it names.
    const auto choice = entered();
    if (!choice) {
        m_problem->setText(choice.error().why);
        choice.error().where->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Saving comes first: if it fails, m_choice stays as it was, chosen() is not emitted, and the
    // dialog stays open with the reason.
    if (const auto problem =
            RotatorFile(SettingsFolder::location()).save(rotatorchoice::storedFormOf(*choice))) {
        m_problem->setText(wording::describe(*problem));
        return;
    }
    m_choice = *choice;
    // Emitted before the dialog closes, so directly connected slots run while it is still open.
    Q_EMIT chosen(m_choice);
    QDialog::accept();
}
