// DDL written in SQL Server's types: declared types kept for ADO, the suite's collation and the
// declared lengths on every text column, identities as SQLite row ids.

#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

// Runs table, index and view definitions written for SQL Server and checks what SQLite holds
// afterwards. Statements go through db.run, while db.raw asks SQLite's own catalogue, so the tests
// see both what a program gets back and what was really declared. Rules that SQLite does not apply
// by itself, such as text lengths or no nulls in a key, are checked by writing rows that break
// them and looking at the error. Order matters inside a test: later statements count on the rows
// and tables left by earlier ones.
class Ddl : public ::testing::Test {
protected:
    QString list(const QString& select) { return db.rows(select).join(u','); }
    // Gives "name type" for each column, in the order of the table, with the type as SQLite has it
    // declared.
    QString types(const QString& table) {
        return db.raw(QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info('%1')").arg(table)).join(u',');
    }
    TSqlDb db;
};

TEST_F(Ddl, CreateTableKeepsTheDeclaredTypes) {
    db.run("CREATE TABLE [dbo].[TIPOS] (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, a varchar(30) NOT NULL, b char(4) "
           "NULL, c nvarchar(10), d datetime, e money, f decimal(14,2), g bit NOT NULL DEFAULT 0, h nvarchar(max), i "
           "varchar(MAX), j smallint, k float, l varchar) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
    // Most types stay as written. The identity becomes INTEGER, the type SQLite needs for a key
    // that is the row id; the two max types become ntext and TEXT; and a varchar with no length
    // gets 1. The filegroup clauses leave no trace in the columns.
    EXPECT_EQ(types("TIPOS"), "ID INTEGER,a varchar(30),b char(4),c nvarchar(10),d datetime,e money,f decimal(14,2),"
                              "g bit,h ntext,i TEXT,j smallint,k float,l varchar(1)");
}

TEST_F(Ddl, TextColumnsCompareWithTheSuitesCollationEvenInPlainSqlite) {
    db.run("CREATE TABLE C (k varchar(10) NOT NULL PRIMARY KEY, v nvarchar(10))\n"
           "INSERT INTO C VALUES ('ABC', N'Ñu')");
    // Case does not count, not even for Ñ, and neither do trailing blanks. The collation belongs
    // to the columns, so the comparison needs nothing added to it.
    EXPECT_EQ(db.raw("SELECT count(*) FROM C WHERE k = 'abc  ' AND v = 'ñU'"), QStringList{"1"});
    // 'abc' equals the stored 'ABC' under the same collation, so the key is already taken.
    EXPECT_TRUE(db.error("INSERT INTO C VALUES ('abc', 'x')").contains("UNIQUE constraint failed"));
}

TEST_F(Ddl, DeclaredLengthsAreEnforced) {
    db.run("CREATE TABLE L (v varchar(5) NULL, n nvarchar(3) NULL, c char(2) NULL)");
    EXPECT_EQ(db.error("INSERT INTO L (v) VALUES ('abcdef')"), "VQ8152: String or binary data would be truncated.");
    EXPECT_TRUE(db.error("INSERT INTO L (c) VALUES ('123')").startsWith("VQ8152"));
    EXPECT_TRUE(db.error("UPDATE L SET v = 'abcdef'").isEmpty());  // no row, nothing checked
    db.run("INSERT INTO L (v, n, c) VALUES ('abcde   ', N'ñañ', 'ab')");  // blanks beyond the length are dropped
    // Lengths count characters, not bytes: 'ñañ' fills nvarchar(3) although it takes five bytes in
    // UTF-8, and a fourth character is refused. This needs the row inserted above, since an UPDATE
    // that reaches no row checks nothing.
    EXPECT_TRUE(db.error("UPDATE L SET n = 'ñaña'").startsWith("VQ8152"));
    EXPECT_EQ(list("SELECT LEN(v), n FROM L"), "5|ñañ");
}

TEST_F(Ddl, IdentityNumbersTheRows) {
    // The key is on Code, not on the identity, so the ID must be numbered without being the
    // declared primary key.
    db.run("CREATE TABLE I (ID int IDENTITY(1,1) NOT NULL, Code varchar(10) NOT NULL, CONSTRAINT PK_I PRIMARY KEY "
           "CLUSTERED (Code ASC) WITH (PAD_INDEX = OFF) ON [PRIMARY])");
    // 'b' takes number 2 and is deleted before 'c' arrives. A plain SQLite row id would give 2
    // again, the largest left plus one; an identity goes on to 3.
    db.run("INSERT INTO I (Code) VALUES ('a')\nINSERT INTO I (Code) VALUES ('b')\nDELETE I WHERE Code = 'b'\n"
           "INSERT INTO I (Code) VALUES ('c')");
    EXPECT_EQ(list("SELECT ID, Code FROM I ORDER BY ID"), "1|a,3|c");
    EXPECT_EQ(list("SELECT SCOPE_IDENTITY(), @@IDENTITY"), "NULL|3");  // another batch
    // The declared key on other columns stays unique (under the collation) and not null.
    EXPECT_TRUE(db.error("INSERT INTO I (Code) VALUES ('A')").contains("UNIQUE constraint failed"));
    EXPECT_TRUE(db.error("INSERT INTO I (Code) VALUES (NULL)").contains("NOT NULL constraint failed"));
    // Neither column says NOT NULL. SQLite alone would let a null into such a key, so the rule has
    // to come from the translation.
    db.run("CREATE TABLE K (IDDIARIO char(4), CUENTA varchar(15), PRIMARY KEY (IDDIARIO, CUENTA))");
    db.run("INSERT INTO K VALUES ('1', 'x')");
    EXPECT_TRUE(db.error("INSERT INTO K VALUES ('1', 'X')").contains("UNIQUE constraint failed"));
    EXPECT_TRUE(db.error("INSERT INTO K VALUES (NULL, 'y')").contains("NOT NULL constraint failed"));
}

TEST_F(Ddl, DefaultsAndChecksTakeTheColumnsTypes) {
    // The date literals in the DEFAULT and in the CHECK must become ISO text as well, or they
    // would be stored or compared as day-first text.
    db.run("CREATE TABLE F (id int, desde datetime NOT NULL CONSTRAINT DF_F_desde DEFAULT ('01/01/2000'), alta "
           "datetime DEFAULT (getdate()), n int DEFAULT ((0)), t varchar(10) DEFAULT (N'x'), CONSTRAINT CK_F CHECK "
           "(desde >= '01/01/1990'))");
    db.run("INSERT INTO F (id) VALUES (1)");
    // The value of alta depends on the clock, so only its being filled is checked.
    EXPECT_EQ(list("SELECT desde, n, t, CASE WHEN alta IS NULL THEN 'no' ELSE 'si' END FROM F"),
              "2000-01-01 00:00:00|0|x|si");
    // One day before the limit. Compared as text, "1989-12-31" is greater than "01/01/1990" and
    // the row would get in.
    EXPECT_TRUE(db.error("INSERT INTO F (id, desde) VALUES (2, '31/12/1989')").contains("CHECK constraint failed"));
}

TEST_F(Ddl, ViewsAndIndexes) {
    db.run("CREATE TABLE A (id int, cod varchar(10), fecha datetime)\n"
           "INSERT INTO A VALUES (1, 'b', '02/01/2024')\nINSERT INTO A VALUES (2, 'A', '01/01/2024')\n"
           "CREATE VIEW dbo.V_A AS SELECT TOP 100 PERCENT id, cod FROM dbo.A with(nolock) WHERE fecha >= '01/01/2024' "
           "ORDER BY cod\n"
           "CREATE UNIQUE NONCLUSTERED INDEX IX_A_cod ON [dbo].[A] (cod ASC, fecha DESC) INCLUDE (id) WITH (PAD_INDEX "
           "= OFF) ON [PRIMARY]\n"
           "CREATE INDEX IX_A_fecha ON A (fecha)");
    // Row 1 was inserted first but has 'b', so "2,1" shows that the view's own order by cod is
    // kept.
    EXPECT_EQ(list("SELECT id FROM V_A"), "2,1");
    EXPECT_EQ(db.raw("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
              (QStringList{"IX_A_cod", "IX_A_fecha"}));
    // Same code as row 2 but for case, and the same date, so the pair is a duplicate in the unique
    // index.
    EXPECT_TRUE(db.error("INSERT INTO A VALUES (3, 'a', '01/01/2024')").contains("UNIQUE constraint failed"));
    // An index can be dropped as table.index or with ON table; both forms are used here. The table
    // goes last, as its indexes would go with it.
    db.run("DROP INDEX A.IX_A_fecha\nDROP INDEX IX_A_cod ON dbo.A\nDROP VIEW dbo.V_A\nDROP TABLE IF EXISTS dbo.A");
    EXPECT_TRUE(db.raw("SELECT name FROM sqlite_master").isEmpty());
}

// SQLite wants a default for a NOT NULL column it adds; without one the server's rule stands:
// refused on a table with rows, then every new row must give a value.
TEST_F(Ddl, AddedNotNullColumnWithoutDefault) {
    db.run("CREATE TABLE E (id int)\nCREATE TABLE R (id int)\nINSERT INTO R VALUES (1)");
    db.run("ALTER TABLE dbo.E ADD C int Not Null ");
    // The column was added while E was empty, so the refusal comes only now, from a row that gives
    // no C.
    EXPECT_TRUE(db.error("INSERT INTO E (id) VALUES (1)").startsWith("VQ515"));
    db.run("INSERT INTO E (id, C) VALUES (1, 2)");
    EXPECT_TRUE(db.error("ALTER TABLE dbo.R ADD C int Not Null ").startsWith("VQ4901"));
    // The refused ALTER left R with its one column.
    EXPECT_EQ(db.raw("SELECT COUNT(*) FROM pragma_table_info('R')"), QStringList{"1"});
}

TEST_F(Ddl, CatalogueViewsAnswerExistenceChecks) {
    db.run("CREATE TABLE TA_X (id int)");
    // The name matches in another case. If it did not, the CREATE would run and fail, because the
    // table exists.
    db.run("IF NOT EXISTS (SELECT * FROM sysobjects WHERE name = 'ta_x' AND xtype = 'U') CREATE TABLE TA_X (id int)");
    db.run("IF NOT EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'TA_X' AND COLUMN_NAME = "
           "'nuevo') ALTER TABLE TA_X ADD nuevo varchar(5) NULL");
    // The column added just before is found under its name in capitals, so it is not added twice.
    db.run("IF NOT EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'TA_X' AND COLUMN_NAME = "
           "'NUEVO') ALTER TABLE TA_X ADD nuevo varchar(5) NULL");
    EXPECT_EQ(list("SELECT TABLE_NAME + '.' + COLUMN_NAME + ':' + DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS"),
              "TA_X.id:int,TA_X.nuevo:varchar");
    EXPECT_EQ(list("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE'"), "1");
}

}  // namespace
