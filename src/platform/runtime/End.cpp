#include "End.h"

#include "FileBase.h"

#include <cstdio>
#include <cstdlib>

namespace vb {

namespace {
std::function<void(int)>& endHook() {
    static std::function<void(int)> hook;
    return hook;
}

[[noreturn]] void exitProcess(int code) {
    std::fflush(nullptr);
    // No static destructors: End must not run the program's own end steps.
    std::_Exit(code);
}
}  // namespace

void End(int code) {
    FlushAllFiles();
    if (const auto& hook = endHook()) hook(code);
    exitProcess(code);
}

void SetEndHook(std::function<void(int code)> hook) {
    endHook() = std::move(hook);
}

ScopedEndTrap::ScopedEndTrap() {
    SetEndHook([](int code) { throw EndCalled{code}; });
}

ScopedEndTrap::~ScopedEndTrap() {
    SetEndHook({});
}

}  // namespace vb
