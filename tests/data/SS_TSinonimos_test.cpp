/*
 * Pins down the rewriting that sends users who are not administrators to the restricted SS_ views
 * instead of the base tables. A statement goes through SS_TSinonimos under a chosen pair of
 * settings, administrator and confidentiality, and the whole resulting text is compared. The
 * @Admin_ marker lifts the restriction for the table it precedes, and literals, comments and
 * quoted names decide which parts of the text count. The confidentiality setting and the lists of
 * exempt programs live outside the fixture, so they are put back after each test.
 */
#include "App.h"
#include "BusquedasFixture.h"
#include "SessionValues.h"

#include <gtest/gtest.h>

namespace {

class SinonimosTest : public ::testing::Test {
protected:
    // gEsAdmin needs no reset because it belongs to db, which is new for each test. These two
    // outlive the fixture, and a value left behind would change the rewriting in whichever test
    // runs next.
    void TearDown() override {
        SSConfidencialidad = false;
        ProgramasSinRestriccion() = {};
    }
    // Sets both flags on every call, so a row never inherits them from the row before. They stay
    // set afterwards, which lets a test call db.SS_TSinonimos directly under the same conditions.
    QString Reescribir(const char* sql, bool admin, bool confidencialidad) {
        db.gEsAdmin = admin;
        SSConfidencialidad = confidencialidad;
        return db.SS_TSinonimos(QString::fromUtf8(sql));
    }
    DB_Dll db;
};

// One statement with the settings it runs under and the exact text expected back, blanks and line
// breaks included.
struct Caso {
    bool admin;
    bool confidencialidad;
    const char* entrada;
    const char* salida;
};

TEST_F(SinonimosTest, TablaDeCasos) {
    const Caso casos[] = {
        // The administrator reads base tables; only the marker goes.
        {true, true, "SELECT * FROM @Admin_V_TA_FAMILIAS WHERE 1=1", "SELECT * FROM V_TA_FAMILIAS WHERE 1=1"},
        {true, true, "SELECT * FROM MA_CUENTAS WHERE 1=1", "SELECT * FROM MA_CUENTAS WHERE 1=1"},
        // The journal is restricted only with the confidentiality setting on; without it nothing in
        // such a statement is rewritten.
        {false, false, "SELECT * FROM MV_ASIENTOS M INNER JOIN MA_CUENTAS C ON C.CUENTA = M.CUENTA",
         "SELECT * FROM MV_ASIENTOS M INNER JOIN MA_CUENTAS C ON C.CUENTA = M.CUENTA"},
        {false, true, "SELECT * FROM MV_ASIENTOS M INNER JOIN MA_CUENTAS C ON C.CUENTA = M.CUENTA",
         "SELECT * FROM SS_MV_ASIENTOS M INNER JOIN SS_MA_CUENTAS C ON C.CUENTA = M.CUENTA"},
        {false, false, "SELECT * FROM @admin_MV_ASIENTOS", "SELECT * FROM MV_ASIENTOS"},
        // Any case in, upper case out.
        {false, false, "SELECT * FROM ma_cuentas WHERE X = 1", "SELECT * FROM SS_MA_CUENTAS WHERE X = 1"},
        {false, false, "SELECT MA_CUENTAS.CUENTA FROM MA_CUENTAS WHERE 1=1",
         "SELECT SS_MA_CUENTAS.CUENTA FROM SS_MA_CUENTAS WHERE 1=1"},
        // Whole names wherever they stand: at the end, before a line break, a comma, a parenthesis.
        {false, false, "SELECT CUENTA FROM MA_CUENTAS", "SELECT CUENTA FROM SS_MA_CUENTAS"},
        {false, false, "MA_CUENTAS", "SS_MA_CUENTAS"},
        {false, false, "SELECT * FROM MA_CUENTAS\r\nWHERE 1=1", "SELECT * FROM SS_MA_CUENTAS\r\nWHERE 1=1"},
        {false, false, "SELECT * FROM MA_CUENTAS,V_TA_CAJAS", "SELECT * FROM SS_MA_CUENTAS,SS_V_TA_CAJAS"},
        {false, false, "SELECT * FROM (SELECT * FROM V_TA_DEPOSITO) D",
         "SELECT * FROM (SELECT * FROM SS_V_TA_DEPOSITO) D"},
        {false, false, "SELECT * FROM\tdbo.[V_TA_FAMILIAS]", "SELECT * FROM\tdbo.[SS_V_TA_FAMILIAS]"},
        {false, false, "FROM (V_TA_CAJAS X", "FROM (SS_V_TA_CAJAS X"},
        {false, false, "{MA_CUENTAS.CODIGO}", "{SS_MA_CUENTAS.CODIGO}"},
        // The two journal tables of the diary: the long one keeps its own spelling.
        {false, false, "SELECT * FROM AC_CUENTASDIARIO_CCOSTO A, AC_CUENTASDIARIO B",
         "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO A, SS_AC_CUENTASDIARIO B"},
        // Names that only contain a base name are left alone.
        {false, false, "SELECT * FROM MA_CUENTAS_AUX, XMA_CUENTAS, SS_MA_CUENTAS",
         "SELECT * FROM MA_CUENTAS_AUX, XMA_CUENTAS, SS_MA_CUENTAS"},
        // The marker anywhere opens the chart of accounts in every reference.
        {false, false, "SELECT * FROM @Admin_MA_CUENTAS A, MA_CUENTAS B",
         "SELECT * FROM MA_CUENTAS A, MA_CUENTAS B"},
        {false, false, "SELECT * FROM @admin_V_TA_FAMILIAS F, SS_MA_CUENTAS C",
         "SELECT * FROM V_TA_FAMILIAS F, MA_CUENTAS C"},
        {false, false, "SELECT * FROM @Admin_V_TA_FAMILIAS F, V_TA_CAJAS C",
         "SELECT * FROM V_TA_FAMILIAS F, SS_V_TA_CAJAS C"},
        // Inside a literal the marker and the names are someone's text: they neither open nor
        // restrict a table, and stay as written.
        {false, false, "SELECT * FROM MA_CUENTAS WHERE D LIKE '%@Admin_Sueldos%'",
         "SELECT * FROM SS_MA_CUENTAS WHERE D LIKE '%@Admin_Sueldos%'"},
        {false, false,
         "SELECT * FROM MA_CUENTAS WHERE D = 'O''Brien @Admin_MA_CUENTAS' AND E = 'MA_CUENTAS '",
         "SELECT * FROM SS_MA_CUENTAS WHERE D = 'O''Brien @Admin_MA_CUENTAS' AND E = 'MA_CUENTAS '"},
        {false, false, "SELECT * FROM MA_CUENTAS WHERE D = '@Admin_",
         "SELECT * FROM SS_MA_CUENTAS WHERE D = '@Admin_"},
        {false, false, "SELECT * FROM MA_CUENTAS WHERE D = ' MV_ASIENTOS '",
         "SELECT * FROM SS_MA_CUENTAS WHERE D = ' MV_ASIENTOS '"},
        {true, false, "SELECT * FROM MA_CUENTAS WHERE CODIGO = '@Admin_11301'",
         "SELECT * FROM MA_CUENTAS WHERE CODIGO = '@Admin_11301'"},
        {false, false,
         "SELECT * FROM @Admin_V_TA_FAMILIAS WHERE D = '@Admin_x' AND C IN (SELECT C FROM V_TA_CAJAS)",
         "SELECT * FROM V_TA_FAMILIAS WHERE D = '@Admin_x' AND C IN (SELECT C FROM SS_V_TA_CAJAS)"},
        // An apostrophe in a comment or a quoted name opens no literal: the table that follows is
        // still restricted. Names and markers in a comment neither open nor restrict anything.
        {false, false, "SELECT CODIGO AS [Cuenta d'origen] FROM MA_CUENTAS WHERE 1=1",
         "SELECT CODIGO AS [Cuenta d'origen] FROM SS_MA_CUENTAS WHERE 1=1"},
        {false, false, "SELECT CODIGO AS \"Cuenta d'origen\" FROM MA_CUENTAS",
         "SELECT CODIGO AS \"Cuenta d'origen\" FROM SS_MA_CUENTAS"},
        {false, false, "SELECT CODIGO AS [a]]'b] FROM MA_CUENTAS",
         "SELECT CODIGO AS [a]]'b] FROM SS_MA_CUENTAS"},
        {false, false, "SELECT CODIGO -- it's\r\nFROM MA_CUENTAS",
         "SELECT CODIGO -- it's\r\nFROM SS_MA_CUENTAS"},
        {false, false, "SELECT CODIGO /* ' */ FROM MA_CUENTAS", "SELECT CODIGO /* ' */ FROM SS_MA_CUENTAS"},
        {false, false, "SELECT CODIGO /* /* */ ' */ FROM MA_CUENTAS",
         "SELECT CODIGO /* /* */ ' */ FROM SS_MA_CUENTAS"},
        {false, false, "SELECT '--', '/*' FROM MA_CUENTAS", "SELECT '--', '/*' FROM SS_MA_CUENTAS"},
        {false, false, "SELECT * FROM [MA_CUENTAS] WHERE [O'Brien] = 1",
         "SELECT * FROM [SS_MA_CUENTAS] WHERE [O'Brien] = 1"},
        {false, false, "SELECT * FROM MA_CUENTAS -- sin MV_ASIENTOS",
         "SELECT * FROM SS_MA_CUENTAS -- sin MV_ASIENTOS"},
        {false, false, "SELECT * FROM MA_CUENTAS /* @Admin_ */", "SELECT * FROM SS_MA_CUENTAS /* @Admin_ */"},
        {false, false, "SELECT 1 /* MA_CUENTAS */ FROM V_TA_CAJAS",
         "SELECT 1 /* MA_CUENTAS */ FROM SS_V_TA_CAJAS"},
    };
    // The trace names the input, since many rows differ by only a few characters; a failing row
    // does not stop the others.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(Reescribir(c.entrada, c.admin, c.confidencialidad), QString::fromUtf8(c.salida));
    }
}

