/*
 * Turns a program command that holds a portal address into a logged-in browser window. AbrirPortal
 * takes the address out of the command, splits it into base and module, and passes both to
 * AbrirModuloConTicket with the connection's and the user's values. That function checks them,
 * gets a ticket through SolicitarTicket and has LanzarEdgeApp open the consume address built with
 * it. Failures travel back as a text in `mensaje` and the `falta428` flag; the flag makes
 * AbrirPortal call ConfigurarIdBase once and try again with the id just saved. That id is read
 * through Cfg but written by direct SQL, so a save has to drop the cached entry.
 */
#include "ModVexaCore.h"

#include "App.h"
#include "Cfg.h"
#include "CfgCache.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "Environ.h"
#include "HttpRequest.h"
#include "Launcher.h"
#include "MenuExes.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTitulo = QStringLiteral("VexaCore");
// The same key is spelled out inside the SQL texts of ConfigurarIdBase and in the 428 hint.
// Renaming it here alone would make the read look for a row that the save never writes.
const QString kClaveIdBase = QStringLiteral("VEXACORE_IDBASE");

// Text made only of blanks counts as missing, both for the required values and for the optional
// form fields.
bool enBlanco(const QString& texto) {
    return vb::Trim(texto).isEmpty();
}

// Called again on each pass of AbrirPortal's loop. A blank result means no id, and SolicitudTicket
// then leaves the field out.
QString leerIdBase() {
    return vb::Trim(Cfg(kClaveIdBase));
}

QString hexByte(unsigned valor) {
    // The mask keeps one byte and the width of 2 pads with a zero: 10 gives "%0A" and 233 gives
    // "%E9".
    return QStringLiteral("%") + QStringLiteral("%1").arg(valor & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString pista(long status) {
    switch (status) {
        case 400:
            return QStringLiteral(
                "La solicitud llego a VexaCore, pero algun dato enviado no es valido. Revisar nombres de "
                "campos y "
                "modulo.");
        case 401:
        case 403:
            return QStringLiteral(
                "VexaCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y "
                "credenciales "
                "SQL.");
        case 404:
            return QStringLiteral(
                "No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que VexaCore tenga "
                "publicado "
                "POST /api/vb6/auth-ticket.");
        case 405:
            return QStringLiteral(
                "El endpoint existe, pero no acepta POST. Revisar la ruta /api/vb6/auth-ticket en VexaCore.");
        case 428:
            return QStringLiteral(
                "Falta configurar Cfg(\"VEXACORE_IDBASE\") en este equipo (Id de la base en VEXA_CENTRAL).");
        default:
            // The 5xx family is a range, so it is sorted out here and not by a case label: 503
            // gets the server-side hint, 302 the general one.
            if (status >= 500 && status <= 599)
                return QStringLiteral(
                    "VexaCore recibio la solicitud pero fallo del lado servidor. Revisar logs de VexaCore.");
            return QStringLiteral("Revisar respuesta HTTP y logs de VexaCore.");
    }
}

// The browsers that can open a page in app mode, in the order they are preferred. Edge is tried
// under its Windows name first, then where it installs on this system.
long abrirEnModoApp(const QString& url) {
    // The address follows the switch unquoted, as one argument. Blanks in the ticket have already
    // become "%20" in CodificarUrl.
    const QString parametros = QStringLiteral("--app=") + url;
    auto abrir = [&](const QString& programa) {
        return vb::ShellExecute(0, QStringLiteral("open"), programa, parametros, {}, vb::SW_SHOWNORMAL);
    };
    long codigo = abrir(QStringLiteral("msedge.exe"));
    // ShellExecute reports success with a value above 32; anything lower is an error code, and the
    // next browser is tried.
    if (codigo > 32) return codigo;
    // An empty path is skipped, since there would be no program to start.
    if (const QString edge = RutaEdge(); !edge.isEmpty()) {
        codigo = abrir(edge);
        if (codigo > 32) return codigo;
    }
    for (const char* navegador : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
        const long c = abrir(QString::fromLatin1(navegador));
        if (c > 32) return c;
    }
    // Zero is below the success limit, so LanzarEdgeApp goes on to the plain open. The codes of
    // the single attempts are dropped.
    return 0;
}

}  // namespace

// Walks the UTF-16 units and computes the UTF-8 bytes by arithmetic, with one branch per encoded
// length. The order of the branches matters: surrogates are settled before the last one, so the
// three-byte formula never sees half of a pair.
QString CodificarUrl(const QString& texto) {
    QString r;
    // Three output characters per unit is what fully escaped ASCII needs; longer encodings just
    // let the string grow.
    r.reserve(texto.size() * 3);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '.' || u == '_' || u == '~') {
            r += c;
        } else if (u == ' ') {
            // A blank becomes "%20" and not the "+" of form encoding, so one function serves both
            // the request body and the ticket in the query.
            r += QStringLiteral("%20");
        } else if (u < 128) {
            // The remaining ASCII is escaped, including the marks that separate form fields: "&"
            // gives "%26" and "=" gives "%3D".
            r += hexByte(u);
        } else if (u < 2048) {
            // Two bytes: "ñ" is 241, so 192 + 3 = 195 and 128 + 49 = 177, written "%C3%B1".
            r += hexByte(192 + u / 64);
            r += hexByte(128 + u % 64);
        } else if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            // A pair is one character of four UTF-8 bytes; its halves encoded apart are not UTF-8.
            const char32_t code = QChar::surrogateToUcs4(c, texto.at(i + 1));
            // Steps over the low half, already used in `code`. Otherwise the next pass would take
            // it for a lone half and add a replacement character.
            ++i;
            // Four bytes of six bits each after the first: U+1F600 gives 240, 159, 152 and 128,
            // written "%F0%9F%98%80".
            r += hexByte(240 + (code >> 18));
            r += hexByte(128 + ((code >> 12) & 63));
            r += hexByte(128 + ((code >> 6) & 63));
            r += hexByte(128 + (code & 63));
        } else if (c.isSurrogate()) {
            r += QStringLiteral("%EF%BF%BD");  // a lone half: the replacement character
        } else {
            // Three bytes: the euro sign is 8364, which gives 226, 130 and 172, written
            // "%E2%82%AC".
            r += hexByte(224 + u / 4096);
            r += hexByte(128 + (u / 64) % 64);
            r += hexByte(128 + u % 64);
        }
    }
    return r;
}

