/*
 * Defines the shared library objects and releases them in a fixed order.
 */
#include "Globales.h"

// constinit demands compile-time initialization, so these are ready before any dynamic initializer
// runs.
constinit AutoGlobal<ClsFunciones> gFunciones;
constinit AutoGlobal<ClsSistema> gSistema;
constinit AutoGlobal<ClsIni> gIni;
constinit AutoGlobal<ClsControles> gControles;
constinit AutoGlobal<ClsAplicacion> gAplicacion;

void LiberarGlobalesVexa() {
    gIni.Release();
    gFunciones.Release();
    gControles.Release();
    gSistema.Release();
    gAplicacion.Release();
}
