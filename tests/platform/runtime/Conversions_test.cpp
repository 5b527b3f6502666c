/*
 * Checks the VB conversion functions with tables of inputs and expected results, under a fixture
 * where the comma is the decimal separator and the point groups thousands. Val reads and Str
 * writes with a point whatever those settings are, while CDbl, CLng and IsNumeric follow them.
 * ErrorOf turns a raised error into its number, 0 meaning that the call succeeded. The last test
 * feeds random text to the readers and checks that IsNumeric and IsDate agree with CDbl and CDate.
 */
#include "Conversions.h"
#include "DateTime.h"
#include "ValuesTesting.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using valuestest::At;
using valuestest::ErrorOf;
using namespace vb;

namespace {

class Conversions : public valuestest::SpanishRuntime {};

}  // namespace

TEST_F(Conversions, ValReadsTheLeadingNumberWithAPoint) {
    // Blanks, tabs and line feeds between digits are skipped, so " 1 2.5abc" reads as 12.5, and
    // reading stops at the first character that cannot continue the number. Hexadecimal values
    // that fit 16 bits are signed: &HFFFF is -1, but &H10000 is 65536. An exponent without digits
    // is dropped, so "12e" is 12.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 1 2.5abc", 12.5}, {"&HFF", 255}, {"&hff", 255},    {"&HFFFF", -1}, {"&H8000", -32768},
        {"&H10000", 65536},  {"&O17", 15},  {"&HFFxyz", 255}, {"1e3", 1000},  {"1D2", 100},
        {"2.5E-1", 0.25},    {"12e", 12},   {"abc", 0},       {"", 0},        {"-3.5", -3.5},
        {"  -  4", -4},      {"+7", 7},     {"1,5", 1},       {".5", 0.5},    {"1.2.3", 1.2},
        {"--5", 0},          {"&", 0},      {"&H", 0},        {"\t1\n0", 10}, {"&HFFFFFFFF", -1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    EXPECT_EQ(ErrorOf([] { Val("1e400"); }), err::Overflow);
    // This value needs 33 bits, one more than a Long holds; &HFFFFFFFF still fits and wraps to -1.
    EXPECT_EQ(ErrorOf([] { Val("&H100000000"); }), err::Overflow);
}

TEST_F(Conversions, ConversionFunctionsRaiseVbErrors) {
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CLng("1.234,5"), 1234);
    EXPECT_EQ(CDbl("1,5"), 1.5);
    EXPECT_EQ(CSng(0.55), 0.55f);
    // Currency is held as a whole number of ten-thousandths: 2.5 * 10000 = 25000.
    EXPECT_EQ(CCur(2.5).scaled, 25000);
    EXPECT_EQ(CStr(CDec("0,1")), "0,1");
    EXPECT_EQ(CDec(1).TypeName(), "Decimal");
    EXPECT_EQ(CDate("01/03/2024"), At(2024, 3, 1));
    // Null has an error of its own, apart from text that cannot be read. 32768 is one above the
    // largest 16-bit Integer, and "1,5 kg" shows that CDbl does not stop at the first bad
    // character as Val does.
    const struct {
        std::function<void()> call;
        long error;
    } cases[] = {
        {[] { CInt(32768); }, err::Overflow},
        {[] { CInt("abc"); }, err::TypeMismatch},
        {[] { CInt(""); }, err::TypeMismatch},
        {[] { CInt(Variant::Null()); }, err::InvalidUseOfNull},
        {[] { CLng(1e10); }, err::Overflow},
        {[] { CDbl("1,5 kg"); }, err::TypeMismatch},
        {[] { CCur("x"); }, err::TypeMismatch},
        {[] { CDate("abc"); }, err::TypeMismatch},
        {[] { CDate(Variant::Null()); }, err::InvalidUseOfNull},
        {[] { CStr(Variant::Null()); }, err::InvalidUseOfNull},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error);
}

