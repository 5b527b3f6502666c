/*
 * Finds keys in item strings, cuts their values out and builds such strings for other programs.
 * LeerParametroLinea, with its fixed ";", and ObtenerParametro, with the caller's separator, both
 * leave it to buscarClave to decide where an item begins. ParametrosLinea::Leer runs the first
 * over the start-up keys, while the writers join text in the same form without escaping it. The
 * server-name functions stand apart, and no call leaves state for the next.
 */
#include "ParametrosLinea.h"

#include "Strings.h"
#include "VbError.h"

namespace {

constexpr qsizetype kPosicionMaxima = 32767;  // the suite keeps positions in 16-bit integers

bool continuaClave(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index of the first occurrence of `clave` that is a whole key at the start of an item: only blanks
// between it and the start of the text or the previous separator, and no name character after it.
qsizetype buscarClave(const QString& texto, const QString& clave, const QString& separador) {
    if (clave.isEmpty()) return -1;
    for (qsizetype desde = 0;;) {
        const qsizetype pos = texto.indexOf(clave, desde, Qt::CaseInsensitive);
        if (pos < 0) return -1;
        // Moves on before the tests, so a rejected hit is not found again.
        desde = pos + 1;
        const qsizetype fin = pos + clave.size();
        // A hit is refused only when name characters meet on both sides of its end: "@Caja" does
        // not match "@Caja2", but a key given as "@Caja=" matches before a "2".
        if (fin < texto.size() && continuaClave(texto.at(fin)) && continuaClave(clave.back())) continue;
        qsizetype antes = pos;
        while (antes > 0 && texto.at(antes - 1) == QLatin1Char(' ')) --antes;
        // In " ; @Caja=1;" the walk back from index 3 stops at 2, just after the ";", and the hit
        // counts. In "@Server=x @Caja=1;" it stops after the "x", so the hit is part of a value.
        if (antes == 0 || QStringView(texto).left(antes).endsWith(separador, Qt::CaseInsensitive)) return pos;
    }
}

QString sinIguales(QString valor) {
    // Trimming comes last because removing "=" can expose blanks: "= 5 " becomes " 5 " and then
    // "5".
    return vb::Trim(valor.remove(QLatin1Char('=')));
}

}  // namespace

ParametroLeido LeerParametroLinea(const QString& cadena, const QString& clave) {
    static const QString fuente = QStringLiteral("ParametrosLinea");
    const QString puntoYComa = QStringLiteral(";");
    ParametroLeido leido;
    const qsizetype pos = buscarClave(cadena, clave, puntoYComa);
    if (pos < 0) return leido;
    // Positions count from 1 here: index 32766 passes and 32767 raises.
    if (pos + 1 > kPosicionMaxima) vb::Raise(vb::err::Overflow, fuente);

    const qsizetype desde = pos + clave.size();
    const qsizetype fin = cadena.indexOf(QLatin1Char(';'), desde);
    // Without a ";" `fin` is -1 and the sum is 0, so this check lets it through to the next one.
    if (fin + 1 > kPosicionMaxima) vb::Raise(vb::err::Overflow, fuente);
    const bool adicional = clave.compare(kParamAdicional, Qt::CaseInsensitive) == 0;
    if (fin < 0 && !adicional) {
        leido.estado = EstadoParametro::SinCierre;
        return leido;
    }

    const QString valor = fin < 0 ? cadena.mid(desde) : cadena.mid(desde, fin - desde);
    leido.estado = EstadoParametro::Presente;
    if (adicional) {
        QString lista = vb::Trim(valor);
        // "= @Numero=5|" gives "@Numero=5|", with the inner "=" intact.
        if (lista.startsWith(QLatin1Char('='))) lista = vb::Trim(lista.mid(1));
        leido.valor = lista;
    } else {
        leido.valor = sinIguales(valor);
    }
    return leido;
}

ParametrosLinea ParametrosLinea::Leer(const QString& cadena) {
    ParametrosLinea p;
    p.ParametroAdicional = LeerParametroLinea(cadena, kParamAdicional);
    p.Server = LeerParametroLinea(cadena, kParamServer);
    p.DbName = LeerParametroLinea(cadena, kParamDbName);
    p.Usuario = LeerParametroLinea(cadena, kParamUsuario);
    p.UsuarioLogeado = LeerParametroLinea(cadena, kParamUsuarioLogeado);
    p.Password = LeerParametroLinea(cadena, kParamPassword);
    p.Caja = LeerParametroLinea(cadena, kParamCaja);
    return p;
}

// The items left empty are still read as Presente with an empty value, not as Ausente.
QString LineaComandoAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario) {
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + baseDatos +
           QStringLiteral("; @usuario=") + usuario +
           QStringLiteral("; @Password=; @ParametroAdicional=; miru@ ; @UsuarioLogeado = ; @Caja=;");
}

QString LineaComandoPrograma(const QString& servidor, const QString& baseDatos, const QString& usuario,
                             const QString& clave, const QString& parametroAdicional,
                             const QString& usuarioLogeado, const QString& caja) {
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + baseDatos +
           QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + clave +
           QStringLiteral("; @ParametroAdicional=") + parametroAdicional +
           QStringLiteral("; miru@ ; @UsuarioLogeado = ") + usuarioLogeado + QStringLiteral("; @Caja=") +
           caja + QStringLiteral(";");
}

QString LineaComandoConfiguracion(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                  const QString& clave) {
    // The tail after the last ";" belongs to no key, so "@Caja" reads as "1".
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + baseDatos +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + clave +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;miru@");
}

vb::Variant ObtenerParametro(const QString& cadena, const QString& clave, const QString& separador) {
    const QString vacio;
    // An empty separator would match at every position and make any hit look like the start of an
    // item.
    if (separador.isEmpty()) return vacio;
    const qsizetype pos = buscarClave(cadena, clave, separador);
    if (pos < 0) return vacio;
    const qsizetype desde = pos + clave.size();
    const qsizetype fin = cadena.indexOf(separador, desde, Qt::CaseInsensitive);
    // Covers both a missing separator (-1) and an empty value, where `fin` equals `desde`.
    if (fin <= desde) return vacio;
    return sinIguales(cadena.mid(desde, fin - desde));
}

bool EsServidorEmbebido(const QString& servidor) {
    const QString s = vb::Trim(servidor);
    return s.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 ||
           s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
}

QString ObtieneIP(const QString& servidor) {
    // Must come before the cuts: "sqlite:datos/x" would otherwise be reduced to "x".
    if (EsServidorEmbebido(servidor)) return servidor;
    QString host = servidor;
    // The slash is cut before the colon: "tcp/pc1:3050" becomes "pc1:3050" and then "pc1".
    const qsizetype barra = host.indexOf(QLatin1Char('/'));
    if (barra >= 0) host = host.mid(barra + 1);
    const qsizetype dosPuntos = host.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) host.truncate(dosPuntos);
    return host;
}
