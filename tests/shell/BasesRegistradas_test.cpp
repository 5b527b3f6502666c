/*
 * Checks the text file of registered connections and the login form that works from it: writing
 * lines, listing and picking entries, registering a connection, creating a desktop shortcut, and
 * the form's links. A typical test writes the raw bytes of the file, gets the form from
 * FormAcceso, works its boxes and buttons, and compares the file or the boxes afterwards. The file
 * has to be in place before the form is loaded, because loading fills the list and picks the first
 * entry. Message boxes and modal forms are answered by script, so expectations are queued before
 * the click that needs them.
 */
#include "DesktopShortcut.h"
#include "DialogService.h"
#include "Launcher.h"
#include "ParametrosLinea.h"
#include "ShellFixture.h"
#include "VbError.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace shelltest;
using vqtest::StartingWith;

// Builds the password field with the program's own routine, so the expected lines follow it
// instead of a fixed literal. Latin-1 gives one byte per character, as in the file. It needs
// gFunciones, so call it from inside a test.
QByteArray Enc(const char* texto) {
    return gFunciones->Encriptar(QString::fromUtf8(texto)).toLatin1();
}

class BasesTxt : public ShellTest {};

TEST_F(BasesTxt, WriterAppendsWindows1252LinesAndMendsAMissingLineEnd) {
    GrabarLineaBases(QStringLiteral(" COMPAÑÍA / SRV01 "), QStringLiteral("Compañía "),
                     QStringLiteral("Compañía"), QStringLiteral("Compañía"), QStringLiteral(" srv01"), false);
    const QByteArray clave = gFunciones->Encriptar(QStringLiteral("Compañía")).toLatin1();
    // The fields are trimmed, the password is encrypted, and a comma joins them. Ñ is D1 and Í is
    // CD in Windows-1252. The plain "A" after them is written \x41 because a hex escape takes in
    // as many hex digits as follow, and \xCD with an "A" behind it would be read as one number.
    QByteArray esperado =
        "COMPA\xD1\xCD\x41 / SRV01,Compa\xF1\xED\x61,Compa\xF1\xED\x61," + clave + ",srv01\r\n";
    EXPECT_EQ(LeerBytes(Bases()), esperado);

    // A file that does not end with a line end gets a lone CR before the new line; Oracle gets "#".
    EscribirBytes(Bases(), "A / B,a,a," + Enc("a") + ",b");
    GrabarLineaBases(QStringLiteral("ORA / ORA1"), QStringLiteral("ora"), QStringLiteral("ora"),
                     QStringLiteral("ora"), QStringLiteral("ORA1"), true);
    EXPECT_EQ(LeerBytes(Bases()),
              "A / B,a,a," + Enc("a") + ",b\rORA / ORA1,ora,ora," + Enc("ora") + ",#ORA1\r\n");
}

TEST_F(BasesTxt, AFieldWithACommaOrAQuoteIsRefusedAndTheFileKept) {
    const QByteArray contenido = "A / B,a,a," + Enc("a") + ",b\r\n";
    EscribirBytes(Bases(), contenido);
    // A comma separates fields and would shift the ones after it when the line is read back. Both
    // texts raise error 5 before anything is written, so the file must stay the same byte for
    // byte.
    const std::pair<const char*, const char*> casos[] = {{"ven,tas", "srv"}, {"ventas", "srv\"1"}};
    for (const auto& [base, servidor] : casos) {
        try {
            GrabarLineaBases(QStringLiteral("X / Y"), QString::fromUtf8(base), QString::fromUtf8(base),
                             QString::fromUtf8(base), QString::fromUtf8(servidor), false);
            ADD_FAILURE() << base << " " << servidor;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, 5);
        }
        EXPECT_EQ(LeerBytes(Bases()), contenido);
    }
}

TEST_F(BasesTxt, NameIsDatabaseAndServerWithoutPort) {
    // The name is trimmed, upper-cased and cut at the colon of the port; a named instance after
    // the backslash is kept.
    EXPECT_EQ(NombreConexion(QStringLiteral(" ventas "), QStringLiteral(" srv01:1444 ")),
              QStringLiteral("VENTAS / SRV01"));
    EXPECT_EQ(NombreConexion(QStringLiteral("ventas"), QStringLiteral("srv\\inst")),
              QStringLiteral("VENTAS / SRV\\INST"));
}

