/*
 * Exercises the reading, writing and caching of settings kept as rows of TA_CONFIGURACION, where a
 * row is found by key and group. Every test starts with the main database EMPRESA open, and those
 * that need the statistics database open it in a second DB_Dll instance. Rows are planted and
 * mostly checked with direct SQL, so results are compared with what the table really holds. The
 * cache test depends on the order of its steps, because each read or write changes what later ones
 * find in memory.
 */
#include "Cfg.h"

#include "CfgCache.h"
#include "SesionFixture.h"

#include <functional>
#include <string>

namespace sesiontest {
namespace {

class CfgTest : public SesionTest {
protected:
    void SetUp() override {
        SesionTest::SetUp();
        EsquemaSesion("EMPRESA");
        AbrirPrincipal("EMPRESA");
        // A failed Cfg is expected to name the table in this lower-case spelling, while a failed
        // CfgTV names it in upper case.
        TablaConfiguracion = "ta_configuracion";
    }
    // The statistics database, open in its own instance.
    void AbrirEstadisticas() {
        // The tables are created under the same name the connection uses, before it is opened.
        EsquemaEstadisticas();
        DB_Dll& tv = *DbEstadisticas;
        tv.gServidor = "sqlite";
        tv.gDBName = tv.gUsuario = tv.gUserPassWord = "KS_WDJPRXZBMIQI";
        tv.OpenServerADODB(false, 3, QString(), false, false);
    }
    void Fila(const QString& clave, const QString& grupo, const QString& valor, const QString& aux = "NULL") {
        // The text NULL goes in without quotes, so the column gets a real null. As that is also
        // the default of aux, a row has no auxiliary unless the test gives one.
        auto lit = [](const QString& v) { return v == "NULL" ? v : "'" + v + "'"; };
        Sql("EMPRESA", {"INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('" + clave +
                        "', " + lit(grupo) + ", " + lit(valor) + ", " + lit(aux) + ")"});
    }
    // Counts the key across all groups, so a second row under another group shows up as 2.
    qint64 Filas(const QString& clave) const {
        return Cuenta("EMPRESA", "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
    }
};

TEST_F(CfgTest, ReadsValuesByKeyAndGroup) {
    Fila("TITULOCLIENTES", "DATOS", " Clientes ", "aux1");
    Fila("NULO", "DATOS", "NULL");
    Fila("SOLOOTRO", "OTRO", "x");
    // This key has a row in two groups and is asked for only with group B, so no check depends on
    // which row DATOS would pick.
    Fila("DOBLE", "A", "de A");
    Fila("DOBLE", "B", "de B");
    Fila("THEME", "DATOS", "  ");
    struct Caso {
        const char* clave;
        const char* grupo;
        const char* valor;
        const char* aux;
    };
    const Caso casos[] = {
        {"TituloClientes", "DATOS", " Clientes ", "aux1"},
        {"  TituloClientes ", "datos", " Clientes ", "aux1"},  // key trimmed, group in any case
        {"NoExiste", "DATOS", " ", ""},                        // one blank, auxiliary emptied
        {"NULO", "DATOS", "", ""},
        {"SOLOOTRO", "DATOS", "x", ""},  // DATOS finds any group
        {"SOLOOTRO", "B", " ", ""},
        {"DOBLE", "B", "de B", ""},
        {"THEME", "DATOS", "1", ""},
        {"theme", "DATOS", "1", ""},
        {"O'Neil", "DATOS", " ", ""},  // an apostrophe cannot break the statement
    };
    for (const Caso& c : casos) {
        // The starting text tells an auxiliary that was emptied from one that was never touched.
        QString aux = "previo";
        EXPECT_EQ(Cfg(c.clave, aux, c.grupo), QString(c.valor)) << c.clave << " " << c.grupo;
        EXPECT_EQ(aux, QString(c.aux)) << c.clave;
    }
    EXPECT_EQ(Cfg("NoExisteTampoco"), " ");
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(CfgTest, AClosedConnectionGivesAnEmptyTextAndLeavesTheAuxiliary) {
    // Only the flag is lowered. The expected result is the empty text, not the single blank that
    // an absent key gives on an open connection.
    DbPrincipal->gOpenFlag = false;
    QString aux = "previo";
    EXPECT_EQ(Cfg("TituloClientes", aux), "");
    EXPECT_EQ(aux, "previo");
}

// A read whose statement fails is said once, by the opener; whatever the user answers, the value is
// the empty text (THEME's "1" included) and the auxiliary keeps what it had: no second box about a
// recordset that never opened.
TEST_F(CfgTest, AFailedReadIsSaidOnceAndGivesAnEmptyText) {
    // The connection has to be open before its table is dropped, so that CfgTV fails on the
    // statement and not on a closed database.
    AbrirEstadisticas();
    ASSERT_TRUE(DbEstadisticas->gOpenFlag);
    Sql("EMPRESA", {"DROP TABLE TA_CONFIGURACION"});
    Sql("KS_WDJPRXZBMIQI", {"DROP TABLE TA_CONFIGURACION"});
    struct Caso {
        const char* nombre;
        std::function<QString(QString&)> leer;
        const char* tabla;
    };
    const Caso casos[] = {
        {"Cfg", [](QString& aux) { return Cfg("TituloClientes", aux); }, "ta_configuracion"},
        {"Cfg THEME", [](QString& aux) { return Cfg("THEME", aux); }, "ta_configuracion"},
        {"CfgTV", [](QString& aux) { return CfgTV("TimeOut", aux); }, "TA_CONFIGURACION"},
    };
    for (const Caso& c : casos) {
        // Both answers must lead to the same result; three readers with two answers each make the
        // six boxes counted at the end.
        for (const int respuesta : {vb::vbAbort, vb::vbIgnore}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(respuesta));
            script
                .ExpectMsgBox(QString("Se produjo el error -2147217865: Invalid object name '%1'.\r\n"
                                      "Rutina: AbrirRecordset")
                                  .arg(c.tabla),
                              vb::vbAbortRetryIgnore + vb::vbCritical, vqtest::AnyText())
                .Answer(respuesta);
            QString aux = "previo";
            EXPECT_EQ(c.leer(aux), "");
            EXPECT_EQ(aux, "previo");
            EXPECT_TRUE(script.AllMet());
        }
    }
    EXPECT_EQ(script.Shown().size(), 6u);
}

TEST_F(CfgTest, WritesUpdateTheRowOfTheKey) {
    GrabaCfg(" cFondo ", vb::Variant(16774118L));  // looked up untrimmed: a new row
    EXPECT_EQ(Valor("EMPRESA", "SELECT CLAVE + '|' + GRUPO + '|' + VALOR FROM TA_CONFIGURACION"),
              "CFONDO|DATOS|16774118");
    // The first write stored the key trimmed and in upper case, so this one finds that row and the
    // count stays at 1.
    GrabaCfg("CFondo", vb::Variant(5L));
    GrabaCfg("CFondo", vb::Variant(QString(" 7 ")), "aux ");
    EXPECT_EQ(Filas("CFONDO"), 1);
    EXPECT_EQ(Cfg("CFondo"), "7");
    GrabaCfg("CFondo", vb::Variant(QString("8")));  // an empty auxiliary keeps the stored one
    QString aux;
    EXPECT_EQ(Cfg("CFondo", aux), "8");
    EXPECT_EQ(aux, "aux");
    // The last argument turns off the trimming of the value, which is why the blanks around 9
    // survive here and those around 7 did not.
    GrabaCfg("CFondo", vb::Variant(QString(" 9 ")), "", false, "DATOS", false);
    EXPECT_EQ(Cfg("CFondo"), " 9 ");

    Fila("MOVER", "VIEJO", "v");
    GrabaCfg("MOVER", vb::Variant(QString("n")));  // DATOS takes the row of any group and moves it
    EXPECT_EQ(Valor("EMPRESA", "SELECT GRUPO + '|' + VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'MOVER'"),
              "DATOS|n");
    GrabaCfg("MOVER", vb::Variant(QString("g")), "", false, "G2");  // another group: only that group's row
    EXPECT_EQ(Filas("MOVER"), 2);

    // With the last argument true the row is deleted, so the empty value is not stored.
    GrabaCfg("CFondo", vb::Variant(), "", false, "DATOS", true, true);
    EXPECT_EQ(Filas("CFONDO"), 0);
    GrabaCfg("O'Neil", vb::Variant(QString("1")));
    EXPECT_EQ(Cfg("O'Neil"), "1");
}

TEST_F(CfgTest, TheStatisticsPairWorksOnItsOwnDatabase) {
    AbrirEstadisticas();
    ASSERT_TRUE(DbEstadisticas->gOpenFlag);
    Sql("KS_WDJPRXZBMIQI",
        {"INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TIMEOUT', 'OTRO', '30')"});
    QString aux;
    EXPECT_EQ(CfgTV("TimeOut", aux), "30");
    EXPECT_EQ(Cfg("TimeOut"), " ");  // not in the main database
    // The row under OTRO is taken over and its group changed, so there is still one row. GrabaCfg
    // with a group other than DATOS adds a second one instead.
    GrabaCfgTV("TimeOut", vb::Variant(0), " x ", false, "BaseDeDatos", false);
    EXPECT_EQ(Valor("KS_WDJPRXZBMIQI", "SELECT GRUPO + '|' + VALOR + '|' + VALORAUX FROM TA_CONFIGURACION"),
              "BaseDeDatos|0|x");
    EXPECT_EQ(Cuenta("KS_WDJPRXZBMIQI", "SELECT COUNT(*) FROM TA_CONFIGURACION"), 1);
}

TEST_F(CfgTest, TheCacheServesOnlyTheProgramsThatUseIt) {
    Fila("TITULO", "", "t");
    Fila("NULO", "DATOS", "NULL");
    Fila("LARGO", "DATOS", "corto", QString(9000, 'x'));
    // The program is not on the list yet, so the preload creates nothing and Cfg reads the table
    // directly.
    CfgCachePrecargarConfiguracion(true);
    EXPECT_FALSE(CfgCacheCreada());
    EXPECT_EQ(Cfg("TITULO"), "t");
    EXPECT_FALSE(CfgCacheCreada());

    ProgramasConCacheCfg() << "CONSULTA_ASIENTOS";
    CfgCachePrecargarConfiguracion(true);
    EXPECT_TRUE(CfgCacheCargada());
    EXPECT_EQ(CfgCacheEntradas(), 2);  // the long row is not held
    QString valor, aux;
    EXPECT_TRUE(CfgCacheObtener("titulo ", valor, aux, "datos"));
    EXPECT_EQ(valor, "t");
    EXPECT_EQ(CfgCacheClave(" titulo", "datos"), "TA_CONFIGURACION|DATOS|TITULO");

    // The row is changed behind the cache's back, so still getting "t" proves that the table was
    // not read.
    Sql("EMPRESA", {"UPDATE TA_CONFIGURACION SET VALOR = 'cambiado' WHERE CLAVE = 'TITULO'"});
    EXPECT_EQ(Cfg("TITULO"), "t");  // from memory
    EXPECT_EQ(Cfg("NULO"), "");
    EXPECT_EQ(Cfg("LARGO"), "corto");  // read from the database
    EXPECT_EQ(Cfg("FALTA"), " ");
    // Two entries came from the preload; reading LARGO and FALTA added one each, so an absent key
    // is remembered too.
    EXPECT_EQ(CfgCacheEntradas(), 4);
    GrabaCfg("TITULO", vb::Variant(QString("nuevo")));
    EXPECT_EQ(Cfg("TITULO"), "nuevo");

    // A blank key empties the whole cache whatever the group, and clears the loaded mark, so the
    // next preload fills it again.
    CfgCacheInvalidar("  ", "cualquiera");
    EXPECT_EQ(CfgCacheEntradas(), 0);
    EXPECT_FALSE(CfgCacheCargada());
    CfgCachePrecargarConfiguracion(false);
    EXPECT_TRUE(CfgCacheCargada());
}

}  // namespace
}  // namespace sesiontest
