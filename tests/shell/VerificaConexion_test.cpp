#include "VerificaConexion.h"

#include "CfgMasUsadas.h"
#include "ClsFunciones.h"
#include "DemoFixture.h"
#include "Dll_Display.h"
#include "Lbf_CtrlDisplay.h"
#include "SesionFixture.h"
#include "frmAcceso.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sesiontest {
namespace {

const QString kMalLogin = "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente";
const QString kDemasiados =
    "Demasiados intentos para iniciar sesion!\r\nComuniquese con el administrador de sistemas";

// The banner's title and three lines, "" while it is closed.
QString VistaCartel() {
    Lbf_CtrlDisplay* v = CartelDisplay->Ventana();
    if (!v || !v->isVisible()) return QString();
    QString vista = v->windowTitle();
    for (QLabel* l : v->LblCtrol) vista += "|" + l->text();
    return vista;
}

// What the banner showed when it was closed.
class CartelObservado : public QObject {
public:
    CartelObservado() { qApp->installEventFilter(this); }
    ~CartelObservado() override { qApp->removeEventFilter(this); }
    QStringList vistas;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && qobject_cast<Lbf_CtrlDisplay*>(o)) vistas << VistaCartelDe(o);
        return false;
    }

private:
    static QString VistaCartelDe(QObject* o) {
        auto* v = static_cast<Lbf_CtrlDisplay*>(o);
        QString vista = v->windowTitle();
        for (QLabel* l : v->LblCtrol) vista += "|" + l->text();
        return vista;
    }
};

const QString kCartel = "Conectando Base de Datos|Iniciando Aplicacion|consulta_asientos|Espere por favor";

