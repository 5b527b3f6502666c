/*
 * Shows the login window, where the user connects, picks a registered database or registers a new
 * one. MostrarFormAcceso copies the caller's data into the single form held by instancia, shows it
 * modally, copies the boxes back only if Aceptar is set, and deletes the form. Picking an entry of
 * lstBases goes through AsignarDatosBase. CmdRegistrar_Click tests the typed connection on
 * DbPrincipal itself, giving up the session's open connection to do so. InstalarFormularioAcceso
 * must run before the start-up code asks for the form.
 */
#include "frmAcceso.h"

#include "App.h"
#include "BasesRegistradas.h"
#include "CommandButton.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "EstiloFormularios.h"
#include "Events.h"
#include "Files.h"
#include "FuncionesGenerales.h"
#include "Globales.h"
#include "Launcher.h"
#include "MenuExes.h"
#include "ModalShow.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "StorableText.h"
#include "Strings.h"
#include "Twips.h"
#include "VbFont.h"
#include "VbKeys.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

// Gives a reference to the pointer, so FormAcceso can fill it and DescargarAcceso can empty it.
// Null means that no form is loaded.
frmAcceso*& instancia() {
    static frmAcceso* form = nullptr;
    return form;
}

// Positions are in twips, 1440 to the inch, counted from the parent's corner. The parent owns the
// label, so nothing here deletes it.
QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, float x, float y, float w,
                 float h) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    vb::SetGeometryTwips(l, x, y, w, h);
    return l;
}

// The boxes share one height of 330 twips, which is 22 pixels at 96 dpi.
QLineEdit* caja(QWidget* padre, const QString& nombre, const QString& tooltip, float x, float y, float w) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    t->setToolTip(tooltip);
    vb::KeepTextStorable(t);
    vb::SetGeometryTwips(t, x, y, w, 330);
    return t;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, float x, float y, float w,
                   float h) {
    auto* b = new vb::CommandButton(texto, padre);
    b->setObjectName(nombre);
    // Enter is steered from box to box by eventFilter, so no button should be picked as the
    // default for that key.
    b->setAutoDefault(false);
    vb::SetGeometryTwips(b, x, y, w, h);
    return b;
}

}  // namespace

