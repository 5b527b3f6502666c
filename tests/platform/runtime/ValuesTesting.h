#pragma once

#include "ErrorOf.h"
#include "FakeClock.h"
#include "Regional.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <functional>

namespace valuestest {

// The settings the program assumes, pinned whatever the machine's locale: decimal ",",
// thousands ".", short date dd/MM/yyyy, 24-hour time, Spanish Boolean words; and a fixed
// "now" of 15/06/2025 10:20:30.250, which partial dates take their year from.
class SpanishRuntime : public ::testing::Test {
protected:
    vb::ScopedRegional regional_{vb::RegionalSettings{}};
    vqtest::FakeClock clock_{QDateTime(QDate(2025, 6, 15), QTime(10, 20, 30, 250))};
};

using vqtest::ErrorOf;

inline QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace valuestest
