/*
 * Checks the generated demo accounting database against what the program expects of it: its
 * schema, the bookkeeping rules of its journal, its users and settings, and the behaviour of the
 * builder itself. The content tests share one database, built once for the suite, and look at it
 * from two sides. Statements in SQL Server style go through the ADO connection, while Scalar and
 * Column run SQLite SQL on a separate read-only handle, so a count from one side can confirm the
 * other. The build tests at the end use no fixture: they build small databases in their own
 * folders and compare content hashes.
 */
#include "ChartOfAccounts.h"
#include "ClsFunciones.h"
#include "Connection.h"
#include "Cuit.h"
#include "DemoAdoTest.h"
#include "DemoFixture.h"
#include "MasterData.h"
#include "Password.h"
#include "SessionData.h"
#include "SqliteWriter.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <memory>

using namespace vq::demo;

namespace {

// Tables and views the program reads or writes, with the columns it names.
struct Objeto {
    // Pasted into the FROM clause as it stands; it also labels a failure through SCOPED_TRACE.
    const char* nombre;
    // Comma-separated select list. The test counts its commas to know how many fields to expect,
    // so an entry may not contain an expression with a comma of its own.
    const char* columnas;
};
// Names with a blank or a hyphen need their brackets, as in [NUMERO ASIENTO], because the list
// goes into the SELECT unchanged. A table, view or column that the program starts to use is
// covered only once it is added here.
const Objeto kObjetos[] = {
    {"MV_ASIENTOS",
     "ID, Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, Detalle, Vencimiento, "
     "NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia, liva_tipo, CabNombre, CabCuit, "
     "liva_impnetograv, LIVA_ImpNetoNGrav, Liva_Exento, LIVA_AlicIVA, Liva_ImpIva, LIVA_AlicIVArec, "
     "Liva_ImpIvaRec, "
     "LIVA_AlicIVA2, Liva_ImpIva2"},
    {"MA_CUENTAS", "CODIGO, DESCRIPCION, CUENTA, Dada_De_Baja, MEDIODEPAGO, TITULO, CAJAYBANCO, TIPOVISTA"},
    {"TA_USUARIOS", "NOMBRE, SISTEMA, Password, Administrador, UNegocio, verproforma, CLASEPUSA, IdVendedor"},
    {"TA_CONFIGURACION", "CLAVE, GRUPO, VALOR, VALORAUX, PoliticaNegocio"},
    {"Control_Acceso", "ID, Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO"},
    {"TA_TAREAS", "USUARIO, TAREA"},
    {"TA_MENU", "Clave, Proceso, Nombre"},
    {"V_MV_CPTEACCIONES",
     "TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER, Proceso, "
     "ProcesoLote, Cuenta"},
    {"AUX_ERR", "Proceso, fecha, Error, Descripcion, sql, PC, Usuario"},
    {"v_ta_unidadNegocio", "codigo, razon_social, Cuit, PDV, Descripcion"},
    {"TA_CONFIG_FORM", "FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR"},
    {"V_MV_FALTANTES", "FechaHora, IdArticulo, Descripcion, Usuario"},
    {"VT_CLIENTES", "CODIGO, RAZON_SOCIAL, CONTACTO, NUMERO_DOCUMENTO, Dada_De_Baja, TELEFONO, IDVENDEDOR"},
    {"VT_CLIENTESvs", "CODIGO, RAZON_SOCIAL, CONTACTO, NUMERO_DOCUMENTO, Dada_De_Baja"},
    {"VT_PROVEEDORES", "CODIGO, RAZON_SOCIAL, Dada_De_Baja, TELEFONO, IDVENDEDOR"},
    {"V_MA_ARTICULOS",
     "IDARTICULO, DESCRIPCION, SUSPENDIDO, PRECIO, PRECIO1, PRECIO8, RutaImagen, PuntoPedido, Stock, "
     "DescFamilia, "
     "DescRubro, DescMarca, DescProveedor"},
    {"STK_MA_ARTICULOS", "IDARTICULO, DESCRIPCION, SUSPENDIDO, PRECIO3, Stock"},
    {"VT_MA_ARTICULOS", "IDARTICULO, DESCRIPCION, SUSPENDIDO"},
    {"MA_ARTICULOS", "IDARTICULO, DESCRIPCION"},
    {"V_MA_Precios", "IdArticulo, idlista, PRECIO"},
    {"Stk_Stock_UDKG", "IDArticulo, IdDeposito, CantidadUD"},
    {"MA_CONTACTOS", "idContacto, Nombre_y_Apellido, Domicilio, Localidad, Telefono"},
    {"VT_MAPINFO_CALLES", "STREET"},
    {"MAPINFO_LOCALIDADES", "LOCALIDAD, PARTIDO, Cod_postal"},
    {"ma_destinatarios", "Nombre, Domicilio, Cliente, Codigo, Sucursal"},
    {"V_MA_EMAIL", "Evento"},
    {"V_MV_TROPA", "DTE, id, FechaDte, IdTropa, Patente, Chofer, NroGuia, CuitVendedor"},
    {"V_MV_TROPA_STOCK", "idTropa, categoria, secuencia, lado, kg, comprador, fecha, idPlanilla, id"},
    {"v_mv_mutuales", "ID, CODIGO, DESCRIPCION"},
    {"V_TA_TECNICOS", "IDTECNICO, NOMBRE"},
    {"V_TA_VENDEDORES", "IDVENDEDOR, NOMBRE"},
    {"V_MA_MANTENIMIENTOS", "CODIGO, DESCRIPCION, CUENTA"},
    {"V_TA_Tareas", "IdTarea, Descripcion"},
    {"V_TA_DEPOSITO", "IdDeposito, Descripcion, Unidad"},
    {"V_TA_Unidad", "IdUnidad, Descripcion"},
    {"V_TA_STATUS", "CodigoEstado, Descripcion, Tipo"},
    {"V_TA_RUBROS", "IDRubro, DESCRIPCION"},
    {"V_TA_FAMILIAS", "IdFamilia, Descripcion"},
    {"MA_POSICIONES", "IDPOSICION"},
    {"TA_CCOSTO", "CODIGO"},
    {"V_MV_CPTE", "IDCOMPROBANTE, TELEFONO, NOMBRE, CUENTA"},
    {"V_TA_Cpra_Vta",
     "IDCOND_CPRA_VTA, DESCRIPCION, CantidadDias, HabilitadoPara, DtoMaximo, FechaHora_Grabacion"},
    {"V_TA_Input_Compras", "IdMotivoCpra, CondIva, Repuestos, otros, C_CFI_IMPITC, CFI_IVARI1, CFI_IVARI2"},
    {"V_TA_Input_Ventas", "IdMotivoVta, CondIva, Repuestos, DFI_IVARNI, COSTO_MERCADERIA, V_DFI_IMPITC"},
    {"V_TA_Cpte", "Codigo, Descripcion"},
    {"VT_TA_Cpte", "Codigo, Descripcion"},
    {"TA_Cpte", "CODIGO, DESCRIPCION"},
    {"TA_COMPROBANTES", "CODIGO, DESCRIPCION"},
    {"V_TA_PERCEPCION", "IDPERCEPCION, DESCRIPCION"},
    {"V_TA_RETENCIONES", "IDRETENCION, DESCRIPCION"},
    {"V_ta_PoliticaPrecios", "codigo, Descripcion"},
    {"V_TA_CATEGORIAARTICULO", "idcategoria, DESCRIPCION"},
    {"V_TA_ORIGEN", "IDORIGEN, DESCRIPCION"},
    {"V_TA_DESTINO", "IDDESTINO, DESCRIPCION"},
    {"V_TA_CATEGORIA", "IDCATEGORIA, DESCRIPCION"},
    {"V_TA_MotivoStock", "IDMotivoStock, DESCRIPCION"},
    {"V_TA_TipoArticulo", "IDTIPO, DESCRIPCION"},
    {"V_TA_MotivoCpra", "IDMotivoCpra, DESCRIPCION"},
    {"V_TA_MotivoVta", "IDMotivoVta, DESCRIPCION"},
    {"V_TA_Bancos", "IDBanco, DESCRIPCION"},
    {"V_TA_Cajas", "IDCajas, DESCRIPCION"},
    {"V_TA_MOTIVOS", "CODIGO, DESCRIPCION"},
    {"V_TA_TIPOACEITES", "CODIGO, DESCRIPCION"},
    {"TA_Rubros", "IDRubro, DESCRIPCION"},
    {"TA_TipoArticulo", "IDTIPO, DESCRIPCION"},
    {"TA_MotivoStock", "IDMotivoStock, DESCRIPCION"},
    {"TA_Deposito", "IDDeposito, DESCRIPCION"},
    {"TA_Categoria", "IDCategoria, DESCRIPCION"},
    {"TA_ESTADOS", "CODIGO, DESCRIPCION"},
    {"TA_CLASIFICACIONES", "CODIGO, DESCRIPCION"},
    {"TA_TIPOVEHICULO", "CODIGO, DESCRIPCION"},
    {"TA_MARCAVEHICULO", "CODIGO, DESCRIPCION"},
    {"TA_PAISES", "CODIGO, DESCRIPCION"},
    {"TA_TIPICOS", "CODIGO, DESCRIPCION"},
    {"TA_TIPODOCUMENTO", "CODIGO, DESCRIPCION"},
    {"MA_MODELOS", "NOMBRE"},
    {"MA_CHOFERES", "CODIGO, APELLIDO"},
    {"MA_VEHICULOS", "PATENTE, TIPO_VEHICULO, MARCA, MODELO, TIPO"},
    {"MV_EJERCICIOS", "PERIODO, DESCRIPCION"},
    {"VT_MP_PAGOS", "CodigoOpcional, Descripcion"},
    {"V_MV_COTIZAR", "IDARTICULO, COT_OBSERVACIONES"},
    {"P_MA_Clientes", "IDCLIENTE, RAZON_SOCIAL"},
    {"P_TA_EstadoCivil", "IDEstadoCivil, Descripcion"},
    {"P_TA_Parentesco", "IDParentesco, Descripcion"},
    {"P_TA_ESTADOPOSTULANTE", "IDESTADOPOSTULANTE, Descripcion"},
    {"P_TA_TITULOs", "IDTITULO, Descripcion"},
    {"P_TA_IDIOMAS", "IDIDIOMA, Descripcion"},
    {"P_TA_Areas", "IDAreas, Descripcion"},
    {"P_TA_EstadoBusqueda", "IDEstadoBusqueda, Descripcion"},
    {"P_TA_Grupos", "IDGrupo, Descripcion"},
    {"P_TA_MotivoEgreso", "IDMotivoEgreso, Descripcion"},
    {"P_TA_ObraSocial", "IDObraSocial, Descripcion"},
    {"P_TA_ZONARESIDENCIA", "IDZONARESIDENCIA, Descripcion"},
    {"P_MA_Empresas", "IDEmpresa, NombreEmpresa"},
    {"P_TA_FormasDePago", "IDFormasDePago, Descripcion"},
    {"P_TA_CentroMedico", "IDCentroMedico, Descripcion"},
    {"P_TA_Categorizacion", "IDCategorizacion, Descripcion"},
    {"P_TA_CONOCIMIENTOS", "IDCONOCIMIENTO, Descripcion"},
    {"P_TA_NIVELESTUDIO", "IDNIVELESTUDIO, Descripcion"},
    {"P_SINDICATOS", "IdSindicato, Descripcion"},
    {"P_TA_Funciones", "IDFunciones, DESCRIPCION"},
    {"SS_MA_CUENTAS", "CODIGO, DESCRIPCION"},
    {"SS_V_TA_DEPOSITO", "IdDeposito, Descripcion"},
    {"SS_MV_ASIENTOS", "ID, Cuenta, Fecha, IMPORTE"},
    {"SS_V_TA_FAMILIAS", "IdFamilia, Descripcion"},
    {"SS_V_TA_CAJAS", "IDCajas, DESCRIPCION"},
    {"SS_AC_CUENTASDIARIO", "IDDIARIO, CUENTA"},
    {"SS_AC_CUENTAS_DIARIO_CCOSTO", "IDDIARIO, CUENTA, CCOSTO"},
};

}  // namespace

