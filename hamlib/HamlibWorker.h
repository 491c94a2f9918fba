#pragma once

#include "hamlib/HamlibDevice.h"

#include <QObject>

// The rotator's worker: lives on a thread of its own, where every Hamlib
// call of one HamlibRotator is made, one at a time, in the order asked. It
// sleeps in the thread's event loop between calls. HamlibRotator speaks to
// it through queued calls and hears callEnded().
class HamlibWorker : public QObject {
    Q_OBJECT

public:
    explicit HamlibWorker(QObject *parent = nullptr);

    void open(const HamlibConfig &config);
    void call(const HamlibCallOrder &order);
    void close();
    // Closes the device and ends the thread's event loop.
    void finish();

Q_SIGNALS:
    void callEnded(const HamlibCallResult &result);

private:
    HamlibDevice m_device;
};
