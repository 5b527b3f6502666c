/*
 * Checks what OpenServerADODB leaves behind after it opens a connection or fails to: gOpenFlag,
 * the state of gCnn and the administrator flag gEsAdmin. A test either sets server, database and
 * login on the object through Parametros or passes a full connection text as the third argument. A
 * failure ends in a plain message, in a question that can lead back to the login form, or in
 * silence, depending on the provider's error list and on the last argument. Message boxes must be
 * scripted before the call that raises them.
 */
#include "App.h"
#include "ConexionFixture.h"
#include "FaultSeam.h"
#include "FormularioAcceso.h"
#include "SessionValues.h"

#include <gtest/gtest.h>

using datatest::ConexionTest;

namespace {
// The error text mixes lone carriage returns with full line ends, and it is compared exactly, so
// the two are kept apart.
const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");
}  // namespace

TEST_F(ConexionTest, OpensTheDemoDatabaseWithTheSessionSettings) {
    Parametros(*DbPrincipal);
    DbPrincipal->OpenServerADODB(false, 3, QString(), true, true);
    ASSERT_TRUE(DbPrincipal->gOpenFlag);
    const vb::ado::Connection& cn = *DbPrincipal->gCnn;
    EXPECT_EQ(cn.State(), vb::ado::adStateOpen);
    // This is the 3 given as the second argument of the call.
    EXPECT_EQ(cn.ConnectionTimeout(), 3);
    EXPECT_EQ(cn.CursorLocation(), vb::ado::adUseClient);
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("DEMO"));
    EXPECT_EQ(DbPrincipal->gProveedor, QStringLiteral("SQLOLEDB"));
    EXPECT_TRUE(DbPrincipal->gEsAdmin);  // ADMIN is an administrator
}

TEST_F(ConexionTest, AdministratorFlagByUserAndArguments) {
    struct Caso {
        const char* usuario;
        bool validaAdmin;
        bool muestraError;
        const char* base;
        bool previo;
        bool esperado;
    };
    // Where the call must set the flag, previo is the opposite of esperado, so a call that leaves
    // it alone fails the row. In the last two rows both are equal, because there the flag has to
    // survive.
    const Caso casos[] = {
        {"ADMIN", true, true, "DEMO", false, true},
        {"OPERADOR", true, true, "DEMO", true, false},
        {"NADIE", true, true, "DEMO", true, false},      // a missing user is no administrator
        {"OPERADOR", false, true, "DEMO", false, true},  // not validated: administrator
        {"OPERADOR", true, false, "DEMO", false, true},  // no messages: administrator, no query
        // A database without TA_USUARIOS leaves the flag as it was.
        {"OPERADOR", true, true, "KS_WDJPRXZBMIQI", true, true},
        {"ADMIN", true, true, "KS_WDJPRXZBMIQI", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.base + " " + std::to_string(c.validaAdmin) +
                     std::to_string(c.muestraError));
        LiberarBasesDeDatos();
        // The administrator check looks at this user, not at the database login, which Parametros
        // sets to the database name.
        UsuarioActual = QString::fromUtf8(c.usuario);
        Parametros(*DbPrincipal, QString::fromUtf8(c.base));
        // Set just before the call, so that the value compared afterwards is either this one or
        // one the call wrote.
        DbPrincipal->gEsAdmin = c.previo;
        DbPrincipal->OpenServerADODB(false, 3, QString(), c.validaAdmin, c.muestraError);
        EXPECT_TRUE(DbPrincipal->gOpenFlag);
        EXPECT_EQ(DbPrincipal->gEsAdmin, c.esperado);
    }
}

TEST_F(ConexionTest, AnAlreadyOpenConnectionIsClosedAndOpenedAgainOncePerCall) {
    for (const bool muestraError : {false, true}) {
        Abrir(*DbPrincipal);
        vb::ado::FaultSeam::FailNext(*DbPrincipal->gCnn, 1,
                                     3709);  // a pending fault dies with the old session
        DbPrincipal->OpenServerADODB(false, 3, QString(), false, muestraError);
        EXPECT_TRUE(DbPrincipal->gOpenFlag);
        ASSERT_EQ(DbPrincipal->gCnn->State(), vb::ado::adStateOpen);
        // The fault armed above would hit this first statement if the old session were still in
        // use, so its success shows that the connection was really replaced.
        EXPECT_NO_THROW(DbPrincipal->gCnn->Execute(QStringLiteral("SELECT 1")));
    }
}

