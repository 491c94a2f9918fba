/*
 * Checks how a ColorButton draws itself and answers pointer, focus and keys, by grabbing its image
 * and comparing single pixels or the bounding box of its caption. Tests of look build a bare
 * button, while those that need focus, exposure or neighbouring widgets build a Form. Events are
 * made by hand and delivered synchronously, so the state can be read straight after each one.
 * Expected colours pass through the same conversion to plain RGB before they are compared with
 * grabbed pixels, because the comparisons are exact unless a distance is given.
 */
#include "widgets/ColorButton.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter becomes a child of the widget it watches. As a local variable it must therefore
    // be declared after the widget's owner: it is then destroyed first and leaves the parent's
    // child list, instead of being deleted by the parent as well.
    explicit PaintCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only counts. The base class returns false, so the paint event still reaches the widget.
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A small form: an entry, the button under test and a second colour button.
struct Form {
    // The child widgets belong to window, which deletes them. Their places do not overlap, so that
    // repainting one gives no cause to repaint another.
    Form()
    {
        window.resize(400, 200);
        edit = new QLineEdit(&window);
        edit->setGeometry(250, 10, 100, 22);
        button = new ColorButton(&window);
        button->setGeometry(10, 10, 120, 35);
        button->setText(QStringLiteral("Go"));
        other = new ColorButton(&window);
        other->setGeometry(10, 60, 120, 35);
        other->setText(QStringLiteral("Other"));
        // Exists to be repainted on demand; repaintRequests() uses its paint events as a signal
        // that pending updates have been handled.
        marker = new QWidget(&window);
        marker->setGeometry(250, 60, 20, 20);
    }
    // Returns false if the window does not become active within Qt's waiting time. Tests of focus
    // need this, since a widget has the keyboard focus only in the active window.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    ColorButton *button = nullptr;
    ColorButton *other = nullptr;
    QWidget *marker = nullptr;
};

// Palette colours may be held in another colour model than grabbed pixels.
QColor rgbOf(QColor color)
{
    // QColor's equality also compares the colour model and 16-bit components. Going through the
    // 8-bit RGBA value brings both sides of a comparison to the form a grabbed pixel has.
    return QColor::fromRgba(color.rgba());
}

// The colour a face of that colour shows: an invalid one is the palette's
// button face.
QColor faceOf(const QWidget &widget, const QColor &color)
{
    return rgbOf(color.isValid() ? color
                                 : widget.palette().color(QPalette::Active, QPalette::Button));
}

// Reads the Active group explicitly, so the answer does not change when the widget is disabled or
// its window is inactive.
QColor role(const QWidget &widget, QPalette::ColorRole role)
{
    return rgbOf(widget.palette().color(QPalette::Active, role));
}

// Well inside the face, above a short centred caption and clear of the
// focus rectangle.
const QPoint FacePoint(7, 7);

void sendEnter(QWidget *widget)
{
    // The position is the same local point three times, the last mapped to the screen. No real
    // pointer moves.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Sum of the differences of the three channels, from 0 for equal colours to 765 for black against
// white. It allows for antialiased text, whose pixels seldom have the pure text colour.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// Bounding box of the pixels in area that are not the face colour.
QRect inkBox(const QImage &image, const QRect &area, QColor face)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the
    // box. If no pixel differs the null rectangle is returned. The comparison is exact: faint
    // antialiased pixels count as ink, and face must already be plain RGB.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != face)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Stops at the first pixel that passes the test; an empty area gives false.
bool anyPixel(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}

QImage shot(QWidget *widget)
{
    // grab() renders the widget at once, even if it was never shown. The pixel positions in these
    // tests count image pixels, so they match widget coordinates at a device pixel ratio of 1.
    return widget->grab().toImage();
}

} // namespace

// Qt Test runs the private slots as test functions, and calls a slot ending in _data first to fill
// the rows for its namesake. The tests share no members, so none depends on another having run.
class TestColorButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initialColours();
    void hover_data();
    void hover();
    void repaintRequests_data();
    void repaintRequests();
    void rotatorButtonLook();
    void pressedShiftsFace();
    void disabledCaptionIsEmbossed();
    void mnemonic_data();
    void mnemonic();
    void captionStaysOnOneClippedLine();
    void focusLook_data();
    void focusLook();
    void enterPressesFocusedButton();
    void heldKeyClicksOnce_data();
    void heldKeyClicksOnce();
};

