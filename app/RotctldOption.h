#pragma once

#include <QStringList>

// The --rotctld option, whose value may be left out.
namespace startup {

// What --rotctld alone stands for: Hamlib's port, on the loopback address.
inline constexpr char kDefaultRotctldAddress[] = "127.0.0.1:4533";

// QCommandLineParser has no options with an optional value: a --rotctld with
// nothing after it, or with another option next, gets the default written in
// ("--rotctld=127.0.0.1:4533"). arguments[0] is the program; the value of
// --port and everything after "--" are left alone.
QStringList withRotctldDefault(QStringList arguments);

} // namespace startup
