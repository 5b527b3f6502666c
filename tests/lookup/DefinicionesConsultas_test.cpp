/*
 * Exercises the lookup definitions, a file of fixed-length records that gives each table its
 * columns, and the companion text file of column widths. Tests write raw bytes into these files or
 * load the defaults, then either read a definition back as a select list and its first column, or
 * add to the files and compare the bytes left on disk. Record lengths and line order are therefore
 * part of what is checked.
 */
#include "CfgMasUsadas.h"
#include "GrabaConsultasDefault.h"
#include "Lib_ClsCons3.h"
#include "LookupFixture.h"
#include "ModConsultas.h"
#include "RandomFile.h"

namespace lookuptest {
namespace {

class DefinicionesTest : public LookupTest {};

// Builds one record: 100 + 100 + 500 + 500 bytes and CR LF, 1202 in all. Longer values are cut so
// that the next record keeps its offset. The table is a QByteArray because a const char* would end
// at the first NUL byte.
QByteArray registro(const char* titulo, const QByteArray& tabla, const char* campos) {
    auto campo = [](const QByteArray& t, int n) { return t.leftJustified(n, ' ', true); };
    return campo(titulo, 100) + campo(tabla, 100) + campo(campos, 500) + QByteArray(500, ' ') + "\r\n";
}

TEST_F(DefinicionesTest, ColumnasDeLaDefinicionParaUnSelect) {
    DefinicionesDefault();
    struct Caso {
        const char* tabla;
        bool stock;
        const char* campos;
        const char* primera;
    };
    // Names match in any case. The flag adds Stock and PuntoPedido to STK_MA_ARTICULOS, and a
    // table with no definition gives "*" and no first column.
    const Caso casos[] = {
        {"MA_CUENTAS", false, "DESCRIPCION,CODIGO", "DESCRIPCION"},
        {"ma_cuentas", false, "DESCRIPCION,CODIGO", "DESCRIPCION"},
        {"V_MA_ARTICULOS", false, "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO",
         "V_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", true,
         "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", false, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"V_TA_Tareas", false, "Descripcion,IdTarea", "Descripcion"},
        {"TA_INEXISTENTE", false, "*", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        MostrarStockConsultas = c.stock;
        QString tabla = QString::fromLatin1(c.tabla);
        QString campos;
        // Starts non-empty so that the last case shows it being cleared, not just left alone.
        QString primera = QStringLiteral("x");
        LeerCamposConsulta(tabla, campos, primera);
        EXPECT_EQ(campos, QString::fromLatin1(c.campos));
        EXPECT_EQ(primera, QString::fromLatin1(c.primera));
    }
}

TEST_F(DefinicionesTest, ClaveConBytesDeRellenoYPrimeraDefinicionGana) {
    QByteArray bytes = registro("STK", "STK_MA_ARTICULOS", "|IDARTICULO|DESCRIPCION|");
    // The name is followed by a NUL and a 0xFF byte before its blanks. It must still match
    // MA_CUENTAS, and being first it must win over the well-formed record after it.
    QByteArray conCeros = registro("X", QByteArray("MA_CUENTAS\0\xff", 12), "|CODIGO|DESCRIPCION|");
    bytes += conCeros + registro("Y", "MA_CUENTAS", "|OTRA|COSA|");
    EscribirBytes(Consultas(), bytes);
    ConfigurarClsConsultas();
    QString tabla = QStringLiteral("MA_CUENTAS");
    QString campos;
    QString primera;
    LeerCamposConsulta(tabla, campos, primera);
    EXPECT_EQ(campos, QStringLiteral("CODIGO,DESCRIPCION"));
    // A record of its own: qualified columns and no stock columns.
    tabla = QStringLiteral("STK_MA_ARTICULOS");
    campos.clear();
    // The flag that added stock columns to the default definition adds none to this record.
    MostrarStockConsultas = true;
    LeerCamposConsulta(tabla, campos, primera);
    EXPECT_EQ(campos, QStringLiteral("STK_MA_ARTICULOS.IDARTICULO,STK_MA_ARTICULOS.DESCRIPCION"));
}

TEST_F(DefinicionesTest, SinArchivoYDeUnaSolaColumna) {
    // The path is set but this test has written nothing there yet: the read falls back to "*"
    // without failing.
    ClsConsultas->gRutaMascaraConsultas = Consultas();
    QString tabla = QStringLiteral("MA_CUENTAS");
    QString campos;
    QString primera;
    LeerCamposConsulta(tabla, campos, primera);
    EXPECT_EQ(campos, QStringLiteral("*"));
    EXPECT_EQ(primera, QString());

    EscribirBytes(Consultas(), registro("U", "V_TA_UNA", "|SOLA|"));
    tabla = QStringLiteral("V_TA_UNA");
    campos.clear();
    // A single column is the list and its first column.
    LeerCamposConsulta(tabla, campos, primera);
    EXPECT_EQ(campos, QStringLiteral("SOLA"));
    EXPECT_EQ(primera, QStringLiteral("SOLA"));
}

TEST_F(DefinicionesTest, TropaSeAgregaTrasElUltimoRegistroCompletoYGuardaSusAnchos) {
    // A trailing partial record is overwritten by the new one.
    EscribirBytes(Consultas(),
                  registro("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|") + QByteArray(300, 'z'));
    // This line must survive, with the new table's widths added after it.
    EscribirBytes(Anchos(), "\"VT_CLIENTES\",\"100|200|\"\r\n");
    QString tabla = QStringLiteral("V_MV_TROPA");
    GrabaConsultasTropa(tabla);
    const QByteArray bytes = LeerBytes(Consultas());
    // One whole record plus 300 stray bytes become exactly two records: the new one starts at
    // offset 1202, so later records stay aligned.
    ASSERT_EQ(bytes.size(), 2 * 1202);
    EXPECT_EQ(bytes.mid(1202),
              registro("TROPA", "V_MV_TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|"));
    EXPECT_EQ(
        LeerBytes(Anchos()),
        QByteArray("\"VT_CLIENTES\",\"100|200|\"\r\n"
                   "\"V_MV_TROPA\",\"1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|\"\r\n"));
    EXPECT_FALSE(QFile::exists(Carpeta() + QStringLiteral("/CONSULTASLEN.AUX")));

    // For this table the call leaves the definitions at two records.
    QString otra = QStringLiteral("MA_CUENTAS");
    GrabaConsultasTropa(otra);
    EXPECT_EQ(LeerBytes(Consultas()).size(), 2 * 1202);
}

TEST_F(DefinicionesTest, AnchosDeUnaTablaReemplazanSuLineaSinImportarMayusculas) {
    // The old line is removed, not edited in place: the new one goes to the end, with the name as
    // the caller wrote it.
    EscribirBytes(Anchos(), "\"MA_CUENTAS\",\"1|2|\"\r\n\"VT_CLIENTES\",\"3|\"\r\n");
    QString tabla = QStringLiteral("ma_cuentas");
    QString anchos = QStringLiteral("1440|1440|");
    GrabaAnchosConsulta(tabla, anchos);
    EXPECT_EQ(LeerBytes(Anchos()), QByteArray("\"VT_CLIENTES\",\"3|\"\r\n\"ma_cuentas\",\"1440|1440|\"\r\n"));
}

}  // namespace
}  // namespace lookuptest
