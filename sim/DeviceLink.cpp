/*
 * Connects the simulator to a real serial port. The constructor sets the line up and opens it or
 * throws; from then on arriving bytes go out through received(), and a fatal port error closes the
 * port and is announced once through lost().
 */
#include "sim/DeviceLink.h"

#include <QFileInfo>

#include <stdexcept>

namespace sim {

DeviceLink::DeviceLink(const QString &devicePath, QObject *parent)
    : SimLink(parent)
    , m_path(devicePath)
{
    // Locked under the device's own name, as the panel locks it.
    const QString device = QFileInfo(devicePath).canonicalFilePath();
    // The canonical path is empty when the device does not exist; the given path is then used, so
    // that open() fails and reports the error.
    m_port.setPortName(device.isEmpty() ? devicePath : device);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::TwoStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        throw std::runtime_error(QStringLiteral("Cannot open %1: %2")
                                     .arg(devicePath, m_port.errorString())
                                     .toStdString());
    }
    connect(&m_port, &QSerialPort::readyRead, this, [this] { Q_EMIT received(m_port.readAll()); });
    // Connected only after a successful open, so a failed one is reported by the exception alone.
    connect(&m_port, &QSerialPort::errorOccurred, this, &DeviceLink::onError);
}

// Bytes written after the port has closed are dropped silently.
void DeviceLink::write(const QByteArray &bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

void DeviceLink::close()
{
    if (m_port.isOpen())
        m_port.close();
}

void DeviceLink::onError(QSerialPort::SerialPortError error)
{
    // These repeat for as long as the port stays open: close once and stop.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    // Read before closing, because close() resets the error text.
    const QString reason = m_port.errorString();
    m_port.close();
    Q_EMIT lost(reason);
}

} // namespace sim
