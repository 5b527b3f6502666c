// Errors the server raises before it runs a statement: the same number and message here, at every
// nesting level, and none for the statements it accepts.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using adotest::BackendTest;

namespace {

// Each row of the tables below pairs a statement with its expected verdict. With no constructor
// here, rows can be written as plain braced lists.
struct ErrorCase {
    const char* sql;
    long native;          // 0: the statement runs
    const char* message;  // the first error's text; nullptr: not checked
};

}  // namespace

class CompileErrorsTest : public BackendTest {
protected:
    // Runs the statement for real on cn and compares what the connection recorded with the row;
    // number stays 0 when nothing is thrown. An accepted DROP, INSERT, UPDATE or CREATE takes
    // effect, so the rows of one test share a database and their order counts.
    void check(const ErrorCase& c) {
        const QString sql = QString::fromUtf8(c.sql);
        long number = 0;
        QString text;
        try {
            cn.Execute(sql);
        } catch (const vb::VbError&) {
            // The server's own number is compared, not the one in the exception, because
            // ErrorsInCommand stands for several different server errors. Errors also outlive a
            // later success, so they are read here, after a throw, and not after a statement that
            // ran. If nothing was recorded, -1 cannot pass for the 0 of an accepted statement.
            number = cn.Errors().Count() > 0 ? cn.Errors()[0].NativeError : -1;
            text = cn.Errors().Count() > 0 ? cn.Errors()[0].Description : QString();
        }
        EXPECT_EQ(number, c.native) << c.sql << "\n  " << text.toStdString();
        if (c.message) {
            EXPECT_EQ(text, QString::fromUtf8(c.message)) << c.sql;
        }
    }
};

// The same tables run against the embedded engine and against SQLite through ODBC, so a check that
// exists on just one of the two paths fails here.
INSTANTIATE_TEST_SUITE_P(Backends, CompileErrorsTest,
                         ::testing::Values(&adotest::EmbeddedBackend(), &adotest::OdbcSqliteBackend()),
                         adotest::BackendName);

// Error 3701 names the object as the statement wrote it, with the dbo. prefix kept when given. An
// index is reported as table.index in both spellings: 'IX_NOHAY ON MA_CUENTAS' and
// 'MA_CUENTAS.IX_NOHAY' give the same text.
TEST_P(CompileErrorsTest, DropOfAMissingObject) {
    // IF EXISTS turns a missing object into success. The last two rows drop objects that no row
    // creates, so AUX_ERR and V_CUENTAS must be in the database beforehand.
    const ErrorCase cases[] = {
        {"DROP TABLE NOHAY", 3701,
         "Cannot drop the table 'NOHAY', because it does not exist or you do not have permission."},
        {"DROP TABLE dbo.NOHAY", 3701,
         "Cannot drop the table 'dbo.NOHAY', because it does not exist or you do not have permission."},
        {"DROP VIEW NOHAY", 3701,
         "Cannot drop the view 'NOHAY', because it does not exist or you do not have permission."},
        {"DROP INDEX MA_CUENTAS.IX_NOHAY", 3701,
         "Cannot drop the index 'MA_CUENTAS.IX_NOHAY', because it does not exist or you do not have "
         "permission."},
        {"DROP INDEX IX_NOHAY ON MA_CUENTAS", 3701,
         "Cannot drop the index 'MA_CUENTAS.IX_NOHAY', because it does not exist or you do not have "
         "permission."},
        {"DROP TABLE IF EXISTS NOHAY", 0, nullptr},
        {"DROP VIEW IF EXISTS NOHAY", 0, nullptr},
        {"DROP TABLE AUX_ERR", 0, nullptr},
        {"DROP VIEW V_CUENTAS", 0, nullptr},
    };
    for (const auto& c : cases) check(c);
}

