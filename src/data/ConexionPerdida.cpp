/*
 * Builds the lost-connection question from the database and server names DbPrincipal holds at that
 * moment, and reduces the operator's answer to a retry flag. An answer other than Yes counts as a
 * refusal.
 */
#include "ConexionPerdida.h"

#include "DB_Dll.h"
#include "DialogService.h"

namespace conexion_perdida {

QString TextoPregunta() {
    const QString crlf = QStringLiteral("\r\n");
    return crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") +
           DbPrincipal->gDBName + crlf + QStringLiteral(" Servidor ") + DbPrincipal->gServidor + crlf + crlf +
           QStringLiteral("Elija SI para reintentar conectarse") + crlf +
           QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
}

bool PreguntarReintento() {
    return vb::Dialogs().MsgBox(TextoPregunta(), vb::vbYesNo + vb::vbCritical,
                                QStringLiteral("AVISO AL OPERADOR")) == vb::vbYes;
}

}  // namespace conexion_perdida
