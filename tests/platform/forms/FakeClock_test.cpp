/*
 * Checks that a FakeClock drives vb::ClockNow while it is in scope, moves only as told, and on
 * destruction gives back the clock that was in place before it.
 */
#include "FakeClock.h"
#include "Clock.h"

#include <gtest/gtest.h>

namespace {

// One second before 29 February of a leap year, so a step of one second crosses midnight and the
// next day crosses the month's end.
const QDateTime kStart(QDate(2000, 2, 28), QTime(23, 59, 59));

TEST(FakeClock, StandsStillUntilAdvancedAndRestoresTheSystemClock) {
    {
        vqtest::FakeClock clock(kStart);
        EXPECT_EQ(vb::ClockNow(), kStart);
        EXPECT_EQ(vb::ClockNow(), kStart);
        clock.AdvanceSecs(1);
        EXPECT_EQ(vb::ClockNow(), QDateTime(QDate(2000, 2, 29), QTime(0, 0)));
        clock.AdvanceDays(1);
        EXPECT_EQ(vb::ClockNow().date(), QDate(2000, 3, 1));
        clock.SetStepMs(250);  // each reading moves it on
        const QDateTime first = vb::ClockNow();
        EXPECT_EQ(first.msecsTo(vb::ClockNow()), 250);
    }
    EXPECT_GT(vb::ClockNow().date().year(), 2000);  // the real clock again
}

TEST(FakeClock, NestedClockGivesBackTheOuterOne) {
    vqtest::FakeClock outer(kStart);
    {
        vqtest::FakeClock inner(kStart.addYears(1));
        EXPECT_EQ(vb::ClockNow(), kStart.addYears(1));
    }
    EXPECT_EQ(vb::ClockNow(), kStart);
    outer.AdvanceMs(5);
    EXPECT_EQ(vb::ClockNow(), kStart.addMSecs(5));
}

}  // namespace
