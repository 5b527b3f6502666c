#pragma once

#include <QDateTime>
#include <functional>

namespace vb {

// The one source of "now" for Now/Date/Time/Timer; tests replace it with a fake clock.
QDateTime ClockNow();
void SetClock(std::function<QDateTime()> clock);  // empty function restores the system clock

}  // namespace vb
