/*
 * Returns the current time from a replaceable function kept in one static, or from the system
 * clock while that function is empty.
 */
#include "Clock.h"

namespace vb {

namespace {
std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

QDateTime ClockNow() {
    const auto& fn = clockFunction();
    return fn ? fn() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

}  // namespace vb
