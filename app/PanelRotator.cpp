#include "app/PanelRotator.h"

#include "hamlib/HamlibSession.h"
#include "rotator/RotatorSession.h"

#include <QTimer>

namespace {

// Time for the old rotator's Stop to leave before it is closed: the
// controller's line takes it in milliseconds, a Hamlib rotator's worker
// makes the call before the close.
constexpr int kStopBeforeCloseMs = 500;

} // namespace

PanelRotator::PanelRotator(const RotatorChoice &choice, QObject *parent)
    : QObject(parent)
    , m_choice(choice)
    , m_rotator(make(choice, this))
{
}

Rotator *PanelRotator::make(const RotatorChoice &choice, QObject *parent)
{
    if (choice.isHamlib())
        return new HamlibSession(choice.hamlib, parent);
    return new RotatorSession(parent);
}

void PanelRotator::openIfItKnowsItsDevice()
{
    if (!m_rotator->capabilities().takesPortFromList)
        m_rotator->openOrAwaitPort(QString());
}

void PanelRotator::switchTo(const RotatorChoice &choice)
{
    // This controller chosen again (with other Hamlib values remembered
    // beside it): its session, and the port it holds, stay.
    if (!choice.isHamlib() && !m_choice.isHamlib()) {
        m_choice = choice;
        return;
    }
    Rotator *old = m_rotator;
    m_choice = choice;
    m_rotator = make(choice, this);
    // The antenna's settings go with the antenna, whichever rotator turns it.
    m_rotator->setAntennaSettings(old->antennaSettings());
    Q_EMIT switched(m_rotator);
    openIfItKnowsItsDevice();

    // Nothing of the old one reaches a client any more.
    old->disconnect();
    if (old->isConnected())
        old->stop();
    QTimer::singleShot(kStopBeforeCloseMs, old, [old] {
        old->closePort();
        old->deleteLater();
    });
}
