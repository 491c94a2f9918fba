#include "widgets/TColorButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtWidgets/qdrawutil.h>

namespace {

constexpr int SystemEdgeWidth = 2;
constexpr int FocusRectInset = 4;

} // namespace

TColorButton::TColorButton(QWidget *parent)
    : QPushButton(parent)
{
    setBackColor(clBtnFace);
    setForeColor(clBtnText);
    setHoverColor(clBtnFace);
    // Every pixel of the face is ours.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget * /*old*/, QWidget *now) { focusMoved(now); });
}

void TColorButton::setBackColor(TColor color)
{
    if (color == FBackColor)
        return;
    FBackColor = color;
    update();
}

void TColorButton::setForeColor(TColor color)
{
    if (color == FForeColor)
        return;
    FForeColor = color;
    update();
}

void TColorButton::setHoverColor(TColor color)
{
    if (color == FHoverColor)
        return;
    FHoverColor = color;
    update();
}

void TColorButton::setFontColor(TColor color)
{
    if (color == FFontColor)
        return;
    FFontColor = color;
    // A font change repaints, even though this colour never shows.
    update();
}

void TColorButton::enterEvent(QEnterEvent *event)
{
    // Entries and exits come in pairs; an unpaired one would lose the colour
    // to come back.
    if (!FUnderPointer) {
        FUnderPointer = true;
        FBackBeforeHoverColor = FBackColor;
        setBackColor(FHoverColor);
        update();
    }
    QPushButton::enterEvent(event);
}

void TColorButton::leaveEvent(QEvent *event)
{
    if (FUnderPointer) {
        FUnderPointer = false;
        setBackColor(FBackBeforeHoverColor);
        update();
    }
    QPushButton::leaveEvent(event);
}

void TColorButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as the outline around it promises,
    // in a main window as much as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasFocus()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TColorButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

// The button that Enter would press: the focused one when a push button has
// the focus, otherwise the default button.
bool TColorButton::isEnterTarget(const QWidget *focused) const
{
    if (qobject_cast<const QPushButton *>(focused))
        return focused == this;
    return isDefault();
}

void TColorButton::focusMoved(QWidget *now)
{
    // Focus leaving for another window leaves this window's choice as it was.
    if (now == nullptr || now->window() != window())
        return;
    SetButtonStyle(isEnterTarget(now));
}

void TColorButton::SetButtonStyle(bool ADefault)
{
    if (ADefault == IsFocused)
        return;
    IsFocused = ADefault;
    update();
}

void TColorButton::paintEvent(QPaintEvent * /*event*/)
{
    // setDefault() tells nobody but repaints, so catch up with it here.
    IsFocused = isEnterTarget(window()->focusWidget());
    QPainter canvas(this);
    PaintFace(canvas, rect(), {isDown(), !isEnabled(), hasFocus()});
}

void TColorButton::PaintFace(QPainter &canvas, const QRect &Rect, ItemState State)
{
    const QPalette &pal = palette();
    QRect R = Rect;
    canvas.setRenderHint(QPainter::Antialiasing, false);

    // A 1-pixel outline drawn on a rectangle lies on its outermost pixels.
    const auto outline = [](const QRect &r) {
        return r.adjusted(0, 0, -1, -1);
    };

    if (IsFocused || State.focus) {
        canvas.setPen(QPen(clWindowFrame.resolve(pal), 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(outline(R));
        R.adjust(1, 1, -1, -1);
    }

    if (State.pressed) {
        canvas.setPen(QPen(clBtnShadow.resolve(pal), 1));
        canvas.setBrush(clBtnFace.resolve(pal));
        canvas.drawRect(outline(R));
        R.adjust(1, 1, -1, -1);
        R.translate(1, 1);
    } else {
        // The palette's current group gives the edge its disabled look.
        qDrawWinButton(&canvas, R, pal, false, nullptr);
        R.adjust(SystemEdgeWidth, SystemEdgeWidth, -SystemEdgeWidth, -SystemEdgeWidth);
    }

    canvas.fillRect(R, FBackColor.resolve(pal));

    const QString caption = text();
    if (State.disabled) {
        // Embossed like the system's greyed text: highlight one pixel down
        // and right, shadow on top. Drawn literally, ampersands included.
        const QFontMetrics metrics = canvas.fontMetrics();
        const int x = R.left() + (R.width() - metrics.horizontalAdvance(caption)) / 2;
        const int y = R.top() + (R.height() - metrics.height()) / 2 + metrics.ascent();
        canvas.setPen(pal.color(QPalette::Active, QPalette::Light));
        canvas.drawText(QPoint(x + 1, y + 1), caption);
        canvas.setPen(pal.color(QPalette::Active, QPalette::Dark));
        canvas.drawText(QPoint(x, y), caption);
    } else {
        canvas.setPen(FForeColor.resolve(pal));
        canvas.drawText(R, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    }

    if (IsFocused && State.focus)
        drawFocusRect(canvas, Rect.adjusted(FocusRectInset, FocusRectInset, -FocusRectInset,
                                            -FocusRectInset));
}

void TColorButton::drawFocusRect(QPainter &canvas, const QRect &rect)
{
    // The dotted rectangle of the classic system look: every other pixel in
    // the inverse of the face, which is what it lies on. The toolkit's own
    // focus frame would tint the whole face and shows only after keyboard use.
    const QColor face = FBackColor.resolve(palette());
    const QColor dots(face.red() ^ 0xFF, face.green() ^ 0xFF, face.blue() ^ 0xFF);
    canvas.save();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QBrush(dots, Qt::Dense4Pattern));
    canvas.setBrushOrigin(rect.topLeft());
    canvas.drawRect(QRect(rect.left(), rect.top(), rect.width(), 1));
    canvas.drawRect(QRect(rect.left(), rect.bottom(), rect.width(), 1));
    canvas.drawRect(QRect(rect.left(), rect.top(), 1, rect.height()));
    canvas.drawRect(QRect(rect.right(), rect.top(), 1, rect.height()));
    canvas.restore();
}
