#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace sim {

// The simulator's end of the serial line: a pseudo-terminal or a real device.
class SimLink : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The path the panel opens (the link, the pseudo-terminal or the device).
    virtual QString path() const = 0;
    // Queues bytes for the line; they leave as soon as the line takes them.
    virtual void write(const QByteArray &bytes) = 0;
    // Closes the line for good (and removes a link it made).
    virtual void close() = 0;

Q_SIGNALS:
    void received(const QByteArray &bytes);
    // The line failed and is closed; the simulator cannot go on.
    void lost(const QString &reason);
};

} // namespace sim
