#pragma once

#include "hamlib/HamlibCapabilities.h"
#include "hamlib/HamlibCatalog.h"
#include "hamlib/HamlibConfig.h"
#include "hamlib/HamlibFailures.h"
#include "hamlib/HamlibLinkRules.h"
#include "rotator/LinkError.h"

#include <QMetaType>
#include <QString>

#include <optional>

struct s_rot;

// How one call into Hamlib went.
struct HamlibCallResult {
    HamlibOutcome outcome = HamlibOutcome::Done;
    LinkError error;                 // why, unless Done
    HamlibPosition position;         // a poll's answer
    HamlibCapabilities capabilities; // an open's: with the rotator's real ranges
};

Q_DECLARE_METATYPE(HamlibCallResult)

// One rotator's Hamlib handle (ROT), used from one thread only: the
// rotator's worker. Every call blocks as long as Hamlib takes; HamlibRotator
// never makes them on its own thread.
class HamlibDevice {
public:
    HamlibDevice() = default;
    ~HamlibDevice();
    HamlibDevice(const HamlibDevice &) = delete;
    HamlibDevice &operator=(const HamlibDevice &) = delete;

    // Closes whatever is open, then opens the configured rotator: its
    // handle, its settings, and the device, which is looked at first where
    // it is a serial one (missing, not a serial device, not open to this
    // account), so the reason is clear and the open quick.
    HamlibCallResult open(const HamlibConfig &config);
    // A poll, go-to, turn, stop or park on the open rotator. A call after
    // which the device has gone (Gone) closes it.
    HamlibCallResult call(const HamlibCallOrder &order);
    void close();

    bool isOpen() const { return m_open; }

private:
    HamlibCallResult failedOpen(const LinkError &error);

    s_rot *m_rot = nullptr;
    bool m_open = false;
    HamlibModel::Port m_port = HamlibModel::Port::None;
    QString m_device; // what errors name: the device, or the model's name without one
    QString m_path;   // the device Hamlib opened
    HamlibCapabilities m_capabilities;
    std::optional<double> m_lastElevation;
};