void TestColorButton::initialColours()
{
    // None set: the palette's button face and text, whatever the theme.
    ColorButton button;
    QVERIFY(!button.backColor().isValid());
    QVERIFY(!button.foreColor().isValid());
    QVERIFY(!button.hoverColor().isValid());
    // Colours unlike those of a usual theme, so that a match can only come from this palette.
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::ButtonText, QColor(200, 210, 220));
    button.setPalette(palette);
    button.resize(120, 35);
    button.setText(QStringLiteral("Go"));
    const QImage image = shot(&button);
    QCOMPARE(image.pixelColor(FacePoint), QColor(10, 20, 30));
    QVERIFY(anyPixel(image, QRect(2, 2, 116, 31),
                     [](QColor c) { return distance(c, QColor(200, 210, 220)) < 30; }));
}

// The entry in faces at index i is the colour expected after the step at index i, so both lists in
// a row need the same length.
void TestColorButton::hover_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("hover");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<QColor>>("faces");

    const QColor cream = colors::kCream;
    const QColor red = colors::kRed;
    const QColor blue = colors::kBlue;
    const QColor face; // the palette's
    QTest::newRow("pointer over shows HoverColor, leaving restores")
        << cream << red << QStringList{"enter", "leave"} << QList<QColor>{red, cream};
    QTest::newRow("both at button face show no change")
        << face << face << QStringList{"enter", "leave"} << QList<QColor>{face, face};
    // The colour set by the program shows at once but does not replace the one kept for leaving:
    // red, then blue, then cream again.
    QTest::newRow("BackColor set while over shows at once, old one returns")
        << cream << red << QStringList{"enter", "back blue", "leave"}
        << QList<QColor>{red, blue, cream};
    QTest::newRow("HoverColor set while over waits for the next entry")
        << cream << red << QStringList{"enter", "hover blue", "leave", "enter"}
        << QList<QColor>{red, red, cream, blue};
    QTest::newRow("leaving without entering changes nothing")
        << cream << red << QStringList{"leave"} << QList<QColor>{cream};
    // Were the shown colour saved on every entry, the second one would save red and leaving would
    // no longer bring back cream.
    QTest::newRow("second entry keeps the colour to return")
        << cream << red << QStringList{"enter", "enter", "leave"} << QList<QColor>{red, red, cream};
}

// Plays the steps of a row on one button and checks after each step both what backColor() reports
// and what is drawn.
void TestColorButton::hover()
{
    QFETCH(QColor, back);
    QFETCH(QColor, hover);
    QFETCH(QStringList, steps);
    QFETCH(QList<QColor>, faces);

    Form form;
    ColorButton *button = form.button;
    button->setBackColor(back);
    button->setHoverColor(hover);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));

    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step == "enter")
            sendEnter(button);
        else if (step == "leave")
            sendLeave(button);
        else if (step == "back blue")
            button->setBackColor(colors::kBlue);
        else if (step == "hover blue")
            button->setHoverColor(colors::kBlue);
        else
            QFAIL(qPrintable("unknown step " + step));
        const QColor expected = faces.at(i);
        // backColor() is expected to give the colour shown now, so it is the hover colour while
        // the pointer is over. An invalid colour must stay invalid here; only the pixel check
        // below resolves it to the palette's.
        QVERIFY2(button->backColor() == expected, qPrintable(step));
        QCOMPARE(shot(button).pixelColor(FacePoint), faceOf(*button, expected));
    }
}

