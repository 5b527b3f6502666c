#pragma once

#include <QString>

// What the library knows of the application. The folder is shared by every instance, as the
// library's own state, so it survives the release of `gAplicacion`.
class ClsAplicacion {
public:
    // Tells the library the application folder; "" goes back to App.Path.
    void RutaAplicacion(const QString& carpeta);
    // The folder told, else App.Path.
    QString RutaAplicacion() const;
};
