/*
 * Changes rows through an open Recordset and then reads the tables back with plain SQL, so that
 * what the recordset shows and what was stored are checked apart. Assigning a field or calling
 * AddNew starts a pending edit; Update writes it and CancelUpdate drops it, and Close is refused
 * while one is pending. Delete needs no Update. Refused operations are checked by their error
 * number, and after them the table must be as it was.
 */
#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::EngineTest;
using adotest::Show;

using vqtest::ErrorOf;

// The table is empty, so the SELECT finds no row, yet the recordset must still know the columns
// and the table to write to.
TEST_P(BackendTest, AddNewOnTheErrorTableWritesOneRow) {
    cn.SetCursorLocation(adUseClient);
    Recordset rs;
    rs.Open(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), cn, adOpenDynamic,
            adLockOptimistic, -1);
    EXPECT_TRUE(rs.Eof());
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    rs.Fields(QStringLiteral("Proceso")) = vb::Variant("ConsultaAsientos");
    rs.Fields(QStringLiteral("fecha")) = vb::Variant("09/12/26 18:30");
    rs.Fields(QStringLiteral("Error")) = vb::Variant(2627);
    // A text of blanks only tells the two length functions apart: 250 blanks must be stored whole,
    // giving LEN 0 and DATALENGTH 250.
    rs.Fields(QStringLiteral("Descripcion")) = vb::Variant(QString(250, u' '));
    rs.Fields(QStringLiteral("sql")) = vb::Variant("BEGIN TRANSACTION \r\r\rINSERT ...\r");
    rs.Fields(QStringLiteral("PC")) = vb::Variant("PC01");
    rs.Fields(QStringLiteral("Usuario")) = vb::Variant("ANA");
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    // The new row joins the open recordset and stays current, so its fields can be read without a
    // new query.
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("Error")).Value()), QStringLiteral("2627"));
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Proceso, fecha, Error, LEN(Descripcion), DATALENGTH(Descripcion), PC, Usuario "
                  "FROM AUX_ERR")),
              QStringList{"ConsultaAsientos|09/12/26 18:30|2627|0|250|PC01|ANA"});
}

// With no key, the two rows agree in GRUPO and CLAVE and differ only in VALOR. A change located by
// those two columns alone would hit both, so the current row has to be singled out.
TEST_P(BackendTest, UpdatesAndDeletesRowsOfATableWithoutKey) {
    cn.Execute(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CFONDO', '1')"));
    cn.Execute(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CFONDO', '2')"));
    // The filter says 'CFondo' and the rows hold 'CFONDO'; comparisons, table names and field
    // names all ignore case here.
    const QString select =
        QStringLiteral("SELECT * FROM ta_configuracion with(nolock)  WHERE CLAVE = 'CFondo'");
    Recordset rs;
    rs.Open(select, cn, adOpenDynamic, adLockOptimistic, -1);
    ASSERT_FALSE(rs.Eof());
    // Only the first of two equal rows changes.
    rs.Fields(QStringLiteral("valor")) = vb::Variant("16774118");
    rs.Fields(QStringLiteral("PoliticaNegocio")) = vb::Variant("Falso");
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    // While the edit is pending, Value gives the new content and OriginalValue what was read from
    // the table.
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("VALOR")).Value()), QStringLiteral("16774118"));
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("VALOR")).OriginalValue()), QStringLiteral("1"));
    rs.Update();
    rs.Close();
    // VALOR is sorted as text, so "16774118" comes before "2".
    EXPECT_EQ(
        column(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO' ORDER BY VALOR")),
        (QStringList{"16774118", "2"}));

    rs.Open(select, cn, adOpenDynamic, adLockOptimistic, -1);
    // Delete takes effect at once but leaves the position on the deleted row. Reading a field
    // there fails until MoveNext reaches the next row.
    rs.Delete();
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0).Value(); }), errnum::NoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("VALOR")).Value()), QStringLiteral("2"));
    rs.Close();
    EXPECT_EQ(column(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO'")),
              QStringList{"2"});
}