// The setup step runs before counting starts, and only repaints caused by the action decide the
// row. Empty strings mean no step.
void TestColorButton::repaintRequests_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("repaints");
    // The control row: it shows that waiting for the marker does not itself repaint the button.
    QTest::newRow("no action at all") << ""
                                      << "" << false;
    QTest::newRow("BackColor unchanged") << ""
                                         << "back same" << false;
    QTest::newRow("BackColor changed") << ""
                                       << "back blue" << true;
    QTest::newRow("ForeColor unchanged") << ""
                                         << "fore same" << false;
    QTest::newRow("ForeColor changed") << ""
                                       << "fore blue" << true;
    QTest::newRow("HoverColor unchanged") << ""
                                          << "hover same" << false;
    QTest::newRow("HoverColor changed") << ""
                                        << "hover blue" << true;
    // Neither colour has been set in this test, so entering changes nothing visible, yet a repaint
    // is still expected.
    QTest::newRow("entry with equal colours") << ""
                                              << "enter" << true;
    QTest::newRow("exit with equal colours") << "enter"
                                             << "leave" << true;
    // A repaint is expected although the new hover colour shows only at the next entry, as the
    // rows of hover() require.
    QTest::newRow("HoverColor changed while over") << "enter"
                                                   << "hover blue" << true;
    QTest::newRow("disabled") << ""
                              << "disable" << true;
    QTest::newRow("font changed") << ""
                                  << "font" << true;
}

void TestColorButton::repaintRequests()
{
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(bool, repaints);

    Form form;
    ColorButton *button = form.button;
    PaintCounter buttonPaints(button);
    PaintCounter markerPaints(form.marker);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));

    // Both widgets share one window, so once the marker's repaint has come
    // through, any repaint the button asked for has come through too.
    const auto flush = [&] {
        // The count is taken before the update is asked for, so only a later paint ends the wait.
        const int before = markerPaints.count;
        form.marker->update();
        QTRY_VERIFY(markerPaints.count > before);
    };
    const auto apply = [&](const QString &step) {
        if (step == "enter")
            sendEnter(button);
        else if (step == "leave")
            sendLeave(button);
        else if (step == "back same")
            button->setBackColor(button->backColor());
        else if (step == "back blue")
            button->setBackColor(colors::kBlue);
        else if (step == "fore same")
            button->setForeColor(button->foreColor());
        else if (step == "fore blue")
            button->setForeColor(colors::kBlue);
        else if (step == "hover same")
            button->setHoverColor(button->hoverColor());
        else if (step == "hover blue")
            button->setHoverColor(colors::kBlue);
        else if (step == "disable")
            button->setEnabled(false);
        else if (step == "font") {
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(19);
            button->setFont(font);
        } else if (!step.isEmpty())
            QFAIL(qPrintable("unknown step " + step));
    };

    apply(setup);
    flush();
    // Drops the paints from the first showing and from the setup step, which the flush before it
    // has let through.
    buttonPaints.count = 0;
    apply(action);
    flush();
    QCOMPARE(buttonPaints.count > 0, repaints);
}

