#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application's error box: an exception that ends a handler is shown in
// a critical message box and the program goes on.
void runGuarded(QWidget *parent, const std::function<void()> &handler);

// The box's text: the message with a full stop appended when its last
// character's code lies above that of the full stop.
QString errorBoxText(const QString &message);
