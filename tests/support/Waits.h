#pragma once

#include <QTest>

#include <functional>

inline constexpr int kSimWaitMs = 10000;

// Waits, letting events run, until condition() holds or the time is up. It
// checks again after every event, and every millisecond for what sends
// none (a read of a pseudo-terminal's other end, a file): a test waits as
// long as the thing it waits for takes, not to the next step of a fixed
// sleep.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = kSimWaitMs);

// QTRY_COMPARE and QTRY_VERIFY, on waitUntil(): Qt's own check only every
// 50 ms. The failure message is QCOMPARE's or QVERIFY's.
#define WAIT_COMPARE_WITH_TIMEOUT(actual, expected, timeoutMs)                                     \
    do {                                                                                           \
        waitUntil([&] { return bool((actual) == (expected)); }, (timeoutMs));                      \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
#define WAIT_COMPARE(actual, expected) WAIT_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
#define WAIT_VERIFY_WITH_TIMEOUT(condition, timeoutMs)                                             \
    do {                                                                                           \
        waitUntil([&] { return bool(condition); }, (timeoutMs));                                   \
        QVERIFY(condition);                                                                        \
    } while (false)
#define WAIT_VERIFY(condition) WAIT_VERIFY_WITH_TIMEOUT(condition, 5000)
