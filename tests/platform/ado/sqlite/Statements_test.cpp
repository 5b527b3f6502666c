// The statement forms the program builds, run on the embedded engine: the rows SQL Server returns.

#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

// Sends T-SQL through TSqlDb to an in-memory SQLite database and compares rows, column names,
// statement kinds and error messages with fixed texts. Before a test body runs, the fixture loads
// this journal of six entries and three accounts. The entries get the IDs 1 to 6 in the order they
// are inserted, and many expected results are written in terms of those IDs, so adding or moving
// an entry here changes them. Where only the translation matters, tests call Translate directly
// with the schema of the same database.
const char* kJournal = R"(
CREATE TABLE MV_ASIENTOS (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Cuenta varchar(15) NOT NULL,
    Fecha datetime NOT NULL,
    TC varchar(4) NOT NULL,
    SUCURSAL varchar(4) NOT NULL,
    NUMERO varchar(8) NOT NULL,
    LETRA char(1) NOT NULL,
    [DEBE-HABER] char(1) NOT NULL,
    IMPORTE money NOT NULL,
    Detalle varchar(100) NULL,
    Vencimiento datetime NULL,
    NroComprobanteBancario varchar(20) NULL,
    Mes_Operativo smallint NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    secuencia smallint NOT NULL
)
GO
CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL PRIMARY KEY, DESCRIPCION varchar(60) NOT NULL)
GO
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1', 'Banco Nación')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('4', 'Deudores por ventas')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5', 'Ventas')
INSERT INTO MV_ASIENTOS (Cuenta,Fecha,TC,SUCURSAL,NUMERO,LETRA,[DEBE-HABER],IMPORTE,Detalle,Mes_Operativo,[NUMERO ASIENTO],secuencia) VALUES ('4','01/03/2024','FA','0001','00000025','A','D',100.50,'Caja chica',3,10,1)
INSERT INTO MV_ASIENTOS (Cuenta,Fecha,TC,SUCURSAL,NUMERO,LETRA,[DEBE-HABER],IMPORTE,Detalle,Mes_Operativo,[NUMERO ASIENTO],secuencia) VALUES ('5','01/03/2024','FA','0001','00000025','A','H',100.50,'Ventas',3,10,2)
INSERT INTO MV_ASIENTOS (Cuenta,Fecha,TC,SUCURSAL,NUMERO,LETRA,[DEBE-HABER],IMPORTE,Detalle,Mes_Operativo,[NUMERO ASIENTO],secuencia) VALUES ('4','15/03/2024','RC','0002','00000007','B','H',40,'Cobranza',3,11,1)
INSERT INTO MV_ASIENTOS (Cuenta,Fecha,TC,SUCURSAL,NUMERO,LETRA,[DEBE-HABER],IMPORTE,Detalle,Mes_Operativo,[NUMERO ASIENTO],secuencia) VALUES ('1.1','15/03/2024','RC','0002','00000007','B','D',40,'Banco',3,11,2)
INSERT INTO MV_ASIENTOS (Cuenta,Fecha,TC,SUCURSAL,NUMERO,LETRA,[DEBE-HABER],IMPORTE,Detalle,Mes_Operativo,[NUMERO ASIENTO],secuencia) VALUES ('4','02/04/2024','FA','0001','00000026','A','D',7.25,NULL,4,12,1)
INSERT INTO MV_ASIENTOS (Cuenta,Fecha,TC,SUCURSAL,NUMERO,LETRA,[DEBE-HABER],IMPORTE,Detalle,Mes_Operativo,[NUMERO ASIENTO],secuencia) VALUES ('5','02/04/2024','FA','0001','00000026','A','H',7.25,'Ventas',4,12,2)
)";

// GoogleTest builds a new fixture for each test, so db starts as a new in-memory database and the
// deletes or extra tables of one test never reach another.
class Statements : public ::testing::Test {
protected:
    // A statement that fails here throws, and the test body does not run on a half-filled journal.
    void SetUp() override { db.run(QString::fromUtf8(kJournal)); }

