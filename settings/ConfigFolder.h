#pragma once

#include <QString>

namespace settings {

// $XDG_CONFIG_HOME/Tavrin, or ~/.config/Tavrin when XDG_CONFIG_HOME is unset
// or not absolute. Holds Vora.cfg and Vora.pwd.
QString configFolder();

// Creates the folder (mode 0700) when it is missing. Returns false and fills
// error when it cannot; an existing folder is left as it is.
bool ensureConfigFolder(QString *error = nullptr);

} // namespace settings
