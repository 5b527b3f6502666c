// Statement forms the program sends, in their exact texts, run through the ADO layer on the small
// demo database: what SQL Server would answer. Only ado::Connection is used, so any backend that
// opens the demo database can run this table.
#include "Connection.h"
#include "DemoAdoTest.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vq::demo;

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A value as the test reads it: Null as "NULL", dates as ISO text, the rest as CStr.
QString Show(const vb::Variant& v) {
    // Handled first so that a NULL cell cannot be mistaken for an empty text in the joined row.
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.isDate()) return v.toDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

// One statement and its expected answer. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct FormCase {
    const char* name;
    const char* sql;
    // Each string is one record with its fields joined by a bar; an empty list stands for no
    // records as well as for no open recordset.
    std::vector<const char*> rows;  // "a|b|c"
    bool anyOrder = false;          // the statement fixes no order
};

// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// The family tree query of the lookup tree, after the data class removed its "@Admin_" marker.
const char* const kFamilias =
    "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a  "
    " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) "
    " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia";

// The article lookup with stock of one deposit, as the lookup entry builds it.
const char* const kArticulosStock =
    "SELECT TOP 1000 A.IdArticulo,A.Descripcion,ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock FROM "
    "V_MA_ARTICULOS A WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo "
    "AND (S.IdDeposito = 1) WHERE A.Descripcion LIKE '%girasol%900%'";

// The rows depend on the contents of the small demo database, so a change in its data can change
// counts such as 8174. Some answers rest on SQL Server's rules: LEN skips trailing blanks, so 'ab
// ' gives 2 while DATALENGTH gives 4; 2.345 as decimal(14,2) rounds to 2.35 and is shown with a
// decimal comma; style 103 is day/month/year, so 4 January plus 30 days reads 03/02/2021.
const FormCase kForms[] = {
    {"TopZero", "SELECT TOP 0 CODIGO FROM MA_CUENTAS", {}},
    {"TopInLowerCaseWithHint",
     "select top 3 CODIGO, DESCRIPCION from ma_cuentas with(nolock) order by CODIGO",
     {"1|ACTIVO", "11|ACTIVO CORRIENTE", "111|CAJA Y BANCOS"}},
    {"TopWithGroupBy",
     "SELECT TOP 2 TC, COUNT(*) AS N FROM MV_ASIENTOS GROUP BY TC ORDER BY COUNT(*) DESC",
     {"FA|8174", "FB|3682"}},
    {"NestedTopAndBracketedOwner",
     "SELECT COUNT(*) AS N FROM (SELECT TOP 5 * FROM [dbo].MV_ASIENTOS WITH(NOLOCK) ORDER BY ID) AS X",
     {"5"}},
    {"TopPercentWithCorrelatedTop",
     kFamilias,
     {"01|ALMACÉN|NULL", "0101|Aceites y aderezos|01", "0102|Infusiones|01", "0103|Harinas y fideos|01",
      "0104|Conservas|01", "02|BEBIDAS|NULL", "0201|Gaseosas y aguas|02", "0202|Vinos|02", "03|LIMPIEZA|NULL",
      "0301|Lavandinas y desinfectantes|03", "0302|Detergentes|03", "04|PERFUMERÍA|NULL",
      "0401|Higiene personal|04", "09|INSUMOS INTERNOS|NULL", "0901|Embalajes y envases|09"}},
    {"TextFunctions",
     "SELECT LEN('ab  ') AS L, DATALENGTH('ab  ') AS D, ISNULL(NULL, 'x') AS I, NULLIF(1, 1) AS N, "
     "LEFT('abcdef', 2) AS LE, RIGHT('abcdef', 2) AS R, SUBSTRING('abcdef', 2, 3) AS S, "
     "CHARINDEX('c', 'abcabc') AS C, LTRIM('  a ') + '.' AS LT, RTRIM(' a  ') + '.' AS RT, "
     "REPLACE('a-b-c', '-', '+') AS RE, 'a' + 'b' AS CC FROM MA_CUENTAS WHERE CODIGO = '1'",
     {"2|4|x|NULL|ab|ef|bcd|3|a .| a.|a+b+c|ab"}},
    {"Conversions",
     "SELECT CONVERT(INT, '42') AS CI, CAST('7' AS int) AS CA, CONVERT(decimal(14,2), 2.345) AS CD, "
     "CONVERT(NVARCHAR, Fecha, 103) AS F FROM MV_ASIENTOS WHERE ID = 1",
     {"42|7|2,35|04/01/2021"}},
    {"DateFunctions",
     "SELECT YEAR(Fecha) AS Y, MONTH(Fecha) AS M, DAY(Fecha) AS D, CONVERT(NVARCHAR, DATEADD(day, 30, "
     "Fecha), "
     "103) AS MAS30, DATEDIFF(day, Fecha, '31/01/2021') AS HASTA, CASE WHEN GETDATE() > Fecha THEN 'si' ELSE "
     "'no' END AS PASADO FROM MV_ASIENTOS WHERE ID = 1",
     {"2021|1|4|03/02/2021|27|si"}},
    {"LikeWithClassesAndOneCharacter",
     "SELECT DESCRIPCION FROM MA_CUENTAS WHERE DESCRIPCION LIKE '[a-c]aja%' OR DESCRIPCION LIKE '_aja' "
     "ORDER BY DESCRIPCION",
     {"Caja", "CAJA Y BANCOS"}},
    {"TextComparesIgnoreCaseButNotAccents",
     "SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION IN ('créditos por ventas', 'CREDITOS POR VENTAS')",
     {"1"}},
    {"OptionsOfTheLookupAreNoOps",
     "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT "
     "ON; SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; ",
     {}},
    {"ArticleStockOfOneDeposit",
     kArticulosStock,
     {"10001|Aceite de girasol El Ceibo 900 ml|183", "10004|Aceite de girasol Don Felipe 900 ml|379",
      "10007|Aceite de girasol El Ceibo 900 ml|176"},
     true},
};

