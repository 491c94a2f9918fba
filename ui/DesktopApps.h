#pragma once

#include <QStringList>

// What the desktop would open a file with, read from the XDG data and
// configuration folders the way xdg-open and the desktops read them: desktop
// entries with their MimeType lists, and mimeapps.list.
//
// The help command asks here before it opens anything, because the opener's
// answer says nothing: Qt starts xdg-open and reports success, and xdg-open
// itself hands a file nobody registered for to a web browser, or fails, with
// nobody looking.
namespace desktop {

// Whether an installed program is registered for one of mimeTypes: a desktop
// entry that lists the type, or that a mimeapps.list names for it as default
// or added association, which is not hidden, not a removed association, and
// whose program (TryExec, else the first word of Exec) is found.
bool hasApplicationFor(const QStringList &mimeTypes);

// Whether xdg-open finds a web browser for a local HTML page: a program
// registered for HTML, one named in $BROWSER, or the system's x-www-browser.
bool hasWebBrowser();

} // namespace desktop
