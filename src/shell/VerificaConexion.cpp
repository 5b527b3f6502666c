/*
 * Takes the program from its parameter string to a validated session. LeerParametros fills the
 * four connection fields and the session globals, Conectar opens DbPrincipal, PrepararBase selects
 * the database and loads the settings, and ClaveGuardada may swap a marker for the stored password
 * before UsuarioValido checks it. When that check fails, CicloAcceso asks on the login form, and
 * another server or database there sends the loop back to Conectar. Steps run through paso_, whose
 * handler Manejador either goes on or ends the program.
 */
#include "VerificaConexion.h"

#include "App.h"
#include "CfgMasUsadas.h"
#include "ClsFunciones.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "Dll_Display.h"
#include "End.h"
#include "FileNames.h"
#include "FormularioAcceso.h"
#include "Globales.h"
#include "GrabaConsultasDefault.h"
#include "ModErrores.h"
#include "ModRegistros.h"
#include "ParametrosLinea.h"
#include "RegistroAcceso.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"
#include "UsuarioValido.h"

#include <utility>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kMarcaClave = QStringLiteral("+ +");  // the password is the user's stored one
constexpr int kIntentos = 3;

PreparadorConsultas& preparadorConsultas() {
    static PreparadorConsultas preparador;
    return preparador;
}

void cerrarCartel() {
    CartelDisplay->CartelCerrar();
}

// State of one start-up, shared by its steps. cadenaConexion_ refers to the caller's own string,
// so text built here reaches the caller and the object must not outlive that call.
class Camino {
public:
    Camino(bool usarUltimoValor, const QString& comando, QString& cadenaConexion, long cursor)
        : usarUltimoValor_(usarUltimoValor),
          comando_(comando),
          cadenaConexion_(cadenaConexion),
          cursor_(cursor) {}

    void Recorrer();

private:
    // Start-up failures end the program, never without a word; error 5 (an item without its ";")
    // goes on after the step.
    static int Manejador(const vb::VbError& e) {
        // Comes before the test on the number, so an ignored error 5 takes the banner down too
        // while the start-up goes on.
        cerrarCartel();
        if (e.Number == vb::err::InvalidCall) return vb::kAnswerIgnore;
        // A reader that goes on past a statement that failed meets its recordset closed: what ends
        // the start-up is the statement's own failure.
        const bool secundario = e.Number == vb::ado::errnum::ObjectClosed && DbPrincipal.Exists() &&
                                DbPrincipal->ErrorAbrirRecordset.has_value();
        vb::Dialogs().MsgBox(errores::MensajeError(secundario ? *DbPrincipal->ErrorAbrirRecordset : e),
                             vb::vbCritical + vb::vbOKOnly, QStringLiteral("Atencion!"));
        vb::End();
    }

    QString SeccionIni(const char* familia) const;
    void LeerParametros(const QString& cadena);
    void Conectar();
    void PrepararBase();
    void ClaveGuardada();
    // True: validated on the connection in use; false: connect to the server and database of the form.
    bool CicloAcceso();

    bool usarUltimoValor_;
    QString comando_;
    QString& cadenaConexion_;
    long cursor_;
    QString carpeta_;  // the application folder, ready for a file name
    // Server, database, user and password of the parameter string.
    QString s_, d_, u_, p_;
    vb::Steps paso_{&Camino::Manejador};
};

// Only machine and user are put in capitals: pc1, ana and BaseDeDatos give PC1|ANABaseDeDatos.
QString Camino::SeccionIni(const char* familia) const {
    return gSistema->NombreMaquina().toUpper() + QStringLiteral("|") + gSistema->UsuarioWindows().toUpper() +
           QString::fromLatin1(familia);
}