QString ExtraerUrlApp(const QString& comando) {
    // InStr counts from 1 and gives 0 when nothing is found. The text comparison also accepts
    // "--APP=".
    const int p = vb::InStr(comando, QStringLiteral("--app="), vb::vbTextCompare);
    if (p == 0) return {};
    // The 6 is the length of "--app=": with the switch at position 1, the address begins at 7.
    QString resto = vb::Trim(vb::Mid(comando, p + 6));
    if (resto.isEmpty()) return resto;
    const QString primero = vb::Left(resto, 1);
    // A quoted address ends at the next quote of the same kind, so it may hold blanks or the other
    // kind. Without a closing quote the whole rest is kept.
    if (primero == QLatin1String("\"") || primero == QLatin1String("'")) {
        resto = vb::Mid(resto, 2);
        const int cierre = vb::InStr(resto, primero);
        if (cierre > 0) resto = vb::Left(resto, cierre - 1);
    } else {
        // Unquoted, the first blank ends the address, which keeps later switches of the command
        // out of it.
        const int blanco = vb::InStr(resto, QStringLiteral(" "));
        if (blanco > 0) resto = vb::Left(resto, blanco - 1);
    }
    return vb::Trim(resto);
}

QString ObtenerUrlBase(const QString& url) {
    const int p = vb::InStr(url, QStringLiteral("://"), vb::vbTextCompare);
    if (p == 0) return {};
    const int barra = vb::InStr(p + 3, url, QStringLiteral("/"));
    return barra > 0 ? vb::Left(url, barra - 1) : url;
}

