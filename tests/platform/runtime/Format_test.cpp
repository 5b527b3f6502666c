/*
 * Checks how Format turns a value and a pattern into text: numbers, dates, plain text and named
 * formats. Most tests hand a table of value, pattern and expected text to expectAll, which calls
 * Format once per row. The expected texts use a decimal comma, a thousands dot and day-first
 * dates, so they hold only under the regional settings the fixture runs with; one test swaps those
 * settings for its own. The last test feeds random patterns to a fixed set of values and asks only
 * that nothing is thrown.
 */
#include "Format.h"
#include "ValuesTesting.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>

using valuestest::At;
using vb::Currency;
using vb::Format;
using vb::Variant;

namespace {

// The tables depend on this base: under other regional settings a row such as 5.5 with "00.00"
// would not give "05,50".
class FormatTest : public valuestest::SpanishRuntime {};

// One table row. The literals for value convert to Variant implicitly, so 7 and "7" are different
// cases: a number, and a text that has to be read as one.
struct Case {
    Variant value;
    const char* pattern;
    const char* expected;
};

// EXPECT_EQ does not stop at a mismatch, so one run reports each wrong row. The message shows the
// type name, and the text only for string values, since stringRef is asked for behind the isString
// check.
void expectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), QString::fromUtf8(c.expected))
            << c.value.TypeName().toStdString() << " "
            << (c.value.isString() ? c.value.stringRef().toStdString() : "") << " with \"" << c.pattern
            << "\"";
}

}  // namespace

