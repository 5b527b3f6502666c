// Batches split into statements: separated by line breaks only, by ";", by GO lines, or simply
// following one another; quoted text, brackets and a statement's own keywords keep it whole.

#include "TSqlTranslator.h"

#include <gtest/gtest.h>

namespace {

using vb::sqlite::SplitBatch;

// Nothing needs to mark the end of a statement, so the splitter has to know which keywords open a
// new one and which belong to the one already running. The cases pair the two uses of the same
// word, such as a SELECT that follows an INSERT's column list and a SELECT on a line of its own
// after a finished statement.
TEST(Batch, SplitsWhereTheNextStatementStarts) {
    // BEGIN TRANSACTION is a statement, but a bare BEGIN ... END is only a wrapper: it vanishes
    // and its statements come out singly. Under an IF the block stays whole with its condition.
    // The END of a CASE must not be taken for the end of the block. A lone "\r" ends a "--"
    // comment, so "SELECT 1 -- SELECT 2\rSELECT 3" gives two statements without the comment.
    // Blanks, ";" and GO with nothing between them give an empty list.
    const struct {
        const char* batch;
        QStringList statements;
    } cases[] = {
        {"BEGIN TRANSACTION \r\r\rINSERT INTO T (a) VALUES ('x')\rINSERT INTO T (a) VALUES ('y')\r",
         {"BEGIN TRANSACTION", "INSERT INTO T (a) VALUES ('x')", "INSERT INTO T (a) VALUES ('y')"}},
        {"\r\nINSERT INTO V_TA_Input_Compras                   ([a]  ,[b]) vALUES           (  '   1'  ,'   1'  )"
         "\r\nINSERT INTO [dbo].[V_TA_Input_Ventas] ( [a] , [b]) Values  ( '   1' ,'   2')",
         {"INSERT INTO V_TA_Input_Compras                   ([a]  ,[b]) vALUES           (  '   1'  ,'   1'  )",
          "INSERT INTO [dbo].[V_TA_Input_Ventas] ( [a] , [b]) Values  ( '   1' ,'   2')"}},
        {"SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; ", {"SET QUOTED_IDENTIFIER ON", "SET ANSI_NULLS ON"}},
        {"SET NOCOUNT ON SELECT 1", {"SET NOCOUNT ON", "SELECT 1"}},
        {"IF NOT EXISTS(SELECT 1 FROM T WHERE a = 'x') INSERT INTO T (a) VALUES ('x')\r\nSELECT * FROM T",
         {"IF NOT EXISTS(SELECT 1 FROM T WHERE a = 'x') INSERT INTO T (a) VALUES ('x')", "SELECT * FROM T"}},
        {"INSERT INTO T (a) SELECT a FROM U\nUPDATE T SET a = 'x' WHERE a IN (SELECT a FROM U)\nDELETE T WHERE a = 'y'",
         {"INSERT INTO T (a) SELECT a FROM U", "UPDATE T SET a = 'x' WHERE a IN (SELECT a FROM U)",
          "DELETE T WHERE a = 'y'"}},
        {"CREATE TABLE A (x int, y int REFERENCES B (y) ON DELETE SET NULL)\nGO\nCREATE VIEW V AS SELECT x FROM A "
         "UNION SELECT x FROM A\nGO\n",
         {"CREATE TABLE A (x int, y int REFERENCES B (y) ON DELETE SET NULL)",
          "CREATE VIEW V AS SELECT x FROM A UNION SELECT x FROM A"}},
        {"INSERT INTO T (a) VALUES ('line1\rSELECT 2')\rSELECT [x\rSELECT] FROM T",
         {"INSERT INTO T (a) VALUES ('line1\rSELECT 2')", "SELECT [x\rSELECT] FROM T"}},
        {"SELECT 1 -- SELECT 2\rSELECT 3 /* DELETE T */", {"SELECT 1", "SELECT 3"}},
        {"IF EXISTS (SELECT 1 FROM T)\nBEGIN\n  UPDATE T SET a = 1\n  DELETE T\nEND\nSELECT 2",
         {"IF EXISTS (SELECT 1 FROM T)\nBEGIN\n  UPDATE T SET a = 1\n  DELETE T\nEND", "SELECT 2"}},
        {"BEGIN\n  SELECT 1\n  SELECT CASE WHEN 1 = 1 THEN 2 END\nEND", {"SELECT 1", "SELECT CASE WHEN 1 = 1 THEN 2 END"}},
        {"WITH c AS (SELECT 1 AS x) SELECT x FROM c\nSELECT TOP 5 WITH TIES a FROM T ORDER BY a",
         {"WITH c AS (SELECT 1 AS x) SELECT x FROM c", "SELECT TOP 5 WITH TIES a FROM T ORDER BY a"}},
        {"ALTER TABLE T DROP COLUMN c\rDROP TABLE IF EXISTS T", {"ALTER TABLE T DROP COLUMN c", "DROP TABLE IF EXISTS T"}},
        {"  \r\n ;\r\nGO \r\n", {}},
    };
    // The lists are compared as a whole, so number, order and exact text all count: outer blanks
    // and separators are gone, while line breaks inside a statement remain.
    for (const auto& c : cases) EXPECT_EQ(SplitBatch(QString::fromUtf8(c.batch)), c.statements) << c.batch;
}

TEST(Batch, UnfinishedTextStaysWholeForTheTranslatorToReport) {
    // The quote is never closed, so everything after it is text, including the line break and the
    // second SELECT. The batch comes back as one piece and loses nothing.
    EXPECT_EQ(SplitBatch("SELECT 'abc\rSELECT 2"), QStringList{"SELECT 'abc\rSELECT 2"});
}

}  // namespace
