#include "MenuExes.h"

#include "App.h"
#include "Application.h"
#include "DB_Dll.h"
#include "DialogScript.h"
#include "Environ.h"
#include "FileNames.h"
#include "ParametrosLinea.h"
#include "SessionValues.h"
#include "ShellTesting.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace vqtest;

namespace {

const QString kNoImplementada =
    QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas");

// A session with an application folder holding the sibling programs, and no browser anywhere.
class MenuExesTest : public ::testing::Test {
protected:
    // The server name carries an instance part on purpose: siblings must receive it whole, while
    // the portal address uses just the machine name.
    void SetUp() override {
        DB_Dll& db = *DbPrincipal;
        db.gServidor = QStringLiteral("SRV01\\SQLEXPRESS");
        db.gDBName = QStringLiteral("DEMO");
        UsuarioActual = QStringLiteral("ANA");
        ClaveUsuario = QStringLiteral("pw");
        CajaActual = QStringLiteral("3");
        // The files have mixed case and no extension, so commands such as VENTAS.EXE reach them
        // only if case is ignored and the extension can be dropped.
        CreateProgram(appFolder.file(QStringLiteral("Ventas")));
        CreateProgram(appFolder.file(QStringLiteral("MiShellX")));
    }
    // These values are globals that outlive the fixture, so they are emptied here to keep one
    // test's session out of the next.
    void TearDown() override {
        DbPrincipal.Release();
        UsuarioActual.clear();
        ClaveUsuario.clear();
        CajaActual.clear();
    }
    // What the started program receives: the parameter string, exactly, as its one argument, with
    // the session's own password.
    static QStringList Parametros(const QString& adicional, const QString& usuario = QStringLiteral("ANA")) {
        // The user appears twice because the parameter string carries it in two places. As the
        // expected text is built by LineaComandoPrograma itself, comparing with it proves which
        // values arrive and that they travel as one argument, not how the string is laid out; the
        // test with quotes checks part of the layout literally.
        return {LineaComandoPrograma(QStringLiteral("SRV01\\SQLEXPRESS"), QStringLiteral("DEMO"), usuario,
                                     QStringLiteral("pw"), adicional, usuario, QStringLiteral("3"))};
    }

