#pragma once

#include "Variant.h"

#include <QString>

// The parameter string the suite's programs start one another with: items "@key=value;".
//
// Keys match whole keys at the start of an item (the start of the text, or after ";" and blanks),
// so "@Usuario" never reads "@UsuarioLogeado" and a key written inside another item's value is not
// an item of its own. A value runs to the next ";"; every "=" in it is removed and it is trimmed.
// "@ParametroAdicional" is the exception: only the "=" of its own item goes, so the inner list keeps
// its "@key=value|" items and `ObtenerParametro` can tell "@Numero" from "@Numero_Asiento".

inline const QString kParamAdicional = QStringLiteral("@ParametroAdicional");
inline const QString kParamServer = QStringLiteral("@Server");
inline const QString kParamDbName = QStringLiteral("@DbName");
inline const QString kParamUsuario = QStringLiteral("@Usuario");
inline const QString kParamUsuarioLogeado = QStringLiteral("@UsuarioLogeado");
inline const QString kParamPassword = QStringLiteral("@Password");
inline const QString kParamCaja = QStringLiteral("@Caja");

enum class EstadoParametro {
    Ausente,    // the key is not in the string
    SinCierre,  // the key is there but no ";" follows it: the caller keeps what it had
    Presente,
};

struct ParametroLeido {
    EstadoParametro estado = EstadoParametro::Ausente;
    QString valor;  // only when Presente

    bool presente() const { return estado == EstadoParametro::Presente; }
};

// One item of the parameter string. Positions are 16-bit in the suite's programs: a key or its ";"
// beyond character 32,767 raises error 6, which ends the start-up. An unterminated
// "@ParametroAdicional" takes the rest of the string.
ParametroLeido LeerParametroLinea(const QString& cadena, const QString& clave);

// The items the start-up reads, read in its order (an overflow stops at the item that raised it).
struct ParametrosLinea {
    ParametroLeido ParametroAdicional;
    ParametroLeido Server;
    ParametroLeido DbName;
    ParametroLeido Usuario;
    ParametroLeido UsuarioLogeado;
    ParametroLeido Password;
    ParametroLeido Caja;

    static ParametrosLinea Leer(const QString& cadena);
};

// The three writers. Values go in as given: a ";" in a value ends it early for the reader and an
// "=" is dropped by it, which is why the suite's values never hold either.
// Arguments of the login form's desktop shortcut (box texts untrimmed).
QString LineaComandoAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario);
// Appended directly to a sibling program's path; it begins with a blank.
QString LineaComandoPrograma(const QString& servidor, const QString& baseDatos, const QString& usuario,
                             const QString& clave, const QString& parametroAdicional,
                             const QString& usuarioLogeado, const QString& caja);
// Built at start-up from the configuration file's connection keys.
QString LineaComandoConfiguracion(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                  const QString& clave);

// The value of `clave` in a "|"-style list (`separador` between items): the text after the whole key
// up to the next separator, every "=" removed, trimmed. Blank when the key is missing or no separator
// follows its value (the suite ends every item with the separator).
vb::Variant ObtenerParametro(const QString& cadena, const QString& clave, const QString& separador);

// The host of a server text: after the first "/", before the first ":"; not trimmed. The embedded
// engine's "sqlite" and "sqlite:FOLDER" name a folder, not a host and port: they are kept whole.
QString ObtieneIP(const QString& servidor);
// True for the embedded engine's server text, "sqlite" or "sqlite:FOLDER": what follows its colon is
// a folder, not a port.
bool EsServidorEmbebido(const QString& servidor);
