/*
 * Registers the signals' argument types with Qt so queued connections can carry them.
 */
#include "rotator/Rotator.h"

Rotator::Rotator(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<LinkError>();
    qRegisterMetaType<RotatorCapabilities>();
}
