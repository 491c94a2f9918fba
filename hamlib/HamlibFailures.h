#pragma once

#include "hamlib/HamlibCatalog.h"
#include "rotator/LinkError.h"

#include <QString>

// How a call into Hamlib ended, as far as the link goes.
enum class HamlibOutcome {
    Done,
    NoAnswer, // no usable answer (timed out, garbled): a poll that ends so went unanswered
    Refused,  // Hamlib or the rotator would not do this command; the link is fine
    Gone,     // the line or the connection broke: the rotator is closed and tried again
};

// What Hamlib's result codes (0, or a negative RIG_E... value, as its calls
// return them) and the system's error number mean for the link, and why a
// call failed, as a LinkError the wording library words. Plain code.
namespace hamlib {

HamlibOutcome outcomeOf(int hamlibCode);

// Why opening device failed. systemError: errno just after the call;
// hamlibText: Hamlib's own words for the code, for codes the panel has none
// of its own for.
LinkError openFailure(const QString &device, HamlibModel::Port port, int hamlibCode,
                      int systemError, const QString &hamlibText);

// Why a command (or a poll) on an open rotator failed.
LinkError commandFailure(const QString &device, int hamlibCode, int systemError,
                         const QString &hamlibText);

} // namespace hamlib
