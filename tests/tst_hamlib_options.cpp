/*
 * Runs sets of --hamlib-* arguments through the option parser and checks the rotator configuration
 * or the refusal that results. Each row of arguments goes through QCommandLineParser,
 * hamlib::valuesFrom() and hamlib::parseOptions(), and the outcome is flattened to one string to
 * compare with the row's expected text. A second test holds the printed model listing against the
 * catalogue. Both use HamlibCatalog::installed(), so the model numbers, names and limits written
 * here have to agree with the libhamlib on the machine that runs them.
 */
#include "hamlib/HamlibOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTest>

namespace {

// A configuration as one line, for comparing.
QString describeConfig(const HamlibConfig &config)
{
    // The order is fixed as model, device, speed, settings, and the expected strings rely on it.
    // Unset parts are left out, so a bare "model 2" also asserts that no device, speed or setting
    // was stored.
    QStringList parts{QStringLiteral("model %1").arg(config.model)};
    if (!config.device.isEmpty())
        parts << QStringLiteral("device ") + config.device;
    if (config.serialSpeed)
        parts << QStringLiteral("speed %1").arg(*config.serialSpeed);
    // Settings keep the container's own order. The row with min_az before max_az would fail if
    // they came back sorted by key.
    for (const auto &[key, value] : config.settings)
        parts << key + QLatin1Char('=') + value;
    return parts.join(QLatin1Char(' '));
}

// The program's parser with the Hamlib options, given arguments.
HamlibOptions parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions(hamlib::commandLineOptions());
    // QCommandLineParser takes the first item as the program's name, so without it the first
    // option would be skipped. A command line the parser itself rejects, such as one with an
    // unknown option, gives default options and no reason.
    if (!parser.parse(QStringList{QStringLiteral("ombrelbeam")} + arguments))
        return {};
    return hamlib::parseOptions(hamlib::valuesFrom(parser), HamlibCatalog::installed());
}

} // namespace

// The --hamlib-* options as the command line gives them, against the models
// of the installed libhamlib: what is taken, and what is refused and why.
class TestHamlibOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with commandLines() by the _data suffix and runs that slot once for each
    // row.
    void commandLines_data();
    void commandLines();
    void listingHasEveryModelByNumber();
};