// The small demo database, built once; every test starts on its own copy.
class CaminoTest : public SesionTest {
protected:
    static void SetUpTestSuite() { demo_ = vqtest::CarpetaDemo(200).release(); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    void SetUp() override {
        SesionTest::SetUp();
        for (const char* base : {"DEMO.db", "KS_WDJPRXZBMIQI.db"})
            ASSERT_TRUE(QFile::copy(demo_->file(base), Datos() + "/" + base));
        // A registered connection, so the login form's Conectar registers nothing.
        QFile bases(carpeta.file("BASES.TXT"));
        ASSERT_TRUE(bases.open(QIODevice::WriteOnly));
        InstalarFormularioAcceso();
        sesionesDemo_ = Demo("SELECT COUNT(*) FROM CONTROL_ACCESO");
    }
    void TearDown() override {
        DescargarAcceso();
        CartelDisplay->CartelCerrar();
        SesionTest::TearDown();
    }

    void Recorrer(const QString& cadena, bool usarUltimoValor = false) {
        QString conexion;
        VerificaConexion(usarUltimoValor, cadena, conexion, 3);
    }
    qint64 Demo(const QString& sql) const { return Cuenta("DEMO", sql); }
    // Rows this test added: the demo comes with sessions of its own.
    qint64 Sesiones() const { return Demo("SELECT COUNT(*) FROM CONTROL_ACCESO") - sesionesDemo_; }
    qint64 Intentos() const {
        return Demo(
            "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER = 'Intento de inicio de sesion "
            "fallido' AND Tipo_accion = 'A' AND IdComplemento = 0");
    }
    // The login form's answer: these credentials and Conectar, or Cancelar.
    void Formulario(const QString& usuario, const QString& clave, bool cancelar = false) {
        script.OnModalForm("frmAcceso", [=](QWidget* w) {
            auto* f = static_cast<frmAcceso*>(w);
            f->TxtUserId->setText(usuario);
            f->TxtUserPassword->setText(clave);
            (cancelar ? f->bcCancelar : f->bcAceptar)->click();
        });
    }

    static vqtest::TempFolder* demo_;
    qint64 sesionesDemo_ = 0;
};
vqtest::TempFolder* CaminoTest::demo_ = nullptr;

TEST_F(CaminoTest, AnAdministratorStartsWithoutTheLoginForm) {
    CartelObservado cartel;
    Recorrer(
        " ; @server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @ParametroAdicional=@TC=FA|; "
        "miru@ ; @UsuarioLogeado = ; @Caja=2;");
    EXPECT_TRUE(script.Shown().empty());
    ASSERT_FALSE(cartel.vistas.isEmpty());
    EXPECT_EQ(cartel.vistas.back(),
              "Conectando Base de Datos|Iniciando Aplicacion|consulta_asientos|Espere por favor");
    EXPECT_EQ(CartelDisplay->Ventana(), nullptr);  // closed at the end

    EXPECT_EQ(UsuarioActual, "ADMIN");
    EXPECT_EQ(ClaveUsuario, "admin");
    EXPECT_EQ(CajaActual, "2");
    EXPECT_EQ(ParametroAdicional, "@TC=FA|");
    EXPECT_EQ(ClaveMaquina, "PC01|ANA");
    EXPECT_EQ(BarrasPlanas.toString(), "1");
    EXPECT_TRUE(EsAdministrador);
    EXPECT_TRUE(DbPrincipal->gEsAdmin);
    EXPECT_EQ(DbPrincipal->gServidor, "sqlite");
    EXPECT_EQ(DbPrincipal->gUsuario, "DEMO");
    // The query time-out comes from the statistics database (60 in the demo).
    EXPECT_EQ(TimeOutConsultas, 60);
    EXPECT_EQ(DbPrincipal->gCnn->CommandTimeout(), 60);
    EXPECT_EQ(DbPrincipal->gCnn->IsolationLevel(), 256);
    EXPECT_TRUE(SSConfidencialidad);
    EXPECT_TRUE(QFile::exists(carpeta.file("consultas.tvx")));

    EXPECT_EQ(Sesiones(), 1);
    const long id = IdControlAcceso;
    EXPECT_EQ(
        Valor("DEMO", QString("SELECT Usuario + '|' + Formulario + '|' + ISNULL(EGRESO, 'abierta') FROM "
                              "CONTROL_ACCESO WHERE ID = %1")
                          .arg(id)),
        "ADMIN|CONSULTA_ASIENTOS|abierta");
    EXPECT_EQ(Intentos(), 0);

    FinPrograma();
    EXPECT_EQ(
        Cuenta("DEMO",
               QString("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE ID = %1 AND EGRESO IS NOT NULL").arg(id)),
        1);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, ThreeWrongLoginsEndTheProgramWithoutASession) {
    QStringList cartel;
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!").Do([&] { cartel << VistaCartel(); });
    for (int i = 0; i < 3; ++i) {
        Formulario("ADMIN", QString("mal%1").arg(i));
        script.ExpectMsgBox("Usuario o Clave incorrecta", vb::vbInformation, "Atencion");
    }
    script.ExpectMsgBox(kDemasiados, vb::vbCritical, "Atencion!");
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=otra;"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(Intentos(), 3);
    EXPECT_EQ(Sesiones(), 0);
    // The banner is up while the user is told.
    EXPECT_EQ(cartel, QStringList{kCartel});
}

TEST_F(CaminoTest, CancellingTheLoginFormEndsTheProgramAtOnce) {
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    Formulario("ADMIN", "mal");
    script.ExpectMsgBox("Usuario o Clave incorrecta", vb::vbInformation, "Atencion");
    Formulario("ADMIN", "mal", true);
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=NADIE; @Password=x;"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(script.Shown().size(), 4u);
    EXPECT_EQ(Intentos(), 1);
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, ALoginOnTheFormOpensTheSession) {
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    Formulario("OPERADOR", "mal");
    script.ExpectMsgBox("Usuario o Clave incorrecta", vb::vbInformation, "Atencion");
    Formulario("operador", "OPERADOR");
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=mal;");
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(UsuarioActual, "operador");
    EXPECT_EQ(ClaveUsuario, "OPERADOR");
    EXPECT_FALSE(EsAdministrador);
    EXPECT_FALSE(DbPrincipal->gEsAdmin);
    EXPECT_EQ(Intentos(), 1);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, APasswordEqualToTheDatabaseTakesTheStoredOne) {
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=OPERADOR; @Password=demo;");
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(ClaveUsuario, "operador");
    EXPECT_FALSE(EsAdministrador);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, TheConfigurationFileGivesTheConnection) {
    const ClsFunciones f;
    QFile ini(carpeta.file("vq451mk.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[PC01|ANABaseDeDatos]\r\nServidor=sql|ite\r\nDbName=DEMO\r\nUsuario=" + f.Encriptar("ADMIN") +
               "\r\nUserPassWord=" + f.Encriptar("admin") + "\r\n[PC01|ANA]\r\nFlatToolbars=0\r\n")
                  .toLatin1());
    ini.close();
    Recorrer("  ", true);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(UsuarioActual, "ADMIN");
    EXPECT_EQ(CajaActual, "1");
    EXPECT_EQ(BarrasPlanas.toString(), "0");
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, WithoutServerOrUserTheConnectionIsAskedForOnTheForm) {
    Formulario("", "", true);
    EXPECT_THROW(Recorrer(""), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, AnItemWithoutItsSemicolonIsPassedOver) {
    CajaActual = "= 4 ";
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @Caja=7");
    EXPECT_TRUE(script.Shown().empty());
    // The cash desk keeps what it held, cleaned as a value is.
    EXPECT_EQ(CajaActual, "4");
    EXPECT_EQ(ClaveUsuario, "admin");
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, APasswordWithoutItsSemicolonIsABlankPassword) {
    ClaveUsuario = "admin";
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    QString mostrada = "sin mostrar";
    script.OnModalForm("frmAcceso", [&](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        mostrada = f->TxtUserPassword->text();
        f->bcCancelar->click();
    });
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(mostrada, "");
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, TheLookupsArePreparedOnceConnectedBeforeTheSettings) {
    QDir().mkpath(carpeta.file("consultas"));
    const QString ruta = carpeta.file("consultas/definiciones.tvx");
    QStringList visto;
    const PreparadorConsultas previo = SetPreparadorConsultas([&] {
        // After the statistics time-out is on the connection, before the most-used settings.
        visto << QString("%1|%2|%3")
                     .arg(DbPrincipal->gOpenFlag)
                     .arg(DbPrincipal->gCnn->CommandTimeout())
                     .arg(TablaConfiguracion);
        return ruta;
    });
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
    SetPreparadorConsultas(previo);
    EXPECT_EQ(visto, QStringList{"1|60|"});
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_FALSE(QFile::exists(carpeta.file("consultas.tvx")));
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, AnotherDatabaseOnTheFormIsConnectedAndCheckedAgain) {
    ASSERT_TRUE(QFile::copy(Datos() + "/DEMO.db", Datos() + "/DEMO2.db"));
    const qint64 sesionesDemo2 = Cuenta("DEMO2", "SELECT COUNT(*) FROM CONTROL_ACCESO");
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    script.OnModalForm("frmAcceso", [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        EXPECT_EQ(f->TxtDbName->text(), "DEMO");
        EXPECT_EQ(f->TxtServidor->text(), "sqlite");
        f->TxtUserId->setText("ADMIN");
        f->TxtUserPassword->setText("admin");
        f->TxtDbName->setText("DEMO2");
        f->bcAceptar->click();
    });
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=mal;");
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(DbPrincipal->gDBName, "DEMO2");
    EXPECT_EQ(DbPrincipal->gUsuario, "DEMO2");
    EXPECT_EQ(Sesiones(), 0);
    EXPECT_EQ(Cuenta("DEMO2", "SELECT COUNT(*) FROM CONTROL_ACCESO") - sesionesDemo2, 1);
}

TEST_F(CaminoTest, AnOpenConnectionIsKeptAndTheParameterStringNotRead) {
    AbrirPrincipal("DEMO");
    UsuarioActual = "ADMIN";
    ClaveUsuario = "admin";
    vb::ScopedEnviron largo("COMPUTERNAME", QString(60, 'p'));
    Recorrer("@server=otro; @dbname=OTRA; @usuario=NADIE; @Password=x; @Caja=9;");
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(DbPrincipal->gDBName, "DEMO");
    EXPECT_EQ(CajaActual, "");
    EXPECT_EQ(ClaveMaquina, QString(50, 'P'));
    // A long Linux host name still records the session, cut to the column.
    EXPECT_EQ(Sesiones(), 1);
    EXPECT_EQ(Valor("DEMO", QString("SELECT Maquina FROM CONTROL_ACCESO WHERE ID = %1").arg(IdControlAcceso)),
              QString(50, 'P'));
}

TEST_F(CaminoTest, AWrongPasswordThenTheDatabaseNameOpensNoAdministratorsSession) {
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    Formulario("DEMO", "cualquiera");
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=wrong;");
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(UsuarioActual, "DEMO");
    EXPECT_FALSE(EsAdministrador);
    EXPECT_FALSE(DbPrincipal->gEsAdmin);
    // The chart of accounts is read through the restricted view.
    QString sql = "SELECT COUNT(*) FROM MA_CUENTAS WHERE 1=1";
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);
    EXPECT_EQ(rs->Fields(0).Value().toString().toLongLong(), Demo("SELECT COUNT(*) FROM SS_MA_CUENTAS"));
    EXPECT_LT(Demo("SELECT COUNT(*) FROM SS_MA_CUENTAS"), Demo("SELECT COUNT(*) FROM MA_CUENTAS"));
    DbPrincipal->CierraRecordset(rs);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, ALookupFileThatCannotBeCreatedIsToldAndTheSessionOpens) {
    // A name the file cannot take, as in a read-only program folder.
    ASSERT_TRUE(QDir().mkpath(carpeta.file("consultas.tvx")));
    script.ExpectMsgBox(vqtest::StartingWith("No se pudo crear el archivo de definiciones de consultas:\r\n"),
                        vb::vbExclamation, "Atencion");
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
    EXPECT_TRUE(script.AllMet());
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Shown()[0].prompt.contains("consultas.tvx\r\n")) << S(script.Shown()[0].prompt);
    EXPECT_TRUE(EsAdministrador);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, ATimeOutBelowOneSecondIsTakenAsTheDefault) {
    Sql("KS_WDJPRXZBMIQI", {"UPDATE TA_CONFIGURACION SET VALOR = '-5' WHERE CLAVE = 'TimeOut'"});
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=OPERADOR; @Password=operador;");
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(TimeOutConsultas, 45);
    EXPECT_EQ(DbPrincipal->gCnn->CommandTimeout(), 45);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, ADataFolderByPathIsTheEmbeddedEngineAndTravelsWhole) {
    const QString lejos = carpeta.file("lejos/datos");
    ASSERT_TRUE(QDir().mkpath(lejos));
    for (const char* base : {"DEMO.db", "KS_WDJPRXZBMIQI.db"})
        ASSERT_TRUE(QFile::rename(Datos() + "/" + base, lejos + "/" + base));
    Recorrer("@server=sqlite:" + lejos + "; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
    EXPECT_TRUE(script.Shown().empty());
    // Sibling programs are handed this same text.
    EXPECT_EQ(DbPrincipal->gServidor, "sqlite:" + lejos);
    EXPECT_EQ(TimeOutConsultas, 60);
    EXPECT_FALSE(QFile::exists(Datos() + "/DEMO.db"));
    vb::ado::Connection cn;
    cn.Open(vq::demo::TextoDeConexion(lejos, "DEMO"));
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM CONTROL_ACCESO")->Fields(0).Value().toString().toLongLong() -
                  sesionesDemo_,
              1);
}

