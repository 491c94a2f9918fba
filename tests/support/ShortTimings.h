#pragma once

#include "rotator/LinkRules.h"

// The link's rules are tested on the controller's own timings
// (tst_linkrules); elsewhere they only need to run, and quickly. A test that
// reads the line byte for byte keeps the real 2000 ms between polls, or
// holds them.
inline LinkTimings shortTimings()
{
    LinkTimings timings;
    timings.pollIntervalMs = 50;
    timings.reopenSettleMs = 5;
    timings.reopenRetryMs = 25;
    timings.reopenRetryLongestMs = 100;
    timings.writeMsPerByte = 5;
    timings.writeMsConstant = 50;
    return timings;
}

// As shortTimings(), with polls far enough apart that none comes during a test.
inline LinkTimings shortTimingsWithoutPolls()
{
    LinkTimings timings = shortTimings();
    timings.pollIntervalMs = 60000;
    return timings;
}
