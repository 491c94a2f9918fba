#pragma once

#include "rotator/LinkError.h"

#include <QString>

// How the window, the command line and the panel without a window say what
// went wrong on the link: "Cannot connect to %1 . %2" with the reason, or
// "%1 is not open. Serial port is not connected.", through the translation
// functions (context "Link").
namespace wording {

QString describe(const LinkError &error);

} // namespace wording
