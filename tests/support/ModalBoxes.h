#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs action while answering every modal message box it opens with answer
// (OK by default). Returns the boxes seen, in order.
QList<SeenBox> answeringBoxes(const std::function<void()> &action,
                              QMessageBox::StandardButton answer = QMessageBox::Ok);

// Waits up to timeoutMs for the event loop, answering any box that opens
// meanwhile (one appearing while nothing should is a finding).
QList<SeenBox> watchForBoxes(int timeoutMs);
