#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Format texts of stored dates and times.
QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"

// The batch-process text the audit rows carry; nothing in this program assigns it.
extern QString ProcesoLote;

// Where the audit rows take the database server's date and time: the session module installs its
// server reading at start-up; until then (and when given an empty function) the workstation's clock.
void SetFechaServidor(std::function<QDateTime()> fuente);

// One audit row in V_MV_CPTEACCIONES: who did what ('A' add, 'M' change, 'B' delete, 'ER' error) to
// which document, when and from where. An empty idComplemento becomes "0" (also for the caller).
// Best effort: a failure is neither reported nor raised. `baja` has no effect, as in the suite.
void RegistrarAccionCpte(const QString& tc, const QString& idComprobante, QString& idComplemento, bool alta,
                         bool modificacion, bool baja, const QString& descripcion, const QString& cuenta,
                         bool error);

// One error row in AUX_ERR through an updatable recordset. An empty proceso becomes the executable
// name (also for the caller); the row's Proceso is always the executable name. Best effort.
void RegistrarErrorAux(const QString& sql, QString& proceso, long error, const QString& descripcion);

// Runs the non-blank statements as one transaction on DbPrincipal. On failure the batch is rolled
// back, written to AUX_ERR and (with mostrar) shown to the operator; fallo, errorNativo (the first
// native error, 0 when none), script (the batch sent) and mensaje tell the caller. propioDuplicado /
// propioForanea: the caller handles 2627 / 547 itself (no box, mensaje the server's description).
void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, long& errorNativo,
                           bool propioDuplicado, bool propioForanea, QString& script, QString& mensaje,
                           bool mostrar);
