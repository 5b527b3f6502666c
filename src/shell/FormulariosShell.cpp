#include "FormulariosShell.h"

#include "EstiloFormularios.h"
#include "frmAcceso.h"

void InstalarFormulariosShell() {
    InstalarFormularioAcceso();
    InstalarEstiloFormularios();
}
