#pragma once

#include <cstdint>

namespace vb {

// VB's DoEvents: runs pending events, but at most one pass every kDoEventsIntervalMs,
// so a loop may call it for every row without cost. Does nothing without a QCoreApplication.
void DoEvents();
// One pass now, whatever the time since the last one.
void ForceDoEvents();

constexpr std::int64_t kDoEventsIntervalMs = 5;

// The monotonic milliseconds the throttle reads; tests install a fake (nullptr restores).
using MonotonicMsFunction = std::int64_t (*)();
void SetDoEventsClock(MonotonicMsFunction clock);

// Blocks the thread without processing events, like the kernel's Sleep. Negative means 0.
void Sleep(int ms);

}  // namespace vb