// The demo database as the program sees it: through the embedded engine.
class DemoDatabaseContentTest : public vqtest::DemoAdoTest {
protected:
    // Counts rows by opening the statement itself through the ADO side, so the SQL is tested as
    // the program would send it, without a COUNT(*) around it. The static cursor matters: in ADO a
    // forward-only recordset reports -1 as its RecordCount.
    static qint64 CuentaAdo(const QString& sql) {
        vb::ado::Recordset rs;
        rs.Open(sql, Ado(), vb::ado::adOpenStatic, vb::ado::adLockReadOnly);
        const qint64 n = rs.RecordCount();
        rs.Close();
        return n;
    }
};

// Only the shape of the answer is tested, so a table without rows passes as long as its columns
// exist.
TEST_F(DemoDatabaseContentTest, EveryTableTheProgramUsesAnswersWithItsColumns) {
    for (const Objeto& o : kObjetos) {
        SCOPED_TRACE(o.nombre);
        try {
            // TOP 1 and with(nolock) are SQL Server syntax that SQLite does not have, so this also
            // exercises the connection's handling of that dialect for each object in the list.
            auto rs = Ado().Execute(QStringLiteral("SELECT TOP 1 %1 FROM %2 with(nolock)")
                                        .arg(QString::fromLatin1(o.columnas), QString::fromLatin1(o.nombre)));
            ASSERT_TRUE(rs);
            // One more column than commas: "CODIGO, DESCRIPCION" has one comma, so two fields are
            // expected.
            EXPECT_EQ(rs->Fields().Count(), QString::fromLatin1(o.columnas).count(u',') + 1);
        } catch (const vb::VbError& e) {
            // An engine error becomes a non-fatal failure, so the loop goes on and one run reports
            // all the objects that raise one.
            ADD_FAILURE() << qPrintable(e.Description);
        }
    }
}