TEST_F(BasesTxt, ListShowsEveryEntryAndPickingOneFillsTheBoxes) {
    // Four lines but three entries, as the row of bare commas is skipped. The line ends differ on
    // purpose: CRLF, the lone CR that the writer leaves when it mends a file, and none after the
    // last line.
    EscribirBytes(Bases(), "VENTAS / SRV01,ventas,ventas," + Enc("ventas") + ",srv01:1444\r\n" + ",,,,\r\n" +
                               "COMPRAS / Srv02,compras,compras," + Enc("compras") + ",Srv02\r" +
                               "STOCK / S3,stock,stock," + Enc("stock") + ",s3");
    frmAcceso& f = FormAcceso();
    ASSERT_EQ(f.lstBases->count(), 3);
    EXPECT_EQ(f.lstBases->item(1)->text(), QStringLiteral("COMPRAS / Srv02"));
    EXPECT_EQ(f.lstBases->item(2)->text(), QStringLiteral("STOCK / S3"));
    // The first entry is picked at load: server upper-cased and cut at its port.
    EXPECT_EQ(f.lstBases->currentRow(), 0);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV01"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1444"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("ventas"));
    EXPECT_EQ(f.UsuarioBase, QStringLiteral("ventas"));
    // The file holds the encrypted text; the form keeps it decrypted for the connection.
    EXPECT_EQ(f.ClaveBase, QStringLiteral("ventas"));

    // Filled in so that the checks at the end can show that picking another entry clears the user
    // and the password.
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("x"));
    f.lstBases->setCurrentRow(1);                               // as the arrow keys do
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("Srv02"));  // no port: keeps its case
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1444"));     // the last one remembered
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("compras"));
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
}

// The embedded engine's server names its data folder after the colon: picking the entry keeps it
// whole, so the connection and the shortcut go to the folder registered, not to the default one.
TEST_F(BasesTxt, PickingAnEmbeddedEngineEntryKeepsItsFolder) {
    EscribirBytes(Bases(), "DEMO / SQLITE,demo,demo," + Enc("demo") + ",sqlite:/srv/vq/datos\r\n" +
                               "VENTAS / SRV01,ventas,ventas," + Enc("ventas") + ",srv01:1444\r\n");
    frmAcceso& f = FormAcceso();
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->item(0)->text(), QStringLiteral("DEMO / SQLITE"));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("sqlite:/srv/vq/datos"));
    // The colon in this server text is not followed by a port, so the port box stays blank instead
    // of receiving the folder.
    EXPECT_EQ(f.TxtPuerto->text(), QString());
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("demo"));
    // An ordinary server picked afterwards is split at its colon again.
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV01"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1444"));
}

TEST_F(BasesTxt, WithoutTheFileTheListIsEmptyAndTheFirstConectarRegistersTheConnection) {
    const QString servidor = ServidorConBase(QStringLiteral("EMPRESA"));
    // The handler is set up first because MostrarFormAcceso shows a modal form and returns once
    // that is closed; everything done to the form happens in here. The server text is captured by
    // value.
    script.OnModalForm(QStringLiteral("frmAcceso"), [servidor](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        EXPECT_EQ(f->lstBases->count(), 0);
        f->TxtDbName->setText(QStringLiteral(" empresa "));
        f->TxtServidor->setText(QStringLiteral(" ") + servidor);
        f->TxtUserId->setText(QStringLiteral("ana"));
        f->bcAceptar->click();
        // The connection was not on file, so accepting the form also registers it and refreshes
        // the list.
        EXPECT_EQ(f->lstBases->count(), 1);
    });
    DatosFormularioAcceso datos;
    MostrarFormAcceso(datos);
    EXPECT_TRUE(datos.Aceptar);
    EXPECT_EQ(datos.TxtDbName, QStringLiteral("empresa"));  // trimmed by the registration
    // The name in the first field is upper-cased, while the database and the server keep the case
    // they were typed in.
    EXPECT_EQ(LeerBytes(Bases()),
              "EMPRESA / SQLITE,empresa,empresa," + Enc("empresa") + "," + servidor.toLatin1() + "\r\n");
    EXPECT_EQ(DbPrincipal->Cnn().State(), 0);  // the test connection is closed again
}

TEST_F(BasesTxt, RegisteringAKnownConnectionChangesNothing) {
    const QByteArray contenido = "EMPRESA / SRV01,empresa,empresa," + Enc("empresa") + ",srv01\r\n";
    EscribirBytes(Bases(), contenido);
    frmAcceso& f = FormAcceso();
    // Case and port differ from the entry on file, yet "Empresa" on "srv01:1444" comes down to the
    // same name, EMPRESA / SRV01, so it counts as known.
    f.TxtDbName->setText(QStringLiteral("Empresa"));
    f.TxtServidor->setText(QStringLiteral("srv01:1444"));
    f.TxtPuerto->setText(QStringLiteral("1444"));
    script.ExpectMsgBox("La conexion que intenta registrar ya existe ", vb::vbInformation, "Atencion");
    f.CmdRegistrar->click();
    EXPECT_EQ(LeerBytes(Bases()), contenido);
}