// COALESCE and CASE need at least one operand other than the bare word NULL. NULLIF needs its
// first one to be so, which is why NULLIF(NULL, 1) fails and NULLIF(1, NULL) runs. CAST(NULL AS
// int) is accepted because it has a type, even though its value is null.
TEST_P(CompileErrorsTest, TheNullConstantAlone) {
    // The COALESCE error is repeated in a WHERE, a derived table and an UPDATE, so a check that
    // looks at the outer select list alone fails here. A CASE without ELSE is no exception: a
    // single branch THEN NULL still gives 8133.
    const ErrorCase cases[] = {
        {"SELECT COALESCE(NULL, NULL)", 4127,
         "At least one of the arguments to COALESCE must be an expression that is not the NULL constant."},
        {"SELECT COALESCE(NULL, NULL, NULL) FROM MA_CUENTAS", 4127, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = COALESCE(NULL, NULL)", 4127, nullptr},
        {"SELECT * FROM (SELECT COALESCE(NULL, NULL) AS x) AS t", 4127, nullptr},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = COALESCE(NULL, NULL)", 4127, nullptr},
        {"SELECT CASE WHEN 1 = 1 THEN NULL ELSE NULL END", 8133,
         "At least one of the result expressions in a CASE specification must be an expression other than "
         "the NULL constant."},
        {"SELECT CASE CODIGO WHEN '1' THEN NULL END FROM MA_CUENTAS", 8133, nullptr},
        {"SELECT NULLIF(NULL, 1)", 4151,
         "The type of the first argument to NULLIF cannot be the NULL constant because the type of the "
         "first argument has to be known."},
        {"SELECT COALESCE(NULL, DESCRIPCION, NULL) FROM MA_CUENTAS", 0, nullptr},
        {"SELECT COALESCE(CAST(NULL AS int), NULL)", 0, nullptr},
        {"SELECT ISNULL(NULL, NULL)", 0, nullptr},
        {"SELECT CASE WHEN 1 = 1 THEN NULL ELSE 0 END", 0, nullptr},
        {"SELECT NULLIF(1, NULL)", 0, nullptr},
    };
    for (const auto& c : cases) check(c);
}

// What follows the stray comma decides the error. A keyword gives 156 and is named in capitals,
// even where the statement writes 'from'. Punctuation gives 102: a comma before ')' reports the
// parenthesis. When the text ends after the comma there is no next token, so the comma itself is
// reported.
TEST_P(CompileErrorsTest, EmptyAndTrailingListItems) {
    // The accepted rows guard against refusing too much. NULL, CASE, LEFT, CONVERT and
    // CURRENT_TIMESTAMP are keywords that may begin a list item, so a keyword after a comma is no
    // error by itself; FROM, WHERE and ORDER cannot begin one. Commas between VALUES groups and
    // between table hints are valid too.
    const ErrorCase cases[] = {
        {"SELECT CODIGO, FROM MA_CUENTAS", 156, "Incorrect syntax near the keyword 'FROM'."},
        {"SELECT CODIGO, DESCRIPCION, from MA_CUENTAS WHERE 1 = 1", 156,
         "Incorrect syntax near the keyword 'FROM'."},
        {"SELECT * FROM (SELECT CODIGO, FROM MA_CUENTAS) AS x", 156, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta, FROM MV_ASIENTOS)", 156, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS UNION SELECT Cuenta, FROM MV_ASIENTOS", 156, nullptr},
        {"SELECT Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta, ORDER BY Cuenta", 156,
         "Incorrect syntax near the keyword 'ORDER'."},
        {"SELECT Cuenta FROM MV_ASIENTOS ORDER BY Cuenta, Fecha,", 102, "Incorrect syntax near ','."},
        {"SELECT CODIGO,", 102, "Incorrect syntax near ','."},
        {"SELECT CODIGO, , DESCRIPCION FROM MA_CUENTAS", 102, "Incorrect syntax near ','."},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION,) VALUES ('9', 'x')", 102,
         "Incorrect syntax near ')'."},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'x',)", 102,
         "Incorrect syntax near ')'."},
        {"SELECT SUBSTRING(CODIGO, 1,) FROM MA_CUENTAS", 102, "Incorrect syntax near ')'."},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'x', WHERE CODIGO = '1'", 156,
         "Incorrect syntax near the keyword 'WHERE'."},
        {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", 0, nullptr},
        {"SELECT CODIGO, NULL, CASE WHEN 1 = 1 THEN 1 END, LEFT(CODIGO, 1), CONVERT(int, 1) FROM MA_CUENTAS",
         0, nullptr},
        {"SELECT Cuenta, CURRENT_TIMESTAMP, COALESCE(TC, ''), NULLIF(TC, '') FROM MV_ASIENTOS", 0, nullptr},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'x'), ('10', NULL)", 0, nullptr},
        {"SELECT MAX(CODIGO) FROM MA_CUENTAS WITH (UPDLOCK, HOLDLOCK)", 0, nullptr},
    };
    // Three INSERT rows mention code '9'. The first two are refused before they run, so the third
    // is the one that adds it.
    for (const auto& c : cases) check(c);
}

