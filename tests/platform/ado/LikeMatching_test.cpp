// LIKE as SQL Server matches: on Unicode text (nchar, nvarchar, N'...' on either side) the value's
// trailing blanks count; on other text they are ignored. The pattern's blanks always count, and
// char(n) and nchar(n) values hold their padding. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

class LikeMatching : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        cn.Execute(QStringLiteral(
            "CREATE TABLE LK (id int NOT NULL, v varchar(10) NULL, c char(6) NULL, nv nvarchar(10) NULL, "
            "nc nchar(6) NULL)"));
        cn.Execute(
            QStringLiteral("INSERT INTO LK (id, v, c, nv, nc) VALUES (1, 'abc ', 'abc', N'abc ', N'abc')"));
        cn.Execute(
            QStringLiteral("INSERT INTO LK (id, v, c, nv, nc) VALUES (2, 'abc', 'abc', N'abc', N'abc')"));
        cn.Execute(
            QStringLiteral("INSERT INTO LK (id, v, c, nv, nc) VALUES (3, 'x%  ', 'x%', N'x% ', N'x%')"));
    }
    // Ids of the rows meeting the condition, "1,2".
    QString ids(const char* condition) {
        return column(
                   QStringLiteral("SELECT id FROM LK WHERE %1 ORDER BY id").arg(QString::fromUtf8(condition)))
            .join(u',');
    }
};

struct LikeCase {
    const char* condition;
    const char* ids;
};

}  // namespace

TEST_P(LikeMatching, NonUnicodeTextIgnoresTheValuesTrailingBlanks) {
    const LikeCase cases[] = {
        {"v LIKE 'abc'", "1,2"},
        {"v LIKE 'abc '", "1"},  // the pattern's blank counts
        {"v LIKE 'abc_'", "1"},
        {"v LIKE 'ab_'", "1,2"},
        {"v NOT LIKE 'abc'", "3"},
        {"c LIKE 'abc'", "1,2"},
        {"c LIKE 'abc   '", "1,2"},  // char(6) holds its padding
        {"c LIKE 'abc____'", ""},
        {"v + ' ' LIKE 'abc'", "1,2"},
        {"'abc ' LIKE 'abc' AND id = 1", "1"},
        {"v LIKE 'x!%' ESCAPE '!'", "3"},
        {"CONVERT(varchar(10), nv) LIKE 'abc'", "1,2"},
        // Several patterns in one statement, each keeping its own meaning row after row.
        {"v LIKE 'zz%' OR v LIKE 'x%' OR v LIKE 'zz%'", "3"},
        {"v LIKE 'x#%' ESCAPE '#' OR v LIKE 'x#%'", "3"},
        {"v LIKE 'x#%%' OR v LIKE 'x#%' ESCAPE '#'", "3"},
        {"v LIKE 'a%' AND v LIKE '%c' AND v NOT LIKE 'x%'", "1,2"},
        // A pattern or an escape that changes from row to row is read anew on every row.
        {"'abc' LIKE v", "2"},
        {"'x%' LIKE RTRIM(v) OR 'abc' LIKE v", "2,3"},
        {"v LIKE 'x!%%' ESCAPE CASE WHEN id < 3 THEN '#' ELSE '!' END", "3"},
    };
    for (const LikeCase& c : cases) EXPECT_EQ(ids(c.condition), QString::fromUtf8(c.ids)) << c.condition;
}

TEST_P(LikeMatching, UnicodeTextCountsTheValuesTrailingBlanks) {
    const LikeCase cases[] = {
        {"nv LIKE 'abc'", "2"},
        {"nv LIKE N'abc'", "2"},
        {"nv LIKE 'abc '", "1"},
        {"nv LIKE 'abc%'", "1,2"},
        {"nv NOT LIKE 'abc'", "1,3"},
        {"nc LIKE 'abc'", ""},  // nchar(6) holds its padding, and it counts
        {"nc LIKE 'abc   '", "1,2"},
        {"nc LIKE 'abc%'", "1,2"},
        {"RTRIM(nc) LIKE 'abc'", "1,2"},
        {"v LIKE N'abc'", "2"},  // a Unicode pattern makes the match Unicode
        {"CONVERT(NVARCHAR(MAX), v) LIKE 'abc'", "2"},
        {"CONVERT(NVARCHAR, [c]) LIKE '%b%'", "1,2"},
        {"N'abc ' LIKE N'abc' AND id = 1", ""},
        {"nv LIKE 'x!%' ESCAPE '!'", ""},
        {"nv LIKE 'x!% ' ESCAPE '!'", "3"},
        {"nv LIKE 'x!%' + ' ' ESCAPE '!'", "3"},
        {"v LIKE 'x!%  ' ESCAPE N'!'", "3"},
        {"nv LIKE 'x!% ' ESCAPE LEFT('!', 1)", "3"},
        {"nv LIKE 'x!%' ESCAPE LEFT('!', 1)", ""},
        {"CASE WHEN nv LIKE 'abc' THEN 1 ELSE 0 END = 1", "2"},
        {"id IN (SELECT id FROM LK WHERE nv LIKE 'abc')", "2"},
        {"nv LIKE NULL", ""},
        {"N'abc' LIKE nv", "2"},
        {"nv LIKE 'x!%%' ESCAPE CASE WHEN id < 3 THEN N'#' ELSE N'!' END", "3"},
    };
    for (const LikeCase& c : cases) EXPECT_EQ(ids(c.condition), QString::fromUtf8(c.ids)) << c.condition;
}

TEST_P(LikeMatching, AnEscapeOfMoreThanOneCharacterFails) {
    const adotest::NativeCase cases[] = {
        {"SELECT id FROM LK WHERE v LIKE 'x%' ESCAPE 'ab'", 506},
        {"SELECT id FROM LK WHERE nv LIKE 'x%' ESCAPE 'ab'", 506},
        {"SELECT id FROM LK WHERE nv LIKE 'x%' ESCAPE LEFT('ab', 2)", 506},
        {"SELECT id FROM LK WHERE nv LIKE 'x%' ESCAPE '!'", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(Backends, LikeMatching,
                         ::testing::Values(&adotest::EmbeddedBackend(), &adotest::OdbcSqliteBackend()),
                         adotest::BackendName);
