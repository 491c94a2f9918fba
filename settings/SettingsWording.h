#pragma once

#include "settings/SettingsProblem.h"

#include <QString>

// How the window and the command line say what went wrong with a settings
// file: one or two sentences naming the file, through the translation
// functions (context "Settings").
namespace settings {

QString describe(const SettingsProblem &problem);

} // namespace settings
