// Text compares and sorts as the suite's database does: case-insensitive, accent-sensitive,
// trailing blanks ignored, Spanish order; LIKE with the same character rules.

#include "Dialect.h"
#include "TSqlDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using vb::sqlite::dialect::Compare;
using vb::sqlite::dialect::Like;

// Compare promises only the sign of its result, so signs have to be reduced to -1, 0 or 1 before
// two results can be set against each other.
int Sign(int v) { return (v > 0) - (v < 0); }

// An accent separates words only when their letters are equal, so "árbol" follows "arbol" yet
// precedes "azul". The tilde of "ñ" makes another letter instead, so "ñandú" comes after "nz".
TEST(Collation, SpanishOrder) {
    // Each group is equal within itself and sorts before the next one.
    const std::vector<std::vector<std::string>> order = {
        {" ana"},  // a leading blank counts
        {"1"},
        {"ana", "ANA", "Ana  "},
        {"arbol", "Arbol", "ARBOL"},
        {"árbol", "Árbol"},
        {"azul"},
        {"b"},
        {"cz"},  // "ch" is no letter of its own: chz < cz < d
        {"d"},
        {"llz"},
        {"lz"},
        {"n", "N"},
        {"nube"},
        {"nz"},
        {"ñandú", "ÑANDÚ"},
        {"ñu"},
        {"o"},
        {"z"},
    };
    // Every group is compared with all later ones and not just with the next, in both directions,
    // so a result that depends on the order of the arguments is noticed.
    for (size_t i = 0; i < order.size(); ++i) {
        for (const auto& a : order[i]) {
            for (const auto& b : order[i]) EXPECT_EQ(Compare(a, b), 0) << a << " = " << b;
            for (size_t j = i + 1; j < order.size(); ++j)
                for (const auto& b : order[j]) {
                    EXPECT_LT(Compare(a, b), 0) << a << " < " << b;
                    EXPECT_GT(Compare(b, a), 0) << b << " > " << a;
                }
        }
    }
    EXPECT_LT(Compare("chz", "cz"), 0);
    EXPECT_LT(Compare("ábc", "abd"), 0);  // letters decide before accents
}

TEST(Collation, HyphensAndExpansions) {
    // The hyphen counts, but only after the letters: "co-op" differs from "coop" and follows it,
    // yet comes before "cop" because o < p is decided first.
    EXPECT_NE(Compare("co-op", "coop"), 0);
    EXPECT_LT(Compare("coop", "co-op"), 0);
    EXPECT_LT(Compare("co-op", "cop"), 0);
    // One character can stand for two: "ß" compares as "ss" and "Æ" as "ae", so the comparison
    // cannot go character by character.
    EXPECT_EQ(Compare("straße", "STRASSE"), 0);
    EXPECT_EQ(Compare("Æon", "aeon"), 0);
    EXPECT_LT(Compare("a.b", "a0"), 0);  // punctuation, then digits, then letters
}

// The order must be a consistent order whatever the texts (SQLite's sorts and indexes rely on it).
TEST(Collation, IsATotalOrderOnRandomTexts) {
    const std::vector<std::string> pieces = {"a", "A", "á", "Á", "n", "ñ", "Ñ", "o", "-", "'", " ", ".", "1",
                                             "ss", "ß", "ae", "æ", "z", "ü", "u", "€", "\t"};
    // The fixed seed gives the same words in each run, so a failure can be repeated. The values
    // are taken with "%" and not with a standard distribution, whose results may differ between
    // libraries.
    std::mt19937 rng(20240315);
    auto word = [&] {
        std::string s;
        // Between 0 and 5 pieces, so empty words are possible too.
        const int n = int(rng() % 6);
        for (int i = 0; i < n; ++i) s += pieces[rng() % pieces.size()];
        return s;
    };
    std::vector<std::string> words(300);
    for (auto& w : words) w = word();
    for (const auto& a : words) {
        EXPECT_EQ(Compare(a, a), 0);
        EXPECT_EQ(Compare(a + "  ", a), 0);
    }
    // Takes the words in separate groups of three, 100 groups for 300 words, which is enough to
    // test both symmetry and transitivity.
    for (size_t i = 0; i + 2 < words.size(); i += 3) {
        const auto &a = words[i], &b = words[i + 1], &c = words[i + 2];
        EXPECT_EQ(Sign(Compare(a, b)), -Sign(Compare(b, a))) << a << " / " << b;
        // Transitivity says something only when a <= b and b <= c; other groups are passed over.
        if (Compare(a, b) <= 0 && Compare(b, c) <= 0) {
            EXPECT_LE(Compare(a, c), 0) << a << " " << b << " " << c;
        }
    }
    // std::sort has undefined behaviour when its comparison is not a consistent order, so the
    // checks above come first. Afterwards each word must be no greater than its neighbour.
    std::sort(words.begin(), words.end(), [](const auto& x, const auto& y) { return Compare(x, y) < 0; });
    for (size_t i = 0; i + 1 < words.size(); ++i) EXPECT_LE(Compare(words[i], words[i + 1]), 0);
}

