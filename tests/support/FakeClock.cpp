/*
 * Replaces the program's clock with one the test sets; nested clocks link through previous_, so
 * they must be destroyed in reverse order of construction.
 */
#include "FakeClock.h"

#include "Clock.h"

namespace vqtest {

namespace {
FakeClock*& activeClock() {
    static FakeClock* clock = nullptr;
    return clock;
}
}  // namespace

FakeClock::FakeClock(QDateTime start) : now_(std::move(start)), previous_(activeClock()) {
    activeClock() = this;
    vb::SetClock([this] { return Read(); });
}

FakeClock::~FakeClock() {
    activeClock() = previous_;
    if (previous_) {
        FakeClock* previous = previous_;
        vb::SetClock([previous] { return previous->Read(); });
    } else {
        vb::SetClock({});
    }
}

QDateTime FakeClock::Read() {
    // The step applies after the reading: from 10:00:00 with 500 ms, two reads give 10:00:00.000
    // and 10:00:00.500.
    const QDateTime now = now_;
    if (stepMs_ != 0) now_ = now_.addMSecs(stepMs_);
    return now;
}

}  // namespace vqtest