    // The column values of every row, joined by "," (one column per row).
    QString list(const QString& select) { return db.rows(select).join(u','); }

    TSqlDb db;
};

// The account query of the journal form, both dates and an account (exact text, double blanks).
TEST_F(Statements, AccountMovementQueryReturnsTheAccountsRowsInTheRange) {
    // The literals are day first: 01/03/2024 is the first of March. Read month first, 31/03/2024
    // would be no date at all.
    const QString s = QStringLiteral(
        "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN [DEBE-HABER]='D' THEN IMPORTE "
        "ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS "
        "HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,NroComprobanteBancario FROM MV_ASIENTOS  WHERE  (Fecha >= "
        "'01/03/2024' and fecha <='31/03/2024') and CUENTA ='4'");
    // Account 4 has entries 1, 3 and 5; entry 5 is of 2 April and falls outside the range. Each
    // CASE puts the amount on its own side and 0 on the other, so entry 3, an 'H' of 40, gives
    // DEBE 0 and HABER 40.
    EXPECT_EQ(db.rows(s), (QStringList{
                              "4|2024-03-01 00:00:00|FA|0001|00000025|A|100.5|0|D|100.5|Caja chica|NULL|NULL",
                              "4|2024-03-15 00:00:00|RC|0002|00000007|B|0|40|H|40|Cobranza|NULL|NULL"}));
    // Names follow the query and not the table: Importe keeps the spelling of the SELECT although
    // the column is declared IMPORTE, and [DEBE-HABER] loses its brackets.
    EXPECT_EQ(db.columns(s), (QStringList{"Cuenta", "Fecha", "TC", "Suc", "Nro", "Let", "DEBE", "HABER", "DEBE-HABER",
                                          "Importe", "Detalle", "Vencimiento", "NroComprobanteBancario"}));
    EXPECT_EQ(db.rows("SELECT Cuenta FROM MV_ASIENTOS  WHERE fecha >= '01/01/2000'").size(), 6);
    // Only the two entries of 1 March are on or before the 14th.
    EXPECT_EQ(db.rows("SELECT Cuenta FROM MV_ASIENTOS  WHERE  (Fecha <='14/03/2024')").size(), 2);
}

// The grid's page statement in its exact form: pages of two rows by exclusion of the earlier keys.
TEST_F(Statements, PageStatementWalksThePagesByKeyExclusion) {
    auto page = [&](int size, int number, const QString& w, const QString& c, const QString& o) {
        // Page 1 of size 2 skips 2 * 1 - 2 = 0 keys, so the inner TOP 0 excludes nothing; page 2
        // skips 2 and page 3 skips 4.
        const int skip = size * number - size;
        // %4, the order, goes in three places. In the innermost SELECT it decides which keys count
        // as earlier, in the middle one which rows TOP takes, and in the outer one how the page is
        // shown. The first two must agree, or pages would repeat or lose rows.
        return QStringLiteral("SELECT  [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID  FROM (SELECT TOP %1 "
                              "*  FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP %2 ID FROM MV_ASIENTOS %3 %4) %5 %4) AS "
                              "Paginacion  %3 %4")
            .arg(size)
            .arg(skip)
            .arg(w, o, c.trimmed().isEmpty() ? QString() : QStringLiteral(" and ") + c);
    };
    // The same filter is needed in two forms: w with its WHERE for the key list and the outer
    // SELECT, c bare because it follows "NOT IN (...) and".
    const QString w = QStringLiteral(" WHERE  (Fecha >='01/03/2024')");
    const QString c = QStringLiteral("  (Fecha >='01/03/2024')");
    const QString o = QStringLiteral("Order by [Cuenta] Asc , [Fecha] Desc");
    // By account, then latest date first, the IDs run 4, 5, 3, 1, 6, 2. Page 1 takes 4 and 5; page
    // 2 excludes those two and takes 3 and 1; page 3 is left with 6 and 2.
    EXPECT_EQ(db.rows(page(2, 1, w, c, o)), (QStringList{"1.1|15/03/2024|4", "4|02/04/2024|5"}));
    EXPECT_EQ(db.rows(page(2, 2, w, c, o)), (QStringList{"4|15/03/2024|3", "4|01/03/2024|1"}));
    EXPECT_EQ(db.rows(page(2, 3, w, c, o)), (QStringList{"5|02/04/2024|6", "5|01/03/2024|2"}));
    // Page 4 skips 2 * 4 - 2 = 6 keys, which is the whole journal, so it comes back empty instead
    // of repeating the last page.
    EXPECT_TRUE(db.rows(page(2, 4, w, c, o)).isEmpty());
    // The example of the Part: no ORDER BY, the condition repeated outside.
    EXPECT_EQ(list("SELECT ID FROM (SELECT TOP 1 *  FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP 1 ID FROM "
                   "MV_ASIENTOS WHERE Cuenta = '5'  ) and Cuenta = '5'  ) AS Paginacion "),
              "6");
}