TEST(Collation, Like) {
    // The pattern must cover the whole value, so "caja" does not match "Caja chica". Ranges follow
    // the collation: "ñ" lies between "n" and "o" and so falls in [m-o], though it does not match
    // a plain "n". Inside brackets "_", "%" and "[" stand for themselves. The long value with many
    // "%" makes the matcher try many ways to split it.
    const struct {
        const char* value;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Caja chica", "%CAJA%", true},
        {"Caja chica", "caja", false},
        {"árbol", "arbol", false},
        {"árbol", "_rbol", true},
        {"ÁRBOL", "árbol", true},
        {"ñandú", "[m-o]%", true},
        {"ñandú", "n%", false},
        {"Árbol", "[a-c]%", true},
        {"4555-1234", "%[a-zA-Z]%", false},
        {"4555-12a4", "%[a-zA-Z]%", true},
        {"x", "[^a-w]", true},
        {"b", "[^a-w]", false},
        {"abc  ", "abc", true},  // the value's trailing blanks do not count
        {"abc", "abc ", false},  // the pattern's do
        {"a_b", "a[_]b", true},
        {"aXb", "a[_]b", false},
        {"[x]", "[[]x]", true},
        {"50%", "50[%]", true},
        {"abcabcabcabcabcabcabcabcabcabcx", "%a%b%c%a%b%c%x", true},
        {"", "%", true},
        {"", "_", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Like(c.value, c.pattern), c.match) << c.value << " LIKE " << c.pattern;
    // With "!" as the escape character, "!%" is a literal percent sign, so "10%" matches while
    // "100" does not.
    EXPECT_TRUE(Like("10%", "10!%", U'!'));
    EXPECT_FALSE(Like("100", "10!%", U'!'));
}

class CollationInSql : public ::testing::Test {
protected:
    // Runs before each test of the fixture. Ids 2 and 5 hold the same word apart from case, 4
    // differs from them by its accent, and 7 has trailing blanks; the results below depend on
    // these rows.
    void SetUp() override {
        db.run(QString::fromUtf8("CREATE TABLE W (id int, w varchar(20))\n"
                                 "INSERT INTO W VALUES (1, 'nube')\nINSERT INTO W VALUES (2, 'Arbol')\n"
                                 "INSERT INTO W VALUES (3, 'ñandú')\nINSERT INTO W VALUES (4, 'árbol')\n"
                                 "INSERT INTO W VALUES (5, 'arbol')\nINSERT INTO W VALUES (6, 'o')\n"
                                 "INSERT INTO W VALUES (7, 'azul  ')"));
    }
    // Gives the whole result as one text: rows are separated by "," and the columns within a row
    // by "|".
    QString list(const QString& select) { return db.rows(select).join(u','); }
    TSqlDb db;
};

TEST_F(CollationInSql, ComparesSortsAndGroups) {
    // Arbol and arbol (2, 5) are equal and fall back on the id, then come árbol (4), azul (7),
    // nube (1), ñandú (3) and o (6).
    EXPECT_EQ(list("SELECT id FROM W ORDER BY w, id"), "2,5,4,7,1,3,6");
    // The order must also hold for a computed value, not just for the column itself. DESC applies
    // to the word alone, so the equal rows still come as 2,5.
    EXPECT_EQ(list("SELECT id FROM W ORDER BY LTRIM(w) DESC, id"), "6,3,1,7,4,2,5");
    EXPECT_EQ(list("SELECT id FROM W WHERE w = 'ARBOL' ORDER BY id"), "2,5");
    EXPECT_EQ(list("SELECT id FROM W WHERE w = 'azul'"), "7");
    EXPECT_EQ(list("SELECT id FROM W WHERE LTRIM(RTRIM(w)) ='NUBE'"), "1");
    EXPECT_EQ(list("SELECT id FROM W WHERE 'NUBE' = w"), "1");
    EXPECT_EQ(list("SELECT id FROM W WHERE w IN ('NUBE', 'Ñandú') ORDER BY id"), "1,3");
    EXPECT_EQ(list("SELECT id FROM W WHERE w > 'nz' ORDER BY id"), "3,6");
    EXPECT_EQ(list("SELECT id FROM W WHERE w BETWEEN 'A' AND 'B' ORDER BY id"), "2,4,5,7");
    // Seven rows hold six different words, since 2 and 5 count as one; the grouped counts below
    // show the same pair as the single 2.
    EXPECT_EQ(list("SELECT COUNT(DISTINCT w) FROM W"), "6");
    EXPECT_EQ(list("SELECT COUNT(*) FROM W GROUP BY w ORDER BY w"), "2,1,1,1,1,1");
    EXPECT_EQ(list("SELECT COUNT(*) FROM W GROUP BY UPPER(w) ORDER BY 1 DESC"), "2,1,1,1,1,1");
    // Rows 2 and 5 tie for the minimum; the expected spelling is that of row 2.
    EXPECT_EQ(list("SELECT MAX(w), MIN(w), MAX(LTRIM(w)) FROM W"), "o|Arbol|o");
    EXPECT_EQ(list("SELECT CASE w WHEN 'NUBE' THEN 'si' ELSE 'no' END FROM W WHERE id = 1"), "si");
    // "árbol" (4) is left out because a plain letter is accent-sensitive, but the range [a-b]
    // below takes it in, as "á" sorts between "a" and "b".
    EXPECT_EQ(list("SELECT id FROM W WHERE w LIKE 'A%' ORDER BY id"), "2,5,7");
    EXPECT_EQ(list("SELECT id FROM W WHERE w NOT LIKE '%[a-z]%'"), "");
    EXPECT_EQ(list("SELECT id FROM W WHERE w LIKE '[a-b]%' ORDER BY id"), "2,4,5,7");
}

}  // namespace
