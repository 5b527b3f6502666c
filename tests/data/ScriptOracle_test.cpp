#include "BusquedasFixture.h"

#include <gtest/gtest.h>

namespace {

// The embedded engine under a connection text that names Oracle: statements go through the
// Oracle script runner and rewriter, and the rows they write can be read back.
class ScriptOracleTest : public busquedastest::BaseVaciaTest {
protected:
    void SetUp() override {
        BaseVaciaTest::SetUp();
        Ejecutar(QStringLiteral("CREATE TABLE MOVS (CODIGO varchar(6) NULL, IMPORTE int NULL)"));
        DB_Dll& d = db();
        d.Cnn().Close();
        d.gConnString += QStringLiteral("Application Name=ORACLE;");
        d.Cnn().Open(d.gConnString);
        ASSERT_TRUE(d.ConexionOracle(false));
    }
    bool Ejecutar(const char* script, long& filas) {
        QString sql = QString::fromUtf8(script);
        return db().EjecutaConsultaSQL(sql, filas);
    }
    using BaseVaciaTest::Ejecutar;
};

TEST_F(ScriptOracleTest, TransaccionYSentenciasSeEjecutanPorPasos) {
    long filas = 0;
    EXPECT_TRUE(
        Ejecutar("SET NOCOUNT ON\r\nBEGIN TRANSACTION INSERT INTO MOVS (CODIGO, IMPORTE) VALUES ('1', 10)\r\n"
                 "INSERT INTO MOVS (CODIGO, IMPORTE) VALUES ('2', 20) COMMIT TRANSACTION",
                 filas));
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(Columna(QStringLiteral("SELECT CODIGO FROM MOVS ORDER BY CODIGO")), (QStringList{"1", "2"}));
    // A script with no statement keyword runs nothing.
    EXPECT_TRUE(Ejecutar("SELECT * FROM MOVS", filas));
    EXPECT_EQ(filas, 2);
}

TEST_F(ScriptOracleTest, UnaCondicionNuncaSeSeparaDeLaSentenciaQueProtege) {
    Ejecutar(QStringLiteral("INSERT INTO MOVS (CODIGO, IMPORTE) VALUES ('1', 10)"));
    long filas = 0;
    for (const char* script : {"IF NOT EXISTS (SELECT * FROM MOVS WHERE CODIGO = '1') INSERT INTO MOVS "
                               "(CODIGO, IMPORTE) VALUES ('1', 99)",
                               "if exists (SELECT * FROM MOVS WHERE CODIGO = '9') DELETE FROM MOVS",
                               "INSERT INTO MOVS (CODIGO, IMPORTE) VALUES ('3', 30)\r\nIF NOT EXISTS (SELECT "
                               "* FROM MOVS WHERE CODIGO = "
                               "'1') UPDATE MOVS SET IMPORTE = 0"}) {
        SCOPED_TRACE(script);
        EXPECT_FALSE(Ejecutar(script, filas));
    }
    // The whole script is refused before anything of it runs.
    EXPECT_EQ(filas, 0);
    EXPECT_EQ(Columna(QStringLiteral("SELECT CODIGO + '=' + CONVERT(varchar(10), IMPORTE) FROM MOVS")),
              QStringList{"1=10"});
}

}  // namespace