// A TOP has to limit the SELECT it is written in and no other. In the last case the inner TOP 2
// picks 6 and 5, and the outer TOP 1 then takes the lower, 5. In the correlated case each row
// looks for the nearest earlier ID of its own account: 5 finds 3, 3 finds 1, and 1 finds none and
// gives NULL.
TEST_F(Statements, TopBecomesALimitOfItsOwnSelect) {
    // rows holds what list returns: the cells of a row joined by "|" and the rows joined by ",".
    // In the SUM case account 4 wins with 100.5 + 40 + 7.25 = 147.75.
    const struct {
        const char* sql;
        const char* rows;
    } cases[] = {
        {"SELECT TOP 2 ID FROM MV_ASIENTOS ORDER BY ID DESC", "6,5"},
        {"select  top 1 ID from MV_ASIENTOS  with(nolock) order by id", "1"},
        {"SELECT TOP (3) ID FROM MV_ASIENTOS ORDER BY ID", "1,2,3"},
        {"SELECT TOP 0 ID FROM MV_ASIENTOS", ""},
        {"SELECT TOP 100 PERCENT ID FROM MV_ASIENTOS ORDER BY ID", "1,2,3,4,5,6"},
        {"SELECT TOP 50 PERCENT ID FROM MV_ASIENTOS WHERE ID <= 5 ORDER BY ID", "1,2,3"},  // 2.5 rows round up
        {"SELECT DISTINCT TOP 2 Cuenta FROM MV_ASIENTOS ORDER BY Cuenta", "1.1,4"},
        {"SELECT TOP 1 Cuenta, SUM(IMPORTE) FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY SUM(IMPORTE) DESC", "4|147.75"},
        {"SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA='4' ORDER BY secuencia DESC, ID DESC",
         "5|4|2024-04-02 00:00:00|FA|0001|00000026|A|D|7.25|NULL|NULL|NULL|4|12|1"},
        {"SELECT ID FROM MV_ASIENTOS ORDER BY ID OFFSET 2 ROWS FETCH NEXT 2 ROWS ONLY", "3,4"},
        // A correlated TOP 1 inside TOP 100 PERCENT, as the family tree builds it.
        {"SELECT     TOP 100 PERCENT ID, (SELECT     TOP 1 a.ID FROM MV_ASIENTOS a   Where a.Cuenta = b.Cuenta And "
         "(a.ID < b.ID)  ORDER BY a.ID DESC) AS [relative] FROM dbo.MV_ASIENTOS b Where Cuenta<>'' ORDER BY ID",
         "1|NULL,2|NULL,3|1,4|NULL,5|3,6|2"},
        {"SELECT TOP 1 ID FROM MV_ASIENTOS WHERE ID IN (SELECT TOP 2 ID FROM MV_ASIENTOS ORDER BY ID DESC) ORDER BY ID",
         "5"},
    };
    // A wrong result is reported with its SQL and the loop goes on, but a statement that fails
    // throws out of list and ends the test.
    for (const auto& c : cases) EXPECT_EQ(list(QString::fromUtf8(c.sql)), QString::fromUtf8(c.rows)) << c.sql;
}

