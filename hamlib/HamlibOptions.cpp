/*
 * Turns the command line's options for a Hamlib rotator into a checked configuration or a single
 * error. The parser must have taken the options of commandLineOptions() and processed the
 * arguments before valuesFrom() copies out what was given. parseOptions() then checks those values
 * against the catalog and stops at the first fault, which describe() puts into words.
 * modelListing() stands apart and lays the catalog out as a table. Nothing is printed here: the
 * texts are returned to the caller.
 */
#include "hamlib/HamlibOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>

namespace hamlib {

namespace {

// Gives the free functions here a tr() with the translation context "HamlibOptions"; changing that
// name would detach existing translations.
class Words {
    Q_DECLARE_TR_FUNCTIONS(HamlibOptions)
};

QString text(const char *option)
{
    return QString::fromLatin1(option);
}

// A whole number above 0, or none.
std::optional<int> positiveNumber(const QString &value)
{
    // Base 10 refuses "0x10", and a number too large for an int fails as well, so neither wraps
    // round nor passes as 0.
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    if (!ok || number <= 0)
        return std::nullopt;
    return number;
}

// "host:port" or "[address]:port", with a port of 1..65535.
bool isHostAndPort(const QString &device)
{
    // The last colon is the one before the port. A position of 0 is refused too, as ":4533" has no
    // host.
    const qsizetype colon = device.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = device.left(colon);
    // Brackets come as a pair or not at all: "[::1:4533" is refused here.
    if (host.startsWith(QLatin1Char('[')) != host.endsWith(QLatin1Char(']')))
        return false;
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty() || host.contains(QLatin1Char(' ')))
        return false;
    // A bare IPv6 address has colons of its own: it needs the brackets.
    if (host.contains(QLatin1Char(':')) && !device.startsWith(QLatin1Char('[')))
        return false;
    // positiveNumber() trims its text, so "host: 4533" would pass without the separate look for a
    // space.
    const std::optional<int> port = positiveNumber(device.mid(colon + 1));
    return port && *port <= 65535 && !device.mid(colon + 1).contains(QLatin1Char(' '));
}

HamlibOptionsError errorOf(HamlibOptionsError::Kind kind, const char *option, const QString &value,
                           const HamlibModel *model = nullptr)
{
    HamlibOptionsError error;
    error.kind = kind;
    error.option = text(option);
    error.value = value;
    if (model) {
        error.model = model->number;
        error.modelTitle = model->title();
    }
    return error;
}

// A refusal still carries the wish for the model list, so the caller can see both; no
// configuration is set in it.
HamlibOptions refused(const HamlibOptionsError &error, bool list)
{
    HamlibOptions options;
    options.listModels = list;
    options.error = error;
    return options;
}

} // namespace

QList<QCommandLineOption> commandLineOptions()
{
    return {
        QCommandLineOption(text(kModelOption),
                           Words::tr("Drive the rotator of Hamlib's model <number> (see "
                                     "--hamlib-list) instead of the panel's own controller."),
                           Words::tr("number")),
        QCommandLineOption(text(kDeviceOption),
                           Words::tr("The Hamlib rotator's serial device, or HOST:PORT for one "
                                     "reached over the network."),
                           Words::tr("device")),
        QCommandLineOption(text(kSpeedOption),
                           Words::tr("The Hamlib rotator's serial speed in baud."),
                           Words::tr("baud")),
        QCommandLineOption(text(kConfOption),
                           Words::tr("Further Hamlib settings for the rotator, as rotctl -C "
                                     "takes them."),
                           Words::tr("key=value,...")),
        QCommandLineOption(text(kListOption),
                           Words::tr("Print the rotator models Hamlib knows, and exit.")),
    };
}

