#pragma once

#include "Variant.h"

#include <QString>

// The running session; empty, False or 0 until the start-up road fills them.
extern QString UsuarioActual;
extern QString ClaveUsuario;
extern QString CajaActual;
extern QString ParametroAdicional;
extern QString ClaveMaquina;      // COMPUTER|USER, upper case, at most 50 characters
extern vb::Variant BarrasPlanas;  // a Double
extern bool EsAdministrador;
extern int TimeOutConsultas;  // command time-out of the main connection, seconds

// Setting SS_CONFIDENCIALIDAD ("SI"), loaded with the most-used settings: restricts statements on
// the journal table for users who are not administrators.
extern bool SSConfidencialidad;
