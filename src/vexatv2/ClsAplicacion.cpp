/*
 * Keeps the folder trimmed in a function-local static, so a text of blanks also falls back to
 * App.Path.
 */
#include "ClsAplicacion.h"

#include "App.h"
#include "Strings.h"

namespace {
QString& toldFolder() {
    static QString folder;
    return folder;
}
}  // namespace

void ClsAplicacion::RutaAplicacion(const QString& carpeta) {
    toldFolder() = vb::Trim(carpeta);
}

QString ClsAplicacion::RutaAplicacion() const {
    return toldFolder().isEmpty() ? vb::App().Path : toldFolder();
}
