/*
 * Pins the exact text that the Oracle rewriting gives for a table of statements, through
 * DB_Dll::ORACLE_Dicc and the free function AdaptarSQLMotor. ORACLE_Dicc is run on the fixture's
 * own DB_Dll and follows that object's gConnString, while AdaptarSQLMotor follows the shared
 * DbPrincipal, so each test sets the string on the object it exercises. Outputs are compared
 * character by character, spaces included. Statements that cannot be rewritten are expected to
 * raise a VbError with number 5.
 */
#include "AdaptarSQLMotor.h"
#include "BusquedasFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=U;Password=P;");
const QString kSqlServer =
    QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=P;Connect Timeout=5;");

// Gives 0 when f returns normally, so comparing the result with 5 fails both for a missing error
// and for another number. Exceptions of other types pass through to the test framework.
long errorDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.Number;
    }
    return 0;
}

class OracleTest : public ::testing::Test {
protected:
    // Every test starts on the Oracle string; a test that needs another engine overwrites it on
    // its own db.
    void SetUp() override { db.gConnString = kOracle; }
    // Runs after each test because the last one changes DbPrincipal, which outlives the fixture
    // object.
    void TearDown() override { LiberarBasesDeDatos(); }
    DB_Dll db;
};

TEST_F(OracleTest, ReescrituraPorPasos) {
    // Pairs of input and exact output. The odd runs of spaces belong to the expectation: removing
    // "TOP 10 " leaves two spaces after SELECT, and the limit brings its own padding. An existing
    // WHERE turns the added condition into an AND.
    const std::pair<const char*, const char*> casos[] = {
        // A single word: only the length function has another name.
        {"len", "LENGTH"},
        {"Len", "LENGTH"},
        {"LEN(x)", "LEN(x)"},
        {" MA_CUENTAS ", " MA_CUENTAS "},
        // TOP n: the limit goes after the WHERE clause and before the ordering or grouping.
        {"SELECT TOP 10 * FROM T ORDER BY A", "SELECT  * FROM T    WHERE ROWNUM <= 10  ORDER BY A"},
        {"SELECT TOP 5 A FROM T WHERE B = 1 ORDER BY A",
         "SELECT  A FROM T WHERE B = 1    AND ROWNUM <= 5  ORDER BY A"},
        {"SELECT TOP 3 A, COUNT(*) FROM T GROUP BY A ORDER BY A",
         "SELECT  A, COUNT(*) FROM T    WHERE ROWNUM <= 3  GROUP BY A ORDER BY A "},
        {"select top 2 * from T", "select  * from T  WHERE ROWNUM <= 2  "},
        // A name that merely holds the letters is no TOP clause.
        {"SELECT STOP FROM T", "SELECT STOP FROM T"},
        {"SELECT LAPTOP FROM T WHERE X = 1", "SELECT LAPTOP FROM T WHERE X = 1"},
        // Length, brackets.
        {"SELECT LEN(A), LEN  (B), len    (C) FROM T", "SELECT LENGTH(A), LENGTH(B), LENGTH(C) FROM T"},
        {"SELECT [NUMERO ASIENTO] FROM T", "SELECT \"NUMERO ASIENTO\" FROM T"},
        // Dates in quotes get the fixed mask, once; other texts stay.
        {"SELECT * FROM T WHERE F >= '25/12/2020' AND N = 'abc'",
         "SELECT * FROM T WHERE F >= TO_DATE('25/12/2020','DD/MM/YYYY') AND N = 'abc'"},
        {"SELECT * FROM T WHERE F = '1/2/2020'",
         "SELECT * FROM T WHERE F = TO_DATE('01/02/2020','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE F = TO_DATE('25/12/2020','DD/MM/YYYY')",
         "SELECT * FROM T WHERE F = TO_DATE('25/12/2020','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE F >= '25/12/2020' AND G <= '25/12/2020'",
         "SELECT * FROM T WHERE F >= TO_DATE('25/12/2020','DD/MM/YYYY') AND G <= "
         "TO_DATE('25/12/2020','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE C = '10' AND S = '0001' AND N = 'SI'",
         "SELECT * FROM T WHERE C = '10' AND S = '0001' AND N = 'SI'"},
        // Functions.
        {"SELECT Charindex('a', N) FROM T", "SELECT InStr('a', N) FROM T"},
        {"SELECT CONVERT(NVARCHAR,FECHA,103), CONVERT(INT,X) FROM T",
         "SELECT TO_CHAR(FECHA,'DD/MM/YYYY'), TO_NUMBER(X) FROM T"},
        {"SELECT ROUND(X,103) FROM T", "SELECT ROUND(X,103) FROM T"},
        {"SELECT SUBSTRING(A,1,2), isnull(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
        // The empty text is NULL on Oracle, but only from the first WHERE on.
        {"SELECT A = '' FROM T WHERE B = '' AND C=''",
         "SELECT A = '' FROM T WHERE B  IS NULL  AND C IS NULL "},
    };
    for (const auto& [entrada, salida] : casos) {
        // Names the failing statement, since all the cases share one assertion.
        SCOPED_TRACE(entrada);
        EXPECT_EQ(db.ORACLE_Dicc(QString::fromUtf8(entrada)), QString::fromUtf8(salida));
    }
}

TEST_F(OracleTest, TextosQueNoPuedenReescribirseFallan) {
    // The literal is never closed.
    EXPECT_EQ(errorDe([&] { db.ORACLE_Dicc(QStringLiteral("SELECT * FROM T WHERE N = 'abc")); }), 5);
    // The text ends right after the number, with no column list or FROM.
    EXPECT_EQ(errorDe([&] { db.ORACLE_Dicc(QStringLiteral("SELECT TOP 10")); }), 5);
}

TEST_F(OracleTest, SinOracleNadaCambia) {
    // An empty connection string counts as not Oracle. The last statement has the same open quote
    // that raises error 5 under Oracle, yet here it must come back untouched.
    for (const QString& conexion : {kSqlServer, QString()}) {
        db.gConnString = conexion;
        for (const char* sql : {"len", "SELECT TOP 10 * FROM T ORDER BY A",
                                "SELECT [A] FROM T WHERE F = '25/12/2020'", "SELECT * FROM T WHERE N = 'abc"})
            EXPECT_EQ(db.ORACLE_Dicc(QString::fromUtf8(sql)), QString::fromUtf8(sql));
    }
}

TEST_F(OracleTest, AdaptarSQLMotorSoloConLaConexionPrincipalDeOracle) {
    const QString acceso = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    DbPrincipal->gConnString = kSqlServer;
    EXPECT_EQ(AdaptarSQLMotor(acceso), acceso);
    EXPECT_EQ(AdaptarSQLMotor(QStringLiteral("len")), "len");

    DbPrincipal->gConnString = kOracle;
    // The number keeps the spaces around it, unlike in ORACLE_Dicc's output, so the two results
    // can't share one expected text.
    EXPECT_EQ(AdaptarSQLMotor(acceso), "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(AdaptarSQLMotor(QStringLiteral("LEN")), "LENGTH");
    EXPECT_EQ(AdaptarSQLMotor(QStringLiteral("SELECT A FROM T WHERE B = 1")), "SELECT A FROM T WHERE B = 1");
    EXPECT_EQ(AdaptarSQLMotor(QStringLiteral("SELECT STOP FROM T")), "SELECT STOP FROM T");
    // A column in place of * gives error 5 here, although ORACLE_Dicc rewrites TOP with a named
    // column.
    EXPECT_EQ(errorDe([] { AdaptarSQLMotor(QStringLiteral("SELECT TOP 1 A FROM T")); }), 5);
}

}  // namespace
