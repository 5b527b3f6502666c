/*
 * Settles which path an INI file name stands for, then reads one value from it.
 */
#include "ClsIni.h"

#include "ClsAplicacion.h"
#include "ClsFunciones.h"
#include "Ini.h"
#include "Strings.h"

namespace {
// Large enough that no value of the suite's files is cut.
constexpr int kValueBuffer = 32767;
}  // namespace

QString ClsIni::LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                        const QString& defecto) const {
    QString path = vb::Trim(archivo);
    // Either slash marks a name as having a folder; such names, and an empty one, go on without
    // the application folder.
    const bool bareName =
        !path.isEmpty() && !path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'));
    if (bareName) path = ClsFunciones().NormalizarRuta(ClsAplicacion().RutaAplicacion()) + path;
    return vb::GetPrivateProfileString(seccion, clave, defecto, kValueBuffer, path);
}
