#include "SqlText.h"

#include <gtest/gtest.h>

namespace {

using namespace vb::ado::sqltext;

// Text typed into a literal or a bracketed name is data, never a keyword or a separator.
TEST(SqlTextTest, LiteralsAndNamesAreNotCode) {
    struct Caso {
        const char* sql;
        const char* buscado;
        int posicion;
    } casos[] = {
        {"SELECT * FROM T WHERE D LIKE '%somewhere else%' ORDER BY X", "where ", 16},
        {"SELECT * FROM T WHERE D = 'order by 1' Order by X", "order by", 39},
        {"SELECT * FROM T WHERE D = 'it''s order by' ORDER BY X", "order by", 43},
        {"SELECT [order by] FROM T", "order by", -1},
        {"SELECT \"where \" FROM T", "where ", -1},
        {"SELECT * FROM T WHERE D = 'abierto", "abierto", -1},
        {"SELECT * FROM T WHERE D = 'a|b' AND E = 1", "|", -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(IndexOf(QString::fromUtf8(c.sql), QString::fromUtf8(c.buscado)), c.posicion) << c.sql;
    EXPECT_EQ(IndexOf("SELECT (SELECT 1 FROM U) FROM T", "FROM", 0, true), 25);
    EXPECT_EQ(Replace("[a]|[b]|'x|y'|CONVERT(NVARCHAR|[F]|103)", "|", ","),
              "[a],[b],'x|y',CONVERT(NVARCHAR,[F],103)");
    EXPECT_EQ(RemoveFirst("WHERE A = 'where ' AND B", "where "), "A = 'where ' AND B");
    EXPECT_EQ(SplitTopLevel("A, ISNULL(B, ','), 'x,y' AS [c,d]", QLatin1Char(',')),
              (QStringList{"A", " ISNULL(B, ',')", " 'x,y' AS [c,d]"}));
    EXPECT_EQ(MatchingParenthesis("CONVERT(decimal(14,2), ')') + 1", 7), 26);
    EXPECT_EQ(MatchingParenthesis("CONVERT(x", 7), -1);
}

// A keyword counts only as a word of its own in code: not inside a longer name, a literal or a
// bracketed name.
TEST(SqlTextTest, WordsStandAlone) {
    struct Caso {
        const char* sql;
        const char* palabra;
        int posicion;
    } casos[] = {
        {"SELECT * FROM MA_WHEREHOUSE", "where", -1},
        {"SELECT * FROM T WHERE X = 1", "where", 16},
        {"SELECT [where] FROM T", "where", -1},
        {"SELECT * FROM T$where", "where", -1},
        {"SELECT * FROM T WHERE D = 'x where y'", "where", 16},
        {"SELECT * FROM T WHERE D = 'order by' ORDER BY X", "order by", 37},
        {"SELECT (SELECT 1 FROM U WHERE 1 = 1) FROM T", "where", 24},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(IndexOfWord(QString::fromUtf8(c.sql), QString::fromUtf8(c.palabra)), c.posicion) << c.sql;
    EXPECT_EQ(IndexOfWord("SELECT (SELECT 1 FROM U WHERE 1 = 1) FROM T", "where", 0, true), -1);
    EXPECT_FALSE(ContainsWord("SELECT * FROM T WHERE D = 'x'", "x"));
}

}  // namespace
