#pragma once

#include "hamlib/HamlibCatalog.h"
#include "hamlib/HamlibConfig.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// The command line's choice of a Hamlib rotator, as rotctl users know it:
//   --hamlib-model N                 the model (rotctl -m), from --hamlib-list
//   --hamlib-device PATH|HOST:PORT   its serial device or network address (-r)
//   --hamlib-speed BAUD              the serial speed (-s)
//   --hamlib-conf KEY=VALUE[,...]    Hamlib's further settings (-C); may be repeated
//   --hamlib-list                    print the models Hamlib knows
// Parsing is plain code against a catalogue of models, so a wrong number,
// a model Hamlib does not have, a malformed setting or one the model does
// not take is refused with the reason before anything is opened.

// Why the options were refused: a kind and what it names.
struct HamlibOptionsError {
    enum Kind {
        ModelMissing,       // another --hamlib-* option without --hamlib-model
        NotAPositiveNumber, // the model or speed is not a whole number above 0
        NoSuchModel,        // Hamlib has no rotator model with that number
        EmptyDevice,        // --hamlib-device with nothing in it
        NoDeviceTaken,      // the model is reached through no device (the dummy)
        NotHostAndPort,     // the model is reached over the network; the device is not HOST:PORT
        NotSerialModel,     // --hamlib-speed for a model not on a serial line
        SpeedOutOfRange,    // outside the serial speeds the model takes
        MalformedSetting,   // an item of --hamlib-conf that is not KEY=VALUE
        UnknownSetting,     // a KEY the model does not take
    };

    Kind kind = ModelMissing;
    QString option; // the option at fault, without dashes
    QString value;  // the text at fault
    int model = 0;
    QString modelTitle;
    int lowest = 0; // SpeedOutOfRange: the model's speeds
    int highest = 0;

    friend bool operator==(const HamlibOptionsError &, const HamlibOptionsError &) = default;
};

// The options as given (none: not on the command line).
struct HamlibOptionValues {
    std::optional<QString> model;
    std::optional<QString> device;
    std::optional<QString> speed;
    QStringList settings; // each --hamlib-conf's value
    bool list = false;
};

// What the command line asks of Hamlib.
struct HamlibOptions {
    bool listModels = false;
    // A rotator to drive: --hamlib-model given and every option good.
    std::optional<HamlibConfig> config;
    std::optional<HamlibOptionsError> error;
};

namespace hamlib {

inline constexpr char kModelOption[] = "hamlib-model";
inline constexpr char kDeviceOption[] = "hamlib-device";
inline constexpr char kSpeedOption[] = "hamlib-speed";
inline constexpr char kConfOption[] = "hamlib-conf";
inline constexpr char kListOption[] = "hamlib-list";

// The five options, for the program's QCommandLineParser.
QList<QCommandLineOption> commandLineOptions();
// What a parser that took commandLineOptions() was given.
HamlibOptionValues valuesFrom(const QCommandLineParser &parser);

HamlibOptions parseOptions(const HamlibOptionValues &given, const HamlibCatalog &catalog);

// The reason, in words, for the command line.
QString describe(const HamlibOptionsError &error);

// What --hamlib-list prints: one line a model, sorted by number, with its
// maker, name, version and Hamlib's status of its back end, under a heading.
QString modelListing(const HamlibCatalog &catalog);

} // namespace hamlib