QString ObtenerModuloUrl(const QString& url) {
    const QString base = ObtenerUrlBase(url);
    if (base.isEmpty()) return {};
    QString resto = vb::Mid(url, vb::Len(base) + 1);
    if (vb::Left(resto, 1) == QLatin1String("/")) resto = vb::Mid(resto, 2);
    // Inner slashes are kept, so a deeper path such as "ventas/caja" stays whole.
    for (const char* corte : {"?", "#"}) {
        const int p = vb::InStr(resto, QString::fromLatin1(corte));
        if (p > 0) resto = vb::Left(resto, p - 1);
    }
    return vb::Trim(resto);
}

// Each value is encoded on its own while the names and the joining "&" stay literal: a password
// "a&b=c" goes as "a%26b%3Dc" and remains one field.
QString SolicitudTicket(const QString& servidor, const QString& baseDatos, const QString& usuarioSql,
                        const QString& passwordSql, const QString& usuarioSistema,
                        const QString& passwordSistema, const QString& modulo, const QString& nombreSesion,
                        const QString& idBaseCentral) {
    QString body = QStringLiteral("servidor=") + CodificarUrl(servidor);
    body += QStringLiteral("&baseDatos=") + CodificarUrl(baseDatos);
    body += QStringLiteral("&usuarioSql=") + CodificarUrl(usuarioSql);
    body += QStringLiteral("&passwordSql=") + CodificarUrl(passwordSql);
    body += QStringLiteral("&usuarioSistema=") + CodificarUrl(usuarioSistema);
    body += QStringLiteral("&passwordSistema=") + CodificarUrl(passwordSistema);
    body += QStringLiteral("&modulo=") + CodificarUrl(modulo);
    // The two optional fields are left out when blank, not sent empty.
    if (!enBlanco(nombreSesion)) body += QStringLiteral("&nombreSesion=") + CodificarUrl(nombreSesion);
    if (!enBlanco(idBaseCentral)) body += QStringLiteral("&idBaseCentral=") + CodificarUrl(idBaseCentral);
    return body;
}

// The SQL user and both passwords are not among the arguments. The portal's reply goes last, as
// received.
QString ArmarMensajeErrorTicket(long status, const QString& url, const QString& serverBaseUrl,
                                const QString& modulo, const QString& servidor, const QString& baseDatos,
                                const QString& usuarioSistema, const QString& detalle) {
    QStringList lineas{
        QStringLiteral("No se pudo obtener el ticket de VexaCore."),
        QString(),
        QStringLiteral("HTTP: ") + QString::number(status),
        QStringLiteral("URL llamada: ") + url,
        QStringLiteral("URL base: ") + serverBaseUrl,
        QStringLiteral("Modulo: ") + modulo,
        QStringLiteral("Servidor/Base SQL: ") + servidor + QStringLiteral(" / ") + baseDatos,
        QStringLiteral("Usuario sistema: ") + usuarioSistema,
        QString(),
        QStringLiteral("Pista: ") + pista(status),
    };
    // Without a reply the whole block is dropped, so no heading stands over nothing.
    if (!enBlanco(detalle)) lineas << QString() << QStringLiteral("Respuesta VexaCore:") << detalle;
    return lineas.join(kCRLF);
}

