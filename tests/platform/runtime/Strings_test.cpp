/*
 * Checks the string functions against Visual Basic rules: positions start at 1, comparison is
 * binary unless vbTextCompare is given, and bad arguments raise InvalidCall. Each test calls the
 * functions directly with literals and compares results. Error cases go through ErrorOf, which
 * runs a lambda and gives back the number of the error raised. The tests share no state and can
 * run in any order.
 */
#include "Strings.h"
#include "ValuesTesting.h"

#include <gtest/gtest.h>

using valuestest::ErrorOf;
using namespace vb;

// Only the plain space counts as a blank. "\ta\r\n " loses just its last character, and tabs, line
// ends and the no-break space stay, unlike with QString::trimmed.
TEST(Strings, TrimRemovesBlanksOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\r\n "), "\ta\r\n");
    EXPECT_EQ(LTrim("  a  "), "a  ");
    EXPECT_EQ(RTrim("  a  "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(QString(QChar(QChar::Nbsp)) + "a"), QString(QChar(QChar::Nbsp)) + "a");
}

// Asking for more than there is gives what is left: Mid("abcdef", 5, 10) is "ef", and a start past
// the end gives "". Only a negative length or a start below 1 is an error.
TEST(Strings, LeftRightMidAndTheirErrors) {
    EXPECT_EQ(Left("abc", 2), "ab");
    EXPECT_EQ(Left("abc", 10), "abc");
    EXPECT_EQ(Left("abc", 0), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", 10), "abc");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 5, 10), "ef");
    EXPECT_EQ(Mid("abc", 2), "bc");
    EXPECT_EQ(Mid("abc", 4), "");
    EXPECT_EQ(Mid("abc", 9, 1), "");
    EXPECT_EQ(Mid("abc", 1, 0), "");
    // Characters are counted, not bytes: "año" takes four bytes in UTF-8.
    EXPECT_EQ(Len("año"), 3);

    EXPECT_EQ(ErrorOf([] { Mid("abc", 1, -1); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Mid("abc", 0); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Mid("abc", 0, 1); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Left("abc", -1); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Right("abc", -1); }), err::InvalidCall);
}

// The result counts from the beginning of the text, not from start: searching "abcabc" for "c"
// from 4 gives 6. An empty search text is found at start itself while that lies inside the text,
// so start 3 in "abc" gives 3 and start 4 gives 0.
TEST(Strings, InStrIsOneBasedWithBothCompareModes) {
    const struct {
        long start;
        const char* text;
        const char* find;
        int compare;
        int expected;
    } cases[] = {
        {1, "abcabc", "c", 0, 3}, {4, "abcabc", "c", 0, 6}, {1, "abcabc", "x", 0, 0}, {1, "abc", "", 0, 1},
        {3, "abc", "", 0, 3},     {4, "abc", "", 0, 0},     {1, "", "", 0, 0},        {5, "abc", "a", 0, 0},
        {1, "ABC", "b", 0, 0},    {1, "ABC", "b", 1, 2},    {1, "AÑO", "ño", 1, 2},   {1, "año", "ÑO", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InStr(c.start, c.text, c.find, c.compare), c.expected)
            << c.start << " " << c.text << " " << c.find << " " << c.compare;
    EXPECT_EQ(InStr("abcabc", "bc"), 2);
    EXPECT_EQ(InStr("ABC", "c", vbTextCompare), 3);
    EXPECT_EQ(ErrorOf([] { InStr(0, "abc", "a"); }), err::InvalidCall);
    // In this form the third argument is the compare mode, and 7 is not a valid one.
    EXPECT_EQ(ErrorOf([] { InStr("abc", "a", 7); }), err::InvalidCall);
}

// start is the last position a match may cover. In "abcabc" the second "abc" covers 4 to 6, so
// start 5 falls back to the match at 1, and start 2 leaves no room for either. A start past the
// end gives 0 instead of being cut to the length. -1 means the end of the text; 0 and other
// negatives are errors.
TEST(Strings, InStrRevSearchesBackwardsWithinStart) {
    EXPECT_EQ(InStrRev("abcabc", "abc"), 4);
    EXPECT_EQ(InStrRev("abcabc", "abc", 5), 1);  // the later match would end past position 5
    EXPECT_EQ(InStrRev("abcabc", "abc", 6), 4);
    EXPECT_EQ(InStrRev("abcabc", "abc", 2), 0);
    EXPECT_EQ(InStrRev("abc", ""), 3);
    EXPECT_EQ(InStrRev("abc", "x"), 0);
    EXPECT_EQ(InStrRev("abc", "a", 10), 0);
    EXPECT_EQ(InStrRev("ABCabc", "ABC", -1, vbTextCompare), 4);
    EXPECT_EQ(ErrorOf([] { InStrRev("abc", "a", 0); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { InStrRev("abc", "a", -2); }), err::InvalidCall);
}

// A count of -1 replaces each match and 0 replaces none; anything lower is an error. A start past
// the end gives an empty result, since the text before start is dropped.
TEST(Strings, ReplaceWithStartCountAndCompare) {
    EXPECT_EQ(Replace("aXbxc", "x", "-"), "aXb-c");
    EXPECT_EQ(Replace("aXbxc", "x", "-", 1, -1, vbTextCompare), "a-b-c");
    EXPECT_EQ(Replace("abcabc", "b", "", 1, 1), "acabc");
    EXPECT_EQ(Replace("abcabc", "b", "X", 3), "caXc");  // the result starts at `start`
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");     // replacements are not searched again
    EXPECT_EQ(Replace("abc", "", "X"), "abc");
    EXPECT_EQ(Replace("abc", "b", "X", 1, 0), "abc");
    EXPECT_EQ(Replace("abc", "b", "X", 4), "");
    EXPECT_EQ(Replace("", "b", "X"), "");
    EXPECT_EQ(ErrorOf([] { Replace("abc", "b", "X", 0); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Replace("abc", "b", "X", 1, -2); }), err::InvalidCall);
}

TEST(Strings, StrCompAndCaseConversionWithAccents) {
    // Binary order compares codes, so "a" (97) comes after "B" (66); text order puts it before.
    EXPECT_EQ(StrComp("a", "B"), 1);
    EXPECT_EQ(StrComp("a", "B", vbTextCompare), -1);
    EXPECT_EQ(StrComp("Ñandú", "ÑANDÚ", vbTextCompare), 0);
    EXPECT_EQ(StrComp("a", "a"), 0);
    EXPECT_EQ(StrComp("a", "ab"), -1);
    EXPECT_EQ(UCase("año ñandú é ü"), "AÑO ÑANDÚ É Ü");
    EXPECT_EQ(LCase("AÑO ÑANDÚ É"), "año ñandú é");
    // QString::toUpper would turn "ß" into "SS" and give seven characters, which would shift
    // positions worked out on the original text.
    EXPECT_EQ(UCase("straße").size(), 6);  // one character stays one character
}

// An empty text gives an empty list, but an empty delimiter gives the whole text as one item. A
// limit of 2 stops after one cut, so the last item keeps the rest: "b;c". Without a delimiter both
// functions use a single blank.
TEST(Strings, SplitAndJoin) {
    EXPECT_EQ(Split("a, b,,c", ","), (QStringList{"a", " b", "", "c"}));
    EXPECT_EQ(Split("a b"), (QStringList{"a", "b"}));
    EXPECT_TRUE(Split("").isEmpty());
    EXPECT_EQ(Split("abc", ""), QStringList{"abc"});
    EXPECT_EQ(Split("a;b;c", ";", 2), (QStringList{"a", "b;c"}));
    EXPECT_EQ(Split("a;b;c", ";", 1), QStringList{"a;b;c"});
    EXPECT_EQ(Split("aXbxc", "x", -1, vbTextCompare), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Split(";", ";"), (QStringList{"", ""}));
    EXPECT_EQ(Join({"a", "b", ""}, "|"), "a|b|");
    EXPECT_EQ(Join({"a", "b"}), "a b");
}

TEST(Strings, SpaceStringAndCharacterCodes) {
    EXPECT_EQ(Space(3), "   ");
    // Only the first character of the text is repeated, which is why an empty text is an error
    // below.
    EXPECT_EQ(String(3, "ab"), "aaa");
    EXPECT_EQ(String(2, 65), "AA");
    EXPECT_EQ(String(2, QChar(u'ñ')), "ññ");
    EXPECT_EQ(StrReverse("abc"), "cba");
    EXPECT_EQ(ErrorOf([] { String(2, ""); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { String(-1, "x"); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Space(-1); }), err::InvalidCall);

    EXPECT_EQ(Chr(65), "A");
    // Chr and Asc work on Windows-1252 codes, where 128 is the euro sign; ChrW and AscW use the
    // UTF-16 code, 8364 for the same character.
    EXPECT_EQ(Chr(128), QString(QChar(0x20AC)));
    EXPECT_EQ(Chr(241), "ñ");
    EXPECT_EQ(Asc(QString(QChar(0x20AC))), 128);
    EXPECT_EQ(Asc("ñandú"), 241);
    // A character outside that code page gives 63, the code of "?".
    EXPECT_EQ(Asc(QString(QChar(0x4E2D))), 63);
    EXPECT_EQ(ChrW(8364), QString(QChar(0x20AC)));
    EXPECT_EQ(AscW(QString(QChar(0x20AC))), 8364);
    // The code comes back as a signed 16-bit number: 65535 - 65536 = -1. ChrW takes either form,
    // so the result can be passed back to it.
    EXPECT_EQ(AscW(ChrW(65535)), -1);  // VB's Integer
    EXPECT_EQ(ChrW(-1), ChrW(65535));
    // The values just outside both ends of the range 0 to 255.
    for (int bad : {-1, 256}) EXPECT_EQ(ErrorOf([&] { Chr(bad); }), err::InvalidCall) << bad;
    EXPECT_EQ(ErrorOf([] { ChrW(65536); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Asc(""); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { AscW(""); }), err::InvalidCall);
}