// Zeros in a pattern pad but do not cut: 7 with "0000" gives "0007", while 123 with "00" stays
// "123". Text that reads as a number is formatted like one, and other text comes back unchanged.
// Currency{12345678} holds ten-thousandths, that is 1234.5678, hence "1.234,57". A pattern ending
// in "." keeps the separator, as in "1234,".
TEST_F(FormatTest, NumberPatternsOfTheProgram) {
    expectAll({
        {"7", "0000", "0007"},
        {7, "0000", "0007"},
        {"12345", "00000000", "00012345"},
        {123456789, "00000000", "123456789"},
        {"", "0000", ""},
        {"abc", "0000", "abc"},
        {"12A", "0000", "12A"},
        {" 7 ", "0000", "0007"},
        {7, "00", "07"},
        {123, "00", "123"},
        {5.5, "00.00", "05,50"},
        {1234.5, "#########0.00", "1234,50"},
        {0.5, "########0.00", "0,50"},
        {-1234.567, "########0.00", "-1234,57"},
        {"1234,5", "#########0.00", "1234,50"},
        {"n/a", "#########0.00", "n/a"},
        {1234567.891, "###,###,###,###0.00", "1.234.567,89"},
        {0.0, "###,###,###,###0.00", "0,00"},
        {1234.0, "############0.", "1234,"},
        {0, "###", ""},
        {45, "###", "45"},
        {99.6, "###", "100"},
        {1234.5, "#,##0.00", "1.234,50"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {1234567890.0, "#,##0", "1.234.567.890"},
        {12.34, "########0.0", "12,3"},
        {Variant(Currency{12345678}), "#,##0.00", "1.234,57"},
        {Variant::Single(0.55f), "0.00", "0,55"},
        {true, "0", "-1"},
    });
}

// The rounding has to work on the decimal digits a reader sees. The double nearest 2.675 lies
// slightly below it, so rounding the exact binary value would give 2,67 instead of the expected
// 2,68.
TEST_F(FormatTest, NumbersRoundHalfAwayFromZeroOnTheShownValue) {
    expectAll({
        {0.125, "0.00", "0,13"},
        {2.675, "0.00", "2,68"},
        {-2.5, "0", "-3"},
        {2.5, "0", "3"},
        {0.995, "0.00", "1,00"},
        {-0.001, "0.00", "0,00"},  // no minus on a value that rounds to zero
        {9.9999, "#.##", "10,"},
        {0.5, "#.##", ",5"},
        {1e20, "0", "100000000000000000000"},
    });
}

// Sections split by ";" serve positive, negative, zero and Null values in that order, and an empty
// negative section falls back to the first one with a minus. Each comma right after the last
// integer digit place divides by 1000: 1234567 with "#,##0," becomes 1234.567 and shows "1.235".
// "E+" writes the sign of any exponent, "E-" only a minus. Surplus digits go to the leftmost
// place, and literals between places stay where they are.
TEST_F(FormatTest, GeneralNumberPatternFeatures) {
    expectAll({
        {0.256, "0.0%", "25,6%"},
        {1234567, "#,##0,", "1.235"},
        {1234567, "0,,.0", "1,2"},
        {1234.5, "0.00E+00", "1,23E+03"},
        {0.000123, "0.00E+00", "1,23E-04"},
        {0.000123, "0.00E-00", "1,23E-04"},
        {1234.5, "0.00e-00", "1,23e03"},
        {9.999, "0.00E+00", "1,00E+01"},
        {0, "0.00E+00", "0,00E+00"},
        {-5, "0;(0)", "(5)"},
        {5, "0;(0)", "5"},
        {0, "0;(0);\"cero\"", "cero"},
        {-5, "0;;\"cero\"", "-5"},
        {Variant::Null(), "0;(0);cero;\"nada\"", "nada"},
        {5551234567.0, "(###) ###-####", "(555) 123-4567"},
        {7, "\"N.\" 000", "N. 007"},
        {7, "\\#0", "#7"},
        {12.5, "$#,##0.00", "$12,50"},
        {-12.5, "$#,##0.00", "-$12,50"},
        {5.5, ".00", "5,50"},
        {5, "%", "500%"},
        {"1.5", "0000", "0015"},  // "." is the thousands separator, so this text reads as 15
    });
}

// "mm" means month unless it follows hours or comes before seconds, so "hh:mm" gives 07 and
// "mm-dd-yyyy" gives 03 for the same value. For 5 March 2024, "q y w ww" gives quarter 1, day
// 31+29+5=65, weekday 3 counted from Sunday, and week 10. The number 45352 is read as a day
// serial, while 1e10 is beyond the date range and comes back as plain number text.
TEST_F(FormatTest, DatePatternsOfTheProgram) {
    const Variant d(At(2024, 3, 5, 8, 7, 9));
    expectAll({
        {d, "dd/mm/yyyy", "05/03/2024"},
        {d, "dd/MM/YYYY", "05/03/2024"},
        {d, "dd/mm/yy", "05/03/24"},
        {d, "dd/mm/yy hh:mm", "05/03/24 08:07"},
        {d, "dd/mm/yyyy hh:mm:ss", "05/03/2024 08:07:09"},
        {d, "hh:mm", "08:07"},
        {d, "hh:mm:ss", "08:07:09"},
        {d, "mm-dd-yyyy hh:mm:ss", "03-05-2024 08:07:09"},
        {d, "DD/MM", "05/03"},
        {d, "yyyy/mm/dd", "2024/03/05"},
        {d, "d/m/yy h:n:s", "5/3/24 8:7:9"},
        {d, "h:m", "8:7"},
        {d, "m:ss", "7:09"},  // minutes before seconds
        {d, "q y w ww", "1 65 3 10"},
        {d, "ddddd ttttt", "05/03/2024 08:07:09"},
        {d, "c", "05/03/2024 08:07:09"},
        {d, "\"Día\" d", "Día 5"},
        {Variant(At(2024, 3, 5, 20, 5)), "hh:mm AM/PM", "08:05 PM"},
        {Variant(At(2024, 3, 5, 0, 5)), "h:mm am/pm", "12:05 am"},
        {Variant(At(2024, 3, 5, 12, 5)), "h:mm a/p", "12:05 p"},
        {"31/12/2024 18:30", "yyyy/mm/dd", "2024/12/31"},
        {" 18:30:05", "hh:mm:ss", "18:30:05"},
        {"no es fecha", "dd/mm/yyyy", "no es fecha"},
        {45352, "dd/mm/yyyy", "01/03/2024"},
        {1e10, "dd/mm/yyyy", "10000000000"},
        {Variant::Null(), "dd/mm/yyyy", ""},
    });
}

TEST_F(FormatTest, DayAndMonthNamesFollowTheLanguage) {
    // The Spanish names below are expected only when the system reports the C locale; with a real
    // system language the names would be in that language, so the test is skipped.
    if (QLocale::system().language() != QLocale::C) GTEST_SKIP() << "names follow the system language";
    const Variant d(At(2024, 3, 5));
    EXPECT_EQ(Format(d, "dddd d \"de\" mmmm"), "martes 5 de marzo");
    EXPECT_EQ(Format(d, "ddd mmm").toLower(), "mar mar");
    EXPECT_EQ(Format(d, "Medium Date"), "05-mar-24");
}

// In a pattern "/", ":", "," and "." are placeholders, not the characters to print. The same
// "dd/mm/yyyy hh:mm" therefore gives "05-03-2024 08.07" here. Reading text follows the settings
// too: "1,234.5" is now 1234.5.
TEST_F(FormatTest, SeparatorsComeFromTheRegionalSettings) {
    vb::RegionalSettings other;
    other.decimalSeparator = QLatin1Char('.');
    other.thousandsSeparator = QLatin1Char(',');
    other.dateSeparator = QLatin1Char('-');
    other.timeSeparator = QLatin1Char('.');
    vb::ScopedRegional scope(other);
    expectAll({
        {At(2024, 3, 5, 8, 7), "dd/mm/yyyy hh:mm", "05-03-2024 08.07"},
        {At(2024, 3, 5), "mm-dd-yyyy", "03-05-2024"},
        {1234.5, "#,##0.00", "1,234.50"},
        {"1,234.5", "0.0", "1234.5"},
    });
}

// "@" prints a blank where the text has no character and "&" prints nothing. Places fill from the
// right, so "abc" in five "@" gets its blanks in front, unless "!" makes them fill from the left.
// Text longer than the pattern is kept whole.
TEST_F(FormatTest, NoPatternTextPatternsAndNamedFormats) {
    expectAll({
        {1.5, "", "1,5"},
        {At(2024, 3, 5, 8, 7, 9), "", "05/03/2024 08:07:09"},
        {"x", "", "x"},
        {true, "", "Verdadero"},
        {Variant(), "0000", ""},
        {Variant(), "", ""},
        {"abc", ">", "ABC"},
        {"ABC", "<", "abc"},
        {"abc", "@@@@@", "  abc"},
        {"abc", "!@@@@@", "abc  "},
        {"abc", "&&&&&", "abc"},
        {"5551234", "@@@-@@@@", "555-1234"},
        {"abcdef", "@@@", "abcdef"},
        {1234.5, "Standard", "1.234,50"},
        {1234.5, "Fixed", "1234,50"},
        {0.5, "Percent", "50,00%"},
        {1234.5, "Currency", "1.234,50"},
        {0, "Yes/No", "No"},
        {3, "True/False", "True"},
        {At(2024, 3, 5, 8, 7, 9), "Short Date", "05/03/2024"},
        {At(2024, 3, 5, 8, 7, 9), "Short Time", "08:07"},
        {At(2024, 3, 5, 8, 7, 9), "General Date", "05/03/2024 08:07:09"},
    });
}

// Garbage patterns and values give some text, never a crash or an exception.
TEST_F(FormatTest, RandomPatternsAlwaysGiveText) {
    // The fixed seed repeats the same patterns on each run, so a failure can be reproduced from
    // its message.
    QRandomGenerator random(7);
    // These are mostly characters that mean something in a pattern, including unpaired quotes and
    // a backslash that may end up last.
    const QString alphabet = QStringLiteral("0#.,%E+-;\"\\dmyhnswqctAPM/:@&<>! x");
    // One value for each kind Format may meet, with magnitudes such as 1e300 and -1e25 that do not
    // fit a 64-bit integer.
    const Variant values[] = {Variant(),
                              Variant::Null(),
                              0,
                              -1234.5678,
                              1e300,
                              "texto",
                              "12,5",
                              true,
                              Variant(At(2024, 3, 5, 8, 7, 9)),
                              Variant(Currency{-99999}),
                              Variant::Decimal(-1e25L)};
    for (int i = 0; i < 3000; ++i) {
        QString pattern;
        // The length runs from 0 to 13, so the empty pattern is tried as well.
        const int length = random.bounded(14);
        for (int j = 0; j < length; ++j) pattern += alphabet[random.bounded(int(alphabet.size()))];
        for (const Variant& v : values) EXPECT_NO_THROW(Format(v, pattern)) << pattern.toStdString();
    }
}