// Every form selects the entries of account 4, so one expected text serves them all. None has an
// ORDER BY, so "1,3,5" also relies on the engine visiting the journal in ID order.
TEST_F(Statements, TableHintsAndOwnersAreDropped) {
    // The hint must go as a whole, its nested parentheses included: no index ix_cuenta exists in
    // this database. The owner is dropped in front of a column too, as in dbo.MV_ASIENTOS.CUENTA.
    // The joined form finds 'Deudores por ventas' only if LIKE ignores case.
    const char* forms[] = {
        "SELECT ID FROM MV_ASIENTOS with(nolock) WHERE CUENTA = '4'",
        "SELECT ID FROM MV_ASIENTOS WITH (NOLOCK) WHERE CUENTA = '4'",
        "SELECT ID FROM MV_ASIENTOS WITH(NOEXPAND) WHERE CUENTA = '4'",
        "SELECT ID FROM MV_ASIENTOS (NOLOCK) WHERE CUENTA = '4'",
        "SELECT ID FROM dbo.MV_ASIENTOS WHERE CUENTA = '4'",
        "SELECT ID FROM [dbo].[MV_ASIENTOS] WHERE CUENTA = '4'",
        "SELECT a.ID FROM dbo.MV_ASIENTOS a with(nolock) INNER JOIN MA_CUENTAS c with(nolock) ON a.Cuenta = "
        "c.CODIGO WHERE c.DESCRIPCION LIKE 'deudores%'",
        "SELECT ID FROM MV_ASIENTOS WITH (NOLOCK, INDEX(ix_cuenta)) WHERE dbo.MV_ASIENTOS.CUENTA = '4'",
    };
    for (const char* f : forms) EXPECT_EQ(list(QString::fromUtf8(f)), "1,3,5") << f;
}

TEST_F(Statements, OutputColumnsAreNamedAsTheServerNamesThem) {
    EXPECT_EQ(db.columns("select  getDate() as fecha"), QStringList{"fecha"});
    // An expression without an alias has an empty name on the server, where SQLite would usually
    // name it after its own text. "Total = IMPORTE * 2" in a select list names the column Total;
    // it compares nothing.
    EXPECT_EQ(db.columns("SELECT 1 + 1, Cuenta, [DEBE-HABER], [NUMERO ASIENTO] AS Asiento, Total = IMPORTE * 2 FROM "
                         "MV_ASIENTOS"),
              (QStringList{"", "Cuenta", "DEBE-HABER", "Asiento", "Total"}));
    // 100.5 * 2 is a floating-point value, which SQLite writes as 201.0. Taken as a comparison,
    // the statement would fail, since the table has no column Total.
    EXPECT_EQ(list("SELECT Total = IMPORTE * 2 FROM MV_ASIENTOS WHERE ID = 1"), "201.0");
}

