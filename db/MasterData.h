#pragma once

#include "Prng.h"

#include <QString>
#include <vector>

namespace vq::demo {

// A customer or a supplier: the counterparty of a voucher in the VAT book.
struct Tercero {
    QString codigo;  // "0001"
    QString razonSocial;
    QString cuit;          // eleven digits, valid check digit
    QString condicionIva;  // "RI" registered, "MT" small taxpayer, "CF" final consumer, "EX" exempt
    QString contacto;
    QString domicilio;
    QString localidad;
    QString telefono;
    QString idVendedor;                 // "   3" (customers only)
    const char* cuentaGasto = nullptr;  // suppliers: where their invoices are posted
    bool dadaDeBaja = false;
    QString puntoDeVenta;  // suppliers: the branch their invoices carry, "0004"
};

struct Articulo {
    QString idArticulo;
    QString descripcion;
    QString idFamilia;
    QString marca;
    QString codigoProveedor;
    qint64 precioCentavos = 0;
    int alicuotaIvaCentesimos = 2100;  // 21.00 %
    bool suspendido = false;
};

struct Familia {
    QString idFamilia;  // "01", "0101": a child's code starts with its parent's
    QString descripcion;
    bool confidencial = false;
};

struct MasterData {
    std::vector<Tercero> clientes;
    std::vector<Tercero> proveedores;
    std::vector<Familia> familias;
    std::vector<Articulo> articulos;
};

// Deterministic for a given generator state.
MasterData GenerateMasterData(Prng& rng);

// The company's own identity (configuration keys and business units).
struct Empresa {
    static constexpr const char* RazonSocial = "Distribuidora del Litoral S.A.";
    static constexpr const char* Cuit = "30711234566";
    static constexpr const char* Calle = "Bv. Oroño";
    static constexpr const char* Numero = "1450";
    static constexpr const char* Localidad = "Rosario";
};

// Text right-aligned with blanks in `width` characters: the stored form of the suite's short
// numeric codes ("   1").
QString Alinear(const QString& text, int width);
QString Alinear(qint64 number, int width);
// Number with leading zeros: "0001".
QString Ceros(qint64 number, int width);

}  // namespace vq::demo