void TestHamlibOptions::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("list");
    // The configuration taken, or the reason, in words.
    QTest::addColumn<QString>("result");

    // An empty result stands for neither a configuration nor an error.
    QTest::newRow("none of them") << QStringList{} << false << "";
    QTest::newRow("the list alone") << QStringList{"--hamlib-list"} << true << "";
    QTest::newRow("the dummy") << QStringList{"--hamlib-model", "1"} << false << "model 1";
    QTest::newRow("the model after an equals sign")
        << QStringList{"--hamlib-model=603", "--hamlib-device=/dev/ttyUSB1"} << false
        << "model 603 device /dev/ttyUSB1";
    QTest::newRow("a rotctld across the network")
        << QStringList{"--hamlib-model", "2", "--hamlib-device", "127.0.0.1:4533"} << false
        << "model 2 device 127.0.0.1:4533";
    QTest::newRow("a host name and an IPv6 address in brackets")
        << QStringList{"--hamlib-model", "2", "--hamlib-device", "[::1]:4533"} << false
        << "model 2 device [::1]:4533";
    // The device stays empty in the configuration; parsing fills in no default address.
    QTest::newRow("the network rotator's own default device")
        << QStringList{"--hamlib-model", "2"} << false << "model 2";
    // 19200 is the top of the 9600 to 19200 range that model 202 takes, so the upper bound is
    // inclusive.
    QTest::newRow("a serial rotator with speed and settings")
        << QStringList{"--hamlib-model", "202",   "--hamlib-device", "/dev/ttyUSB0",
                       "--hamlib-speed", "19200", "--hamlib-conf",   "timeout=500,retry=1"}
        << false << "model 202 device /dev/ttyUSB0 speed 19200 timeout=500 retry=1";
    QTest::newRow("settings given twice, in their order")
        << QStringList{"--hamlib-model", "1",         "--hamlib-conf", "min_az=-180",
                       "--hamlib-conf",  "max_az=180"}
        << false << "model 1 min_az=-180 max_az=180";
    // Commas part the items and the first equals sign ends the key: "timeout=5=0" is the key
    // timeout with the value "5=0". Parsing passes such a value on without checking that it is a
    // number.
    QTest::newRow("a value may be empty or hold an equals sign")
        << QStringList{"--hamlib-model", "202", "--hamlib-conf", "rot_pathname=,timeout=5=0"}
        << false << "model 202 rot_pathname= timeout=5=0";
    // Asking for the list does not stop the other options from being parsed, so both outcomes are
    // set together.
    QTest::newRow("the list beside a rotator")
        << QStringList{"--hamlib-list", "--hamlib-model", "1"} << true << "model 1";

    // From here on the rows expect a refusal. The whole message is compared, so rewording one in
    // the parser means changing it here too.
    QTest::newRow("a device without a model") << QStringList{"--hamlib-device", "/dev/ttyUSB0"}
                                              << false << "--hamlib-device needs --hamlib-model";
    QTest::newRow("settings without a model") << QStringList{"--hamlib-conf", "timeout=1"} << false
                                              << "--hamlib-conf needs --hamlib-model";
    QTest::newRow("a model that is not a number")
        << QStringList{"--hamlib-model", "dummy"} << false
        << "--hamlib-model: \"dummy\" is not a whole number above 0";
    QTest::newRow("model 0") << QStringList{"--hamlib-model", "0"} << false
                             << "--hamlib-model: \"0\" is not a whole number above 0";
    QTest::newRow("a model Hamlib does not have")
        << QStringList{"--hamlib-model", "9999"} << false
        << "--hamlib-model: Hamlib has no rotator model 9999 (--hamlib-list shows them)";
    // A device of nothing but a space counts as none given.
    QTest::newRow("an empty device") << QStringList{"--hamlib-model", "603", "--hamlib-device", " "}
                                     << false << "--hamlib-device: no device given";
    QTest::newRow("a device for the dummy")
        << QStringList{"--hamlib-model", "1", "--hamlib-device", "/dev/ttyUSB0"} << false
        << "--hamlib-device: model 1 (Hamlib Dummy) is reached through no device";
    QTest::newRow("a network rotator without a port")
        << QStringList{"--hamlib-model", "2", "--hamlib-device", "localhost"} << false
        << "--hamlib-device: model 2 (Hamlib NET rotctl) is reached over the network: give "
           "HOST:PORT, not \"localhost\"";
    // 65535 is the largest TCP port; a port out of range gets the same answer as a missing one.
    QTest::newRow("a port past 65535")
        << QStringList{"--hamlib-model", "2", "--hamlib-device", "localhost:70000"} << false
        << "--hamlib-device: model 2 (Hamlib NET rotctl) is reached over the network: give "
           "HOST:PORT, not \"localhost:70000\"";
    // Unbracketed, "::1:4533" is itself a valid IPv6 address, so its last group cannot be told
    // from a port.
    QTest::newRow("an IPv6 address without brackets")
        << QStringList{"--hamlib-model", "2", "--hamlib-device", "::1:4533"} << false
        << "--hamlib-device: model 2 (Hamlib NET rotctl) is reached over the network: give "
           "HOST:PORT, not \"::1:4533\"";
    // Leading digits are not enough: the whole text has to be a number.
    QTest::newRow("a speed that is not a number")
        << QStringList{"--hamlib-model", "202", "--hamlib-speed", "9600baud"} << false
        << "--hamlib-speed: \"9600baud\" is not a whole number above 0";
    QTest::newRow("a speed for a rotator off any serial line")
        << QStringList{"--hamlib-model", "2", "--hamlib-speed", "9600"} << false
        << "--hamlib-speed: model 2 (Hamlib NET rotctl) is not reached through a serial line";
    QTest::newRow("a speed the model does not take")
        << QStringList{"--hamlib-model", "202", "--hamlib-speed", "4800"} << false
        << "--hamlib-speed: model 202 (Hamlib EasycommII) takes 9600 to 19200 baud, not 4800";
    QTest::newRow("a setting without a value")
        << QStringList{"--hamlib-model", "1", "--hamlib-conf", "timeout"} << false
        << "--hamlib-conf: \"timeout\" is not KEY=VALUE";
    // The text splits into "timeout=1", "" and "retry=2"; the empty middle item is refused, not
    // skipped.
    QTest::newRow("an empty item between commas")
        << QStringList{"--hamlib-model", "1", "--hamlib-conf", "timeout=1,,retry=2"} << false
        << "--hamlib-conf: \"\" is not KEY=VALUE";
    QTest::newRow("a value without a key")
        << QStringList{"--hamlib-model", "1", "--hamlib-conf", "=5"} << false
        << "--hamlib-conf: \"=5\" is not KEY=VALUE";
    QTest::newRow("a setting Hamlib does not have")
        << QStringList{"--hamlib-model", "603", "--hamlib-conf", "speed=fast"} << false
        << "--hamlib-conf: model 603 (Yaesu GS-232B) has no setting \"speed\"";
    // Keys are looked up for the chosen model, which is why the message names it.
    QTest::newRow("a serial setting for the dummy")
        << QStringList{"--hamlib-model", "1", "--hamlib-conf", "serial_speed=9600"} << false
        << "--hamlib-conf: model 1 (Hamlib Dummy) has no setting \"serial_speed\"";
}

