#pragma once

#include <QString>

// Hand-off to the maker's web portal: a one-time ticket is asked for over HTTP with the session's
// credentials, then the portal's consume page opens in a browser window in app mode, so the user
// arrives logged in. The portal names each customer database by a base id kept in
// TA_CONFIGURACION under "VEXACORE_IDBASE"; the user is asked for it when the portal says (428)
// that it is missing.

// False when the command is not a portal command (no "--app=" address holding "directo=1", or no
// base or module in it) and nothing was done; True otherwise, whatever the outcome: failures were
// shown when `mostrarMensajes` (and always by ConfigurarIdBase).
bool AbrirPortal(const QString& comando, bool mostrarMensajes);

// True when the browser was started on the consume address; otherwise `mensaje` says why and
// `falta428` whether the portal answered 428.
bool AbrirModuloConTicket(QString serverBaseUrl, QString modulo, const QString& servidor,
                          const QString& baseDatos, const QString& usuarioSql, const QString& passwordSql,
                          const QString& usuarioSistema, const QString& passwordSistema,
                          const QString& nombreSesion, const QString& idBaseCentral, bool& falta428,
                          QString& mensaje);

// The ticket, or "" with `mensaje` set (and `falta428` on status 428).
QString SolicitarTicket(const QString& serverBaseUrl, const QString& modulo, const QString& servidor,
                        const QString& baseDatos, const QString& usuarioSql, const QString& passwordSql,
                        const QString& usuarioSistema, const QString& passwordSistema,
                        const QString& nombreSesion, const QString& idBaseCentral, bool& falta428,
                        QString& mensaje);

// The form body of the ticket request.
QString SolicitudTicket(const QString& servidor, const QString& baseDatos, const QString& usuarioSql,
                        const QString& passwordSql, const QString& usuarioSistema,
                        const QString& passwordSistema, const QString& modulo, const QString& nombreSesion,
                        const QString& idBaseCentral);

// The diagnostic text of a refused ticket request.
QString ArmarMensajeErrorTicket(long status, const QString& url, const QString& serverBaseUrl,
                                const QString& modulo, const QString& servidor, const QString& baseDatos,
                                const QString& usuarioSistema, const QString& detalle);

// Opens `url` in a browser window in app mode ("--app="): Edge when installed, else Chromium or
// Chrome; without any of them, the desktop's default browser. The shell's code: above 32 is success.
long LanzarEdgeApp(const QString& url);

// Percent-encoding of UTF-8: letters, digits and "-._~" stay, everything else is "%XX" per byte.
QString CodificarUrl(const QString& texto);

// The address after "--app=" (quoted, or up to the first blank); "" when there is none.
QString ExtraerUrlApp(const QString& comando);
// Scheme, "://" and host (with port): the address up to the first "/" after "://".
QString ObtenerUrlBase(const QString& url);
// The path after the base, without its leading "/", query and fragment.
QString ObtenerModuloUrl(const QString& url);

// Asks for the base id and stores it; True when a valid id was typed and saved. `idGuardado`
// receives the digits saved.
bool ConfigurarIdBase(QString* idGuardado = nullptr);

// The support telephone the base-id messages give.
inline const QString kTelefonoSoporteVexaCore = QStringLiteral("+54 9 341 555-0100");