// Joins caption colour, caption size and hover in one button of 89 by 35 pixels.
void TestColorButton::rotatorButtonLook()
{
    // Set up as the main window sets up its rotator buttons: the caption in
    // the palette's button text, never in white.
    ColorButton button;
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 100, 0));
    button.setPalette(palette);
    button.resize(89, 35);
    button.setText(QStringLiteral("Anticlockwise"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    button.setFont(font);
    button.setBackColor(colors::kCream);
    button.setHoverColor(colors::kRed);

    const QColor cream = faceOf(button, colors::kCream);
    const QImage image = shot(&button);
    // The button less a 2 pixel edge on every side: 89 - 4 = 85 wide and 35 - 4 = 31 high.
    const QRect face(2, 2, 85, 31);
    QCOMPARE(image.pixelColor(4, 4), cream);
    QVERIFY(anyPixel(image, face, [](QColor c) { return distance(c, QColor(0, 100, 0)) < 40; }));
    // The limits also catch pixels that are nearly white, not just pure white.
    QVERIFY(!anyPixel(image, face,
                      [](QColor c) { return c.red() > 250 && c.green() > 252 && c.blue() > 245; }));
    // The caption keeps the font's face and size.
    const QRect ink = inkBox(image, face, cream);
    // The advance includes the blank space beside the outer letters and the ink does not, hence
    // the tolerance of 3 pixels.
    const int advance = QFontMetrics(font).horizontalAdvance(button.text());
    QVERIFY2(std::abs(ink.width() - advance) <= 3,
             qPrintable(QStringLiteral("%1 vs %2").arg(ink.width()).arg(advance)));

    sendEnter(&button);
    QCOMPARE(shot(&button).pixelColor(4, 4), faceOf(button, colors::kRed));
}

void TestColorButton::pressedShiftsFace()
{
    ColorButton button;
    button.resize(120, 35);
    button.setText(QStringLiteral("Go"));
    button.setBackColor(colors::kCream);
    const QPalette &palette = button.palette();
    const QColor cream = faceOf(button, colors::kCream);
    // Starts 4 pixels in, clear of the edge lines in both states, so the boxes compared below hold
    // nothing but the caption.
    const QRect inside(4, 4, 112, 27);

    const QImage released = shot(&button);
    QCOMPARE(released.pixelColor(0, 0), rgbOf(palette.color(QPalette::Light)));
    QCOMPARE(released.pixelColor(119, 34), rgbOf(palette.color(QPalette::Shadow)));
    QCOMPARE(released.pixelColor(2, 2), cream);

    // Sets the pressed state directly, without a mouse event or a click.
    button.setDown(true);
    const QImage pressed = shot(&button);
    // Shadow line along top and left, button face inside it, then the face
    // moved one pixel down and right over the far shadow lines.
    QCOMPARE(pressed.pixelColor(0, 0), role(button, QPalette::Dark));
    QCOMPARE(pressed.pixelColor(0, 20), role(button, QPalette::Dark));
    QCOMPARE(pressed.pixelColor(1, 1), role(button, QPalette::Button));
    QCOMPARE(pressed.pixelColor(2, 2), cream);
    QCOMPARE(pressed.pixelColor(119, 34), cream);
    // The top line still reaches the right corner, because the face moved down as well and leaves
    // row 0 free.
    QCOMPARE(pressed.pixelColor(119, 0), role(button, QPalette::Dark));
    QCOMPARE(inkBox(pressed, inside, cream), inkBox(released, inside, cream).translated(1, 1));

    button.setDown(false);
    // Compares the whole image, so nothing of the pressed look may remain.
    QCOMPARE(shot(&button), released);
}

void TestColorButton::disabledCaptionIsEmbossed()
{
    ColorButton button;
    button.resize(120, 35);
    button.setText(QStringLiteral("Go"));
    button.setBackColor(colors::kBlue);
    button.setForeColor(colors::kRed);
    button.setEnabled(false);
    const QPalette &palette = button.palette();
    // A disabled widget's palette answers from its Disabled group by default; the embossing is
    // checked against the Active colours, so that group is named.
    const QColor light = rgbOf(palette.color(QPalette::Active, QPalette::Light));
    const QColor dark = rgbOf(palette.color(QPalette::Active, QPalette::Dark));
    const QColor red(255, 0, 0);

    const QImage image = shot(&button);
    const QRect face(2, 2, 116, 31);
    // The caption colour set above must not show at all; the light and dark copies take its place.
    QVERIFY(!anyPixel(image, face, [&](QColor c) { return distance(c, red) < 60; }));
    QVERIFY(anyPixel(image, face, [&](QColor c) { return distance(c, light) < 30; }));
    QVERIFY(anyPixel(image, face, [&](QColor c) { return distance(c, dark) < 30; }));
    // Centred like an enabled caption.
    const QRect ink = inkBox(image, face, faceOf(button, colors::kBlue));
    // The face's centre is (59, 17), so the ink's centre may lie from 57 to 61 across and from 14
    // to 20 down.
    QVERIFY(std::abs(ink.center().x() - face.center().x()) <= 2);
    QVERIFY(std::abs(ink.center().y() - face.center().y()) <= 3);
}

void TestColorButton::mnemonic_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled: underlined, ampersand hidden") << true;
    QTest::newRow("disabled: drawn literally") << false;
}

// Compares the ink of the same caption without and with the ampersand. "Go" has no descenders, so
// an underline must make the box taller.
void TestColorButton::mnemonic()
{
    QFETCH(bool, enabled);
    ColorButton button;
    button.resize(120, 35);
    button.setBackColor(colors::kBlue);
    button.setForeColor(colors::kWhite);
    button.setEnabled(enabled);
    const QColor blue = faceOf(button, colors::kBlue);
    const QRect face(2, 2, 116, 31);

    button.setText(QStringLiteral("Go"));
    const QRect plain = inkBox(shot(&button), face, blue);
    button.setText(QStringLiteral("&Go"));
    const QRect marked = inkBox(shot(&button), face, blue);

    if (enabled) {
        QVERIFY(std::abs(marked.width() - plain.width()) <= 1);
        QVERIFY(marked.height() > plain.height()); // the underline
    } else {
        // Drawn literally, the ampersand widens the ink by about its advance; 2 pixels are allowed
        // for the space around the letters.
        const int ampersand = button.fontMetrics().horizontalAdvance(QLatin1Char('&'));
        QVERIFY(marked.width() >= plain.width() + ampersand - 2);
    }
}

