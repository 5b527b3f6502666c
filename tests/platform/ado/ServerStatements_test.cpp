// Statements the suite's programs send that SQLite has no direct form for, run as the server
// runs them. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

// Shared by the join test and the DEFAULT test. Each compares rows with the SELECT in its own
// loop, so for the DEFAULT cases the columns are those of table D.
struct WriteCase {
    const char* sql;
    long affected;
    const char* rows;  // SELECT k, v, nombre FROM P ORDER BY k, rows joined by " / "
};

}  // namespace

// Each case starts from the same rows and is checked twice, by the count it reports and by the
// whole of P afterwards, so a change to a row that should have stayed alone shows up too.
TEST_P(BackendTest, UpdateAndDeleteThroughJoins) {
    cn.Execute(
        QStringLiteral("CREATE TABLE P (k int NOT NULL PRIMARY KEY, v int NULL, nombre varchar(10) NULL)"));
    // S has no key on k, which lets the end of the test give one row of P two matches.
    cn.Execute(QStringLiteral("CREATE TABLE S (k int NOT NULL, x int NULL)"));
    // P starts as 1|10|uno, 2|20|dos, 3|30|tres, and S holds x 100 for k 1 and 300 for k 3. Thus
    // s.x + a.v with s.x > 100 touches row 3 alone: 300 + 30 = 330. Row 2 has no partner in S, so
    // inner joins pass it by and LEFT JOIN with S.k IS NULL picks it. In the correlated subquery
    // the same row gets NULL and still counts as affected, hence 2 for k > 1.
    const WriteCase cases[] = {
        {"UPDATE P SET v = S.x FROM P JOIN S ON P.k = S.k", 2, "1|100|uno / 2|20|dos / 3|300|tres"},
        {"UPDATE a SET v = s.x + a.v, nombre = 'x' FROM P a INNER JOIN S s ON a.k = s.k WHERE s.x > 100", 1,
         "1|10|uno / 2|20|dos / 3|330|x"},
        {"UPDATE dbo.P SET v = S.x FROM S WHERE S.k = P.k", 2, "1|100|uno / 2|20|dos / 3|300|tres"},
        {"UPDATE P SET v = 0 FROM P LEFT JOIN S ON P.k = S.k WHERE S.k IS NULL", 1,
         "1|10|uno / 2|0|dos / 3|30|tres"},
        {"UPDATE P SET v = t.n FROM P JOIN (SELECT k, COUNT(*) AS n FROM S GROUP BY k) t ON t.k = P.k", 2,
         "1|1|uno / 2|20|dos / 3|1|tres"},
        {"UPDATE P SET P.v = -1 FROM P, S WHERE P.k = S.k AND S.x = 100", 1,
         "1|-1|uno / 2|20|dos / 3|30|tres"},
        {"DELETE P FROM P JOIN S ON P.k = S.k WHERE S.x = 300", 1, "1|10|uno / 2|20|dos"},
        {"DELETE FROM P FROM P INNER JOIN S ON P.k = S.k", 2, "2|20|dos"},
        {"DELETE a FROM P a LEFT JOIN S s ON s.k = a.k WHERE s.k IS NULL", 1, "1|10|uno / 3|30|tres"},
        {"DELETE P FROM S WHERE S.k = P.k AND S.x = 100", 1, "2|20|dos / 3|30|tres"},
        // The statements the rule leaves as they are.
        {"UPDATE P SET v = v + 1 WHERE k = 2", 1, "1|10|uno / 2|21|dos / 3|30|tres"},
        {"UPDATE P SET v = (SELECT MAX(x) FROM S WHERE S.k = P.k) WHERE k > 1", 2,
         "1|10|uno / 2|NULL|dos / 3|300|tres"},
        {"DELETE FROM P WHERE k IN (SELECT k FROM S)", 2, "2|20|dos"},
        {"DELETE P WHERE k = 1", 1, "2|20|dos / 3|30|tres"},
        // The target may name its columns in SET.
        {"UPDATE P SET P.v = 5, P.nombre = 'x' WHERE k = 1", 1, "1|5|x / 2|20|dos / 3|30|tres"},
        {"UPDATE a SET a.v = s.x FROM P a JOIN S s ON s.k = a.k WHERE a.k = 3", 1,
         "1|10|uno / 2|20|dos / 3|300|tres"},
        {"UPDATE P SET P.v = S.x FROM S WHERE S.k = P.k AND S.k = 1", 1, "1|100|uno / 2|20|dos / 3|30|tres"},
    };
    // Both tables are emptied and refilled, since the cases change or delete rows of P and would
    // otherwise see each other's results.
    const auto reset = [&] {
        cn.Execute(QStringLiteral("DELETE FROM P"));
        cn.Execute(QStringLiteral("DELETE FROM S"));
        cn.Execute(QStringLiteral(
            "INSERT INTO P (k, v, nombre) VALUES (1, 10, 'uno'), (2, 20, 'dos'), (3, 30, 'tres')"));
        cn.Execute(QStringLiteral("INSERT INTO S (k, x) VALUES (1, 100), (3, 300)"));
    };
    for (const WriteCase& c : cases) {
        reset();
        // No case expects -2, so a count that Execute leaves unset cannot pass for a right one.
        long affected = -2;
        cn.Execute(QString::fromUtf8(c.sql), &affected);
        EXPECT_EQ(affected, c.affected) << c.sql;
        EXPECT_EQ(rows(QStringLiteral("SELECT k, v, nombre FROM P ORDER BY k")).join(QStringLiteral(" / ")),
                  QString::fromUtf8(c.rows))
            << c.sql;
    }
    // A row matched more than once takes the value of one of its matches.
    reset();
    // Row 1 of P now matches two rows of S, with x 100 and 101.
    cn.Execute(QStringLiteral("INSERT INTO S (k, x) VALUES (1, 101)"));
    cn.Execute(QStringLiteral("UPDATE P SET v = S.x FROM P JOIN S ON S.k = P.k WHERE P.k = 1"));
    const QString v = column(QStringLiteral("SELECT v FROM P WHERE k = 1")).value(0);
    // Which match wins is not fixed, so either value passes; the old 10 or a sum of both would
    // fail.
    EXPECT_TRUE(v == QLatin1String("100") || v == QLatin1String("101")) << v.toStdString();
    // Errors inside the join must keep their own numbers: 207 for an unknown column, 208 for an
    // unknown table.
    const adotest::NativeCase errors[] = {
        {"UPDATE P SET v = S.nada FROM P JOIN S ON P.k = S.k", 207},
        {"DELETE P FROM P JOIN Nada ON P.k = Nada.k", 208},
    };
    for (const auto& e : errors) EXPECT_EQ(native(QString::fromUtf8(e.sql)), e.native) << e.sql;
}

