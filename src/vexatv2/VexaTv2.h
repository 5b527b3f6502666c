#pragma once

// The utility library: its classes and the program's shared instances.
#include "ClsAplicacion.h"
#include "ClsControles.h"
#include "ClsDialogo.h"
#include "ClsFunciones.h"
#include "ClsIni.h"
#include "ClsSistema.h"
#include "Globales.h"
