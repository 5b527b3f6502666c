#include "FormulariosShell.h"

#include "EstiloFormularios.h"
#include "FuncionesGenerales.h"
#include "ModRegistros.h"
#include "frmAcceso.h"

void InstalarFormulariosShell() {
    InstalarFormularioAcceso();
    InstalarEstiloFormularios();
    // Audit rows carry the server's clock, not the workstation's.
    SetFechaServidor(FechaServidor);
}