void TestColorButton::captionStaysOnOneClippedLine()
{
    ColorButton button;
    button.resize(60, 35);
    button.setBackColor(colors::kCream);
    // The font measured below, whatever the machine's default is.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    button.setFont(font);
    const QColor cream = faceOf(button, colors::kCream);
    const QRect face(2, 2, 56, 31);

    button.setText(QStringLiteral("Go\nthere\nnow"));
    QImage image = shot(&button);
    // Three lines of text must take no more height than one line of this font.
    QVERIFY(inkBox(image, face, cream).height() <= button.fontMetrics().height());

    button.setText(QStringLiteral("A caption far too wide for this button"));
    image = shot(&button);
    const QRect ink = inkBox(image, face, cream);
    // Ink close to both sides of the face shows that the caption is centred and cut at both ends,
    // not just at the right.
    QVERIFY(ink.left() <= face.left() + 2);
    QVERIFY(ink.right() >= face.right() - 2);
    // Cut off at the face: the system edge is untouched.
    const QPalette &palette = button.palette();
    // inkBox() looked only inside the face, so the edge columns 0 and 59 are checked separately,
    // at mid height where the caption runs.
    QCOMPARE(image.pixelColor(0, 17), rgbOf(palette.color(QPalette::Light)));
    QCOMPARE(image.pixelColor(59, 17), rgbOf(palette.color(QPalette::Shadow)));
}

// outline means the dark frame around the button, focusRect the dotted rectangle inside it. The
// rows show that a default button has the frame while the entry has the focus, but loses it to
// another button that takes the focus.
void TestColorButton::focusLook_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("defaultLater");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("focusRect");
    QTest::newRow("ordinary button") << "edit" << false << false << false << false;
    QTest::newRow("default button while the entry has the focus")
        << "edit" << true << false << true << false;
    QTest::newRow("made default after the entry took the focus")
        << "edit" << true << true << true << false;
    QTest::newRow("default button while another button has the focus")
        << "other" << true << false << false << false;
    QTest::newRow("focused button") << "button" << false << false << true << true;
    QTest::newRow("focused default button") << "button" << true << false << true << true;
}

void TestColorButton::focusLook()
{
    QFETCH(QString, focus);
    QFETCH(bool, isDefault);
    QFETCH(bool, defaultLater);
    QFETCH(bool, outline);
    QFETCH(bool, focusRect);

    Form form;
    ColorButton *button = form.button;
    button->setBackColor(colors::kCream);
    if (!defaultLater)
        button->setDefault(isDefault);
    QVERIFY(form.showActive());
    // The cast gives the branches of the conditional a common type, QWidget pointer.
    QWidget *target = focus == "edit"    ? static_cast<QWidget *>(form.edit)
                      : focus == "other" ? form.other
                                         : button;
    target->setFocus();
    QVERIFY(target->hasFocus());
    // Set only now, so the button has to change its look without a change of focus.
    if (defaultLater)
        button->setDefault(isDefault);

    const QImage image = shot(button);
    const QPalette &palette = button->palette();
    const QColor frame = role(*button, QPalette::Shadow);
    const QColor cream = faceOf(*button, colors::kCream);
    const int w = image.width();
    const int h = image.height();

    if (outline) {
        for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w / 2, h - 1)})
            QCOMPARE(image.pixelColor(p), frame);
        // The frame takes the outermost pixels, so the light edge begins one pixel further in.
        QCOMPARE(image.pixelColor(1, 1), rgbOf(palette.color(QPalette::Light)));
    } else {
        QCOMPARE(image.pixelColor(0, 0), rgbOf(palette.color(QPalette::Light)));
        QCOMPARE(image.pixelColor(w - 1, h - 1), rgbOf(palette.color(QPalette::Shadow)));
    }

    // The dotted rectangle lies exactly 4 pixels in: plain face just outside
    // and just inside it, every other pixel changed on it.
    for (int x = 3; x <= w - 4; ++x) {
        QCOMPARE(image.pixelColor(x, 3), cream);
        QCOMPARE(image.pixelColor(x, h - 4), cream);
    }
    for (int y = 3; y <= h - 4; ++y) {
        QCOMPARE(image.pixelColor(3, y), cream);
        QCOMPARE(image.pixelColor(w - 4, y), cream);
    }
    for (int x = 5; x <= w - 6; ++x)
        QCOMPARE(image.pixelColor(x, 5), cream);
    int dotted = 0;
    for (int x = 4; x <= w - 5; ++x) {
        if (image.pixelColor(x, 4) != cream)
            ++dotted;
        if (image.pixelColor(x, h - 5) != cream)
            ++dotted;
    }
    // The corners at rows 4 and h - 5 were counted above, so this column leaves them out. The
    // right side is in neither the count nor ringLength.
    for (int y = 5; y <= h - 6; ++y) {
        if (image.pixelColor(4, y) != cream)
            ++dotted;
    }
    // For the 120 by 35 button: two rows of 112 pixels and a column of 25 make 249. Half of that
    // is 124, so 122 to 126 changed pixels pass.
    const int ringLength = 2 * (w - 8) + (h - 10);
    if (focusRect) {
        QVERIFY2(dotted >= ringLength / 2 - 2 && dotted <= ringLength / 2 + 2,
                 qPrintable(QString::number(dotted)));
    } else {
        QCOMPARE(dotted, 0);
    }
}

