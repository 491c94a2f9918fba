#pragma once

#include <QSerialPort>
#include <QSignalSpy>

// Errors a QSerialPort reported, leaving out the NoError that clearing emits.
inline int realErrors(const QSignalSpy &portErrors)
{
    int count = 0;
    for (const QList<QVariant> &error : portErrors) {
        if (error.first().value<QSerialPort::SerialPortError>() != QSerialPort::NoError)
            ++count;
    }
    return count;
}
