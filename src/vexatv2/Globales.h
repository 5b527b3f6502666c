#pragma once

#include "AutoGlobal.h"
#include "ClsAplicacion.h"
#include "ClsControles.h"
#include "ClsFunciones.h"
#include "ClsIni.h"
#include "ClsSistema.h"

// The program's shared instances of the utility library, created on first use:
// gFunciones->ValorATexto(v). The program end releases them.
extern AutoGlobal<ClsFunciones> gFunciones;
extern AutoGlobal<ClsSistema> gSistema;
extern AutoGlobal<ClsIni> gIni;
extern AutoGlobal<ClsControles> gControles;
extern AutoGlobal<ClsAplicacion> gAplicacion;

// Releases the five, in the order of the program end: gIni, gFunciones, gControles, gSistema,
// gAplicacion. Each can also be released on its own (gIni.Release()).
void LiberarGlobalesVexa();
