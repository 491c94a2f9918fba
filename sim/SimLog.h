#pragma once

#include <QByteArray>

namespace sim {

// The simulator's event log on standard error: one line per event,
// "<milliseconds since the epoch> <event> <fields...>", fields separated by
// single blanks. Bytes from or for the line are escaped so a field never
// holds a blank or a line break.

// Printable ASCII except "\" stays; CR, LF and TAB become \r, \n and \t;
// every other byte (blank and "\" included) becomes \xHH.
QByteArray escapeBytes(const QByteArray &bytes);

// Writes one event line to standard error, stamped with the current time.
void logEvent(const QByteArray &event);

} // namespace sim
