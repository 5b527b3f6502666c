#pragma once

#include <vector>

namespace vq::demo::names {

// Word lists the generators draw realistic Spanish names from.
const std::vector<const char*>& Nombres();
const std::vector<const char*>& Apellidos();
const std::vector<const char*>& RubrosComercio();     // "Almacén", "Autoservicio", ...
const std::vector<const char*>& NombresFantasia();    // "El Trébol", "La Esquina", ...
const std::vector<const char*>& FormasSocietarias();  // "S.A.", "S.R.L.", ...
const std::vector<const char*>& Calles();

struct Localidad {
    const char* nombre;
    const char* partido;
    const char* codigoPostal;
    const char* caracteristica;  // telephone area code
};
const std::vector<Localidad>& Localidades();

}  // namespace vq::demo::names
