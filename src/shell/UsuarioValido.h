#pragma once

#include <QString>

// Whether an application user and password open a session: the user's row of TA_USUARIOS for
// this program's systems, password compared without regard to case. A row sets UsuarioActual; only
// a matching password sets EsAdministrador and DbPrincipal.gEsAdmin from it, and a failure leaves
// both False. A user named like the database is the suite's own login: valid with any password,
// without a query, and an administrator only when a validation earlier in this start-up succeeded.
// Errors (closed connection, failed query) are raised to the caller.
bool UsuarioValido(const QString& usuario, const QString& clave);

// A new start-up: no validation has succeeded yet.
void OlvidarValidacion();
