/*
 * Checks that vb::Raise throws a VbError with number, source and Spanish default text, and that a
 * description given to the constructor replaces that text.
 */
#include "VbError.h"

#include <gtest/gtest.h>

TEST(VbError, CarriesNumberSourceAndVbDescription) {
    try {
        vb::Raise(vb::err::Overflow, QStringLiteral("CInt"));
        FAIL();
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number, 6);
        EXPECT_EQ(e.Source, QStringLiteral("CInt"));
        EXPECT_EQ(e.Description, QStringLiteral("Desbordamiento"));
    }
    EXPECT_EQ(vb::VbError(5, QStringLiteral("propia")).Description, QStringLiteral("propia"));
}
