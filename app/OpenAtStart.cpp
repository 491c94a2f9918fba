#include "app/OpenAtStart.h"

#include "rotator/Rotator.h"
#include "ui/MainWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// How often to look whether the window has filled its list.
constexpr int kActivationCheckMs = 10;

} // namespace

void openAtStart(MainWindow *window, Rotator *session, const QString &path)
{
    if (!window->hasActivated()) {
        QTimer::singleShot(kActivationCheckMs, window,
                           [window, session, path] { openAtStart(window, session, path); });
        return;
    }
    // The controls by the object names operators' tools use.
    auto *list = window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    auto *selectPort = window->findChild<QPushButton *>(QStringLiteral("Button1"));
    const QList<QListWidgetItem *> items =
        list ? list->findItems(path, Qt::MatchExactly) : QList<QListWidgetItem *>();
    if (selectPort && !items.isEmpty()) {
        list->setCurrentItem(items.first());
        selectPort->click();
        return;
    }
    // Not offered (gone since the start, or never there): the session's
    // error comes up in the window's box.
    session->openPort(path);
}