// The order matters: u_ must be read before it stands in for a blank UsuarioActual, and d_ before
// the password is compared with it. An absent item leaves its target untouched, so UsuarioActual
// and CajaActual get their defaults first.
void Camino::LeerParametros(const QString& cadena) {
    auto valor = [&](const QString& clave, QString& destino) {
        paso_([&] {
            const ParametroLeido leido = LeerParametroLinea(cadena, clave);
            if (leido.estado == EstadoParametro::Presente) destino = leido.valor;
            if (leido.estado == EstadoParametro::SinCierre) {
                // The value is not read: the target keeps its text, cleaned as a value would be.
                destino = vb::Trim(QString(destino).remove(QLatin1Char('=')));
                // Manejador answers this number with ignore, so the items that follow are still
                // read.
                vb::Raise(vb::err::InvalidCall, QStringLiteral("VerificaConexion"));
            }
        });
    };
    // Read through a local that starts empty, so an absent item clears ParametroAdicional instead
    // of keeping an earlier value.
    QString adicional;
    valor(kParamAdicional, adicional);
    paso_([&] { ParametroAdicional = adicional; });
    valor(kParamServer, s_);
    valor(kParamDbName, d_);
    valor(kParamUsuario, u_);
    paso_([&] {
        if (LeerParametroLinea(cadena, kParamUsuarioLogeado).estado == EstadoParametro::Ausente)
            UsuarioActual.clear();
    });
    valor(kParamUsuarioLogeado, UsuarioActual);
    paso_([&] {
        if (vb::Trim(UsuarioActual).isEmpty()) UsuarioActual = vb::Trim(u_);
    });
    bool hayClave = false;
    // An item without its ";" counts as given: its password is blank.
    paso_([&] { hayClave = LeerParametroLinea(cadena, kParamPassword).estado != EstadoParametro::Ausente; });
    valor(kParamPassword, p_);
    // With d_ VENTAS, a password item ventas gives the marker and x1 gives x1; two blanks also
    // compare equal and give the marker. Without the item ClaveUsuario keeps its earlier value.
    paso_([&] {
        // The parameter string carries the database name in place of a password: the user's stored
        // password is looked up once connected.
        if (hayClave) ClaveUsuario = p_.compare(d_, Qt::CaseInsensitive) == 0 ? kMarcaClave : p_;
    });
    paso_([&] {
        if (LeerParametroLinea(cadena, kParamCaja).estado == EstadoParametro::Ausente)
            CajaActual = QStringLiteral("1");
    });
    valor(kParamCaja, CajaActual);
}

// Of the four parameter fields only s_ and d_ are stored in DbPrincipal, so CicloAcceso can send
// the loop to another database by changing those two.
void Camino::Conectar() {
    DB_Dll& db = *DbPrincipal;
    paso_([&] {
        db.gUsuario = d_;
        db.gDBName = d_;
        db.gUserPassWord = d_;
        db.gServidor = ObtieneIP(s_);
    });
    paso_([&] {
        db.OpenServerADODB(vb::Trim(s_).isEmpty() || vb::Trim(u_).isEmpty(), cursor_, cadenaConexion_, true,
                           true);
    });
    if (!db.gOpenFlag) vb::End();
    paso_([&] { VerificaConexionTV(); });
    paso_([&] { db.gCnn->SetCommandTimeout(TimeOutConsultas); });
    paso_([&] { db.gCnn->SetIsolationLevel(256); });
}

void Camino::PrepararBase() {
    DB_Dll& db = *DbPrincipal;
    if (vb::Trim(db.gDBName).isEmpty()) return;
    paso_([&] { gAplicacion->RutaAplicacion(carpeta_); });
    paso_([&] { db.gCnn->SetDefaultDatabase(db.gDBName); });
    QString consultas;
    paso_([&] {
        consultas = preparadorConsultas() ? preparadorConsultas()()
                                          : gFunciones->NormalizarRuta(vb::App().Path) + kArchivoConsultas;
    });
    // Without the file the session still opens: the lookups that need it say so themselves.
    vb::RunSteps({[&] {
                     if (!vb::FileExists(consultas)) GrabaConsultasDefault(consultas);
                 }},
                 [&](const vb::VbError& e) {
                     // This handler stands in for Manejador, which would end the program on errors
                     // other than 5; here the user is warned and the session goes on.
                     vb::Dialogs().MsgBox(
                         QStringLiteral("No se pudo crear el archivo de definiciones de consultas:") + kCRLF +
                             consultas + kCRLF + vb::Trim(e.Description),
                         vb::vbExclamation + vb::vbOKOnly, QStringLiteral("Atencion"));
                     return vb::kAnswerIgnore;
                 });
    // Selected again after the preparer and the file step, so CfgMasUsadas starts with gDBName as
    // the default whatever those did to the connection.
    paso_([&] { db.gCnn->SetDefaultDatabase(db.gDBName); });
    paso_([&] { CfgMasUsadas(carpeta_); });
}

