#pragma once

#include "geo/Result.h"
#include "hamlib/HamlibCatalog.h"
#include "hamlib/HamlibConfig.h"
#include "hamlib/HamlibOptions.h"
#include "settings/RotatorFile.h"

#include <QMetaType>
#include <QString>

// Which rotator the panel drives, as the command line, Vora.rotator and the
// "Rotator..." dialog choose it: the panel's own controller (its serial port
// chosen in the window's port list, as always), or a rotator Hamlib drives,
// with the model and how to reach it. A Hamlib choice here has passed the
// command line's rules (hamlib::parseOptions) against the models installed.
struct RotatorChoice {
    RotatorKind kind = RotatorKind::Controller;
    // Hamlib: the rotator to drive. Controller: the Hamlib rotator chosen
    // last, if any, offered again by the dialog (model 0 when none).
    HamlibConfig hamlib;

    bool isHamlib() const { return kind == RotatorKind::Hamlib; }
    static RotatorChoice controller() { return {}; }
    static RotatorChoice hamlibRotator(const HamlibConfig &config)
    {
        return {RotatorKind::Hamlib, config};
    }

    friend bool operator==(const RotatorChoice &, const RotatorChoice &) = default;
};

Q_DECLARE_METATYPE(RotatorChoice)

namespace rotatorchoice {

// The choice as Vora.rotator keeps it.
StoredRotator storedFormOf(const RotatorChoice &choice);

// The Hamlib values as the command line would give them.
HamlibOptionValues optionValuesOf(const StoredRotator &stored);

// What the file's values choose, checked by the command line's rules
// against catalog. A controller with Hamlib values that no longer pass
// keeps the controller and forgets them; a Hamlib rotator whose values do
// not pass gives the reason.
Result<RotatorChoice, HamlibOptionsError> resolve(const StoredRotator &stored,
                                                  const HamlibCatalog &catalog);

// Why a Hamlib value cannot be taken, worded for the dialog and the
// settings file (naming the model and the value, not the option):
// "Yaesu GS-232B (model 603) takes 150 to 9600 baud, not 19200".
QString describe(const HamlibOptionsError &error);

} // namespace rotatorchoice
