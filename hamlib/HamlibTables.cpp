/*
 * Translates Hamlib's port types, capability table and configuration into the panel's own values.
 * The functions keep no state; what they are given comes from the caller, including the azimuth
 * and elevation limits.
 */
#include "hamlib/HamlibTables.h"

namespace hamlib {

// Network and UDP ports count as one kind, and a port type not listed becomes Other.
HamlibModel::Port portOf(rig_port_t port)
{
    switch (port) {
    case RIG_PORT_NONE:
        return HamlibModel::Port::None;
    case RIG_PORT_SERIAL:
        return HamlibModel::Port::Serial;
    case RIG_PORT_NETWORK:
    case RIG_PORT_UDP_NETWORK:
        return HamlibModel::Port::Network;
    default:
        return HamlibModel::Port::Other;
    }
}

HamlibCapabilities capabilitiesOf(const struct rot_caps *caps, double minAzimuth, double maxAzimuth,
                                  double minElevation, double maxElevation)
{
    HamlibCapabilities capabilities;
    capabilities.minAzimuth = minAzimuth;
    capabilities.maxAzimuth = maxAzimuth;
    // Some back ends (Easycomm, the network rotator) say "other" for their
    // type: then a range of elevation is what tells.
    const bool elevation = (caps->rot_type & ROT_FLAG_ELEVATION) != 0 ||
                           (caps->rot_type == ROT_TYPE_OTHER && maxElevation > minElevation);
    // With type "other", limits of 0 to 90 give elevation, while 0 to 0 give none.
    capabilities.hasElevation = elevation;
    capabilities.minElevation = elevation ? minElevation : 0;
    capabilities.maxElevation = elevation ? maxElevation : 0;
    // A back end leaves the function pointer null for what it does not implement.
    capabilities.canGoTo = caps->set_position != nullptr;
    capabilities.canTurn = caps->move != nullptr;
    capabilities.canStop = caps->stop != nullptr;
    capabilities.canPark = caps->park != nullptr;
    capabilities.hasPowerSwitch = false;
    capabilities.pollIntervalMs = kHamlibPollIntervalMs;
    return capabilities;
}

QString deviceOf(ROT *rot)
{
    const token_t token = rot_token_lookup(rot, "rot_pathname");
    // RIG_CONF_END means the model has no such setting, so the name is empty, as it is when
    // reading fails.
    if (token == RIG_CONF_END)
        return {};
    char path[HAMLIB_FILPATHLEN] = {};
    if (rot_get_conf2(rot, token, path, int(sizeof path)) != RIG_OK)
        return {};
    return QString::fromLocal8Bit(path);
}

} // namespace hamlib