// SQLite itself has no date, currency or fixed-length character storage, yet callers of the ADO
// layer see field types. This pins the types reported for one column of each kind the journal
// uses.
TEST_F(DemoDatabaseContentTest, JournalColumnsReportTheTypesOfSqlServer) {
    auto rs =
        Ado().Execute(QStringLiteral("SELECT TOP 1 Fecha, Vencimiento, IMPORTE, liva_impnetograv, "
                                     "LIVA_AlicIVA, Mes_Operativo, [NUMERO ASIENTO], "
                                     "Cuenta, LETRA FROM MV_ASIENTOS"));
    // Matched to the select list by position: 0 and 1 are the dates, 2 and 3 the amounts, 4 the
    // rate, 5 the month, 6 the entry number, 7 Cuenta and 8 LETRA. A change to one list needs the
    // same change in the other.
    const long esperados[] = {vb::ado::adDBTimeStamp, vb::ado::adDBTimeStamp, vb::ado::adCurrency,
                              vb::ado::adCurrency,    vb::ado::adNumeric,     vb::ado::adSmallInt,
                              vb::ado::adInteger,     vb::ado::adVarChar,     vb::ado::adChar};
    for (int i = 0; i < int(std::size(esperados)); ++i) EXPECT_EQ(rs->Fields(i).Type(), esperados[i]) << i;
    // Field 7 is Cuenta; its size is the declared width of 15, not the length of the value read.
    EXPECT_EQ(rs->Fields(7).DefinedSize(), 15);
}

