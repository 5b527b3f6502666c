// The shell's services on a copy of the demo database.
#include "DatosUnidadNegocio.h"
#include "FuncionesGenerales.h"
#include "ModVexaCore.h"

#include "App.h"
#include "Application.h"
#include "DB_Dll.h"
#include "DialogScript.h"
#include "Environ.h"
#include "FakeClock.h"
#include "FaultSeam.h"
#include "LocalHttpServer.h"
#include "Regional.h"
#include "SessionValues.h"
#include "ShellTesting.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vqtest;

namespace {

// Line break as the expected texts write it, carriage return first.
const QString kCRLF = QStringLiteral("\r\n");
// Name and CUIT expected both for unit 1 and for the company as a whole, so a unit that gives no
// data of its own ends up with these same two values.
const QString kEmpresa = QStringLiteral("Distribuidora del Litoral S.A.");
const QString kCuit = QStringLiteral("30711234566");

using ShellDemoTest = DemoShellTest;

// Holds what one call of DatosUnidadNegocio hands back. The expected values are built by position,
// so the order of the members must stay as it is: all are texts, and a swap would still compile.
struct Unidad {
    QString nombre, cuit, inicio, ingresosBrutos, condicionIva, puntoVenta, domicilio;
};

// Calls DatosUnidadNegocio with fresh outputs. The other six start empty, but puntoVenta goes in
// with the caller's text, because a unit without a point of sale leaves that text standing: "PV"
// in, "PV" out for an unknown code.
Unidad Datos(const QString& codigo, const QString& puntoVenta = QString()) {
    Unidad u;
    u.puntoVenta = puntoVenta;
    DatosUnidadNegocio(codigo, u.nombre, u.cuit, u.inicio, u.ingresosBrutos, u.condicionIva, u.puntoVenta,
                       u.domicilio);
    return u;
}

// Uses EXPECT and not ASSERT, so one run reports each field that differs; the caller's
// SCOPED_TRACE tells which code was asked for.
void Igual(const Unidad& u, const Unidad& esperado) {
    EXPECT_EQ(u.nombre, esperado.nombre);
    EXPECT_EQ(u.cuit, esperado.cuit);
    EXPECT_EQ(u.inicio, esperado.inicio);
    EXPECT_EQ(u.ingresosBrutos, esperado.ingresosBrutos);
    EXPECT_EQ(u.condicionIva, esperado.condicionIva);
    EXPECT_EQ(u.puntoVenta, esperado.puntoVenta);
    EXPECT_EQ(u.domicilio, esperado.domicilio);
}

// Unit 1 has its own row and its own keys, and the way the code is padded does not change which
// row is found. The second half removes two keys of unit 2 to see the fallback key by key.
TEST_F(ShellDemoTest, BusinessUnitWithItsOwnCuit) {
    DialogScript dialogs;
    const Unidad rosario{kEmpresa,
                         kCuit,
                         QStringLiteral("01/03/1998"),
                         QStringLiteral("021-123456-7"),
                         QStringLiteral("1"),
                         QStringLiteral("0001"),
                         QStringLiteral("Bv. Oroño 1450, Rosario")};
    // The three spellings stand for the same unit: padded to four characters, bare, and with a
    // blank on each side.
    for (const char* codigo : {"   1", "1", " 1 "}) {
        SCOPED_TRACE(codigo);
        // Both globals are cleared on each pass; otherwise the values left by the first code would
        // satisfy the checks for the other two.
        CondicionIvaEmpresa = 0;
        CondicionIvaTexto.clear();
        Igual(Datos(QString::fromLatin1(codigo)), rosario);
        EXPECT_EQ(CondicionIvaTexto, QStringLiteral("1"));
        EXPECT_EQ(CondicionIvaEmpresa, 1);
    }
    // A per-unit key without a row falls back to the company's key.
    ExecRaw(
        QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('DOMICILIO_UN_2', 'CONDICIONIVA_UN_2');"
                       "UPDATE TA_CONFIGURACION SET VALOR = '4' WHERE CLAVE = 'CONDIVAEMPRESA'"));
    // Only the two deleted keys fall back: the start date and the point of sale are still those of
    // unit 2, while the VAT condition becomes the 4 just written to the company's key.
    const Unidad santaFe = Datos(QStringLiteral("   2"));
    EXPECT_EQ(santaFe.inicio, QStringLiteral("15/08/2019"));
    EXPECT_EQ(santaFe.condicionIva, QStringLiteral("4"));
    // The company's address ends in three blanks, which the address of unit 1 does not have; they
    // show that this text was put together from the company's keys.
    EXPECT_EQ(santaFe.domicilio, QStringLiteral("Bv. Oroño 1450   "));
    EXPECT_EQ(santaFe.puntoVenta, QStringLiteral("0002"));
    EXPECT_EQ(CondicionIvaEmpresa, 4);
}