// "+" joins texts and adds numbers; the types come from the declared columns or, when unknown,
// from the values themselves.
TEST_F(Statements, PlusConcatenatesTextsAndAddsNumbers) {
    // The three clients differ where the next query can go wrong: a name with blanks around it, a
    // name of blanks only, and a missing telephone.
    db.run("CREATE TABLE VT_CLIENTES (CODIGO varchar(10), RAZON_SOCIAL varchar(40), TELEFONO varchar(30))\n"
           "INSERT INTO VT_CLIENTES VALUES ('   1', ' Pérez SA ', '4555-1234')\n"
           "INSERT INTO VT_CLIENTES VALUES ('   2', '   ', '4555-9999')\n"
           "INSERT INTO VT_CLIENTES VALUES ('   3', 'Sin teléfono', NULL)\n"
           "CREATE TABLE ma_destinatarios (Cliente char(4), Codigo char(16), Sucursal char(6))\n"
           "INSERT INTO ma_destinatarios VALUES ('0001', 'AB', '01')");
    // For client 2 the trimmed name is empty, NULLIF makes it NULL, ' - ' + NULL is NULL as well,
    // and ISNULL turns that into an empty text, so no stray dash stays behind the number. For
    // client 3 the NULL telephone makes the whole sum NULL.
    EXPECT_EQ(db.rows("SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS "
                      "TELEFONO FROM VT_CLIENTES ORDER BY CODIGO"),
              (QStringList{"   1|4555-1234 - Pérez SA", "   2|4555-9999", "   3|NULL"}));
    // char(n) values keep their padding: the Id is cut at fixed positions.
    EXPECT_EQ(list("SELECT Cliente + Codigo + Sucursal AS Id From ma_destinatarios"),
              "0001AB              01    ");
    // One row shows both meanings of "+": 100.5 + 3 = 103.5 and 1 + 1 = 2 are added, while 'x' and
    // 'FA' are joined.
    EXPECT_EQ(list("SELECT IMPORTE + Mes_Operativo, ID + 1, 'x' + TC FROM MV_ASIENTOS WHERE ID = 1"),
              "103.5|2|xFA");
    // Types known only when the statement runs: a derived table's columns.
    EXPECT_EQ(list("SELECT a + b, n + 1 FROM (SELECT Cuenta AS a, TC AS b, Mes_Operativo AS n FROM MV_ASIENTOS "
                   "WHERE ID = 1) AS d"),
              "4FA|4");
    // One number among the operands is enough to make it an addition, so '5' is read as 5 and the
    // result is 6, not 51.
    EXPECT_EQ(list("SELECT '5' + 1"), "6");
    // Plain SQLite would count 'abc' as 0 and answer 1; here the statement has to fail, with VQ245
    // in its message.
    EXPECT_TRUE(db.error("SELECT 'abc' + 1").contains("VQ245")) << qPrintable(db.error("SELECT 'abc' + 1"));
}

TEST_F(Statements, DeleteWithoutFromAndTheColumnChoiceRow) {
    db.run("CREATE TABLE TA_CONFIG_FORM (FORMULARIO char(100), USUARIO char(50), TIPOOBJETO char(50), NOMBRE "
           "char(50), PROPIEDAD char(50), DATAFIELD char(50), VALOR text)");
    // The values are padded to the declared char widths, 100 for FORMULARIO and 50 for the other
    // keys, so the literals arrive with their trailing blanks. The SELECT further down uses short,
    // differently cased literals and must find the same rows.
    const QString f = QStringLiteral("VQ451MK@TC=FA").leftJustified(100);
    const QString u = QStringLiteral("ana").leftJustified(50);
    const QString n = QStringLiteral("@TVDBGRID").leftJustified(50);
    const QString insert =
        QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                       "VALUES ('%1','%2','%3','%4','%5','%6','%7')")
            .arg(f, u, QStringLiteral("@TvDbGrid").leftJustified(50), n, QStringLiteral("CamposSel").leftJustified(50),
                 QStringLiteral("@TvDbGrid").leftJustified(50), QStringLiteral("[Cuenta]|[Fecha]|ID"));
    const QString where = QStringLiteral(" WHERE FORMULARIO = '%1' AND USUARIO= '%2' and Nombre = '%3'").arg(f, u, n);
    // The table has no key, so the same row is stored twice. The SELECT must return both, and the
    // DELETE must remove both.
    db.run(insert);
    db.run(insert);
    // The keys are compared ignoring case and trailing blanks.
    EXPECT_EQ(list("SELECT valor FROM TA_CONFIG_FORM WHERE FORMULARIO = 'vq451mk@tc=fa' AND USUARIO = 'ANA'"),
              "[Cuenta]|[Fecha]|ID,[Cuenta]|[Fecha]|ID");
    // SQLite accepts only DELETE FROM, so the translation has to supply the missing word and still
    // keep the WHERE.
    db.run(QStringLiteral("DELETE TA_CONFIG_FORM") + where);
    EXPECT_EQ(list("SELECT COUNT(*) FROM TA_CONFIG_FORM"), "0");
}