    // Members are initialised in the order of declaration, and the search path, application object
    // and TEMP below use these folders. Keep the folders first, so that they exist earlier and are
    // removed later.
    TempFolder appFolder;
    TempFolder emptyFolder;
    ScopedSearchPath path{emptyFolder.path()};
    vb::ScopedApp app{
        vb::AppObject{appFolder.path(), QStringLiteral("CONSULTA"), QStringLiteral("CONSULTA"), {}, {}}};
    vb::ScopedEnviron temp{QStringLiteral("TEMP"), appFolder.path()};  // the error log goes there
    // Blank values for the Windows program folders, together with the empty search path, keep an
    // Edge installed on the test machine from being found through them.
    vb::ScopedEnviron programFiles{QStringLiteral("ProgramFiles"), QString()};
    vb::ScopedEnviron programFiles86{QStringLiteral("ProgramFiles(x86)"), QString()};
    vb::ScopedEnviron localAppData{QStringLiteral("LocalAppData"), QString()};
    FakeLauncher launcher;
};

// The first word of the parameter is dropped and the rest is both sent and written back to the
// caller: "uno dos tres" becomes "dos tres". The prefix, its case, the blanks around the name and
// the extension make no difference to the program found.
TEST_F(MenuExesTest, SiblingProgramsGetTheSessionParameterString) {
    const struct {
        QString comando;
        QString parametro;
        QString parametroFinal;
        QString programa;
    } casos[] = {
        {QStringLiteral("SHELL:VENTAS.EXE"), QStringLiteral("NUEVO @TC=FA|"), QStringLiteral("@TC=FA|"),
         QStringLiteral("Ventas")},
        {QStringLiteral("  shell: ventas.exe "), QStringLiteral("uno dos tres"), QStringLiteral("dos tres"),
         QStringLiteral("Ventas")},
        {QStringLiteral("VENTAS"), QString(), QString(), QStringLiteral("Ventas")},
        // Without the prefix every character of the name stays, even when it holds "SHELL".
        {QStringLiteral("MISHELLX"), QString(), QString(), QStringLiteral("MiShellX")},
        {QStringLiteral("SHELL:MISHELLX.exe"), QString(), QString(), QStringLiteral("MiShellX")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando.toStdString());
        // A new recorder for each row makes the expected count of one request hold per command;
        // the fixture's own launcher would add them up.
        FakeLauncher recorded;
        DialogScript dialogs;
        // MenuExes works on the caller's variables, so the constant table rows are copied first.
        QString comando = c.comando;
        QString parametro = c.parametro;
        long resultado = 0;
        MenuExes(comando, parametro, resultado);
        EXPECT_EQ(resultado, 4242);
        EXPECT_EQ(parametro, c.parametroFinal);
        // Must stop the test when it fails, because front() on an empty list is undefined.
        ASSERT_EQ(recorded.requests().size(), 1u);
        const vb::LaunchRequest& r = recorded.requests().front();
        EXPECT_EQ(r.action, vb::LaunchRequest::Action::StartProgram);
        // The target is the name as it is on disk, "Ventas", not the spelling used in the command.
        EXPECT_EQ(r.target, appFolder.file(c.programa));
        EXPECT_EQ(r.arguments, Parametros(c.parametroFinal));
    }
}

TEST_F(MenuExesTest, ValuesWithQuotesAndBlanksArriveUnchanged) {
    // Quotes and a double blank are the characters that a command line split or joined carelessly
    // would change.
    UsuarioActual = QStringLiteral("a \"b\"  'c'");
    DialogScript dialogs;
    QString comando = QStringLiteral("SHELL:VENTAS");
    QString parametro;
    long resultado = 0;
    MenuExes(comando, parametro, resultado);
    ASSERT_EQ(launcher.requests().size(), 1u);
    EXPECT_EQ(launcher.requests().front().arguments, Parametros({}, UsuarioActual));
    // A literal check of the text: the inner quotes are neither doubled nor removed, and the two
    // blanks stay two.
    EXPECT_TRUE(launcher.requests().front().arguments.front().contains(
        QStringLiteral("; @usuario=a \"b\"  'c'; @Password=pw;")));
}

// Every user of the machine can read a running program's command line: the sibling gets the
// session's own password there, never the database name, which would open every account.
TEST_F(MenuExesTest, SiblingsGetTheSessionsOwnPasswordAndNothingStronger) {
    // The second value is an empty password, which must arrive empty and not be filled in from
    // another session value.
    for (const QString& clave : {QStringLiteral("Secreta-7"), QString()}) {
        SCOPED_TRACE(clave.toStdString());
        ClaveUsuario = clave;
        FakeLauncher recorded;
        DialogScript dialogs;
        QString comando = QStringLiteral("SHELL:VENTAS");
        QString parametro = QStringLiteral("NUEVO @TC=FA|");
        long resultado = 0;
        MenuExes(comando, parametro, resultado);
        ASSERT_EQ(recorded.requests().size(), 1u);
        const QString linea = recorded.requests().front().arguments.join(QLatin1Char(' '));
        // The line is read back with the parser for such parameter lines, so the check is on the
        // values a reader obtains and not on their position.
        const ParametrosLinea leidos = ParametrosLinea::Leer(linea);
        EXPECT_EQ(leidos.Password.valor, clave);
        EXPECT_EQ(leidos.DbName.valor, "DEMO");
        // A plain text search as well, since it also sees a second password field that the parsed
        // result might not show.
        EXPECT_FALSE(linea.contains(QStringLiteral("@Password=DEMO"), Qt::CaseInsensitive))
            << linea.toStdString();
        EXPECT_EQ(ClaveUsuario, clave);
    }
}

TEST_F(MenuExesTest, FullPathKeepsEveryCharacter) {
    TempFolder otra;
    QDir(otra.path()).mkdir(QStringLiteral("con blanco"));
    const QString programa = otra.path() + QStringLiteral("/con blanco/Ventas");
    CreateProgram(programa);
    // The command uses backslashes, upper case and an extension, while the file is "con
    // blanco/Ventas". The expected target is the real path, so the blank must not end the name and
    // the folder must be found as given, outside the application folder.
    const QString suite = otra.path() + QStringLiteral("\\con blanco\\VENTAS.EXE");
    for (const QString& comando : {QStringLiteral("shell:") + suite, suite}) {
        SCOPED_TRACE(comando.toStdString());
        FakeLauncher recorded;
        DialogScript dialogs;
        QString c = comando;
        QString parametro;
        long resultado = 0;
        MenuExes(c, parametro, resultado);
        EXPECT_EQ(resultado, 4242);
        ASSERT_EQ(recorded.requests().size(), 1u);
        EXPECT_EQ(recorded.requests().front().target, programa);
        EXPECT_EQ(recorded.requests().front().arguments, Parametros({}));
    }
}

// A sibling program that is not installed is named in one plain message: no error box, and not the
// "not implemented" message after it.
TEST_F(MenuExesTest, AMissingProgramIsNamedInOneMessage) {
    // Stays empty, so the full path in the last row names a program that does not exist.
    TempFolder otra;
    const struct {
        QString comando;
        QString nombre;
    } casos[] = {
        {QStringLiteral("SHELL:NOEXISTE.EXE"), QStringLiteral("NOEXISTE.EXE")},
        {QStringLiteral("vqTablasGenerales"), QStringLiteral("vqTablasGenerales")},
        {QStringLiteral("shell:") + otra.path() + QStringLiteral("\\VENTAS.EXE"),
         otra.path() + QStringLiteral("\\VENTAS.EXE")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando.toStdString());
        DialogScript dialogs;
        // The program is named as the command wrote it, minus the prefix: the extension appears in
        // the message only if the command had one, and a full path is shown in full.
        dialogs.ExpectMsgBox(
            "El programa " + c.nombre +
                " no está instalado en este equipo.\rComuniquese con su proveedor de sistemas",
            vb::vbCritical, "Atencion");
        QString comando = c.comando;
        QString parametro;
        long resultado = 0;
        MenuExes(comando, parametro, resultado);
        EXPECT_EQ(resultado, 0);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_TRUE(launcher.requests().empty());
    // The fixture points TEMP at the application folder, so an error entry would have created this
    // file. A missing program must leave none.
    EXPECT_FALSE(QFile::exists(appFolder.file(QStringLiteral("TVERR.LOG"))));
}

// Any other failure to start a program still goes to the error box, whose answer decides.
TEST_F(MenuExesTest, AProgramThatCannotStartAfterTheErrorBox) {
    // The file exists, so this is not the missing-program case, but it has no execute permission
    // and the start fails.
    QFile sinPermiso(appFolder.file(QStringLiteral("Bloqueado")));
    ASSERT_TRUE(sinPermiso.open(QIODevice::WriteOnly));
    sinPermiso.close();
    ASSERT_TRUE(sinPermiso.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // Ignore goes on to the "not implemented" message, Abort ends without it, and Retry makes a
    // second attempt, which fails as well and is then answered with Ignore.
    struct {
        int respuesta;
        bool avisoFinal;
    } casos[] = {{vb::vbIgnore, true}, {vb::vbAbort, false}, {vb::vbRetry, true}};
    for (const auto& c : casos) {
        DialogScript dialogs;
        dialogs.ExpectMsgBox(AnyText(), 18).Answer(c.respuesta);
        if (c.respuesta == vb::vbRetry) dialogs.ExpectMsgBox(AnyText(), 18).Answer(vb::vbIgnore);
        if (c.avisoFinal) dialogs.ExpectMsgBox(kNoImplementada, vb::vbCritical, "Atencion");
        QString comando = QStringLiteral("SHELL:BLOQUEADO.EXE");
        QString parametro;
        long resultado = 0;
        MenuExes(comando, parametro, resultado);
        EXPECT_EQ(resultado, 0);
    }
    EXPECT_TRUE(launcher.requests().empty());
    // Each failed attempt adds one entry: one for Ignore, one for Abort and two for Retry, four in
    // total. The file is read after the loop because the entries pile up over the three rows.
    EXPECT_EQ(
        vb::ReadAllText(appFolder.file(QStringLiteral("TVERR.LOG"))).count(QStringLiteral("- MenuExes")), 4);
}

TEST_F(MenuExesTest, EdgeCommands) {
    {
        // Neither a portal command nor an installed Edge.
        DialogScript dialogs;
        // With no Edge to be found the user gets this message, which repeats the command, and the
        // "not implemented" message does not follow.
        dialogs.ExpectMsgBox("No se pudo abrir Microsoft Edge.\r\nmsedge", vb::vbCritical, "Atencion");
        QString comando = QStringLiteral("msedge");
        QString parametro;
        long resultado = 0;
        MenuExes(comando, parametro, resultado);
        EXPECT_EQ(resultado, 0);
        EXPECT_TRUE(launcher.requests().empty());
    }
    TempFolder bin;
    // Takes the place of the fixture's empty search path from here to the end of the test, so Edge
    // is now found in this folder.
    ScopedSearchPath conEdge(bin.path());
    CreateProgram(bin.file(QStringLiteral("msedge")));
    // The text after the program name is split at blanks, and a run of several blanks produces no
    // empty argument.
    const struct {
        const char* comando;
        QStringList argumentos;
    } casos[] = {
        {"msedge", {}},
        {"shell:msedge   --app=http://srv/modulo  --x", {"--app=http://srv/modulo", "--x"}},
        {"MSEDGE --app=http://srv/m", {"--app=http://srv/m"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        FakeLauncher recorded;
        DialogScript dialogs;
        QString comando = QString::fromLatin1(c.comando);
        QString parametro;
        long resultado = 0;
        MenuExes(comando, parametro, resultado);
        EXPECT_EQ(resultado, 1);
        ASSERT_EQ(recorded.requests().size(), 1u);
        EXPECT_EQ(recorded.requests().front().target, bin.file(QStringLiteral("msedge")));
        EXPECT_EQ(recorded.requests().front().arguments, c.argumentos);
    }
}

TEST_F(MenuExesTest, LocalPortalOpensOnTheDatabaseServer) {
    DialogScript dialogs;
    // "LocalHost" becomes the machine part of the session's server, SRV01 without its instance.
    // The replacement ignores case, reaches the query text as well and leaves the port alone.
    QString comando = QStringLiteral("SHELL:http://LocalHost:5055/contabilidad?x=localhost");
    QString parametro;
    long resultado = 0;
    MenuExes(comando, parametro, resultado);
    EXPECT_EQ(resultado, 1);
    ASSERT_EQ(launcher.requests().size(), 1u);
    EXPECT_EQ(launcher.requests().front().action, vb::LaunchRequest::Action::OpenDocument);
    EXPECT_EQ(launcher.requests().front().target, QStringLiteral("http://SRV01:5055/contabilidad?x=SRV01"));
}

TEST_F(MenuExesTest, RutaEdgeLooksInTheWindowsFoldersFirst) {
    // With the folder variables blank and nothing on the search path, the fixed Linux location is
    // the one place left. The check accepts a machine that has Edge there.
    EXPECT_TRUE(RutaEdge().isEmpty() || QFile::exists(QStringLiteral("/opt/microsoft/msedge/msedge")));
    TempFolder programas;
    QDir(programas.path()).mkpath(QStringLiteral("Microsoft/Edge/Application"));
    CreateProgram(programas.path() + QStringLiteral("/Microsoft/Edge/Application/msedge.exe"));
    vb::ScopedEnviron local(QStringLiteral("LocalAppData"), programas.path());
    // The result joins the folder value and the rest with backslashes, although the file was
    // created with slashes, so the texts are compared exactly as returned.
    EXPECT_EQ(RutaEdge(), programas.path() + QStringLiteral("\\Microsoft\\Edge\\Application\\msedge.exe"));
}

TEST_F(MenuExesTest, EjecutarArchivoQuotesNamesWithBlanks) {
    const QString conBlanco = appFolder.file(QStringLiteral("mi informe.txt"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough for opening by name.
    QFile(conBlanco).open(QIODevice::WriteOnly);
    EjecutarArchivo(conBlanco, true);
    // A name that already has quotes must give the same target as the bare one: in both requests
    // it arrives without quotes.
    EjecutarArchivo(QStringLiteral("\"") + conBlanco + QStringLiteral("\""), false);
    ASSERT_EQ(launcher.requests().size(), 2u);
    for (const vb::LaunchRequest& r : launcher.requests()) {
        EXPECT_EQ(r.action, vb::LaunchRequest::Action::OpenDocument);
        EXPECT_EQ(r.target, conBlanco);
    }
    // The second argument selects the window style, 6 for true and 1 for false.
    EXPECT_EQ(launcher.requests()[0].windowStyle, 6);
    EXPECT_EQ(launcher.requests()[1].windowStyle, 1);
}

TEST_F(MenuExesTest, AbrirURLReportsEmptyAndRefusedAddresses) {
    {
        DialogScript dialogs;
        dialogs.ExpectMsgBox("URL vacia", vb::vbExclamation);
        // Blanks alone count as an empty address: the user is told and no request is made.
        AbrirURL(QStringLiteral("   "));
        EXPECT_TRUE(launcher.requests().empty());
    }
    {
        DialogScript dialogs;
        AbrirURL(QStringLiteral(" https://www.ejemplo.com/ "));
        ASSERT_EQ(launcher.requests().size(), 1u);
        // Blanks around a real address are trimmed before it is opened.
        EXPECT_EQ(launcher.requests().front().target, QStringLiteral("https://www.ejemplo.com/"));
    }
    // An answer of zero makes the launcher refuse the request, which the user sees reported as
    // code 31.
    launcher.SetAnswer(0);
    DialogScript dialogs;
    dialogs.ExpectMsgBox("No se pudo abrir la URL: https://x\r\nCodigo: 31", vb::vbCritical);
    AbrirURL(QStringLiteral("https://x"));
}

}  // namespace
