#pragma once

#include "rotator/LinkRules.h"

// The link's rules are tested on the controller's own timings
// (tst_linkrules); elsewhere they only need to run, and quickly. A test that
// reads the line byte for byte keeps the real 2000 ms between polls, or
// holds them.
inline LinkTimings shortTimings()
{
    LinkTimings timings;
    timings.pollIntervalMs = 100;
    timings.reopenSettleMs = 10;
    timings.reopenRetryMs = 50;
    timings.reopenRetryLongestMs = 200;
    timings.writeMsPerByte = 10;
    timings.writeMsConstant = 100;
    return timings;
}

// As shortTimings(), with polls far enough apart that none comes during a test.
inline LinkTimings shortTimingsWithoutPolls()
{
    LinkTimings timings = shortTimings();
    timings.pollIntervalMs = 60000;
    return timings;
}
