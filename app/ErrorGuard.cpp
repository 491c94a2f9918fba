/*
 * Runs a handler and turns an exception that leaves it into a modal error box, its text finished
 * by errorBoxText().
 */
#include "app/ErrorGuard.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void runGuarded(QWidget *parent, const std::function<void()> &handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception &e) {
        // Copied here, because the exception is gone once the catch block ends and the box is
        // shown after it.
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unexpected error");
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    errorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}