// Each query after the first counts offenders, so 0 is the passing answer. Scalar gives -1 when a
// statement fails, which therefore cannot pass for 0.
TEST_F(DemoDatabaseContentTest, EveryEntryBalancesAndEveryVoucherIsOneEntry) {
    // The fixture builds with the default number of movements of CarpetaDemo, so a change of that
    // default has to be carried over to this figure.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS"), 20000);
    // Debits count as positive and the other side as negative, so a balanced entry sums to zero:
    // 121.00 on D against 100.00 and 21.00 on H. Rounding to cents and the limit of 0.005 absorb
    // floating-point residue, while a real difference of one cent, 0.01, is still caught.
    EXPECT_EQ(
        Scalar("SELECT COUNT(*) FROM (SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO] FROM MV_ASIENTOS "
               "GROUP BY 1, 2, 3, 4, 5 HAVING abs(round(sum(CASE [DEBE-HABER] WHEN 'D' THEN IMPORTE "
               "ELSE -IMPORTE END), 2)) >= 0.005)"),
        0);
    // A voucher is identified by TC, SUCURSAL, NUMERO and LETRA together. Two entry numbers or two
    // dates under the same key would mean that two operations share one voucher.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM (SELECT TC FROM MV_ASIENTOS GROUP BY TC, SUCURSAL, NUMERO, LETRA "
                     "HAVING COUNT(DISTINCT [NUMERO ASIENTO]) > 1 OR COUNT(DISTINCT Fecha) > 1)"),
              0);
    // Lines of an entry are numbered 1..n.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM (SELECT TC FROM MV_ASIENTOS GROUP BY TC, SUCURSAL, NUMERO, LETRA, "
                     "[NUMERO ASIENTO] HAVING MIN(secuencia) <> 1 OR MAX(secuencia) <> COUNT(*))"),
              0);
    // Dates are stored as ISO text, so characters 6 and 7 are the month: '2024-03-28 00:00:00'
    // gives '03', cast to 3.
    EXPECT_EQ(
        Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Mes_Operativo <> CAST(substr(Fecha, 6, 2) AS int)"),
        0);
    // At least six different years must appear.
    EXPECT_GT(Scalar("SELECT COUNT(DISTINCT substr(Fecha, 1, 4)) FROM MV_ASIENTOS"), 5);
    // Amounts are strictly positive and the side lives in [DEBE-HABER] alone. The balance query
    // above relies on this when it takes the sign from the letter.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IMPORTE <= 0 OR [DEBE-HABER] NOT IN ('D', 'H')"),
              0);
}

