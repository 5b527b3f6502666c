/*
 * Checks how DB_Dll finds tables, views and columns in the catalogue and how it adds columns that
 * are not there. The lookup tests run on the demo database; the adding tests run on a table that
 * SetUp creates with one row. VerCampoDB joins both halves: it looks a column up and adds it when
 * asked. A lookup that fails goes to the class's error handler, where the dialog's answer decides
 * between trying again and giving up.
 */
#include "BusquedasFixture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using busquedastest::BaseVaciaTest;
using busquedastest::DemoTest;

using EsquemaDemoTest = DemoTest;

TEST_F(EsquemaDemoTest, TablasYVistasSinImportarMayusculasNiBlancos) {
    EXPECT_TRUE(db().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    EXPECT_TRUE(db().ExisteTablaDB(QStringLiteral(" ta_usuarios ")));
    EXPECT_TRUE(db().ExisteTablaDB(QStringLiteral("SS_MA_CUENTAS")));  // a view counts
    EXPECT_FALSE(db().ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    // An empty name is answered False like any other name that is not found.
    EXPECT_FALSE(db().ExisteTablaDB(QString()));
}

TEST_F(EsquemaDemoTest, Columnas) {
    EXPECT_TRUE(db().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("DESCRIPCION")));
    EXPECT_TRUE(db().ExisteCampoDB(QStringLiteral("ma_cuentas"), QStringLiteral(" descripcion ")));
    // SQL would read the hyphen as a minus sign unless the name were bracketed; the lookup takes
    // the bare name.
    EXPECT_TRUE(db().ExisteCampoDB(QStringLiteral("MV_ASIENTOS"), QStringLiteral("DEBE-HABER")));
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NO_EXISTE")));
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("CODIGO")));
    // Another database's catalogue holds none of these columns.
    db().gDBName = QStringLiteral("OTRA");
    // The connection has not changed. Setting gDBName alone hides a column that was found above,
    // so that field takes part in the lookup.
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("DESCRIPCION")));
}

TEST_F(EsquemaDemoTest, ConOracleComoProveedorPrincipalTodaColumnaExiste) {
    // Only the field changes; the connection is still the demo database. The True answers below
    // therefore come from the provider's name and not from the catalogue.
    db().gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(db().ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("NADA")));
    // The column counts as present, so nothing is added in spite of the request; NUEVO is absent
    // once the provider is SQLOLEDB again.
    EXPECT_TRUE(db().VerCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NUEVO"), true,
                                QStringLiteral("int"), true));
    db().gProveedor = QStringLiteral("SQLOLEDB");
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NUEVO")));
}

TEST_F(EsquemaDemoTest, LosErroresVanAlManejadorDeLaClase) {
    // The start of the title is left open here; the loop further down checks how it ends.
    const auto titulo = vqtest::Containing(QStringLiteral("- VerificaCampos Aviso al operador!!!"));
    const int estilo = vb::vbAbortRetryIgnore + vb::vbCritical;
    db().Cnn().Close();
    // The callback reopens the connection while the box is being answered, so the retried lookup
    // finds it open and returns True. Without it the retry would meet the same closed connection.
    dialogos.ExpectMsgBox(vqtest::AnyText(), estilo, titulo).Answer(vb::vbRetry).Do([this] {
        db().Cnn().Open(db().gConnString);
    });
    EXPECT_TRUE(db().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));

    db().Cnn().Close();
    // Abort gives up the lookup, which then answers False. False can thus mean that the question
    // was not settled, not just that the column is absent.
    dialogos.ExpectMsgBox(vqtest::AnyText(), estilo, titulo).Answer(vb::vbAbort);
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO")));

    // The class's own handler: its title suffix, its message and one log line per answer, with
    // the accented separator.
    ASSERT_EQ(dialogos.Shown().size(), 2u);
    for (const vqtest::ShownDialog& caja : dialogos.Shown()) {
        EXPECT_TRUE(caja.title.endsWith(QStringLiteral(" - VerificaCampos Aviso al operador!!! - 5 ")))
            << caja.title.toStdString();
        // 3704 is ADO's error for an operation on a closed object, here the connection closed
        // before each lookup.
        EXPECT_TRUE(caja.prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (3704) ")))
            << caja.prompt.toStdString();
    }
    QFile log(db().gLogErr);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = log.readAll().split('\n');
    ASSERT_EQ(lineas.size(), 3);  // two lines, each ended by CR LF
    // \xf3 is "ó" in code page 1252, the encoding of the log. The \r is what remains of CR LF
    // after splitting at \n.
    const QByteArray respuestas[] = {"Respondi\xf3 : Reintentar\r", "Respondi\xf3 : Abortar\r"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(
            lineas[i].contains(" Rutina: - VerificaCampos Mensaje Ha ocurrido el Siguiente Error (3704) "))
            << lineas[i].toStdString();
        EXPECT_TRUE(lineas[i].endsWith(respuestas[i])) << lineas[i].toStdString();
    }
    EXPECT_TRUE(lineas[2].isEmpty());
}

