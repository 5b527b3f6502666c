/*
 * Builds the fixture database for the ADO tests and describes the two ways of reaching it, the
 * embedded engine and the SQLite ODBC driver. Each way is a Backend record: a name, a function
 * that writes a connection text and a function that says why it cannot be used here. SetUp asks
 * for that reason first, then creates the database, opens `cn` on it and runs the schema and the
 * rows. The helpers at the end read through the same `cn`, so a test sees its own earlier
 * statements and the errors they left in Errors.
 */
#include "EngineFixture.h"

#include "OdbcBackend.h"
#include "SqliteBackend.h"
#include "VbError.h"

#include <QFileInfo>

namespace adotest {

// The two-argument arg() fills the markers in one pass: %2 is replaced in three places, and a
// folder whose path holds "%2" is not expanded a second time.
QString EngineText(const QString& folder, const QString& name) {
    return QStringLiteral("Provider=SQLOLEDB;Server=sqlite:%1;Database=%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(folder, name);
}

// One list entry is one Execute. Adjacent literals without a comma between them join into a single
// statement, so a comma lost or added changes how the script is cut. The order counts: MA_CUENTAS
// must come before MV_DETALLE, which references it, and before the view that selects from it.
const QStringList& FixtureSchema() {
    static const QStringList s = {
        "CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL PRIMARY KEY, DESCRIPCION varchar(60) NULL)",
        "CREATE TABLE MV_ASIENTOS (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Cuenta varchar(15) NOT NULL, "
        "Fecha datetime NOT NULL, TC varchar(4) NULL, SUCURSAL char(4) NULL, NUMERO char(8) NULL, LETRA "
        "char(1) NULL, "
        "[DEBE-HABER] char(1) NULL, IMPORTE money NULL, Detalle varchar(60) NULL, Vencimiento datetime NULL, "
        "NroComprobanteBancario varchar(20) NULL, Mes_Operativo int NULL, [NUMERO ASIENTO] int NULL, "
        "secuencia int NULL)",
        "CREATE TABLE TA_CONFIGURACION (GRUPO varchar(30) NULL, CLAVE varchar(50) NULL, VALOR text NULL, "
        "VALORAUX text NULL, PoliticaNegocio varchar(10) NULL)",
        "CREATE TABLE AUX_ERR (Proceso varchar(50) NULL, fecha varchar(20) NULL, Error int NULL, "
        "Descripcion varchar(250) NULL, sql text NULL, PC varchar(50) NULL, Usuario varchar(50) NULL)",
        "CREATE TABLE CONTROL_ACCESO (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Maquina varchar(50) NULL, "
        "Usuario varchar(50) NULL, Formulario varchar(50) NULL, Tarea varchar(50) NULL, Ingreso varchar(20) "
        "NULL, "
        "NombreUsuario varchar(50) NULL, EGRESO varchar(20) NULL)",
        "CREATE TABLE TIPOS (i int NULL, s smallint NULL, b bit NULL, f float NULL, m money NULL, d "
        "decimal(14,2) NULL, "
        "dt datetime NULL, c char(10) NULL, v varchar(30) NULL, nc nchar(5) NULL, nv nvarchar(40) NULL, t "
        "text NULL, "
        "nt ntext NULL)",
        "CREATE TABLE MV_DETALLE (ID int NOT NULL PRIMARY KEY, CODIGO varchar(15) NOT NULL REFERENCES "
        "MA_CUENTAS (CODIGO), "
        "IMPORTE money NOT NULL CHECK (IMPORTE >= 0))",
        "CREATE VIEW V_CUENTAS AS SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS",
    };
    return s;
}

// Tests count on these exact rows. No ID is given for MV_ASIENTOS, so its five rows draw 1 to 5
// and a test's first insert gets 6; MA_CUENTAS has three rows and TIPOS one. Dates are written day
// first: '31/03/2024' is 31 March. Adding or reordering rows shifts expected values in several
// test files.
const QStringList& FixtureRows() {
    static const QStringList r = {
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'ACTIVO')",
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11', 'Caja y Bancos')",
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('4', 'Ventas')",
        "INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
        "Detalle, "
        "Vencimiento, NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('4', "
        "'01/03/2024', "
        "'FA', '0001', '00000025', 'A', 'H', 1210.5, 'Factura 25', '31/03/2024', '', 3, 100, 1)",
        "INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
        "Detalle, "
        "Vencimiento, NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('11', "
        "'01/03/2024', "
        "'FA', '0001', '00000025', 'A', 'D', 1210.5, 'Factura 25', NULL, '', 3, 100, 2)",
        "INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
        "Detalle, "
        "Vencimiento, NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('4', "
        "'15/03/2024', "
        "'FA', '0001', '00000026', 'A', 'H', 99.99, 'Factura 26', NULL, '', 3, 101, 1)",
        "INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
        "Detalle, "
        "Vencimiento, NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('11', "
        "'15/03/2024', "
        "'FA', '0001', '00000026', 'A', 'D', 99.99, 'Factura 26', NULL, '', 3, 101, 2)",
        "INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
        "Detalle, "
        "Vencimiento, NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('4', "
        "'02/04/2024', "
        "'NC', '0001', '00000003', 'A', 'D', 10, 'Nota de crédito 3', NULL, '', 4, 102, 1)",
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', 'TITULOCLIENTES', "
        "'Clientes', 'aux')",
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', "
        "'DESHABILITABUSQUEDACODIGO', 'SI', NULL)",
        "INSERT INTO TIPOS (i, s, b, f, m, d, dt, c, v, nc, nv, t, nt) VALUES (7, 3, 1, 2.5, 12.3456, "
        "1234.56, "
        "'09/12/2026 18:30', 'abc', 'Ñandú', 'xy', 'café', 'texto largo', 'texto n')",
    };
    return r;
}

namespace {

// Must name the very file that CreateDatabase makes in SetUp, because the ODBC backend opens that
// file and creates none itself.
QString odbcText(const QString& folder, const QString& name) {
    return OdbcSqliteText(QStringLiteral("%1/%2.db").arg(folder, name));
}

// Returns the first reason found, or an empty text when both the driver and the extension file are
// there. Only the presence of the extension is checked, not that it loads.
QString odbcMissing() {
    if (!vb::odbc::DriverInstalled(QStringLiteral("SQLite3")))
        return QStringLiteral("the SQLite ODBC driver (libsqliteodbc) is not installed");
    if (!QFileInfo::exists(QStringLiteral(VQ_SQLITE_EXT_PATH)))
        return QStringLiteral("the engine's SQLite extension was not built");
    return {};
}

// Lets SetUp call missing() on either backend without testing for a null pointer.
QString nothingMissing() {
    return {};
}

}  // namespace

// A function-local static is built on first use and keeps one address, so the pointers handed to
// the test parameters stay valid and do not depend on initialization order between files.
const Backend& EmbeddedBackend() {
    static const Backend b{"Embedded", &EngineText, &nothingMissing};
    return b;
}

const Backend& OdbcSqliteBackend() {
    static const Backend b{"OdbcSqlite", &odbcText, &odbcMissing};
    return b;
}

QString OdbcSqliteText(const QString& file) {
    return QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=%1;LoadExt=%2;")
        .arg(file, QStringLiteral(VQ_SQLITE_EXT_PATH));
}

// Google Test appends this to the test's name, so it must be unique within the suite and free of
// blanks and punctuation.
std::string BackendName(const ::testing::TestParamInfo<const Backend*>& info) {
    return info.param->name;
}

// Serves the TEST_P(BackendTest, ...) tests of the other files too. A fixture derived from
// BackendTest is a suite of its own and needs its own instantiation, as LikeMatching has.
INSTANTIATE_TEST_SUITE_P(Backends, BackendTest, ::testing::Values(&EmbeddedBackend(), &OdbcSqliteBackend()),
                         BackendName);

void EngineTest::SetUp() {
    // GTEST_SKIP returns from this function only. A derived SetUp that calls this one must check
    // IsSkipped() before it uses `cn`, which is still closed then.
    if (const QString why = backend().missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // The file is made by the embedded engine whichever backend the test runs on; only the opening
    // differs.
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("PRUEBA"));
    cn.Open(text());
    for (const QString& s : FixtureSchema()) cn.Execute(s);
    for (const QString& s : FixtureRows()) cn.Execute(s);
}

// Null is tested first, so a Null and the text 'NULL' look alike in the result. A date keeps its
// time: '09/12/2026 18:30' shows as "2026-12-09 18:30:00".
QString Show(const vb::Variant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.isDate()) return v.toDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

// No rows give an empty list, so callers that want one value use value(0), which yields an empty
// text instead of reading past the end.
QStringList EngineTest::column(const QString& sql, int index) {
    QStringList out;
    auto rs = cn.Execute(sql);
    while (!rs->Eof()) {
        out << Show(rs->Fields(index).Value());
        rs->MoveNext();
    }
    return out;
}

// The bar is not escaped: one cell holding "22|22" reads the same as two cells holding 22.
QStringList EngineTest::rows(const QString& sql) {
    QStringList out;
    auto rs = cn.Execute(sql);
    while (!rs->Eof()) {
        QStringList cells;
        for (int i = 0; i < rs->Fields().Count(); ++i) cells << Show(rs->Fields(i).Value());
        out << cells.join(u'|');
        rs->MoveNext();
    }
    return out;
}

// Only the first entry counts. A failure that leaves Errors empty gives -1, so it cannot pass for
// success. Errors is left as it is, and callers read the description from it afterwards.
long EngineTest::native(const QString& sql) {
    try {
        cn.Execute(sql);
    } catch (const vb::VbError&) {
        return cn.Errors().Count() > 0 ? cn.Errors()[0].NativeError : -1;
    }
    return 0;
}

}  // namespace adotest
