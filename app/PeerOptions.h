#pragma once

#include "net/ListenAddress.h"

#include <QAbstractSocket>
#include <QString>
#include <QStringList>

// The options that let other programs steer the antenna: --rotctld (Hamlib's
// protocol on TCP) and --n1mm (contest loggers' rotor messages by UDP), both
// "[HOST:]PORT" with a value that may be left out.
namespace startup {

// What each option alone stands for: its usual port, on the loopback address.
inline constexpr char kDefaultRotctldAddress[] = "127.0.0.1:4533";
inline constexpr char kDefaultN1mmAddress[] = "127.0.0.1:12040";

// QCommandLineParser has no options with an optional value: a --rotctld or
// --n1mm with nothing after it, or with another option next, gets its default
// written in ("--rotctld=127.0.0.1:4533"). arguments[0] is the program; the
// values of --port, --open and --n1mm-rotor and everything after "--" are
// left alone.
QStringList withPeerOptionDefaults(QStringList arguments);

// Why the value of --rotctld or --n1mm (option, without dashes) is refused,
// in words.
QString describeAddressError(const net::ListenAddressError &error, const QString &option);

// Why a server could not listen where asked, in words that say what to do.
QString describeListenFailure(QAbstractSocket::SocketError error, const QString &systemText,
                              const QString &option);

// The warning for a server that listens on every interface.
QString everyInterfaceWarning();

} // namespace startup
