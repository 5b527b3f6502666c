#pragma once

#include <QString>

// The session's row of CONTROL_ACCESO: written once the user is validated, stamped with the exit
// time at the program end.

// ID of this session's row; 0 until it has been recorded.
extern long IdControlAcceso;

// Records the session's entry row; an empty `programa` means the running program. Failures are
// passed over in silence (a failed insert is reported by the batch runner).
void RegistraIngresoTarea(const QString& programa);

// Stamps the exit time on the session's row (only while it has none).
void RegistrarEgreso();

// RegistrarEgreso, then releases the program-wide objects; the caller ends the program.
void FinPrograma();