// SQLite itself accepts an empty list: IN () is false and NOT IN () is true. Without a check ahead
// of the engine, the UPDATE row would rewrite the whole table instead of failing with 102.
TEST_P(CompileErrorsTest, EmptyInList) {
    // The empty list also sits in a CASE and in a derived table, so the check has to reach below
    // the outer WHERE. A subquery between the parentheses is not an empty list.
    const ErrorCase cases[] = {
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ()", 102, "Incorrect syntax near ')'."},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO NOT IN ()", 102, "Incorrect syntax near ')'."},
        {"SELECT CASE WHEN CODIGO IN () THEN 1 END FROM MA_CUENTAS", 102, nullptr},
        {"SELECT * FROM (SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ()) AS x", 102, nullptr},
        {"DELETE FROM MA_CUENTAS WHERE CODIGO IN ()", 102, nullptr},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'x' WHERE CODIGO NOT IN ()", 102, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ('1')", 0, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO NOT IN (SELECT Cuenta FROM MV_ASIENTOS)", 0, nullptr},
    };
    for (const auto& c : cases) check(c);
}

// Derived tables, common table expressions and views need a name for each column, and no name
// twice. Positions count from 1: in 'SELECT Cuenta, SUM(IMPORTE)' the unnamed one is column 2. A
// missing name is 8155 and a repeated one 8156; CREATE VIEW reports the same two conditions as
// 4511 and 4506.
TEST_P(CompileErrorsTest, DerivedColumnsNeedNames) {
    // Names compare without regard to case, so 'DESCRIPCION AS codigo' clashes with CODIGO. In a
    // UNION the first SELECT gives the names: UPPER(Cuenta) fails there but passes in the second
    // branch. 'total = SUM(IMPORTE)' and a quoted alias count as names, and a column list after
    // the name of the view or expression supplies them from outside. The outermost SELECT needs
    // none.
    const ErrorCase cases[] = {
        {"SELECT * FROM (SELECT COUNT(*) FROM MV_ASIENTOS) AS x", 8155,
         "No column name was specified for column 1 of 'x'."},
        {"SELECT * FROM (SELECT Cuenta, SUM(IMPORTE) FROM MV_ASIENTOS GROUP BY Cuenta) t", 8155,
         "No column name was specified for column 2 of 't'."},
        {"SELECT * FROM MA_CUENTAS c JOIN (SELECT Cuenta, 1 FROM MV_ASIENTOS) a ON a.Cuenta = c.CODIGO", 8155,
         "No column name was specified for column 2 of 'a'."},
        {"SELECT * FROM (SELECT UPPER(Cuenta) FROM MV_ASIENTOS UNION SELECT CODIGO FROM MA_CUENTAS) AS u",
         8155, "No column name was specified for column 1 of 'u'."},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta FROM (SELECT Cuenta, Fecha + 1 FROM "
         "MV_ASIENTOS) AS d)",
         8155, "No column name was specified for column 2 of 'd'."},
        {"WITH c AS (SELECT MAX(Fecha) FROM MV_ASIENTOS) SELECT * FROM c", 8155,
         "No column name was specified for column 1 of 'c'."},
        {"CREATE VIEW V_SUMAS AS SELECT Cuenta, SUM(IMPORTE) FROM MV_ASIENTOS GROUP BY Cuenta", 4511,
         "Create View or Function failed because no column name was specified for column 2."},
        {"SELECT * FROM (SELECT Cuenta, Fecha, Cuenta FROM MV_ASIENTOS) AS x", 8156,
         "The column 'Cuenta' was specified multiple times for 'x'."},
        {"SELECT * FROM (SELECT a.Cuenta, c.CODIGO AS Cuenta FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON "
         "c.CODIGO = "
         "a.Cuenta) AS j",
         8156, "The column 'Cuenta' was specified multiple times for 'j'."},
        {"WITH c AS (SELECT ID AS n, secuencia n FROM MV_ASIENTOS) SELECT * FROM c", 8156,
         "The column 'n' was specified multiple times for 'c'."},
        {"CREATE VIEW V_DOBLE AS SELECT CODIGO, DESCRIPCION AS codigo FROM MA_CUENTAS", 4506,
         "Column names in each view or function must be unique. Column name 'codigo' in view or function "
         "'V_DOBLE' is specified more than once."},
        {"SELECT Cuenta, Cuenta FROM MV_ASIENTOS", 0, nullptr},
        {"SELECT * FROM (SELECT COUNT(*) AS n, MAX(Fecha) m, total = SUM(IMPORTE), MIN(Cuenta) 'menor' FROM "
         "MV_ASIENTOS) AS x",
         0, nullptr},
        {"SELECT * FROM (SELECT m.Cuenta, [Fecha], m.IMPORTE FROM MV_ASIENTOS m) x", 0, nullptr},
        {"SELECT * FROM (SELECT * FROM MA_CUENTAS) AS x", 0, nullptr},
        {"SELECT * FROM (SELECT CODIGO FROM MA_CUENTAS UNION SELECT UPPER(Cuenta) FROM MV_ASIENTOS) AS u", 0,
         nullptr},
        {"WITH c (ultima) AS (SELECT MAX(Fecha) FROM MV_ASIENTOS) SELECT * FROM c", 0, nullptr},
        {"SELECT (SELECT COUNT(*) FROM MV_ASIENTOS), 1 + 1", 0, nullptr},
        {"CREATE VIEW V_SUMAS (Cuenta, Total) AS SELECT Cuenta, SUM(IMPORTE) FROM MV_ASIENTOS GROUP BY "
         "Cuenta",
         0, nullptr},
    };
    // V_SUMAS appears twice: the refused CREATE VIEW must leave nothing behind, or the later one
    // with a column list would find the name taken.
    for (const auto& c : cases) check(c);
}