// Covers the two ways to reach the company's data: a unit whose row has an empty CUIT, and a code
// that matches no unit. They differ only in the point of sale.
TEST_F(ShellDemoTest, CompanyDataWhereTheUnitGivesNone) {
    ExecRaw(QStringLiteral("UPDATE V_TA_UnidadNegocio SET CUIT = '' WHERE CODIGO = '   2'"));
    const Unidad empresa{kEmpresa,
                         kCuit,
                         QStringLiteral("01/03/1998"),
                         QStringLiteral("021-123456-7"),
                         QStringLiteral("1"),
                         {},
                         QStringLiteral("Bv. Oroño 1450   ")};
    DialogScript dialogs;
    {
        SCOPED_TRACE("empty CUIT: the unit's name goes too, its point of sale stays");
        Unidad esperado = empresa;
        // The row exists, so its 0002 replaces the "PV" passed in, although the name and the CUIT
        // come from the company.
        esperado.puntoVenta = QStringLiteral("0002");
        Igual(Datos(QStringLiteral("2"), QStringLiteral("PV")), esperado);
    }
    // No code, a code without a row, and a code with an apostrophe, which must reach the query as
    // plain text and not end its literal. With no row found, the caller's "PV" is kept.
    for (const char* codigo : {"", "  99", "O'1"}) {
        SCOPED_TRACE(codigo);
        Unidad esperado = empresa;
        esperado.puntoVenta = QStringLiteral("PV");
        Igual(Datos(QString::fromLatin1(codigo), QStringLiteral("PV")), esperado);
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}

// With the company's keys gone, the outputs are filled first and the failure comes at the
// conversion of the VAT condition to a number, so the checks after the catch see what was assigned
// before it.
TEST_F(ShellDemoTest, MissingCompanyKeys) {
    ExecRaw(
        QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('NOMBRE', 'cuit', 'CONDIVAEMPRESA', "
                       "'INICIOACTIVIDADES', 'CALLE', 'NUMERO', 'PISO', 'Departamento')"));
    // A value no row supplies, so the last check can tell that the failed conversion left the
    // number as it was.
    CondicionIvaEmpresa = 7;
    Unidad u;
    try {
        DatosUnidadNegocio(QString(), u.nombre, u.cuit, u.inicio, u.ingresosBrutos, u.condicionIva,
                           u.puntoVenta, u.domicilio);
        // Reached only when the call returns normally; without it a call that raised nothing would
        // skip the check of the error number.
        ADD_FAILURE() << "a blank VAT condition is not a number";
    } catch (const vb::VbError& e) {
        // 13 is Visual Basic's "Type mismatch", raised because a single blank cannot be converted
        // to a number.
        EXPECT_EQ(e.Number, 13);
    }
    // A missing company key reads as one blank, not as an empty text; the start date below is the
    // exception and comes back empty.
    EXPECT_EQ(u.nombre, QStringLiteral(" "));
    EXPECT_EQ(u.cuit, QStringLiteral(" "));
    EXPECT_EQ(u.condicionIva, QStringLiteral(" "));
    EXPECT_EQ(u.inicio, QString());
    EXPECT_EQ(u.ingresosBrutos, QStringLiteral("021-123456-7"));
    // Street, number, floor and apartment are all missing, which leaves an address of eight
    // blanks.
    EXPECT_EQ(u.domicilio, QString(8, QLatin1Char(' ')));
    // The text is stored before the conversion and the number after it, so the text is already the
    // blank while the number still holds 7.
    EXPECT_EQ(CondicionIvaTexto, QStringLiteral(" "));
    EXPECT_EQ(CondicionIvaEmpresa, 7);
}

TEST_F(ShellDemoTest, ServerDateKeepsDayAndMonth) {
    // The third of January is chosen because 3 and 1 are both valid months: a date read in the
    // wrong order would become the first of March without any error. The 500 milliseconds are
    // expected to be dropped.
    FakeClock reloj(QDateTime(QDate(2026, 1, 3), QTime(10, 20, 30, 500)));
    const QDateTime esperado(QDate(2026, 1, 3), QTime(10, 20, 30));
    EXPECT_EQ(FechaServidor(), esperado);
    // The second call runs under month-first settings and must give the same moment, so the result
    // cannot depend on the machine's date format.
    vb::RegionalSettings mesPrimero;
    mesPrimero.shortDate = QStringLiteral("MM/dd/yyyy");
    mesPrimero.dayFirst = false;
    vb::ScopedRegional regional(mesPrimero);
    EXPECT_EQ(FechaServidor(), esperado);
}

// The hand-off whose portal lacks the base id of this database.
class PortalIdBaseTest : public DemoShellTest {
protected:
    // The base opens the database with the suite's login; the user set afterwards is the one that
    // appears in the requests to the portal.
    void SetUp() override {
        DemoShellTest::SetUp();
        UsuarioActual = QStringLiteral("ADMIN");
        ClaveUsuario = QStringLiteral("admin");
    }
    void TearDown() override {
        UsuarioActual.clear();
        ClaveUsuario.clear();
        DemoShellTest::TearDown();
    }
    QString Comando() const {
        return QStringLiteral("msedge --app=") + server.baseUrl() + QStringLiteral("/conta?directo=1");
    }
    // Joins the rows of the key into one text, as "DATOS:7". A second row would show up after a
    // comma, so comparing the whole text also proves that the id was not stored twice; without
    // rows the result is empty.
    QString Guardado() const {
        return ScalarText(
            QStringLiteral("SELECT GROUP_CONCAT(GRUPO || ':' || VALOR) FROM TA_CONFIGURACION WHERE "
                           "CLAVE = 'VEXACORE_IDBASE'"));
    }
    static QString Prompt() {
        return QStringLiteral(
                   "Este equipo todavia no tiene configurado el Id de base de VexaCore SaaS.\r\n\r\nEs el "
                   "numero que identifica esta base en VEXA_CENTRAL (Admin > Bases dentro de VexaCore)."
                   "\r\n\r\nSi no lo sabes, consultale al administrador del sistema o escribinos por "
                   "WhatsApp al ") +
               kTelefonoSoporteVexaCore + QStringLiteral(".");
    }
    static constexpr const char* kTituloPrompt = "VexaCore - Falta un dato de configuracion";

    // Members are built in the order written, so the application exists before the folder, the
    // environment and the server below. The base class comes earlier still, which is why
    // CopyFolder() can be used in the next initializers.
    bool application = (EnsureApplication(), true);
    TempFolder emptyFolder;
    ScopedSearchPath path{emptyFolder.path()};
    vb::ScopedApp app{
        vb::AppObject{CopyFolder(), QStringLiteral("CONSULTA"), QStringLiteral("CONSULTA"), {}, {}}};
    vb::ScopedEnviron computer{QStringLiteral("COMPUTERNAME"), QStringLiteral("PC-07")};
    // Together with the empty search path, these blank folders keep a browser installed on the
    // machine from being found.
    vb::ScopedEnviron programFiles{QStringLiteral("ProgramFiles"), QString()};
    vb::ScopedEnviron localAppData{QStringLiteral("LocalAppData"), QString()};
    LocalHttpServer server;
    FakeLauncher launcher;
};

// The portal first answers 428, which makes the program ask for the id, save it and repeat the
// request; the second answer carries the ticket that the launched address must contain.
TEST_F(PortalIdBaseTest, TypedIdIsSavedAndSentOnce) {
    server.Queue({428, "Falta idBaseCentral"});
    server.Queue({200, "TK"});
    DialogScript dialogs;
    dialogs.ExpectInputBox(Prompt(), kTituloPrompt).Answer(QStringLiteral(" 7 "));
    EXPECT_TRUE(AbrirPortal(Comando(), true));

    EXPECT_EQ(Guardado(), QStringLiteral("DATOS:7"));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(server.requests()[0].body.contains("idBaseCentral"));
    // %7C is the encoded bar, so the session name reads CONSULTA|ADMIN|PC-07. The typed " 7 "
    // arrives without its blanks.
    EXPECT_TRUE(server.requests()[1].body.endsWith("&nombreSesion=CONSULTA%7CADMIN%7CPC-07&idBaseCentral=7"));
    ASSERT_EQ(launcher.requests().size(), 1u);
    EXPECT_TRUE(launcher.requests().front().target.endsWith(QStringLiteral("/vb6/consume?t=TK")));
}

TEST_F(PortalIdBaseTest, ExistingRowIsUpdatedAndASecond428IsReported) {
    // The row sits under another group, so the save has to find it by its key alone: the value
    // changes from 3 to 12 and the group stays OTRO.
    ExecRaw(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('OTRO', 'VEXACORE_IDBASE', '3')"));
    server.Queue({428, ""});
    server.Queue({428, "sigue faltando"});
    DialogScript dialogs;
    dialogs.ExpectInputBox(Prompt(), kTituloPrompt).Answer(QStringLiteral("12"));
    dialogs.ExpectMsgBox(ArmarMensajeErrorTicket(
                             428, server.baseUrl() + QStringLiteral("/api/vb6/auth-ticket"), server.baseUrl(),
                             QStringLiteral("conta"), DbPrincipal->gServidor, QStringLiteral("DEMO"),
                             QStringLiteral("ADMIN"), QStringLiteral("sigue faltando")),
                         vb::vbCritical, "VexaCore");
    // True is returned although nothing is launched: the call was dealt with, and the error has
    // already been shown.
    EXPECT_TRUE(AbrirPortal(Comando(), true));
    EXPECT_EQ(Guardado(), QStringLiteral("OTRO:12"));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.requests()[0].body.endsWith("&idBaseCentral=3"));
    EXPECT_TRUE(server.requests()[1].body.endsWith("&idBaseCentral=12"));
    EXPECT_TRUE(launcher.requests().empty());
}

TEST_F(PortalIdBaseTest, AnswersThatSaveNothing) {
    const QString ayuda =
        QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") +
        kTelefonoSoporteVexaCore;
    // Each case gives an answer to the input box, the message it must cause and the icon of that
    // message. The last number passes the numeric check but exceeds 2147483647, the largest 32-bit
    // integer, and so fails only at the save.
    const struct {
        QString respuesta;
        vqtest::TextMatch mensaje;
        int estilo;
    } casos[] = {
        {QString(),
         QStringLiteral("No se configuro el Id de base.\r\n") + ayuda +
             QStringLiteral(" para poder abrir este modulo."),
         vb::vbInformation},
        {QStringLiteral("abc"),
         QStringLiteral("El Id de base tiene que ser un numero.\r\n") + ayuda + QStringLiteral("."),
         vb::vbExclamation},
        {QStringLiteral("0"), "El Id de base no es valido.", vb::vbExclamation},
        {QStringLiteral("-5"), "El Id de base no es valido.", vb::vbExclamation},
        {QStringLiteral("99999999999"), StartingWith(QStringLiteral("No se pudo guardar el Id de base.\r\n")),
         vb::vbCritical},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuesta.toStdString());
        // A server of its own for each case keeps the request count at one: a second request would
        // mean that the program tried again without an id.
        LocalHttpServer portal;
        portal.Queue({428, ""});
        DialogScript dialogs;
        dialogs.ExpectInputBox(Prompt(), kTituloPrompt).Answer(c.respuesta);
        dialogs.ExpectMsgBox(c.mensaje, c.estilo, "VexaCore");
        EXPECT_TRUE(AbrirPortal(
            QStringLiteral("msedge --app=") + portal.baseUrl() + QStringLiteral("/m?directo=1"), true));
        EXPECT_EQ(portal.requests().size(), 1u);
    }
    EXPECT_EQ(Guardado(), QString());
    EXPECT_TRUE(launcher.requests().empty());
}

// A statement that fails saves nothing, so the id is not reported as configured and no second
// request goes out without it.
TEST_F(PortalIdBaseTest, FailedSaveIsReportedAsAFailure) {
    server.Queue({428, ""});
    DialogScript dialogs;
    // The fault is armed from inside the input box, so it meets the statement that saves the id
    // and not the reads that come before the question.
    dialogs.ExpectInputBox(Prompt(), kTituloPrompt)
        .Do([] { vb::ado::FaultSeam::FailNext(*DbPrincipal->gCnn, 1, -2147217900, 229); })
        .Answer(QStringLiteral("7"));
    dialogs.ExpectMsgBox(StartingWith(QStringLiteral("No se pudo guardar el Id de base.\r\n")),
                         vb::vbCritical, "VexaCore");
    EXPECT_TRUE(AbrirPortal(Comando(), true));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(Guardado(), QString());
    EXPECT_TRUE(launcher.requests().empty());
}

}  // namespace
