#pragma once

#include "Variant.h"
#include "VbError.h"

#include <QDateTime>
#include <QString>

// Answer codes of the error handlers (RespuestaError): 0 no error, 4 retry the failed step,
// 5 go on after it, anything else leave the procedure.
constexpr int kBotonesError = 18;  // critical icon, Abort/Retry/Ignore

// The shared error handler of the modules, forms and controls: shows the error, appends one line
// to TVERR.LOG in the user's temporary folder and returns the button pressed. Never raises.
int ManejaError(const vb::VbError& error, const vb::Variant& Botones = vb::Variant(kBotonesError),
                const vb::Variant& Rutina = {});

// Pieces both handlers share (DB_Dll::TratamientoErrores writes the same layout).
namespace errores {

// "Ha ocurrido el Siguiente Error (n) description", the description trimmed.
QString MensajeError(const vb::VbError& error);
// The routine as the box title carries it: " - name", or "" when no name was given.
QString RutinaTitulo(const vb::Variant& rutina);
// The routine as the log line carries it: "- name" trimmed, or "".
QString RutinaLog(const vb::Variant& rutina);
// The word logged for an answer; `acentos` gives the database class's spelling ("Sí").
QString PalabraRespuesta(int respuesta, bool acentos);
// One TVERR.LOG line without its CR LF: MM-DD-YYYY HH:MM:SS, " Rutina: ", the routine,
// " Mensaje ", the message, the separator (" Respondio : " or " Respondió : ") and the word.
QString LineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                        const QString& separador, const QString& palabra);
// Appends one line (Windows-1252, CR LF), creating the file readable by its owner only; a symbolic
// link, anything but a plain file, or a file another user owns is not written. False when it could not be.
bool AgregarLineaLog(const QString& archivo, const QString& linea);
// Creates the log as AgregarLineaLog would, writing nothing; false when it cannot be opened.
bool CrearLog(const QString& archivo);
// The message box of a handler; 0 when the box could not be shown (a style VB refuses).
int MostrarCaja(const QString& mensaje, const vb::Variant& botones, const QString& titulo);

}  // namespace errores
