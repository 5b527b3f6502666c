/*
 * Drives the whole start-up through VerificaConexion: reading the parameter string or the
 * configuration file, connecting, validating the user, asking on the login form, loading the
 * settings and recording the session in CONTROL_ACCESO. The dialogs are scripted beforehand,
 * because the call blocks on them; an End of the program arrives as the exception EndCalled. Each
 * test works on its own copy of the demo files and judges the result by the globals, by the
 * messages shown and by rows counted over a separate connection.
 */
#include "VerificaConexion.h"

#include "CfgMasUsadas.h"
#include "ClsFunciones.h"
#include "DemoFixture.h"
#include "Dll_Display.h"
#include "Lbf_CtrlDisplay.h"
#include "SesionFixture.h"
#include "Teclado.h"
#include "frmAcceso.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstddef>
#include <string>

namespace sesiontest {
namespace {

const QString kMalLogin = "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente";
const QString kDemasiados =
    "Demasiados intentos para iniciar sesion!\r\nComuniquese con el administrador de sistemas";

// The banner's title and three lines, "" while it is closed.
QString VistaCartel() {
    Lbf_CtrlDisplay* v = CartelDisplay->Ventana();
    // The window pointer is null once the banner has been closed, so it is tested before anything
    // is read from it.
    if (!v || !v->isVisible()) return QString();
    QString vista = v->windowTitle();
    for (QLabel* l : v->LblCtrol) vista += "|" + l->text();
    return vista;
}

// What the banner showed when it was closed.
class CartelObservado : public QObject {
public:
    // The filter sits on the application because the banner's window does not exist yet when the
    // test starts; it sees the events of each widget, and eventFilter picks out the banner's.
    CartelObservado() { qApp->installEventFilter(this); }
    ~CartelObservado() override { qApp->removeEventFilter(this); }
    QStringList vistas;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The hide event is the last moment at which the labels can be read: after the start-up
        // the window is gone and Ventana() gives null.
        if (e->type() == QEvent::Hide && qobject_cast<Lbf_CtrlDisplay*>(o)) vistas << VistaCartelDe(o);
        // False lets the event go on to its receiver, so watching does not alter how the banner
        // closes.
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

// Another program's connection to a database file, outside the engine.
class OtroPrograma {
public:
    // Works directly on the SQLite library, so its locks and journal mode come from outside the
    // program's engine, as another process's would.
    explicit OtroPrograma(const QString& file) { sqlite3_open(QFile::encodeName(file).constData(), &db_); }
    ~OtroPrograma() { sqlite3_close(db_); }
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// Files this program cannot write while the object lives: their permissions for an ordinary
// user; for root, whom permissions do not stop, the file system's immutable flag.
class SoloLectura {
public:
    // Stops at the first path that cannot be changed and leaves listo_ false; the paths already
    // changed are on record, and the destructor restores them even then.
    explicit SoloLectura(const QStringList& paths) {
        for (const QString& p : paths) {
            if (geteuid() != 0) {
                struct stat st {};
                if (stat(QFile::encodeName(p).constData(), &st) != 0) return;
                // Clears the write bits for owner, group and others: a mode of 0644 becomes 0444.
                // The full earlier mode is kept for the way back.
                if (chmod(QFile::encodeName(p).constData(), st.st_mode & ~mode_t(0222)) != 0) return;
                modes_.emplace_back(p, st.st_mode);
            } else {
                if (!flags(p, true)) return;
                inmutables_ << p;
            }
        }
        listo_ = true;
    }
    ~SoloLectura() {
        for (const QString& p : inmutables_) flags(p, false);
        for (const auto& [p, mode] : modes_) chmod(QFile::encodeName(p).constData(), mode);
    }
    SoloLectura(const SoloLectura&) = delete;
    SoloLectura& operator=(const SoloLectura&) = delete;
    bool Listo() const { return listo_; }

private:
    // Reads the flags, changes the one bit and writes them back, so the file's other attributes
    // survive. False means that the file could not be opened or that the file system or the user's
    // rights do not allow the change.
    static bool flags(const QString& path, bool inmutable) {
        const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int f = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &f) == 0;
        if (ok) {
            f = inmutable ? (f | FS_IMMUTABLE_FL) : (f & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &f) == 0;
        }
        close(fd);
        return ok;
    }
    QStringList inmutables_;
    std::vector<std::pair<QString, mode_t>> modes_;
    bool listo_ = false;
};

// The small demo database, built once; every test starts on its own copy.
class CaminoTest : public SesionTest {
protected:
    // Building the demo is the slow part, so it is done once for the suite. release() hands the
    // folder over to the raw pointer, which TearDownTestSuite deletes.
    static void SetUpTestSuite() { demo_ = vqtest::CarpetaDemo(200).release(); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    void SetUp() override {
        // Must come first: it creates the data folder that receives the copies and points the
        // engine at it.
        SesionTest::SetUp();
        for (const char* base : {"DEMO.db", "KS_WDJPRXZBMIQI.db"})
            ASSERT_TRUE(QFile::copy(demo_->file(base), Datos() + "/" + base));
        // A registered connection, so the login form's Conectar registers nothing.
        QFile bases(carpeta.file("BASES.TXT"));
        ASSERT_TRUE(bases.open(QIODevice::WriteOnly));
        InstalarFormularioAcceso();
        // Taken after the copy and before the start-up runs, as the base that Sesiones()
        // subtracts.
        sesionesDemo_ = Demo("SELECT COUNT(*) FROM CONTROL_ACCESO");
    }
    void TearDown() override {
        // The form and the banner go before the base releases the connection and puts the previous
        // form handler back.
        DescargarAcceso();
        CartelDisplay->CartelCerrar();
        SesionTest::TearDown();
    }

    // Drops the connection text that the call builds; the Oracle test calls VerificaConexion
    // itself because it checks that text.
    void Recorrer(const QString& cadena, bool usarUltimoValor = false) {
        QString conexion;
        VerificaConexion(usarUltimoValor, cadena, conexion, 3);
    }
    qint64 Demo(const QString& sql) const { return Cuenta("DEMO", sql); }
    // Rows this test added: the demo comes with sessions of its own.
    qint64 Sesiones() const { return Demo("SELECT COUNT(*) FROM CONTROL_ACCESO") - sesionesDemo_; }
    // Counts the failed logins that the program logged. Unlike the sessions it needs no base to
    // subtract, since the demo brings none of these rows.
    qint64 Intentos() const {
        return Demo(
            "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER = 'Intento de inicio de sesion "
            "fallido' AND Tipo_accion = 'A' AND IdComplemento = 0");
    }
    // The login form's answer: these credentials and Conectar, or Cancelar.
    void Formulario(const QString& usuario, const QString& clave, bool cancelar = false) {
        // The texts are captured by value because the form appears later, when the parameters of
        // this method no longer exist.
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

// The path without questions: a valid user in the parameter string connects, loads the settings
// and leaves one open session row, which FinPrograma then closes.
TEST_F(CaminoTest, AnAdministratorStartsWithoutTheLoginForm) {
    CartelObservado cartel;
    // The string is untidy on purpose: blanks around the separators, an item that is no parameter
    // and an empty value. The additional parameter ends at its first semicolon although it holds
    // an @ and an = of its own, hence "@TC=FA|" below.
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
    // The machine name and the system user, joined by a bar and in capitals: PC01 and ana give
    // PC01|ANA.
    EXPECT_EQ(ClaveMaquina, "PC01|ANA");
    EXPECT_EQ(BarrasPlanas.toString(), "1");
    EXPECT_TRUE(EsAdministrador);
    EXPECT_TRUE(DbPrincipal->gEsAdmin);
    EXPECT_EQ(DbPrincipal->gServidor, "sqlite");
    // The connection logs in with the database name; ADMIN is the user of the program, not of the
    // server.
    EXPECT_EQ(DbPrincipal->gUsuario, "DEMO");
    // The query time-out comes from the statistics database (60 in the demo).
    EXPECT_EQ(TimeOutConsultas, 60);
    EXPECT_EQ(DbPrincipal->gCnn->CommandTimeout(), 60);
    EXPECT_EQ(DbPrincipal->gCnn->IsolationLevel(), 256);
    EXPECT_TRUE(SSConfidencialidad);
    EXPECT_TRUE(QFile::exists(carpeta.file("consultas.tvx")));

    EXPECT_EQ(Sesiones(), 1);
    // Kept aside before FinPrograma runs, so that the later query asks for this same row.
    const long id = IdControlAcceso;
    EXPECT_EQ(
        Valor("DEMO", QString("SELECT Usuario + '|' + Formulario + '|' + ISNULL(EGRESO, 'abierta') FROM "
                              "CONTROL_ACCESO WHERE ID = %1")
                          .arg(id)),
        "ADMIN|CONSULTA_ASIENTOS|abierta");
    EXPECT_EQ(Intentos(), 0);

    FinPrograma();
    // The same row gets its exit time, and the session count stays at one: closing updates the row
    // and adds none.
    EXPECT_EQ(
        Cuenta("DEMO",
               QString("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE ID = %1 AND EGRESO IS NOT NULL").arg(id)),
        1);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, ThreeWrongLoginsEndTheProgramWithoutASession) {
    QStringList cartel;
    // The first refusal is for the login in the parameter string. It leads to the form and is not
    // logged as an attempt, so four wrong logins in all leave three rows.
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!").Do([&] { cartel << VistaCartel(); });
    for (int i = 0; i < 3; ++i) {
        Formulario("ADMIN", QString("mal%1").arg(i));
        script.ExpectMsgBox("Usuario o Clave incorrecta", vb::vbInformation, "Atencion");
    }
    script.ExpectMsgBox(kDemasiados, vb::vbCritical, "Atencion!");
    // Ending the program surfaces as an exception here, and the checks that follow see the state
    // at that moment.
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
    // Credentials are typed before Cancelar to show that they are not checked: the count of
    // attempts stays at one.
    Formulario("ADMIN", "mal", true);
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=NADIE; @Password=x;"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    // Two messages and two appearances of the form; after the cancel nothing more is shown.
    EXPECT_EQ(script.Shown().size(), 4u);
    EXPECT_EQ(Intentos(), 1);
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, ALoginOnTheFormOpensTheSession) {
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    Formulario("OPERADOR", "mal");
    script.ExpectMsgBox("Usuario o Clave incorrecta", vb::vbInformation, "Atencion");
    // Name and password are accepted in another case than the stored one, and the globals keep
    // them as they were typed.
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
    // "demo" equals the database name DEMO when case is ignored, so the user's stored password
    // takes its place and the login succeeds without a question.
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
    // The section name is the machine key followed by BaseDeDatos. The user and the password are
    // stored encrypted, and the bar inside "sql|ite" has to be dropped for the server to be
    // recognised.
    ini.write(("[PC01|ANABaseDeDatos]\r\nServidor=sql|ite\r\nDbName=DEMO\r\nUsuario=" + f.Encriptar("ADMIN") +
               "\r\nUserPassWord=" + f.Encriptar("admin") + "\r\n[PC01|ANA]\r\nFlatToolbars=0\r\n")
                  .toLatin1());
    // Closed before the start-up, so that the text is on disk when the program reads it.
    ini.close();
    // A string of blanks counts as no string, and with the flag set the values come from the file.
    Recorrer("  ", true);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(UsuarioActual, "ADMIN");
    EXPECT_EQ(CajaActual, "1");
    // Shows that the file was read for more than the connection: the first test, without a file,
    // gets 1 for the same setting.
    EXPECT_EQ(BarrasPlanas.toString(), "0");
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, WithoutServerOrUserTheConnectionIsAskedForOnTheForm) {
    // The form is the first thing shown, with no message about a wrong login before it, because
    // there was nothing to validate yet.
    Formulario("", "", true);
    EXPECT_THROW(Recorrer(""), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, AnItemWithoutItsSemicolonIsPassedOver) {
    // Holds a value that still needs cleaning: the equals sign and the blanks go and 4 remains,
    // while the unfinished @Caja=7 is not taken.
    CajaActual = "= 4 ";
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @Caja=7");
    EXPECT_TRUE(script.Shown().empty());
    // The cash desk keeps what it held, cleaned as a value is.
    EXPECT_EQ(CajaActual, "4");
    EXPECT_EQ(ClaveUsuario, "admin");
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, APasswordWithoutItsSemicolonIsABlankPassword) {
    // The right password is already in place, so a login that succeeded would show that the old
    // value had been kept. Unlike the cash desk, the password becomes blank.
    ClaveUsuario = "admin";
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    // A starting text that the form cannot produce, so an empty result means that the form was
    // shown with an empty box.
    QString mostrada = "sin mostrar";
    script.OnModalForm("frmAcceso", [&](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        mostrada = f->TxtUserPassword->text();
        f->bcCancelar->click();
    });
    // The string lacks only its last semicolon; with it, the same login is accepted.
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(mostrada, "");
    EXPECT_EQ(Sesiones(), 0);
}

TEST_F(CaminoTest, TheLookupsArePreparedOnceConnectedBeforeTheSettings) {
    QDir().mkpath(carpeta.file("consultas"));
    const QString ruta = carpeta.file("consultas/definiciones.tvx");
    QStringList visto;
    // The handler in force is kept and put back after the start-up, because it is shared by the
    // whole process and this one captures local variables.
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
    // One call only, with the connection open (1), the time-out already at 60 and the
    // configuration table's name still empty.
    EXPECT_EQ(visto, QStringList{"1|60|"});
    EXPECT_TRUE(QFile::exists(ruta));
    // The path that the handler returned replaces the default one; the file is not written in both
    // places.
    EXPECT_FALSE(QFile::exists(carpeta.file("consultas.tvx")));
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, AnotherDatabaseOnTheFormIsConnectedAndCheckedAgain) {
    ASSERT_TRUE(QFile::copy(Datos() + "/DEMO.db", Datos() + "/DEMO2.db"));
    // The copy brings the demo's sessions along, so it needs a count of its own to compare with.
    const qint64 sesionesDemo2 = Cuenta("DEMO2", "SELECT COUNT(*) FROM CONTROL_ACCESO");
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    script.OnModalForm("frmAcceso", [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        // The form comes up filled with the connection that has just been tried, and changing the
        // database there makes the program connect again.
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
    // The session belongs to the database chosen on the form; the first one must stay without a
    // row.
    EXPECT_EQ(Sesiones(), 0);
    EXPECT_EQ(Cuenta("DEMO2", "SELECT COUNT(*) FROM CONTROL_ACCESO") - sesionesDemo2, 1);
}

TEST_F(CaminoTest, AnOpenConnectionIsKeptAndTheParameterStringNotRead) {
    // Opened before the call, which then keeps this connection: server, database, user and cash
    // desk in the string all differ and none of them is taken.
    AbrirPrincipal("DEMO");
    UsuarioActual = "ADMIN";
    ClaveUsuario = "admin";
    // Sixty letters, ten more than the 50 that are kept; the bar and the user that would follow
    // the name are cut off as well.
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
    // The database name is accepted as the suite's own login with whatever password, but the
    // failed try as ADMIN before it must not lend it administrator's rights.
    Formulario("DEMO", "cualquiera");
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=wrong;");
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(UsuarioActual, "DEMO");
    EXPECT_FALSE(EsAdministrador);
    EXPECT_FALSE(DbPrincipal->gEsAdmin);
    // The chart of accounts is read through the restricted view.
    QString sql = "SELECT COUNT(*) FROM MA_CUENTAS WHERE 1=1";
    // The statement names MA_CUENTAS, and the program's object turns it to the restricted view for
    // a user who is not an administrator; Demo() runs its text unchanged and gives the figure to
    // compare.
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);
    EXPECT_EQ(rs->Fields(0).Value().toString().toLongLong(), Demo("SELECT COUNT(*) FROM SS_MA_CUENTAS"));
    // Without this the check above would prove nothing: if both counts were equal, reading the
    // full table would pass too.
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
    // The failure is told once and does not stop the start-up: the session is recorded as usual.
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Shown()[0].prompt.contains("consultas.tvx\r\n")) << S(script.Shown()[0].prompt);
    EXPECT_TRUE(EsAdministrador);
    EXPECT_EQ(Sesiones(), 1);
}

TEST_F(CaminoTest, ATimeOutBelowOneSecondIsTakenAsTheDefault) {
    // The -5 is written to the statistics database, where the time-out is read; below one second
    // the program takes 45 for both the global and the connection.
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
    // The folder follows the prefix "sqlite:", and the same text must come back whole in
    // gServidor.
    Recorrer("@server=sqlite:" + lejos + "; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
    EXPECT_TRUE(script.Shown().empty());
    // Sibling programs are handed this same text.
    EXPECT_EQ(DbPrincipal->gServidor, "sqlite:" + lejos);
    // The files were moved away from the default folder, so the 60 proves that the statistics
    // database was also found in the new one.
    EXPECT_EQ(TimeOutConsultas, 60);
    // The start-up must not leave a new, empty database where the old one was.
    EXPECT_FALSE(QFile::exists(Datos() + "/DEMO.db"));
    // Opened by hand because Cuenta() and Demo() look in the default data folder, which no longer
    // holds the file.
    vb::ado::Connection cn;
    cn.Open(vq::demo::TextoDeConexion(lejos, "DEMO"));
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM CONTROL_ACCESO")->Fields(0).Value().toString().toLongLong() -
                  sesionesDemo_,
              1);
}

TEST_F(CaminoTest, ADamagedDatabaseGivesOneMessageAndIsLeftAsItWas) {
    for (const char* dano : {"sobrescrita", "truncada", "vacia"}) {
        SCOPED_TRACE(dano);
        const QString base = Datos() + "/DEMO.db";
        // Each kind of damage starts from a whole copy, since the previous pass left the file
        // spoiled.
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(demo_->file("DEMO.db"), base));
        QFile f(base);
        if (QByteArray(dano) == "sobrescrita") {
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Overwrites the full length, so the size stays right and only the content shows that
            // this is no database. The other two kinds keep the content and shorten the file: to
            // half, or to nothing.
            f.write(QByteArray(int(f.size()), 'x'));
        } else {
            ASSERT_TRUE(f.resize(QByteArray(dano) == "vacia" ? 0 : f.size() / 2));
        }
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The script gathers the dialogs of all passes, so each pass counts from here.
        const size_t antes = script.Shown().size();
        script
            .ExpectMsgBox(vqtest::Containing("Descripcion: Database 'DEMO' cannot be opened: its file is "
                                             "damaged or is not a database (" +
                                             base + ")"))
            .Answer(vb::vbNo);
        EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;"),
                     vb::EndCalled);
        EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
        EXPECT_EQ(script.Shown().size() - antes, 1u);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file must be found byte for byte as it was: trying to open a damaged database may
        // not write to it, nor leave a log beside it.
        EXPECT_TRUE(f.readAll() == bytes);
        f.close();
        EXPECT_FALSE(QFile::exists(base + "-wal"));
        // Releases the connection and clears the globals, so the next kind of damage meets a fresh
        // start.
        Reiniciar();
    }
}

// Damage inside the file, past what the open can see: the first read that meets it says so, once.
TEST_F(CaminoTest, ADatabaseDamagedWithinGivesOneMessage) {
    const QString base = Datos() + "/DEMO.db";
    qint64 raiz = 0;
    {
        sqlite3* db = nullptr;
        // Read-only, so that finding the page does not itself change the file.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // The schema table gives the page where the configuration table begins; damage there is
        // met when the settings are read, not when the file is opened.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'TA_CONFIGURACION'", -1, &st,
                           nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) raiz = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Zero would mean that the table was not found, and page 1 holds the file header, whose damage
    // the open would already notice.
    ASSERT_GT(raiz, 1);
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers its pages from 1, so with pages of 4096 bytes page 5 begins at byte 16384.
    ASSERT_TRUE(f.seek((raiz - 1) * 4096));
    // Fills one whole page; 0xAB is not a valid page type, so SQLite reports the damage as soon as
    // it reads the page.
    f.write(QByteArray(4096, char(0xAB)));
    f.close();
    script.ExpectMsgBox(vqtest::Containing("La base de datos DEMO está dañada"), vb::vbCritical, "Atencion!");
    EXPECT_THROW(Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
    EXPECT_EQ(script.Shown().size(), 1u) << S(script.Prompts().join("\n"));
}

TEST_F(CaminoTest, AnErrorThatEndsTheStartIsTheOneShownLast) {
    Sql("DEMO", {"DROP TABLE TA_USUARIOS"});
    // The statements on the missing table report their own errors, answered "Anular"; the reader
    // that goes on meets its recordset closed, and the start-up ends on the statement's error: the
    // user's validation, and before it the stored password that the placeholder "+ +" stands for.
    struct Caso {
        const char* parametros;
        const char* tabla;  // as the statement that fails names it
    };
    // The first case fails while validating the user. In the second the password equals the
    // database name, so the stored one is looked up earlier, by a statement that writes the table
    // in small letters.
    const Caso casos[] = {
        {"@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;", "TA_USUARIOS"},
        {"@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=DEMO;", "ta_usuarios"},
    };
    for (const Caso& c : casos) {
        // The second message is answered both ways, and the start-up has to end with the same
        // final message in either case.
        for (int respuesta : {vb::vbAbort, vb::vbIgnore}) {
            SCOPED_TRACE(std::string(c.parametros) + " " + std::to_string(respuesta));
            const std::size_t antes = script.Shown().size();
            script.ExpectMsgBox(vqtest::Containing("Invalid object name")).Answer(vb::vbAbort);
            script
                .ExpectMsgBox(QString("Se produjo el error -2147217865: Invalid object name '%1'.\r\nRutina: "
                                      "AbrirRecordset")
                                  .arg(c.tabla))
                .Answer(respuesta);
            script.ExpectMsgBox(
                QString("Ha ocurrido el Siguiente Error (-2147217865) Invalid object name '%1'.")
                    .arg(c.tabla),
                vb::vbCritical, "Atencion!");
            EXPECT_THROW(Recorrer(c.parametros), vb::EndCalled);
            EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
            EXPECT_EQ(script.Shown().size() - antes, 3u) << S(script.Prompts().join("\n"));
            // 3704 is ADO's error for an operation on a closed object. It follows from the failed
            // statement and must not hide the error that caused it.
            EXPECT_FALSE(script.Prompts().join("\n").contains("3704"));
            EXPECT_EQ(Sesiones(), 0);
            Reiniciar();
        }
    }
}

TEST_F(CaminoTest, ADatabaseAnotherProgramHoldsIsNamedOnceAndTheSessionReads) {
    const QString base = Datos() + "/DEMO.db";
    OtroPrograma otro(base);
    // In this mode readers go on while another connection writes, which is what lets the session
    // open at all.
    ASSERT_EQ(otro.Exec("PRAGMA journal_mode = WAL"), SQLITE_OK);
    // Takes the write lock at once, without waiting for a first change, and holds it until the
    // COMMIT below.
    ASSERT_EQ(otro.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    script.ExpectMsgBox(
        "Otro programa tiene bloqueada la base de datos DEMO mientras escribe en ella: no se "
        "pudo registrar el ingreso de esta sesión.\r\n1222 : Lock request time out period "
        "exceeded: another program holds database 'DEMO' locked for writing (" +
            base + ").",
        vb::vbExclamation, "Atencion");
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
    EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
    EXPECT_EQ(script.Shown().size(), 1u) << S(script.Prompts().join("\n"));
    EXPECT_TRUE(EsAdministrador);
    // Zero marks a session that could not be recorded.
    EXPECT_EQ(IdControlAcceso, 0);
    EXPECT_EQ(Sesiones(), 0);

    // Reading is not held up by the other program's writing.
    QString sql = "SELECT COUNT(*) FROM MA_CUENTAS";
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);
    EXPECT_EQ(rs->Fields(0).Value().toString().toLongLong(), Demo("SELECT COUNT(*) FROM MA_CUENTAS"));
    DbPrincipal->CierraRecordset(rs);

    // A session that was not recorded has no row to close.
    EXPECT_EQ(otro.Exec("COMMIT"), SQLITE_OK);
    FinPrograma();
    EXPECT_EQ(script.Shown().size(), 1u) << S(script.Prompts().join("\n"));
    EXPECT_EQ(Sesiones(), 0);
}

// The file alone, where the engine can keep its log beside it; the file and its folder, where it
// cannot, so the file is read as it stands.
TEST_F(CaminoTest, AReadOnlyDatabaseIsCalledSoOnceAndTheSessionReads) {
    for (bool carpetaTambien : {false, true}) {
        SCOPED_TRACE(carpetaTambien);
        const QString base = Datos() + "/DEMO.db";
        const qint64 sesiones = Demo("SELECT COUNT(*) FROM CONTROL_ACCESO");
        {
            // In a block of its own: closing the last connection moves the log into the file,
            // which stays marked for write-ahead logging. The bytes read next are therefore
            // complete.
            OtroPrograma otro(base);
            ASSERT_EQ(otro.Exec("PRAGMA journal_mode = WAL"), SQLITE_OK);
        }
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        const size_t antes = script.Shown().size();
        {
            // The inner block bounds the protection: the destructor makes the file writable again
            // before the comparison and the next pass.
            SoloLectura soloLectura(carpetaTambien ? QStringList{base, Datos()} : QStringList{base});
            if (!soloLectura.Listo())
                GTEST_SKIP() << "this file system cannot make a file read-only for root";
            script.ExpectMsgBox(
                "La base de datos DEMO es de solo lectura: se puede consultar, pero no se pudo "
                "registrar el ingreso de esta sesión.\r\n3906 : Failed to update database "
                "\"DEMO\" because the database is read-only (" +
                    base + ").",
                vb::vbExclamation, "Atencion");
            Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
            EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
            EXPECT_EQ(script.Shown().size() - antes, 1u) << S(script.Prompts().join("\n"));
            EXPECT_TRUE(EsAdministrador);
            EXPECT_EQ(IdControlAcceso, 0);

            QString sql = "SELECT COUNT(*) FROM MA_CUENTAS";
            RecordsetRef rs;
            DbPrincipal->AbrirRecordset(sql, rs);
            EXPECT_EQ(rs->Fields(0).Value().toString().toLongLong(), Demo("SELECT COUNT(*) FROM MA_CUENTAS"));
            DbPrincipal->CierraRecordset(rs);
            // With no session row to close, ending the program must not try to write, which would
            // bring a second message.
            FinPrograma();
            EXPECT_EQ(script.Shown().size() - antes, 1u) << S(script.Prompts().join("\n"));
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Neither the refused insert nor the reads may have changed the file.
        EXPECT_TRUE(f.readAll() == bytes);
        f.close();
        EXPECT_EQ(Demo("SELECT COUNT(*) FROM CONTROL_ACCESO"), sesiones);
        Reiniciar();
    }
}

TEST_F(CaminoTest, TheFirstLoginOnTheFormWithTheDatabaseNameRecordsTheSession) {
    // No connection registered yet: Conectar registers this one, testing it on the main connection.
    ASSERT_TRUE(QFile::remove(carpeta.file("BASES.TXT")));
    script.ExpectMsgBox(kMalLogin, vb::vbCritical, "Atencion!");
    script.OnModalForm("frmAcceso", [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        // Goes through real clicks and keys instead of setting the texts: Ctrl+A selects what the
        // box holds, so the typed text replaces it, and Tab moves on to the password.
        vqtest::Activar(f);
        vqtest::Clic(f->TxtUserId);
        vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier);
        vqtest::Escribir("DEMO");
        vqtest::Pulsar(Qt::Key_Tab);
        vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier);
        vqtest::Escribir("cualquiera");
        vqtest::Clic(f->bcAceptar);
    });
    Recorrer("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=mal;");
    EXPECT_TRUE(script.AllMet()) << S(script.Prompts().join("\n"));
    EXPECT_EQ(script.Shown().size(), 2u) << S(script.Prompts().join("\n"));
    EXPECT_EQ(UsuarioActual, "DEMO");
    // Registering tested the connection on the main object, which must be open again afterwards
    // for the session to be recorded.
    EXPECT_EQ(DbPrincipal->gCnn->State(), vb::ado::adStateOpen);
    EXPECT_EQ(Sesiones(), 1);
    EXPECT_NE(IdControlAcceso, 0);
    QFile bases(carpeta.file("BASES.TXT"));
    ASSERT_TRUE(bases.open(QIODevice::ReadOnly));
    // The new line starts with a label made of the database and the server, followed by the
    // database and its login.
    EXPECT_TRUE(bases.readAll().startsWith("DEMO / SQLITE,DEMO,DEMO,"));
}

TEST_F(CaminoTest, AnOracleServerBuildsItsConnectionText) {
    // The connection fails here, and the wording of that message is left open; answering No ends
    // the program.
    script.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbNo);
    QString conexion;
    EXPECT_THROW(
        VerificaConexion(false, "@server=#ORA1; @dbname=XE; @usuario=ANA; @Password=clave;", conexion, 3),
        vb::EndCalled);
    // The text is already in the caller's variable when the program ends, so it can be checked
    // without an Oracle server. The # before the name selects this provider and is removed from
    // gServidor.
    EXPECT_EQ(conexion, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=ANA;Password=clave;");
    EXPECT_EQ(DbPrincipal->gServidor, "ORA1");
    EXPECT_EQ(Sesiones(), 0);
}

}  // namespace
}  // namespace sesiontest
