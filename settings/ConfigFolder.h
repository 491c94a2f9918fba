#pragma once

#include <QString>

// The settings live in one folder, Tavrin, holding Vora.cfg (PortChoiceFile),
// Vora.port (PortPathFile) and Vora.pwd (PowerPassword). configFolder() decides where it is;
// ensureConfigFolder() makes it at start when it is missing. Every read and
// write goes through SettingsFolder, which checks the folder and opens the
// files in it safely.
namespace settings {

// The folder from the given values: $XDG_CONFIG_HOME/Tavrin, else
// $HOME/.config/Tavrin, else <accountHome>/.config/Tavrin, taking the first
// base that is an absolute path other than "/". Empty when none is.
QString configFolderFor(const QString &xdgConfigHome, const QString &home,
                        const QString &accountHome);

// The folder for this process: XDG_CONFIG_HOME, HOME, then the home folder
// of the effective user's entry in the password database. Empty when none
// of them gives one (noConfigFolderMessage() says why).
QString configFolder();

// Why configFolder() is empty, and what to do about it.
QString noConfigFolderMessage();

// Creates the folder (mode 0700, with any missing parents) when it is
// missing, then checks it as every read and write will. Returns false and
// fills error when it cannot be made or must not be used; an existing
// folder's mode is never changed.
bool ensureConfigFolder(QString *error = nullptr);

} // namespace settings