namespace {

// Shared by the STUFF and PATINDEX tests. A Null is compared as the word NULL, which keeps it
// apart from an empty text.
struct ValueCase {
    const char* sql;
    const char* value;  // first column of the first row, "NULL" for Null
};

}  // namespace

TEST_P(BackendTest, StuffDeletesAndInserts) {
    // Positions count from 1: from 'abcdef', start 2 and length 3 take out bcd, leaving a + ijklmn
    // + ef. A length past the end is cut there, but the start must fall on an existing character:
    // 6 works, while 7 gives NULL even with length 0, as does 1 on an empty text. A NULL
    // replacement acts as an empty one, whereas a NULL text or start makes the result NULL. The
    // 'año' case requires counting in characters, as ñ takes two bytes in UTF-8.
    const ValueCase cases[] = {
        {"SELECT STUFF('abcdef', 2, 3, 'ijklmn')", "aijklmnef"},
        {"SELECT STUFF('abcdef', 1, 0, 'X')", "Xabcdef"},
        {"SELECT STUFF('abcdef', 6, 1, 'X')", "abcdeX"},
        {"SELECT STUFF('abcdef', 4, 100, 'X')", "abcX"},
        {"SELECT STUFF('abcdef', 2, 2, '')", "adef"},
        {"SELECT STUFF('abcdef', 2, 2, NULL)", "adef"},
        {"SELECT STUFF('año', 2, 1, 'ñ')", "año"},
        {"SELECT STUFF('abcdef', 0, 1, 'X')", "NULL"},
        {"SELECT STUFF('abcdef', -1, 1, 'X')", "NULL"},
        {"SELECT STUFF('abcdef', 7, 0, 'X')", "NULL"},
        {"SELECT STUFF('abcdef', 2, -1, 'X')", "NULL"},
        {"SELECT STUFF('', 1, 0, 'X')", "NULL"},
        {"SELECT STUFF(NULL, 1, 1, 'X')", "NULL"},
        {"SELECT STUFF('abc', NULL, 1, 'X')", "NULL"},
        {"SELECT STUFF(CODIGO, 1, 1, 'N') FROM MA_CUENTAS WHERE CODIGO = '11'", "N1"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(column(QString::fromUtf8(c.sql)).value(0), QString::fromUtf8(c.value)) << c.sql;
    // A missing argument is an error (174), unlike the bad positions above, which yield NULL.
    EXPECT_EQ(native(QStringLiteral("SELECT STUFF('abc', 1, 1)")), 174);
}

TEST_P(BackendTest, PatIndexFindsThePattern) {
    // The result is the position, from 1, where the match begins, and 0 means no match. Without a
    // leading % the pattern must match from the start, so 'data%' gives 0; '%data' must reach the
    // end and gives 13. Where several starts would do, the leftmost counts: '%a%a%' in 'xxaxa'
    // gives 3. [^a-z ] excludes the blank as well, so the search runs on to the 2 at position 15.
    // 'é' at 4 in 'café' again counts characters.
    const ValueCase cases[] = {
        {"SELECT PATINDEX('%ter%', 'interesting data')", "3"},
        {"SELECT PATINDEX('%TER%', 'interesting data')", "3"},  // the suite's collation ignores case
        {"SELECT PATINDEX('%en_ure%', 'Please ensure the door is locked')", "8"},
        {"SELECT PATINDEX('%[0-9]%', 'Factura A-0025')", "11"},
        {"SELECT PATINDEX('%[^a-z ]%', 'caja y bancos 2')", "15"},
        {"SELECT PATINDEX('%xyz%', 'interesting data')", "0"},
        {"SELECT PATINDEX('inter%', 'interesting data')", "1"},
        {"SELECT PATINDEX('data%', 'interesting data')", "0"},
        {"SELECT PATINDEX('%data', 'interesting data')", "13"},
        {"SELECT PATINDEX('%a%a%', 'xxaxa')", "3"},
        {"SELECT PATINDEX('%ñ%', 'año')", "2"},
        {"SELECT PATINDEX('%é%', 'café')", "4"},
        {"SELECT PATINDEX('%e%', 'café')", "0"},  // accents count
        {"SELECT PATINDEX(NULL, 'abc')", "NULL"},
        {"SELECT PATINDEX('%a%', NULL)", "NULL"},
        {"SELECT PATINDEX('%Caja%', DESCRIPCION) FROM MA_CUENTAS WHERE CODIGO = '11'", "1"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(column(QString::fromUtf8(c.sql)).value(0), QString::fromUtf8(c.value)) << c.sql;
}

TEST_P(BackendTest, TopWithTiesKeepsTheRowsTiedWithTheLast) {
    cn.Execute(QStringLiteral("CREATE TABLE R (n varchar(10) NOT NULL, p int NULL)"));
    // b and c tie on p 20, 'a' and 'A' are equal as names but not in p, and e has no p at all.
    cn.Execute(QStringLiteral(
        "INSERT INTO R (n, p) VALUES ('a', 10), ('b', 20), ('c', 20), ('d', 30), ('e', NULL), ('A', 40)"));
    // By p descending the order is A 40, d 30, then b and c with 20: TOP 3 ends on one of the tied
    // pair and so returns four rows. Rows tie when they agree on the whole sort list: adding r.n
    // to r.p DESC still leaves A alone. The sort key may be an alias, a column number, an
    // expression, an aggregate or a column that is not selected.
    const struct {
        const char* sql;
        const char* rows;  // sorted, joined by " / "
    } cases[] = {
        {"SELECT TOP 1 WITH TIES n FROM R ORDER BY p DESC", "A"},
        {"SELECT TOP 3 WITH TIES n FROM R ORDER BY p DESC", "A / b / c / d"},
        {"SELECT TOP 2 WITH TIES n FROM R ORDER BY p", "a / e"},  // Null comes first
        {"SELECT TOP 3 WITH TIES n FROM R ORDER BY p", "a / b / c / e"},
        {"SELECT TOP (1) WITH TIES n, p AS precio FROM R WHERE p > 10 ORDER BY precio", "b|20 / c|20"},
        {"SELECT TOP 1 WITH TIES p, COUNT(*) AS veces FROM R GROUP BY p ORDER BY veces DESC", "20|2"},
        {"SELECT TOP 1 WITH TIES n FROM R ORDER BY 1", "A / a"},  // equal under the suite's collation
        {"SELECT TOP 1 WITH TIES r.n FROM R r ORDER BY r.p DESC, r.n", "A"},
        {"SELECT TOP 2 WITH TIES n FROM R ORDER BY UPPER(n)", "A / a"},
        {"SELECT TOP 3 WITH TIES n FROM R ORDER BY UPPER(n)", "A / a / b"},
        {"SELECT n FROM (SELECT TOP 3 WITH TIES n, p FROM R ORDER BY p DESC) x", "A / b / c / d"},
        // Without WITH TIES the count is exact.
        {"SELECT TOP 3 n FROM R ORDER BY p DESC, n", "A / b / d"},
    };
    for (const auto& c : cases) {
        QStringList got = rows(QString::fromUtf8(c.sql));
        // The order among tied rows is not fixed, so the result is sorted before comparing. This
        // sort is case-sensitive and puts 'A' before 'a', which is how the expected lists are
        // written.
        got.sort();
        EXPECT_EQ(got.join(QStringLiteral(" / ")), QString::fromUtf8(c.rows)) << c.sql;
    }
    // Ties need a sort to be measured by. In the UNION the ORDER BY belongs to the combined
    // result, so the SELECT that holds TOP has none of its own.
    const adotest::NativeCase errors[] = {
        {"SELECT TOP 1 WITH TIES n FROM R", 1062},
        {"SELECT TOP 1 WITH TIES n FROM R UNION SELECT n FROM R ORDER BY n", 1062},
        {"SELECT DISTINCT TOP 1 WITH TIES p FROM R ORDER BY p", 102},  // refused, naming it
    };
    for (const auto& e : errors) EXPECT_EQ(native(QString::fromUtf8(e.sql)), e.native) << e.sql;
}

TEST_P(BackendTest, DefaultKeywordTakesTheColumnsDefault) {
    // The default of alta is written day first, so '01/02/2024' is 1 February and reads back as
    // 2024-02-01. nota has no default and allows NULL, so DEFAULT gives NULL there.
    cn.Execute(QStringLiteral(
        "CREATE TABLE D (id int IDENTITY(1,1) NOT NULL PRIMARY KEY, estado char(1) NOT NULL DEFAULT 'A', "
        "cantidad int NULL DEFAULT (0), alta datetime NULL DEFAULT '01/02/2024', nota varchar(20) NULL)"));
    // Without a column list the values skip the identity column: four values for five columns. A
    // column left out of the list takes its default, just as the keyword does, but a written NULL
    // stays NULL, as alta shows in the second case.
    const WriteCase cases[] = {
        {"INSERT INTO D (estado, cantidad, alta, nota) VALUES (DEFAULT, DEFAULT, DEFAULT, DEFAULT)", 1,
         "1|A|0|2024-02-01 00:00:00|NULL"},
        {"INSERT INTO D VALUES ('B', default, NULL, 'x')", 1, "1|B|0|NULL|x"},
        {"INSERT INTO D (nota, estado) VALUES ('x', DEFAULT), ('y', 'C')", 2,
         "1|A|0|2024-02-01 00:00:00|x / 2|C|0|2024-02-01 00:00:00|y"},
        {"INSERT INTO D DEFAULT VALUES", 1, "1|A|0|2024-02-01 00:00:00|NULL"},
        {"INSERT INTO D (estado, cantidad) SELECT 'Z', 7", 1, "1|Z|7|2024-02-01 00:00:00|NULL"},
    };
    for (const WriteCase& c : cases) {
        cn.Execute(QStringLiteral("DELETE FROM D"));
        long affected = -2;
        cn.Execute(QString::fromUtf8(c.sql), &affected);
        EXPECT_EQ(affected, c.affected) << c.sql;
        // Deleting the rows does not restart the identity, so the ids are counted from the lowest
        // one present: ids 3 and 4 show as 1 and 2.
        EXPECT_EQ(rows(QStringLiteral(
                           "SELECT id - (SELECT MIN(id) FROM D) + 1, estado, cantidad, alta, nota FROM D "
                           "ORDER BY id"))
                      .join(QStringLiteral(" / ")),
                  QString::fromUtf8(c.rows))
            << c.sql;
    }
    cn.Execute(QStringLiteral("DELETE FROM D"));
    // The values differ from the defaults, so the updates that follow have something to change.
    cn.Execute(
        QStringLiteral("INSERT INTO D (estado, cantidad, alta, nota) VALUES ('Q', 5, '03/04/2024', 'n')"));
    // alta is not named here and must keep 3 April; the next update resets it on its own.
    cn.Execute(QStringLiteral("UPDATE D SET cantidad = DEFAULT, nota = DEFAULT, estado = 'R'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT estado, cantidad, alta, nota FROM D")),
              QStringList{"R|0|2024-04-03 00:00:00|NULL"});
    cn.Execute(QStringLiteral("UPDATE D SET alta = DEFAULT WHERE estado = 'R'"));
    EXPECT_EQ(column(QStringLiteral("SELECT alta FROM D")), QStringList{"2024-02-01 00:00:00"});
    // A NOT NULL column without a default takes NULL, and the server refuses it.
    cn.Execute(QStringLiteral("CREATE TABLE E (a int NOT NULL, b int NULL)"));
    // The order matters: the accepted INSERT leaves the row that the two updates then work on.
    // Without it, setting a to NULL would have no row to fail on.
    const adotest::NativeCase errors[] = {
        {"INSERT INTO E (a, b) VALUES (DEFAULT, 1)", 515},
        {"INSERT INTO E (a, b) VALUES (1, DEFAULT)", 0},
        {"UPDATE E SET a = DEFAULT", 515},
        {"UPDATE E SET b = DEFAULT", 0},
    };
    for (const auto& e : errors) EXPECT_EQ(native(QString::fromUtf8(e.sql)), e.native) << e.sql;
    // One row with a still 1 shows that neither refused statement left anything behind.
    EXPECT_EQ(rows(QStringLiteral("SELECT a, b FROM E")), QStringList{"1|NULL"});
}

TEST_P(BackendTest, IdentityFollowsItsSeedAndIdentCurrentTellsTheLast) {
    cn.Execute(
        QStringLiteral("CREATE TABLE I1 (id int IDENTITY(100,1) NOT NULL PRIMARY KEY, a varchar(5) NULL)"));
    // IDENTITY without arguments starts at 1 and steps by 1; here the column is not a primary key
    // either.
    cn.Execute(QStringLiteral("CREATE TABLE I2 (id int IDENTITY NOT NULL, a int NULL)"));
    const auto current = [&](const char* table) {
        return column(QStringLiteral("SELECT IDENT_CURRENT('%1')").arg(QString::fromUtf8(table))).value(0);
    };
    // None handed out yet: the seed.
    EXPECT_EQ(current("I1"), "100");
    // The answer is 1 before the first insert as well as after it, since the seed and the first
    // value handed out are the same.
    EXPECT_EQ(current("I2"), "1");
    cn.Execute(QStringLiteral("INSERT INTO I1 (a) VALUES ('x'), ('y')"));
    // The two listed rows took 100 and 101; the three accounts selected here continue with 102 to
    // 104.
    cn.Execute(QStringLiteral("INSERT INTO I1 (a) SELECT CODIGO FROM MA_CUENTAS"));
    cn.Execute(QStringLiteral("INSERT INTO I2 (a) VALUES (7)"));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM I1 ORDER BY id")),
              (QStringList{"100", "101", "102", "103", "104"}));
    EXPECT_EQ(current("I1"), "104");
    EXPECT_EQ(current("I2"), "1");
    // Deleted values are not handed out again.
    cn.Execute(QStringLiteral("DELETE FROM I1"));
    // The table is empty at this point, so a next value worked out from the rows present would
    // fall back to the seed. 105 shows that the last value is remembered apart from them.
    cn.Execute(QStringLiteral("INSERT INTO I1 (a) VALUES ('z')"));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM I1")), QStringList{"105"});
    // An explicit value above the last one moves the sequence on.
    cn.Execute(QStringLiteral("SET IDENTITY_INSERT I1 ON"));
    // The value 500 skips well past 105, and the following plain insert must go on from there with
    // 501.
    cn.Execute(QStringLiteral("INSERT INTO I1 (id, a) VALUES (500, 'w')"));
    cn.Execute(QStringLiteral("SET IDENTITY_INSERT I1 OFF"));
    cn.Execute(QStringLiteral("INSERT INTO I1 (a) VALUES ('v')"));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM I1 WHERE a = 'v'")), QStringList{"501"});
    // A new row of a recordset takes the next value too.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM I1"), cn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("a")) = vb::Variant("r");
    // id was not assigned, so the new value has to be in the recordset's own field once Update
    // returns, without reopening it.
    rs.Update();
    EXPECT_EQ(adotest::Show(rs.Fields(QStringLiteral("id")).Value()), QStringLiteral("502"));
    rs.Close();
    // Another connection's inserts count too.
    Connection other;
    // The row added here gets 2 in I2, and the cases below read that through the first connection.
    other.Open(text());
    other.Execute(QStringLiteral("INSERT INTO I2 (a) VALUES (8)"));
    other.Close();
    // The name may carry the dbo prefix or differ in case, and the result can be used in a sum.
    // MA_CUENTAS, NoExiste and V_CUENTAS give NULL, not an error.
    const struct {
        const char* sql;
        const char* value;
    } cases[] = {
        {"SELECT IDENT_CURRENT('I1')", "502"},        {"SELECT IDENT_CURRENT('dbo.I1')", "502"},
        {"SELECT IDENT_CURRENT('i1')", "502"},        {"SELECT IDENT_CURRENT('I2')", "2"},
        {"SELECT IDENT_CURRENT('I2') + 1", "3"},      {"SELECT IDENT_CURRENT('MA_CUENTAS')", "NULL"},
        {"SELECT IDENT_CURRENT('NoExiste')", "NULL"}, {"SELECT IDENT_CURRENT('V_CUENTAS')", "NULL"},
        {"SELECT IDENT_CURRENT('MV_ASIENTOS')", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(QString::fromUtf8(c.sql)).value(0), QString::fromUtf8(c.value)) << c.sql;
}