// The spy counts over the whole test, so the second check for 1 means that the key sent to the
// entry added no click.
void TestColorButton::enterPressesFocusedButton()
{
    Form form;
    QVERIFY(form.showActive());
    QSignalSpy clicked(form.button, &QAbstractButton::clicked);
    QVERIFY(clicked.isValid());
    form.button->setFocus();
    QTest::keyClick(form.button, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    // Without the focus the key is not the button's.
    form.edit->setFocus();
    QTest::keyClick(form.edit, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
}

void TestColorButton::heldKeyClicksOnce_data()
{
    // A held key sends one press, then pairs of a release and a press, then
    // the last release. Qt marks some pairs as auto-repeat; on X11 others
    // come unmarked, the press with the release's time.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("sameTime");
    QTest::addColumn<int>("clicks");
    const QList<std::pair<const char *, int>> keys = {{"Return", Qt::Key_Return},
                                                      {"Enter on the keypad", Qt::Key_Enter},
                                                      {"Space", Qt::Key_Space}};
    for (const auto &[name, key] : keys) {
        QTest::addRow("%s, repeats marked", name) << key << true << false << 1;
        QTest::addRow("%s, repeats unmarked at one time", name) << key << false << true << 1;
        // The first press and the 20 in the loop are separate keystrokes here, which makes 21
        // clicks.
        QTest::addRow("%s, separate presses", name) << key << false << false << 21;
    }
}

// Sends the events by hand, since both the auto-repeat flag and the timestamp have to be chosen
// for each one.
void TestColorButton::heldKeyClicksOnce()
{
    QFETCH(int, key);
    QFETCH(bool, marked);
    QFETCH(bool, sameTime);
    QFETCH(int, clicks);
    Form form;
    QVERIFY(form.showActive());
    QSignalSpy clicked(form.button, &QAbstractButton::clicked);
    QVERIFY(clicked.isValid());
    form.button->setFocus();
    quint64 time = 1000;
    const auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        event.setTimestamp(time);
        QApplication::sendEvent(form.button, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 20; ++i) {
        time += 40;
        send(QEvent::KeyRelease, marked);
        // With sameTime the release and the next press both carry 1040; otherwise the press
        // follows at 1080. In the rows with marked repeats the times are those of separate
        // presses, so only the flag tells them apart.
        if (!sameTime)
            time += 40;
        send(QEvent::KeyPress, marked);
    }
    time += 40;
    // The real release at the end is never marked as a repeat.
    send(QEvent::KeyRelease, false);
    QCOMPARE(clicked.count(), clicks);
}

// The test class is declared in a source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestColorButton)
#include "tst_colorbutton.moc"
