/*
 * Fills in the values that may be left out of --rotctld and --n1mm, and puts failures with those
 * two options into translated words. withPeerOptionDefaults() works on the raw argument list and
 * has to run before the command line parser sees it. The describe functions take an error found
 * later and the option's name without dashes, which picks the example port or the wording.
 */
#include "app/PeerOptions.h"

#include <QCoreApplication>

namespace startup {

namespace {

// Lends the free functions below a tr() with the translation context PeerOptions. Translations are
// looked up under that name, so a new name would lose them.
class Words {
    Q_DECLARE_TR_FUNCTIONS(PeerOptions)
};

QString defaultPortOf(const QString &option)
{
    const char *address = option == u"n1mm" ? kDefaultN1mmAddress : kDefaultRotctldAddress;
    return QString::fromLatin1(address).section(QLatin1Char(':'), 1);
}

} // namespace

QStringList withPeerOptionDefaults(QStringList arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (argument == u"--port" || argument == u"--open" || argument == u"--n1mm-rotor") {
            ++i; // a path or a name, whatever it looks like
            continue;
        }
        const char *fallback = nullptr;
        if (argument == u"--rotctld")
            fallback = kDefaultRotctldAddress;
        else if (argument == u"--n1mm")
            fallback = kDefaultN1mmAddress;
        else
            continue;
        // A next word without a leading minus is the value and is stepped over: --rotctld 4533
        // stays two words. With --rotctld --n1mm only the first is rewritten in this turn, and
        // --n1mm gets its own.
        if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u'-'))
            ++i;
        else
            arguments[i] = argument + QLatin1Char('=') + QLatin1String(fallback);
    }
    return arguments;
}

QString describeAddressError(const net::ListenAddressError &error, const QString &option)
{
    using Kind = net::ListenAddressError::Kind;
    // There is no default label, so a compiler can warn when a new Kind has no text here.
    switch (error.kind) {
    case Kind::Empty:
        return Words::tr("expected [HOST:]PORT, such as %1 or 127.0.0.1:%1")
            .arg(defaultPortOf(option));
    case Kind::BadPort:
        return Words::tr("the port must be a number from 1 to 65535");
    case Kind::MissingHost:
        return Words::tr("the address before the colon is missing");
    case Kind::UnbracketedIPv6:
        return Words::tr("an IPv6 address goes in brackets, such as [::1]:%1")
            .arg(defaultPortOf(option));
    case Kind::BadBrackets:
        return Words::tr("expected [IPv6 address]:PORT, such as [::1]:%1")
            .arg(defaultPortOf(option));
    case Kind::EmptyBrackets:
        return Words::tr(
            "the brackets hold no address (write [::1] for this machine alone, [::] for "
            "every interface)");
    case Kind::NotIPv4:
        return Words::tr("%1 is no IPv4 address (four numbers from 0 to 255 with dots, such as "
                         "192.168.1.20; names other than localhost are not looked up)")
            .arg(error.host);
    case Kind::NotIPv6:
        return Words::tr("%1 is no IPv6 address").arg(error.host);
    }
    return QString();
}

QString describeListenFailure(QAbstractSocket::SocketError error, const QString &systemText,
                              const QString &option)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return option == u"n1mm"
                   ? Words::tr(
                         "the address is in use (another program, or another panel, takes rotor "
                         "messages there)")
                   : Words::tr("the address is in use (another rotctld, or another panel, listens "
                               "there)");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return Words::tr("that is not an address of this machine");
    case QAbstractSocket::SocketAccessError:
        return Words::tr("not allowed (ports below 1024 need special rights)");
    default:
        return systemText;
    }
}

QString everyInterfaceWarning()
{
    return Words::tr("listening on every interface: anyone who can reach this machine can turn the "
                     "antenna; let a firewall admit only the machines that should");
}

} // namespace startup