// Replaces the marker with the decrypted password of UsuarioActual's row, so that UsuarioValido
// can compare it. Without a row the marker stays and is checked as it is; any other ClaveUsuario
// is left alone.
void Camino::ClaveGuardada() {
    if (ClaveUsuario != kMarcaClave) return;
    paso_([&] {
        DB_Dll& db = *DbPrincipal;
        QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                      db.SQLValue(UsuarioActual, QStringLiteral("'")).toString();
        RecordsetRef rs;
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (!rs->Eof())
            ClaveUsuario = gFunciones->Desencriptar(
                gFunciones->ValorATexto(rs->Fields(QStringLiteral("Password")).Value()));
        db.CierraRecordset(rs);
    });
}

bool Camino::CicloAcceso() {
    DB_Dll& db = *DbPrincipal;
    vb::Dialogs().MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!") + kCRLF +
                             QStringLiteral("Intentelo nuevamente"),
                         vb::vbCritical + vb::vbOKOnly, QStringLiteral("Atencion!"));
    // User and password are refilled from the globals, which the form's accept button writes, so a
    // second attempt shows what was typed in the first. Server and database come from DbPrincipal.
    for (int intento = 1; intento <= kIntentos; ++intento) {
        DatosFormularioAcceso datos;
        datos.TxtDbName = db.gDBName;
        datos.TxtServidor = db.gServidor;
        datos.TxtUserId = UsuarioActual;
        datos.TxtUserPassword = ClaveUsuario;
        datos.CboPlataformaDB = 0;
        MostrarAcceso(datos);
        if (!datos.Aceptar) vb::End();
        // The form's registration tests the connection on the main one and leaves it closed.
        paso_([&] {
            if (db.gCnn && db.gCnn->State() != vb::ado::adStateOpen) db.AsegurarConexion();
        });
        bool valido = false;
        paso_([&] { valido = UsuarioValido(UsuarioActual, ClaveUsuario); });
        if (valido) {
            if (datos.TxtDbName.compare(db.gDBName, Qt::CaseInsensitive) == 0 &&
                datos.TxtServidor.compare(db.gServidor, Qt::CaseInsensitive) == 0)
                return true;
            // Another database or server on the form: connect there and check again.
            s_ = datos.TxtServidor;
            d_ = datos.TxtDbName;
            // Recorrer connects with the new s_ and d_ and checks the user there; if that fails,
            // this method is entered again with a fresh count of attempts.
            return false;
        }
        vb::Dialogs().MsgBox(QStringLiteral("Usuario o Clave incorrecta"), vb::vbInformation + vb::vbOKOnly,
                             QStringLiteral("Atencion"));
        paso_([&] {
            QString complemento = QStringLiteral("0");
            RegistrarAccionCpte(QString(), QString(), complemento, true, false, false,
                                QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
        });
    }
    vb::Dialogs().MsgBox(QStringLiteral("Demasiados intentos para iniciar sesion!") + kCRLF +
                             QStringLiteral("Comuniquese con el administrador de sistemas"),
                         vb::vbCritical + vb::vbOKOnly, QStringLiteral("Atencion!"));
    vb::End();
}

