/*
 * Owns the program's shared database objects and opens their ADO connections, either to a server
 * or to a local Access file. Opening runs as small steps under an error handler, which may repair
 * the state and ask for the failed step again, or give up. The login form is reached through a
 * replaceable callback, so this code does not depend on a particular window. Connection text,
 * login fields and the open flag are members that the steps, the handler and the form step all
 * update.
 */
#include "DB_Dll.h"

#include "App.h"
#include "ClsDialogo.h"
#include "ClsFunciones.h"
#include "Conversions.h"
#include "DialogService.h"
#include "FormularioAcceso.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"

AutoGlobal<DB_Dll> DbPrincipal;
AutoGlobal<DB_Dll> DbEstadisticas;
AutoGlobal<DB_Dll> DbSecundaria;
AutoGlobal<DB_Dll> DbRSQL;

// Releases the four shared objects at a point the program chooses, rather than leaving it to the
// order in which globals are destroyed.
void LiberarBasesDeDatos() {
    DbPrincipal.Release();
    DbEstadisticas.Release();
    DbSecundaria.Release();
    DbRSQL.Release();
}

namespace {

constexpr long kObjetoAbierto = 3705;
const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");

// The callback lives in a function-local static, so it is constructed on first use and is ready
// even if another global's initialisation asks for it.
MostrarFormularioAcceso& formularioAcceso() {
    static MostrarFormularioAcceso mostrar;
    return mostrar;
}

// Null, empty and unconvertible values all count as false, so callers need no error handling of
// their own.
bool esVerdadero(const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return false;
    try {
        return v.toBool();
    } catch (const vb::VbError&) {
        return false;
    }
}

}  // namespace

// Installs a new callback and hands back the previous one, so a caller can put it back afterwards.
MostrarFormularioAcceso SetFormularioAcceso(MostrarFormularioAcceso mostrar) {
    MostrarFormularioAcceso previo = std::move(formularioAcceso());
    formularioAcceso() = std::move(mostrar);
    return previo;
}

void MostrarAcceso(DatosFormularioAcceso& datos) {
    // Cleared before the form runs, so with no callback installed, or a form that never sets it,
    // the result is a cancel.
    datos.Aceptar = false;
    if (formularioAcceso()) formularioAcceso()(datos);
}

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

// Creates the connection object on first use without opening it. Later calls return the same
// object for as long as gCnn holds it.
vb::ado::Connection& DB_Dll::Cnn() {
    if (!gCnn) gCnn = std::make_shared<vb::ado::Connection>();
    return *gCnn;
}

// Created on first use and owned by this object, so the reference must not outlive it.
ClsFunciones& DB_Dll::Funciones() {
    if (!mFunciones) mFunciones = std::make_unique<ClsFunciones>();
    return *mFunciones;
}

bool DB_Dll::ConexionOracle(bool despuesDelPrimero) const {
    // Reads gCnn directly instead of calling Cnn(), so asking the question does not create a
    // connection. Without one the text is empty and the answer is false.
    const QString texto = gCnn ? gCnn->ConnectionString() : QString();
    const int p = vb::InStr(texto, QStringLiteral("ORACLE"), vb::vbTextCompare);
    // Positions count from 1. Text that begins with "Oracle" gives p = 1, which passes the plain
    // test but not the stricter one; "Provider=OraOLEDB.Oracle.1" gives 19 and passes both.
    return despuesDelPrimero ? p > 1 : p > 0;
}

QString DB_Dll::pJETOLEDB40() const {
    return QStringLiteral("Microsoft.Jet.OLEDB.4.0");
}

QString DB_Dll::pJETOLEDB35() const {
    return QStringLiteral("Microsoft.Jet.OLEDB.3.51");
}

QString DB_Dll::pSQLOLEDB() const {
    return QStringLiteral("SQLOLEDB");
}