// Builds and wires the controls but loads no data: the list, the cues and the position come from
// Form_Load, which FormAcceso calls right after construction.
frmAcceso::frmAcceso(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // named here are what is asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);

    const QStringList titulos = {QStringLiteral("Control de Acceso"), QStringLiteral("AUTENTICACION"),
                                 QStringLiteral("Conexiones registradas")};
    // The loop index is both the place in the list and the Index property, so the order of titulos
    // must match the uses of Label1[0] to Label1[2] below.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(titulos[i], this);
        l->setObjectName(QStringLiteral("Label1"));
        l->setProperty("Index", i);
        Label1.append(l);
    }
    Label1[0]->setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 15.75, true));
    vb::SetGeometryTwips(Label1[0], 240, 120, 7620, 480);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    vb::SetGeometryTwips(Line1, 240, 645, 7620, 30);

    framAcceso = new QGroupBox(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    vb::SetGeometryTwips(framAcceso, 240, 810, 3900, 4260);

    // Moved into the frame before it is placed, so that 180, 150 count from the frame's corner and
    // not from the window's.
    Label1[1]->setParent(framAcceso);
    Label1[1]->setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 9, true));
    vb::SetGeometryTwips(Label1[1], 180, 150, 3540, 270);

    Label2 = etiqueta(framAcceso, QStringLiteral("Label2"), QStringLiteral("Usuario"), 180, 510, 3540, 240);
    TxtUserId = caja(framAcceso, QStringLiteral("TxtUserId"), QStringLiteral("Ingrese el nombre de usuario"),
                     180, 765, 3540);
    Label3 =
        etiqueta(framAcceso, QStringLiteral("Label3"), QStringLiteral("Contraseña"), 180, 1185, 3540, 240);
    TxtUserPassword = caja(framAcceso, QStringLiteral("TxtUserPassword"),
                           QStringLiteral("Ingrese la contraseña"), 180, 1440, 3540);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown in place of the style's own mask character.
    TxtUserPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Label4 =
        etiqueta(framAcceso, QStringLiteral("Label4"), QStringLiteral("Base de datos"), 180, 1860, 3540, 240);
    TxtDbName = caja(framAcceso, QStringLiteral("TxtDbName"),
                     QStringLiteral("ingrese el nombre de la base de datos"), 180, 2115, 3540);
    Label5 = etiqueta(framAcceso, QStringLiteral("Label5"), QStringLiteral("Servidor"), 180, 2535, 2580, 240);
    TxtServidor = caja(framAcceso, QStringLiteral("TxtServidor"),
                       QStringLiteral("ingrese el nombre del servidor e instancia"), 180, 2790, 2580);
    TxtPuerto =
        caja(framAcceso, QStringLiteral("TxtPuerto"), QStringLiteral("Ingrese el Puerto "), 2880, 2790, 840);
    // The usual SQL Server port; CmdRegistrar_Click falls back to the same number when the box
    // reads as zero.
    TxtPuerto->setText(QStringLiteral("1433"));
    Label6 =
        etiqueta(framAcceso, QStringLiteral("Label6"), QStringLiteral("Plataforma"), 180, 3210, 3540, 240);
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // The position is the value exchanged with the caller, 0 for SQL Server and 1 for ORACLE, so a
    // new platform belongs at the end.
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    vb::SetGeometryTwips(CboPlataformaDB, 180, 3465, 3540, 345);

    Label1[2]->setParent(this);
    Label1[2]->setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 9, true));
    vb::SetGeometryTwips(Label1[2], 4380, 900, 3480, 270);
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 9));
    vb::SetGeometryTwips(lstBases, 4380, 1200, 3480, 3210);
    CmdRegistrar =
        boton(this, QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"), 4380, 4560, 1260, 450);
    CmdLineaComando = boton(this, QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"),
                            5730, 4560, 2130, 450);

    Label7 = etiqueta(this, QStringLiteral("Label7"), kProducto, 240, 5220, 3900, 270);
    Label7->setFont(vb::MakeFont(QStringLiteral("Tahoma"), 8.25, true));
    Label8 = etiqueta(this, QStringLiteral("Label8"), kSitioWeb, 240, 5490, 3900, 270);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 8.25, false, false, true));

    bcAceptar = boton(this, QStringLiteral("bcAceptar"), QStringLiteral("Conectar"), 4380, 5250, 1650, 480);
    bcCancelar = boton(this, QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"), 6210, 5250, 1650, 480);

    // Form_Load reads this size back to centre the window, so it has to be set here first.
    vb::SetGeometryTwips(this, 0, 0, 8100, 5940);

    // Each call puts its second widget right after its first, so the pairs must run from front to
    // back. The chain is explicit because the controls were created in another order: the buttons
    // that accept and cancel come before the list here.
    QWidget::setTabOrder(TxtUserId, TxtUserPassword);
    QWidget::setTabOrder(TxtUserPassword, TxtDbName);
    QWidget::setTabOrder(TxtDbName, TxtServidor);
    QWidget::setTabOrder(TxtServidor, TxtPuerto);
    QWidget::setTabOrder(TxtPuerto, CboPlataformaDB);
    QWidget::setTabOrder(CboPlataformaDB, bcAceptar);
    QWidget::setTabOrder(bcAceptar, bcCancelar);
    QWidget::setTabOrder(bcCancelar, lstBases);
    QWidget::setTabOrder(lstBases, CmdRegistrar);
    QWidget::setTabOrder(CmdRegistrar, CmdLineaComando);

    // TxtPuerto is left out, so Enter does not move the focus from it.
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) t->installEventFilter(this);
    // A QLabel has no clicked signal; the filter turns the mouse release into Label8_Click.
    Label8->installEventFilter(this);
    lstBases->installEventFilter(this);

    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::CmdRegistrar_Click);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::CmdLineaComando_Click);
    connect(lstBases, &QListWidget::itemClicked, this, &frmAcceso::lstBases_Click);
    connect(lstBases, &QListWidget::itemDoubleClicked, this, &frmAcceso::lstBases_DblClick);
    // Keys move the selection after they are pressed: the entry shown follows the highlight.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        // A row of -1 means that nothing is selected. Changes made while llenando_ is set load no
        // entry either.
        if (fila >= 0 && !llenando_) AsignarDatosBase();
    });
    // MensajeInicial clears a box that holds only blanks, which fires textChanged again; the
    // second call finds it empty and stops. TxtUserId is not connected here, as its cue is renewed
    // when it gets the focus.
    for (QLineEdit* t : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(t, &QLineEdit::textChanged, this, [this, t] { MensajeInicial(t); });
}

