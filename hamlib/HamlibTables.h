#pragma once

#include "hamlib/HamlibCapabilities.h"
#include "hamlib/HamlibCatalog.h"

#include <QString>

#include <hamlib/rotator.h>

// Reading Hamlib's own tables into the panel's values. Inside the library only:
// whoever includes this includes libhamlib's headers.
namespace hamlib {

HamlibModel::Port portOf(rig_port_t port);

// A model's capabilities, with the ranges given: the table's own, or those
// of an open rotator (its state, which a network rotator takes from the
// other end).
HamlibCapabilities capabilitiesOf(const struct rot_caps *caps, double minAzimuth, double maxAzimuth,
                                  double minElevation, double maxElevation);

// The device a handle will open (its rot_pathname setting).
QString deviceOf(ROT *rot);

} // namespace hamlib
