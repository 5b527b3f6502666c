// The statement forms the program sends, each in its exact text, run through the ADO layer:
// rows, types, records affected and Errors entries. Backend-neutral: only ado::Connection is used.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::Show;

namespace {

// Marks a case that does not check RecordsAffected, and is also the value the test's counter
// starts from. It cannot be -1, which is a real answer: CfgRead expects -1 from a SELECT.
constexpr long kUnchecked = -99;

// What one statement must do. Only name and sql are required. The cases use designated
// initializers, so they must name the fields in the order declared here, and a field added in the
// middle must keep that order. How an empty rows list is read depends on types: with both empty, a
// result set must have no rows; with types given, the rows are not compared.
struct StatementCase {
    const char* name;
    const char* sql;
    std::vector<const char*> rows = {};                    // expected rows "a|b|c", when it returns rows
    long affected = kUnchecked;                            // RecordsAffected
    // Compared in full and in order. Empty means the statement must succeed and leave no entry in
    // Errors.
    std::vector<long> natives = {};                        // Errors after the statement
    // Runs after a failed statement too, which is how a case shows what a batch left behind
    // despite its error.
    const char* check = nullptr;                           // a query run afterwards...
    std::vector<const char*> checkRows = {};               // ...and its rows
    std::vector<std::pair<const char*, long>> types = {};  // field -> ADO type
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatementCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.name;
}

// The dates are day first: '31/03/2024' has no month-first reading. Both rows expected in March
// are credits, so DEBE takes its ELSE 0 in each and shows as 0, while its type must still be
// adCurrency.
const char* const kFormStatement =
    "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN [DEBE-HABER]='D' THEN "
    "IMPORTE ELSE 0 "
    "END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS "
    "HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,"
    "NroComprobanteBancario FROM MV_ASIENTOS  WHERE  (Fecha >= '01/03/2024' and fecha <='31/03/2024') and "
    "CUENTA ='4'";

// Page two of a grid with one row per page: the innermost SELECT TOP 1 ID picks the row to skip,
// and the TOP 1 around it takes the next one in the same order. Dates run downwards, so the
// expected row of 15/03/2024 comes after a movement of account 4 that sorts ahead of it. The outer
// WHERE compares the datetime column of Paginacion, not the NVARCHAR alias also called Fecha,
// since a WHERE does not see the aliases of its own SELECT.
const char* const kPageStatement =
    "SELECT  [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [TC],[SUCURSAL] as  [Suc],[NUMERO] as  "
    "[Nro],"
    "[LETRA] as  [Let], [DEBE-HABER], CONVERT(Decimal(14,2),[Importe]) AS [Importe], [Detalle], "
    "CONVERT(NVARCHAR,[Vencimiento],103) AS [Vencimiento], [NroComprobanteBancario]  FROM (SELECT TOP 1 *  "
    "FROM "
    "MV_ASIENTOS WHERE ID NOT IN (SELECT TOP 1 ID FROM MV_ASIENTOS WHERE  (Fecha >='01/03/2024') and CUENTA "
    "='4'   "
    "Order by [Cuenta] Asc , [Fecha] Desc) and  (Fecha >='01/03/2024') and CUENTA ='4'   Order by [Cuenta] "
    "Asc , "
    "[Fecha] Desc) AS Paginacion  WHERE  (Fecha >='01/03/2024') and CUENTA ='4'   Order by [Cuenta] Asc , "
    "[Fecha] Desc";

// As traced in the program: the equivalence parse leaves "[END]" as a column, so SQL Server answers 207.
const char* const kTracedPageStatement =
    "SELECT  [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [TC],[SUCURSAL] as  [Suc],[NUMERO] as  "
    "[Nro],"
    "[LETRA] as  [Let], [END] as  [DEBE],[END] as  [HABER], [DEBE-HABER], CONVERT(Decimal(14,2),[Importe]) "
    "AS "
    "[Importe], [Detalle], CONVERT(NVARCHAR,[Vencimiento],103) AS [Vencimiento], [NroComprobanteBancario]  "
    "FROM "
    "(SELECT TOP 5000 *  FROM MV_ASIENTOS WHERE Cuenta NOT IN (SELECT TOP 5000 Cuenta FROM MV_ASIENTOS WHERE "
    " "
    "(Fecha >='01/03/2024') and CUENTA ='4'   ) and (Fecha >='01/03/2024') and CUENTA ='4'   ) AS Paginacion "
    " WHERE  "
    "(Fecha >='01/03/2024') and CUENTA ='4'";

// The cases insert into, delete from and alter the same tables, yet each expects the starting
// data: SessionBatch and SessionEnd both count on their new row having ID 1. RecordsAffected adds
// up over a batch, so SessionEnd expects 2, one row inserted and one updated. An error need not
// end a batch: in DuplicateKeyBatchGoesOn the first INSERT fails with 2627 and 3621, and the check
// still finds account 8 from the second. CreateAndFillInOneBatch likewise reports 208 for its
// first statement and then creates and fills the table.
const StatementCase kCases[] = {
    {.name = "CfgRead",
     .sql = "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TituloClientes'",
     .rows = {"Clientes|aux"},
     .affected = -1,
     .types = {{"VALOR", adLongVarChar}}},
    {.name = "CfgReadUpperCase",
     .sql = "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'",
     .rows = {}},
    {.name = "ErrorTableProbe", .sql = "select  top 1 * from AUX_ERR  with(nolock) ", .rows = {}},
    {.name = "ServerDate", .sql = "select  getDate() as fecha", .types = {{"fecha", adDBTimeStamp}}},
    {.name = "IfNotExistsInserts",
     .sql = "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'VEXACORE_IDBASE') INSERT INTO "
            "TA_CONFIGURACION "
            "(GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'VEXACORE_IDBASE', '7')",
     .affected = 1,
     .check = "SELECT GRUPO, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'vexacore_idbase'",
     .checkRows = {"DATOS|7"}},
    {.name = "IfNotExistsSkips",
     .sql = "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'TITULOCLIENTES') INSERT INTO "
            "TA_CONFIGURACION "
            "(GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TITULOCLIENTES', '7')",
     .check = "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'TituloClientes'",
     .checkRows = {"1"}},
    {.name = "SessionBatch",
     .sql = "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso "
            "(Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) "
            "VALUES ('PC01','ANA','FRMCONSULTAASIENTO','CONSULTAASIENTOS','09/12/26 18:30','Ana')\r",
     .affected = 1,
     .check = "SELECT ID, Maquina, EGRESO FROM CONTROL_ACCESO",
     .checkRows = {"1|PC01|NULL"}},
    {.name = "SessionEnd",
     .sql = "INSERT INTO Control_Acceso (Maquina) VALUES ('PC01')\r\nUPDATE CONTROL_ACCESO  SET EGRESO = "
            "'09/12/26 "
            "18:30' WHERE EGRESO IS NULL AND  ID = 1",
     .affected = 2,
     .check = "SELECT EGRESO FROM CONTROL_ACCESO",
     .checkRows = {"09/12/26 18:30"}},
    {.name = "MovementsOfAnAccount",
     .sql = kFormStatement,
     .rows = {"4|2024-03-01 00:00:00|FA|0001|00000025|A|0|1210,5|H|1210,5|Factura 25|2024-03-31 00:00:00|",
              "4|2024-03-15 00:00:00|FA|0001|00000026|A|0|99,99|H|99,99|Factura 26|NULL|"},
     .types = {{"Fecha", adDBTimeStamp},
               {"DEBE", adCurrency},
               {"HABER", adCurrency},
               {"Importe", adCurrency},
               {"Vencimiento", adDBTimeStamp},
               {"Suc", adChar}}},
    {.name = "GridPage",
     .sql = kPageStatement,
     .rows = {"4|15/03/2024|FA|0001|00000026|A|H|99,99|Factura 26|NULL|"},
     .types = {{"Fecha", adVarWChar}, {"Importe", adNumeric}}},
    {.name = "GridPageAsTraced", .sql = kTracedPageStatement, .natives = {207}},
    {.name = "EntryFormB",
     .sql = "SELECT * FROM MV_ASIENTOS WHERE  MES_OPERATIVO = '3' AND [NUMERO ASIENTO] = 100 and TC = 'FA' "
            "AND SUCURSAL "
            "= '0001' AND NUMERO = '00000025' AND LETRA = 'A' order by secuencia",
     .rows = {"1|4|2024-03-01 00:00:00|FA|0001|00000025|A|H|1210,5|Factura 25|2024-03-31 00:00:00||3|100|1",
              "2|11|2024-03-01 00:00:00|FA|0001|00000025|A|D|1210,5|Factura 25|NULL||3|100|2"}},
    {.name = "EntryFormC",
     .sql =
         "SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA='4' AND TC = 'FA' AND SUCURSAL = '0001' AND NUMERO = "
         "'00000026' AND LETRA = 'a'",
     .rows = {"3|4|2024-03-15 00:00:00|FA|0001|00000026|A|H|99,99|Factura 26|NULL||3|101|1"}},
    {.name = "AccountLookup",
     .sql =
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock)   WHERE DESCRIPCION LIKE '%CAJA%'",
     .rows = {"Caja y Bancos|11"}},
    {.name = "TrailingBlanksCompareEqual",
     .sql = "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'ventas  '",
     .rows = {"4"}},
    {.name = "ConfigurationProcedure",
     .sql = "exec sp1_getCfg 'DeshabilitaBusquedaCodigo'",
     .rows = {"SI|NULL"}},
    {.name = "DeleteWithoutFrom",
     .sql = "DELETE TA_CONFIGURACION WHERE CLAVE = 'TituloClientes'",
     .affected = 1,
     .check = "SELECT COUNT(*) FROM TA_CONFIGURACION",
     .checkRows = {"1"}},
    {.name = "AlterTableAddsColumn",
     .sql = "ALTER TABLE dbo.MA_CUENTAS ADD TIPOVISTA varchar(10) Not Null  CONSTRAINT "
            "DF_MA_CUENTAS_TIPOVISTA DEFAULT "
            "('x')",
     .check = "SELECT TIPOVISTA FROM MA_CUENTAS WHERE CODIGO = '1'",
     .checkRows = {"x"}},
    {.name = "CreateAndFillInOneBatch",
     .sql = "IF NOT EXISTS (SELECT 1 FROM T_LOTE) SELECT 1\r\nCREATE TABLE T_LOTE (F datetime NULL, V "
            "varchar(5) NULL)"
            "\r\nINSERT INTO T_LOTE (F, V) VALUES ('15/03/2024', 'abc')",
     .natives = {208},
     .check = "SELECT F, V FROM T_LOTE",
     .checkRows = {"2024-03-15 00:00:00|abc"}},
    // Failures, with SQL Server's native numbers.
    {.name = "MissingColumn", .sql = "SELECT NOHAY FROM MA_CUENTAS", .natives = {207}},
    {.name = "MissingTable", .sql = "SELECT * FROM NOHAY  with(nolock) ", .natives = {208}},
    {.name = "SyntaxError", .sql = "SELECT * FROM MA_CUENTAS WHERE", .natives = {102}},
    {.name = "DuplicateKeyBatchGoesOn",
     .sql = "BEGIN TRANSACTION \r\r\rINSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', "
            "'otra')\rINSERT INTO "
            "MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('8', 'nueva')\r",
     .natives = {2627, 3621},
     .check = "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ('1', '8') ORDER BY CODIGO",
     .checkRows = {"1", "8"}},
    {.name = "TextTooLong",
     .sql = "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1234567890123456', 'x')",
     .natives = {8152, 3621},
     .check = "SELECT COUNT(*) FROM MA_CUENTAS",
     .checkRows = {"3"}},
    {.name = "TextTooLongOnUpdate",
     .sql = "UPDATE MA_CUENTAS SET CODIGO = '1234567890123456' WHERE CODIGO = '1'",
     .natives = {8152, 3621}},
    {.name = "NullIntoNotNull",
     .sql = "INSERT INTO MV_ASIENTOS (Cuenta) VALUES ('4')",
     .natives = {515, 3621}},
    {.name = "ForeignKey",
     .sql = "INSERT INTO MV_DETALLE (ID, CODIGO, IMPORTE) VALUES (1, 'NOHAY', 1)",
     .natives = {547, 3621}},
    {.name = "CheckConstraint",
     .sql = "INSERT INTO MV_DETALLE (ID, CODIGO, IMPORTE) VALUES (1, '1', -1)",
     .natives = {547, 3621}},
};