// An alias of the select list is unknown in WHERE, ON, GROUP BY and HAVING, since the server
// resolves those before the select list; ORDER BY comes later and may use it. SQLite accepts such
// aliases in WHERE and GROUP BY, so there the statements would run if 207 were not raised first.
TEST_P(CompileErrorsTest, SelectListAliasesWhereGroupsAreFormed) {
    // The row expecting 8120 shows the column winning: TC is a column as well as the alias of
    // Cuenta, so the rows are grouped by the column and Cuenta is left ungrouped in the select
    // list. The alias inside a derived table is different: to the query around it, x.C is a real
    // column and may be grouped.
    const ErrorCase cases[] = {
        {"SELECT Cuenta AS C, COUNT(*) FROM MV_ASIENTOS GROUP BY C", 207, "Invalid column name 'C'."},
        {"SELECT C = Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY C", 207, "Invalid column name 'C'."},
        {"SELECT YEAR(Fecha) Anio, COUNT(*) FROM MV_ASIENTOS GROUP BY Anio", 207,
         "Invalid column name 'Anio'."},
        {"SELECT UPPER(Cuenta) AS C, COUNT(*) FROM MV_ASIENTOS GROUP BY UPPER(C)", 207,
         "Invalid column name 'C'."},
        {"SELECT Cuenta, COUNT(*) AS n FROM MV_ASIENTOS GROUP BY Cuenta HAVING n > 1", 207,
         "Invalid column name 'n'."},
        {"SELECT Cuenta, SUM(IMPORTE) AS Total FROM MV_ASIENTOS GROUP BY Cuenta HAVING COUNT(*) > 1 AND "
         "Total > 0",
         207, "Invalid column name 'Total'."},
        {"SELECT * FROM (SELECT Cuenta AS C, COUNT(*) AS n FROM MV_ASIENTOS GROUP BY C) AS x", 207, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta AS C FROM MV_ASIENTOS GROUP BY C)",
         207, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS UNION SELECT TC AS T FROM MV_ASIENTOS GROUP BY T", 207, nullptr},
        {"DELETE FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta AS C FROM MV_ASIENTOS GROUP BY C)", 207,
         nullptr},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'x' WHERE CODIGO IN (SELECT Cuenta C FROM MV_ASIENTOS GROUP BY "
         "Cuenta HAVING C > '1')",
         207, nullptr},
        {"SELECT Cuenta AS C FROM MV_ASIENTOS WHERE C = '4'", 207, "Invalid column name 'C'."},
        {"SELECT IMPORTE * 2 AS Doble FROM MV_ASIENTOS WHERE ID > 1 AND Doble > 100", 207,
         "Invalid column name 'Doble'."},
        {"SELECT a.Cuenta AS C FROM MV_ASIENTOS a JOIN MA_CUENTAS m ON m.CODIGO = C", 207,
         "Invalid column name 'C'."},
        {"SELECT a.Cuenta AS C, m.DESCRIPCION AS D FROM MV_ASIENTOS a LEFT JOIN MA_CUENTAS m ON m.CODIGO = "
         "a.Cuenta AND D <> '' WHERE a.ID > 0",
         207, "Invalid column name 'D'."},
        // A column of the same name wins over the alias, as on the server.
        {"SELECT UPPER(TC) AS Cuenta FROM MV_ASIENTOS WHERE Cuenta = '4'", 0, nullptr},
        {"SELECT Cuenta AS C FROM MV_ASIENTOS WHERE Cuenta IN (SELECT CODIGO AS C FROM MA_CUENTAS)", 0,
         nullptr},
        {"SELECT UPPER(Cuenta) AS Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta", 0, nullptr},
        {"SELECT Cuenta AS TC, COUNT(*) FROM MV_ASIENTOS GROUP BY TC", 8120, nullptr},
        {"SELECT x.C, COUNT(*) FROM (SELECT Cuenta AS C FROM MV_ASIENTOS) AS x GROUP BY C HAVING COUNT(*) > "
         "1",
         0, nullptr},
        {"SELECT Cuenta AS C, COUNT(*) AS n FROM MV_ASIENTOS GROUP BY Cuenta HAVING COUNT(*) > 1", 0,
         nullptr},
        {"SELECT Cuenta AS C, COUNT(*) AS n FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY C, n DESC", 0, nullptr},
        {"SELECT Cuenta AS C FROM MV_ASIENTOS ORDER BY C", 0, nullptr},
        // A grouped expression named without AS is still the grouped expression.
        {"SELECT YEAR(Fecha) Anio, COUNT(*) FROM MV_ASIENTOS GROUP BY YEAR(Fecha)", 0, nullptr},
        {"SELECT secuencia + 1 s2, COUNT(*) FROM MV_ASIENTOS GROUP BY secuencia + 1", 0, nullptr},
        {"SELECT Cuenta C, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta", 0, nullptr},
        {"SELECT a.Cuenta AS C, m.DESCRIPCION AS DESCRIPCION FROM MV_ASIENTOS a JOIN MA_CUENTAS m ON "
         "m.CODIGO = "
         "a.Cuenta AND DESCRIPCION <> '' WHERE a.Cuenta <> ''",
         0, nullptr},
    };
    for (const auto& c : cases) check(c);
}

