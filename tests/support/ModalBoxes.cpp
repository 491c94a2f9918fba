/*
 * Answers modal message boxes from a timer while a test's action runs, recording each one. The
 * timer still fires when a box blocks its caller, because the box runs its own event loop;
 * clicking a button there lets the action go on.
 */
#include "support/ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

namespace {

class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    QList<SeenBox> seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("answeredByTest").toBool())
            return;
        // Marks the box before the click, so later ticks neither record nor answer it again while
        // it is still the active modal widget.
        box->setProperty("answeredByTest", true);
        // What the operator reads, also where the box is laid out as rich text.
        const QString text = box->textFormat() == Qt::RichText
                                 ? QTextDocumentFragment::fromHtml(box->text()).toPlainText()
                                 : box->text();
        seen.append({box->windowTitle(), text, box->icon()});
        QAbstractButton *button = box->button(m_answer);
        // A box without the wanted button gets its first one clicked, so the action is not left
        // blocked.
        if (!button)
            button = box->buttons().value(0);
        if (button)
            button->click();
    }

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

} // namespace

QList<SeenBox> answeringBoxes(const std::function<void()> &action,
                              QMessageBox::StandardButton answer)
{
    BoxAnswerer answerer(answer);
    action();
    return answerer.seen;
}

QList<SeenBox> watchForBoxes(int timeoutMs)
{
    BoxAnswerer answerer(QMessageBox::Ok);
    QTest::qWait(timeoutMs);
    return answerer.seen;
}
