#pragma once

#include "Variant.h"
#include "VbError.h"

#include <QString>

// The two services of the start-up module that the launchers, the portal hand-off, the
// business-unit data and the general helpers call: one setting of group "DATOS", and the shared
// error handler's answer for a trapped error.

// The value of a setting of group "DATOS"; a key without a row gives one blank, a closed main
// connection an empty text.
QString CfgDatos(const QString& clave);

// The shared error handler: shows the error with the routine's name and returns the answer
// (4 retry, 5 ignore, anything else leave).
int ManejaErrorShell(const vb::VbError& error, const QString& rutina);