TEST_F(Conversions, CBoolTakesNumbersAndWordsInBothLanguages) {
    // Text is compared with the true and false words of both languages, ignoring case and outer
    // blanks, or else read as a regional number, where non-zero is true. An Empty value counts as
    // false.
    const struct {
        Variant value;
        bool expected;
    } cases[] = {
        {"True", true},   {"false", false}, {"Verdadero", true}, {"FALSO", false},
        {" true ", true}, {"0", false},     {"-1", true},        {"2,5", true},
        {0, false},       {0.1, true},      {Variant(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(CBool(c.value), c.expected) << c.value.toString().toStdString();
    EXPECT_EQ(ErrorOf([] { CBool(""); }), err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { CBool("si"); }), err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { CBool(Variant::Null()); }), err::InvalidUseOfNull);
}

TEST_F(Conversions, IsNumericFollowsRegionalSeparators) {
    // The answer depends on the type as well as the text: Empty and Boolean values are numeric,
    // Null and dates are not. "1e400" is well formed but too large for a double, so it is refused
    // too.
    const struct {
        Variant value;
        bool expected;
    } cases[] = {
        {"1,5", true},
        {" -3 ", true},
        {"1.234,5", true},
        {"(3)", true},
        {"&HFF", true},
        {"1e5", true},
        {"abc", false},
        {"", false},
        {"+", false},
        {"1,5,5", false},
        {"1e400", false},
        {Variant(), true},
        {Variant::Null(), false},
        {7, true},
        {true, true},
        {Variant(At(2024, 1, 1)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumeric(c.value), c.expected)
            << c.value.TypeName().toStdString() << " " << c.value.stringRef().toStdString();
}

TEST_F(Conversions, RoundHalvesToEvenOnTheDecimalValue) {
    // A tie is judged on the decimal digits, not on the binary value. 2.675 is stored slightly
    // below its decimal form, yet it counts as a tie and goes to the even 2.68; 0.125 goes to
    // 0.12.
    const struct {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},
        {0.5, 0, 0},      {2.675, 2, 2.68}, {0.125, 2, 0.12},
        {0.135, 2, 0.14}, {1.005, 2, 1.0},  {1234.5678, 2, 1234.57},
        {7, 2, 7},        {-0.4, 0, 0},     {99.95, 1, 100},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Round(c.value, c.digits), c.expected) << c.value;
    EXPECT_EQ(ErrorOf([] { Round(1.5, -1); }), err::InvalidCall);
}

TEST_F(Conversions, IntegerPartsSignAndAbs) {
    // Fix cuts towards zero and Int goes down to the next lower integer, so they differ only for
    // negative fractions.
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Int(2.5), 2);
    EXPECT_EQ(Fix(2.9), 2);
    EXPECT_EQ(Abs(-3.25), 3.25);
    EXPECT_EQ(Sgn(-0.1), -1);
    EXPECT_EQ(Sgn(0), 0);
    EXPECT_EQ(Sgn(4), 1);
}

TEST_F(Conversions, StrUsesAPointAndALeadingBlank) {
    // The leading blank stands where a minus sign would be, so non-negative numbers carry it and
    // negative ones do not.
    EXPECT_EQ(Str(5), " 5");
    EXPECT_EQ(Str(-5), "-5");
    EXPECT_EQ(Str(1.5), " 1.5");
    EXPECT_EQ(Str(0), " 0");
    EXPECT_EQ(Str(0.5), " .5");
    EXPECT_EQ(Str(-0.25), "-.25");
    EXPECT_EQ(Str(Variant(Currency{12345})), " 1.2345");
    // The text is read with the regional comma first and then written with a point.
    EXPECT_EQ(Str("2,5"), " 2.5");
    EXPECT_EQ(ErrorOf([] { Str(Variant::Null()); }), err::InvalidUseOfNull);
}

TEST_F(Conversions, HexAndOctUseVbWidths) {
    EXPECT_EQ(Hex(255), "FF");
    // The number of digits follows the type: -1 as a 16-bit Integer gives four, while a plain int
    // gives the eight of 32 bits.
    EXPECT_EQ(Hex(Variant::Integer(-1)), "FFFF");
    EXPECT_EQ(Hex(-1), "FFFFFFFF");
    EXPECT_EQ(Hex(10.5), "A");  // CLng first: half to even
    EXPECT_EQ(Hex(Variant()), "0");
    EXPECT_EQ(Oct(8), "10");
    EXPECT_EQ(Oct(Variant::Integer(-1)), "177777");
    EXPECT_EQ(ErrorOf([] { Hex(Variant::Null()); }), err::InvalidUseOfNull);
}

// Random text never crashes the readers: each gives a value or a VB error.
TEST_F(Conversions, RandomTextGivesAValueOrAVbError) {
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    QRandomGenerator random(20240301);
    const QString alphabet = QStringLiteral("0123456789 .,+-()&HhOoEeDd:/APMamjanmarzoñ\t");
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = random.bounded(12);
        for (int j = 0; j < length; ++j) text += alphabet[random.bounded(int(alphabet.size()))];
        const long valError = ErrorOf([&] { Val(text); });
        // Val stops at what it cannot read, so a number that is too large is the one error
        // accepted here.
        EXPECT_TRUE(valError == 0 || valError == err::Overflow) << text.toStdString();
        const bool numeric = IsNumeric(text);
        const long dblError = ErrorOf([&] { CDbl(text); });
        // IsNumeric must be true exactly when CDbl succeeds; a change to one reader without the
        // other breaks this.
        EXPECT_EQ(numeric, dblError == 0) << text.toStdString();
        const bool date = IsDate(text);
        const long dateError = ErrorOf([&] { CDate(text); });
        EXPECT_EQ(date, dateError == 0) << text.toStdString();
    }
}
