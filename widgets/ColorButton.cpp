#include "widgets/ColorButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtWidgets/qdrawutil.h>

namespace {

constexpr int kSystemEdgeWidth = 2;
constexpr int kFocusRectInset = 4;

} // namespace

ColorButton::ColorButton(QWidget *parent)
    : QPushButton(parent)
{
    // Every pixel of the face is ours.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget * /*old*/, QWidget *now) { focusMoved(now); });
}

void ColorButton::setBackColor(const QColor &color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void ColorButton::setForeColor(const QColor &color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    update();
}

void ColorButton::setHoverColor(const QColor &color)
{
    if (color == m_hoverColor)
        return;
    m_hoverColor = color;
    update();
}

QColor ColorButton::faceColor() const
{
    return m_backColor.isValid() ? m_backColor
                                 : palette().color(QPalette::Active, QPalette::Button);
}

QColor ColorButton::captionColor() const
{
    return m_foreColor.isValid() ? m_foreColor
                                 : palette().color(QPalette::Active, QPalette::ButtonText);
}

void ColorButton::enterEvent(QEnterEvent *event)
{
    // Entries and exits come in pairs; an unpaired one would lose the colour
    // to come back.
    if (!m_underPointer) {
        m_underPointer = true;
        m_backBeforeHover = m_backColor;
        setBackColor(m_hoverColor);
        update();
    }
    QPushButton::enterEvent(event);
}

void ColorButton::leaveEvent(QEvent *event)
{
    if (m_underPointer) {
        m_underPointer = false;
        setBackColor(m_backBeforeHover);
        update();
    }
    QPushButton::leaveEvent(event);
}

void ColorButton::keyPressEvent(QKeyEvent *event)
{
    // A held key is one press: its repeats would send the command again and
    // again.
    const bool repeat = m_heldKeys.isRepeat(*event);
    // Enter presses the focused button, as the outline around it promises,
    // in a main window as much as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasFocus()) {
        if (!repeat)
            click();
        return;
    }
    // Space clicks on its release; a repeat that pressed the button down
    // again would make the next release click once more.
    if (event->key() == Qt::Key_Space && repeat) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ColorButton::keyReleaseEvent(QKeyEvent *event)
{
    m_heldKeys.isRepeat(*event);
    QPushButton::keyReleaseEvent(event);
}

void ColorButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

// The button that Enter would press: the focused one when a push button has
// the focus, otherwise the default button.
bool ColorButton::isEnterTarget(const QWidget *focused) const
{
    if (qobject_cast<const QPushButton *>(focused))
        return focused == this;
    return isDefault();
}

void ColorButton::focusMoved(QWidget *now)
{
    // Focus leaving for another window leaves this window's choice as it was.
    if (now == nullptr || now->window() != window())
        return;
    setEnterTarget(isEnterTarget(now));
}

void ColorButton::setEnterTarget(bool enterTarget)
{
    if (enterTarget == m_isEnterTarget)
        return;
    m_isEnterTarget = enterTarget;
    update();
}

void ColorButton::paintEvent(QPaintEvent * /*event*/)
{
    // setDefault() tells nobody but repaints, so catch up with it here.
    m_isEnterTarget = isEnterTarget(window()->focusWidget());
    QPainter canvas(this);
    paintFace(canvas, rect(), {isDown(), !isEnabled(), hasFocus()});
}

void ColorButton::paintFace(QPainter &canvas, const QRect &rect, ItemState state)
{
    const QPalette &pal = palette();
    QRect face = rect;
    canvas.setRenderHint(QPainter::Antialiasing, false);

    // A 1-pixel outline drawn on a rectangle lies on its outermost pixels.
    const auto outline = [](const QRect &r) {
        return r.adjusted(0, 0, -1, -1);
    };

    if (m_isEnterTarget || state.focus) {
        canvas.setPen(QPen(pal.color(QPalette::Active, QPalette::Shadow), 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(outline(face));
        face.adjust(1, 1, -1, -1);
    }

    if (state.pressed) {
        canvas.setPen(QPen(pal.color(QPalette::Active, QPalette::Dark), 1));
        canvas.setBrush(pal.color(QPalette::Active, QPalette::Button));
        canvas.drawRect(outline(face));
        face.adjust(1, 1, -1, -1);
        face.translate(1, 1);
    } else {
        // The palette's current group gives the edge its disabled look.
        qDrawWinButton(&canvas, face, pal, false, nullptr);
        face.adjust(kSystemEdgeWidth, kSystemEdgeWidth, -kSystemEdgeWidth, -kSystemEdgeWidth);
    }

    canvas.fillRect(face, faceColor());

    const QString caption = text();
    if (state.disabled) {
        // Embossed like the system's greyed text: highlight one pixel down
        // and right, shadow on top. Drawn literally, ampersands included.
        const QFontMetrics metrics = canvas.fontMetrics();
        const int x = face.left() + (face.width() - metrics.horizontalAdvance(caption)) / 2;
        const int y = face.top() + (face.height() - metrics.height()) / 2 + metrics.ascent();
        canvas.setPen(pal.color(QPalette::Active, QPalette::Light));
        canvas.drawText(QPoint(x + 1, y + 1), caption);
        canvas.setPen(pal.color(QPalette::Active, QPalette::Dark));
        canvas.drawText(QPoint(x, y), caption);
    } else {
        canvas.setPen(captionColor());
        canvas.drawText(face, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    }

    if (m_isEnterTarget && state.focus)
        drawFocusRect(canvas, rect.adjusted(kFocusRectInset, kFocusRectInset, -kFocusRectInset,
                                            -kFocusRectInset));
}

void ColorButton::drawFocusRect(QPainter &canvas, const QRect &rect)
{
    // The dotted rectangle of the classic system look: every other pixel in
    // the inverse of the face, which is what it lies on. The toolkit's own
    // focus frame would tint the whole face and shows only after keyboard use.
    const QColor face = faceColor();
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
