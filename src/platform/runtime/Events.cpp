#include "Events.h"

#include <QCoreApplication>

#include <chrono>
#include <ctime>
#include <thread>

namespace vb {

namespace {

// The coarse clock costs a few nanoseconds, and its resolution (a tick) is enough for a throttle.
std::int64_t coarseMonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

MonotonicMsFunction g_clock = &coarseMonotonicMs;
std::int64_t g_lastPass = INT64_MIN / 2;

void pass() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Measured after the pass, so a slow pass is not followed at once by another.
    g_lastPass = g_clock();
}

}  // namespace

void DoEvents() {
    if (g_clock() - g_lastPass < kDoEventsIntervalMs) return;
    if (!QCoreApplication::instance()) return;
    pass();
}

std::int64_t DoEventsClockMs() {
    return g_clock();
}

void DoEventsAfterWait(std::int64_t startMs) {
    if (g_clock() - startMs < kLongWaitMs) return;
    DoEvents();
}

void ForceDoEvents() {
    if (!QCoreApplication::instance()) return;
    pass();
}

void SetDoEventsClock(MonotonicMsFunction clock) {
    g_clock = clock ? clock : &coarseMonotonicMs;
    g_lastPass = INT64_MIN / 2;
}

void Sleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vb