// Fails in two ways, both giving "" and a text. A refused status brings the hint and the reply; an
// exception has no status to report, so `falta428` keeps the value it came with, and the caller
// must have set it to false.
QString SolicitarTicket(const QString& serverBaseUrl, const QString& modulo, const QString& servidor,
                        const QString& baseDatos, const QString& usuarioSql, const QString& passwordSql,
                        const QString& usuarioSistema, const QString& passwordSistema,
                        const QString& nombreSesion, const QString& idBaseCentral, bool& falta428,
                        QString& mensaje) {
    const QString url = serverBaseUrl + QStringLiteral("/api/vb6/auth-ticket");
    try {
        const QString body = SolicitudTicket(servidor, baseDatos, usuarioSql, passwordSql, usuarioSistema,
                                             passwordSistema, modulo, nombreSesion, idBaseCentral);
        vb::HttpRequest pedido;
        pedido.Open(QStringLiteral("POST"), url);
        pedido.SetTimeouts(5000, 5000, 10000, 30000);
        pedido.SetRequestHeader(QStringLiteral("Content-Type"),
                                QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        pedido.SetRequestHeader(QStringLiteral("Accept"), QStringLiteral("text/plain"));
        // Values are percent-encoded and names are ASCII, so the conversion to bytes changes no
        // character.
        pedido.Send(body.toUtf8());
        const int status = pedido.Status();
        // Only 2xx counts as success; a redirect status that reaches this point is handled as a
        // refusal.
        if (status < 200 || status >= 300) {
            // This is what lets AbrirPortal tell a missing base id from every other refusal.
            falta428 = status == 428;
            // The cut at 500 characters keeps a whole error page out of the message box.
            const QString detalle = vb::Left(vb::Trim(pedido.ResponseText()), 500);
            mensaje = ArmarMensajeErrorTicket(status, url, serverBaseUrl, modulo, servidor, baseDatos,
                                              usuarioSistema, detalle);
            return {};
        }
        // An empty 2xx reply returns "" with no `mensaje`; the caller words that case itself.
        return vb::Trim(pedido.ResponseText());
    } catch (const std::exception& e) {
        mensaje = QStringLiteral("No se pudo solicitar el ticket a VexaCore.") + kCRLF +
                  QStringLiteral("URL: ") + url + kCRLF + QStringLiteral("Modulo: ") + modulo + kCRLF +
                  QStringLiteral("Base: ") + servidor + QStringLiteral(" / ") + baseDatos + kCRLF +
                  QStringLiteral("Detalle: ") + vb::ToVbError(e).Description;
        return {};
    }
}

// The fallback gives the shell the address itself as the thing to open. If that fails too, the
// code returned is the one of this last attempt.
long LanzarEdgeApp(const QString& url) {
    const long codigo = abrirEnModoApp(url);
    if (codigo > 32) return codigo;
    return vb::ShellExecute(0, QStringLiteral("open"), url, {}, {}, vb::SW_SHOWNORMAL);
}

bool AbrirModuloConTicket(QString serverBaseUrl, QString modulo, const QString& servidor,
                          const QString& baseDatos, const QString& usuarioSql, const QString& passwordSql,
                          const QString& usuarioSistema, const QString& passwordSistema,
                          const QString& nombreSesion, const QString& idBaseCentral, bool& falta428,
                          QString& mensaje) {
    // Both outputs are reset first because SolicitarTicket leaves them alone on success, and an
    // old value would pass for this call's result.
    mensaje.clear();
    falta428 = false;
    try {
        serverBaseUrl = vb::Trim(serverBaseUrl);
        modulo = vb::Trim(modulo);
        // One trailing "/" goes because the paths joined on later begin with their own.
        if (serverBaseUrl.endsWith(QLatin1Char('/'))) serverBaseUrl.chop(1);

        // The order of the rows is the order of the complaints: the first missing value gives the
        // message, even when several are blank. The values tested with enBlanco are sent later as
        // given, untrimmed.
        const struct {
            bool falta;
            const char* texto;
        } controles[] = {
            {serverBaseUrl.isEmpty(), "Falta serverBaseUrl."},
            {modulo.isEmpty(), "Falta modulo."},
            {enBlanco(servidor), "Falta servidor SQL."},
            {enBlanco(baseDatos), "Falta base de datos."},
            {enBlanco(usuarioSql), "Falta usuario SQL."},
            {enBlanco(passwordSql), "Falta clave SQL."},
            {enBlanco(usuarioSistema), "Falta usuario del sistema."},
            {enBlanco(passwordSistema), "Falta clave del sistema."},
        };
        for (const auto& control : controles) {
            if (control.falta) {
                mensaje = QString::fromUtf8(control.texto);
                return false;
            }
        }

        const QString ticket =
            SolicitarTicket(serverBaseUrl, modulo, servidor, baseDatos, usuarioSql, passwordSql,
                            usuarioSistema, passwordSistema, nombreSesion, idBaseCentral, falta428, mensaje);
        // Covers refusals and empty replies alike; only an empty reply arrives without a text.
        if (ticket.isEmpty()) {
            if (mensaje.isEmpty()) mensaje = QStringLiteral("VexaCore no devolvio ticket.");
            return false;
        }

        // The ticket is encoded so that its own marks survive the query: "a+b" goes as "a%2Bb".
        const QString direccion = serverBaseUrl + QStringLiteral("/vb6/consume?t=") + CodificarUrl(ticket);
        const long codigo = LanzarEdgeApp(direccion);
        // True means that the shell accepted the start, not that the page loaded or the portal
        // took the ticket.
        if (codigo > 32) return true;
        mensaje = QStringLiteral("No se pudo abrir VexaCore en modo app de Edge.") + kCRLF +
                  QStringLiteral("URL: ") + direccion + kCRLF + QStringLiteral("Comando: msedge --app=") +
                  direccion + kCRLF + QStringLiteral("Codigo ShellExecute: ") + QString::number(codigo);
        return false;
    } catch (const std::exception& e) {
        mensaje = QStringLiteral("No se pudo abrir VexaCore.") + kCRLF + vb::ToVbError(e).Description;
        return false;
    }
}

// Asks, checks and stores in that order; a failing step shows its own message and ends the call.
// `idGuardado` is written only on success, so the caller's text stays as it was otherwise.
bool ConfigurarIdBase(QString* idGuardado) {
    // Has no closing stop because the messages that use it end the sentence differently.
    const QString ayuda =
        QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") +
        kTelefonoSoporteVexaCore;
    try {
        const QString respuesta = vb::Trim(vb::Dialogs().InputBox(
            QStringLiteral("Este equipo todavia no tiene configurado el Id de base de VexaCore SaaS.") +
                kCRLF + kCRLF +
                QStringLiteral(
                    "Es el numero que identifica esta base en VEXA_CENTRAL (Admin > Bases dentro de "
                    "VexaCore).") +
                kCRLF + kCRLF +
                QStringLiteral(
                    "Si no lo sabes, consultale al administrador del sistema o escribinos por WhatsApp "
                    "al ") +
                kTelefonoSoporteVexaCore + QStringLiteral("."),
            QStringLiteral("VexaCore - Falta un dato de configuracion")));
        // VB's InputBox also gives an empty text on Cancel, so both count as declining and get an
        // information box, not a warning.
        if (respuesta.isEmpty()) {
            vb::Dialogs().MsgBox(QStringLiteral("No se configuro el Id de base.") + kCRLF + ayuda +
                                     QStringLiteral(" para poder abrir este modulo."),
                                 vb::vbInformation, kTitulo);
            return false;
        }
        // Tested before CLng, whose conversion error would end in the catch below and be reported
        // as a failed save.
        if (!vb::IsNumeric(vb::Variant(respuesta))) {
            vb::Dialogs().MsgBox(QStringLiteral("El Id de base tiene que ser un numero.") + kCRLF + ayuda +
                                     QStringLiteral("."),
                                 vb::vbExclamation, kTitulo);
            return false;
        }
        const long id = vb::CLng(vb::Variant(respuesta));
        if (id <= 0) {
            vb::Dialogs().MsgBox(QStringLiteral("El Id de base no es valido."), vb::vbExclamation, kTitulo);
            return false;
        }
        // The converted number is printed back and the typed text is not reused, so only digits
        // enter the SQL texts and `idGuardado`.
        const QString n = QString::number(id);
        // The insert acts only when the key has no row yet; the update that follows sets the value
        // in either case. For a new key it just writes the same value again.
        QString alta =
            QStringLiteral("IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'VEXACORE_IDBASE') ") +
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                "'VEXACORE_IDBASE', '") +
            n + QStringLiteral("')");
        QString cambio = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + n +
                         QStringLiteral("' WHERE CLAVE = 'VEXACORE_IDBASE'");
        long afectados = 0;
        // Both statements run before either result is looked at, so a failed insert does not stop
        // the update. The row counts are not used.
        const bool altaHecha = DbPrincipal->EjecutaConsultaSQL(alta, afectados);
        const bool cambioHecho = DbPrincipal->EjecutaConsultaSQL(cambio, afectados);
        // A statement that failed saved nothing: saying otherwise would send the next request
        // without the id.
        if (!altaHecha || !cambioHecho) {
            QString detalle;
            // The connection may be absent or its error list empty; the detail then stays blank.
            if (DbPrincipal->gCnn && DbPrincipal->gCnn->Errors().Count() > 0)
                detalle = DbPrincipal->gCnn->Errors().Item(0).Description;
            vb::Dialogs().MsgBox(QStringLiteral("No se pudo guardar el Id de base.") + kCRLF + detalle,
                                 vb::vbCritical, kTitulo);
            return false;
        }
        // The next read must see the id just saved, not a cached blank.
        CfgCacheInvalidar(kClaveIdBase, QStringLiteral("DATOS"));
        if (idGuardado) *idGuardado = n;
        return true;
    } catch (const std::exception& e) {
        vb::Dialogs().MsgBox(
            QStringLiteral("No se pudo guardar el Id de base.") + kCRLF + vb::ToVbError(e).Description,
            vb::vbCritical, kTitulo);
        return false;
    }
}