TEST_F(ConexionTest, AFailedOpenWithoutProviderErrorsLeavesTheFlagFalse) {
    // An unknown provider fails in the ADO layer itself: nothing reaches Errors.
    const QString texto = QStringLiteral("Provider=NoExiste.1;Data Source=x;");
    // With no provider errors to report the box offers only OK, so there is no second try and no
    // login form.
    dialogos.ExpectMsgBox(vqtest::AnyText(), vb::vbOKOnly);
    DB_Dll db;
    db.OpenServerADODB(false, 3, texto, true, true);
    EXPECT_EQ(db.gCnn->Errors().Count(), 0);
    EXPECT_NE(db.gCnn->State(), vb::ado::adStateOpen);
    EXPECT_FALSE(db.gOpenFlag);
}

TEST_F(ConexionTest, AFailedOpenWithProviderErrorsOffersToTryAgain) {
    UsuarioActual = QStringLiteral("ADMIN");
    // Parametros uses the database name as the login too, which is why the expected text below
    // also names NOEXISTE as the user.
    Parametros(*DbPrincipal, QStringLiteral("NOEXISTE"));
    const QString descripcion =
        QStringLiteral("Cannot open database \"NOEXISTE\" requested by the login. The login failed.");
    // Server and program name are taken at run time, because the folder differs from run to run.
    // Any change in wording or line ends makes the scripted box fail to match.
    const QString texto =
        QStringLiteral(" Estado de Sql: 42000") + kCR + QStringLiteral("Numero de Error: -2147467259") + kCR +
        QStringLiteral("Descripcion: ") + descripcion + kCR + QStringLiteral("Codigo Nativo: 4060") + kCR +
        kCRLF + QStringLiteral("Nombre de Proceso: ") + vb::App().EXEName + kCR + kCRLF + kCRLF +
        QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCRLF +
        QStringLiteral(
            "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
            "instancia, por ejemplo : ") +
        Servidor() + QStringLiteral("\\VEXATV") + kCRLF +
        QStringLiteral("3. Verifique si el inicio de sesion para el usuario NOEXISTE existe") + kCRLF +
        kCRLF + kCRLF + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");

    // No: the call ends with the flag down.
    dialogos
        .ExpectMsgBox(texto, vb::vbYesNo + vb::vbCritical,
                      QStringLiteral(" Error de Conexion a Base de Datos"))
        .Answer(vb::vbNo);
    // No login form has been set by the test at this point, and none is needed: answering No ends
    // the call after one question.
    DbPrincipal->OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(DbPrincipal->gOpenFlag);

    // Yes: the login form comes back and its answers are tried.
    SetFormularioAcceso([&](DatosFormularioAcceso& d) {
        // The form arrives filled with the values of the failed attempt. The answer replaces only
        // the database name and accepts.
        EXPECT_EQ(d.TxtDbName, QStringLiteral("NOEXISTE"));
        d.TxtDbName = QStringLiteral("DEMO");
        d.Aceptar = true;
    });
    // The object still holds the NOEXISTE parameters after the No above, so the same failure and
    // the same text come first again.
    dialogos.ExpectMsgBox(texto, vb::vbYesNo + vb::vbCritical).Answer(vb::vbYes);
    DbPrincipal->OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_TRUE(DbPrincipal->gOpenFlag);
    EXPECT_EQ(DbPrincipal->gCnn->State(), vb::ado::adStateOpen);
    EXPECT_EQ(DbPrincipal->gCnn->DefaultDatabase(), QStringLiteral("DEMO"));
    // The errors of the failed first attempt must not remain in the list once the second one
    // succeeds.
    EXPECT_EQ(DbPrincipal->gCnn->Errors().Count(), 0);
    EXPECT_TRUE(DbPrincipal->gEsAdmin);
}

TEST_F(ConexionTest, AFailureNotShownEndsSilentlyWithTheFlagDown) {
    DB_Dll db;
    Parametros(db, QStringLiteral("NOEXISTE"));
    // The last argument false suppresses the question that the same missing database raises in the
    // test above; the caller learns of the failure only through gOpenFlag.
    db.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_TRUE(dialogos.Shown().empty());
}
