/*
 * Holds the single definition of each session global that SessionValues.h declares extern.
 */
#include "SessionValues.h"

QString UsuarioActual;
QString ClaveUsuario;
QString CajaActual;
QString ParametroAdicional;
QString ClaveMaquina;
vb::Variant BarrasPlanas;
bool EsAdministrador = false;
int TimeOutConsultas = 0;
bool SSConfidencialidad = false;
