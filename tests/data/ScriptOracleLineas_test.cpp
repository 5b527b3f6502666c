#include "ConexionFixture.h"

#include <gtest/gtest.h>

using datatest::ConexionTest;

namespace {

// Scripts written one statement per line, as the suite writes them, run statement by statement on a
// connection whose text names Oracle; the embedded engine answers them here.
class ScriptOracleLineasTest : public ConexionTest {
protected:
    void SetUp() override {
        ConexionTest::SetUp();
        const QString texto = QStringLiteral("Provider=SQLOLEDB;Server=") + Servidor() +
                              QStringLiteral(";Database=DEMO;Application Name=ORACLE;");
        DbPrincipal->OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(DbPrincipal->gOpenFlag);
        DbPrincipal->gCnn->Execute(QStringLiteral("CREATE TABLE PRUEBA (ID int NOT NULL)"));
    }
    bool Script(const QString& texto, long& filas) {
        QString sql = texto;
        return DbPrincipal->EjecutaConsultaSQL(sql, filas);
    }
};

}  // namespace

TEST_F(ScriptOracleLineasTest, TransactionCommandsOnLinesOfTheirOwn) {
    long filas = 5;  // the count grows from what the caller had
    ASSERT_TRUE(Script(
        QStringLiteral("SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO PRUEBA (ID) VALUES (1)\r\n"
                       "GO\r\nINSERT INTO PRUEBA (ID) SELECT 2 UNION ALL SELECT 3\r\nCOMMIT TRANSACTION"),
        filas));
    EXPECT_EQ(filas, 8);
    EXPECT_EQ(Columna(QStringLiteral("SELECT ID FROM PRUEBA ORDER BY ID")), (QStringList{"1", "2", "3"}));

    // Rolled back as the script says.
    ASSERT_TRUE(Script(QStringLiteral("BEGIN TRANS\r\nDELETE FROM PRUEBA\r\nROLLBACK TRANS"), filas));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM PRUEBA")), QStringList{"3"});
}

TEST_F(ScriptOracleLineasTest, AFailingScriptLeavesNoTransactionOpen) {
    long filas = 0;
    EXPECT_FALSE(Script(QStringLiteral("BEGIN TRANSACTION\r\nINSERT INTO PRUEBA (ID) VALUES (1)\r\n"
                                       "INSERT INTO NOEXISTE (ID) VALUES (2)\r\nCOMMIT TRANSACTION"),
                        filas));
    EXPECT_TRUE(Columna(QStringLiteral("SELECT ID FROM PRUEBA")).isEmpty());
    // Nothing pending: a new statement is committed on its own.
    ASSERT_TRUE(Script(QStringLiteral("INSERT INTO PRUEBA (ID) VALUES (4)"), filas));
    EXPECT_EQ(Columna(QStringLiteral("SELECT ID FROM PRUEBA")), QStringList{"4"});
}