// An option not given stays unset, which differs from one given with an empty value: the latter
// reaches parseOptions() and is refused there. Of a repeated model, device or speed the parser
// gives the last, while the settings keep every occurrence.
HamlibOptionValues valuesFrom(const QCommandLineParser &parser)
{
    HamlibOptionValues values;
    if (parser.isSet(text(kModelOption)))
        values.model = parser.value(text(kModelOption));
    if (parser.isSet(text(kDeviceOption)))
        values.device = parser.value(text(kDeviceOption));
    if (parser.isSet(text(kSpeedOption)))
        values.speed = parser.value(text(kSpeedOption));
    values.settings = parser.values(text(kConfOption));
    values.list = parser.isSet(text(kListOption));
    return values;
}

HamlibOptions parseOptions(const HamlibOptionValues &given, const HamlibCatalog &catalog)
{
    using Error = HamlibOptionsError;
    const bool list = given.list;
    // Without a model the other options have nothing to apply to, so they are refused rather than
    // ignored: device first, then speed, then settings. With none of them given the result has
    // neither error nor configuration.
    if (!given.model) {
        if (given.device)
            return refused(errorOf(Error::ModelMissing, kDeviceOption, *given.device), list);
        if (given.speed)
            return refused(errorOf(Error::ModelMissing, kSpeedOption, *given.speed), list);
        if (!given.settings.isEmpty())
            return refused(errorOf(Error::ModelMissing, kConfOption, given.settings.first()), list);
        HamlibOptions options;
        options.listModels = list;
        return options;
    }

    const std::optional<int> number = positiveNumber(*given.model);
    if (!number)
        return refused(errorOf(Error::NotAPositiveNumber, kModelOption, *given.model), list);
    const HamlibModel *model = catalog.find(*number);
    if (!model) {
        // There is no catalog entry to pass to errorOf(), so the number asked for is put in by
        // hand for the message.
        HamlibOptionsError error = errorOf(Error::NoSuchModel, kModelOption, *given.model);
        error.model = *number;
        return refused(error, list);
    }

    // Filled in step by step, but handed back only at the end: a refusal on the way never returns
    // a half-made configuration.
    HamlibConfig config;
    config.model = model->number;
    if (given.device) {
        // Trimmed before the checks, so a device of spaces alone counts as empty. The trimmed text
        // is also what is stored.
        const QString device = given.device->trimmed();
        if (device.isEmpty())
            return refused(errorOf(Error::EmptyDevice, kDeviceOption, *given.device, model), list);
        if (model->port == HamlibModel::Port::None)
            return refused(errorOf(Error::NoDeviceTaken, kDeviceOption, device, model), list);
        if (model->port == HamlibModel::Port::Network && !isHostAndPort(device))
            return refused(errorOf(Error::NotHostAndPort, kDeviceOption, device, model), list);
        config.device = device;
    }

    if (given.speed) {
        const std::optional<int> speed = positiveNumber(*given.speed);
        if (!speed)
            return refused(errorOf(Error::NotAPositiveNumber, kSpeedOption, *given.speed), list);
        if (model->port != HamlibModel::Port::Serial)
            return refused(errorOf(Error::NotSerialModel, kSpeedOption, *given.speed, model), list);
        // The range is checked only when the catalog gives both ends; with either at 0, any
        // positive speed passes. Both ends are allowed: for 1200 to 9600, 9600 is taken and 19200
        // refused.
        if (model->serialRateMin > 0 && model->serialRateMax > 0 &&
            (*speed < model->serialRateMin || *speed > model->serialRateMax)) {
            HamlibOptionsError error =
                errorOf(Error::SpeedOutOfRange, kSpeedOption, *given.speed, model);
            error.lowest = model->serialRateMin;
            error.highest = model->serialRateMax;
            return refused(error, list);
        }
        config.serialSpeed = *speed;
    }

    for (const QString &value : given.settings) {
        // A comma always divides, so a value cannot hold one: "a=1,2" gives "a=1" and "2", and the
        // "2" is refused for want of an equals sign. An empty item, as from a comma at the end, is
        // refused in the same way.
        for (const QString &item : value.split(QLatin1Char(','))) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            const QString key = item.left(equals).trimmed();
            if (equals < 0 || key.isEmpty() || key.contains(QLatin1Char(' ')))
                return refused(errorOf(Error::MalformedSetting, kConfOption, item, model), list);
            if (!model->settings.contains(key))
                return refused(errorOf(Error::UnknownSetting, kConfOption, key, model), list);
            // The value is all that follows the first equals sign, spaces included: "key = a=b"
            // gives the key "key" and the value " a=b". A key given twice is kept twice, in the
            // order given.
            config.settings.append({key, item.mid(equals + 1)});
        }
    }

    HamlibOptions options;
    options.listModels = list;
    options.config = config;
    return options;
}