void frmAcceso::Form_Load() {
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        // Worked in twips: a screen of 1920 by 1080 pixels at 96 dpi is 28800 by 16200, so a form
        // of 8100 by 5940 goes to 14400 - 4050 = 10350 and 8100 - 2970 = 5130.
        const QRectF forma = vb::GeometryTwips(this);
        const float anchoPantalla = vb::PixelsToTwips(pantalla->geometry().width());
        const float altoPantalla = vb::PixelsToTwips(pantalla->geometry().height());
        vb::SetGeometryTwips(this, std::trunc(anchoPantalla / 2 - float(forma.width()) / 2),
                             std::trunc(altoPantalla / 2 - float(forma.height()) / 2), float(forma.width()),
                             float(forma.height()));
    }
    llenarlist();
    MensajeInicial(TxtUserId);
    MensajeInicial(TxtUserPassword);
    MensajeInicial(TxtDbName);
    MensajeInicial(TxtDbName);
    MensajeInicial(TxtServidor);
    AplicarEstiloForm(this, true, -1);
}

// Matches on the object name, so renaming a control in the constructor loses its cue. A null
// pointer or an unlisted box, such as TxtUserPassword, gets an empty text.
QString frmAcceso::TextoGuia(const QLineEdit* c) {
    const QString n = c ? c->objectName() : QString();
    if (n == QLatin1String("TxtUserId")) return QStringLiteral("Ingrese el usuario");
    if (n == QLatin1String("TxtDbName")) return QStringLiteral("ingrese el nombre de la base de datos");
    if (n == QLatin1String("TxtServidor"))
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

void frmAcceso::MensajeInicial(QLineEdit* c) {
    if (!c) return;
    // The cue is shown while the box is empty but is never its text, so nobody reads it as a
    // user, database or server name.
    const QString guia = TextoGuia(c);
    c->setPlaceholderText(guia);
    // A text equal to the cue counts as empty too, so "Ingrese el usuario" in TxtUserId is
    // cleared. Boxes without a cue skip that comparison.
    const bool vacia = vb::Trim(c->text()).isEmpty() || (!guia.isEmpty() && c->text() == guia);
    if (vacia && !c->text().isEmpty()) c->clear();
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == lstBases) {
            // A key that moves the selection reloads through currentRowChanged, once the list has
            // moved; any other key reloads the entry shown, as a click does.
            const int fila = lstBases->currentRow();
            // Queued so that it runs after the list has handled the key, with the row from before
            // the key captured. From row 2, Down leads to row 3 and this does nothing; a key that
            // leaves row 2 selected reloads it.
            QMetaObject::invokeMethod(
                this,
                [this, fila] {
                    if (fila >= 0 && lstBases->currentRow() == fila) AsignarDatosBase();
                },
                Qt::QueuedConnection);
            return false;
        }
        // From TxtServidor the focus jumps to bcAceptar, passing over port and platform, which the
        // Tab key still visits. The event is not consumed here and goes on to the base class.
        if (vb::KeyAscii(tecla) == 13) {
            QWidget* siguiente = nullptr;
            if (objeto == TxtUserId) siguiente = TxtUserPassword;
            if (objeto == TxtUserPassword) siguiente = TxtDbName;
            if (objeto == TxtDbName) siguiente = TxtServidor;
            if (objeto == TxtServidor) siguiente = bcAceptar;
            if (siguiente) siguiente->setFocus(Qt::TabFocusReason);
        }
    } else if (evento->type() == QEvent::FocusIn && objeto == TxtUserId) {
        MensajeInicial(TxtUserId);
    } else if (evento->type() == QEvent::MouseButtonRelease && objeto == Label8) {
        Label8_Click();
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmAcceso::bcAceptar_Click() {
    // UsuarioValido is later called with these two globals, so they are set here, apart from the
    // copy that MostrarFormAcceso makes of the boxes.
    UsuarioActual = TxtUserId->text();
    ClaveUsuario = TxtUserPassword->text();
    Aceptar = true;
    RegistrarBases();
    // Hidden and not closed: closeEvent would set Aceptar back to False, and the caller reads it
    // once the modal display ends.
    hide();
}

void frmAcceso::closeEvent(QCloseEvent* evento) {
    // Closing the window is cancelling it.
    Aceptar = false;
    QWidget::closeEvent(evento);
}

void frmAcceso::bcCancelar_Click() {
    Aceptar = false;
    hide();
}

void frmAcceso::lstBases_Click() {
    AsignarDatosBase();
}

void frmAcceso::lstBases_DblClick() {
    // The entry is loaded first, so that accepting takes the boxes as they stand for the row that
    // was double-clicked.
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::Label8_Click() {
    EjecutarArchivo(kSitioWeb, true);
}

// Runs a command line and waits for its end. True means that it started and finished, whatever its
// exit code; error is written only when it could not start.
bool frmAcceso::EjecutarCmdRegDB(const QString& comando, QString& error) {
    QProcess proceso;
    proceso.startCommand(comando);
    if (!proceso.waitForStarted()) {
        error = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    while (proceso.state() != QProcess::NotRunning) {
        // Waits in slices of 20 ms and handles pending events in between, so the window keeps
        // painting. Clicks are handled too, so other handlers of the form can run before this
        // returns.
        proceso.waitForFinished(20);
        vb::ForceDoEvents();
    }
    return true;
}

// Tests a server and database by opening DbPrincipal's own connection with them; true needs both
// the opening and the closing to succeed. The session's earlier connection is not restored, and
// gOpenFlag is not touched, which is why the state is checked next to the flag.
bool frmAcceso::ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                  const QString& clave, const QString& proveedor) {
    bool existe = true;
    DB_Dll& db = *DbPrincipal;
    // A main connection that is already closed (its flag is not kept in step) is left as it is:
    // closing it again would fail the test of a good connection.
    try {
        if (db.gOpenFlag && db.Cnn().State() != 0) db.Cnn().Close();
    } catch (const vb::VbError&) {
    }
    const QString texto = QStringLiteral("PROVIDER=") + proveedor + QStringLiteral(";") +
                          QStringLiteral("Server=") + servidor + QStringLiteral(";") +
                          QStringLiteral("Database =") + baseDatos + QStringLiteral(";") +
                          QStringLiteral("UId=") + usuario + QStringLiteral(";") + QStringLiteral("Pwd=") +
                          clave + QStringLiteral(";");
    try {
        db.Cnn().Open(texto, QString(), QString(), -1);
    } catch (const vb::VbError&) {
        existe = false;
    }
    if (existe) {
        try {
            db.Cnn().Close();
        } catch (const vb::VbError&) {
            existe = false;
        }
    }
    return existe;
}

// Works in two groups of steps. Those of paso refuse a name already registered, try the connection
// and store the entry; those of fin start the auxiliary program, close the connection and refill
// the list. A refusal returns before fin, whereas an error in paso still leads to it.
void frmAcceso::CmdRegistrar_Click() {
    DB_Dll& db = *DbPrincipal;
    QString nombre;
    QString servidor;

    // The listed errors are passed over and the steps go on. Any other is shown and answered with
    // 0, which leaves the remaining steps of paso.
    auto errorRegistro = [](const vb::VbError& e) {
        switch (e.Number) {
            case 3704:
            case -2147023840:
            case 1056:
            case 440:
            case 20480:
                return vb::kAnswerIgnore;
            default:
                break;
        }
        vb::Dialogs().MsgBox(QStringLiteral("SQL Server start failed.  ") + QStringLiteral("\r") +
                                 QStringLiteral("SQL-DMO error:  ") + vb::Str(vb::Variant(e.Number)) +
                                 QStringLiteral(" ") + e.Description,
                             vb::vbOKOnly);
        return 0;
    };

    vb::Steps paso(errorRegistro);
    paso([&] { nombre = NombreConexion(TxtDbName->text(), TxtServidor->text()); });
    // DatosBase reports through the global ServidorBase. It is cleared first, because a server
    // left from an earlier entry would make a new name look registered.
    paso([&] {
        ServidorBase.clear();
        DatosBase(nombre);
    });
    paso([&] {
        if (vb::Trim(ServidorBase).isEmpty()) return vb::Flow::Next;
        vb::Dialogs().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                             vb::vbInformation, QStringLiteral("Atencion"));
        return vb::Flow::Exit;
    });
    // Left without a failure means the Flow::Exit of the step above: the name exists and there is
    // nothing to do. Left by an error, the procedure skips the test and goes on to the fin steps.
    if (paso.left() && !paso.failed()) return;
    bool probar = !paso.left();
    if (probar) {
        paso([&] {
            // A port that reads as zero becomes 1433; 1500 stays 1500.
            const vb::Currency puerto = gFunciones->TextoANumero(TxtPuerto->text());
            PuertoBase = puerto.scaled == 0 ? vb::Variant(1433) : vb::Variant(puerto);
        });
        paso([&] {
            for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
                t->setText(vb::Trim(t->text()));
        });
        paso([&] { servidor = TxtServidor->text(); });
        bool conectada = false;
        paso([&] {
            const QString base = vb::UCase(TxtDbName->text());
            conectada = ExisteBaseDeDatos(servidor, base, base, base, QStringLiteral("SQLOLEDB"));
        });
        // Second try, now with the typed user and password, made only when the first did not
        // connect and no error has left the steps.
        if (!paso.left() && !conectada) {
            paso([&] {
                if (db.gOpenFlag && db.Cnn().State() != 0) db.Cnn().Close();
            });
            paso([&] {
                // From here DbPrincipal describes the typed connection, even if opening it fails.
                // CicloAcceso later compares the form with gDBName and gServidor, so what is
                // stored here decides whether it sees another database.
                db.gServidor = TxtServidor->text();
                db.gUsuario = TxtUserId->text();
                db.gUserPassWord = TxtUserPassword->text();
                db.gDBName = TxtDbName->text();
            });
            paso([&] { db.OpenServerADODB(false, 3, QString(), true, true); });
            paso([&] {
                conectada = db.gOpenFlag;
                if (conectada) return vb::Flow::Next;
                vb::Dialogs().MsgBox(
                    QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                        QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                    vb::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
                return vb::Flow::Exit;
            });
        }
        // A refused connection has already shown its message and ends here, so neither the
        // auxiliary program nor the refill of the list follows.
        if (paso.left() && !paso.failed()) return;
        if (conectada) {
            paso([&] {
                const QString base = TxtDbName->text();
                GrabarLineaBases(nombre, base, base, base, TxtServidor->text(), false);
            });
        }
    }

    // Whatever happened above, the auxiliary program, the closing and the list run. An error here
    // is reported and passed over, so it cannot bring the procedure back to this point forever.
    auto errorFinal = [&](const vb::VbError& e) {
        // An answer of 0 would leave the remaining steps. Turned into ignore, a failure to start
        // ODBC.exe still lets the closing and the list follow.
        const int r = errorRegistro(e);
        return r == 0 ? vb::kAnswerIgnore : r;
    };
    vb::Steps fin(errorFinal);
    fin([&] {
        const QString carpeta = gFunciones->NormalizarRuta(vb::App().Path);
        // Started only if it is in the application folder. servidor is still empty when an error
        // left paso before the box was read.
        if (ExisteArchivo(carpeta + QStringLiteral("ODBC.exe")))
            vb::Shell(carpeta + QStringLiteral("ODBC.exe ") + QStringLiteral("Server=") + servidor +
                          QStringLiteral(";DB=") + db.gDBName + QStringLiteral(";"),
                      6);
    });
    // Closing a connection that is already closed raises 3704, which errorRegistro passes over.
    // CicloAcceso opens the connection again after the form returns.
    fin([&] { db.Cnn().Close(); });
    fin([&] { llenarlist(); });
}

frmAcceso& FormAcceso() {
    if (!instancia()) {
        // Stored before Form_Load runs, so a call to FormAcceso made during the loading finds this
        // form and does not build a second one.
        instancia() = new frmAcceso();
        instancia()->Form_Load();
    }
    return *instancia();
}

bool AccesoCargado() {
    return instancia() != nullptr;
}

void DescargarAcceso() {
    frmAcceso* form = instancia();
    if (!form) return;
    // Emptied before hiding and deleting, so AccesoCargado already answers false to code that runs
    // meanwhile, and a nested call returns at once.
    instancia() = nullptr;
    form->hide();
    delete form;
}

void MostrarFormAcceso(DatosFormularioAcceso& datos) {
    // Set before the early returns below, so each of them reads as a cancelled form.
    datos.Aceptar = false;
    // A form already on screen belongs to an outer call; refilling or deleting it here would pull
    // it from under that call.
    if (AccesoCargado() && FormAcceso().isVisible()) return;
    frmAcceso& form = FormAcceso();
    form.TxtDbName->setText(datos.TxtDbName);
    form.TxtServidor->setText(datos.TxtServidor);
    form.TxtUserId->setText(datos.TxtUserId);
    form.TxtUserPassword->setText(datos.TxtUserPassword);
    form.CboPlataformaDB->setCurrentIndex(datos.CboPlataformaDB > 0 ? 1 : 0);
    form.MensajeInicial(form.TxtUserId);
    vb::ShowModal(&form);
    // If the form was unloaded while it was shown, the reference no longer points to a live
    // object, so this test must come before any use of it.
    if (!AccesoCargado()) return;
    datos.Aceptar = form.Aceptar;
    // After a cancel the caller's data keeps the values it came with; only Aceptar tells the
    // outcome.
    if (datos.Aceptar) {
        datos.TxtDbName = form.TxtDbName->text();
        datos.TxtServidor = form.TxtServidor->text();
        datos.TxtUserId = form.TxtUserId->text();
        datos.TxtUserPassword = form.TxtUserPassword->text();
        datos.CboPlataformaDB = form.CboPlataformaDB->currentIndex();
    }
    // Deleted after each use, so the next call builds a new form and its Form_Load fills the list
    // again.
    DescargarAcceso();
}

// The start-up code knows only DatosFormularioAcceso and calls the form through this handler, so
// it does not depend on the window class.
void InstalarFormularioAcceso() {
    SetFormularioAcceso([](DatosFormularioAcceso& datos) { MostrarFormAcceso(datos); });
}
