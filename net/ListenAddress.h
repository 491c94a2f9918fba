#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringView>

#include <optional>

namespace net {

// Where a server listens: an address of this machine and a port.
struct ListenAddress {
    QHostAddress host;
    quint16 port = 0;

    friend bool operator==(const ListenAddress &, const ListenAddress &) = default;
};

// The address a server listens on when none is named: loopback only, so
// nothing beyond this machine reaches it.
inline const QHostAddress kDefaultListenHost(QHostAddress::LocalHost);

// Why a "[HOST:]PORT" text was refused; the command line words it.
struct ListenAddressError {
    enum class Kind {
        Empty,           // nothing but blanks
        BadPort,         // the port is not a plain number from 1 to 65535
        MissingHost,     // ":4533"
        UnbracketedIPv6, // "::1:4533"
        BadBrackets,     // "[::1", "[::1]" or "[::1]4533"
        EmptyBrackets,   // "[]:4533"
        NotIPv4,         // not four decimal numbers 0..255 ("0x7f000001", "127.1", a name)
        NotIPv6,         // in brackets, not an IPv6 address
    };
    Kind kind = Kind::Empty;
    QString host; // as given, for NotIPv4 and NotIPv6

    friend bool operator==(const ListenAddressError &, const ListenAddressError &) = default;
};

// "[HOST:]PORT" as an option gives it: PORT alone (1..65535) listens on
// 127.0.0.1; HOST is an IPv4 address in dotted decimal (0.0.0.0 is every
// interface), "localhost" (127.0.0.1), or an IPv6 address in brackets
// ("[::1]:4533"; "[::]" is every interface). Literal addresses only: no name
// lookups, and none of the shorthand forms the C library also takes (hex,
// octal, fewer than four parts). Nothing, with *error set, for anything else.
std::optional<ListenAddress> parseListenAddress(QStringView text, ListenAddressError *error);

// The way parseListenAddress() takes it back: "127.0.0.1:4533", "[::1]:4533".
QString describeListenAddress(const ListenAddress &address);

// 0.0.0.0 or [::]: anyone who can reach this machine reaches the server.
bool listensOnEveryInterface(const ListenAddress &address);

} // namespace net
