#include "SqlText.h"
#include "TSqlLexer.h"
#include "TSqlTranslator.h"

#include <gtest/gtest.h>

#include <random>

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

// A comment is nobody's code, and an apostrophe in a comment or a quoted name opens no literal:
// what follows is still code.
TEST(SqlTextTest, CommentsAndQuotedNamesHideNothingThatFollows) {
    struct Caso {
        const char* sql;
        int posicion;  // of "order by"
    } casos[] = {
        {"SELECT X -- order by it's\r\nFROM T ORDER BY X", 34},
        {"SELECT X /* order by ' */ FROM T ORDER BY X", 33},
        {"SELECT X /* /* */ order by ' */ FROM T ORDER BY X", 39},  // comments nest
        {"SELECT X AS [it's] FROM T ORDER BY X", 26},
        {"SELECT X AS \"it's\" FROM T ORDER BY X", 26},
        {"SELECT X AS [a]]'] FROM T ORDER BY X", 26},
        {"SELECT '--' AS A, '/*' AS B FROM T ORDER BY X", 35},
        {"SELECT X -- order by", -1},
        {"SELECT X /* order by", -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(IndexOfWord(QString::fromUtf8(c.sql), "order by"), c.posicion) << c.sql;
    EXPECT_EQ(SplitTopLevel("A, B -- C, D\nE, F /* G, H */", QLatin1Char(',')),
              (QStringList{"A", " B -- C, D\nE", " F /* G, H */"}));
    EXPECT_EQ(MatchingParenthesis("COUNT(A /* ) */ -- )\n)", 5), 21);
    EXPECT_EQ(Replace("A|B -- x|y\n/* | */ [it's]|C", "|", ","), "A,B -- x|y\n/* | */ [it's],C");
}

// The scanner reads a statement as the engine's lexer does: the same literals and names, code
// where the lexer finds its other tokens, and comments only where it finds nothing but comments.
TEST(SqlTextTest, ReadsAStatementAsTheEnginesLexer) {
    const std::vector<const char*> piezas = {"SELECT ",    "X",
                                             " ",          "\r\n",
                                             "(",          ")",
                                             ",",          "-",
                                             "/",          "*",
                                             "'it''s'",    "'--'",
                                             "'/*'",       "N'x'",
                                             "[O'Brien]",  "[a]]'b]",
                                             "[--]",       "\"d'x\"",
                                             "\"a\"\"'\"", "-- it's\n",
                                             "/* ' */",    "/* /* [ */ ' */"};
    std::mt19937 azar(20261213);
    std::uniform_int_distribution<size_t> pieza(0, piezas.size() - 1);
    int comparadas = 0;
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        QString sql;
        for (int i = 1 + int(azar() % 12); i > 0; --i) sql += QString::fromUtf8(piezas[pieza(azar)]);
        std::vector<vb::sqlite::tsql::Token> tokens;
        try {
            tokens = vb::sqlite::tsql::Lex(sql);
        } catch (const vb::sqlite::TranslateError&) {
            continue;  // left open: the server refuses it too
        }
        ++comparadas;
        // Per character: c code, l literal, n name, m comment; blank between the lexer's tokens.
        std::string lexer(size_t(sql.size()), ' ');
        for (const auto& t : tokens) {
            const char tipo = t.type == vb::sqlite::tsql::TokenType::String ? 'l'
                              : t.type == vb::sqlite::tsql::TokenType::Name ? 'n'
                                                                            : 'c';
            for (int i = t.begin; i < t.end; ++i) lexer[size_t(i)] = tipo;
            if (t.national) lexer[size_t(t.begin)] = 'c';  // the N before the quote
        }
        std::string nuestro(size_t(sql.size()), '?');
        Scan(sql, [&](Piece p, int b, int e) {
            const char tipo = p == Piece::Literal   ? 'l'
                              : p == Piece::Name    ? 'n'
                              : p == Piece::Comment ? 'm'
                                                    : 'c';
            for (int i = b; i < e; ++i) nuestro[size_t(i)] = tipo;
        });
        for (size_t i = 0; i < lexer.size(); ++i) {
            const char esperado = lexer[i] != ' '                  ? lexer[i]
                                  : sql.at(qsizetype(i)).isSpace() ? nuestro[i] == 'm' ? 'm' : 'c'
                                                                   : 'm';
            ASSERT_EQ(nuestro[i], esperado) << "at " << i << " of " << sql.toStdString();
        }
    }
    EXPECT_GT(comparadas, 1000);
}

}  // namespace
