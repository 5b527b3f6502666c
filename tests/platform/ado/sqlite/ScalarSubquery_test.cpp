// Which subqueries are checked for a second row: only those used as a value that can meet one.
#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

// Translates T-SQL statements without running them and looks for "vq_single" in the SQLite text
// that comes out. Db hands out one shared database, whose table A is created on the first call,
// because the translator reads the schema while it works.
TSqlDb& Db() {
    static TSqlDb db;
    static const bool ready = [] {
        // ID is declared without a key or unique constraint, so even a filter such as b.ID = A.ID
        // can match two rows.
        db.run(
            QStringLiteral("CREATE TABLE A (ID int NOT NULL, CUENTA varchar(15) NULL, IMPORTE money NULL)"));
        return true;
    }();
    (void)ready;
    return db;
}

}  // namespace

TEST(ScalarSubquery, OnlyValueSubqueriesThatCanMeetTwoRowsAreChecked) {
    const struct {
        const char* sql;
        bool checked;
    } cases[] = {
        {"SELECT (SELECT ID FROM A)", true},
        {"SELECT ID FROM A WHERE ID = (SELECT ID FROM A WHERE CUENTA = 'x')", true},
        {"UPDATE A SET IMPORTE = (SELECT IMPORTE FROM A b WHERE b.ID = A.ID)", true},
        {"SELECT (SELECT ID FROM A GROUP BY ID)", true},
        // The program's shapes: TOP 1, aggregates, sets and derived tables read as they are.
        {"SELECT (SELECT TOP 1 ID FROM A ORDER BY ID)", false},
        {"SELECT (SELECT COUNT(*) FROM A)", false},
        {"SELECT (SELECT ISNULL(SUM(IMPORTE), 0) FROM A)", false},
        {"SELECT (SELECT 1)", false},
        {"SELECT ID FROM A WHERE ID IN (SELECT ID FROM A)", false},
        {"SELECT ID FROM A WHERE EXISTS (SELECT ID FROM A)", false},
        {"SELECT * FROM (SELECT TOP 10 * FROM A WHERE ID NOT IN (SELECT TOP 20 ID FROM A ORDER BY ID) ORDER "
         "BY ID) "
         "AS T",
         false},
        {"SELECT x.ID FROM A, (SELECT ID FROM A) x", false},
        {"SELECT ID FROM A UNION SELECT ID FROM A", false},
    };
    for (const auto& c : cases) {
        const QString sql = Db().sqliteText(QString::fromUtf8(c.sql));
        // A failing case prints both the T-SQL and the SQLite text made from it, and the loop goes
        // on to the next.
        EXPECT_EQ(sql.contains(QLatin1String("vq_single")), c.checked) << c.sql << "\n" << sql.toStdString();
    }
}
