/*
 * Lets the operator type where the antenna stands and stores it once it makes sense. Each edit
 * resolves the text afresh and shows either the place or the reason it is none, with OK enabled
 * only for a place. Accepting resolves the text once more, saves it in the settings folder, and
 * only then keeps the result for the caller and closes.
 */
#include "ui/StationDialog.h"

#include "settings/SettingsFolder.h"
#include "settings/StationFile.h"
#include "wording/AimWording.h"
#include "wording/SettingsWording.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StationDialog::StationDialog(const std::optional<geo::AimTarget> &current, const QString &problem,
                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StationDialog"));
    setWindowTitle(tr("Station"));

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        tr("Where the antenna stands: a Maidenhead locator (JN58td) or "
           "coordinates (%1 or %2).")
            .arg(wording::signedCoordinatesExample(), wording::lettersCoordinatesExample()),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("StationEntry"));
    m_entry->setMaxLength(80);
    m_entry->setText(current ? current->text : QString());
    form->addRow(tr("&Location:"), m_entry);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("StationResult"));
    form->addRow(tr("That is:"), m_result);
    layout->addLayout(form);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("StationProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_problem);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &StationDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &StationDialog::reject);
    connect(m_entry, &QLineEdit::textChanged, this, &StationDialog::showResolved);

    // Called by hand because the text was set before textChanged was connected. It has to run
    // before the stored problem is written, since it clears or replaces m_problem itself.
    showResolved();
    // What is wrong with the stored location, until the operator types.
    if (!problem.isEmpty())
        m_problem->setText(problem);
    resize(qMax(sizeHint().width(), 420), sizeHint().height());
}

void StationDialog::showResolved()
{
    const auto station = geo::resolveStation(m_entry->text(), wording::localNotation());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(station.ok());
    if (station) {
        m_result->setText(
            tr("%1, locator %2")
                .arg(wording::placeText(station->point), geo::locatorOf(station->point, 6)));
        m_problem->clear();
    } else {
        m_result->clear();
        // An empty entry is no mistake yet.
        m_problem->setText(
            m_entry->text().trimmed().isEmpty() ? QString() : wording::describe(station.error()));
    }
}

void StationDialog::accept()
{
    // What is stored is the English form, which any language reads back.
    const auto station = geo::resolveStation(m_entry->text(), wording::localNotation());
    // accept() can be called without the OK button, so the disabled button alone does not
    // guarantee a valid entry here.
    if (!station)
        return;
    // save() returns a problem only when it failed. The dialog then stays open with the entry
    // intact, and the message stands until the next edit replaces it.
    if (const auto problem = StationFile(SettingsFolder::location()).save(*station)) {
        m_problem->setText(wording::describe(*problem));
        return;
    }
    // Set only after a successful save, so station() stays empty after Cancel or a failed save.
    m_station = *station;
    QDialog::accept();
}