// Serves both the table of forms and the plain tests below. Only the TEST_P case may call
// GetParam, since the TEST_F ones run without a parameter.
class StatementFormsOnDemo : public vqtest::DemoAdoTest, public ::testing::WithParamInterface<FormCase> {
protected:
    // Flattens a whole answer to text, one string per record, so that it compares with the table
    // directly. A VbError raised on the way passes to the caller.
    static QStringList Rows(const QString& sql) {
        QStringList out;
        auto rs = Ado().Execute(sql);
        // A statement without a result set, such as the SET options, gives an empty list rather
        // than an error.
        if (!rs || rs->State() != vb::ado::adStateOpen) return out;
        while (!rs->Eof()) {
            QStringList cells;
            for (int i = 0; i < rs->Fields().Count(); ++i) cells << Show(rs->Fields(i).Value());
            out << cells.join(u'|');
            rs->MoveNext();
        }
        return out;
    }
};

}  // namespace

// Runs one entry of kForms: the rows must match, and the connection must have no errors left even
// when rows came back.
TEST_P(StatementFormsOnDemo, AnswerAsSqlServer) {
    const FormCase& c = GetParam();
    QStringList got;
    try {
        got = Rows(QString::fromUtf8(c.sql));
    } catch (const vb::VbError& e) {
        // FAIL returns from the test, so the comparisons below are skipped when there is no
        // answer.
        FAIL() << qPrintable(e.Description);
    }
    EXPECT_EQ(Ado().Errors().Count(), 0);
    QStringList want;
    for (const char* r : c.rows) want << QString::fromUtf8(r);
    // Sorting both sides drops the order but still counts duplicates; the other cases must match
    // in order as well.
    if (c.anyOrder) {
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(got, want) << qPrintable(got.join(QStringLiteral(" / ")));
}

INSTANTIATE_TEST_SUITE_P(Demo, StatementFormsOnDemo, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// A transaction begun by one Execute spans the following calls until it is committed or rolled back.
TEST_F(StatementFormsOnDemo, TransactionsSpanSeveralExecuteCalls) {
    const QString insert = QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('PRUEBA', 'TRANSACCION_%1', 'x')");
    // The lower-case pattern must find upper-case keys, as text compares without regard to case.
    // The brackets make the underscore literal; bare, it would match any one character.
    const QString count =
        QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'transaccion[_]%'");

    Ado().Execute(QStringLiteral("BEGIN TRANSACTION"));
    Ado().Execute(insert.arg(1));
    Ado().Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Rows(count), QStringList{"0"});

    Ado().Execute(QStringLiteral("BEGIN TRANSACTION"));
    Ado().Execute(insert.arg(2));
    Ado().Execute(insert.arg(3));
    Ado().Execute(QStringLiteral("COMMIT TRANSACTION"));
    // Two rows, not three: the row rolled back above must stay out.
    EXPECT_EQ(Rows(count), QStringList{"2"});
    EXPECT_EQ(Ado().Errors().Count(), 0);
}

// Failures carry SQL Server's native numbers; a failing statement of a batch does not stop it.
TEST_F(StatementFormsOnDemo, FailuresCarryTheServersNumbersAndTheBatchGoesOn) {
    // Both places marked %1 take the same code, so CODIGO and CUENTA agree.
    const QString cuenta = QStringLiteral(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CUENTA, NIVEL, SALDO_HABITUAL) VALUES ('%1', '%2', "
        "'%1', "
        "5, 'D')");
    const struct {
        QString sql;
        // Native numbers expected in the Errors collection, in order. One failing statement can
        // add two, such as 2627 for the duplicate key and 3621 for its termination.
        std::vector<long> natives;
    } cases[] = {
        {QStringLiteral("SELECT NOHAY FROM MA_CUENTAS"), {207}},
        {QStringLiteral("SELECT * FROM NOHAY  with(nolock) "), {208}},
        {QStringLiteral("SELECT * FROM MA_CUENTAS WHERE"), {102}},
        {QStringLiteral("BEGIN TRANSACTION \r\r\r") +
             cuenta.arg(QStringLiteral("11101"), QStringLiteral("Otra caja")) + QStringLiteral("\r") +
             cuenta.arg(QStringLiteral("11199"), QStringLiteral("Caja nueva")) + QStringLiteral("\r"),
         {2627, 3621}},
        {cuenta.arg(QStringLiteral("1234567890123456"), QStringLiteral("Demasiado largo")), {8152, 3621}},
        {QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('11198')"), {515, 3621}},
    };
    for (const auto& c : cases) {
        // The collection is compared whole after each case, so what the case before left must go
        // first.
        Ado().Errors().Clear();
        // Stays 0 when nothing is raised, which the last check of the loop rejects.
        long raised = 0;
        try {
            Ado().Execute(c.sql);
        } catch (const vb::VbError& e) {
            raised = e.Number;
        }
        std::vector<long> natives;
        for (const vb::ado::Error& e : Ado().Errors()) natives.push_back(e.NativeError);
        EXPECT_EQ(natives, c.natives) << qPrintable(c.sql);
        EXPECT_NE(raised, 0) << qPrintable(c.sql);
    }
    // The second insert of the batch went in, inside the transaction the batch opened.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '11199'")),
              QStringList{"Caja nueva"});
    // The batch began a transaction and did not end it; this closes it, and the count of 0 below
    // shows that the insert belonged to it.
    Ado().Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '11199'")),
              QStringList{"0"});
}

TEST_F(StatementFormsOnDemo, ExecuteReportsTheRecordsAffected) {
    // A value none of the statements should report, so an untouched argument shows up.
    long affected = -99;
    // Rows matched are counted although their text stays the same.
    Ado().Execute(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = DESCRIPCION WHERE CODIGO LIKE '111%'"),
                  &affected);
    EXPECT_EQ(affected, 7);
    Ado().Execute(QStringLiteral("DELETE TA_CONFIGURACION WHERE CLAVE = 'NO EXISTE'"), &affected);
    EXPECT_EQ(affected, 0);
    // A query reports -1, which sets it apart from a DELETE that found no rows.
    Ado().Execute(QStringLiteral("SELECT TOP 1 CODIGO FROM MA_CUENTAS"), &affected);
    EXPECT_EQ(affected, -1);
}
