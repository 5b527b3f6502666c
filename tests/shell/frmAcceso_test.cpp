/*
 * Checks the login form, both as built and as a modal dialog driven by a scripted user. In the
 * modal tests a callback is first registered with script.OnModalForm under the form's name; the
 * later call that shows the form blocks while the callback types and clicks, and the results are
 * checked once it returns. DatosFormularioAcceso carries the starting values in and the answer
 * out, with Aceptar telling acceptance from cancellation. The accepted user and password also land
 * in the globals UsuarioActual and ClaveUsuario. Two tests go through the data layer instead,
 * which reaches the form only after it has been installed.
 */
#include "FormulariosShell.h"
#include "ShellFixture.h"
#include "Twips.h"
#include "frmReconectar.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace shelltest;
using vqtest::StartingWith;

// Existing BASES.TXT, so Conectar does not register anything.
QByteArray UnaBase() {
    // Built on each call because it needs gFunciones at run time. One test compares the file with
    // a second call's result, so Encriptar must give the same output for the same input.
    return "VENTAS / SRV01,ventas,ventas," + gFunciones->Encriptar(QStringLiteral("ventas")).toLatin1() +
           ",srv01\r\n";
}

class LoginForm : public ShellTest {};

// The next control that Tab reaches.
QWidget* SiguienteTab(QWidget* w) {
    // The focus chain is a ring, so coming back to w means that no other widget qualifies.
    // Visibility is not tested, which lets this work on a form that was never shown.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled()) return n;
    return nullptr;
}

