#include "MenuExes.h"

#include "App.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "Environ.h"
#include "FileNames.h"
#include "Globales.h"
#include "Launcher.h"
#include "ModErrores.h"
#include "ModVexaCore.h"
#include "ParametrosLinea.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QStandardPaths>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTituloAtencion = QStringLiteral("Atencion");
const QString kPrefijoShell = QStringLiteral("shell:");

bool empiezaCon(const QString& texto, const QString& inicio) {
    return texto.startsWith(inicio, Qt::CaseInsensitive);
}

// The command without its "shell:" prefix, when it has one, and without surrounding blanks.
QString sinPrefijoShell(const QString& comando) {
    QString c = vb::Trim(comando);
    if (empiezaCon(c, kPrefijoShell)) c = vb::Trim(vb::Mid(c, 7));
    return c;
}

// A full path as the suite writes it ("\" separators), or one of this file system.
bool esRutaCompleta(const QString& programa) {
    return programa.contains(QLatin1Char('\\')) || programa.startsWith(QLatin1Char('/'));
}

QString entreComillas(const QString& programa) {
    return QStringLiteral("\"") + programa + QStringLiteral("\"");
}

}  // namespace

void MenuExes(QString& comando, QString& parametro, long& resultado) {
    vb::Steps paso([](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError), QStringLiteral("MenuExes"));
    });

    QString lineaComando;
    QString c;
    bool terminado = false;  // the Edge road ends the procedure without the last message
    paso([&] {
        const int blanco = vb::InStr(parametro, QStringLiteral(" "));
        if (blanco > 0) parametro = vb::Mid(parametro, blanco + 1);
    });
    paso([&] {
        // Every user of the machine can read a running program's command line: the sibling gets the
        // session's own password and nothing stronger (the database name would open any account).
        const DB_Dll& db = *DbPrincipal;
        lineaComando = LineaComandoPrograma(db.gServidor, db.gDBName, UsuarioActual, ClaveUsuario, parametro,
                                            UsuarioActual, CajaActual);
    });
    paso([&] { c = sinPrefijoShell(comando); });
    paso([&] {
        if (c.compare(QLatin1String("msedge"), Qt::CaseInsensitive) != 0 &&
            !empiezaCon(c, QStringLiteral("msedge ")))
            return;
        terminado = true;
        if (AbrirPortal(c, true) || AbrirEdge(c)) {
            resultado = 1;
            return;
        }
        vb::Dialogs().MsgBox(QStringLiteral("No se pudo abrir Microsoft Edge.") + kCRLF + c, vb::vbCritical,
                             kTituloAtencion);
    });
    if (terminado || paso.left()) return;

    // A sibling program that is not installed is said plainly, once, naming it: the platform's
    // "file not found" would reach the user as a technical error with Abort, Retry and Ignore.
    bool noInstalado = false;
    const auto iniciar = [&](const QString& programa) {
        try {
            resultado = vb::Shell(programa, {lineaComando}, vb::SW_SHOWNORMAL);
        } catch (const vb::VbError& e) {
            if (e.Number != vb::err::FileNotFound) throw;
            noInstalado = true;
        }
    };
    // Only a "shell:" prefix is removed from the program's name: any other command is a name as
    // it stands. The parameter string goes over as one argument, exactly as written: split at its
    // blanks and quotes, a value holding either would reach the program changed.
    if (esRutaCompleta(c)) {
        paso([&] { iniciar(c); });
    } else {
        QString carpeta;
        paso([&] { carpeta = gFunciones->NormalizarRuta(vb::App().Path); });
        if (vb::InStr(comando, kPortalLocal, vb::vbTextCompare) > 0) {
            paso([&] {
                QString direccion = vb::Replace(comando, kPrefijoShell, QString(), 1, -1, vb::vbTextCompare);
                QString servidor = DbPrincipal->gServidor;
                for (const char* corte : {"/", "\\"}) {
                    const int p = vb::InStr(servidor, QString::fromLatin1(corte));
                    if (p > 0) servidor = vb::Left(servidor, p - 1);
                }
                direccion = vb::Replace(direccion, kHostPortalLocal, servidor, 1, -1, vb::vbTextCompare);
                AbrirURL(direccion);
                resultado = 1;
            });
        } else {
            paso([&] { iniciar(carpeta + c); });
        }
    }
    if (paso.left()) return;
    if (noInstalado) {
        vb::Dialogs().MsgBox(QStringLiteral("El programa ") + c +
                                 QStringLiteral(" no está instalado en este equipo.\r"
                                                "Comuniquese con su proveedor de sistemas"),
                             vb::vbCritical, kTituloAtencion);
        return;
    }

    if (resultado == 0)
        vb::Dialogs().MsgBox(QStringLiteral("Opcion no Implementada!") + QStringLiteral("\r") +
                                 QStringLiteral("Comuniquese con su proveedor de sistemas"),
                             vb::vbCritical, kTituloAtencion);
}

QString RutaEdge() {
    const QString relativa = QStringLiteral("\\Microsoft\\Edge\\Application\\msedge.exe");
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "LocalAppData"}) {
        const QString carpeta = vb::Environ(QString::fromLatin1(variable));
        if (carpeta.isEmpty()) continue;
        const QString ruta = carpeta + relativa;
        if (vb::FileExists(vb::ResolvePath(ruta))) return ruta;
    }
    // Where the desktop packages of Edge install it on this system.
    const QString linux = QStringLiteral("/opt/microsoft/msedge/msedge");
    if (vb::FileExists(linux)) return linux;
    for (const char* nombre : {"microsoft-edge-stable", "microsoft-edge"})
        if (QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(nombre)); !ruta.isEmpty())
            return ruta;
    return {};
}

bool AbrirEdge(const QString& comando) {
    const QString c = vb::Trim(comando);
    const QString argumentos = empiezaCon(c, QStringLiteral("msedge ")) ? vb::Trim(vb::Mid(c, 8)) : QString();
    if (vb::ShellExecute(0, QStringLiteral("open"), QStringLiteral("msedge.exe"), argumentos, {},
                         vb::SW_SHOWNORMAL) > 32)
        return true;
    const QString ruta = RutaEdge();
    if (ruta.isEmpty()) return false;
    return vb::ShellExecute(0, QStringLiteral("open"), ruta, argumentos, {}, vb::SW_SHOWNORMAL) > 32;
}

void EjecutarArchivo(const QString& archivo, bool minimizado) {
    QString nombre = archivo;
    if (!nombre.contains(QLatin1Char('"')) && nombre.contains(QLatin1Char(' ')))
        nombre = entreComillas(nombre);
    gSistema->EjecutarShell(0, {}, nombre, {}, {}, minimizado ? 6 : vb::SW_SHOWNORMAL);
}

void AbrirURL(const QString& url) {
    const QString u = vb::Trim(url);
    if (u.isEmpty()) {
        vb::Dialogs().MsgBox(QStringLiteral("URL vacia"), vb::vbExclamation);
        return;
    }
    const long codigo = vb::ShellExecute(0, QStringLiteral("open"), u, {}, {}, vb::SW_SHOWNORMAL);
    if (codigo <= 32)
        vb::Dialogs().MsgBox(QStringLiteral("No se pudo abrir la URL: ") + u + kCRLF +
                                 QStringLiteral("Codigo: ") + QString::number(codigo),
                             vb::vbCritical);
}
