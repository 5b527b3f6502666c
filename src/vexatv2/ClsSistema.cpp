/*
 * Answers questions about the machine, user and temporary folder, mostly from environment
 * variables, and passes launches on to the shell.
 */
#include "ClsSistema.h"

#include "Environ.h"
#include "Launcher.h"
#include "Strings.h"

QString ClsSistema::NombreMaquina() const {
    return vb::Environ(QStringLiteral("COMPUTERNAME"));
}

QString ClsSistema::UsuarioWindows() const {
    return vb::Environ(QStringLiteral("USERNAME"));
}

QString ClsSistema::CarpetaTemporal() const {
    // A value that is blank after trimming counts as missing, so a TEMP of spaces still lets TMP
    // be tried.
    for (const char* name : {"TEMP", "TMP"})
        if (const QString folder = vb::Trim(vb::Environ(QString::fromLatin1(name))); !folder.isEmpty())
            return folder;
    return vb::UserTempFolder();
}

long ClsSistema::EjecutarShell(long ventana, const QString& verbo, const QString& archivo,
                               const QString& parametros, const QString& carpeta, int estilo) const {
    return vb::ShellExecute(ventana, verbo, archivo, parametros, carpeta, estilo);
}
