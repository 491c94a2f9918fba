#pragma once

#include <QString>

// `ombrelbeam --set-power-password`: asks for the new power password (twice,
// without echo, on a terminal; one line from standard input otherwise) and
// stores its hash in folder. An empty password, one with a control character
// (NUL, tab, escape, DEL...) or one that is not UTF-8 is refused with a
// message on stderr and exit code 1, and nothing is stored. Returns the
// process exit code.
int runSetPowerPassword(const QString &folder);
