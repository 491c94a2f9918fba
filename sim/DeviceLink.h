#pragma once

#include "sim/SimLink.h"

#include <QSerialPort>

namespace sim {

// A real serial device (an adapter wired to the panel's port, or one end of
// a null-modem pair), at the controller's 9600 baud, 8 data bits, no parity,
// 2 stop bits, no flow control.
class DeviceLink : public SimLink {
    Q_OBJECT

public:
    // Throws std::runtime_error when the device cannot be opened.
    explicit DeviceLink(const QString &devicePath, QObject *parent = nullptr);

    QString path() const override { return m_path; }
    void write(const QByteArray &bytes) override;
    void close() override;

private:
    void onError(QSerialPort::SerialPortError error);

    QString m_path;
    QSerialPort m_port;
};

} // namespace sim
