#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application's error box: a critical message box titled with the
// application's name, with a full stop appended to the message when its last
// character's code lies above that of the full stop. The program goes on.
void showErrorBox(QWidget *parent, const QString &message);

// Runs handler; an exception that ends it is shown in the error box.
void runGuarded(QWidget *parent, const std::function<void()> &handler);

// The box's text for message.
QString errorBoxText(const QString &message);
