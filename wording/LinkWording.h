#pragma once

#include "rotator/LinkError.h"

#include <QString>

// How the window, the command line and the panel without a window say what
// went wrong on the link: "Cannot connect to %1 . %2" with the reason, or
// "%1 is not open. Serial port is not connected.", through the translation
// functions (context "Link"). A rotator that Hamlib drives adds "%1 is not
// open. The rotator is not connected." and "%1 did not carry out the
// command. %2", and reasons of its own.
namespace wording {

QString describe(const LinkError &error);

} // namespace wording
