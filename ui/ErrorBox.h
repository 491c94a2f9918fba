#pragma once

#include <QString>

class QWidget;

// The application's error box: a critical message box titled with the
// application's name, with a full stop appended to the message when its last
// character's code lies above that of the full stop. The program goes on.
void showErrorBox(QWidget *parent, const QString &message);

// The box's text for message.
QString errorBoxText(const QString &message);
