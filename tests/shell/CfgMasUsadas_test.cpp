#include "CfgMasUsadas.h"

#include "DatosUnidadNegocio.h"
#include "SesionFixture.h"

namespace sesiontest {
namespace {

class CfgMasUsadasTest : public SesionTest {
protected:
    void SetUp() override {
        SesionTest::SetUp();
        EsquemaSesion("EMPRESA");
        AbrirPrincipal("EMPRESA");
    }
    void Fila(const QString& clave, const QString& valor) {
        Sql("EMPRESA", {"INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('" + clave +
                        "', 'DATOS', '" + valor + "')"});
    }
    QString Guardado(const QString& clave) const {
        return Valor("EMPRESA", "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
    }
};

TEST_F(CfgMasUsadasTest, TheTimeOutComesFromTheStatisticsDatabase) {
    EsquemaEstadisticas();
    const QString tv = "KS_WDJPRXZBMIQI";
    struct Caso {
        const char* guardado;  // nullptr: no row
        int timeout;
        const char* fila;  // the row afterwards
    };
    const Caso casos[] = {
        {nullptr, 45, "TIMEOUT|BaseDeDatos|0"},  // the row is added
        {"30 segundos", 30, "TimeOut|BaseDeDatos|30 segundos"},
        {"0", 45, "TIMEOUT|BaseDeDatos|0"},
        {"-5", 45, "TimeOut|BaseDeDatos|-5"},        // no time-out below one second: the default
        {"99999", 45, "TimeOut|BaseDeDatos|99999"},  // beyond the Integer range: kept 45, nothing written
    };
    for (const Caso& c : casos) {
        Sql(tv, {"DELETE FROM TA_CONFIGURACION"});
        if (c.guardado)
            Sql(tv,
                {QString(
                     "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TimeOut', 'BaseDeDatos', "
                     "'%1')")
                     .arg(c.guardado)});
        TimeOutConsultas = 7;
        VerificaConexionTV();
        EXPECT_EQ(TimeOutConsultas, c.timeout) << c.guardado;
        EXPECT_EQ(Valor(tv, "SELECT CLAVE + '|' + GRUPO + '|' + VALOR FROM TA_CONFIGURACION"),
                  QString(c.fila));
        EXPECT_TRUE(DbEstadisticas->gOpenFlag);
        EXPECT_EQ(DbEstadisticas->gServidor, "sqlite");
    }
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(CfgMasUsadasTest, NoStatisticsDatabaseMeansFortyFiveInSilence) {
    VerificaConexionTV();
    EXPECT_EQ(TimeOutConsultas, 45);
    EXPECT_FALSE(DbEstadisticas->gOpenFlag);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(CfgMasUsadasTest, AnEmptyTableGivesTheDefaultsAndStoresTheColours) {
    TopDefault = "x";
    CfgMasUsadas("/app/");
    EXPECT_EQ(TablaConfiguracion, "ta_configuracion");
    EXPECT_FALSE(MostrarStockConsultas);
    EXPECT_FALSE(SSConfidencialidad);
    EXPECT_FALSE(UtilizarFechaDia);
    EXPECT_FALSE(ValidaCodigoBarra);
    EXPECT_TRUE(ModuloOrdenTrabajo);
    EXPECT_FALSE(Maderera);
    EXPECT_FALSE(PideClaveStockNegativo);
    EXPECT_EQ(PeriodoActual, 0);
    EXPECT_EQ(MaximoDescuento.scaled, 0);
    EXPECT_EQ(TituloClientes, "");
    EXPECT_EQ(DecimalesCantidad, " ");
    EXPECT_EQ(TopDefault, "1000");
    EXPECT_EQ(ArchivoTareasDoc, "/app/TVDOCTareas.tvx");
    EXPECT_EQ(UnidadNegocioUsuario, "   1");
    EXPECT_EQ(CondicionIvaEmpresa, 1);
    EXPECT_EQ(ColorFondo, 16774118);
    EXPECT_EQ(ColorLetra, 0);
    EXPECT_EQ(Guardado("CFONDO"), "16774118");
    EXPECT_EQ(Guardado("CLETRA"), "0");
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(CfgMasUsadasTest, SettingsFollowTheirRules) {
    Fila("MostrarStockenConsultas", "si");
    Fila("SS_CONFIDENCIALIDAD", " SI");  // "is SI" does not trim
    Fila("VALIDACODIGOBARRA", " si ");
    Fila("ModuloOrdenDeTrabajo", "no");
    Fila("MADERERA", " NO");  // the emptiness test trims, the NO test does not
    Fila("V_ModificaCPrecio", "N");
    Fila("PERIODO", "2024.5");
    Fila("MaxDto", " 12,5 ");
    Fila("CFondo", "255");
    Fila("CLetra", "255");
    Fila("Top_Default", " 50 ");
    Fila("TituloClientes", "  Clientes  ");
    Fila("CONDIVAEMPRESA", "4");
    Sql("EMPRESA",
        {"INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio, verproforma, CLASEPUSA) VALUES ('ANA', "
         "'VEXA', '   2', 1, ' 1,2,5 ')"});
    UsuarioActual = "ANA";
    CfgMasUsadas("/app/");
    EXPECT_TRUE(MostrarStockConsultas);
    EXPECT_FALSE(SSConfidencialidad);
    EXPECT_TRUE(ValidaCodigoBarra);
    EXPECT_FALSE(ModuloOrdenTrabajo);
    EXPECT_TRUE(Maderera);
    EXPECT_TRUE(ModificaPrecioV);
    EXPECT_EQ(PeriodoActual, 2024);  // halves to even
    EXPECT_EQ(MaximoDescuento.scaled, 125000);
    EXPECT_EQ(TopDefault, " 50 ");
    EXPECT_EQ(TituloClientes, "Clientes");
    EXPECT_EQ(UnidadNegocioUsuario, "   2");
    EXPECT_EQ(ClasesPrecioUsuario, "125");
    EXPECT_EQ(CondicionIvaEmpresa, 4);
    // Equal colours: both settings rewritten; the text colour keeps what was read for this run.
    EXPECT_EQ(ColorFondo, 16774118);
    EXPECT_EQ(ColorLetra, 255);
    EXPECT_EQ(Guardado("CFONDO"), "16774118");
    EXPECT_EQ(Guardado("CLETRA"), "0");
}

TEST_F(CfgMasUsadasTest, BackgroundColourCorrections) {
    for (const auto& [guardado, esperado] :
         {std::pair{"16776960", 16774118L}, {"0", 15072511L}, {"123", 123L}}) {
        Sql("EMPRESA", {"DELETE FROM TA_CONFIGURACION"});
        Fila("CFondo", guardado);
        Fila("CLetra", "1");
        CfgMasUsadas("/app/");
        EXPECT_EQ(ColorFondo, esperado) << guardado;
        EXPECT_EQ(ColorLetra, 1);
    }
}

TEST_F(CfgMasUsadasTest, EverySettingIsReadAndEachFailingReadIsReported) {
    // Without the table every read fails and says so once, with the server's error: 43 settings, a
    // second read of VALIDACODIGOBARRA and of the six keys of the rule neither empty nor NO, the
    // business unit's 9 company keys, and the colours' two writes. None adds a box about the
    // recordset that never opened.
    Sql("EMPRESA", {"DROP TABLE TA_CONFIGURACION"});
    script.ExpectMsgBox(vqtest::AnyText()).Times(59 + 2).Cancel();
    CfgMasUsadas("/app/");
    EXPECT_TRUE(script.AllMet());
    const QStringList avisos = script.Prompts();
    EXPECT_EQ(avisos.filter("Invalid object name 'ta_configuracion'").size(), 61);
    EXPECT_EQ(avisos.filter("3704").size(), 0);
    EXPECT_EQ(TopDefault, "1000");
    EXPECT_TRUE(ModuloOrdenTrabajo);
    EXPECT_FALSE(Maderera);
}

}  // namespace
}  // namespace sesiontest
