/*
 * Builds a form from the settings in use and checks all of it again at each change, writing the
 * file only on OK. entered() is the one path from the widgets back to settings: showEntered() uses
 * it to name the first problem and to enable or disable OK, and accept() runs it once more before
 * saving. m_settings is replaced only after a save has succeeded, so settings() gives the values
 * the dialog was opened with until then.
 */
#include "ui/AntennaDialog.h"

#include "settings/AntennaFile.h"
#include "settings/SettingsFolder.h"
#include "wording/SettingsWording.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEntryWidth = 80;
constexpr int kMeaningIndent = 16;
const QString kProblemStyle = QStringLiteral("color: #b00000");

// A value as the file writes it, with the decimal separator of the
// operator's language (both are read).
QString shownValue(AntennaFile::Key key, const angle::AntennaSettings &settings)
{
    QString text = AntennaFile::valueText(key, settings);
    // With a comma locale, 12.5 is shown as 12,5.
    if (QLocale().decimalPoint() == QLatin1String(","))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QLineEdit *numberEntry(const char *objectName, QWidget *parent)
{
    auto *entry = new QLineEdit(parent);
    entry->setObjectName(QLatin1String(objectName));
    // There is no validator: up to 16 characters of anything can be typed, and AntennaFile::take()
    // judges the text afterwards.
    entry->setMaxLength(16);
    entry->setFixedWidth(kEntryWidth);
    return entry;
}

// A reason as a sentence of its own.
QString sentence(QString text)
{
    // An empty text has no first character to raise, so at(0) must not be reached for it.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text + QLatin1Char('.');
}

} // namespace