void TestHamlibOptions::commandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, list);
    QFETCH(QString, result);
    const HamlibOptions options = parse(arguments);
    QCOMPARE(options.listModels, list);
    // The branches below look at the error first, so a configuration set beside it would go
    // unnoticed without this check.
    QVERIFY(!(options.config && options.error));
    if (options.error)
        QCOMPARE(hamlib::describe(*options.error), result);
    else if (options.config)
        QCOMPARE(describeConfig(*options.config), result);
    else
        QCOMPARE(QString(), result);
}

void TestHamlibOptions::listingHasEveryModelByNumber()
{
    const HamlibCatalog &catalog = HamlibCatalog::installed();
    // With an empty catalogue the loops below would pass without checking anything.
    QVERIFY(catalog.models().size() > 20);
    const QStringList lines =
        hamlib::modelListing(catalog).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per model, plus the heading.
    QCOMPARE(lines.size(), catalog.models().size() + 1);
    QVERIFY2(lines.first().simplified() == u"Model Maker Name Version Status",
             qPrintable(lines.first()));
    int last = 0;
    for (const QString &line : lines.mid(1)) {
        // simplified() drops the padding before the number, leaving it as the first word. Text
        // that is no number gives 0, which fails the next check.
        const int number = line.simplified().section(QLatin1Char(' '), 0, 0).toInt();
        // Strictly greater, starting from 0, rules out duplicates as well as wrong order.
        QVERIFY2(number > last, qPrintable(line));
        last = number;
    }
    // MultilineOption lets ^ and $ match at each line; otherwise ^ would match only before the
    // heading.
    const QRegularExpression dummy(QStringLiteral("^ *1  Hamlib +Dummy +[0-9.]+ +Stable$"),
                                   QRegularExpression::MultilineOption);
    QVERIFY(dummy.match(hamlib::modelListing(catalog)).hasMatch());
    // Columns line up: every model's maker starts where the heading's does.
    const qsizetype makerColumn = lines.first().indexOf(QStringLiteral("Maker"));
    // A blank just before the column and none in it mark the left edge of the maker's name. The
    // heading check above ensures that "Maker" was found and is not at column 0.
    for (const QString &line : lines.mid(1))
        QVERIFY2(line.at(makerColumn - 1) == QLatin1Char(' ') && line.at(makerColumn) != u' ',
                 qPrintable(line));
}

// Sets up a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestHamlibOptions)
#include "tst_hamlib_options.moc"
