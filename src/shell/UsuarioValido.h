#pragma once

#include <QString>

// Whether an application user and password open a session: the user's row of TA_USUARIOS for
// this program's systems, password compared without regard to case. A row sets UsuarioActual,
// EsAdministrador and DbPrincipal.gEsAdmin (the flag also when the password is wrong). A user named
// like the database is the suite's own login: valid with any password, without a query.
// Errors (closed connection, failed query) are raised to the caller.
bool UsuarioValido(const QString& usuario, const QString& clave);