// The entries are filled before their signals are connected. Otherwise setText() would run
// showEntered() while m_problem and m_buttons are still null.
AntennaDialog::AntennaDialog(const angle::AntennaSettings &current, const QString &problem,
                             QWidget *parent)
    : QDialog(parent)
    , m_settings(current)
{
    setObjectName(QStringLiteral("AntennaDialog"));
    setWindowTitle(tr("Antenna"));

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        tr("How the antenna is mounted and how the rotator turns it. Angles are in degrees, "
           "clockwise from north."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_fileProblem = new QLabel(this);
    m_fileProblem->setObjectName(QStringLiteral("AntennaFileProblem"));
    m_fileProblem->setWordWrap(true);
    m_fileProblem->setStyleSheet(kProblemStyle);
    if (!problem.isEmpty()) {
        m_fileProblem->setText(problem + QLatin1Char(' ') +
                               tr("The defaults are shown; OK replaces the file."));
    }
    m_fileProblem->setVisible(!problem.isEmpty());
    layout->addWidget(m_fileProblem);

    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    // A setting's caption (a label, or the park's tick box), its entry and
    // unit, and what it means below them.
    const auto addSetting = [&](QWidget *caption, QWidget *entry, const QString &meaningText) {
        // The buddy makes the label's mnemonic move the focus to the entry. The park's tick box
        // has a mnemonic of its own and needs none.
        if (auto *label = qobject_cast<QLabel *>(caption))
            label->setBuddy(entry);
        grid->addWidget(caption, row, 0);
        auto *entryAndUnit = new QHBoxLayout;
        entryAndUnit->addWidget(entry);
        // The end stop's combo box is no line edit, so it gets no unit.
        if (qobject_cast<QLineEdit *>(entry))
            entryAndUnit->addWidget(new QLabel(tr("degrees"), this));
        entryAndUnit->addStretch(1);
        // Each setting takes two grid rows, the entry and then its meaning across both columns:
        // the first uses rows 0 and 1, the second 2 and 3.
        grid->addLayout(entryAndUnit, row++, 1);
        auto *meaning = new QLabel(meaningText, this);
        meaning->setWordWrap(true);
        meaning->setContentsMargins(kMeaningIndent, 0, 0, 6);
        meaning->setForegroundRole(QPalette::PlaceholderText);
        grid->addWidget(meaning, row++, 0, 1, 2);
    };

    m_offset = numberEntry("OffsetEntry", this);
    m_offset->setText(shownValue(AntennaFile::Key::Offset, current));
    addSetting(new QLabel(tr("Calibration &offset:"), this), m_offset,
               tr("How far clockwise of the controller's heading the antenna points (negative: "
                  "anticlockwise), -180 to 180. The rose, the digits, aiming and other programs "
                  "see and send the antenna's own bearing."));

    m_parkEnabled = new QCheckBox(tr("&Park position:"), this);
    m_parkEnabled->setObjectName(QStringLiteral("ParkEnabled"));
    m_parkEnabled->setChecked(current.park.has_value());
    m_park = numberEntry("ParkEntry", this);
    // Without a park position the entry stays empty, as there is no value to show.
    if (current.park)
        m_park->setText(shownValue(AntennaFile::Key::Park, current));
    addSetting(m_parkEnabled, m_park,
               tr("Where \"Park\" turns the antenna, a bearing from 0 to 359.9. Not ticked: there "
                  "is no park position."));

    m_threshold = numberEntry("ThresholdEntry", this);
    m_threshold->setText(shownValue(AntennaFile::Key::Threshold, current));
    addSetting(new QLabel(tr("Movement &threshold:"), this), m_threshold,
               tr("A new target no further than this from where the antenna is going, or stands, "
                  "sends nothing: the motor does not start for it. 0 to 20; 1 is the "
                  "controller's step."));

    m_allowance = numberEntry("AllowanceEntry", this);
    m_allowance->setText(shownValue(AntennaFile::Key::Allowance, current));
    addSetting(new QLabel(tr("S&wing allowance:"), this), m_allowance,
               tr("How far past the end stop a target may lie while the antenna waits at the "
                  "stop; further past, it swings the long way round, once. 0 to 90."));

    m_endStop = new QComboBox(this);
    m_endStop->setObjectName(QStringLiteral("EndStopChoice"));
    m_endStop->addItem(tr("At north"), QVariant::fromValue(int(angle::EndStop::North)));
    m_endStop->addItem(tr("None, turns freely"), QVariant::fromValue(int(angle::EndStop::None)));
    // The indexes follow the order of the two addItem() calls above, so a change of that order
    // must be made here too.
    m_endStop->setCurrentIndex(current.travel.endStop == angle::EndStop::North ? 0 : 1);
    addSetting(new QLabel(tr("&End stop:"), this), m_endStop,
               tr("Where the rotator's travel ends: at north, from where it turns clockwise "
                  "round to north again, as most rotators do; or none, for one that turns "
                  "freely."));

    m_beamwidth = numberEntry("BeamwidthEntry", this);
    m_beamwidth->setText(shownValue(AntennaFile::Key::Beamwidth, current));
    addSetting(new QLabel(tr("&Beamwidth:"), this), m_beamwidth,
               tr("The width of the main lobe between its half-power points, 1 to 180, as the "
                  "map draws it."));
    layout->addLayout(grid);
    layout->addStretch(1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("AntennaProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(kProblemStyle);
    layout->addWidget(m_problem);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &AntennaDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &AntennaDialog::reject);
    for (QLineEdit *entry : {m_offset, m_park, m_threshold, m_allowance, m_beamwidth})
        connect(entry, &QLineEdit::textChanged, this, &AntennaDialog::showEntered);
    connect(m_parkEnabled, &QCheckBox::toggled, this, &AntennaDialog::showEntered);
    // Connected after showEntered() and therefore run after it: the park entry is enabled by then,
    // and a disabled widget would not take the focus.
    connect(m_parkEnabled, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_park->setFocus(Qt::OtherFocusReason);
    });

    // Nothing has been checked so far; this sets the first state of the park entry, the problem
    // line and OK.
    showEntered();
    resize(qMax(sizeHint().width(), 520), sizeHint().height());
}

std::optional<angle::AntennaSettings> AntennaDialog::entered(QString *why, QWidget **where) const
{
    using Key = AntennaFile::Key;
    // Starting from the settings held keeps the value of whatever has no entry here.
    angle::AntennaSettings settings = m_settings;
    // The order is that of the form, so with both the offset and the beamwidth wrong, the offset
    // is the one named.
    const std::pair<Key, QLineEdit *> numbers[] = {{Key::Offset, m_offset},
                                                   {Key::Park, m_park},
                                                   {Key::Threshold, m_threshold},
                                                   {Key::Allowance, m_allowance},
                                                   {Key::Beamwidth, m_beamwidth}};
    for (const auto &[key, entry] : numbers) {
        // Text left in the entry of an unticked park position is not read, so a wrong value there
        // does not hold up OK.
        if (key == Key::Park && !m_parkEnabled->isChecked()) {
            settings.park.reset();
            continue;
        }
        const SettingsProblem::Reason reason = AntennaFile::take(key, entry->text(), &settings);
        // Both outputs are set before the only return without settings, so callers may use where
        // whenever the result is empty.
        if (reason != SettingsProblem::NoReason) {
            *why = sentence(wording::reasonText(reason));
            *where = entry;
            return std::nullopt;
        }
    }
    // The item's data carries the enum's value as an int, which makes this independent of the
    // item's position and translated text.
    settings.travel.endStop = angle::EndStop(m_endStop->currentData().toInt());
    return settings;
}

void AntennaDialog::showEntered()
{
    m_park->setEnabled(m_parkEnabled->isChecked());
    QString why;
    QWidget *where = nullptr;
    // On success why stays empty, so the line below also clears an earlier message, including one
    // left by a failed save.
    const bool good = entered(&why, &where).has_value();
    m_problem->setText(why);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(good);
}

void AntennaDialog::accept()
{
    QString why;
    QWidget *where = nullptr;
    const std::optional<angle::AntennaSettings> settings = entered(&why, &where);
    // Returning without QDialog::accept() keeps the dialog open, with the focus on the entry to
    // correct.
    if (!settings) {
        m_problem->setText(why);
        where->setFocus(Qt::OtherFocusReason);
        return;
    }
    // save() returns a problem or nothing. After a problem the dialog stays open with what was
    // entered, m_settings is unchanged, and OK can be tried again.
    if (const auto problem = AntennaFile(SettingsFolder::location()).save(*settings)) {
        m_problem->setText(wording::describe(*problem));
        return;
    }
    // Set before QDialog::accept(), which emits accepted(): whoever reacts to that signal already
    // gets the stored values from settings().
    m_settings = *settings;
    QDialog::accept();
}
