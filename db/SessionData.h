#pragma once

#include <QString>
#include <vector>

struct sqlite3;

namespace vq::demo {

// The demo's application users. Passwords are stored encoded with Encriptar.
struct UsuarioDemo {
    const char* nombre;
    const char* clave;
    const char* sistema;
    bool administrador;
    const char* nombreCompleto;
};
const std::vector<UsuarioDemo>& UsuariosDemo();

// One row of TA_CONFIGURACION.
struct Configuracion {
    QString clave;
    QString grupo;
    QString valor;
};
// Rows of the main database's TA_CONFIGURACION, as the start-up reads them.
std::vector<Configuracion> ConfiguracionPrincipal();

// Users, settings, menu, tasks, business units and a few past sessions of the main database.
void EscribirSesion(sqlite3* db);
// TA_CONFIGURACION of the statistics database.
void EscribirEstadisticas(sqlite3* db);

}  // namespace vq::demo
