/*
 * Checks the hand-off that turns a menu command into a portal page opened with a ticket.
 * AbrirPortal takes the address from the --app option, splits it into base and module, posts the
 * session values to the ticket address and opens the consume page with the encoded reply. The
 * first tests cover the text functions alone; PortalTest runs the whole path against a local
 * server, with launches recorded and message boxes scripted. Server replies must be queued before
 * the call. In these tests AbrirPortal returns true for a portal command even when it fails, so
 * failures show up in the messages.
 */
#include "ModVexaCore.h"

#include "App.h"
#include "Application.h"
#include "DB_Dll.h"
#include "DialogScript.h"
#include "Environ.h"
#include "LocalHttpServer.h"
#include "SessionValues.h"
#include "ShellTesting.h"

#include <gtest/gtest.h>
#include <QTcpServer>
#include <tuple>

using namespace vqtest;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Letters, digits and - . _ ~ stay as they are, and the rest becomes upper-case hexadecimal bytes.
// A blank is %20 and never '+', while a real '+' becomes %2B, so the two cannot be confused when
// decoded. One character can give several bytes: ñ gives two and € gives three.
TEST(CodificarUrl, EncodesEachCharacterAsUtf8Bytes) {
    const struct {
        QString texto;
        QString esperado;
    } casos[] = {
        {QStringLiteral("AZaz09-._~"), QStringLiteral("AZaz09-._~")},
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("+/=&?"), QStringLiteral("%2B%2F%3D%26%3F")},
        {QStringLiteral("ñ"), QStringLiteral("%C3%B1")},
        {QStringLiteral("€"), QStringLiteral("%E2%82%AC")},
        {QStringLiteral("\n"), QStringLiteral("%0A")},
        {QString(), QString()},
    };
    for (const auto& c : casos) EXPECT_EQ(CodificarUrl(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(CodificarUrl, CharacterBeyondTheBasicPlaneIsOneFourByteSequence) {
    // Its two UTF-16 halves encoded apart would not be UTF-8 at all.
    EXPECT_EQ(CodificarUrl(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QStringLiteral("x%F0%9F%98%80y"));
    // Half of a surrogate pair on its own is no character, so it is encoded as the replacement
    // character U+FFFD, whose UTF-8 bytes are EF BF BD.
    EXPECT_EQ(CodificarUrl(QString(QChar(0xD83D))), QStringLiteral("%EF%BF%BD"));
}

TEST(PortalAddress, PartsOfTheCommand) {
    // An unquoted address ends at the first blank, a quoted one at its closing quote, and one
    // whose quote is never closed takes the rest of the command. The module ends at '?' or '#' and
    // loses just one leading slash, so "//ventas" gives "/ventas". Without a scheme the address is
    // still extracted, but base and module are empty.
    const struct {
        QString comando;
        QString url;
        QString base;
        QString modulo;
    } casos[] = {
        {QStringLiteral("msedge --app=https://portal.ejemplo:8443/contabilidad/asientos?directo=1#x otra"),
         QStringLiteral("https://portal.ejemplo:8443/contabilidad/asientos?directo=1#x"),
         QStringLiteral("https://portal.ejemplo:8443"), QStringLiteral("contabilidad/asientos")},
        {QStringLiteral("msedge --APP=\"http://srv/mod uno?directo=1\" --x"),
         QStringLiteral("http://srv/mod uno?directo=1"), QStringLiteral("http://srv"),
         QStringLiteral("mod uno")},
        {QStringLiteral("msedge --app='http://srv/m#f?directo=1"), QStringLiteral("http://srv/m#f?directo=1"),
         QStringLiteral("http://srv"), QStringLiteral("m")},
        {QStringLiteral("msedge --app=http://srv//ventas?directo=1"),
         QStringLiteral("http://srv//ventas?directo=1"), QStringLiteral("http://srv"),
         QStringLiteral("/ventas")},
        {QStringLiteral("msedge --app=http://srv"), QStringLiteral("http://srv"),
         QStringLiteral("http://srv"), QString()},
        {QStringLiteral("msedge --app=   "), QString(), QString(), QString()},
        {QStringLiteral("msedge http://srv/x?directo=1"), QString(), QString(), QString()},
        {QStringLiteral("msedge --app=srv/x?directo=1"), QStringLiteral("srv/x?directo=1"), QString(),
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando.toStdString());
        // The next two functions receive what this one returned, as in the real sequence, so a
        // wrong address makes several checks of the row fail.
        const QString url = ExtraerUrlApp(c.comando);
        EXPECT_EQ(url, c.url);
        EXPECT_EQ(ObtenerUrlBase(url), c.base);
        EXPECT_EQ(ObtenerModuloUrl(url), c.modulo);
    }
}

TEST(AbrirPortal, CommandsThatAreNotPortalCommandsDoNothing) {
    FakeLauncher launcher;
    DialogScript dialogs;
    // Each command lacks one part: the address, the directo=1 mark, the module and the scheme.
    // False tells the caller that the command is not for the portal, and although messages are
    // allowed, none is expected.
    for (const char* comando : {"msedge", "msedge --app=http://srv/modulo",
                                "msedge --app=http://srv/?directo=1", "msedge --app=srv/modulo?directo=1"})
        EXPECT_FALSE(AbrirPortal(QString::fromLatin1(comando), true)) << comando;
    EXPECT_TRUE(launcher.requests().empty());
}

TEST(ArmarMensajeErrorTicket, HintPerStatusAndTheAnswerWhenThereIsOne) {
    // The status is left as %1 and filled in per row; the other values are the same in all calls
    // of this test.
    const QString cabecera = QStringLiteral(
        "No se pudo obtener el ticket de VexaCore.\r\n\r\nHTTP: %1\r\nURL llamada: "
        "http://s/api/vb6/auth-ticket\r\n"
        "URL base: http://s\r\nModulo: conta\r\nServidor/Base SQL: SRV / DEMO\r\nUsuario sistema: ANA\r\n\r\n"
        "Pista: ");
    // 500 and 599 are the two ends of the server error range and share a hint, while 600 and 302
    // fall outside the specific cases and get the general one. 401 and 403 are treated alike.
    const struct {
        long status;
        QString pista;
    } casos[] = {
        {400, QStringLiteral(
                  "La solicitud llego a VexaCore, pero algun dato enviado no es valido. Revisar nombres "
                  "de campos y modulo.")},
        {401,
         QStringLiteral("VexaCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y "
                        "credenciales SQL.")},
        {403,
         QStringLiteral("VexaCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y "
                        "credenciales SQL.")},
        {404, QStringLiteral(
                  "No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que VexaCore tenga "
                  "publicado POST /api/vb6/auth-ticket.")},
        {405,
         QStringLiteral("El endpoint existe, pero no acepta POST. Revisar la ruta /api/vb6/auth-ticket en "
                        "VexaCore.")},
        {428, QStringLiteral("Falta configurar Cfg(\"VEXACORE_IDBASE\") en este equipo (Id de la base en "
                             "VEXA_CENTRAL).")},
        {500, QStringLiteral(
                  "VexaCore recibio la solicitud pero fallo del lado servidor. Revisar logs de VexaCore.")},
        {599, QStringLiteral(
                  "VexaCore recibio la solicitud pero fallo del lado servidor. Revisar logs de VexaCore.")},
        {302, QStringLiteral("Revisar respuesta HTTP y logs de VexaCore.")},
        {600, QStringLiteral("Revisar respuesta HTTP y logs de VexaCore.")},
    };
    for (const auto& c : casos) {
        // The last argument is the server's answer. Blanks alone count as no answer, so the
        // message must end right after the hint.
        EXPECT_EQ(ArmarMensajeErrorTicket(c.status, QStringLiteral("http://s/api/vb6/auth-ticket"),
                                          QStringLiteral("http://s"), QStringLiteral("conta"),
                                          QStringLiteral("SRV"), QStringLiteral("DEMO"),
                                          QStringLiteral("ANA"), QStringLiteral("  ")),
                  cabecera.arg(c.status) + c.pista)
            << c.status;
    }
    // With a real answer the same message is followed by an empty line, a heading and the answer
    // text.
    EXPECT_EQ(
        ArmarMensajeErrorTicket(500, QStringLiteral("http://s/api/vb6/auth-ticket"),
                                QStringLiteral("http://s"), QStringLiteral("conta"), QStringLiteral("SRV"),
                                QStringLiteral("DEMO"), QStringLiteral("ANA"), QStringLiteral("boom")),
        cabecera.arg(500) +
            QStringLiteral("VexaCore recibio la solicitud pero fallo del lado servidor. Revisar logs de "
                           "VexaCore.\r\n\r\nRespuesta VexaCore:\r\nboom"));
}

TEST(SolicitudTicket, FieldsInOrderOptionalOnesOnlyWhenNotBlank) {
    // The '&' in the password must be sent as %26, or it would end the field early. The optional
    // values are tested for being blank but are not trimmed: " 7 " is sent with its blanks as
    // %207%20.
    EXPECT_EQ(SolicitudTicket(QStringLiteral("SRV\\SQL"), QStringLiteral("DEMO"), QStringLiteral("DEMO"),
                              QStringLiteral("p&w"), QStringLiteral("ANA"), QStringLiteral("clave 1"),
                              QStringLiteral("conta/asientos"), QStringLiteral("APP|ANA|PC"),
                              QStringLiteral(" 7 ")),
              QStringLiteral(
                  "servidor=SRV%5CSQL&baseDatos=DEMO&usuarioSql=DEMO&passwordSql=p%26w&usuarioSistema=ANA&"
                  "passwordSistema=clave%201&modulo=conta%2Fasientos&nombreSesion=APP%7CANA%7CPC&"
                  "idBaseCentral=%207%20"));
    // A session name of blanks and a null base id both disappear, name included, so the text ends
    // at the module with no '&' after it.
    EXPECT_EQ(
        SolicitudTicket(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("U"), QStringLiteral("P"),
                        QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("m"), QStringLiteral("  "),
                        QString()),
        QStringLiteral("servidor=S&baseDatos=B&usuarioSql=U&passwordSql=P&usuarioSistema=A&passwordSistema=C&"
                       "modulo=m"));
}

// The hand-off against a local portal: the session of an administrator of the demo company,
// no browser on the search path (the default browser gets the address), launches recorded.
class PortalTest : public ::testing::Test {
protected:
    // A complete session; the test of missing values blanks these one at a time.
    void SetUp() override {
        DB_Dll& db = *DbPrincipal;
        db.gServidor = QStringLiteral("SRV01");
        db.gDBName = QStringLiteral("DEMO");
        db.gUsuario = QStringLiteral("DEMO");
        db.gUserPassWord = QStringLiteral("DEMO");
        UsuarioActual = QStringLiteral("ANA");
        ClaveUsuario = QStringLiteral("secreta");
    }
    // The session lives in globals that outlast the fixture, so it is released and emptied after
    // each test.
    void TearDown() override {
        DbPrincipal.Release();
        UsuarioActual.clear();
        ClaveUsuario.clear();
    }
    // Builds a valid portal command for the running test server. The fragment at the end is there
    // to show that it does not get into the module name.
    QString Comando(const QString& modulo = QStringLiteral("conta/asientos")) const {
        return QStringLiteral("msedge --app=") + server.baseUrl() + QStringLiteral("/") + modulo +
               QStringLiteral("?directo=1#inicio");
    }
    QString TicketUrl() const { return server.baseUrl() + QStringLiteral("/api/vb6/auth-ticket"); }

    // The comma expression creates the application while the members are being initialised, in
    // order of declaration, and so before the local server below. In SetUp it would come too late
    // for that.
    bool application = (EnsureApplication(), true);
    TempFolder emptyFolder;
    ScopedSearchPath path{emptyFolder.path()};
    vb::ScopedApp app{vb::AppObject{
        QStringLiteral("/opt/vq"), QStringLiteral("CONSULTA"), QStringLiteral("CONSULTA"), {}, {}}};
    // The computer name is the last part of the session name sent to the portal,
    // CONSULTA|ANA|PC-07, so it is fixed to make the request body predictable.
    vb::ScopedEnviron computer{QStringLiteral("COMPUTERNAME"), QStringLiteral("PC-07")};
    vb::ScopedEnviron programFiles{QStringLiteral("ProgramFiles"), QString()};
    vb::ScopedEnviron programFiles86{QStringLiteral("ProgramFiles(x86)"), QString()};
    vb::ScopedEnviron localAppData{QStringLiteral("LocalAppData"), QString()};
    LocalHttpServer server;
    FakeLauncher launcher;
};

TEST_F(PortalTest, TicketOpensTheConsumePage) {
    // The characters '+', '/' and '=' have a meaning of their own in an address. The blanks at the
    // start are removed, but those before the line end stay, because the text ends in a line end
    // and not in a blank.
    server.Queue({200, "  ab+c/d=  \r\n"});
    DialogScript dialogs;
    EXPECT_TRUE(AbrirPortal(Comando(), true));

    ASSERT_EQ(server.requests().size(), 1u);
    const HttpRequestSeen& pedido = server.requests().front();
    EXPECT_EQ(pedido.method, "POST");
    EXPECT_EQ(pedido.target, QStringLiteral("/api/vb6/auth-ticket"));
    EXPECT_EQ(pedido.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(pedido.header("Accept"), "text/plain");
    // The whole body is compared, so the order of the fields counts and the optional base id must
    // be absent.
    EXPECT_EQ(pedido.body,
              "servidor=SRV01&baseDatos=DEMO&usuarioSql=DEMO&passwordSql=DEMO&usuarioSistema=ANA&"
              "passwordSistema=secreta&modulo=conta%2Fasientos&nombreSesion=CONSULTA%7CANA%7CPC-07");

    // The ticket, trimmed of blanks only, reaches the page percent-encoded.
    ASSERT_EQ(launcher.requests().size(), 1u);
    const vb::LaunchRequest& abierto = launcher.requests().front();
    // An Edge in this fixed place is found whatever the search path says and would be started in
    // app mode. The checks on the HTTP request come earlier and have already run by then.
    if (QFile::exists(QStringLiteral("/opt/microsoft/msedge/msedge")))
        GTEST_SKIP() << "Edge is installed here";
    EXPECT_EQ(abierto.action, vb::LaunchRequest::Action::OpenDocument);
    EXPECT_EQ(abierto.target, server.baseUrl() + QStringLiteral("/vb6/consume?t=ab%2Bc%2Fd%3D%20%20%0D%0A"));
}

TEST_F(PortalTest, AppModeWhenABrowserIsInstalled) {
    const struct { const char* programa; } casos[] = {{"msedge"}, {"chromium"}, {"google-chrome"}};
    for (const auto& c : casos) {
        TempFolder bin;
        // Limits the search to a folder that holds one browser, so each row proves that this
        // program is found by itself.
        ScopedSearchPath onlyThis(bin.path());
        CreateProgram(bin.file(QString::fromLatin1(c.programa)));
        FakeLauncher recorded;
        // Each row makes one ticket request, so each queues its own reply.
        server.Queue({200, "T1"});
        DialogScript dialogs;
        EXPECT_TRUE(AbrirPortal(Comando(), true));
        ASSERT_EQ(recorded.requests().size(), 1u) << c.programa;
        const vb::LaunchRequest& r = recorded.requests().front();
        EXPECT_EQ(r.action, vb::LaunchRequest::Action::StartProgram);
        EXPECT_EQ(r.target, bin.file(QString::fromLatin1(c.programa)));
        // The page is passed as a single --app argument, not as a document to open.
        EXPECT_EQ(r.arguments, QStringList{QStringLiteral("--app=") + server.baseUrl() +
                                           QStringLiteral("/vb6/consume?t=T1")});
    }
}

TEST_F(PortalTest, EmptyTicketIsReported) {
    // The status is a success but the body is empty, so the message is the short one about the
    // ticket, without the HTTP diagnostic.
    server.Queue({204, ""});
    DialogScript dialogs;
    dialogs.ExpectMsgBox("VexaCore no devolvio ticket.", vb::vbCritical, "VexaCore");
    EXPECT_TRUE(AbrirPortal(Comando(), true));
    EXPECT_TRUE(launcher.requests().empty());
}

TEST_F(PortalTest, RefusedRequestShowsTheDiagnosticWithTheAnswerCutTo500) {
    // One blank and 600 letters: the answer is trimmed first and then cut to 500. In the opposite
    // order the blank would take up one place and 499 letters would be left.
    const QByteArray largo = QByteArray(" ") + QByteArray(600, 'x');
    server.Queue({401, largo});
    DialogScript dialogs;
    // The expected text comes from the same builder that is checked literally further up, so this
    // test is about the values handed to it.
    dialogs.ExpectMsgBox(
        ArmarMensajeErrorTicket(401, TicketUrl(), server.baseUrl(), QStringLiteral("conta/asientos"),
                                QStringLiteral("SRV01"), QStringLiteral("DEMO"), QStringLiteral("ANA"),
                                QString(500, QLatin1Char('x'))),
        vb::vbCritical, "VexaCore");
    EXPECT_TRUE(AbrirPortal(Comando(), true));
    EXPECT_TRUE(launcher.requests().empty());
    // Looks at the end of the shown text directly, so the limit of 500 does not rest on the
    // builder alone.
    EXPECT_TRUE(dialogs.Shown().front().prompt.endsWith(QStringLiteral("Respuesta VexaCore:\r\n") +
                                                        QString(500, QLatin1Char('x'))));
}

TEST_F(PortalTest, NoMessagesWhenNotAsked) {
    server.Queue({500, "fallo"});
    DialogScript dialogs;
    // False as second argument suppresses the diagnostic. The result stays true, because the
    // command was still a portal command.
    EXPECT_TRUE(AbrirPortal(Comando(), false));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(PortalTest, UnreachableServer) {
    // Listening lets the system choose a free port, and closing it again gives an address where a
    // connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(closed.serverPort());
    closed.close();
    DialogScript dialogs;
    // Only the start is compared, because the detail at the end describes the connection error in
    // words this test does not fix.
    dialogs.ExpectMsgBox(
        StartingWith(QStringLiteral("No se pudo solicitar el ticket a VexaCore.\r\nURL: ") + base +
                     QStringLiteral("/api/vb6/auth-ticket\r\nModulo: m\r\nBase: SRV01 / DEMO\r\n"
                                    "Detalle: ")),
        vb::vbCritical, "VexaCore");
    EXPECT_TRUE(AbrirPortal(QStringLiteral("msedge --app=") + base + QStringLiteral("/m?directo=1"), true));
}

TEST_F(PortalTest, MissingSessionValuesAreNamedWithoutARequest) {
    // The rows hold pointers to the session values themselves, so the loop can change each one
    // where the portal code reads it.
    const struct {
        QString* valor;
        const char* mensaje;
    } casos[] = {
        {&DbPrincipal->gServidor, "Falta servidor SQL."}, {&DbPrincipal->gDBName, "Falta base de datos."},
        {&DbPrincipal->gUsuario, "Falta usuario SQL."},   {&DbPrincipal->gUserPassWord, "Falta clave SQL."},
        {&UsuarioActual, "Falta usuario del sistema."},   {&ClaveUsuario, "Falta clave del sistema."},
    };
    for (const auto& c : casos) {
        // The value is put back at the end of the row, so exactly one is missing at a time and the
        // message must name that one. Blanks count as missing.
        const QString antes = *c.valor;
        *c.valor = QStringLiteral("  ");
        DialogScript dialogs;
        dialogs.ExpectMsgBox(c.mensaje, vb::vbCritical, "VexaCore");
        EXPECT_TRUE(AbrirPortal(Comando(), true));
        *c.valor = antes;
    }
    // The values are checked before anything is sent, so six incomplete sessions produce no
    // request.
    EXPECT_TRUE(server.requests().empty());

    // The address and the module are checked first, trimmed; AbrirPortal never passes them empty.
    bool falta428 = true;
    // The flag beside this text starts as true so that the checks below prove the call clears it
    // and does not merely leave it alone.
    QString mensaje;
    for (const auto& [base, modulo, esperado] :
         {std::tuple{" ", "m", "Falta serverBaseUrl."}, {"http://h/ ", " ", "Falta modulo."}}) {
        // The session values are null in both rows, yet the message names the address or the
        // module, which shows that those are checked earlier. The second row has a usable address,
        // so the check gets as far as the module.
        EXPECT_FALSE(AbrirModuloConTicket(QString::fromLatin1(base), QString::fromLatin1(modulo), {}, {}, {},
                                          {}, {}, {}, {}, {}, falta428, mensaje));
        EXPECT_EQ(mensaje, QString::fromLatin1(esperado));
        EXPECT_FALSE(falta428);
    }
}

TEST_F(PortalTest, ConsumeCodeIsReportedWhenNothingCanOpenThePage) {
    server.Queue({200, "T"});
    // No browser is on the search path and the launcher now refuses the default one too, so the
    // page cannot be opened although a ticket was received.
    launcher.SetAnswer(0);
    const QString pagina = server.baseUrl() + QStringLiteral("/vb6/consume?t=T");
    DialogScript dialogs;
    // The message gives the app mode command with the full page address, and reports the refusal
    // with code 31, the same as AbrirURL does.
    dialogs.ExpectMsgBox(QStringLiteral("No se pudo abrir VexaCore en modo app de Edge.\r\nURL: ") + pagina +
                             QStringLiteral("\r\nComando: msedge --app=") + pagina +
                             QStringLiteral("\r\nCodigo ShellExecute: 31"),
                         vb::vbCritical, "VexaCore");
    EXPECT_TRUE(AbrirPortal(Comando(), true));
}

}  // namespace