void Camino::Recorrer() {
    // Called once, outside the loop, so a success on the login form still counts after a
    // reconnect, while one from an earlier start-up does not.
    OlvidarValidacion();
    bool cancelado = false;
    paso_([&] {
        CartelDisplay->CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
        CartelDisplay->CartelMostrar(cancelado, vb::Variant(QStringLiteral("Iniciando Aplicacion")),
                                     vb::Variant(vb::App().EXEName),
                                     vb::Variant(QStringLiteral("Espere por favor")));
    });
    paso_([&] {
        carpeta_ = gFunciones->NormalizarRuta(vb::App().Path);
        vb::App().HelpFile = carpeta_ + QStringLiteral("htmlhelp\\vexatvplus.chm");
    });
    QString cadena;
    paso_([&] { cadena = vb::Trim(comando_).isEmpty() ? vb::App().Command : comando_; });
    paso_([&] {
        // The file is read only when the string is blank and the caller asked for it. The rebuilt
        // text then goes through LeerParametros like a command line.
        if (!vb::Trim(cadena).isEmpty() || !usarUltimoValor_) return;
        const QString seccion = SeccionIni("BaseDeDatos");
        auto leer = [&](const char* clave, const QString& defecto) {
            return gIni->LeerIni(kArchivoIniSuite, seccion, QString::fromLatin1(clave), defecto);
        };
        const QString servidor = leer("Servidor", QString());
        const QString base = leer("DbName", QString());
        // The default is encrypted first, so Desencriptar gets an encoded text even when the key
        // is missing.
        const QString usuario =
            gFunciones->Desencriptar(leer("Usuario", gFunciones->Encriptar(QStringLiteral("Tervani"))));
        const QString clave =
            gFunciones->Desencriptar(leer("UserPassWord", gFunciones->Encriptar(QStringLiteral("brumoso"))));
        const QString barra = QStringLiteral("|");
        cadena = LineaComandoConfiguracion(
            gFunciones->QuitarCaracteres(servidor, barra), gFunciones->QuitarCaracteres(base, barra),
            gFunciones->QuitarCaracteres(usuario, barra), gFunciones->QuitarCaracteres(clave, barra));
    });
    paso_([&] {
        // A machine name of 15 characters, the bar and a user of 40 make 56, cut to the first 50.
        // The next step looks up FlatToolbars under the cut key, so it has to follow this one.
        ClaveMaquina = SeccionIni("");
        if (vb::Trim(ClaveMaquina).size() > 50) ClaveMaquina = ClaveMaquina.left(50);
    });
    paso_([&] {
        BarrasPlanas = vb::Variant(vb::Val(gIni->LeerIni(
            kArchivoIniSuite, ClaveMaquina, QStringLiteral("FlatToolbars"), QStringLiteral("1"))));
    });

    // With the main connection already open the parameter string is not parsed: the session
    // globals keep their values, and s_ and d_ stay blank unless CicloAcceso fills them.
    bool conectar = !DbPrincipal->gOpenFlag;
    if (conectar) {
        LeerParametros(cadena);
        // A leading # marks an Oracle server. All # characters are removed, so #ORA1 gives ORA1,
        // and a connection text passed by the caller is kept.
        paso_([&] {
            if (vb::Trim(s_).isEmpty() || !vb::Trim(s_).startsWith(QLatin1Char('#'))) return;
            s_.remove(QLatin1Char('#'));
            if (vb::Trim(cadenaConexion_).isEmpty())
                cadenaConexion_ = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + d_ +
                                  QStringLiteral(";User Id=") + u_ + QStringLiteral(";Password=") + p_ +
                                  QStringLiteral(";");
        });
    }
    // Settings and stored password are handled again on each turn, because they belong to the
    // database just opened. The loop is left only with a validated user.
    for (;;) {
        if (conectar) Conectar();
        PrepararBase();
        ClaveGuardada();
        bool valido = false;
        paso_([&] { valido = UsuarioValido(UsuarioActual, ClaveUsuario); });
        if (valido || CicloAcceso()) break;
        conectar = true;
    }
    // Placed after the loop, so UsuarioActual is by now the validated user.
    paso_([&] { RegistraIngresoTarea(QString()); });
    paso_([&] { CartelDisplay->CartelCerrar(); });
}

}  // namespace

// Passing an empty function brings back the file in the application folder, since PrepararBase
// tests the stored one before calling it.
PreparadorConsultas SetPreparadorConsultas(PreparadorConsultas preparador) {
    return std::exchange(preparadorConsultas(), std::move(preparador));
}

void VerificaConexion(bool UsarUltimoValor, const QString& Comando, QString& CadenaConexion, long lCursor) {
    Camino(UsarUltimoValor, Comando, CadenaConexion, lCursor).Recorrer();
}