// A column outside an aggregate must be a grouped one, and the clause that breaks this decides the
// number: 8120 for the select list, 8121 for HAVING, 8127 for ORDER BY. The message qualifies the
// column with the table's alias if it has one, as in a.Fecha, and otherwise with the table's name,
// even when the statement wrote plain Fecha.
TEST_P(CompileErrorsTest, GroupedQueriesShowOnlyGroupsAndAggregates) {
    // An aggregate without GROUP BY makes the whole table one group, so COUNT(*) ordered by Cuenta
    // fails as well. SUM(COUNT(*)) gives 130, yet with OVER () it runs, because a window function
    // works on the groups already formed.
    const ErrorCase cases[] = {
        {"SELECT Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY Fecha", 8127,
         "Column \"MV_ASIENTOS.Fecha\" is invalid in the ORDER BY clause because it is not contained in "
         "either an "
         "aggregate function or the GROUP BY clause."},
        {"SELECT a.Cuenta, SUM(a.IMPORTE) FROM MV_ASIENTOS a GROUP BY a.Cuenta ORDER BY a.Fecha DESC", 8127,
         "Column \"a.Fecha\" is invalid in the ORDER BY clause because it is not contained in either an "
         "aggregate "
         "function or the GROUP BY clause."},
        {"SELECT COUNT(*) FROM MV_ASIENTOS ORDER BY Cuenta", 8127, nullptr},
        {"SELECT Cuenta FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY YEAR(Fecha)", 8127, nullptr},
        {"SELECT * FROM (SELECT TOP 2 Cuenta FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY TC) AS x", 8127,
         nullptr},
        {"SELECT UPPER(Detalle), COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta", 8120,
         "Column 'MV_ASIENTOS.Detalle' is invalid in the select list because it is not contained in either "
         "an "
         "aggregate function or the GROUP BY clause."},
        {"SELECT Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta HAVING TC = 'FA'", 8121,
         "Column 'MV_ASIENTOS.TC' is invalid in the HAVING clause because it is not contained in either an "
         "aggregate function or the GROUP BY clause."},
        {"SELECT SUM(COUNT(*)) FROM MV_ASIENTOS GROUP BY Cuenta", 130,
         "Cannot perform an aggregate function on an expression containing an aggregate or a subquery."},
        {"SELECT MAX((SELECT COUNT(*) FROM MA_CUENTAS)) FROM MV_ASIENTOS", 130, nullptr},
        {"SELECT Cuenta, SUM(COUNT(*)) OVER () FROM MV_ASIENTOS GROUP BY Cuenta", 0, nullptr},
        {"SELECT Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY 1", 164,
         "Each GROUP BY expression must contain at least one column that is not an outer reference."},
        {"SELECT Cuenta, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta, 'x'", 164, nullptr},
        {"SELECT Cuenta, COUNT(*) AS n FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY Cuenta, COUNT(*) DESC, 2", 0,
         nullptr},
        {"SELECT Cuenta AS C, SUM(IMPORTE) AS Total FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY Total, C", 0,
         nullptr},
        {"SELECT YEAR(Fecha) AS Anio, COUNT(*) FROM MV_ASIENTOS GROUP BY YEAR(Fecha) ORDER BY YEAR(Fecha)", 0,
         nullptr},
        {"SELECT a.Cuenta, MAX(a.Fecha) FROM MV_ASIENTOS a GROUP BY a.Cuenta ORDER BY MAX(a.Fecha) - 1, "
         "Cuenta",
         0, nullptr},
        {"SELECT Cuenta, TC, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta, TC HAVING TC = 'FA' AND SUM(IMPORTE) "
         "> 0 "
         "ORDER BY UPPER(TC)",
         0, nullptr},
        {"SELECT Cuenta FROM MV_ASIENTOS GROUP BY Cuenta UNION SELECT CODIGO FROM MA_CUENTAS ORDER BY Cuenta",
         0, nullptr},
        {"SELECT Cuenta, Fecha FROM MV_ASIENTOS ORDER BY Fecha, Detalle", 0, nullptr},
    };
    // A number means different things in the two clauses: GROUP BY 1 is a constant and gives 164,
    // whereas ORDER BY 2 picks the second output column.
    for (const auto& c : cases) check(c);
}

