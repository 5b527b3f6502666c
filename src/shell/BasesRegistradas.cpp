/*
 * Appends registered connections to BASES.TXT as comma-separated lines and builds the name a
 * connection is listed under. GrabarLineaBases fixes the file path when none is kept yet and
 * reuses it until OlvidarRutaBases clears it. It encodes and checks the fields before the file is
 * opened for appending, so a refused entry writes nothing.
 */
#include "BasesRegistradas.h"

#include "App.h"
#include "Files.h"
#include "Globales.h"
#include "Strings.h"
#include "VbError.h"

namespace {

QString& rutaGuardada() {
    static QString ruta;
    return ruta;
}

}  // namespace

QString RutaArchivoBases() {
    return gFunciones->NormalizarRuta(vb::App().Path) + QStringLiteral("BASES.TXT");
}

// With "ventas " and "srv1:1521" the colon is found at position 5, Left keeps 4 characters, and
// the result is "VENTAS / SRV1".
QString NombreConexion(const QString& baseDatos, const QString& servidor) {
    QString srv = vb::UCase(vb::Trim(servidor));
    const int dosPuntos = vb::InStr(srv, QStringLiteral(":"));
    if (dosPuntos > 0) srv = vb::Left(srv, dosPuntos - 1);
    return vb::UCase(vb::Trim(baseDatos)) + QStringLiteral(" / ") + srv;
}

void GrabarLineaBases(const QString& nombre, const QString& baseDatos, const QString& usuario,
                      const QString& clave, const QString& servidor, bool oracle) {
    if (vb::Trim(rutaGuardada()).isEmpty()) rutaGuardada() = RutaArchivoBases();
    const QString ruta = rutaGuardada();
    const QString contenido = vb::FileExists(vb::ResolvePath(ruta)) ? vb::ReadAllText(ruta) : QString();
    const QStringList piezas = contenido.split(QStringLiteral("\r\n"));
    // Text ending in CR LF splits into a last piece that is empty, so no CR is added below. Text
    // ending in "A,B" leaves "A,B" here, and the new line starts with a CR.
    const QString ultima = piezas.isEmpty() ? QString() : piezas.last();
    // Encoded before the check, because the encoded text is what goes into the line.
    const QString codificada = gFunciones->Encriptar(clave);
    const QString srv = oracle ? QStringLiteral("#") + servidor : servidor;
    // The readers split fields at every comma and read a double quote as the start of a quoted
    // field: such a character would shift this entry's fields and those of every later one.
    for (const QString& campo : {nombre, baseDatos, usuario, codificada, srv})
        if (campo.contains(QLatin1Char(',')) || campo.contains(QLatin1Char('"')))
            vb::Raise(vb::err::InvalidCall, QStringLiteral("GrabarLineaBases"),
                      QStringLiteral("Los datos de la conexion no pueden contener comas ni comillas"));
    const QString linea = vb::Trim(nombre) + QStringLiteral(",") + vb::Trim(baseDatos) + QStringLiteral(",") +
                          vb::Trim(usuario) + QStringLiteral(",") + vb::Trim(codificada) +
                          QStringLiteral(",") + vb::Trim(srv);
    vb::SequentialFile archivo(ruta, vb::FileMode::Append);
    archivo.Print((vb::Trim(ultima).isEmpty() ? QString() : QStringLiteral("\r")) + linea);
    archivo.Close();
}

void OlvidarRutaBases() {
    rutaGuardada().clear();
}
