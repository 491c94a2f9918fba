#include "angle/Bearing.h"
#include "support/PanelUnderTest.h"
#include "support/Waits.h"
#include "ui/AboutDialog.h"
#include "ui/AimDialog.h"
#include "ui/AntennaDialog.h"
#include "ui/CountryFileLoader.h"
#include "ui/PresetsDialog.h"
#include "ui/RotatorDialog.h"
#include "ui/StationDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

// No caption is cut off, in English or in German: the main window and the
// About box place their controls at fixed places and sizes, so every text
// must fit the control it is in, and every label that grows with its text
// must stay inside its panel. Measured with the fonts the panel draws with.
namespace {

// What is drawn of a caption: one & marks the mnemonic, && is one &.
QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width a button's caption has, as the button draws it.
int captionRoom(const QAbstractButton *button)
{
    if (qobject_cast<const ColorButton *>(button)) {
        // Inside the focus rectangle, 4 pixels in from every edge.
        return button->width() - 2 * 4;
    }
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        return push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    }
    return button->width() - (button->sizeHint().width() -
                              button->fontMetrics().horizontalAdvance(shownText(button->text())));
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                         QString::fromLatin1(widget->metaObject()->className()));
}

// Every label and button shown under top: its text fits it, and it fits its
// parent.
QStringList clippedCaptions(const QWidget *top)
{
    QStringList faults;
    for (const QLabel *label : top->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(top))
            continue;
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width();
        if (!fits) {
            faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                          .arg(describe(label), label->text())
                          .arg(label->sizeHint().width())
                          .arg(label->width());
        }
    }
    for (const QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
        const QString text = shownText(button->text());
        if (text.isEmpty() || !button->isVisibleTo(top))
            continue;
        const int needed = button->fontMetrics().horizontalAdvance(text);
        if (needed > captionRoom(button)) {
            faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                          .arg(describe(button), text)
                          .arg(needed)
                          .arg(captionRoom(button));
        }
    }
    QList<QWidget *> placed;
    for (QLabel *label : top->findChildren<QLabel *>())
        placed << label;
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>())
        placed << button;
    for (const QWidget *widget : std::as_const(placed)) {
        const QWidget *parent = widget->parentWidget();
        if (widget->isVisibleTo(top) && parent &&
            !parent->contentsRect().contains(widget->geometry())) {
            faults << QStringLiteral("%1 at %2,%3 %4x%5 runs out of %6 (%7x%8)")
                          .arg(describe(widget))
                          .arg(widget->x())
                          .arg(widget->y())
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(describe(parent))
                          .arg(parent->contentsRect().width())
                          .arg(parent->contentsRect().height());
        }
    }
    return faults;
}

} // namespace

class TestCaptionsFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void realFonts();
    void mainWindow_data();
    void mainWindow();
    void dialogs_data();
    void dialogs();

private:
    void speak(const QString &language);

    QTemporaryDir m_dir;
    std::unique_ptr<QTranslator> m_translator;
};

void TestCaptionsFit::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrin"))));
}

void TestCaptionsFit::cleanup()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

// The panel's texts in language ("en": as written).
void TestCaptionsFit::speak(const QString &language)
{
    if (language == u"en")
        return;
    m_translator = std::make_unique<QTranslator>();
    const QString file =
        QStringLiteral(OMBREL_TRANSLATIONS_BUILD_DIR "/ombrelbeam_%1.qm").arg(language);
    QVERIFY2(m_translator->load(file), qPrintable(file));
    QVERIFY(QCoreApplication::installTranslator(m_translator.get()));
}

void TestCaptionsFit::realFonts()
{
    // Arial and Tahoma are drawn with their Debian stand-ins (the package
    // depends on them); another font would make the widths here meaningless.
    PanelUnderTest panel;
    QCOMPARE(QFontInfo(panel.window.font()).family(), QStringLiteral("Liberation Sans"));
    AboutDialog about;
    QCOMPARE(QFontInfo(about.font()).family(), QStringLiteral("DejaVu Sans"));
}

