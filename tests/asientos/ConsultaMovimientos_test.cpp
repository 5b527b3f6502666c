/*
 * Checks the SQL that SentenciaMovimientos builds from an account and two dates, first as text and
 * then by running it on the demo database. The text cases compare the full statement, so a change
 * of spacing also fails them. The database cases compare columns, filters, the debit and credit
 * split and the number of rows with what the table itself holds.
 */
#include "ConsultaMovimientos.h"
#include "AsientosFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

namespace {

// The part shared by the expected statements. It ends in a blank and each expected WHERE begins
// with one, so two blanks in a row are part of the comparison.
const QString kSelect = QStringLiteral(
    "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN [DEBE-HABER]='D' THEN "
    "IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS "
    "HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,NroComprobanteBancario FROM MV_ASIENTOS ");

// The three arguments of one call and the text expected after kSelect.
struct CasoSentencia {
    const char* cuenta;
    const char* desde;
    const char* hasta;
    const char* where;
};

TEST(SentenciaMovimientos, CondicionesSegunLosCamposLlenos) {
    // An empty account and "*" both mean no account condition. The start date of 01/01/2000
    // appears when neither an account nor a date limits the query; an account alone, as in the
    // "11301" case, brings no date condition.
    const CasoSentencia casos[] = {
        {"", "", "", " WHERE fecha >= '01/01/2000'"},
        {"*", "", "", " WHERE fecha >= '01/01/2000'"},
        {"", "", "31/03/2024", " WHERE  (Fecha <='31/03/2024')"},
        {"", "01/03/2024", "", " WHERE  (Fecha >='01/03/2024')"},
        {"", "01/03/2024", "31/03/2024", " WHERE  (Fecha >= '01/03/2024' and fecha <='31/03/2024')"},
        {"4", "01/03/2024", "", " WHERE  (Fecha >='01/03/2024') and CUENTA ='4'"},
        {"11301", "", "", " WHERE  CUENTA ='11301'"},
        {"*", "01/03/2024", "31/03/2024", " WHERE  (Fecha >= '01/03/2024' and fecha <='31/03/2024')"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SentenciaMovimientos(c.cuenta, c.desde, c.hasta), kSelect + QString::fromUtf8(c.where))
            << c.cuenta << " / " << c.desde << " / " << c.hasta;
    }
}

TEST(SentenciaMovimientos, UnApostrofeTipeadoNoCierraElLiteral) {
    // Each quote is doubled, in the date as well as in the account, so the typed OR stays inside
    // the literal as plain text.
    EXPECT_EQ(SentenciaMovimientos(QStringLiteral("1' OR '1'='1"), QStringLiteral("01/03'/2024"), QString()),
              kSelect + QStringLiteral(" WHERE  (Fecha >='01/03''/2024') and CUENTA ='1'' OR ''1''=''1'"));
}

using ConsultaMovimientosDemo = asientostest::DemoAsientosTest;

TEST_F(ConsultaMovimientosDemo, LaSentenciaTraeLosMovimientosDeLaCuentaEnElMes) {
    QString sql = SentenciaMovimientos(QStringLiteral("11301"), QStringLiteral("01/03/2024"),
                                       QStringLiteral("31/03/2024"));
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);
    // Without a first row the loop below would check nothing.
    ASSERT_TRUE(rs && !rs->Eof());
    const QStringList nombres = {"Cuenta",
                                 "Fecha",
                                 "TC",
                                 "Suc",
                                 "Nro",
                                 "Let",
                                 "DEBE",
                                 "HABER",
                                 "DEBE-HABER",
                                 "Importe",
                                 "Detalle",
                                 "Vencimiento",
                                 "NroComprobanteBancario"};
    // The count is asserted first so that the loop does not index past the last field.
    ASSERT_EQ(rs->Fields().Count(), nombres.size());
    for (int i = 0; i < nombres.size(); ++i) EXPECT_EQ(rs->Fields(i).Name(), nombres[i]);
    long filas = 0;
    while (!rs->Eof()) {
        ++filas;
        EXPECT_EQ(rs->Fields("Cuenta").Value().toString(), QStringLiteral("11301"));
        const QDate fecha = rs->Fields("Fecha").Value().toDate().date();
        EXPECT_TRUE(fecha >= QDate(2024, 3, 1) && fecha <= QDate(2024, 3, 31))
            << fecha.toString().toStdString();
        const double importe = rs->Fields("Importe").Value().toDouble();
        const bool debe = rs->Fields("DEBE-HABER").Value().toString() == QLatin1String("D");
        // The amount must appear under its own side and zero under the other: a debit of 100 reads
        // DEBE 100 and HABER 0.
        EXPECT_EQ(rs->Fields("DEBE").Value().toDouble(), debe ? importe : 0.0);
        EXPECT_EQ(rs->Fields("HABER").Value().toDouble(), debe ? 0.0 : importe);
        rs->MoveNext();
    }
    // The loop proves that no wrong row came; this count proves that none is missing. Its upper
    // limit is the first day of April, excluded, so it takes in the whole of 31 March.
    EXPECT_EQ(filas, Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND "
                            "Fecha >= '2024-03-01' AND Fecha < '2024-04-01'"));
}

TEST_F(ConsultaMovimientosDemo, UnaCuentaConApostrofeNoRompeLaSentencia) {
    // Had the quote closed the literal, the OR would be true for every row; no rows means the
    // whole text was compared as one account code.
    QString sql = SentenciaMovimientos(QStringLiteral("11301' OR '1'='1"), QString(), QString());
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);  // no error box: the script would fail the test
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Eof());
}

}  // namespace