TEST_P(BackendTest, CancelUpdateDropsThePendingEdit) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO = '1'"), cn, adOpenDynamic,
            adLockOptimistic);
    rs.Fields(QStringLiteral("DESCRIPCION")) = vb::Variant("cambiada");
    // Closing over a pending edit is refused, as ADO does (3219).
    EXPECT_EQ(ErrorOf([&] { rs.Close(); }), errnum::IllegalOperation);
    rs.CancelUpdate();
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("DESCRIPCION")).Value()), QStringLiteral("ACTIVO"));
    // A cancelled AddNew leaves no pending edit, so the Close after it succeeds and no row '77'
    // reaches the table.
    rs.AddNew();
    rs.Fields(QStringLiteral("CODIGO")) = vb::Variant("77");
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO IN ('1', '77')")),
              QStringList{"1|ACTIVO"});
}

TEST_P(BackendTest, ReadOnlyAndMultiTableRecordsetsRefuseChanges) {
    Recordset rs;
    // The first refusal comes from the read-only lock. The second recordset asks for an updatable
    // lock and is still refused, because its rows come from a join of two tables.
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS"), cn, adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), errnum::FeatureNotAvailable);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0) = vb::Variant("x"); }), errnum::FeatureNotAvailable);
    rs.Close();
    rs.Open(QStringLiteral(
                "SELECT A.Cuenta, C.DESCRIPCION FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON C.CODIGO = "
                "A.Cuenta"),
            cn, adOpenDynamic, adLockOptimistic);
    EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), errnum::FeatureNotAvailable);
}

// A recordset changes one row of one table; these rows stand for none.
TEST_P(BackendTest, DerivedGroupedAndUnitedRowsCannotBeChanged) {
    Recordset rs;
    for (const char* sql : {"SELECT * FROM (SELECT * FROM MA_CUENTAS) AS X",
                            "SELECT Cuenta, COUNT(*) AS N FROM MV_ASIENTOS GROUP BY Cuenta",
                            "SELECT MAX(CODIGO) AS M FROM MA_CUENTAS",
                            "SELECT CODIGO FROM MA_CUENTAS UNION SELECT Cuenta FROM MV_ASIENTOS"}) {
        SCOPED_TRACE(sql);
        // The same recordset is reused for each query, so it has to be closed before the next
        // Open.
        rs.Open(QString::fromUtf8(sql), cn, adOpenDynamic, adLockOptimistic);
        EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), errnum::FeatureNotAvailable);
        rs.Close();
    }
    // All three accounts are still there, so no refused Delete reached the table behind the query.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), QStringList{"3"});
}

TEST_P(BackendTest, AFailedUpdateKeepsTheEditAndTheTableUnchanged) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO = '1'"), cn, adOpenDynamic,
            adLockOptimistic);
    // '11' already belongs to another account, so Update breaks the key and raises native error
    // 2627.
    rs.Fields(QStringLiteral("CODIGO")) = vb::Variant("11");
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), errnum::IntegrityViolation);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 2627);
    // The edit survives the failure, which lets the caller correct the field and call Update again
    // on the same row, as the next lines do with a value that is too long.
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    rs.Fields(QStringLiteral("CODIGO")) = vb::Variant(QString(16, u'9'));
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), errnum::DataOverflow);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 8152);
    // Both updates failed, so the edit is still pending and Close would be refused without this.
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(column(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO")),
              (QStringList{"1", "11", "4"}));
}

TEST_P(BackendTest, NewRowsReadBackTheirIdentityAndDates) {
    Recordset rs;
    rs.Open(QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) "), cn, adOpenDynamic,
            adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("Maquina")) = vb::Variant("PC01");
    rs.Update();
    // The identity is assigned during Update and must be readable from the field straight away,
    // without reopening.
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("ID")).Value()), QStringLiteral("1"));
    rs.Close();

    rs.Open(QStringLiteral("SELECT * FROM TIPOS"), cn, adOpenDynamic, adLockOptimistic);
    // Texts are converted by regional rules: "01/03/2024" is read day first and becomes 1 March,
    // and "12,5" has a decimal comma. The query below prints the date in its stored order and the
    // bit as Falso.
    rs.Fields(QStringLiteral("dt")) = vb::Variant("01/03/2024");
    rs.Fields(QStringLiteral("m")) = vb::Variant("12,5");
    rs.Fields(QStringLiteral("b")) = vb::Variant(false);
    rs.Update();
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral("SELECT dt, m, b FROM TIPOS")),
              QStringList{"2024-03-01 00:00:00|12,5|Falso"});
}