// Each test instance pairs a backend with a case. The tuple carries the backend as a pointer, so
// the object it points to must outlive the tests.
class StatementForms
    : public adotest::EngineTest,
      public ::testing::WithParamInterface<std::tuple<const adotest::Backend*, StatementCase>> {
protected:
    const adotest::Backend& backend() const override { return *std::get<0>(GetParam()); }
};

}  // namespace

// The statement runs once, and its errors, count and rows are compared in that order, before the
// check query looks at the tables. The checks are all EXPECT, so a wrong error list does not hide
// wrong rows.
TEST_P(StatementForms, RunThroughTheAdoLayer) {
    const StatementCase& c = std::get<1>(GetParam());
    long affected = kUnchecked;
    std::shared_ptr<Recordset> rs;
    long raised = 0;
    // A failure is expected in many cases, so the exception is kept as a number and the test goes
    // on. In that case rs stays null and the result set branch below is skipped.
    try {
        rs = cn.Execute(QString::fromUtf8(c.sql), &affected);
    } catch (const vb::VbError& e) {
        raised = e.Number;
    }
    std::vector<long> natives;
    QStringList descriptions;
    // Read before the check query runs, so that the list holds what the statement under test left
    // and nothing from a later one.
    for (const Error& e : cn.Errors()) {
        natives.push_back(e.NativeError);
        descriptions << e.Description;
    }
    EXPECT_EQ(natives, c.natives) << descriptions.join(QStringLiteral(" / ")).toStdString();
    // Errors must be raised as well as listed, and a statement that lists none must not raise.
    // Only the fact of raising is compared; the native numbers were checked just above.
    EXPECT_EQ(raised != 0, !c.natives.empty());
    // The count is compared only when the statement is expected to succeed.
    if (c.affected != kUnchecked && c.natives.empty()) {
        EXPECT_EQ(affected, c.affected);
    }
    // A statement that returns no rows may give no recordset or a closed one, and a closed one has
    // no fields or rows to read.
    if (rs && rs->State() == adStateOpen) {
        QStringList got;
        while (!rs->Eof()) {
            QStringList cells;
            // Cells are joined in column order, so the expected text depends on the table's
            // columns wherever a case selects *. In the expected rows NULL is written out and an
            // empty text leaves nothing between the bars: "Factura 26|NULL|" ends with a null
            // Vencimiento and an empty last column.
            for (int i = 0; i < rs->Fields().Count(); ++i) cells << Show(rs->Fields(i).Value());
            got << cells.join(u'|');
            rs->MoveNext();
        }
        // ServerDate gives only types because its value changes on every run, so its rows are left
        // out. CfgReadUpperCase gives neither rows nor types, so it must return no rows.
        if (!c.rows.empty() || c.types.empty()) {
            QStringList want;
            for (const char* r : c.rows) want << QString::fromUtf8(r);
            EXPECT_EQ(got, want);
        }
        // The loop above has already reached Eof, so this also needs the field types to stay
        // readable without a current row.
        for (const auto& [field, type] : c.types)
            EXPECT_EQ(rs->Fields(QString::fromLatin1(field)).Type(), type) << field;
    } else {
        EXPECT_TRUE(c.rows.empty() && c.types.empty()) << "no result set";
    }
    if (c.check) {
        QStringList want;
        for (const char* r : c.checkRows) want << QString::fromUtf8(r);
        EXPECT_EQ(rows(QString::fromUtf8(c.check)), want);
    }
}

// Combine runs every case against both backends, so a new entry in kCases is tested twice with
// nothing to add here.
INSTANTIATE_TEST_SUITE_P(
    Backends, StatementForms,
    ::testing::Combine(::testing::Values(&adotest::EmbeddedBackend(), &adotest::OdbcSqliteBackend()),
                       ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<const adotest::Backend*, StatementCase>>& info) {
        // GoogleTest requires test names to be unique and made of letters, digits and underscores,
        // so the name of a new case must be too.
        return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
    });