void TestCaptionsFit::mainWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("de") << QStringLiteral("de");
}

void TestCaptionsFit::mainWindow()
{
    QFETCH(QString, language);
    speak(language);
    if (QTest::currentTestFailed())
        return;
    PanelUnderTest panel;
    QVERIFY(panel.complete());
    if (language != u"en")
        QVERIFY(panel.selectPortButton->text() != QStringLiteral("Select port"));
    panel.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
    WAIT_VERIFY(panel.window.hasActivated());

    QStringList faults = clippedCaptions(&panel.window);
    // What the labels say in the other states of the link and the modem, and
    // the password entry as it shows.
    using State = RotatorSession::LinkState;
    for (State state : {State::Closed, State::Connected, State::NoReply, State::Lost,
                        State::Reopening, State::Stalled}) {
        panel.connectionLabel->setText(MainWindow::linkStateText(state));
        panel.connectionLabel->adjustSize();
        faults << clippedCaptions(panel.portPanel);
    }
    for (bool on : {false, true}) {
        panel.modemLabel->setText(MainWindow::modemText(on));
        panel.modemLabel->adjustSize();
        faults << clippedCaptions(panel.powerPanel);
    }
    // The widest heading the digits show, with the unit after it.
    Q_EMIT panel.session.headingChanged(angle::AntennaBearing::fromWholeDegrees(359));
    QVERIFY(panel.headingLabel->text().startsWith(QStringLiteral("359")));
    faults << clippedCaptions(panel.mainPanel);
    panel.passwordEntry->setVisible(true);
    panel.passwordOkButton->setVisible(true);
    faults << clippedCaptions(panel.powerPanel);
    // A rotator without a power switch and with an elevation axis.
    panel.passwordEntry->setVisible(false);
    panel.passwordOkButton->setVisible(false);
    panel.window.setHasPowerSwitch(false);
    panel.window.setHasElevation(true);
    panel.window.showElevation(90);
    faults << clippedCaptions(panel.powerPanel) << clippedCaptions(panel.mainPanel);
    // The menu bar's titles side by side in the window's width.
    for (QAction *action : panel.menuBar->actions()) {
        const QRect place = panel.menuBar->actionGeometry(action);
        if (place.right() >= panel.window.width())
            faults << QStringLiteral("menu %1 ends at %2, beyond the window")
                          .arg(action->text())
                          .arg(place.right());
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestCaptionsFit::dialogs_data()
{
    mainWindow_data();
}

void TestCaptionsFit::dialogs()
{
    QFETCH(QString, language);
    speak(language);
    if (QTest::currentTestFailed())
        return;
    // The About box is fixed like the window; the others are laid out, and
    // shown at their own size they must still show every text whole.
    AboutDialog about;
    StationDialog station(std::nullopt, QString());
    const CountryFileLoader countries;
    PresetsDialog presets({}, QString(), &countries);
    AimDialog aim(&countries);
    // With a park position, and with the stored file's problem shown.
    angle::AntennaSettings parked;
    parked.park = angle::AntennaBearing::fromWholeDegrees(180);
    AntennaDialog antenna(parked, QStringLiteral("/home/operator/.config/Tavrin/Vora.antenna, "
                                                 "line 2, cannot be read: the key is given "
                                                 "twice."));
    // A serial model chosen (every hint shown), the file's problem and the
    // command line's note.
    HamlibConfig gs232b;
    gs232b.model = 603;
    RotatorDialog rotator(RotatorChoice::hamlibRotator(gs232b),
                          QStringLiteral("/home/operator/.config/Tavrin/Vora.rotator, line 2, "
                                         "cannot be read: the kind is controller or hamlib."),
                          QStringList());
    rotator.setChosenOnCommandLine(true);
    for (QDialog *dialog :
         std::initializer_list<QDialog *>{&about, &station, &presets, &aim, &antenna, &rotator}) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QStringList faults = clippedCaptions(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        dialog->hide();
    }
}

QTEST_MAIN(TestCaptionsFit)
#include "tst_captions_fit.moc"
