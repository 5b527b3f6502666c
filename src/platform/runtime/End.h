#pragma once

#include <functional>

namespace vb {

// Thrown by the test hook of End. Deliberately not a std::exception, so trapped
// procedures (the step runner) never swallow it.
struct EndCalled {
    int code = 0;
};

// VB's End: ends the program at once, skipping unload and terminate steps.
// Open files are flushed first; then the hook runs. The default hook exits the process.
[[noreturn]] void End(int code = 0);

// Replaces what End does after flushing files (empty restores the process exit).
// A hook that returns still ends the process, so End never returns to its caller.
void SetEndHook(std::function<void(int code)> hook);

// For tests: End throws EndCalled while this object lives.
class ScopedEndTrap {
public:
    ScopedEndTrap();
    ~ScopedEndTrap();
    ScopedEndTrap(const ScopedEndTrap&) = delete;
    ScopedEndTrap& operator=(const ScopedEndTrap&) = delete;
};

}  // namespace vb
