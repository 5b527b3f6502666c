// A search's pattern ("%word%", "word%" of plain ASCII characters) is matched on the value's bytes;
// every answer must be the one the unit-by-unit matcher gives.

#include "DialectInternal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using vb::sqlite::dialect::KeyOf;
using vb::sqlite::dialect::Like;
using vb::sqlite::dialect::LikeUnitByUnit;
using vb::sqlite::dialect::WeightOf;

// The byte search rests on this: under the collation an ASCII character equals no code point but
// itself and, for a letter, its other case. Characters without a key (hyphen, apostrophe) match only
// themselves, whatever their key.
TEST(LikeWord, NoOtherCodePointSharesAnAsciiCharactersKey) {
    std::vector<std::uint64_t> ascii(128);
    for (char32_t c = 0; c < 128; ++c) ascii[c] = KeyOf(WeightOf(c));
    for (char32_t a = 0; a < 128; ++a) {
        for (char32_t b = 0; b < 128; ++b) {
            if (a == b || ascii[a] == 0) continue;
            const bool sameLetter = (a | 0x20) == (b | 0x20) && (a | 0x20) >= 'a' && (a | 0x20) <= 'z';
            EXPECT_EQ(ascii[a] == ascii[b], sameLetter) << int(a) << " " << int(b);
        }
    }
    int shared = 0;
    for (char32_t c = 0x80; c <= 0x1FFFFF; ++c) {
        const std::uint64_t key = KeyOf(WeightOf(c));
        if (key == 0) continue;
        for (char32_t a = 0; a < 128; ++a)
            if (key == ascii[a]) {
                ++shared;
                ADD_FAILURE() << "U+" << std::hex << std::uint32_t(c) << " has the key of " << char(a);
            }
    }
    EXPECT_EQ(shared, 0);
}

TEST(LikeWord, BytesAnswerAsUnits) {
    using namespace std::string_literals;
    const struct {
        std::string value;
        const char* pattern;
        char32_t escape;
        bool unicode;
        bool match;
    } cases[] = {
        {"Pago de la PALOMA", "%paloma%", 0, false, true},
        {"palomar", "paloma%", 0, false, true},
        {"la paloma", "paloma%", 0, false, false},
        {"palom", "%paloma%", 0, false, false},
        {"", "%paloma%", 0, false, false},
        {"", "a%", 0, false, false},
        {"palóma", "%paloma%", 0, false, false},  // accents count
        {"canción paloma", "%paloma%", 0, false, true},
        {"Ñandú paloma", "%PALOMA%", 0, true, true},
        {"paloma  ", "%paloma%", 0, true, true},  // a Unicode value's blanks are under the last %
        {"paloma  ", "paloma%", 0, false, true},
        {"x paloma ", "%paloma %", 0, false, true},
        {"x paloma", "%paloma %", 0, false, false},
        {"pal-oma", "%paloma%", 0, false, false},  // a hyphen is a character for LIKE
        {"pal-oma", "%l-o%", 0, false, true},
        {"pal'oma", "%l-o%", 0, false, false},
        {"pal\xC2\xAD"
         "oma",
         "%paloma%", 0, false, false},  // soft hyphen
        {"stra\xC3\x9F"
         "e",
         "%strasse%", 0, false, false},  // ß is one character
        {"\xC5\xBF"
         "al",
         "%sal%", 0, false, false},  // long s
        {"\xE2\x84\xAA"
         "elvin",
         "%kelvin%", 0, false, false},  // Kelvin sign
        {"\xEF\xAC\x81"
         "n",
         "%fin%", 0, false, false},  // fi ligature
        {"\xC3\xA6on", "%aeon%", 0, false, false},
        {"50% off", "%50[%]%", 0, false, true},
        {"500 off", "%50[%]%", 0, false, false},
        {"a_b", "%a[_]b%", 0, false, true},
        {"axb", "%a[_]b%", 0, false, false},
        {"[x]", "%[[]x]%", 0, false, true},
        {"10% más", "%10!%%", U'!', false, true},
        {"100 más", "%10!%%", U'!', false, false},
        {"axb", "%a_b%", 0, false, true},  // _ takes the unit-by-unit road
        {"a\xC3\xB1"
         "b",
         "%a_b%", 0, false, true},  // one unit for ñ
        {"abc", "%[a-b]c%", 0, false, true},
        {"abc", "%[^x]c%", 0, false, true},
        {"abc", "%%", 0, false, true},
        {"ABC", "abc%", 0, false, true},
        {"ab", "%abc%", 0, false, false},
        {"aaab", "%aab%", 0, false, true},
        {"\xC1\x81"
         "bc",
         "%abc%", 0, false, true},  // an overlong A
        {"\xE0\x81\x81"
         "bc",
         "abc%", 0, false, true},  // an overlong A in three bytes
        {"\xF0\x80\x81\x81"
         "bc",
         "%abc%", 0, false, true},
        {"\xC3"
         "abc",
         "%abc%", 0, false, true},  // a lead byte without its continuation
        {"\xC3"
         "abc",
         "abc%", 0, false, false},
        {"\x80\xBF"
         "abc",
         "%ABC%", 0, false, true},
        {"a\0b"s, "%b%", 0, false, true},
        {"\0"s, "%a%", 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Like(c.value, c.pattern, c.escape, c.unicode), c.match) << c.value << " LIKE " << c.pattern;
        EXPECT_EQ(LikeUnitByUnit(c.value, c.pattern, c.escape, c.unicode), c.match)
            << c.value << " LIKE " << c.pattern;
    }
}

// Random values over an alphabet that holds every kind of trouble, random words from the same
// letters: both roads answer alike.
TEST(LikeWord, RandomValuesAnswerAsUnits) {
    const std::vector<std::string> pieces = {"a",
                                             "A",
                                             "b",
                                             "B",
                                             "n",
                                             " ",
                                             "-",
                                             "'",
                                             "%",
                                             "_",
                                             "[",
                                             "\xC3\xA1",
                                             "\xC3\xB1",
                                             "\xC3\x9F",
                                             "\xC5\xBF",
                                             "\xE2\x84\xAA",
                                             "\xC2\xAD",
                                             "\xC1\x81",
                                             "\xF0\x80\x81\x81",
                                             "\xE0\x81\x81",
                                             "\xC3",
                                             "\xFF",
                                             "\xF0\x9F\x98\x80",
                                             "\xC3\x86",
                                             "\xE2\x80\x90"};
    const std::vector<std::string> words = {"a", "A",   "b",   "n",   " ",  "-",
                                            "'", "[%]", "[_]", "[[]", "ab", "Ba"};
    std::mt19937 rng(20261214);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    int matches = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string value, word;
        for (int k = int(rng() % 25); k > 0; --k) value += pick(pieces);  // past 16 bytes too
        for (int k = 1 + int(rng() % 3); k > 0; --k) word += pick(words);
        const std::string pattern = (rng() % 2 ? "%" : "") + word + "%";
        const bool unicode = rng() % 2;
        const bool expected = LikeUnitByUnit(value, pattern, 0, unicode);
        matches += expected;
        ASSERT_EQ(Like(value, pattern, 0, unicode), expected) << value << " LIKE " << pattern;
    }
    EXPECT_GT(matches, 500);  // the draw finds matches, not only misses
}

}  // namespace
