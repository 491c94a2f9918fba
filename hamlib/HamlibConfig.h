#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>
#include <utility>

// Which rotator Hamlib is to drive and how to reach it: what rotctl's -m, -r,
// -s and -C say, as the panel's --hamlib-* options and its settings give it.
struct HamlibConfig {
    // Hamlib's number for the rotator model (rotctl -l); 0: none chosen.
    int model = 0;
    // A serial device's path or HOST:PORT; empty: the model's own default.
    QString device;
    // Baud; none: the model's own.
    std::optional<int> serialSpeed;
    // Further settings of Hamlib's (rotctl -C KEY=VALUE), in the order given,
    // applied after the device and the speed.
    QList<std::pair<QString, QString>> settings;

    bool isValid() const { return model > 0; }
    friend bool operator==(const HamlibConfig &, const HamlibConfig &) = default;
};

Q_DECLARE_METATYPE(HamlibConfig)
