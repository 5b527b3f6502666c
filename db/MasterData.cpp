/*
 * Builds the demo company's customers, suppliers, product families and articles in memory from one
 * pseudo-random generator. GenerateMasterData runs the steps in a fixed order: customers, then
 * suppliers, then articles, which pick their supplier from the list just built. Customers and
 * suppliers share one set of used tax numbers, so a number occurs only once across both lists. The
 * same generator passes through every step, so adding, removing or moving a single draw shifts the
 * values that follow it. Alinear and Ceros format the codes here and serve MasterDataWriter as
 * well.
 */
#include "MasterData.h"

#include "ChartOfAccounts.h"
#include "Cuit.h"
#include "Names.h"

#include <QSet>

namespace vq::demo {

// Pads but does not cut: text that already fills `width` comes back unchanged, so Alinear(12, 4)
// gives two blanks and "12", while Alinear(12345, 4) gives "12345".
QString Alinear(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}
QString Alinear(qint64 number, int width) {
    return Alinear(QString::number(number), width);
}
// The width is a minimum: 7 in four places is "0007", and 12345 stays "12345". NuevoCuit depends
// on the padding to keep its base at ten characters.
QString Ceros(qint64 number, int width) {
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

namespace {

// Surname first with a comma, the form used where an individual stands as razonSocial.
QString Persona(Prng& rng) {
    return QStringLiteral("%1, %2").arg(QString::fromUtf8(rng.pick(names::Apellidos())),
                                        QString::fromUtf8(rng.pick(names::Nombres())));
}

// The first name must lead: the writer takes the part of a contact before its first blank as the
// local part of the e-mail address.
QString NombreCompleto(Prng& rng) {
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(rng.pick(names::Nombres())),
                                       QString::fromUtf8(rng.pick(names::Apellidos())));
}

QString Comercio(Prng& rng) {
    const auto rubro = QString::fromUtf8(rng.pick(names::RubrosComercio()));
    if (rng.chance(0.5))
        return rubro + QLatin1Char(' ') + QString::fromUtf8(rng.pick(names::NombresFantasia()));
    return rubro + QLatin1Char(' ') + QString::fromUtf8(rng.pick(names::Apellidos()));
}

// Trade name, two surnames or one surname, a third of the cases each; the legal form is appended
// to all three. The two surnames are picked separately and can be equal.
QString Sociedad(Prng& rng) {
    QString base;
    switch (rng.below(3)) {
        case 0:
            base = Comercio(rng);
            break;
        case 1:
            base = QString::fromUtf8(rng.pick(names::Apellidos())) + QStringLiteral(" y ") +
                   QString::fromUtf8(rng.pick(names::Apellidos()));
            break;
        default:
            base = QString::fromUtf8(rng.pick(names::Apellidos()));
            break;
    }
    return base + QLatin1Char(' ') + QString::fromUtf8(rng.pick(names::FormasSocietarias()));
}

// A valid, not yet used tax number with the given two-digit prefix.
QString NuevoCuit(Prng& rng, const QString& prefijo, QSet<QString>& usados) {
    // Draws until a number passes both tests, with no limit on attempts. About 520 numbers are
    // needed from ranges of 22 million or more, so repeats are rare.
    for (;;) {
        // A prefix starting with 3 (companies) takes its body from 50 to 71 million, the others
        // (individuals) from 12 to 45 million. Both ranges have eight digits, so the base has ten.
        const QString base =
            prefijo + Ceros(rng.between(prefijo.startsWith(QLatin1Char('3')) ? 50000000 : 12000000,
                                        prefijo.startsWith(QLatin1Char('3')) ? 71999999 : 45999999),
                            8);
        const int check = CuitCheckDigit(base);
        // A negative result counts as "no check digit for this base", and a new body is drawn.
        if (check < 0) continue;
        const QString cuit = base + QChar(u'0' + check);
        if (usados.contains(cuit)) continue;
        // Recorded before returning, so that later calls with the same set skip this number.
        usados.insert(cuit);
        return cuit;
    }
}

// Town and area code come from the same locality entry, so the phone fits the address. The last
// block is zero-filled to four digits, as in "(0341) 455-0007".
void Ubicar(Prng& rng, Tercero& t) {
    const auto& loc = rng.pick(names::Localidades());
    t.localidad = QString::fromUtf8(loc.nombre);
    t.domicilio =
        QStringLiteral("%1 %2").arg(QString::fromUtf8(rng.pick(names::Calles()))).arg(rng.between(100, 3999));
    t.telefono = QStringLiteral("(%1) %2-%3")
                     .arg(QString::fromLatin1(loc.caracteristica))
                     .arg(rng.between(400, 499))
                     .arg(Ceros(rng.between(0, 9999), 4));
}

std::vector<Tercero> Clientes(Prng& rng, QSet<QString>& cuits) {
    std::vector<Tercero> list;
    for (int i = 1; i <= 400; ++i) {
        Tercero t;
        // Codes run from "0001" to "0400" in list order, so the customer at index i has code i +
        // 1. The writer rebuilds codes from the index and needs this.
        t.codigo = Ceros(i, 4);
        // One draw is split by cumulative limits: 55% RI, 25% MT, 15% CF, 5% EX. A draw of 0.60
        // gives "MT".
        const double u = rng.unit();
        t.condicionIva = u < 0.55   ? QStringLiteral("RI")
                         : u < 0.80 ? QStringLiteral("MT")
                         : u < 0.95 ? QStringLiteral("CF")
                                    : QStringLiteral("EX");
        // Only one of the two chance calls runs. Expected share of companies: 0.55 * 0.8 + 0.45 *
        // 0.15, about 51%.
        const bool sociedad = t.condicionIva == QLatin1String("RI") ? rng.chance(0.8) : rng.chance(0.15);
        if (sociedad) {
            t.razonSocial = Sociedad(rng);
            t.cuit = NuevoCuit(rng, rng.chance(0.9) ? QStringLiteral("30") : QStringLiteral("33"), cuits);
            t.contacto = NombreCompleto(rng);
        } else {
            t.razonSocial =
                rng.chance(0.5) ? Comercio(rng) + QStringLiteral(" de ") + NombreCompleto(rng) : Persona(rng);
            t.cuit = NuevoCuit(rng, rng.chance(0.5) ? QStringLiteral("20") : QStringLiteral("27"), cuits);
            t.contacto = NombreCompleto(rng);
        }
        Ubicar(rng, t);
        // The range and the width of 4 must match the IDVENDEDOR values "   1" to "   5" that the
        // writer inserts.
        t.idVendedor = Alinear(rng.between(1, 5), 4);
        t.dadaDeBaja = rng.chance(0.03);
        list.push_back(t);
    }
    return list;
}

struct ProveedorFijo {
    const char* razonSocial;
    const char* cuentaGasto;
    const char* condicion;
};

std::vector<Tercero> Proveedores(Prng& rng, QSet<QString>& cuits) {
    // Articulos skips these entries by the literal 12, so adding or removing one means changing
    // that number too.
    static const ProveedorFijo fijos[] = {
        {"Energía del Litoral S.A.", cta::ServiciosPublicos, "RI"},
        {"Gas Rosario Distribuidora S.A.", cta::ServiciosPublicos, "RI"},
        {"Aguas del Paraná S.A.", cta::ServiciosPublicos, "RI"},
        {"Conectar Telecomunicaciones S.A.", cta::TelefonoEInternet, "RI"},
        {"Cooperativa de Seguros del Litoral", cta::Seguros, "RI"},
        {"Transportes del Paraná S.R.L.", cta::Fletes, "RI"},
        {"Expreso Rosario Santa Fe S.A.", cta::Fletes, "RI"},
        {"Estación de Servicio Ruta 9 S.A.", cta::Combustibles, "RI"},
        {"Librería y Papelería Oroño", cta::Papeleria, "MT"},
        {"Estudio Contable Ferrari y Asociados", cta::HonorariosProfesionales, "RI"},
        {"Agencia Creativa Costanera S.R.L.", cta::Publicidad, "RI"},
        {"Servicio Técnico Integral", cta::Mantenimiento, "MT"},
    };
    std::vector<Tercero> list;
    int numero = 0;
    // Completes a supplier whose name, tax data and account are already set, and gives it the next
    // code. It takes a copy, so the caller's object keeps its empty fields.
    auto agregar = [&](Tercero t) {
        t.codigo = Ceros(++numero, 4);
        t.puntoDeVenta = Ceros(rng.between(1, 12), 4);
        Ubicar(rng, t);
        t.contacto = NombreCompleto(rng);
        list.push_back(t);
    };
    for (const auto& f : fijos) {
        Tercero t;
        t.razonSocial = QString::fromUtf8(f.razonSocial);
        t.condicionIva = QString::fromLatin1(f.condicion);
        t.cuentaGasto = f.cuentaGasto;
        t.cuit = NuevoCuit(
            rng, t.condicionIva == QLatin1String("RI") ? QStringLiteral("30") : QStringLiteral("20"), cuits);
        agregar(t);
    }
    // Ends because agregar advances `numero`: the fixed suppliers hold 1 to 12, and this loop adds
    // 13 to 120.
    while (numero < 120) {
        Tercero t;
        const bool mayorista = rng.chance(0.85);
        // The second draw happens only for non-wholesalers, so RI comes out at 0.85 + 0.15 * 0.5 =
        // 92.5%.
        t.condicionIva = mayorista || rng.chance(0.5) ? QStringLiteral("RI") : QStringLiteral("MT");
        t.razonSocial = t.condicionIva == QLatin1String("RI") ? Sociedad(rng) : Persona(rng);
        t.cuit = NuevoCuit(
            rng, t.condicionIva == QLatin1String("RI") ? QStringLiteral("30") : QStringLiteral("20"), cuits);
        // Stores a pointer to a constant, not a copy of the text. Wholesalers post to Mercaderias;
        // the rest split evenly between two expense accounts.
        t.cuentaGasto = mayorista ? cta::Mercaderias : rng.chance(0.5) ? cta::Mantenimiento : cta::Fletes;
        t.dadaDeBaja = rng.chance(0.02);
        agregar(t);
    }
    return list;
}

struct Producto {
    const char* familia;
    const char* nombre;
    const char* presentaciones[3];
    int alicuota;  // hundredths of a percent
};

// Needs data.proveedores filled with more than twelve entries. Yields 22 products * 3 brands * 3
// sizes = 198 articles, numbered 10001 to 10198.
void Articulos(Prng& rng, MasterData& data) {
    data.familias = {
        {QStringLiteral("01"), QStringLiteral("ALMACÉN")},
        {QStringLiteral("0101"), QStringLiteral("Aceites y aderezos")},
        {QStringLiteral("0102"), QStringLiteral("Infusiones")},
        {QStringLiteral("0103"), QStringLiteral("Harinas y fideos")},
        {QStringLiteral("0104"), QStringLiteral("Conservas")},
        {QStringLiteral("02"), QStringLiteral("BEBIDAS")},
        {QStringLiteral("0201"), QStringLiteral("Gaseosas y aguas")},
        {QStringLiteral("0202"), QStringLiteral("Vinos")},
        {QStringLiteral("03"), QStringLiteral("LIMPIEZA")},
        {QStringLiteral("0301"), QStringLiteral("Lavandinas y desinfectantes")},
        {QStringLiteral("0302"), QStringLiteral("Detergentes")},
        {QStringLiteral("04"), QStringLiteral("PERFUMERÍA")},
        {QStringLiteral("0401"), QStringLiteral("Higiene personal")},
        {QStringLiteral("09"), QStringLiteral("INSUMOS INTERNOS"), true},
        {QStringLiteral("0901"), QStringLiteral("Embalajes y envases"), true},
    };
    static const Producto productos[] = {
        {"0101", "Aceite de girasol", {"900 ml", "1,5 L", "5 L"}, 1050},
        {"0101", "Aceite de oliva extra virgen", {"250 ml", "500 ml", "1 L"}, 1050},
        {"0101", "Mayonesa", {"125 g", "250 g", "500 g"}, 2100},
        {"0101", "Vinagre de alcohol", {"500 ml", "1 L", "5 L"}, 2100},
        {"0102", "Yerba mate con palo", {"500 g", "1 kg", "2 kg"}, 2100},
        {"0102", "Té en saquitos", {"x 25", "x 50", "x 100"}, 2100},
        {"0102", "Café molido", {"250 g", "500 g", "1 kg"}, 2100},
        {"0103", "Harina de trigo 000", {"1 kg", "5 kg", "25 kg"}, 1050},
        {"0103", "Fideos secos spaghetti", {"500 g", "1 kg", "5 kg"}, 1050},
        {"0103", "Arroz largo fino", {"500 g", "1 kg", "5 kg"}, 1050},
        {"0104", "Tomate perita en lata", {"400 g", "800 g", "3 kg"}, 2100},
        {"0104", "Arvejas en lata", {"350 g", "800 g", "3 kg"}, 2100},
        {"0201", "Agua mineral sin gas", {"500 ml", "1,5 L", "6 L"}, 2100},
        {"0201", "Gaseosa cola", {"500 ml", "1,5 L", "2,25 L"}, 2100},
        {"0202", "Vino tinto Malbec", {"750 ml", "1 L", "caja 6 u."}, 2100},
        {"0301", "Lavandina", {"1 L", "2 L", "5 L"}, 2100},
        {"0301", "Desinfectante de ambientes", {"360 ml", "900 ml", "5 L"}, 2100},
        {"0302", "Detergente concentrado", {"300 ml", "750 ml", "5 L"}, 2100},
        {"0302", "Jabón en polvo", {"400 g", "800 g", "3 kg"}, 2100},
        {"0401", "Jabón de tocador", {"90 g", "pack x 3", "pack x 12"}, 2100},
        {"0401", "Papel higiénico", {"x 4 rollos", "x 12 rollos", "x 48 rollos"}, 2100},
        {"0901", "Film stretch", {"rollo 50 cm", "rollo 100 cm", "caja x 6"}, 2100},
    };
    static const char* marcas[] = {"Del Litoral", "Santa Clara", "La Pradera", "Girasoles",    "Don Felipe",
                                   "Río Bravo",   "Pampa",       "El Ceibo",   "Primera Mano", "Doña Rosa"};
    int numero = 10000;
    for (const auto& p : productos) {
        const int marcasPorProducto = 3;
        for (int m = 0; m < marcasPorProducto; ++m) {
            // Brands are drawn with replacement, so a product can get the same brand twice; the
            // descriptions then repeat and only idArticulo tells the articles apart.
            const char* marca = marcas[rng.below(std::size(marcas))];
            for (const char* presentacion : p.presentaciones) {
                Articulo a;
                a.idArticulo = QString::number(++numero);
                a.descripcion = QStringLiteral("%1 %2 %3")
                                    .arg(QString::fromUtf8(p.nombre), QString::fromUtf8(marca),
                                         QString::fromUtf8(presentacion));
                a.idFamilia = QString::fromLatin1(p.familia);
                a.marca = QString::fromUtf8(marca);
                // Starts at index 12 to leave out the fixed utility and service suppliers.
                a.codigoProveedor = data.proveedores[12 + rng.below(data.proveedores.size() - 12)].codigo;
                // From 150.00 to 9000.00, drawn for each size on its own.
                a.precioCentavos = rng.between(15000, 900000);
                a.alicuotaIvaCentesimos = p.alicuota;
                a.suspendido = rng.chance(0.04);
                data.articulos.push_back(a);
            }
        }
    }
}

}  // namespace

MasterData GenerateMasterData(Prng& rng) {
    MasterData data;
    // Seeded with the company's own number, which lies within the range NuevoCuit draws from, so
    // no customer or supplier can receive it.
    QSet<QString> cuits{QString::fromLatin1(Empresa::Cuit)};
    data.clientes = Clientes(rng, cuits);
    data.proveedores = Proveedores(rng, cuits);
    // Must come after the suppliers, because each article picks one by index.
    Articulos(rng, data);
    return data;
}

}  // namespace vq::demo