TEST_F(BasesTxt, AConnectionThatDoesNotOpenIsReportedAndNotWritten) {
    const QString servidor = ServidorConBase(QStringLiteral("EMPRESA"));
    frmAcceso& f = FormAcceso();
    f.TxtDbName->setText(QStringLiteral("NOEXISTE"));
    f.TxtServidor->setText(servidor);
    f.TxtPuerto->clear();
    // Two boxes come one after the other: the connection error, answered No, and then the notice
    // to the operator. The script must hold them in this order.
    script
        .ExpectMsgBox(StartingWith(" Estado de Sql: "), vqtest::kAnyStyle,
                      " Error de Conexion a Base de Datos")
        .Answer(vb::vbNo);
    script.ExpectMsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor +
                            QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                        vb::vbInformation, "AVISO AL OPERADOR");
    f.CmdRegistrar->click();
    // The connection is tried before the line is written, so a failed attempt does not even create
    // the file.
    EXPECT_FALSE(QFile::exists(Bases()));
    EXPECT_EQ(f.PuertoBase.toString(), QStringLiteral("1433"));  // an empty port box means 1433
}

TEST_F(BasesTxt, AWriteThatFailsIsReportedAndTheListStillRefreshed) {
    const QString servidor = ServidorConBase(QStringLiteral("EMPRESA"));
    ASSERT_TRUE(QDir().mkpath(Bases()));  // a folder where the file should be: the append fails
    frmAcceso& f = FormAcceso();
    f.TxtDbName->setText(QStringLiteral("EMPRESA"));
    f.TxtServidor->setText(servidor);
    script.ExpectMsgBox(StartingWith("SQL Server start failed.  \rSQL-DMO error:  "), vb::vbOKOnly,
                        vb::DefaultDialogTitle());
    f.CmdRegistrar->click();
    // Stops here if the box did not appear, because the next check takes the last prompt.
    ASSERT_TRUE(script.AllMet());
    // The error number in decimal after a blank, then its description.
    EXPECT_EQ(script.Prompts().last(), QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   75 ") +
                                           vb::ErrorDescription(vb::err::PathFileAccess));
    // The failure comes after the test connection was opened, and that connection must still be
    // closed.
    EXPECT_EQ(DbPrincipal->Cnn().State(), 0);
    EXPECT_EQ(f.lstBases->count(), 0);
}

TEST_F(BasesTxt, AClosedMainConnectionDoesNotFailTheTestOfAGoodOne) {
    const QString servidor = ServidorConBase(QStringLiteral("EMPRESA"));
    DbPrincipal->gOpenFlag = true;  // left set by an earlier registration that closed it
    frmAcceso& f = FormAcceso();
    // The flag says the main connection is open although it is closed. The answer has to come from
    // trying the server given: EMPRESA is there and OTRA is not.
    EXPECT_TRUE(f.ExisteBaseDeDatos(servidor, QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"),
                                    QStringLiteral("EMPRESA"), QStringLiteral("SQLOLEDB")));
    EXPECT_FALSE(f.ExisteBaseDeDatos(servidor, QStringLiteral("OTRA"), QStringLiteral("OTRA"),
                                     QStringLiteral("OTRA"), QStringLiteral("SQLOLEDB")));
}

class AccesoDirecto : public ShellTest {
protected:
    // The shortcut is expected in a desktop folder inside the test's own temporary folder, so the
    // user's real desktop is left alone.
    QString Archivo() const {
        return carpeta.file(QStringLiteral("Escritorio/Consulta de Asientos.desktop"));
    }
};

