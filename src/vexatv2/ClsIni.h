#pragma once

#include <QString>

// INI reading with the Windows private-profile rules.
class ClsIni {
public:
    // The key's value, or `defecto` when the file, section or key is missing or the value is
    // empty. A file named without a folder is looked up in the application folder
    // (ClsAplicacion::RutaAplicacion); other relative names are taken from App.Path.
    QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                    const QString& defecto = {}) const;
};