// Once a table has an alias, its own name stops being a valid qualifier. A prefix that cannot be
// bound gives 4104 on a column and 107 on a star; a known prefix with a missing column gives 207.
TEST_P(CompileErrorsTest, ATableWithAnAliasIsKnownOnlyByIt) {
    // 'FROM MV_ASIENTOS a, MV_ASIENTOS' lists the table twice, so a.ID and MV_ASIENTOS.ID are both
    // bound, each to its own instance. After 'FROM dbo.MV_ASIENTOS' the short name and the dbo.
    // form both work.
    const ErrorCase cases[] = {
        {"SELECT MV_ASIENTOS.Cuenta FROM MV_ASIENTOS a", 4104,
         "The multi-part identifier \"MV_ASIENTOS.Cuenta\" could not be bound."},
        {"SELECT a.Cuenta FROM MV_ASIENTOS a WHERE MV_ASIENTOS.ID = 1", 4104,
         "The multi-part identifier \"MV_ASIENTOS.ID\" could not be bound."},
        {"SELECT c.CODIGO FROM MA_CUENTAS c JOIN MV_ASIENTOS a ON a.Cuenta = MA_CUENTAS.CODIGO", 4104,
         nullptr},
        {"SELECT a.Cuenta, COUNT(*) FROM MV_ASIENTOS a GROUP BY MV_ASIENTOS.Cuenta", 4104, nullptr},
        {"SELECT a.Cuenta FROM MV_ASIENTOS a ORDER BY MV_ASIENTOS.Fecha", 4104, nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE MV_ASIENTOS.Cuenta = "
         "CODIGO)",
         4104, nullptr},
        {"SELECT * FROM (SELECT MA_CUENTAS.CODIGO FROM MA_CUENTAS c) AS x", 4104, nullptr},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'x' WHERE CODIGO IN (SELECT MV_ASIENTOS.Cuenta FROM "
         "MV_ASIENTOS a)",
         4104, nullptr},
        {"SELECT NOHAY.Cuenta FROM MV_ASIENTOS", 4104,
         "The multi-part identifier \"NOHAY.Cuenta\" could not be bound."},
        {"SELECT MV_ASIENTOS.* FROM MV_ASIENTOS a", 107,
         "The column prefix 'MV_ASIENTOS' does not match with a table name or alias name used in the query."},
        {"SELECT a.Cuenta, MV_ASIENTOS.Fecha FROM MV_ASIENTOS a, MV_ASIENTOS WHERE a.ID = MV_ASIENTOS.ID", 0,
         nullptr},
        {"SELECT MV_ASIENTOS.Cuenta, dbo.MV_ASIENTOS.Fecha FROM dbo.MV_ASIENTOS WHERE MV_ASIENTOS.ID = 1", 0,
         nullptr},
        {"SELECT a.*, c.DESCRIPCION FROM MV_ASIENTOS AS a LEFT JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta", 0,
         nullptr},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE a.Cuenta = "
         "MA_CUENTAS.CODIGO)",
         0, nullptr},
        {"SELECT x.C FROM (SELECT Cuenta AS C FROM MV_ASIENTOS) x", 0, nullptr},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'x' WHERE MA_CUENTAS.CODIGO = '1'", 0, nullptr},
        {"DELETE FROM MA_CUENTAS WHERE MA_CUENTAS.CODIGO = '9'", 0, nullptr},
        // A known qualifier with a column it lacks is an invalid column.
        {"SELECT a.NOHAY FROM MV_ASIENTOS a", 207, "Invalid column name 'NOHAY'."},
    };
    // A subquery may use the qualifiers of the query around it, so MA_CUENTAS.CODIGO is bound
    // inside EXISTS, while MV_ASIENTOS.Cuenta is refused there because that table is known as a.
    for (const auto& c : cases) check(c);
}
