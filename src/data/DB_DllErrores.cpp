/*
 * Reports a database error either as a message box plus a log line, or as a log line alone. Both
 * routes build the message and the line with the same helpers and look up the log path at each
 * write, so a path set through ArchivoErrores applies from the next write on.
 */
#include "App.h"
#include "Clock.h"
#include "DB_Dll.h"
#include "ModErrores.h"
#include "Strings.h"

namespace {

const QString kSeparador = QStringLiteral(" Respondió : ");

}  // namespace

vb::Variant DB_Dll::ArchivoErrores() const {
    return vb::Variant(gLogErr);
}

void DB_Dll::ArchivoErrores(const vb::Variant& valor) {
    // Null is stored as an empty path, which archivoLog answers with the default file.
    gLogErr = valor.isNull() ? QString() : valor.toString();
}

// The class's log: the file it was told, else TVERR.LOG in the program folder.
static QString archivoLog(const QString& gLogErr) {
    if (!gLogErr.isEmpty()) return gLogErr;
    QString carpeta = vb::App().Path;
    if (!carpeta.endsWith(QLatin1Char('\\')) && !carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('\\');
    return carpeta + QStringLiteral("TVERR.LOG");
}

int DB_Dll::TratamientoErrores(const vb::VbError& error, const vb::Variant& Botones,
                               const vb::Variant& Rutina) {
    // Number 0 means there is no error: no box, no log line, answer 0.
    if (error.Number == 0) return 0;
    const QString mensaje = errores::MensajeError(error);
    const QString titulo =
        error.Source + errores::RutinaTitulo(Rutina) + QStringLiteral(" Aviso al operador!!! - 5 ");
    // The box comes first because the operator's answer is part of the log line.
    const int respuesta = errores::MostrarCaja(mensaje, Botones, titulo);
    // A log that cannot be written loses the line, never the answer.
    errores::AgregarLineaLog(
        archivoLog(gLogErr),
        errores::LineaLogErrores(vb::ClockNow(), errores::RutinaLog(Rutina), mensaje, kSeparador,
                                 errores::PalabraRespuesta(respuesta, true)));
    return respuesta;
}

void DB_Dll::RegistrarErrorLog(const vb::VbError& error, const QString& Rutina) {
    // Stored before the write, so the error is kept even if logging fails.
    UltimoErrorRegistrado = error;
    errores::AgregarLineaLog(archivoLog(gLogErr),
                             errores::LineaLogErrores(vb::ClockNow(), errores::RutinaLog(vb::Variant(Rutina)),
                                                      errores::MensajeError(error), kSeparador, QString()));
}
