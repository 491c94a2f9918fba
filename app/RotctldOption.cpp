/*
 * Writes the default address into a bare --rotctld in one pass over the arguments, before the
 * parser reads them.
 */
#include "app/RotctldOption.h"

namespace startup {

QStringList withRotctldDefault(QStringList arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (argument == u"--port") {
            ++i; // a path, whatever it looks like
            continue;
        }
        if (argument != u"--rotctld")
            continue;
        // A value that follows is stepped over, so it is not looked at as an option itself.
        if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u'-'))
            ++i;
        else
            arguments[i] = QStringLiteral("--rotctld=") + QLatin1String(kDefaultRotctldAddress);
    }
    return arguments;
}

} // namespace startup