TEST_F(Statements, IfNotExistsGuardsTheInsert) {
    db.run("CREATE TABLE TA_CONFIGURACION (GRUPO varchar(30), CLAVE varchar(50), VALOR text, VALORAUX text)");
    const QString s = QStringLiteral(
        "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'VEXACORE_IDBASE') INSERT INTO TA_CONFIGURACION "
        "(GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'VEXACORE_IDBASE', '7')");
    // The first run finds no such key and inserts; the second finds it and does nothing. CLAVE is
    // not unique, so a guard that failed would show as "7,7".
    db.run(s);
    db.run(s);
    EXPECT_EQ(list("SELECT VALOR FROM TA_CONFIGURACION"), "7");
    // This BEGIN opens a block and not a transaction, and both statements in it belong to the IF.
    // The END that closes the CASE must not be taken for the end of the block, or the INSERT would
    // be cut short. The key is found although it is written here in lower case.
    db.run("IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE clave = 'vexacore_idbase')\n"
           "BEGIN\n"
           "  UPDATE TA_CONFIGURACION SET VALOR = '8' WHERE CLAVE = 'VEXACORE_IDBASE'\n"
           "  INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'OTRA', CASE WHEN 1 = 1 THEN 'x' END)\n"
           "END");
    // OTRA proves that the second statement of the block ran, and the 8 that the first one did.
    EXPECT_EQ(list("SELECT CLAVE + '=' + CONVERT(varchar(10), VALOR) FROM TA_CONFIGURACION ORDER BY CLAVE"),
              "OTRA=x,VEXACORE_IDBASE=8");
}

// A text column keeps the text the program writes; a datetime column stores the date it means.
TEST_F(Statements, UpdateOfTheSessionEndFollowsTheColumnType) {
    db.run("CREATE TABLE CONTROL_ACCESO (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Maquina varchar(50), Ingreso "
           "varchar(20), EGRESO varchar(20) NULL, EgresoFecha datetime NULL)\n"
           "INSERT INTO Control_Acceso (Maquina,Ingreso) VALUES ('PC01','09/12/26 17:00')");
    db.run("UPDATE CONTROL_ACCESO  SET EGRESO = '09/12/26 18:30' WHERE EGRESO IS NULL AND  ID = 1");
    db.run("UPDATE CONTROL_ACCESO  SET EgresoFecha = '09/12/26 18:30' WHERE EgresoFecha IS NULL AND  ID = 1");
    // The same literal went into both columns. The varchar one returns it letter by letter; the
    // datetime one reads it day first with a two-digit year, as 9 December 2026.
    EXPECT_EQ(list("SELECT EGRESO, EgresoFecha FROM CONTROL_ACCESO"), "09/12/26 18:30|2026-12-09 18:30:00");
}

TEST_F(Statements, AddedColumnGetsItsDefaultOnEveryRow) {
    // The three accounts already exist, so a NOT NULL column can be added only with a default for
    // them. The constraint name and the parentheses around 'RI' are part of the form under test.
    db.run("ALTER TABLE dbo.MA_CUENTAS ADD MEDIODEPAGO varchar(2) Not Null  CONSTRAINT DF_MA_CUENTAS_MEDIODEPAGO "
           "DEFAULT ('RI')");
    // Without a default the existing rows hold NULL, which the query below shows as "-".
    db.run("ALTER TABLE dbo.MA_CUENTAS ADD TIPOVISTA varchar(10) Null ");
    EXPECT_EQ(list("SELECT CODIGO + ':' + MEDIODEPAGO + ':' + ISNULL(TIPOVISTA, '-') FROM MA_CUENTAS ORDER BY CODIGO"),
              "1.1:RI:-,4:RI:-,5:RI:-");
    // This statement is translated but not run, so X is never added. The table is reported without
    // its owner.
    const auto t = vb::sqlite::Translate("ALTER TABLE dbo.MA_CUENTAS ADD X int NULL", db.schema());
    EXPECT_EQ(t.kind, vb::sqlite::Translated::Kind::AlterAddColumn);
    EXPECT_EQ(t.table, "MA_CUENTAS");
    EXPECT_EQ(t.column, "X");
}