// The LEFT JOIN keeps journal lines whose account is not in the chart; they show up with a null
// CODIGO and count as offenders, as do lines posted to a heading (TITULO other than 0). The second
// query exempts one-character codes, the roots of the chart. For a longer code it asks for a
// heading whose shorter code starts it: '11301' is satisfied by a heading '113' or '1'.
TEST_F(DemoDatabaseContentTest, JournalPostsOnlyToDetailAccountsOfTheChart) {
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS A LEFT JOIN MA_CUENTAS C ON C.CODIGO = A.Cuenta "
                     "WHERE C.CODIGO IS NULL OR C.TITULO <> 0"),
              0);
    // Every account's parent is the longest shorter code that is a prefix of it.
    EXPECT_EQ(
        Scalar("SELECT COUNT(*) FROM MA_CUENTAS H WHERE length(H.CODIGO) > 1 AND NOT EXISTS (SELECT 1 FROM "
               "MA_CUENTAS P WHERE P.TITULO = 1 AND length(P.CODIGO) < length(H.CODIGO) "
               "AND substr(H.CODIGO, 1, length(P.CODIGO)) = P.CODIGO)"),
        0);
}

// Lines with a non-null liva_tipo are the ones that belong to the VAT book; the tax columns are
// tested on those lines.
TEST_F(DemoDatabaseContentTest, VatBookCarriesVoucherTypesLettersAndValidTaxNumbers) {
    for (const QString& cuit : Column("SELECT DISTINCT CabCuit FROM MV_ASIENTOS WHERE liva_tipo IS NOT NULL"))
        EXPECT_TRUE(IsValidCuit(cuit)) << qPrintable(cuit);
    // The voucher type and its letter are joined, 'FA' with 'A' giving 'FAA'. The vectors are
    // compared element by element, so ORDER BY is needed, and a combination too many fails just
    // like a missing one.
    EXPECT_EQ(Column("SELECT DISTINCT TC || LETRA FROM MV_ASIENTOS WHERE liva_tipo IS NOT NULL ORDER BY 1"),
              (std::vector<QString>{QStringLiteral("FAA"), QStringLiteral("FAB"), QStringLiteral("FBA"),
                                    QStringLiteral("FBC"), QStringLiteral("NCA"), QStringLiteral("NCB")}));
    // The amount of the line must equal the sum of its tax parts to within half a cent. For
    // instance, 100.00 of taxed net with 21.00 of VAT and the other parts at zero needs an IMPORTE
    // of 121.00.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE liva_tipo IS NOT NULL AND abs(IMPORTE - "
                     "(liva_impnetograv + LIVA_ImpNetoNGrav + Liva_Exento + Liva_ImpIva + Liva_ImpIvaRec + "
                     "Liva_ImpIva2)) >= 0.005"),
              0);
    // Both rates and exempt amounts have to occur, otherwise the sum check above would say nothing
    // about them. Comparing with = is exact here, since 10.5 and 21 have exact binary
    // representations.
    EXPECT_GT(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE LIVA_AlicIVA = 10.5"), 0);
    EXPECT_GT(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE LIVA_AlicIVA = 21"), 0);
    EXPECT_GT(Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Liva_Exento > 0"), 0);
}

// Requires a clear lead and not merely first place, so that the account named by kCuentaMasMovida
// does not depend on a near tie.
TEST_F(DemoDatabaseContentTest, BusiestAccountIsClearlyTheMostMoved) {
    // Ordering by Cuenta as well makes the result the same on each run if two accounts have equal
    // counts.
    const auto cuentas =
        Column("SELECT Cuenta FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY COUNT(*) DESC, Cuenta LIMIT 2");
    // Fatal, because both elements are indexed below.
    ASSERT_EQ(cuentas.size(), 2u);
    EXPECT_EQ(cuentas[0], QString::fromLatin1(kCuentaMasMovida));
    // The code is written out here and in later tests instead of being taken from
    // kCuentaMasMovida, so a change to the constant means changing these literals too.
    const qint64 primera = Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301'");
    const QByteArray segunda =
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '" + cuentas[1].toUtf8() + "'";
    // Integer arithmetic, multiplied first: a runner-up with 1001 lines gives 5005 / 4 = 1251, so
    // the leader needs at least 1252. Written as 5 / 4 first, the factor would shrink to 1 and the
    // margin would vanish.
    EXPECT_GT(primera, Scalar(segunda.constData()) * 5 / 4);
    EXPECT_EQ(Column("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '11301'"),
              std::vector<QString>{QStringLiteral("Deudores por ventas")});
}

// Runs a query with day-first date literals through the ADO side and compares its row count with
// the same range written in ISO form on the raw handle. Read month-first, '01/03/2024' would be 3
// January and '28/03/2024' would not be a date at all.
TEST_F(DemoDatabaseContentTest, TheFormsStatementReadsDayFirstDatesIncludingTheLastDay) {
    const QString sql = QStringLiteral(
        "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN [DEBE-HABER]='D' THEN "
        "IMPORTE ELSE 0 "
        "END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS "
        "HABER,[DEBE-HABER],Importe,Detalle,"
        "Vencimiento,NroComprobanteBancario FROM MV_ASIENTOS  WHERE  (Fecha >= '01/03/2024' and fecha "
        "<='28/03/2024') "
        "and CUENTA ='11301'");
    // Here the dates are compared as text. The upper bound needs its time part, because
    // '2024-03-28 00:00:00' sorts after the shorter '2024-03-28' and the last day would drop out
    // of the expected count.
    const qint64 esperado = Scalar(
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha BETWEEN '2024-03-01' AND "
        "'2024-03-28 00:00:00'");
    // Without rows on the last day, equal counts would not show that the upper bound is inclusive.
    ASSERT_GT(
        Scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha = '2024-03-28 00:00:00'"),
        0);
    EXPECT_EQ(CuentaAdo(sql), esperado);
}

// The SS_ views must leave out confidential rows. Each check first makes sure, or implies by a
// strict comparison, that there is something to hide; with no confidential data the views would
// equal their sources and prove nothing.
TEST_F(DemoDatabaseContentTest, RestrictedViewsHideConfidentialAccounts) {
    EXPECT_GT(Scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CONFIDENCIAL = 1"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SS_MA_CUENTAS WHERE CONFIDENCIAL = 1"), 0);
    const qint64 todos = Scalar("SELECT COUNT(*) FROM MV_ASIENTOS");
    const qint64 confidenciales = Scalar(
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta IN (SELECT CODIGO FROM MA_CUENTAS WHERE CONFIDENCIAL "
        "= 1)");
    EXPECT_GT(confidenciales, 0);
    // An exact difference, so the view may neither keep a confidential line nor lose an ordinary
    // one.
    EXPECT_EQ(CuentaAdo(QStringLiteral("SELECT * FROM SS_MV_ASIENTOS")), todos - confidenciales);
    // Strictly fewer rows: each of these three views has to hide at least one.
    EXPECT_LT(Scalar("SELECT COUNT(*) FROM SS_V_TA_CAJAS"), Scalar("SELECT COUNT(*) FROM V_TA_CAJAS"));
    EXPECT_LT(Scalar("SELECT COUNT(*) FROM SS_V_TA_DEPOSITO"), Scalar("SELECT COUNT(*) FROM V_TA_DEPOSITO"));
    EXPECT_LT(Scalar("SELECT COUNT(*) FROM SS_V_TA_FAMILIAS"), Scalar("SELECT COUNT(*) FROM V_TA_FAMILIAS"));
}

// An entry's lines each read their account's description by its trimmed code, in the engine's form
// of that lookup: found through the index, not by a scan of the chart, also through the restricted view.
TEST_F(DemoDatabaseContentTest, AnAccountIsFoundByItsTrimmedCodeThroughAnIndex) {
    // The view is tested apart from the table because its own filter must not keep SQLite from
    // reaching the index underneath.
    for (const char* tabla : {"MA_CUENTAS", "SS_MA_CUENTAS"}) {
        SCOPED_TRACE(tabla);
        // SQLite uses an index on an expression only when the query repeats that expression and a
        // matching collation, so the trimming and the COLLATE clause cannot be simplified here.
        // VQ_CI_AS is not built into SQLite; the statement prepares only on a handle where it has
        // been registered.
        const QByteArray consulta = QByteArray("SELECT DESCRIPCION FROM ") + tabla +
                                    " WHERE ltrim(rtrim(CODIGO)) = '11301' COLLATE VQ_CI_AS LIMIT 1";
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(Raw(), ("EXPLAIN QUERY PLAN " + consulta).constData(), -1, &plan, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(Raw());
        QString pasos;
        // Each row of EXPLAIN QUERY PLAN is one step, and its column 3 holds the readable
        // description. The steps are joined so that the index may appear in any of them.
        while (sqlite3_step(plan) == SQLITE_ROW)
            pasos += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + u'\n';
        // Finalized before the checks, since an open statement would keep sqlite3_close from
        // closing the handle at the end of the suite.
        sqlite3_finalize(plan);
        // Tied to the index by name: renaming it in the schema breaks this test even if lookups
        // stay fast.
        EXPECT_TRUE(pasos.contains(QStringLiteral("USING INDEX IX_MA_CUENTAS_CODIGO_RECORTADO")))
            << qPrintable(pasos);
        // The plan alone would not show that the right row is found, so the same statement is also
        // run.
        EXPECT_EQ(Column(consulta.constData()), std::vector<QString>{QStringLiteral("Deudores por ventas")});
    }
}

// Reads each demo user back through the ADO side and compares it with the list the builder works
// from.
TEST_F(DemoDatabaseContentTest, UsersHaveEncodedPasswordsAndTheirAdministratorFlag) {
    for (const UsuarioDemo& u : UsuariosDemo()) {
        SCOPED_TRACE(u.nombre);
        // The name is lowered on purpose: the comparison has to find the user whatever the case of
        // the stored name.
        auto rs = Ado().Execute(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = '%1'")
                                    .arg(QString::fromLatin1(u.nombre).toLower()));
        ASSERT_FALSE(rs->Eof());
        const QString guardada = rs->Fields(QStringLiteral("Password")).Value().toString();
        // What is stored must differ from the clear password and still decode to it, here with the
        // free function and below with the class the program uses. Both decoders have to agree.
        EXPECT_NE(guardada, QString::fromUtf8(u.clave));
        EXPECT_EQ(Desencriptar(guardada), QString::fromUtf8(u.clave));
        // The program checks the password with the library's decoding.
        EXPECT_EQ(ClsFunciones().Desencriptar(guardada), QString::fromUtf8(u.clave));
        EXPECT_EQ(rs->Fields(QStringLiteral("Administrador")).Value().toString(),
                  u.administrador ? QStringLiteral("1") : QStringLiteral("0"));
        // The business unit is text padded on the left to four characters, three blanks and the
        // digit; a bare "1" would not match.
        EXPECT_EQ(rs->Fields(QStringLiteral("UNegocio")).Value().toString(), QStringLiteral("   1"));
    }
}

TEST_F(DemoDatabaseContentTest, StartUpSettingsAndTheStatisticsTimeOutArePresent) {
    // Gives a marker for a key without a row, so a missing setting can be told apart from one
    // whose value is empty.
    auto valor = [](const char* clave) {
        auto rs = Ado().Execute(
            QStringLiteral("SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = '%1'")
                .arg(QString::fromLatin1(clave)));
        return rs->Eof() ? QStringLiteral("<falta>") : rs->Fields(0).Value().toString();
    };
    EXPECT_EQ(valor("TituloClientes"), QStringLiteral("Clientes"));
    EXPECT_EQ(valor("SS_CONFIDENCIALIDAD"), QStringLiteral("SI"));
    EXPECT_EQ(valor("THEME"), QStringLiteral("1"));
    // Also fails when both keys are missing, since both calls would then return the same marker.
    EXPECT_NE(valor("CFondo"), valor("CLetra"));
    EXPECT_EQ(valor("CONDICIONIVA_UN_1"), QStringLiteral("1"));
    EXPECT_EQ(valor("cuit"), QString::fromLatin1(Empresa::Cuit));
    // Only the presence of the builder's settings is tested here; the values that matter are
    // pinned above.
    for (const Configuracion& c : ConfiguracionPrincipal())
        EXPECT_NE(valor(qPrintable(c.clave)), QStringLiteral("<falta>"));

    // The statistics database is a separate file with its own TA_CONFIGURACION, and the suite's
    // connection points at the main one, so it needs a connection of its own. The recordset is
    // declared later and is therefore destroyed first.
    vb::ado::Connection estadisticas;
    estadisticas.Open(TextoDeConexion(Folder(), QString::fromLatin1(kBaseEstadisticas)));
    auto rs = estadisticas.Execute(
        QStringLiteral("SELECT VALOR, GRUPO FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("60"));
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("BaseDeDatos"));
}

// The options are folder, number of movements and seed. Folders a and b differ only in their path,
// so equal hashes show that neither the path nor the moment of the build gets into the content.
TEST(DemoDatabaseBuildTest, SameOptionsGiveTheSameContentAndAnotherSeedDoesNot) {
    vqtest::TempFolder a, b, c;
    BuildDemoDatabases({a.path(), 3000, 5});
    BuildDemoDatabases({b.path(), 3000, 5});
    BuildDemoDatabases({c.path(), 3000, 6});
    for (const char* base : {kBaseDemo, kBaseEstadisticas}) {
        const QString archivo = QString::fromLatin1(base) + QStringLiteral(".db");
        EXPECT_EQ(vqtest::ContentHash(a.file(archivo)), vqtest::ContentHash(b.file(archivo))) << base;
    }
    // Guards against a seed that is accepted but ignored, in which case the equalities above would
    // hold trivially.
    EXPECT_NE(vqtest::ContentHash(a.file(QStringLiteral("DEMO.db"))),
              vqtest::ContentHash(c.file(QStringLiteral("DEMO.db"))));
}

// Each bad option must raise a DemoError with a telling message, and the database built beforehand
// must come through unchanged.
TEST(DemoDatabaseBuildTest, BadOptionsFailClearlyAndLeaveTheExistingDatabaseAlone) {
    vqtest::TempFolder folder;
    BuildDemoDatabases({folder.path(), 200, 1});
    const QByteArray antes = vqtest::ContentHash(folder.file(QStringLiteral("DEMO.db")));
    // A plain file now occupies this name, so a directory cannot be created there.
    QFile archivo(folder.file(QStringLiteral("no-es-carpeta")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();

    const struct {
        QString carpeta;
        qint64 movimientos;
        // A fragment that the error text must contain; rewording the builder's messages means
        // updating these. One movement is too few because a single line with a positive amount can
        // never balance, and a folder name made of blanks counts as missing.
        const char* mensaje;
    } casos[] = {
        {folder.path(), 1, "al menos 2"},
        {folder.path(), -5, "al menos 2"},
        {QStringLiteral("  "), 100, "Falta la carpeta"},
        {folder.file(QStringLiteral("no-es-carpeta")), 100, "No se pudo crear la carpeta"},
    };
    for (const auto& caso : casos) {
        try {
            BuildDemoDatabases({caso.carpeta, caso.movimientos, 1});
            // Reached only when the builder accepted the bad options.
            ADD_FAILURE() << "sin error para " << qPrintable(caso.carpeta) << " " << caso.movimientos;
        } catch (const DemoError& e) {
            EXPECT_NE(std::string(e.what()).find(caso.mensaje), std::string::npos) << e.what();
        }
    }
    // The first two cases name the folder that already holds DEMO.db, so this would show a builder
    // that overwrites before it validates.
    EXPECT_EQ(vqtest::ContentHash(folder.file(QStringLiteral("DEMO.db"))), antes);
    // Hidden directories are included so that a leftover working directory would be noticed. The
    // file created above is not a directory and does not appear.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