bool AbrirPortal(const QString& comando, bool mostrarMensajes) {
    const QString url = ExtraerUrlApp(comando);
    // The tests that decide whether the command is the portal's come before any request or message
    // box, so False leaves nothing behind.
    if (url.isEmpty() || vb::InStr(url, QStringLiteral("directo=1"), vb::vbTextCompare) == 0) return false;
    const QString base = ObtenerUrlBase(url);
    const QString modulo = ObtenerModuloUrl(url);
    if (base.isEmpty() || modulo.isEmpty()) return false;

    try {
        // Three parts joined by "|", for example "CAJA|ANA|PC1": program, user and computer.
        const QString nombreSesion = vb::App().EXEName + QStringLiteral("|") + UsuarioActual +
                                     QStringLiteral("|") + vb::Environ(QStringLiteral("COMPUTERNAME"));
        // Allows one retry. A second 428 shows its message and does not ask again, so the loop
        // makes two passes at most.
        bool reintentado = false;
        QString idTipeado;
        for (;;) {
            QString idBase = leerIdBase();
            // The id just typed and saved is the one to send, whatever the read gives back.
            if (!idTipeado.isEmpty()) idBase = idTipeado;
            bool falta428 = false;
            QString mensaje;
            // The SQL login comes from the connection object and the system login from the
            // session's values. All are plain strings, so a swapped pair would still compile.
            DB_Dll& db = *DbPrincipal;
            if (AbrirModuloConTicket(base, modulo, db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord,
                                     UsuarioActual, ClaveUsuario, nombreSesion, idBase, falta428, mensaje))
                return true;
            if (falta428 && !reintentado) {
                reintentado = true;
                if (ConfigurarIdBase(&idTipeado)) continue;
                // ConfigurarIdBase has already told the user why nothing was saved; showing
                // `mensaje` too would give a second box.
                return true;
            }
            if (mostrarMensajes) vb::Dialogs().MsgBox(mensaje, vb::vbCritical, kTitulo);
            return true;
        }
    } catch (const std::exception& e) {
        if (mostrarMensajes)
            vb::Dialogs().MsgBox(
                QStringLiteral("No se pudo abrir VexaCore.") + kCRLF + vb::ToVbError(e).Description,
                vb::vbCritical, kTitulo);
        // True here as well, since False is kept for commands that are not the portal's.
        return true;
    }
}
