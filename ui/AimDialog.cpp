/*
 * Turns one typed line into a pair of antenna headings. The entry text, the station and the
 * country table meet in refresh(), which rebuilds the texts shown and the state of both aiming
 * buttons from scratch; it runs when the text changes, when the loader succeeds or fails, and when
 * the owner passes in a station or a country file note. Its result stays in m_bearings, from which
 * aim() copies one heading to m_chosen before it accepts the dialog. The station and country file
 * buttons only emit signals, so the owner opens those dialogs and hands the outcome back through
 * the setters.
 */
#include "ui/AimDialog.h"

#include "ui/CountryFileLoader.h"
#include "widgets/WrappingLabel.h"
#include "wording/AimWording.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kProblemColor(0xb0, 0x00, 0x00);

QLabel *namedLabel(QWidget *parent, const char *objectName, bool wrap = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(wrap);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// For texts that quote what was typed or a path: however long, they wrap
// inside the dialog's width rather than widen it.
QLabel *wrappingLabel(QWidget *parent, const char *objectName)
{
    auto *label = new WrappingLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

// A free function has no tr() of its own; borrowing AimDialog's keeps the text in that class's
// translation context.
QString degrees(angle::AntennaBearing bearing)
{
    const int heading = bearing.wholeDegrees();
    return AimDialog::tr("%1°").arg(heading);
}

} // namespace

// The loader is kept as a plain pointer and not owned: it must not be null, since the constructor
// already connects to it and reads it through refresh(), and it must outlive the dialog.
AimDialog::AimDialog(const CountryFileLoader *countries, QWidget *parent)
    : QDialog(parent)
    , m_countries(countries)
{
    setObjectName(QStringLiteral("AimDialog"));
    setWindowTitle(tr("Aim at"));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("AimEntry"));
    m_entry->setMaxLength(80);
    // The coordinates as the operator's language writes them, as shown below.
    m_entry->setPlaceholderText(
        tr("JN58td, %1, DL1ABC, VK, 270").arg(wording::lettersCoordinatesExample()));
    form->addRow(tr("&Aim at:"), m_entry);
    m_problem = wrappingLabel(this, "AimProblem");
    QPalette problemPalette = m_problem->palette();
    problemPalette.setColor(QPalette::WindowText, kProblemColor);
    m_problem->setPalette(problemPalette);
    form->addRow(QString(), m_problem);
    m_resolved = namedLabel(this, "AimResolved", true);
    form->addRow(tr("That is:"), m_resolved);
    m_shortPath = namedLabel(this, "AimShortPath");
    form->addRow(tr("Short path:"), m_shortPath);
    m_longPath = namedLabel(this, "AimLongPath");
    form->addRow(tr("Long path:"), m_longPath);
    m_distance = namedLabel(this, "AimDistance");
    form->addRow(tr("Distance:"), m_distance);
    layout->addLayout(form);

    auto *station = new QHBoxLayout;
    m_stationLabel = wrappingLabel(this, "AimStation");
    m_stationButton = new QPushButton(tr("&Station..."), this);
    m_stationButton->setObjectName(QStringLiteral("AimStationButton"));
    // A push button in a QDialog is auto-default unless told otherwise and would take Enter when
    // focused. Turning that off here and on the other side buttons leaves Enter to "Aim".
    m_stationButton->setAutoDefault(false);
    station->addWidget(m_stationLabel, 1);
    station->addWidget(m_stationButton);
    layout->addLayout(station);

    auto *countryFile = new QHBoxLayout;
    m_countryFileLabel = wrappingLabel(this, "AimCountryFile");
    m_countryFileButton = new QPushButton(tr("&Country file..."), this);
    m_countryFileButton->setObjectName(QStringLiteral("AimCountryFileButton"));
    m_countryFileButton->setAutoDefault(false);
    countryFile->addWidget(m_countryFileLabel, 1);
    countryFile->addWidget(m_countryFileButton);
    layout->addLayout(countryFile);

    auto *buttons = new QDialogButtonBox(this);
    m_aimButton = buttons->addButton(tr("Aim"), QDialogButtonBox::AcceptRole);
    m_aimButton->setObjectName(QStringLiteral("AimButton"));
    m_aimButton->setDefault(true);
    m_longPathButton = buttons->addButton(tr("&Long path"), QDialogButtonBox::ActionRole);
    m_longPathButton->setObjectName(QStringLiteral("AimLongPathButton"));
    m_longPathButton->setAutoDefault(false);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    // textChanged also fires for text set by the program, so setEntryText() needs no refresh() of
    // its own.
    connect(m_entry, &QLineEdit::textChanged, this, &AimDialog::refresh);
    // The click goes to aim() and the button box's accepted() stays unconnected. Wiring that to
    // accept() would let the dialog close as accepted with no heading chosen.
    connect(m_aimButton, &QPushButton::clicked, this, [this] { aim(false); });
    connect(m_longPathButton, &QPushButton::clicked, this, [this] { aim(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, &AimDialog::reject);
    connect(m_stationButton, &QPushButton::clicked, this, &AimDialog::stationRequested);
    connect(m_countryFileButton, &QPushButton::clicked, this, &AimDialog::countryFileRequested);
    // A country file read meanwhile may resolve what is typed.
    connect(countries, &CountryFileLoader::loaded, this, &AimDialog::refresh);
    connect(countries, &CountryFileLoader::failed, this, &AimDialog::refresh);

    // The labels need their texts before the size hint is taken. During this first call
    // m_restHeight is still 0, so fitHeight() leaves the size alone. The width then becomes at
    // least 460: a hint of 380 gives 460, one of 500 stays 500. The height reached is recorded as
    // the resting height, and the last fitHeight() adds whatever the wrapped texts need at the
    // final width.
    refresh();
    resize(qMax(sizeHint().width(), 460), sizeHint().height());
    m_restHeight = height();
    fitHeight();
}

// Only a new width changes how the labels wrap. Ignoring changes of height alone also ends the
// recursion, because the resize() in fitHeight() comes back here with the same width.
void AimDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

void AimDialog::fitHeight()
{
    // The labels wrap inside the width it has (a long text never widens it).
    // Their new texts count once the layouts have taken them.
    layout()->activate();
    // With a resting height of 300, texts that need 340 at the present width give 340, and once
    // they need only 280 the window returns to 300. The width is passed on unchanged, so this
    // never widens the dialog.
    const int wanted = std::max(m_restHeight, layout()->totalHeightForWidth(width()));
    if (m_restHeight > 0 && wanted != height())
        resize(width(), wanted);
}

QString AimDialog::entryText() const
{
    return m_entry->text();
}

void AimDialog::setEntryText(const QString &text)
{
    m_entry->setText(text);
}

// The window is raised and activated before the entry gets the focus, as focus within an inactive
// window receives no keys. OtherFocusReason does not select the text the way tabbing in does, so
// the next key adds to what was typed.
void AimDialog::takeKeysBack()
{
    raise();
    activateWindow();
    m_entry->setFocus(Qt::OtherFocusReason);
}

// Refreshing at once lets a place typed before the station was known become aimable without
// another keystroke.
void AimDialog::setStation(const std::optional<geo::AimTarget> &station, const QString &problem)
{
    m_station = station;
    m_stationProblem = problem;
    refresh();
}

void AimDialog::setCountryFileNote(const QString &note)
{
    m_countryFileNote = note;
    refresh();
}

void AimDialog::showCountryFile()
{
    const QString note =
        m_countryFileNote.isEmpty() ? QString() : m_countryFileNote + QLatin1Char(' ');
    // Loading is tested first, so while a file is being read the label says so, whatever problem
    // or table the loader holds. The note about the remembered choice precedes each of the four
    // texts, since it can apply in any of these states.
    if (m_countries->isLoading()) {
        m_countryFileLabel->setText(note +
                                    tr("Reading the country file %1...").arg(m_countries->path()));
    } else if (const auto problem = m_countries->problem()) {
        m_countryFileLabel->setText(note + wording::describe(*problem) + QLatin1Char(' ') +
                                    tr("Callsigns cannot be looked up; the other forms work."));
    } else if (const geo::CountryTable *table = m_countries->table()) {
        // tr() itself fills in %n and picks the plural form from the count, which it takes as an
        // int; arg() then has only the path left to insert.
        m_countryFileLabel->setText(
            note + tr("Country file %1 (%n countries).", nullptr, int(table->entities().size()))
                       .arg(table->path()));
    } else {
        m_countryFileLabel->setText(note + tr("No country file."));
    }
}

void AimDialog::refresh()
{
    showCountryFile();
    if (m_station) {
        m_stationLabel->setText(
            tr("Station %1 (%2).").arg(m_station->text, wording::placeText(m_station->point)));
    } else if (!m_stationProblem.isEmpty()) {
        m_stationLabel->setText(m_stationProblem);
    } else {
        m_stationLabel->setText(tr("The station's location is not set: bearings to places "
                                   "need it."));
    }

    // Cleared before the text is resolved, so that no early outcome below can leave the headings
    // of the previous text behind for aim() to use.
    m_bearings.reset();
    m_resolved->clear();
    m_shortPath->clear();
    m_longPath->clear();
    m_distance->clear();
    const QString text = m_entry->text();
    const auto target = geo::resolveAim(text, m_countries->table(), wording::localNotation());
    if (!target) {
        // Nothing typed yet is no mistake; a callsign may wait for the file.
        const bool waiting =
            target.error().kind == geo::AimProblem::NoCountryFile && m_countries->isLoading();
        // Blank input, even a few spaces, shows nothing. A lookup that lacks its file shows the
        // waiting text only while the loader is busy; its loaded or failed signal runs refresh()
        // again and replaces it.
        m_problem->setText(text.trimmed().isEmpty() ? QString()
                           : waiting ? tr("Looking it up once the country file is read...")
                                     : wording::describe(target.error()));
    } else {
        m_problem->clear();
        switch (target->kind) {
        case geo::AimTarget::Heading:
            m_resolved->setText(tr("Heading %1").arg(degrees(target->heading)));
            break;
        case geo::AimTarget::Locator:
            m_resolved->setText(
                tr("Locator %1, centre %2").arg(target->text, wording::placeText(target->point)));
            break;
        case geo::AimTarget::Coordinates:
            m_resolved->setText(
                tr("%1, locator %2")
                    .arg(wording::placeText(target->point), geo::locatorOf(target->point, 6)));
            break;
        case geo::AimTarget::Country:
            m_resolved->setText(
                tr("%1 (%2), CQ zone %3, ITU zone %4, %5")
                    .arg(target->country->entity.name, target->country->entity.primaryPrefix)
                    .arg(target->country->cqZone)
                    .arg(target->country->ituZone)
                    .arg(wording::placeText(target->point)));
            break;
        }
        // The station is optional here. A target that resolves but yields no bearings is a place
        // with no station to measure from, which the else branch below reports.
        m_bearings = geo::bearingsTo(*target, m_station ? std::optional<GeoPoint>(m_station->point)
                                                        : std::nullopt);
        if (m_bearings) {
            m_shortPath->setText(degrees(m_bearings->shortPath));
            m_longPath->setText(degrees(m_bearings->longPath));
            // A result may carry no distances, and the row then stays empty. The long distance is
            // read on the strength of the short one, so the two must be set together.
            if (m_bearings->shortDistanceKm) {
                m_distance->setText(tr("%1 (long path %2)")
                                        .arg(wording::kilometres(*m_bearings->shortDistanceKm),
                                             wording::kilometres(*m_bearings->longDistanceKm)));
            }
        } else {
            // The text itself was understood, so the "That is" row keeps its content and only the
            // bearings are missing.
            m_problem->setText(tr("Set the station's location first: \"Station...\"."));
        }
    }
    // Both buttons follow m_bearings. Enter does nothing while "Aim" is disabled, because QDialog
    // clicks its default button only when that is enabled.
    m_aimButton->setEnabled(m_bearings.has_value());
    m_longPathButton->setEnabled(m_bearings.has_value());
    fitHeight();
}

void AimDialog::aim(bool longPath)
{
    // Bad input never aims.
    if (!m_bearings)
        return;
    // The heading is stored before accept(), which emits finished() straight away; handlers of
    // that signal read heading().
    m_chosen = longPath ? m_bearings->longPath : m_bearings->shortPath;
    accept();
}
