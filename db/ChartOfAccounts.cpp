/*
 * Holds the demo's chart of accounts as one fixed table and works out each account's place in the
 * tree from the length of its code. Codes have one, two, three or five digits: the first three
 * lengths are headings and five digits mark an account that takes postings. No level or parent is
 * stored, so the code itself is the only source of the hierarchy. The table is built on the first
 * call to PlanDeCuentas and shared by reference from then on.
 */
#include "ChartOfAccounts.h"

#include <cstring>

namespace vq::demo {

// The level is not the length itself, because codes jump from three digits to five: 1, 11 and 111
// give 1, 2 and 3, while 11101 gives 4.
int Cuenta::nivel() const {
    switch (std::strlen(codigo)) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        // Any other length lands here, so a longer code would still be level 4 and not open a
        // fifth level.
        default:
            return 4;
    }
}

// Agrees with nivel() only while no code has four digits: 111 is a heading of level 3 and 11101 a
// level 4 account, but a four-digit code would be a heading and level 4 at once.
bool Cuenta::titulo() const {
    return std::strlen(codigo) < 5;
}

// The static local is initialized once, even with several threads calling, and is ready for
// callers that run during static initialization. The rows point at string literals, which live as
// long as the program.
const std::vector<Cuenta>& PlanDeCuentas() {
    // Rows are in ascending code order, so each parent comes before its children; keep that when
    // inserting. Fields are positional and the omitted ones take the defaults of Cuenta, which is
    // why a confidential account has to spell out false and "" first. The usual balance can't be
    // deduced from the branch: 11304 and 12105 are 'H' under the 'D' assets, 41103 and 41104 'D'
    // under the 'H' income. The constants in cta repeat many of these codes as plain strings, so a
    // code has to be changed in both places.
    static const std::vector<Cuenta> plan = {
        {"1", "ACTIVO", 'D'},
        {"11", "ACTIVO CORRIENTE", 'D'},
        {"111", "CAJA Y BANCOS", 'D'},
        {"11101", "Caja", 'D', true},
        {"11102", "Fondo fijo", 'D', true},
        {"11103", "Banco Nación cuenta corriente", 'D', true},
        {"11104", "Banco Galicia cuenta corriente", 'D', true},
        {"11105", "Banco Provincia caja de ahorro", 'D', true},
        {"11106", "Valores a depositar", 'D', true},
        {"112", "INVERSIONES", 'D'},
        {"11201", "Plazos fijos", 'D'},
        {"113", "CRÉDITOS POR VENTAS", 'D'},
        {"11301", "Deudores por ventas", 'D'},
        {"11302", "Documentos a cobrar", 'D'},
        {"11303", "Deudores morosos", 'D'},
        {"11304", "Previsión para deudores incobrables", 'H'},
        {"114", "OTROS CRÉDITOS", 'D'},
        {"11401", "IVA Crédito Fiscal", 'D'},
        {"11402", "Percepciones de IVA sufridas", 'D'},
        {"11403", "Retenciones de Ganancias sufridas", 'D', false, "RG"},
        {"11404", "Retenciones de IVA sufridas", 'D', false, "RI"},
        {"11405", "Retenciones de Ingresos Brutos sufridas", 'D', false, "RB"},
        {"11406", "Anticipos al personal", 'D', false, "", true},
        {"115", "BIENES DE CAMBIO", 'D'},
        {"11501", "Mercaderías de reventa", 'D'},
        {"11502", "Mercaderías en tránsito", 'D'},
        {"12", "ACTIVO NO CORRIENTE", 'D'},
        {"121", "BIENES DE USO", 'D'},
        {"12101", "Rodados", 'D'},
        {"12102", "Muebles y útiles", 'D'},
        {"12103", "Equipos de computación", 'D'},
        {"12104", "Instalaciones", 'D'},
        {"12105", "Amortización acumulada bienes de uso", 'H'},
        {"2", "PASIVO", 'H'},
        {"21", "PASIVO CORRIENTE", 'H'},
        {"211", "DEUDAS COMERCIALES", 'H'},
        {"21101", "Proveedores", 'H'},
        {"21102", "Documentos a pagar", 'H'},
        {"21103", "Cheques diferidos a pagar", 'H'},
        {"212", "DEUDAS SOCIALES", 'H'},
        {"21201", "Sueldos a pagar", 'H', false, "", true},
        {"21202", "Cargas sociales a pagar", 'H'},
        {"21203", "Sindicato a pagar", 'H'},
        {"213", "DEUDAS FISCALES", 'H'},
        {"21301", "IVA Débito Fiscal", 'H'},
        {"21302", "IVA a pagar", 'H'},
        {"21303", "Ingresos Brutos a pagar", 'H'},
        {"21304", "Impuesto a las ganancias a pagar", 'H'},
        {"21305", "Retenciones de Ganancias a depositar", 'H'},
        {"214", "OTRAS DEUDAS", 'H'},
        {"21401", "Honorarios de directores a pagar", 'H', false, "", true},
        {"215", "DEUDAS BANCARIAS", 'H'},
        {"21501", "Préstamo Banco Nación", 'H'},
        {"3", "PATRIMONIO NETO", 'H'},
        {"31", "CAPITAL", 'H'},
        {"311", "APORTES DE LOS PROPIETARIOS", 'H'},
        {"31101", "Capital social", 'H'},
        {"31102", "Ajuste de capital", 'H'},
        {"32", "RESULTADOS ACUMULADOS", 'H'},
        {"321", "RESERVAS Y RESULTADOS", 'H'},
        {"32101", "Reserva legal", 'H'},
        {"32102", "Resultados no asignados", 'H'},
        {"32103", "Resultado del ejercicio", 'H'},
        {"4", "INGRESOS", 'H'},
        {"41", "INGRESOS POR VENTAS", 'H'},
        {"411", "VENTAS", 'H'},
        {"41101", "Ventas", 'H'},
        {"41102", "Ventas exentas", 'H'},
        {"41103", "Devoluciones sobre ventas", 'D'},
        {"41104", "Descuentos otorgados", 'D'},
        {"42", "OTROS INGRESOS", 'H'},
        {"421", "INGRESOS FINANCIEROS", 'H'},
        {"42101", "Intereses ganados", 'H'},
        {"42102", "Descuentos obtenidos", 'H'},
        {"5", "EGRESOS", 'D'},
        {"51", "COSTO DE VENTAS", 'D'},
        {"511", "COSTO DE MERCADERÍAS", 'D'},
        {"51101", "Costo de mercaderías vendidas", 'D'},
        {"52", "GASTOS DE COMERCIALIZACIÓN", 'D'},
        {"521", "GASTOS DE VENTA", 'D'},
        {"52101", "Fletes y acarreos", 'D'},
        {"52102", "Comisiones sobre ventas", 'D'},
        {"52103", "Publicidad y propaganda", 'D'},
        {"52104", "Impuesto a los Ingresos Brutos", 'D'},
        {"53", "GASTOS DE ADMINISTRACIÓN", 'D'},
        {"531", "GASTOS GENERALES", 'D'},
        {"53101", "Sueldos y jornales", 'D', false, "", true},
        {"53102", "Cargas sociales", 'D', false, "", true},
        {"53103", "Honorarios profesionales", 'D'},
        {"53104", "Alquileres pagados", 'D'},
        {"53105", "Servicios públicos", 'D'},
        {"53106", "Teléfono e internet", 'D'},
        {"53107", "Papelería y útiles de oficina", 'D'},
        {"53108", "Seguros", 'D'},
        {"53109", "Mantenimiento y reparaciones", 'D'},
        {"53110", "Combustibles y lubricantes", 'D'},
        {"53111", "Honorarios de directores", 'D', false, "", true},
        {"54", "GASTOS FINANCIEROS", 'D'},
        {"541", "GASTOS BANCARIOS Y FINANCIEROS", 'D'},
        {"54101", "Gastos bancarios", 'D'},
        {"54102", "Intereses pagados", 'D'},
        {"54103", "Impuesto a los débitos y créditos bancarios", 'D'},
    };
    // The reference stays valid until the program ends, so callers may keep pointers to its rows.
    return plan;
}

}  // namespace vq::demo