QString DB_Dll::ArmarConexionServidor() const {
    // A "#" anywhere in the server name selects Oracle. That text names only the database and
    // login, and returns before the timeout and gExtended are added.
    if (vb::InStr(gServidor, QStringLiteral("#"), vb::vbTextCompare) > 0) {
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + gDBName +
               QStringLiteral(";User Id=") + gUsuario + QStringLiteral(";Password=") + gUserPassWord +
               QStringLiteral(";");
    }
    QString texto = QStringLiteral("PROVIDER=") + pSQLOLEDB() + QStringLiteral(";") +
                    QStringLiteral("Server=") + gServidor + QStringLiteral(";") +
                    QStringLiteral("Database =") + gDBName + QStringLiteral(";") + QStringLiteral("UId=") +
                    gUsuario + QStringLiteral(";") + QStringLiteral("Pwd=") + gUserPassWord +
                    QStringLiteral(";");
    // The check looks at the text built so far, before gExtended is appended.
    if (vb::InStr(texto, QStringLiteral("Connect Timeout="), vb::vbTextCompare) == 0)
        texto += QStringLiteral("Connect Timeout=5;");
    return texto + gExtended;
}

// Shows the form filled with current values and copies the answers into the members only when
// accepted. A cancel leaves database, server and login as they were and only clears gOpenFlag.
bool DB_Dll::PasoFormularioAcceso() {
    DatosFormularioAcceso datos;
    datos.TxtDbName = gDBName;
    datos.TxtServidor = gServidor;
    datos.TxtUserId = UsuarioActual;
    datos.TxtUserPassword = ClaveUsuario;
    datos.CboPlataformaDB = 0;
    MostrarAcceso(datos);
    if (datos.Aceptar) {
        gOpenFlag = true;
        gDBName = datos.TxtDbName;
        gServidor = datos.TxtServidor;
        // The suite's database login is the database name, as user and as password.
        gUsuario = datos.TxtDbName;
        gUserPassWord = datos.TxtDbName;
        if (datos.CboPlataformaDB > 0) {
            gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
            // ArmarConexionServidor recognises Oracle by the "#", so it is added here: "SRV1"
            // becomes "SRV1#", and a name that already has one is not changed.
            if (vb::InStr(gServidor, QStringLiteral("#")) == 0) gServidor += QStringLiteral("#");
        } else {
            gProveedor = DbPrincipal->pSQLOLEDB();
        }
    } else {
        gOpenFlag = false;
    }
    return gOpenFlag;
}

