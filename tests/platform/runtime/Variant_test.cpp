/*
 * Checks how a Variant turns into text, numbers, dates and Booleans, how it compares, and which VB
 * error it raises when it can't, largely through tables of value and expected result walked by a
 * loop. The VariantTest cases run on the SpanishRuntime fixture, whose regional settings and clock
 * are in force for the length of a test. The two RegionalSettings cases stand outside it: one
 * builds settings from environment variables and puts the variables back, the other installs
 * settings for a block and checks that leaving it restores the earlier ones. Errors are caught by
 * ErrorOf and compared as VB error numbers.
 */
#include "Variant.h"
#include "Collection.h"
#include "ValuesTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>

using valuestest::At;
using valuestest::ErrorOf;
using vb::Currency;
using vb::Variant;

namespace {

// Adds nothing to the fixture but a name for the cases; literals such as "1,5" below depend on the
// settings it pins.
class VariantTest : public valuestest::SpanishRuntime {};

}  // namespace

TEST_F(VariantTest, CStrUsesRegionalSeparatorsDatesAndWords) {
    // A Double goes over to exponent form when its whole part needs more than 15 digits:
    // 123456789012345 stays plain, 1e15 has 16 digits and gives 1E+15. On the small side 0,0001 is
    // plain and 0.00001 gives 1E-05. Currency is held in ten-thousandths, so 25000 is 2,5 with its
    // trailing zeros dropped. A date at midnight loses its time and a time on 30/12/1899 loses its
    // date; serial 0 is both, and shows the time.
    const struct {
        Variant value;
        QString text;
    } cases[] = {
        {Variant(1.5), "1,5"},
        {Variant(-0.5), "-0,5"},
        {Variant(1234567.0), "1234567"},
        {Variant(0.1 + 0.2), "0,3"},  // 15 significant digits, as VB shows a Double
        {Variant(1e15), "1E+15"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(0.0001), "0,0001"},
        {Variant(0.00001), "1E-05"},
        {Variant(-1.5e-7), "-1,5E-07"},
        {Variant::Single(0.55f), "0,55"},  // shortest text of the Single, not 0.550000011920929
        {Variant(Currency{12345678}), "1234,5678"},
        {Variant(Currency{25000}), "2,5"},
        {Variant(Currency{-5}), "-0,0005"},
        {Variant::Decimal(0.1L), "0,1"},
        {Variant::Decimal(1e20L), "100000000000000000000"},
        {Variant::Integer(-7), "-7"},
        {Variant(2147483647), "2147483647"},
        {Variant(true), "Verdadero"},
        {Variant(false), "Falso"},
        {Variant(), ""},
        {Variant(At(2024, 12, 31, 18, 30)), "31/12/2024 18:30:00"},
        {Variant(At(2024, 12, 31)), "31/12/2024"},
        {Variant(At(1899, 12, 30, 18, 30, 5)), "18:30:05"},
        {Variant::FromOADate(0), "00:00:00"},
        {Variant("texto"), "texto"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toString(), c.text) << c.text.toStdString();
}

// Null has no value to convert, so the five conversions raise error 94, while Empty takes the zero
// of the type asked for.
TEST_F(VariantTest, NullRaises94AndEmptyReadsAsZeroOrNothing) {
    const Variant null = Variant::Null();
    EXPECT_EQ(ErrorOf([&] { null.toString(); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(ErrorOf([&] { null.toDouble(); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(ErrorOf([&] { null.toLong(); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(ErrorOf([&] { null.toBool(); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(ErrorOf([&] { null.toDate(); }), vb::err::InvalidUseOfNull);
    const Variant empty{};
    EXPECT_EQ(empty.toString(), "");
    EXPECT_EQ(empty.toDouble(), 0);
    EXPECT_EQ(empty.toInteger(), 0);
    EXPECT_FALSE(empty.toBool());
    // The zero of a date is serial 0, midnight of 30/12/1899.
    EXPECT_EQ(empty.toDate(), At(1899, 12, 30));
}

TEST_F(VariantTest, TrueIsMinusOne) {
    EXPECT_EQ(Variant(true).toDouble(), -1);
    EXPECT_EQ(Variant(true).toInteger(), -1);
    // Currency counts ten-thousandths: -1 * 10000 = -10000.
    EXPECT_EQ(Variant(true).toCurrency().scaled, -10000);
    EXPECT_TRUE(Variant(-1).toBool());
    // The comparison with zero comes before any rounding; 0.5 rounded to even would be 0 and read
    // as False.
    EXPECT_TRUE(Variant(0.5).toBool());
    EXPECT_FALSE(Variant(0.0).toBool());
}

TEST_F(VariantTest, TextReadsAsNumberUnderRegionalSettings) {
    // "1.234,5" drops its thousands dot and takes the comma as decimal point, giving 1234.5.
    // Parentheses mean a negative amount, D marks an exponent as E does (2D-1 = 2 * 0.1 = 0.2), &H
    // reads base 16 and &o base 8 (17 is 8 + 7 = 15).
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,5", 1.5},  {"1.234,5", 1234.5}, {" -3 ", -3}, {"+2", 2},   {"(5)", -5}, {"1,5E2", 150},
        {"2D-1", 0.2}, {"&HFF", 255},       {"&o17", 15}, {",5", 0.5}, {"1.5", 15},  // "." is the thousands
                                                                                     // separator here
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Variant(c.text).toDouble(), c.value) << c.text;
    // Blank text is a mismatch, not zero as Empty is. The text must also be used up to its end, so
    // a stray letter, a second comma, an exponent or &H without digits and a blank between digits
    // are refused.
    for (const char* bad : {"", "  ", "abc", "1,5x", "--1", "1e", "1,5,5", "&H", "&HFG", "1 2"})
        EXPECT_EQ(ErrorOf([&] { Variant(bad).toDouble(); }), vb::err::TypeMismatch) << bad;
}

TEST_F(VariantTest, CIntAndCLngRoundHalvesToEven) {
    // A tie goes to the even neighbour on both sides of zero: 2.5 gives 2, 3.5 gives 4, -2.5 gives
    // -2. Past the tie the nearest whole number wins: Currency -25001 is -2.5001 and gives -3.
    const struct {
        Variant value;
        long expected;
    } cases[] = {
        {Variant(2.5), 2},
        {Variant(3.5), 4},
        {Variant(-2.5), -2},
        {Variant(-3.5), -4},
        {Variant(0.5), 0},
        {Variant(1.5), 2},
        {Variant(2.5000001), 3},
        {Variant("2,5"), 2},
        {Variant(Currency{25000}), 2},
        {Variant(Currency{35000}), 4},
        {Variant(Currency{-25001}), -3},
        {Variant(32767.4), 32767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toInteger(), c.expected) << c.value.toString().toStdString();
        EXPECT_EQ(c.value.toLong(), c.expected) << c.value.toString().toStdString();
    }
    // A Double holds this half exactly, so it is a true tie and goes down to the even 2147483646.
    EXPECT_EQ(Variant(2147483646.5).toLong(), 2147483646);
}

TEST_F(VariantTest, OverflowRaises6) {
    // The range is checked after rounding: 2147483647.5 goes to the even 2147483648, one past the
    // largest Long. Some cases raise while the Variant is being built, as with Integer(40000), so
    // the construction has to sit inside the function that ErrorOf runs. "1e400" is well-formed
    // text beyond a Double's range, hence overflow and not a type mismatch.
    const std::function<void()> cases[] = {
        [] { Variant(32768).toInteger(); },     [] { Variant(-32769).toInteger(); },
        [] { Variant(32767.5).toInteger(); },  // rounds to 32768
        [] { Variant(2147483647.5).toLong(); }, [] { Variant(3e9).toLong(); },
        [] { Variant::Integer(40000); },        [] { Variant(5000000000LL); },
        [] { Currency::fromDouble(1e300); },    [] { Variant(1e300).toCurrency(); },
        [] { Variant(1e300).toSingle(); },      [] { Variant("1e400").toDouble(); },
        [] { Variant(1e300).toDecimal(); },     [] { Variant(1e10).toDate(); },
        [] { Variant::FromOADate(-1e7); },
    };
    for (const auto& f : cases) EXPECT_EQ(ErrorOf(f), vb::err::Overflow);
}

TEST_F(VariantTest, CurrencyAndDecimalKeepDecimalDigits) {
    EXPECT_EQ(Variant("1234,56785").toCurrency().scaled, 12345678);  // half to even at the 4th decimal
    // In ten-thousandths this is 12345679.5, and the even neighbour is 12345680.
    EXPECT_EQ(Variant("1234,56795").toCurrency().scaled, 12345680);
    EXPECT_EQ(Variant(0.1).toCurrency().scaled, 1000);
    EXPECT_EQ(Variant(Currency{12345}).toDouble(), 1.2345);
    EXPECT_EQ(Variant::Decimal(Variant(0.1).toDecimal()).toString(), "0,1");
    // Eighteen digits are more than a Double can keep, so this fails if the text passes through
    // one on its way to Decimal.
    EXPECT_EQ(Variant::Decimal(Variant("123456789,123456789").toDecimal()).toString(), "123456789,123456789");
}

TEST_F(VariantTest, DatesConvertThroughSerialNumbers) {
    // The whole part of a serial counts days from 30/12/1899 and the fraction is the time of day:
    // 45000.75 is 15/03/2023 at 0.75 * 24 = 18:00.
    EXPECT_EQ(vb::ToOADate(At(2024, 3, 1)), 45352);
    EXPECT_EQ(vb::ToOADate(At(1899, 12, 30, 12)), 0.5);
    EXPECT_EQ(vb::ToOADate(At(1899, 12, 29, 6)),
              -1.25);  // before the epoch the fraction still counts forward
    // Day -1 is 29/12/1899, and the quarter is added to it as 06:00.
    EXPECT_EQ(vb::FromOADate(-1.25), At(1899, 12, 29, 6));
    EXPECT_EQ(vb::FromOADate(45000.75), At(2023, 3, 15, 18));
    // The missing fraction is under a microsecond, finer than the millisecond a QDateTime holds,
    // so the time rounds up to midnight and has to carry into the next day.
    EXPECT_EQ(vb::FromOADate(45000.99999999999), At(2023, 3, 16));
    EXPECT_EQ(Variant(45000.75).toDate(), At(2023, 3, 15, 18));
    EXPECT_EQ(Variant("31/12/2024 18:30").toDate(), At(2024, 12, 31, 18, 30));
    EXPECT_EQ(Variant(At(2024, 3, 1)).toDouble(), 45352);
    EXPECT_EQ(Variant(QDate(2024, 3, 1)).toOADate(), 45352);
    EXPECT_EQ(ErrorOf([] { Variant("31/02/2024").toDate(); }), vb::err::TypeMismatch);
}

TEST_F(VariantTest, EqualityFollowsVbComparison) {
    // Numbers of different types compare by value, and text beside a number or a date is read
    // under the regional settings first. Text that can't be read that way makes the two unequal
    // instead of raising an error, as with "cinco". Null is not equal even to itself.
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant(5) == Variant("5"));
    EXPECT_TRUE(Variant(1.5) == Variant("1,5"));
    EXPECT_TRUE(Variant(Currency{15000}) == Variant(1.5));
    EXPECT_TRUE(Variant() == Variant(""));
    EXPECT_TRUE(Variant() == Variant(0));
    EXPECT_TRUE(Variant(true) == Variant(-1));
    EXPECT_TRUE(Variant(At(2024, 3, 1)) == Variant("01/03/2024"));
    EXPECT_FALSE(Variant(At(2024, 3, 1)) == Variant("02/03/2024"));
    EXPECT_FALSE(Variant("a") == Variant("A"));  // binary compare
    EXPECT_FALSE(Variant(5) == Variant("cinco"));
    EXPECT_FALSE(Variant::Null() == Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant());
    EXPECT_TRUE(Variant(1) != Variant(2));

    // identical also wants the same type: Long 1 and Double 1.0 are equal under == but not
    // identical.
    EXPECT_TRUE(Variant(1).identical(Variant(1)));
    EXPECT_FALSE(Variant(1).identical(Variant(1.0)));
    EXPECT_FALSE(Variant().identical(Variant::Null()));
    EXPECT_FALSE(Variant("").identical(Variant()));
}

TEST_F(VariantTest, TypeNamesAndVarTypes) {
    // The codes are VB's VarType numbers. Objects share code 9 whether set or not; the name tells
    // them apart, "Nothing" for an unset reference and the class name otherwise.
    const struct {
        Variant value;
        const char* name;
        int varType;
    } cases[] = {
        {Variant(), "Empty", 0},
        {Variant::Null(), "Null", 1},
        {Variant::Integer(1), "Integer", 2},
        {Variant(1), "Long", 3},
        {Variant::Single(1), "Single", 4},
        {Variant(1.0), "Double", 5},
        {Variant(Currency{}), "Currency", 6},
        {Variant(At(2024, 1, 1)), "Date", 7},
        {Variant("x"), "String", 8},
        {Variant(vb::ObjectRef()), "Nothing", 9},
        {Variant(std::make_shared<vb::Collection>()), "Collection", 9},
        {Variant(true), "Boolean", 11},
        {Variant::Decimal(1), "Decimal", 14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.TypeName(), c.name);
        EXPECT_EQ(c.value.VarType(), c.varType) << c.name;
    }
    EXPECT_EQ(ErrorOf([] { Variant(1).toObject(); }), vb::err::ObjectNotSet);
    EXPECT_EQ(ErrorOf([] { Variant(vb::ObjectRef()).toString(); }), vb::err::TypeMismatch);
}

TEST(RegionalSettings, FromSystemTakesTheVariablesAndDerivesSeparators) {
    const QByteArray names[] = {"VQ_DECIMAL_SEPARATOR", "VQ_THOUSANDS_SEPARATOR", "VQ_SHORT_DATE",
                                "VQ_CURRENCY_DIGITS"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i) saved[i] = qgetenv(names[i].constData());
    qputenv("VQ_DECIMAL_SEPARATOR", ".");
    qputenv("VQ_THOUSANDS_SEPARATOR", ",");
    qputenv("VQ_SHORT_DATE", "MM-dd-yyyy");
    qputenv("VQ_CURRENCY_DIGITS", "3");
    const vb::RegionalSettings s = vb::RegionalSettings::FromSystem();
    // The variables go back before the checks, so a failed expectation can't leave them changed
    // for later tests. A null array means the variable was not set, which differs from set but
    // empty, so it is removed again.
    for (int i = 0; i < 4; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), saved[i]);
    }
    EXPECT_EQ(s.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(s.thousandsSeparator, QLatin1Char(','));
    EXPECT_EQ(s.shortDate, "MM-dd-yyyy");
    // No variable gives the date separator or the day order; both come from the pattern.
    // "MM-dd-yyyy" yields "-" and, with the month first, dayFirst false.
    EXPECT_EQ(s.dateSeparator, QLatin1Char('-'));
    EXPECT_FALSE(s.dayFirst);
    EXPECT_EQ(s.currencyDigits, 3);
}

TEST(RegionalSettings, ScopedSettingsAreSeenAndRestored) {
    vb::RegionalSettings english;
    english.decimalSeparator = QLatin1Char('.');
    english.thousandsSeparator = QLatin1Char(',');
    // Read from the settings in force, because this test runs without the fixture that pins them.
    const QChar before = vb::Regional().decimalSeparator;
    {
        vb::ScopedRegional scope(english);
        EXPECT_EQ(Variant(1.5).toString(), "1.5");
        EXPECT_EQ(Variant("1,234.5").toDouble(), 1234.5);
    }
    EXPECT_EQ(vb::Regional().decimalSeparator, before);
}