TEST_F(CaminoTest, ADamagedDatabaseGivesOneMessage) {
    for (const char* dano : {"sobrescrita", "truncada"}) {
        SCOPED_TRACE(dano);
        const QString base = Datos() + "/DEMO.db";
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(demo_->file("DEMO.db"), base));
        QFile f(base);
        if (QByteArray(dano) == "sobrescrita") {
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(int(f.size()), 'x'));
        } else {
            ASSERT_TRUE(f.resize(f.size() / 2));
        }
        f.close();
        const size_t antes = script.Shown().size();
        script
            .ExpectMsgBox(vqtest::Containing("Descripcion: Database 'DEMO' cannot be opened: its file is "
                                             "damaged or is not a database"))
            .Answer(vb::vbNo);
        EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;"),
                     vb::EndCalled);
        EXPECT_TRUE(script.AllMet());
        EXPECT_EQ(script.Shown().size() - antes, 1u);
        Reiniciar();
    }
}

// Damage inside the file, past what the open can see: the first read that meets it says so, once.
TEST_F(CaminoTest, ADatabaseDamagedWithinGivesOneMessage) {
    const QString base = Datos() + "/DEMO.db";
    qint64 raiz = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'TA_CONFIGURACION'", -1, &st,
                           nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) raiz = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_GT(raiz, 1);
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((raiz - 1) * 4096));
    f.write(QByteArray(4096, char(0xAB)));
    f.close();
    script.ExpectMsgBox(vqtest::Containing("La base de datos DEMO está dañada"), vb::vbCritical, "Atencion!");
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
    EXPECT_EQ(script.Shown().size(), 1u) << S(script.Prompts().join("\n"));
}

TEST_F(CaminoTest, AnErrorThatEndsTheStartIsShownFirst) {
    Sql("DEMO", {"DROP TABLE TA_USUARIOS"});
    // The statements on the missing table report their own errors, answered "Anular".
    script.ExpectMsgBox(vqtest::Containing("Invalid object name")).Answer(vb::vbAbort).Times(2);
    script.ExpectMsgBox(vqtest::StartingWith("Ha ocurrido el Siguiente Error ("), vb::vbCritical,
                        "Atencion!");
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, AnOracleServerBuildsItsConnectionText) {
    script.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbNo);
    QString conexion;
    EXPECT_THROW(
        VerificaConexion(false, "@server=#ORA1; @dbname=XE; @usuario=ANA; @Password=clave;", conexion, 3),
        vb::EndCalled);
    EXPECT_EQ(conexion, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=ANA;Password=clave;");
    EXPECT_EQ(DbPrincipal->gServidor, "ORA1");
    EXPECT_EQ(Sesiones(), 0);
}

}  // namespace
}  // namespace sesiontest
