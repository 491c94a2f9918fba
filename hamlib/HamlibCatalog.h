#pragma once

#include "hamlib/HamlibCapabilities.h"

#include <QList>
#include <QString>
#include <QStringList>

// One rotator model as libhamlib lists it (rotctl -l and -u say the same).
struct HamlibModel {
    // How Hamlib reaches the rotator: nothing (its dummy), a serial device,
    // a HOST:PORT, or anything else (USB, parallel port, ...).
    enum class Port { None, Serial, Network, Other };

    int number = 0;
    QString maker;
    QString name;
    QString version;
    QString status; // Hamlib's word for its back end: Alpha, Untested, Beta, Stable, Buggy
    Port port = Port::None;
    int serialRateMin = 0; // baud; 0 where Hamlib gives none
    int serialRateMax = 0;
    // Where Hamlib looks without a device given (rot_pathname).
    QString defaultDevice;
    // The settings it takes (rotctl -C KEY=VALUE), Hamlib's common ones and
    // the back end's own.
    QStringList settings;
    // As the model's table says; a rotator reached over the network learns
    // its real ranges from the other end when it is opened.
    HamlibCapabilities capabilities;

    // "Hamlib Dummy", "Yaesu GS-232B".
    QString title() const { return maker + QLatin1Char(' ') + name; }
};

// The rotator models known, sorted by number. Plain data: the options' tests
// make one of their own; installed() reads libhamlib's.
class HamlibCatalog {
public:
    HamlibCatalog() = default;
    explicit HamlibCatalog(QList<HamlibModel> models);

    // Every rotator model of the libhamlib the program runs with, read once
    // (a quick look at Hamlib's tables: nothing is opened).
    static const HamlibCatalog &installed();

    const QList<HamlibModel> &models() const { return m_models; }
    // The model with that number, or null.
    const HamlibModel *find(int number) const;
    // What a model that is not there is called ("Hamlib model 9999").
    static QString unknownModelName(int number);

private:
    QList<HamlibModel> m_models;
};