// Prepares the connection text, opens the connection and then, if asked, works out gEsAdmin. With
// MuestraError false, failures show no message and are visible only through gOpenFlag.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString,
                             bool ValidaAdmin, bool MuestraError) {
    bool cerradoUnaVez = false;

    // An already open connection (3705) is closed and the step repeated, once per call.
    auto cerrarYRepetir = [&](const vb::VbError& e) {
        // The flag limits this to one close per call; otherwise a connection that stays open would
        // repeat the step forever.
        if (e.Number != kObjetoAbierto || cerradoUnaVez) return false;
        cerradoUnaVez = true;
        try {
            Cnn().Close();
        } catch (const vb::VbError&) {
        }
        // True even if Close failed: the repeated step then shows whether the connection is
        // usable.
        return true;
    };

    auto handler = [&](const vb::VbError& e) -> int {
        if (!MuestraError) {
            if (cerrarYRepetir(e)) return vb::kAnswerRetry;
            gOpenFlag = false;
            return 0;
        }
        vb::ado::Errors& errores = Cnn().Errors();
        // Errors reported by the provider get the detailed question with a chance to log in again.
        // Others, raised before the provider answered, fall through to the plain message.
        if (errores.Count() > 0) {
            const vb::ado::Error primero = errores.Item(0);
            const QString texto =
                QStringLiteral(" Estado de Sql: ") + primero.SQLState + kCR +
                QStringLiteral("Numero de Error: ") + QString::number(primero.Number) + kCR +
                QStringLiteral("Descripcion: ") + primero.Description + kCR +
                QStringLiteral("Codigo Nativo: ") + QString::number(primero.NativeError) + kCR + kCRLF +
                QStringLiteral("Nombre de Proceso: ") + vb::App().EXEName + kCR + kCRLF + kCRLF +
                QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCRLF +
                QStringLiteral(
                    "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                    "instancia, por ejemplo : ") +
                DbPrincipal->gServidor + QStringLiteral("\\VEXATV") + kCRLF +
                QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") +
                DbPrincipal->gUsuario + QStringLiteral(" existe") + kCRLF + kCRLF + kCRLF +
                QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
            const int respuesta = vb::Dialogs().MsgBox(texto, vb::vbYesNo + vb::vbCritical,
                                                       QStringLiteral(" Error de Conexion a Base de Datos"));
            if (respuesta == vb::vbYes) {
                // Emptied so that a later failure is not described with this one's details.
                errores.Clear();
                // After a cancel the form step has already cleared gOpenFlag.
                if (!PasoFormularioAcceso()) return 0;
                gConnString = ArmarConexionServidor();
                // The failed step reads gConnString when it runs, so the repeat uses the text just
                // rebuilt.
                return vb::kAnswerRetry;
            }
            gOpenFlag = false;
            return 0;
        }
        if (cerrarYRepetir(e)) return vb::kAnswerRetry;
        vb::Dialogs().MsgBox(e.Description, vb::vbOKOnly);
        // The flag must not claim a connection that did not open.
        gOpenFlag = gCnn && gCnn->State() == vb::ado::adStateOpen;
        return 0;
    };

    vb::Steps paso(handler);
    // Set in advance; the handler takes it back when a step fails.
    paso([&] { gOpenFlag = true; });
    paso([&] {
        if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
    });
    // A non-blank ConnString is used as given. Otherwise the text is built from the members.
    paso([&] { gConnString = vb::Trim(ConnString).isEmpty() ? ArmarConexionServidor() : ConnString; });
    if (PideParametrosSQL) {
        bool aceptado = false;
        paso([&] { aceptado = PasoFormularioAcceso(); });
        if (!aceptado) return;
        // Built again because the form may have changed the server, database or login.
        paso([&] { gConnString = ArmarConexionServidor(); });
    }
    paso([&] { Cnn(); });
    // ADO accepts this setting only while the connection is closed, so it must come before Open.
    paso([&] { gCnn->SetConnectionTimeout(3); });
    paso([&] { gCnn->SetCursorLocation(lCursor); });
    paso([&] { gCnn->Open(gConnString, QString(), QString(), -1); });
    if (!ValidaAdmin) {
        paso([&] { gEsAdmin = true; });
        return;
    }
    // Without a database name there is no user table to consult, and gEsAdmin keeps its earlier
    // value.
    if (vb::Trim(gDBName).isEmpty()) return;
    bool hayUsuarios = false;
    paso([&] { gCnn->SetDefaultDatabase(gDBName); });
    paso([&] { hayUsuarios = DbPrincipal->ExisteTablaDB(QStringLiteral("TA_USUARIOS")); });
    // hayUsuarios also stays false if the lookup step failed, so the query below runs only when
    // the table was found.
    if (paso.left() || !hayUsuarios) return;
    if (!MuestraError) {
        paso([&] { gEsAdmin = true; });
        return;
    }
    QString administrador;
    paso([&] {
        vb::Variant tipo(8);
        administrador =
            DatosTabla(QStringLiteral("ta_usuarios"), UsuarioActual, QStringLiteral("Administrador"),
                       QStringLiteral("nombre"), tipo, QString(), true, false)
                .toString();
    });
    // Val reads leading digits and gives 0 for empty text, so "1" means administrator while "" or
    // "0" does not.
    paso([&] { gEsAdmin = vb::Val(administrador) == 1; });
}

// Tries to open the file, and starts over whenever the handler obtained something new to try:
// another file or a password. It ends on success, on a cancel, or after reporting an error.
void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    // Declared outside the loop so that it survives a restart.
    QString clausulaClave;  // the latest password clause, added after a refused password
    bool claveGuardadaUsada = false;

    auto elegirArchivo = [&]() {
        if (!CmdDlg) CmdDlg = std::make_shared<ClsDialogo>();
        CmdDlg->TituloDialogo(QStringLiteral("Buscar Base de Datos"));
        CmdDlg->FiltroDialogo(QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
        CmdDlg->MostrarAbrir();
        gDBName = CmdDlg->NombreArchivo();
        // The name is taken over even on a cancel, so callers must look at the result and not at
        // gDBName.
        return !CmdDlg->DialogoCancelado();
    };

    // Each pass builds the text again, which is how a new file name or password gets into it.
    for (;;) {
        bool reiniciar = false;
        auto handler = [&](const vb::VbError& e) -> int {
            vb::ado::Errors& errores = Cnn().Errors();
            if (errores.Count() > 0) {
                const QString estado = errores.Item(0).SQLState;
                if (estado == QLatin1String("3024") || estado == QLatin1String("3051") ||
                    estado == QLatin1String("3044")) {
                    // These file errors lead to choosing another database; a cancel leaves
                    // reiniciar false and ends the loop.
                    reiniciar = elegirArchivo();
                    return 0;
                }
                if (estado == QLatin1String("3031")) {
                    // With gIgnoraPassWord set the user is not asked and the stored password is
                    // used instead.
                    if (esVerdadero(gIgnoraPassWord)) {
                        // The stored password is tried once; refused again, it is reported below.
                        if (!claveGuardadaUsada) {
                            claveGuardadaUsada = true;
                            clausulaClave = QStringLiteral("Jet OLEDB:Database Password=") + gUserPassWord +
                                            QStringLiteral(";");
                            reiniciar = true;
                            return 0;
                        }
                    } else {
                        const QString clave = vb::Dialogs().InputBox(QStringLiteral("ingrese el password:"),
                                                                     QStringLiteral("Password Access"));
                        // A cancelled (or empty) answer ends the attempts instead of asking forever.
                        if (clave.isEmpty()) return 0;
                        // Replaces the earlier clause instead of adding to it, so only the latest
                        // password is sent.
                        clausulaClave =
                            QStringLiteral(" Jet OLEDB:Database Password=") + clave + QStringLiteral(";");
                        reiniciar = true;
                        return 0;
                    }
                }
            }
            vb::Dialogs().MsgBox(QString::number(e.Number) + QStringLiteral("  ") + e.Description,
                                 vb::vbOKOnly + vb::vbCritical);
            return 0;
        };

        vb::Steps paso(handler);
        bool seguir = true;
        QString texto;
        paso([&] {
            // Asks for a file only when no name is set; a cancel here returns before anything is
            // opened.
            if (vb::Trim(gDBName).isEmpty()) seguir = elegirArchivo();
        });
        if (!seguir) return;
        paso([&] {
            if (vb::StrComp(ConnString, QString(), vb::vbTextCompare) != 0) {
                texto = ConnString;
            } else {
                texto = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") +
                        QStringLiteral("Data Source =") + gDBName + QStringLiteral(";") + CadenaID +
                        QStringLiteral("=") + gUsuario + QStringLiteral(";") + CadenaPWD +
                        QStringLiteral("=") + gUserPassWord + QStringLiteral(";") + gExtended;
            }
            // Added after either form of the text, so a password also reaches a connection string
            // given by the caller.
            texto += clausulaClave;
        });
        paso([&] { Cnn().Open(texto, QString(), QString(), -1); });
        paso([&] { gConnString = texto; });
        if (!reiniciar) return;
    }
}

void DB_Dll::QConsulta(const QString&, const QString&) {}

void DB_Dll::QGridConsulta(const QString&, const QString&, const QString&, const QString&, const QString&) {}
