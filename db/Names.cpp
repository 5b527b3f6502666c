/*
 * Holds the fixed word lists behind the demo's Spanish names and addresses. Each function builds
 * its list on the first call and returns a reference to that same list, so callers share it and
 * copy nothing. Both the order and the length of a list matter: Prng::pick turns a random number
 * into an index by scaling it to the size, so an added, removed or moved entry changes what a
 * given seed produces. The strings hold accented letters as UTF-8 and must be decoded as such.
 */
#include "Names.h"

namespace vq::demo::names {

// Men's and women's names share one list, so a draw cannot ask for either. With 40 entries, a
// random number at half its range picks index 20, "Fernando"; with two more entries the same
// number would pick index 21.
const std::vector<const char*>& Nombres() {
    // A function-local static is initialized once, even with several threads, and lives until the
    // program ends, so references to its entries stay valid.
    static const std::vector<const char*> list = {
        "María",  "Juan",      "Carlos",  "Ana",      "Jorge",    "Laura",    "Roberto",   "Silvia",
        "Daniel", "Patricia",  "Luis",    "Graciela", "Ricardo",  "Marta",    "Alejandro", "Claudia",
        "Sergio", "Mónica",    "Gustavo", "Susana",   "Fernando", "Liliana",  "Diego",     "Verónica",
        "Martín", "Andrea",    "Pablo",   "Gabriela", "Hernán",   "Lucía",    "Ignacio",   "Valeria",
        "Matías", "Florencia", "Facundo", "Romina",   "Nicolás",  "Carolina", "Esteban",   "Julieta",
    };
    return list;
}

// 70 surnames with 40 first names give 2800 pairs. A little over 60 uniform draws already make a
// repeated pair about as likely as not, so a full name cannot serve as a key.
const std::vector<const char*>& Apellidos() {
    static const std::vector<const char*> list = {
        "González",  "Rodríguez", "Gómez",   "Fernández", "López",    "Díaz",     "Martínez", "Pérez",
        "García",    "Sánchez",   "Romero",  "Sosa",      "Álvarez",  "Torres",   "Ruiz",     "Ramírez",
        "Flores",    "Acosta",    "Benítez", "Medina",    "Suárez",   "Herrera",  "Aguirre",  "Pereyra",
        "Gutiérrez", "Giménez",   "Molina",  "Silva",     "Castro",   "Rojas",    "Ortiz",    "Núñez",
        "Luna",      "Juárez",    "Cabrera", "Ríos",      "Ferreyra", "Godoy",    "Morales",  "Domínguez",
        "Moreno",    "Peralta",   "Vega",    "Carrizo",   "Quiroga",  "Castillo", "Ledesma",  "Muñoz",
        "Ojeda",     "Ponce",     "Vera",    "Vázquez",   "Villalba", "Cardozo",  "Navarro",  "Ramos",
        "Arias",     "Coronel",   "Córdoba", "Figueroa",  "Bianchi",  "Rossi",    "Ferrari",  "Marini",
        "Colombo",   "Bruno",     "Gallo",   "Costa",     "Fontana",  "Ricci",
    };
    return list;
}

const std::vector<const char*>& RubrosComercio() {
    static const std::vector<const char*> list = {
        "Almacén",   "Autoservicio", "Supermercado", "Despensa",    "Maxikiosco", "Distribuidora",
        "Mayorista", "Minimercado",  "Limpieza",     "Perfumería",  "Forrajería", "Ferretería",
        "Panadería", "Rotisería",    "Comercial",    "Proveeduría", "Bazar",      "Fiambrería",
    };
    return list;
}

// Articles and prepositions are part of each entry, so it can follow a trade word as it stands:
// "Almacén" and "Del Centro" need only a space between them.
const std::vector<const char*>& NombresFantasia() {
    static const std::vector<const char*> list = {
        "El Trébol",    "La Esquina", "Don Pedro",   "Los Hermanos", "La Económica", "El Sol",
        "San Cayetano", "La Rueda",   "Del Centro",  "El Progreso",  "La Amistad",   "Las Heras",
        "San Martín",   "El Faro",    "La Estrella", "Del Parque",   "El Puente",    "La Perla",
        "Santa Rita",   "El Molino",  "Los Álamos",  "La Plaza",     "Don Luis",     "El Pino",
        "Del Litoral",  "La Placita", "El Ceibo",    "Las Acacias",  "Los Tilos",    "La Paloma",
    };
    return list;
}

// Entries carry their own full stops but no leading space; the code that appends one has to add
// the separator.
const std::vector<const char*>& FormasSocietarias() {
    static const std::vector<const char*> list = {"S.A.", "S.R.L.", "S.A.S.", "Hnos.", "y Cía.", "S.H."};
    return list;
}

// "Av." and "Bv." belong to the text where they appear, so "Francia" and "Av. Francia" are two
// separate entries.
const std::vector<const char*>& Calles() {
    static const std::vector<const char*> list = {
        "San Martín", "Belgrano",    "Rivadavia",      "Mitre",       "Sarmiento",  "Moreno",
        "Urquiza",    "Córdoba",     "Entre Ríos",     "Corrientes",  "Mendoza",    "Tucumán",
        "Santa Fe",   "9 de Julio",  "25 de Mayo",     "Pellegrini",  "Avellaneda", "Alvear",
        "Laprida",    "Maipú",       "Italia",         "España",      "Francia",    "Buenos Aires",
        "Bv. Oroño",  "Av. Francia", "Av. Pellegrini", "Av. Alberdi", "Av. Freyre", "Salta",
        "Jujuy",      "Catamarca",
    };
    return list;
}

// Only the town name is unique here: four towns share area code 0341, and Santa Fe and Santo Tomé
// share both district and area code.
const std::vector<Localidad>& Localidades() {
    // The four fields are filled by position and are all strings, so two swapped values would
    // still compile. Area codes are text because a number would lose the leading zero.
    static const std::vector<Localidad> list = {
        {"Rosario", "Rosario", "S2000", "0341"},
        {"Santa Fe", "La Capital", "S3000", "0342"},
        {"Paraná", "Paraná", "E3100", "0343"},
        {"Rafaela", "Castellanos", "S2300", "03492"},
        {"Venado Tuerto", "General López", "S2600", "03462"},
        {"Villa Gobernador Gálvez", "Rosario", "S2124", "0341"},
        {"Funes", "Rosario", "S2132", "0341"},
        {"Granadero Baigorria", "Rosario", "S2152", "0341"},
        {"Casilda", "Caseros", "S2170", "03464"},
        {"San Lorenzo", "San Lorenzo", "S2200", "03476"},
        {"Esperanza", "Las Colonias", "S3080", "03496"},
        {"Reconquista", "General Obligado", "S3560", "03482"},
        {"Cañada de Gómez", "Iriondo", "S2500", "03471"},
        {"Firmat", "General López", "S2630", "03465"},
        {"San Nicolás", "San Nicolás", "B2900", "0336"},
        {"Pergamino", "Pergamino", "B2700", "02477"},
        {"Villa Constitución", "Constitución", "S2919", "03400"},
        {"Santo Tomé", "La Capital", "S3016", "0342"},
    };
    return list;
}

}  // namespace vq::demo::names
