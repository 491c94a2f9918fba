#include "ui/CursorBlinkTimeout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWindow>

namespace {

// Qt blinks no cursor at a flash time below this (a half period of 0 ms).
constexpr int kShortestBlinkingFlashTime = 2;
// A flash time of -1 is no setting of the application's own: the platform
// theme's, that is the desktop's, applies.
constexpr int kDesktopFlashTime = -1;

bool isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    case QEvent::MouseMove:
        // Qt itself sends moves when a widget appears under a resting pointer.
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

CursorBlinkTimeout::CursorBlinkTimeout(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_rule(timeoutMs, 0)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CursorBlinkTimeout::wake);
    // Coming back to the window is an interaction too, as on GTK desktops.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (window)
            takeInput();
    });
    QCoreApplication::instance()->installEventFilter(this);
    armTimer();
}

CursorBlinkTimeout::~CursorBlinkTimeout()
{
    startBlinking();
}

bool CursorBlinkTimeout::eventFilter(QObject * /*watched*/, QEvent *event)
{
    if (isInput(event))
        takeInput();
    return false;
}

void CursorBlinkTimeout::takeInput()
{
    if (m_rule.input(m_clock.elapsed()))
        startBlinking();
    // While blinking, the timer already runs; it finds the later input when it
    // wakes and waits out the rest, so a moving mouse does not restart it at
    // every step.
    if (!m_timer.isActive())
        armTimer();
}

void CursorBlinkTimeout::wake()
{
    if (m_rule.wake(m_clock.elapsed()))
        stopBlinking();
    armTimer();
}

void CursorBlinkTimeout::armTimer()
{
    const std::optional<qint64> due = m_rule.nextWake();
    if (!due) {
        m_timer.stop();
        return;
    }
    m_timer.start(int(qMax<qint64>(0, *due - m_clock.elapsed())));
}

void CursorBlinkTimeout::stopBlinking()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    if (m_holdingFlashTime || hints->cursorFlashTime() < kShortestBlinkingFlashTime)
        return;
    m_holdingFlashTime = true;
    // Open line edits restart their cursor from this, shown.
    hints->setCursorFlashTime(0);
}

void CursorBlinkTimeout::startBlinking()
{
    if (!m_holdingFlashTime)
        return;
    m_holdingFlashTime = false;
    QGuiApplication::styleHints()->setCursorFlashTime(kDesktopFlashTime);
}
