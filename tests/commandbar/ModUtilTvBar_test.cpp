#include "ModUtilTvBar.h"

#include <gtest/gtest.h>

TEST(ModUtilTvBar, Smoke) {
    EXPECT_EQ(MapearEstilo(0), 1);
}