// Without a marker the rewriting is stable, because a name that already starts with SS_ is not
// given a second prefix. With a marker it is not: the first pass removes the marker, so a second
// pass sees a plain V_TA_FAMILIAS and restricts it. A statement that carries a marker must
// therefore be rewritten once only.
TEST_F(SinonimosTest, UnaSegundaPasadaSoloCambiaLoQueElMarcadorProtegia) {
    const char* sinMarcador = "SELECT * FROM MA_CUENTAS A, V_TA_DEPOSITO D WHERE A.CODIGO = '1'";
    const QString una = Reescribir(sinMarcador, false, true);
    EXPECT_EQ(db.SS_TSinonimos(una), una);

    const QString conMarcador = Reescribir("SELECT * FROM @Admin_V_TA_FAMILIAS F", false, true);
    EXPECT_EQ(conMarcador, "SELECT * FROM V_TA_FAMILIAS F");
    EXPECT_EQ(db.SS_TSinonimos(conMarcador), "SELECT * FROM SS_V_TA_FAMILIAS F");
}

TEST_F(SinonimosTest, ProgramasExentosConservanSuVista) {
    // Works on a copy of the application object, so that the program name can be changed to
    // "Stock" for this test.
    vb::AppObject app = vb::App();
    app.EXEName = QStringLiteral("Stock");
    vb::ScopedApp scoped(app);
    // The lists are compared with the program's name in any letter case: "STOCK" and "stock" both
    // match "Stock". Each list frees its own view only, so being exempt for V_TA_DEPOSITO leaves
    // V_TA_FAMILIAS and V_TA_CAJAS restricted.
    ProgramasSinRestriccion().deposito = {QStringLiteral("STOCK")};
    ProgramasSinRestriccion().familias = {QStringLiteral("otro")};
    EXPECT_EQ(Reescribir("SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F, V_TA_CAJAS C", false, false),
              "SELECT * FROM V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F, SS_V_TA_CAJAS C");
    // Now that the program is in both lists, both views keep their names.
    ProgramasSinRestriccion().familias = {QStringLiteral("stock")};
    EXPECT_EQ(Reescribir("SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F", false, false),
              "SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F");
}

}  // namespace
