#pragma once

#include <QString>

// `ombrelbeam --set-power-password`: asks for the new power password (twice,
// without echo, on a terminal; one line from standard input otherwise) and
// stores its hash in folder. Returns the process exit code.
int runSetPowerPassword(const QString &folder);