TEST_F(Statements, OptionsAndTransactions) {
    using Kind = vb::sqlite::Translated::Kind;
    // Only the kind is read and nothing runs, so the BEGIN forms checked here leave no transaction
    // open for the batches further down.
    const auto kind = [&](const char* s) { return vb::sqlite::Translate(QString::fromUtf8(s), db.schema()).kind; };
    // The options stand on one line with only semicolons between them, so the batch must first be
    // split there; each piece then has to be recognised as nothing to run.
    for (const QString& s : vb::sqlite::SplitBatch(
             "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT "
             "ON; SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; SET NOCOUNT ON; SET DATEFORMAT dmy"))
        EXPECT_EQ(vb::sqlite::Translate(s, db.schema()).kind, Kind::NoOp) << qPrintable(s);
    EXPECT_EQ(kind("BEGIN TRANSACTION "), Kind::Begin);
    EXPECT_EQ(kind("begin tran"), Kind::Begin);
    EXPECT_EQ(kind("COMMIT TRANSACTION"), Kind::Commit);
    EXPECT_EQ(kind("COMMIT"), Kind::Commit);
    EXPECT_EQ(kind("ROLLBACK TRANSACTION"), Kind::Rollback);
    EXPECT_EQ(kind("ROLLBACK TRAN t1"), Kind::Rollback);
    // Lone carriage returns separate the statements here. The ROLLBACK comes in a batch of its
    // own, which works because db keeps one connection, and the transaction stays open on it
    // between calls.
    db.run("BEGIN TRANSACTION \r\r\rDELETE MV_ASIENTOS WHERE ID = 1\r");
    db.run("ROLLBACK TRANSACTION");
    EXPECT_EQ(list("SELECT COUNT(*) FROM MV_ASIENTOS"), "6");
    db.run("BEGIN TRANSACTION \r\r\rDELETE MV_ASIENTOS WHERE ID = 1\rDELETE MV_ASIENTOS WHERE ID = 2\r");
    db.run("COMMIT TRANSACTION");
    // Both deletes took effect, 6 - 2 = 4, so the second was not swallowed by the first although
    // only a carriage return stands between them.
    EXPECT_EQ(list("SELECT COUNT(*) FROM MV_ASIENTOS"), "4");
}

TEST_F(Statements, GetCfgProcedureNamesItsKey) {
    // The argument comes as a plain literal, with the N prefix, or by parameter name. All three
    // must give the bare key, without quotes, prefix or name.
    for (const char* s : {"exec sp1_getCfg 'DeshabilitaBusquedaCodigo'", "EXEC dbo.sp1_getCfg N'DeshabilitaBusquedaCodigo'",
                          "execute sp1_getCfg @Campo = 'DeshabilitaBusquedaCodigo'"}) {
        const auto t = vb::sqlite::Translate(QString::fromUtf8(s), db.schema());
        EXPECT_EQ(t.kind, vb::sqlite::Translated::Kind::ExecGetCfg) << s;
        EXPECT_EQ(t.procArgument, "DeshabilitaBusquedaCodigo") << s;
    }
}

// An unknown column must fail (the grid falls back on native 207), never turn into a text.
TEST_F(Statements, UnknownColumnsFailWhateverTheQuoting) {
    // SQLite may read a double-quoted name that matches no column as a string. The third statement
    // would then return that text for every row, and the fourth would quietly find none.
    for (const char* s : {"SELECT NoSuchColumn FROM MV_ASIENTOS", "SELECT [NoSuchColumn] FROM MV_ASIENTOS",
                          "SELECT \"NoSuchColumn\" FROM MV_ASIENTOS", "SELECT ID FROM MV_ASIENTOS WHERE \"Nope\" = 1"})
        EXPECT_TRUE(db.error(QString::fromUtf8(s)).contains("no such column")) << s;
}

}  // namespace