QString describe(const HamlibOptionsError &error)
{
    const QString option = QStringLiteral("--") + error.option;
    // There is no default, so a compiler that warns about unhandled enum values can point out a
    // kind added without its message; such a kind would get the empty text at the end.
    switch (error.kind) {
    case HamlibOptionsError::ModelMissing:
        return Words::tr("%1 needs --hamlib-model").arg(option);
    case HamlibOptionsError::NotAPositiveNumber:
        return Words::tr("%1: \"%2\" is not a whole number above 0").arg(option, error.value);
    case HamlibOptionsError::NoSuchModel:
        return Words::tr("%1: Hamlib has no rotator model %2 (--hamlib-list shows them)")
            .arg(option)
            .arg(error.model);
    case HamlibOptionsError::EmptyDevice:
        return Words::tr("%1: no device given").arg(option);
    case HamlibOptionsError::NoDeviceTaken:
        return Words::tr("%1: model %2 (%3) is reached through no device")
            .arg(option)
            .arg(error.model)
            .arg(error.modelTitle);
    case HamlibOptionsError::NotHostAndPort:
        // The title and the value go in with one arg() call, so a marker such as "%4" inside a
        // title is not replaced by the value.
        return Words::tr("%1: model %2 (%3) is reached over the network: give HOST:PORT, not "
                         "\"%4\"")
            .arg(option)
            .arg(error.model)
            .arg(error.modelTitle, error.value);
    case HamlibOptionsError::NotSerialModel:
        return Words::tr("%1: model %2 (%3) is not reached through a serial line")
            .arg(option)
            .arg(error.model)
            .arg(error.modelTitle);
    case HamlibOptionsError::SpeedOutOfRange:
        return Words::tr("%1: model %2 (%3) takes %4 to %5 baud, not %6")
            .arg(option)
            .arg(error.model)
            .arg(error.modelTitle)
            .arg(error.lowest)
            .arg(error.highest)
            .arg(error.value);
    case HamlibOptionsError::MalformedSetting:
        return Words::tr("%1: \"%2\" is not KEY=VALUE").arg(option, error.value);
    case HamlibOptionsError::UnknownSetting:
        return Words::tr("%1: model %2 (%3) has no setting \"%4\"")
            .arg(option)
            .arg(error.model)
            .arg(error.modelTitle, error.value);
    }
    return {};
}

// Goes over the rows twice: once to find each column's width, then again to write the lines padded
// to it.
QString modelListing(const HamlibCatalog &catalog)
{
    const QStringList heading{Words::tr("Model"), Words::tr("Maker"), Words::tr("Name"),
                              Words::tr("Version"), Words::tr("Status")};
    // The heading is the first row, so its translated words count towards the widths like any
    // other cell.
    QList<QStringList> rows{heading};
    for (const HamlibModel &model : catalog.models())
        rows.append(
            {QString::number(model.number), model.maker, model.name, model.version, model.status});
    // One width for each heading cell. Each row must have no more cells than the heading, or the
    // loop below would index past the end.
    QList<qsizetype> widths(heading.size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    QString listing;
    for (const QStringList &row : rows) {
        // The numbers are aligned on the right, so under the heading "Model" the number 1 gets
        // four spaces before it. The other columns are aligned on the left, two spaces apart.
        QString line = row[0].rightJustified(widths[0]);
        for (qsizetype column = 1; column < row.size(); ++column)
            line += QStringLiteral("  ") + row[column].leftJustified(widths[column]);
        // Takes off the padding of the last column, and of any empty cells before it, so no line
        // ends in spaces.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        listing += line + QLatin1Char('\n');
    }
    return listing;
}

} // namespace hamlib