TEST_F(LoginForm, ControlsCaptionsGeometryAndTabOrder) {
    frmAcceso f;  // as designed, before the style engine sets its fonts
    EXPECT_EQ(f.objectName(), QStringLiteral("frmAcceso"));
    // Only the size is compared, not the position. At 15 twips per pixel, 8100 x 5940 is 540 x 396
    // pixels.
    EXPECT_EQ(vb::GeometryTwips(&f).size(), QSizeF(8100, 5940));
    // ASSERT rather than EXPECT, because the next lines index the three elements.
    ASSERT_EQ(f.Label1.size(), 3);
    EXPECT_EQ(f.Label1[0]->text(), QStringLiteral("Control de Acceso"));
    EXPECT_EQ(f.Label1[1]->text(), QStringLiteral("AUTENTICACION"));
    EXPECT_EQ(f.Label1[2]->text(), QStringLiteral("Conexiones registradas"));
    const std::pair<QLabel*, const char*> rotulos[] = {{f.Label2, "Usuario"},
                                                       {f.Label3, "Contraseña"},
                                                       {f.Label4, "Base de datos"},
                                                       {f.Label5, "Servidor"},
                                                       {f.Label6, "Plataforma"}};
    for (const auto& [l, texto] : rotulos) EXPECT_EQ(l->text(), QString::fromUtf8(texto));
    const std::pair<QLineEdit*, const char*> cajas[] = {
        {f.TxtUserId, "Ingrese el nombre de usuario"},
        {f.TxtUserPassword, "Ingrese la contraseña"},
        {f.TxtDbName, "ingrese el nombre de la base de datos"},
        {f.TxtServidor, "ingrese el nombre del servidor e instancia"},
        {f.TxtPuerto, "Ingrese el Puerto "}};
    for (const auto& [c, tip] : cajas)
        EXPECT_EQ(c->toolTip(), QString::fromUtf8(tip)) << c->objectName().toStdString();
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1433"));
    ASSERT_EQ(f.CboPlataformaDB->count(), 2);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), QStringLiteral("SQL Server"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), QStringLiteral("ORACLE"));
    EXPECT_EQ(f.bcAceptar->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(f.bcCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(f.CmdRegistrar->text(), QStringLiteral("Registrar"));
    EXPECT_EQ(f.CmdLineaComando->text(), QStringLiteral("Crear Acceso Directo"));
    EXPECT_EQ(f.Label7->text(), frmAcceso::kProducto);
    EXPECT_EQ(f.Label8->text(), frmAcceso::kSitioWeb);
    EXPECT_EQ(f.Label7->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(f.lstBases->font().family(), QStringLiteral("Segoe UI"));
    // The lookup goes by objectName and is recursive, so it also finds controls nested in
    // framAcceso and fails if a name is changed while the member pointer stays valid.
    for (const char* nombre : {"TxtUserId", "TxtUserPassword", "TxtDbName", "TxtServidor", "TxtPuerto",
                               "CboPlataformaDB", "lstBases", "bcAceptar", "bcCancelar", "CmdRegistrar",
                               "CmdLineaComando", "Label8", "Label7", "framAcceso", "Line1"})
        EXPECT_NE(f.findChild<QWidget*>(QLatin1String(nombre)), nullptr) << nombre;
    // The credentials sit in the frame; every box fits inside it and inside the form.
    EXPECT_EQ(f.TxtUserId->parentWidget(), f.framAcceso);
    EXPECT_EQ(vb::GeometryTwips(f.TxtUserId), QRectF(180, 765, 3540, 330));
    // findChildren also returns the inner widgets that Qt builds inside composite controls such as
    // the combo box; the parent test skips those and leaves the form's own controls and the
    // frame's.
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (w->parentWidget() != &f && w->parentWidget() != f.framAcceso) continue;
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_EQ(SiguienteTab(f.TxtUserId), f.TxtUserPassword);
    EXPECT_EQ(SiguienteTab(f.TxtUserPassword), f.TxtDbName);
    EXPECT_EQ(SiguienteTab(f.TxtDbName), f.TxtServidor);
    EXPECT_EQ(SiguienteTab(f.TxtServidor), f.TxtPuerto);
}

TEST_F(LoginForm, ConectarStoresTheTypedValuesAndTheCallerReadsThemBack) {
    EscribirBytes(Bases(), UnaBase());
    // Must be registered before MostrarFormAcceso, which does not return until the form is closed.
    script.OnModalForm(QStringLiteral("frmAcceso"), [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        EXPECT_EQ(f->TxtDbName->text(), QStringLiteral("VIEJA"));
        EXPECT_EQ(f->TxtUserPassword->text(), QStringLiteral("clave"));
        f->TxtUserId->setText(QStringLiteral(" ana "));
        f->TxtUserPassword->setText(QStringLiteral("secreta "));
        f->TxtDbName->setText(QStringLiteral("NUEVA"));
        f->TxtServidor->setText(QStringLiteral("SRV02:1444"));
        f->CboPlataformaDB->setCurrentIndex(1);
        // Keeps a picture of the filled form for viewing; the result of save is ignored, so an
        // unwritable path does not fail the test.
        f->grab().save(QStringLiteral("/tmp/shell-ui-login.png"));
        f->bcAceptar->click();
    });
    // Aceptar starts false, so the true expected afterwards has to come from the click on
    // Conectar.
    DatosFormularioAcceso datos{QStringLiteral("VIEJA"),
                                QStringLiteral("SRV01"),
                                QStringLiteral("pepe"),
                                QStringLiteral("clave"),
                                0,
                                false};
    MostrarFormAcceso(datos);
    EXPECT_TRUE(datos.Aceptar);
    EXPECT_EQ(datos.TxtDbName, QStringLiteral("NUEVA"));
    EXPECT_EQ(datos.TxtServidor, QStringLiteral("SRV02:1444"));
    EXPECT_EQ(datos.CboPlataformaDB, 1);
    EXPECT_EQ(UsuarioActual, QStringLiteral(" ana "));  // as typed, untrimmed
    EXPECT_EQ(ClaveUsuario, QStringLiteral("secreta "));
    EXPECT_FALSE(AccesoCargado());
    // The file already held a record, so connecting to NUEVA, which is not in it, must leave its
    // bytes as they were.
    EXPECT_EQ(LeerBytes(Bases()), UnaBase());
}

TEST_F(LoginForm, CancelarAndClosingTheWindowAnswerFalseAndKeepTheSession) {
    EscribirBytes(Bases(), UnaBase());
    UsuarioActual = QStringLiteral("pepe");
    // One turn per way out: the Cancelar button first, then closing the window.
    for (bool cerrar : {false, true}) {
        script.OnModalForm(QStringLiteral("frmAcceso"), [cerrar](QWidget* w) {
            auto* f = static_cast<frmAcceso*>(w);
            f->TxtUserId->setText(QStringLiteral("otro"));
            // Set to true beforehand so that leaving the form has to reset it; otherwise an
            // untouched default could pass for a cancel.
            f->Aceptar = true;
            if (cerrar)
                f->close();
            else
                f->bcCancelar->click();
        });
        // Aceptar goes in as true too, so a stale input cannot be mistaken for the answer.
        DatosFormularioAcceso datos{QStringLiteral("DB"), QStringLiteral("SRV"), UsuarioActual, {}, 0, true};
        MostrarFormAcceso(datos);
        EXPECT_FALSE(datos.Aceptar) << cerrar;
        EXPECT_EQ(datos.TxtDbName, QStringLiteral("DB"));
        EXPECT_EQ(UsuarioActual, QStringLiteral("pepe"));
    }
}

TEST_F(LoginForm, CueTextsArePlaceholdersAndNeverReadAsValues) {
    EscribirBytes(Bases(), UnaBase());
    script.OnModalForm(QStringLiteral("frmAcceso"), [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        EXPECT_EQ(f->TxtUserId->text(), QString());
        EXPECT_EQ(f->TxtUserId->placeholderText(), QStringLiteral("Ingrese el usuario"));
        // The cue handed in as a value is no value.
        EXPECT_EQ(f->TxtDbName->text(), QString());
        EXPECT_EQ(f->TxtDbName->placeholderText(), QStringLiteral("ingrese el nombre de la base de datos"));
        EXPECT_EQ(f->TxtServidor->text(), QString());
        EXPECT_EQ(f->TxtServidor->placeholderText(),
                  QStringLiteral("ingrese el nombre del servidor e instancia"));
        EXPECT_EQ(f->TxtUserPassword->placeholderText(), QString());
        // Typing only blanks, or deleting everything, brings the cue back.
        f->TxtServidor->setText(QStringLiteral("SRV"));
        // The form reacts to the text change at once: "SRV" becomes three blanks, and the read on
        // the next line already gives an empty text.
        f->TxtServidor->setText(QStringLiteral("   "));
        EXPECT_EQ(f->TxtServidor->text(), QString());
        f->bcAceptar->click();
    });
    // The database arrives as the cue text itself and the server as two blanks; both must count as
    // empty. Accepting with every text box empty still gives Aceptar true.
    DatosFormularioAcceso datos{
        QStringLiteral("ingrese el nombre de la base de datos"), QStringLiteral("  "), {}, {}, 0, false};
    MostrarFormAcceso(datos);
    EXPECT_TRUE(datos.Aceptar);
    EXPECT_EQ(datos.TxtDbName, QString());
    EXPECT_EQ(datos.TxtServidor, QString());
    EXPECT_EQ(datos.TxtUserId, QString());
    EXPECT_EQ(UsuarioActual, QString());
}

TEST_F(LoginForm, EnterMovesTheFocusOnAndDoesNotPressConectar) {
    EscribirBytes(Bases(), UnaBase());
    script.OnModalForm(QStringLiteral("frmAcceso"), [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        // Without an active window, setFocus only records the focus child and no real focus change
        // takes place.
        QApplication::setActiveWindow(f);
        // Enter does not follow the Tab order to its end: from TxtServidor Tab goes to TxtPuerto,
        // while Enter jumps straight to bcAceptar.
        const std::pair<QLineEdit*, QWidget*> pasos[] = {{f->TxtUserId, f->TxtUserPassword},
                                                         {f->TxtUserPassword, f->TxtDbName},
                                                         {f->TxtDbName, f->TxtServidor},
                                                         {f->TxtServidor, f->bcAceptar}};
        for (const auto& [desde, hacia] : pasos) {
            desde->setFocus();
            // A new event for each step, since the accepted flag of a delivered one would carry
            // over. sendEvent delivers synchronously and takes no ownership, so a local object
            // will do.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(desde, &enter);
            EXPECT_EQ(f->focusWidget(), hacia) << desde->objectName().toStdString();
        }
        // The last Enter put the focus on bcAceptar; a form still open with Aceptar false shows
        // that the button was not pressed as well.
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->Aceptar);
        // The form has to be closed here, or MostrarFormAcceso would never return.
        f->bcCancelar->click();
    });
    DatosFormularioAcceso datos;
    MostrarFormAcceso(datos);
    EXPECT_FALSE(datos.Aceptar);
}

TEST_F(LoginForm, TheDataLayerConnectsToTheServerAndDatabaseChangedOnTheForm) {
    EscribirBytes(Bases(), UnaBase());
    const QString servidor = ServidorConBase(QStringLiteral("EMPRESA"));
    InstalarFormularioAcceso();
    script.OnModalForm(QStringLiteral("frmAcceso"), [servidor](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        EXPECT_EQ(f->TxtServidor->text(), QStringLiteral("SRV_VIEJO"));
        f->TxtServidor->setText(servidor);
        f->TxtDbName->setText(QStringLiteral("EMPRESA"));
        f->TxtUserId->setText(QStringLiteral("ana"));
        f->bcAceptar->click();
    });
    DB_Dll& db = *DbPrincipal;
    // These two fields seed the form, as the SRV_VIEJO check in the callback shows. What is typed
    // there is written back to them and used for the connection.
    db.gServidor = QStringLiteral("SRV_VIEJO");
    db.gDBName = QStringLiteral("VIEJA");
    db.OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gServidor, servidor);
    EXPECT_EQ(db.gDBName, QStringLiteral("EMPRESA"));
    // 1 is the ADO state for an open connection.
    EXPECT_EQ(db.Cnn().State(), 1);
    EXPECT_EQ(UsuarioActual, QStringLiteral("ana"));
    // The installed form would outlive this test, and LoginForm has no TearDown of its own to
    // remove it.
    SetFormularioAcceso({});
}

