/*
 * Compares, character by character, the statements built by the functions of the sentencias
 * namespace; nothing is sent to a database. A type code decides how the value is written: as text
 * with its apostrophes doubled, as a quoted date, or as a number with a decimal point. Optional
 * conditions are joined on afterwards, and each builder has its own rule for trimming them and for
 * adding WHERE or AND. The expected texts include the odd double blanks, so a change of spacing
 * fails here too.
 */
#include "SentenciasDB.h"
#include "BusquedasFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace sentencias;

// tipo is a Variant because the code may come as a number, as text ("8") or Empty, which is
// treated as text. When condicion is not blank, valor and the key column do not appear in the
// statement at all.
struct CasoExiste {
    bool conTop;
    const char* valor;
    vb::Variant tipo;
    const char* condicion;
    bool jet;
    const char* sentencia;
};

// The type code does not vouch for the value. "1) OR (1=1" under the date code is no date, so even
// on Jet it goes between apostrophes and not between "#". Under a numeric code " 12 abc" gives 12
// and "abc" gives 0, while under code 131 the text "1 OR 1=1" is quoted whole.
TEST(SentenciasDB, ExisteEnTablaYExisteEnTablaST) {
    const CasoExiste casos[] = {
        // A condition replaces the key column; " WHERE " is added only when it holds none.
        {true, "x", 8, "CODIGO = '1'", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE CODIGO = '1'"},
        {true, "x", 8, "A = 1 where B = 2", false, "SELECT TOP 1 * FROM T with(nolock)  A = 1 where B = 2"},
        {false, "x", 8, "CODIGO = '1'", false, "SELECT * FROM T with(nolock)   WHERE CODIGO = '1'"},
        {false, "x", 8, "A = 1 WHERE B = 2", false, "SELECT * FROM T with(nolock)   A = 1 WHERE B = 2"},
        // Text: both sides trimmed with TOP; the value as given without it; apostrophes doubled.
        {true, "   1 ", 8, "", false, "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='1'"},
        {true, " 1 ", "8", "", false, "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='1'"},
        {true, "1", vb::Variant(), "", false,
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='1'"},
        {true, "O'Brien", 8, "", false,
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='O''Brien'"},
        {true, "x' OR '1'='1", 8, "", false,
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='x'' OR ''1''=''1'"},
        {false, " 1 ", 8, "", false, "SELECT * FROM T with(nolock)   WHERE C =' 1 '"},
        {false, "D'Elia", 8, "", false, "SELECT * FROM T with(nolock)   WHERE C ='D''Elia'"},
        // Dates are quoted (between "#" on Jet), never left as a division.
        {true, " 04/01/2021 ", 7, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = '04/01/2021' "},
        {true, "04/01/2021", 7, "", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = #04/01/2021# "},
        {true, "1) OR (1=1", 7, "", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = '1) OR (1=1' "},
        {false, "04/01/2021", "7", "", false, "SELECT * FROM T with(nolock)   WHERE C = '04/01/2021' "},
        // Numbers: the leading number of the value, always with ".".
        {true, "1234.5", 5, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 1234.5"},
        {true, " 12 abc", 3, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 12"},
        {true, "abc", 4, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 0"},
        {false, "0.25", 5, "", false, "SELECT * FROM T with(nolock)   WHERE C = 0.25"},
        // Other codes: a number as written, anything else quoted.
        {true, "17", 11, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 17"},
        {true, "1 OR 1=1", 131, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = '1 OR 1=1'"},
        {false, "-3.5", 6, "", false, "SELECT * FROM T with(nolock)   WHERE C = -3.5"},
    };
    // The expected statement serves as the trace, because it is the one field that tells similar
    // rows apart.
    for (const CasoExiste& c : casos) {
        SCOPED_TRACE(c.sentencia);
        EXPECT_EQ(SentenciaExiste(c.conTop, QStringLiteral("T"), QString::fromUtf8(c.valor),
                                  QStringLiteral("C"), c.tipo, QString::fromUtf8(c.condicion), c.jet),
                  QString::fromUtf8(c.sentencia));
    }
}

// Unlike in CasoExiste, the condition here is added to the test on the key column and does not
// replace it.
struct CasoDatos {
    const char* valor;
    vb::Variant tipo;
    const char* condicion;
    bool usaTrim;
    bool jet;
    const char* sentencia;
};

// usaTrim affects text only: the numeric rows set it and still compare the bare column. Without it
// " 1 " keeps its blanks, but a date loses them in any case. The text and date forms end in a
// blank, so a blank condition of two spaces leaves three at the end, and a real one is preceded by
// two blanks before AND.
TEST(SentenciasDB, DatosTabla) {
    const CasoDatos casos[] = {
        {" 11101 ", 8, "", true, false,
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='11101' "},
        {"11101", 8, "TITULO = 0", true, false,
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='11101'  AND TITULO = 0"},
        // The condition goes in untrimmed; a blank one adds no AND.
        {"11101", 8, "  ", true, false,
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='11101'   "},
        {" 1 ", 8, "", false, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C =' 1 ' "},
        {"Caja D'Elia", 8, "", false, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C ='Caja D''Elia' "},
        {" 04/01/2021", 7, "", false, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = '04/01/2021' "},
        {"04/01/2021", 7, "X = 1", false, true,
         "SELECT TOP 1 * FROM T with(nolock)  WHERE C = #04/01/2021#  AND X = 1"},
        {"315.41", 5, "", true, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 315.41"},
        {"315.41", 5, "X = 1", true, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 315.41 AND X = 1"},
        {"7", 2, "", true, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 7"},
        {"a' --", 2, "", true, false, "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 'a'' --'"},
    };
    for (const CasoDatos& c : casos) {
        SCOPED_TRACE(c.sentencia);
        EXPECT_EQ(SentenciaDatosTabla(QStringLiteral("T"), QString::fromUtf8(c.valor), QStringLiteral("C"),
                                      c.tipo, QString::fromUtf8(c.condicion), c.usaTrim, c.jet),
                  QString::fromUtf8(c.sentencia));
    }
}

// The three builders treat the condition differently. The maximum and the minimum trim it, and
// only the minimum adds with(nolock). The last-code builder takes a plain string, drops a blank
// one, and otherwise writes it untrimmed, which gives the two blanks after WHERE.
TEST(SentenciasDB, Agregados) {
    const QString t = QStringLiteral("MA_ARTICULOS");
    const QString f = QStringLiteral("PRECIO");
    EXPECT_EQ(SentenciaMaximo(t, f, std::nullopt), "SELECT MAX(PRECIO) AS MAYOR FROM MA_ARTICULOS");
    EXPECT_EQ(SentenciaMaximo(t, f, QStringLiteral(" PRECIO > 1 ")),
              "SELECT MAX(PRECIO) AS MAYOR FROM MA_ARTICULOS WHERE PRECIO > 1");
    // A blank condition would leave a bare WHERE behind.
    EXPECT_EQ(SentenciaMaximo(t, f, QStringLiteral("  ")), "SELECT MAX(PRECIO) AS MAYOR FROM MA_ARTICULOS");
    EXPECT_EQ(SentenciaMinimo(t, f, std::nullopt),
              "SELECT MIN(PRECIO) AS MENOR FROM MA_ARTICULOS  with(nolock) ");
    EXPECT_EQ(SentenciaMinimo(t, f, QStringLiteral(" PRECIO > 1")),
              "SELECT MIN(PRECIO) AS MENOR FROM MA_ARTICULOS  with(nolock)  WHERE PRECIO > 1");
    EXPECT_EQ(SentenciaUltimoCodigo(t, f, QStringLiteral("   ")),
              "SELECT MAX(PRECIO) AS MAYOR FROM MA_ARTICULOS");
    EXPECT_EQ(SentenciaUltimoCodigo(t, f, QStringLiteral(" PRECIO > 1")),
              "SELECT MAX(PRECIO) AS MAYOR FROM MA_ARTICULOS WHERE  PRECIO > 1");
}

// Reading stops at the first character that cannot belong to the number, so "1234,5" gives 1234:
// the comma is not a decimal separator here, although SQLValue reads "12,5" as 12.5. Blanks around
// the sign are skipped, an exponent is worked out, and text with no leading number gives 0.
TEST(SentenciasDB, NumerosConPuntoSeaCualSeaLaConfiguracionRegional) {
    // The tests run with "," as the decimal separator.
    const std::pair<const char*, const char*> casos[] = {{"1234.5", "1234.5"}, {"1234,5", "1234"},
                                                         {" - 2.25", "-2.25"}, {"", "0"},
                                                         {"x", "0"},           {"1e3", "1000"}};
    for (const auto& [texto, numero] : casos) EXPECT_EQ(NumeroSQL(QString::fromUtf8(texto)), numero) << texto;
}

}  // namespace

namespace {

// The default is written between parentheses exactly as given, as SQL and not as a value. A text
// default must therefore bring its own apostrophes, as 'AC' does, and an expression such as
// getdate() works without them.
TEST(SentenciasDB, AgregarCampo) {
    using sentencias::SentenciaAgregarCampo;
    // With no default the statement ends after Null and its blank, and no constraint is created.
    EXPECT_EQ(SentenciaAgregarCampo(QStringLiteral("CLIENTES"), QStringLiteral("OBS"),
                                    QStringLiteral("varchar(20)"), true, std::nullopt),
              "ALTER TABLE dbo.CLIENTES ADD OBS varchar(20) Null ");
    // Two blanks between Null and CONSTRAINT; the constraint's name uses the trimmed names.
    EXPECT_EQ(SentenciaAgregarCampo(QStringLiteral("CLIENTES "), QStringLiteral(" ESTADO"),
                                    QStringLiteral("varchar(2)"), false, vb::Variant("'AC'")),
              "ALTER TABLE dbo.CLIENTES  ADD  ESTADO varchar(2) Not Null  CONSTRAINT DF_CLIENTES_ESTADO "
              "DEFAULT ('AC')");
    // A numeric default gets a decimal point even though the tests run with "," as the regional
    // separator.
    EXPECT_EQ(SentenciaAgregarCampo(QStringLiteral("T"), QStringLiteral("TASA"),
                                    QStringLiteral("decimal(5,2)"), true, vb::Variant(1.5)),
              "ALTER TABLE dbo.T ADD TASA decimal(5,2) Null  CONSTRAINT DF_T_TASA DEFAULT (1.5)");
    EXPECT_EQ(SentenciaAgregarCampo(QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("datetime"),
                                    true, vb::Variant("getdate()")),
              "ALTER TABLE dbo.T ADD F datetime Null  CONSTRAINT DF_T_F DEFAULT (getdate())");
}

}  // namespace
