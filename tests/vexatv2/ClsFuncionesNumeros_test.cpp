/*
 * Tests how ClsFunciones turns typed text into Currency and whole numbers, whichever decimal mark
 * is used. Text that is not a number gives zero, while a number too large for the type raises
 * Overflow.
 */
#include "ClsFunciones.h"

#include <gtest/gtest.h>

namespace {

const ClsFunciones f;

TEST(TextoANumero, ReadsBothDecimalMarks) {
    struct Case {
        const char* text;
        std::int64_t scaled;  // Currency x 10,000
    };
    // When both marks occur, the last one is the decimal mark. Rounding works on units of
    // 1/10,000: "0,00015" is 1.5 units and gives 2, "0,00025" is 2.5 and also gives 2, but
    // "0,000251" is 2.51 and gives 3.
    const Case cases[] = {
        {"0", 0},
        {"1433", 14330000},
        {"1234,5", 12345000},  // CStr under the regional settings
        {"1234.5", 12345000},  // the same number written with a point
        {"-1234,56", -12345600},
        {"  +7  ", 70000},
        {"- 3", -30000},
        {"1.234,56", 12345600},  // thousands and decimal marks, both conventions
        {"1,234.56", 12345600},
        {"1.234.567", 12345670000},  // a mark repeated groups thousands
        {"1,234,567", 12345670000},
        {",5", 5000},
        {"5,", 50000},
        {"0,00005", 0},  // half to even at the 4th decimal
        {"0,00015", 2},
        {"0,00025", 2},
        {"0,000251", 3},
        {"-0,00015", -2},
        {"1E-05", 0},  // CStr of very small numbers
        {"1,5E3", 15000000},
        {"2e+2", 2000000},
        {"922337203685477,5807", INT64_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(f.TextoANumero(c.text).scaled, c.scaled) << c.text;
}

TEST(TextoANumero, TextWithoutANumberGivesZero) {
    for (const char* text : {"", "   ", "abc", "12abc", "1.2,3.4", "1,2.3,4", "--1", ".", ",", "E5", "1E",
                             "1 2", "1/2/2024", "\xd9\xa3"})
        EXPECT_EQ(f.TextoANumero(QString::fromUtf8(text)).scaled, 0) << text;
}

TEST(TextoANumero, RaisesOverflowBeyondCurrency) {
    // The first text is just over the limit: times 10,000 it is 9223372036854780000, above
    // INT64_MAX.
    for (const char* text : {"922337203685478", "1E20", "99999999999999999999999"}) {
        try {
            f.TextoANumero(text);
            ADD_FAILURE() << text;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, vb::err::Overflow) << text;
        }
    }
    // A huge negative exponent is no overflow; the value rounds to zero.
    EXPECT_EQ(f.TextoANumero("1E-99999").scaled, 0);
}

TEST(TextoAEntero, WholePartTowardZero) {
    struct Case {
        const char* text;
        long value;
    };
    // "0,99999" gives 0, so the fraction is cut from the text's own value; rounding to four
    // decimals first would make it 1.
    const Case cases[] = {
        {"120", 120},
        {" 3 ", 3},
        {"12,9", 12},
        {"-12.9", -12},
        {"1.234.567", 1234567},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0,99999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(f.TextoAEntero(c.text), c.value) << c.text;
    // The limits are those of a 32-bit Long, even where the C++ long is wider.
    for (const char* text : {"2147483648", "-2147483649", "1E30"}) {
        try {
            f.TextoAEntero(text);
            ADD_FAILURE() << text;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, vb::err::Overflow) << text;
        }
    }
}

}  // namespace
