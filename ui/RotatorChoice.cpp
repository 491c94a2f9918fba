/*
 * Turns a rotator choice into the texts the settings file keeps and back again. storedFormOf()
 * writes a choice out; resolve() passes stored texts through optionValuesOf() to
 * hamlib::parseOptions, so both the file and the command line answer to one set of rules.
 * describe() words the errors that parsing gives.
 */
#include "ui/RotatorChoice.h"

#include <QCoreApplication>

namespace rotatorchoice {

namespace {

// Gives the free functions below a tr() with a translation context of its own.
class Words {
    Q_DECLARE_TR_FUNCTIONS(RotatorChoice)
};

// "Yaesu GS-232B (model 603)".
QString modelText(const HamlibOptionsError &error)
{
    return Words::tr("%1 (model %2)").arg(error.modelTitle).arg(error.model);
}

} // namespace

// Values that are not set stay absent instead of becoming empty texts, because resolve() takes any
// value present as a sign of a Hamlib rotator. The kind is stored on its own, so a controller can
// carry the rotator remembered with it.
StoredRotator storedFormOf(const RotatorChoice &choice)
{
    StoredRotator stored;
    stored.kind = choice.kind;
    const HamlibConfig &config = choice.hamlib;
    if (!config.isValid())
        return stored;
    stored.model = QString::number(config.model);
    if (!config.device.isEmpty())
        stored.device = config.device;
    if (config.serialSpeed)
        stored.speed = QString::number(*config.serialSpeed);
    for (const auto &[key, value] : config.settings)
        stored.settings.append(key + QLatin1Char('=') + value);
    return stored;
}

HamlibOptionValues optionValuesOf(const StoredRotator &stored)
{
    HamlibOptionValues values;
    values.model = stored.model;
    values.device = stored.device;
    values.speed = stored.speed;
    values.settings = stored.settings;
    return values;
}

Result<RotatorChoice, HamlibOptionsError> resolve(const StoredRotator &stored,
                                                  const HamlibCatalog &catalog)
{
    RotatorChoice choice;
    choice.kind = stored.kind;
    const bool anyHamlibValue =
        stored.model || stored.device || stored.speed || !stored.settings.isEmpty();
    // A controller without Hamlib values has nothing to check. A Hamlib choice without values goes
    // on, so that the parser can say what is wrong.
    if (!choice.isHamlib() && !anyHamlibValue)
        return choice;
    const HamlibOptions parsed = hamlib::parseOptions(optionValuesOf(stored), catalog);
    if (parsed.error) {
        if (choice.isHamlib())
            return *parsed.error;
        return choice;
    }
    if (parsed.config)
        choice.hamlib = *parsed.config;
    return choice;
}

// The reasons start in lower case where they can and have no full stop; RotatorDialog makes
// sentences of them.
QString describe(const HamlibOptionsError &error)
{
    using Error = HamlibOptionsError;
    // NotAPositiveNumber is reported for the model and for the speed, and only the option tells
    // which.
    const bool speed = error.option == QLatin1String(hamlib::kSpeedOption);
    switch (error.kind) {
    case Error::ModelMissing:
        return Words::tr("no rotator model is chosen");
    case Error::NotAPositiveNumber:
        if (speed)
            return Words::tr("the speed \"%1\" is not a whole number of baud above 0")
                .arg(error.value);
        return Words::tr("the model \"%1\" is not a whole number above 0").arg(error.value);
    case Error::NoSuchModel:
        return Words::tr("this Hamlib has no rotator model %1").arg(error.model);
    case Error::EmptyDevice:
        return Words::tr("no device is given");
    case Error::NoDeviceTaken:
        return Words::tr("%1 is reached through no device").arg(modelText(error));
    case Error::NotHostAndPort:
        return Words::tr("%1 is reached over the network: its device is HOST:PORT, such as "
                         "127.0.0.1:4533, not \"%2\"")
            .arg(modelText(error), error.value);
    case Error::NotSerialModel:
        return Words::tr("%1 is not reached through a serial line and takes no speed")
            .arg(modelText(error));
    case Error::SpeedOutOfRange:
        return Words::tr("%1 takes %2 to %3 baud, not %4")
            .arg(modelText(error))
            .arg(error.lowest)
            .arg(error.highest)
            .arg(error.value);
    case Error::MalformedSetting:
        return Words::tr("the setting \"%1\" is not KEY=VALUE").arg(error.value);
    case Error::UnknownSetting:
        // Both texts go in with one call, so a "%2" inside the first is not taken for a place
        // marker.
        return Words::tr("%1 has no setting \"%2\"").arg(modelText(error), error.value);
    }
    // The switch has no default, which lets a compiler warn when a kind is added without its
    // wording.
    return QString();
}

} // namespace rotatorchoice
