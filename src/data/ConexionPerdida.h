#pragma once

#include <QString>

// What the statement and lookup members share when the network link to the server is lost.
namespace conexion_perdida {

// Times one call runs a failed step again after the link came back; a step that keeps failing
// that way is reported instead of being run again forever.
constexpr int kMaxReejecuciones = 3;

// The question put to the user when the link cannot be reopened (database and server of
// DbPrincipal).
QString TextoPregunta();

// Shows the question (Yes/No, critical, "AVISO AL OPERADOR"); true on Yes.
bool PreguntarReintento();

}  // namespace conexion_perdida
