#pragma once

#include <QString>
#include <functional>

// What the connection opening puts into the login form and reads back from it. The form itself
// belongs to the shell; until it installs itself, the form counts as cancelled.
struct DatosFormularioAcceso {
    QString TxtDbName;
    QString TxtServidor;
    QString TxtUserId;
    QString TxtUserPassword;
    int CboPlataformaDB = 0;  // 0 SQL Server; above 0 Oracle
    bool Aceptar = false;
};

// Shows the login form modally over `datos` and returns when it is hidden.
using MostrarFormularioAcceso = std::function<void(DatosFormularioAcceso& datos)>;

// Installs the form (empty: none, every showing is cancelled); returns the previous one.
MostrarFormularioAcceso SetFormularioAcceso(MostrarFormularioAcceso mostrar);
void MostrarAcceso(DatosFormularioAcceso& datos);