TEST_F(AccesoDirecto, WritesALauncherWithTheConnectionShownAndRefusesASecondOne) {
    // An empty file gives a list without entries, so no pick fills the boxes and the values set
    // below are the ones used.
    EscribirBytes(Bases(), {});
    frmAcceso& f = FormAcceso();
    f.TxtServidor->setText(QStringLiteral("srv01 "));
    f.TxtDbName->setText(QStringLiteral("ventas"));
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("secreta"));
    script.ExpectMsgBox("Acceso directo creado correctamente en el escritorio.", vb::vbInformation,
                        "Acceso Directo");
    f.CmdLineaComando->click();

    vb::DesktopShortcut esperado;
    esperado.Name = QStringLiteral("Consulta de Asientos");
    esperado.TargetPath = carpeta.file(QStringLiteral("consulta"));
    // The user goes into the arguments but @Password stays blank, although the box holds one.
    esperado.Arguments = QStringLiteral(
        " ; @server=srv01 ; @dbname=ventas; @usuario=ana; @Password=; @ParametroAdicional=; miru@ ; "
        "@UsuarioLogeado = ; @Caja=;");
    esperado.IconLocation = esperado.TargetPath;
    EXPECT_EQ(QString::fromUtf8(LeerBytes(Archivo())), vb::DesktopEntryText(esperado));
    // The shortcut is a plain text file, so the typed password must not appear anywhere in it.
    EXPECT_FALSE(LeerBytes(Archivo()).contains("secreta"));

    // A different server shows whether the second click wrote anything: the file must still name
    // srv01.
    f.TxtServidor->setText(QStringLiteral("otro"));
    script.ExpectMsgBox("El acceso directo ya existe.", vb::vbInformation, "Acceso Directo");
    f.CmdLineaComando->click();
    EXPECT_TRUE(LeerBytes(Archivo()).contains("srv01"));
}

TEST_F(AccesoDirecto, AFailedWriteIsReportedAndNeverAnnouncedAsCreated) {
    EscribirBytes(Bases(), {});
    // "bloqueo" is a plain file, so a desktop folder below it can't be created and the write is
    // bound to fail.
    EscribirBytes(carpeta.file(QStringLiteral("bloqueo")), "x");
    // Set before the click, which is when the shortcut is written; the object puts the variable
    // back at the end of the test.
    vb::ScopedEnviron escritorioImposible(QStringLiteral("XDG_DESKTOP_DIR"),
                                          carpeta.file(QStringLiteral("bloqueo/Escritorio")));
    frmAcceso& f = FormAcceso();
    script.ExpectMsgBox(StartingWith("Se ha producido un error: "), vb::vbCritical, "Error");
    f.CmdLineaComando->click();
    // The error box must have appeared; the message that announces success is not among the
    // expected ones.
    EXPECT_TRUE(script.AllMet());
}

}  // namespace

namespace {

using namespace shelltest;

class LoginFormLinks : public ShellTest {};

TEST_F(LoginFormLinks, DoubleClickPicksTheEntryAndConnects) {
    EscribirBytes(Bases(), "A / S1,a,a," + gFunciones->Encriptar(QStringLiteral("a")).toLatin1() + ",s1\r\n" +
                               "B / S2,b,b," + gFunciones->Encriptar(QStringLiteral("b")).toLatin1() +
                               ",s2\r\n");
    script.OnModalForm(QStringLiteral("frmAcceso"), [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        f->lstBases->setCurrentRow(1);
        // Typed over the picked entry without changing the row. The double click has to fill the
        // boxes from the list again, so the result is "s2" and not the typed text.
        f->TxtServidor->setText(QStringLiteral("tecleado"));
        f->lstBases_DblClick();
    });
    DatosFormularioAcceso datos;
    MostrarFormAcceso(datos);
    EXPECT_TRUE(datos.Aceptar);
    EXPECT_EQ(datos.TxtServidor, QStringLiteral("s2"));
    EXPECT_EQ(datos.TxtDbName, QStringLiteral("b"));
}

TEST_F(LoginFormLinks, WebLabelOpensTheAddressAndCommandsAreWaitedFor) {
    EscribirBytes(Bases(), {});
    // Declared before the launcher, whose callback refers to it, so that it outlives the callback.
    std::vector<vb::LaunchRequest> pedidos;
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos.push_back(r);
        return qint64(100);
    });
    frmAcceso& f = FormAcceso();
    f.Label8_Click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].action, vb::LaunchRequest::Action::OpenDocument);
    // The constant holds the address without its scheme, which is added when the label is clicked.
    EXPECT_EQ(pedidos[0].target, QStringLiteral("http://") + frmAcceso::kSitioWeb);

    QString error;
    // These commands are run and waited for: "true" ends with code 0 and leaves the error text
    // blank, while a program that does not exist gives false and a fixed message.
    EXPECT_TRUE(f.EjecutarCmdRegDB(QStringLiteral("true"), error));
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(f.EjecutarCmdRegDB(QStringLiteral("/no/existe/programa"), error));
    EXPECT_EQ(error, QStringLiteral("Error al ejecutar el comando"));
}

}  // namespace