TEST_F(LoginForm, AFormAlreadyOnTheScreenIsNotShownAgain) {
    EscribirBytes(Bases(), UnaBase());
    script.OnModalForm(QStringLiteral("frmAcceso"), [](QWidget* w) {
        // The nested request starts with Aceptar true, so the false expected below proves that it
        // was answered as a refusal and not just left alone. The outer form must still accept
        // afterwards.
        DatosFormularioAcceso interior{QStringLiteral("X"), {}, {}, {}, 0, true};
        MostrarFormAcceso(interior);
        EXPECT_FALSE(interior.Aceptar);
        static_cast<frmAcceso*>(w)->bcAceptar->click();
    });
    DatosFormularioAcceso datos;
    MostrarFormAcceso(datos);
    EXPECT_TRUE(datos.Aceptar);
}

}  // namespace

namespace {

using namespace shelltest;

// Clears the installed hooks in TearDown, which GoogleTest runs even after a failed assertion, so
// they do not leak into later tests. The base teardown comes last.
class FormulariosInstalados : public ShellTest {
protected:
    void TearDown() override {
        SetFormularioAcceso({});
        SetEstiloFormReconectar({});
        ShellTest::TearDown();
    }
};

TEST_F(FormulariosInstalados, TheDataLayerShowsTheLoginFormOnceInstalled) {
    EscribirBytes(Bases(), {});
    DatosFormularioAcceso antes;
    MostrarAcceso(antes);  // nothing installed: counts as cancelled, nothing shown
    EXPECT_FALSE(antes.Aceptar);

    // From here the same MostrarAcceso call that was refused above opens the form and brings back
    // the typed database.
    InstalarFormulariosShell();
    script.OnModalForm(QStringLiteral("frmAcceso"), [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        f->TxtDbName->setText(QStringLiteral("EMPRESA"));
        f->bcAceptar->click();
    });
    DatosFormularioAcceso datos;
    MostrarAcceso(datos);
    EXPECT_TRUE(datos.Aceptar);
    EXPECT_EQ(datos.TxtDbName, QStringLiteral("EMPRESA"));
}

}  // namespace
