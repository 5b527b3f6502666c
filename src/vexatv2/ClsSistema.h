#pragma once

#include <QString>

// Machine, user, folders and running files.
class ClsSistema {
public:
    QString NombreMaquina() const;    // COMPUTERNAME (the host name on Linux)
    QString UsuarioWindows() const;   // USERNAME (the account name on Linux)
    QString CarpetaTemporal() const;  // TEMP, else TMP, else the user's temporary folder

    // Opens a file, folder or address, or starts a program, as the shell does; the answer is
    // the shell's: above 32 on success. `ventana` and `estilo` are accepted and not used.
    long EjecutarShell(long ventana, const QString& verbo, const QString& archivo, const QString& parametros,
                       const QString& carpeta, int estilo) const;
};
