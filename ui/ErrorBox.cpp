#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcErrors, "ombrel.errors")

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(QWidget *parent, const QString &message)
{
    // Also on standard error, for whoever runs the panel from a terminal or a service.
    qCWarning(lcErrors).noquote() << errorBoxText(message);
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    errorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}
