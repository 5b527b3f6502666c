#pragma once

#include <cstdint>

namespace vb {

// VB's DoEvents: runs pending events, but at most one pass every kDoEventsIntervalMs,
// so a loop may call it for every row without cost. Does nothing without a QCoreApplication.
void DoEvents();
// One pass now, whatever the time since the last one.
void ForceDoEvents();

constexpr std::int64_t kDoEventsIntervalMs = 5;

// The throttle's clock, in monotonic milliseconds.
std::int64_t DoEventsClockMs();
// After a blocking wait that began at `startMs` (DoEventsClockMs): a pass only when the wait was long
// enough for the user to have done something meanwhile. A short read then leaves the window as it
// was, not half-painted, until the caller has filled it.
void DoEventsAfterWait(std::int64_t startMs);
constexpr std::int64_t kLongWaitMs = 100;

// The monotonic milliseconds the throttle reads; tests install a fake (nullptr restores).
using MonotonicMsFunction = std::int64_t (*)();
void SetDoEventsClock(MonotonicMsFunction clock);

// Blocks the thread without processing events, like the kernel's Sleep. Negative means 0.
void Sleep(int ms);

}  // namespace vb
