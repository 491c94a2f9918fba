#pragma once

#include "settings/PowerPassword.h"
#include "settings/SettingsProblem.h"

#include <QString>

// How the window and the command line say what went wrong with the settings
// folder, one of its files or the power password: one or two sentences
// naming the path, through the translation functions (context "Settings").
namespace wording {

QString describe(const SettingsProblem &problem);

// The command that sets the power password, as the operator would type it:
// "ombrelbeam --set-power-password", or with the panel's path in place of
// its name when that name finds another program or none (a panel started
// from its build folder). Until setPanelProgram() is called, the name.
QString setPasswordCommand();
// The panel's own program file, named in that command when PATH does not
// find it as "ombrelbeam". Called once at start.
void setPanelProgram(const QString &path);

// Empty for Match, "Bad password" for Mismatch; otherwise names the file,
// says what is wrong and how to set the password again.
QString describe(const PasswordVerdict &verdict);

// Why a line of a settings file, or a value given for one, cannot be taken:
// "the key is given twice".
QString reasonText(SettingsProblem::Reason reason);

// "File access denied" for EACCES, EPERM and EROFS; otherwise "I/O error %d: "
// and the system's text for the number, as in "I/O error 28: No space left on
// device".
QString errorNumberText(int errorCode);

// The system's text for an errno, in the language of the locale.
QString systemErrorText(int errorCode);

// "ann, uid 1000", or "uid 1000" when the password database has no entry.
QString userText(uint uid);

// "user ann (uid 1000)", or "uid 1000" when the password database has no entry.
QString ownerText(uint uid);

// "a symbolic link", "a folder", "a named pipe (FIFO)", "a file", ...
QString fileTypeText(SettingsProblem::FileType type);

} // namespace wording
