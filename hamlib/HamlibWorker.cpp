/*
 * Runs each order on m_device to its end, then answers with one callEnded(); finish() alone sends
 * no answer.
 */
#include "hamlib/HamlibWorker.h"

#include <QThread>

HamlibWorker::HamlibWorker(QObject *parent)
    : QObject(parent)
{
}

void HamlibWorker::open(const HamlibConfig &config)
{
    Q_EMIT callEnded(m_device.open(config));
}

void HamlibWorker::call(const HamlibCallOrder &order)
{
    Q_EMIT callEnded(m_device.call(order));
}

void HamlibWorker::close()
{
    m_device.close();
    // Closing yields no result, so a default one reports it done.
    Q_EMIT callEnded(HamlibCallResult{});
}

void HamlibWorker::finish()
{
    m_device.close();
    thread()->quit();
}
