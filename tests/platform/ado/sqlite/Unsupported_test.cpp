// What the engine cannot run fails with an error naming the construct, never a changed meaning.

#include "TSqlTranslator.h"

#include <gtest/gtest.h>

namespace {

// The table is run through vb::sqlite::Translate alone: each statement must be refused while it is
// being translated, with a TranslateError, and the test itself opens no database. A construct that
// starts to be supported makes its row fail, and that row then has to leave the table.
TEST(Unsupported, FailsNamingTheConstruct) {
    // A row needs no code of its own: it gives the T-SQL text, the start of the message expected
    // and the error number.
    const struct {
        const char* statement;
        // Compared as a prefix, so a row may stop early: "MERGE is not supported" also accepts a
        // message that goes on with "by the embedded engine.". Rows with a longer text, such as
        // the one for DECLARE, pin more of the wording.
        const char* message;
        // The number expected in the error's native field. It is 102 except for an unknown
        // function (195), an undeclared variable (137), an unclosed quote or bracket (105) and an
        // unclosed comment (113).
        int native;
    } cases[] = {
        {"DECLARE c CURSOR FOR SELECT a FROM T", "DECLARE is not supported by the embedded engine.", 102},
        {"MERGE T USING U ON T.a = U.a WHEN MATCHED THEN DELETE;", "MERGE is not supported", 102},
        {"SELECT * FROM T PIVOT (SUM(a) FOR b IN ([1])) AS p", "PIVOT is not supported", 102},
        {"WAITFOR DELAY '00:00:01'", "WAITFOR is not supported", 102},
        {"GOTO fin", "GOTO is not supported", 102},
        {"BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH", "TRY ... CATCH is not supported", 102},
        {"INSERT INTO T (a) OUTPUT INSERTED.a VALUES (1)", "OUTPUT is not supported", 102},
        {"SELECT a FROM T CROSS APPLY U", "CROSS APPLY is not supported", 102},
        {"SELECT a INTO Copia FROM T", "SELECT ... INTO is not supported", 102},
        {"SELECT TOP 5 PERCENT WITH TIES a FROM T ORDER BY a", "TOP ... PERCENT WITH TIES", 102},
        {"SELECT a FROM T FOR XML AUTO", "FOR XML is not supported", 102},
        {"SELECT a, SUM(b) FROM T GROUP BY a WITH ROLLUP", "GROUP BY ... WITH ROLLUP is not supported", 102},
        {"SELECT a, SUM(b) FROM T GROUP BY CUBE (a)", "GROUP BY CUBE (...) is not supported", 102},
        {"SELECT a FROM T GROUP BY GROUPING SETS ((a), ())", "GROUPING SETS is not supported", 102},
        {"SELECT * FROM OPENROWSET('p', 'c', 'q')", "OPENROWSET is not supported", 102},
        {"SELECT a FROM T WHERE b = CURRENT_USER", "CURRENT_USER is not supported", 102},
        {"SELECT FORMAT(a, 'N2') FROM T", "The function FORMAT is not supported", 102},
        {"SELECT a, LAG(a) OVER (ORDER BY a) FROM T", "The function LAG is not supported", 102},
        {"SELECT fn_propia(a) FROM T", "'fn_propia' is not a recognized built-in function name.", 195},
        {"IF @x = 1 SELECT 1", "Must declare the scalar variable \"@x\".", 137},
        {"SELECT * FROM T WHERE a = @valor", "Must declare the scalar variable \"@valor\".", 137},
        {"SELECT * FROM #temporal", "The temporary table #temporal is not supported", 102},
        {"SELECT * FROM OtraBase.dbo.T", "A database-qualified name (db.dbo.table) is not supported", 102},
        {"SELECT * FROM T WHERE a *= b", "The old outer join operator *= is not supported", 102},
        {"exec sp_who", "EXEC of the procedure sp_who is not supported", 102},
        {"EXEC ('SELECT 1')", "EXEC of a dynamic statement is not supported", 102},
        {"SET DATEFORMAT mdy", "SET DATEFORMAT MDY is not supported", 102},
        {"SET ANSI_NULLS OFF", "SET ANSI_NULLS OFF is not supported", 102},
        {"SET ROWCOUNT 10", "SET ROWCOUNT 10 is not supported", 102},
        {"TRUNCATE TABLE T", "TRUNCATE is not supported", 102},
        {"CREATE PROCEDURE p AS SELECT 1", "CREATE PROCEDURE is not supported", 102},
        {"CREATE TABLE T (id int IDENTITY(1,10))", "IDENTITY with an increment other than 1 (1,10)", 102},
        {"CREATE TABLE T (id int IDENTITY(0,1))", "IDENTITY with a seed below 1 (0,1)", 102},
        {"CREATE TABLE T (a int, b AS a * 2)", "A computed column (b) is not supported", 102},
        {"CREATE TABLE T (a dbo.Codigo)", "A user-defined data type is not supported", 102},
        {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (a)", "ALTER TABLE ... ADD CONSTRAINT is not supported", 102},
        {"ALTER TABLE T ADD a int, b int", "ALTER TABLE ... ADD with several columns is not supported", 102},
        {"ALTER TABLE T ADD f datetime NOT NULL DEFAULT (getdate())",
         "ALTER TABLE ... ADD with a default that is not a constant is not supported", 102},
        {"SELECT * FROM fn_tabla(1)", "The table-valued function fn_tabla is not supported", 102},
        {"SELECT a FROM T WHERE a COLLATE Latin1_General_CS_AS = 'x'", "The collation Latin1_General_CS_AS", 102},
        {"SELECT a FROM T WHERE a > ALL (SELECT b FROM U)", "ALL (subquery) is not supported", 102},
        {"SELECT 'sin cerrar", "Unclosed quotation mark after the character string 'sin cerrar'.", 105},
        {"SELECT [sin cerrar", "Unclosed quotation mark after the name 'sin cerrar'.", 105},
        {"SELECT 1 /* sin cerrar", "Missing end comment mark", 113},
        {"SELECT (1", "Incorrect syntax: a '(' is not closed.", 102},
        {"SELECT 1)", "Incorrect syntax near ')'.", 102},
        {"SELECT 1; SELECT 2", "The text holds 2 statements; the batch must be split first.", 102},
    };
    // A row that fails does not stop the others, since ADD_FAILURE and EXPECT record the failure
    // and go on. Each prints the statement, which is the only sign of which row it was.
    for (const auto& c : cases) {
        // An exception of another type is not caught here: it leaves the loop and ends the test
        // before the remaining rows are tried.
        try {
            const auto t = vb::sqlite::Translate(QString::fromUtf8(c.statement), {});
            // Reached only when Translate returned instead of throwing. The SQL it made is printed
            // to show what the construct was turned into.
            ADD_FAILURE() << c.statement << " translated to: " << qPrintable(t.sql);
        } catch (const vb::sqlite::TranslateError& e) {
            // The comparison respects case, so the message must name the construct as the row
            // writes it: "exec sp_who" is answered with EXEC in capitals, and "SET DATEFORMAT mdy"
            // with MDY.
            EXPECT_TRUE(e.message.startsWith(QString::fromUtf8(c.message))) << c.statement << ": " << qPrintable(e.message);
            // Checked apart from the text, so a right message with a wrong number still fails.
            EXPECT_EQ(e.native, c.native) << c.statement;
        }
    }
}

}  // namespace