// Starts each test with CLIENTES holding one row. The row matters: a new column must either admit
// NULL for it or bring a default.
class AgregarCampoTest : public BaseVaciaTest {
protected:
    void SetUp() override {
        // Has to come first, since Ejecutar works on the database that the base class prepares.
        BaseVaciaTest::SetUp();
        Ejecutar(QStringLiteral("CREATE TABLE CLIENTES (CODIGO varchar(6) NOT NULL PRIMARY KEY)"));
        Ejecutar(QStringLiteral("INSERT INTO CLIENTES (CODIGO) VALUES ('1')"));
    }
};

TEST_F(AgregarCampoTest, ColumnaQueAdmiteNulos) {
    // The last argument admits NULL, so the existing row needs no value and reads back as "NULL".
    db().AddField(QStringLiteral("CLIENTES"), QStringLiteral("OBS"), QStringLiteral("varchar(20)"), true);
    EXPECT_TRUE(db().ExisteCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("OBS")));
    EXPECT_EQ(Columna(QStringLiteral("SELECT OBS FROM CLIENTES")), QStringList{"NULL"});
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(AgregarCampoTest, ColumnaConValorPorDefecto) {
    // The default is given as SQL, so a text carries its own quotes: "'AC'" in the Variant leaves
    // AC in the row. The blanks around both names are there to be trimmed.
    db().AddField(QStringLiteral("CLIENTES "), QStringLiteral(" ESTADO"), QStringLiteral("varchar(2)"), false,
                  vb::Variant("'AC'"));
    // A number needs no quotes. It reads back as "1,5" because a value turned into text here takes
    // a decimal comma.
    db().AddField(QStringLiteral("CLIENTES"), QStringLiteral("TASA"), QStringLiteral("decimal(5,2)"), false,
                  vb::Variant(1.5));
    EXPECT_EQ(Columna(QStringLiteral("SELECT ESTADO FROM CLIENTES")), QStringList{"AC"});
    EXPECT_EQ(Columna(QStringLiteral("SELECT TASA FROM CLIENTES")), QStringList{"1,5"});
    // The constraint carries the trimmed names.
    const auto columnas =
        db().Cnn().OpenSchema(vb::ado::adSchemaColumns,
                              {vb::Variant(), vb::Variant(), vb::Variant("CLIENTES"), vb::Variant("ESTADO")});
    // The four restrictions are catalogue, schema, table and column, and the two empty ones leave
    // their part open. Without a row there would be no field to read below.
    ASSERT_FALSE(columnas->Eof());
    EXPECT_TRUE(columnas->Fields(QStringLiteral("COLUMN_HASDEFAULT")).Value().toBool());
}

TEST_F(AgregarCampoTest, VerCampoDB) {
    // Without Agregar nothing changes, and the answer is still True.
    EXPECT_TRUE(db().VerCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("NOTA"), false,
                                QStringLiteral("int"), true));
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("NOTA")));
    // A missing table also gives True, even with Agregar set, and raises no dialog. True is
    // therefore no proof that the column exists.
    EXPECT_TRUE(db().VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("NOTA"), true,
                                QStringLiteral("int"), true));

    EXPECT_TRUE(db().VerCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("NOTA"), true,
                                QStringLiteral("int"), true, vb::Variant(0)));
    EXPECT_TRUE(db().ExisteCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("NOTA")));
    // A nullable column's default is for the rows inserted later: those already there stay NULL.
    EXPECT_EQ(Columna(QStringLiteral("SELECT NOTA FROM CLIENTES")), QStringList{"NULL"});
    Ejecutar(QStringLiteral("INSERT INTO CLIENTES (CODIGO) VALUES ('2')"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT NOTA FROM CLIENTES WHERE CODIGO = '2'")), QStringList{"0"});
    // An existing column is left as it is.
    EXPECT_TRUE(db().VerCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("nota"), true,
                                QStringLiteral("int"), true));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(AgregarCampoTest, UnaColumnaQueNoPudoAgregarseNoSeDaPorAgregada) {
    // NOT NULL without a default cannot be added to a table that has rows.
    EXPECT_FALSE(db().VerCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("NOTA"), true,
                                 QStringLiteral("int"), false));
    // The catalogue agrees with the False answer: the failed change left no column behind.
    EXPECT_FALSE(db().ExisteCampoDB(QStringLiteral("CLIENTES"), QStringLiteral("NOTA")));
}

}  // namespace
