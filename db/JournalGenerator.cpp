/*
 * Invents a company's journal as balanced entries and hands each line to a sink. Run picks a
 * business day from the share of lines already written, draws a kind of entry and emits it if it
 * fits. The voucher methods also add to running VAT, sales and cost totals, which cierreDeMes
 * turns into closing entries and clears when a later month comes up. Randomness comes from one
 * shared Prng, so the order and number of draws decide the content: a draw added or moved shifts
 * the data generated after it for the same seed. Amounts are whole cents, rates hundredths of a
 * percent.
 */
#include "JournalGenerator.h"

#include "ChartOfAccounts.h"
#include "Cuit.h"

#include <algorithm>
#include <cmath>

namespace vq::demo {

// Both ends are included, and the list is empty when desde is later than hasta. Only weekends are
// left out; public holidays count as business days.
std::vector<QDate> DiasHabiles(QDate desde, QDate hasta) {
    std::vector<QDate> dias;
    for (QDate d = desde; d <= hasta; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5) dias.push_back(d);
    }
    return dias;
}

namespace {

// The rate's unit explains the divisor: 12345 cents at 2100 (21%) is 25924500, plus 5000 and
// divided by 10000 gives 2592. Adding the half suits amounts of zero or more, so a total that can
// go negative must be tested before the call.
qint64 Porcentaje(qint64 centavos, int centesimos) {
    // Rounded half away from zero, as invoices are.
    return (centavos * centesimos + 5000) / 10000;
}

QByteArray Utf8(const QString& s) {
    return s.toUtf8();
}

// Pads but never cuts: 1234567 becomes "01234567", and a number of more than eight digits keeps
// them all.
QByteArray Numero8(qint64 n) {
    return QByteArray::number(n).rightJustified(8, '0');
}

// Steps back over a weekend: January 31, 2021 is a Sunday, so any day of that month gives Friday
// the 29th. The min keeps a closing inside the journal's range should UltimoDia fall before the
// end of its month.
QDate UltimoHabilDelMes(QDate dia) {
    QDate d(dia.year(), dia.month(), dia.daysInMonth());
    while (d.dayOfWeek() > 5) d = d.addDays(-1);
    return std::min(d, JournalGenerator::UltimoDia());
}

QByteArray Periodo(QDate d) {
    return Utf8(QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year()));
}

// Accounts charged by small cash spending: movimientoDeFondos draws from them at random, relleno
// takes them in turn.
const char* const kCuentasCaja[] = {cta::Papeleria, cta::Mantenimiento, cta::Combustibles, cta::Fletes};

// Wrapping the account in a QByteArray makes == compare the text and not the pointers. An account
// not listed gives an empty text, which the writer stores as NULL.
const char* CentroDeCosto(const char* cuenta) {
    const QByteArray c(cuenta);
    if (c == cta::SueldosYJornales || c == cta::CargasSociales || c == cta::Papeleria ||
        c == cta::HonorariosProfesionales || c == cta::Alquileres || c == cta::ServiciosPublicos ||
        c == cta::TelefonoEInternet || c == cta::Seguros)
        return "   1";
    if (c == cta::Fletes || c == cta::Comisiones || c == cta::Publicidad) return "   2";
    if (c == cta::Combustibles || c == cta::Mantenimiento) return "   3";
    return "";
}

}  // namespace

// An entry under construction: one head plus lines that so far hold just account, side, amount and
// cost centre. emitir copies the head into the lines at the end, so the head can be filled before
// or after them. The defaults suit internal entries, which have no branch or letter of their own.
struct JournalGenerator::Asiento {
    QDate fecha;
    const char* tc = "AS";
    QByteArray sucursal = "0000";
    QByteArray numero;
    char letra = 'X';
    QByteArray detalle;
    QByteArray unidadNegocio = "   1";
    std::vector<LineaAsiento> lineas;

    // Returns a reference into the vector so the caller can add a due date, a bank number or VAT
    // data. The next debe or haber may reallocate the vector and leave that reference dangling, so
    // finish one line before adding another. The account pointer is kept as it is and must outlive
    // the sink call.
    LineaAsiento& linea(const char* cuenta, char debeHaber, qint64 importe) {
        LineaAsiento l;
        l.cuenta = cuenta;
        l.debeHaber = debeHaber;
        l.importe = importe;
        l.centroCosto = CentroDeCosto(cuenta);
        lineas.push_back(l);
        return lineas.back();
    }
    LineaAsiento& debe(const char* cuenta, qint64 importe) { return linea(cuenta, 'D', importe); }
    LineaAsiento& haber(const char* cuenta, qint64 importe) { return linea(cuenta, 'H', importe); }
};

// data and rng are held by reference and must outlive the generator.
JournalGenerator::JournalGenerator(const MasterData& data, Prng& rng, qint64 lineCount)
    : data_(data), rng_(rng), total_(lineCount), dias_(DiasHabiles(PrimerDia(), UltimoDia())) {}

// Takes pesos, returns cents. The draw runs on a logarithmic scale, and u * sqrt(u) pulls it
// towards the low end: for 800 to 250000, u = 0.25 becomes 0.125 and gives about 1640 pesos before
// inflation. Both limits must be above zero for the logarithm.
qint64 JournalGenerator::monto(QDate fecha, double minimo, double maximo) {
    // Prices of January 2021, raised by a steady monthly inflation.
    const int meses = (fecha.year() - 2021) * 12 + fecha.month() - 1;
    // The factor is 1 in January 2021 and about 1.511 twelve months later, when 1000 pesos have
    // become about 1511.
    const double indice = std::pow(1.035, meses);
    const double u = rng_.unit();
    const double pesos =
        std::exp(std::log(minimo) + (std::log(maximo) - std::log(minimo)) * u * std::sqrt(u));
    return std::max<qint64>(100, std::llround(pesos * indice * 100.0));
}

const Tercero& JournalGenerator::cliente() {
    // A few customers buy much more than the rest.
    const double u = rng_.unit();
    // Squaring u crowds the picks at the front of the list: u = 0.5 lands a quarter of the way in.
    // The index stays in range only while unit() is below 1 and the list is not empty.
    return data_.clientes[static_cast<std::size_t>(u * u * static_cast<double>(data_.clientes.size()))];
}

const Tercero& JournalGenerator::proveedor() {
    // Most invoices come from the goods suppliers; the service suppliers (the first twelve)
    // bill about once a month each.
    if (rng_.chance(0.12)) return data_.proveedores[rng_.below(12)];
    // Needs more than twelve suppliers: the size is unsigned, so subtracting 12 from a shorter
    // list would wrap round to a huge number.
    return data_.proveedores[12 + rng_.below(data_.proveedores.size() - 12)];
}

// Each key has its own counter, which QHash creates at 0, so a series starts at 1. A number is
// spent when the entry is built, even if that entry is then not written.
QByteArray JournalGenerator::siguiente(const QByteArray& clave, int ancho) {
    const qint64 n = ++numeros_[clave];
    return QByteArray::number(n).rightJustified(ancho, '0');
}

namespace {

// The customer's line in the sales VAT book.
void LibroVentas(LineaAsiento& linea, const Tercero& c, qint64 neto, int alicuota, qint64 iva) {
    linea.iva.tipo = 'V';
    linea.iva.nombre = Utf8(c.razonSocial);
    linea.iva.cuit = Utf8(FormatCuit(c.cuit));
    linea.iva.netoGravado = neto;
    linea.iva.alicuotaIva = alicuota;
    linea.iva.iva = iva;
}

}  // namespace

JournalGenerator::Asiento JournalGenerator::comprobanteDeVenta(QDate fecha, const Tercero& c, const char* tc,
                                                               const QString& titulo) {
    Asiento a;
    a.fecha = fecha;
    a.tc = tc;
    const bool centro = rng_.chance(0.7);
    a.sucursal = centro ? "0001" : "0002";
    a.unidadNegocio = centro ? "   1" : "   2";
    a.letra = c.condicionIva == QLatin1String("RI") ? 'A' : 'B';
    // The key joins type, branch and letter, for example FA0001A, so each combination runs its own
    // series.
    a.numero = siguiente(tc + a.sucursal + a.letra, 8);
    // The last three values go in with a single arg call, so a percent sign in the customer's name
    // is not taken for a placeholder.
    a.detalle = Utf8((titulo + QStringLiteral(" %1 %2-%3 - %4"))
                         .arg(QLatin1Char(a.letra))
                         .arg(QString::fromLatin1(a.sucursal), QString::fromLatin1(a.numero), c.razonSocial));
    return a;
}

// The customer's debit is the sum of the credits, which keeps the entry balanced: a net of 10000
// cents at 21% gives 2100 of VAT and a debit of 12100, plus the exempt part if there is one.
JournalGenerator::Asiento JournalGenerator::facturaVenta(QDate fecha) {
    const Tercero& c = cliente();
    Asiento a = comprobanteDeVenta(fecha, c, "FA", QStringLiteral("Factura"));

    const int alicuota = rng_.chance(0.25) ? 1050 : 2100;
    const qint64 neto = monto(fecha, 800, 250000);
    const qint64 exento = rng_.chance(0.1) ? monto(fecha, 200, 20000) : 0;
    const qint64 iva = Porcentaje(neto, alicuota);
    const qint64 total = neto + exento + iva;
    // The cost, 62% to 78% of the net, is not posted here; it is gathered in costoMes_ for the
    // month-end entry.
    const qint64 costo = Porcentaje(neto, static_cast<int>(rng_.between(6200, 7800)));

    LineaAsiento& deudor = a.debe(cta::DeudoresPorVentas, total);
    deudor.vencimiento = fecha.addDays(30);
    LibroVentas(deudor, c, neto, alicuota, iva);
    // Has to precede the first haber, which can invalidate deudor.
    deudor.iva.exento = exento;
    a.haber(cta::Ventas, neto);
    if (exento > 0) a.haber(cta::VentasExentas, exento);
    a.haber(cta::IvaDebitoFiscal, iva);
    // The totals grow even when Run then discards the invoice for lack of room. In that case
    // relleno ends the journal, so no later closing reads them.
    debitoFiscal_ += iva;
    ventasMes_ += neto + exento;
    costoMes_ += costo;
    return a;
}

// Posts an invoice in reverse. The VAT-book amounts stay positive, the line's H side showing the
// direction, while the month's totals are reduced and can drop below zero.
JournalGenerator::Asiento JournalGenerator::notaCredito(QDate fecha) {
    const Tercero& c = cliente();
    Asiento a = comprobanteDeVenta(fecha, c, "NC", QStringLiteral("Nota de crédito"));

    const int alicuota = rng_.chance(0.25) ? 1050 : 2100;
    const qint64 neto = monto(fecha, 300, 40000);
    const qint64 iva = Porcentaje(neto, alicuota);
    const qint64 costo = Porcentaje(neto, static_cast<int>(rng_.between(6200, 7800)));
    a.debe(cta::DevolucionesSobreVentas, neto);
    a.debe(cta::IvaDebitoFiscal, iva);
    LibroVentas(a.haber(cta::DeudoresPorVentas, neto + iva), c, neto, alicuota, iva);
    debitoFiscal_ -= iva;
    ventasMes_ -= neto;
    costoMes_ -= costo;
    return a;
}

JournalGenerator::Asiento JournalGenerator::facturaCompra(QDate fecha) {
    const Tercero& p = proveedor();
    const bool mercaderia = QByteArray(p.cuentaGasto) == cta::Mercaderias;
    Asiento a;
    a.fecha = fecha;
    a.tc = "FB";
    a.sucursal = p.puntoDeVenta.toLatin1();
    a.letra = p.condicionIva == QLatin1String("RI") ? 'A' : 'C';
    // The series is keyed by branch and letter but not by supplier, so suppliers that share both
    // draw from one sequence.
    a.numero = siguiente("FB" + a.sucursal + a.letra, 8);
    a.detalle = Utf8(QStringLiteral("Factura %1 %2-%3 - %4")
                         .arg(QLatin1Char(a.letra))
                         .arg(QString::fromLatin1(a.sucursal), QString::fromLatin1(a.numero), p.razonSocial));

    LibroIva libro;
    libro.tipo = 'C';
    libro.nombre = Utf8(p.razonSocial);
    libro.cuit = Utf8(FormatCuit(p.cuit));
    const qint64 neto = mercaderia ? monto(fecha, 5000, 900000) : monto(fecha, 300, 60000);
    qint64 total = neto;
    // Letter A splits the invoice: a fuel bill of 10000 net adds 1800 untaxed and 2100 of VAT, so
    // debits of 11800 and 2100 match the credit of 13900. With letter C the whole amount is
    // charged to the expense account and gives no VAT credit.
    if (a.letra == 'A') {
        const int alicuota = mercaderia && rng_.chance(0.25) ? 1050 : 2100;
        const qint64 noGravado = QByteArray(p.cuentaGasto) == cta::Combustibles ? Porcentaje(neto, 1800) : 0;
        const qint64 iva = Porcentaje(neto, alicuota);
        const qint64 percepcion = mercaderia && rng_.chance(0.3) ? Porcentaje(neto, 300) : 0;
        a.debe(p.cuentaGasto, neto + noGravado);
        a.debe(cta::IvaCreditoFiscal, iva);
        if (percepcion > 0) a.debe(cta::PercepcionesIva, percepcion);
        libro.netoGravado = neto;
        libro.netoNoGravado = noGravado;
        libro.alicuotaIva = alicuota;
        libro.iva = iva;
        if (percepcion > 0) {
            libro.alicuotaAdicional = 300;
            libro.ivaAdicional = percepcion;
        }
        total = neto + noGravado + iva + percepcion;
        // The perception is left out of this total, so it stays in its own account and does not
        // enter the month's VAT position.
        creditoFiscal_ += iva;
    } else {
        a.debe(p.cuentaGasto, neto);
        libro.netoNoGravado = neto;
    }
    LineaAsiento& proveedorLinea = a.haber(cta::Proveedores, total);
    proveedorLinea.vencimiento = fecha.addDays(mercaderia ? 45 : 15);
    proveedorLinea.iva = libro;
    return a;
}

// The customer is drawn afresh, not matched to an open invoice. Withholdings reduce the money
// received but not the debt settled: on 10000, with 200 and 150 withheld, 9650 goes to bank,
// cheques or cash and the full 10000 is credited.
JournalGenerator::Asiento JournalGenerator::recibo(QDate fecha) {
    const Tercero& c = cliente();
    Asiento a;
    a.fecha = fecha;
    a.tc = "RC";
    const bool centro = rng_.chance(0.7);
    a.sucursal = centro ? "0001" : "0002";
    a.unidadNegocio = centro ? "   1" : "   2";
    a.numero = siguiente("RC" + a.sucursal, 8);
    a.detalle = Utf8(QStringLiteral("Recibo X %1-%2 - %3")
                         .arg(QString::fromLatin1(a.sucursal), QString::fromLatin1(a.numero), c.razonSocial));

    const qint64 total = monto(fecha, 1000, 300000);
    qint64 retenciones = 0;
    qint64 retGanancias = 0, retIibb = 0;
    if (c.condicionIva == QLatin1String("RI") && rng_.chance(0.25)) {
        retGanancias = Porcentaje(total, 200);
        retIibb = Porcentaje(total, 150);
        retenciones = retGanancias + retIibb;
    }
    const double forma = rng_.unit();
    if (forma < 0.45) {
        a.debe(cta::BancoNacion, total - retenciones).nroComprobanteBancario =
            "TRF-" + QByteArray::number(rng_.between(100000, 999999));
    } else if (forma < 0.8) {
        LineaAsiento& cheque = a.debe(cta::ValoresADepositar, total - retenciones);
        cheque.nroComprobanteBancario = Numero8(rng_.between(1000000, 99999999));
        cheque.vencimiento = fecha.addDays(rng_.between(0, 60));
    } else {
        a.debe(cta::Caja, total - retenciones);
    }
    if (retGanancias > 0) a.debe(cta::RetencionesGananciasSufridas, retGanancias);
    if (retIibb > 0) a.debe(cta::RetencionesIibbSufridas, retIibb);
    a.haber(cta::DeudoresPorVentas, total);
    return a;
}

// The supplier's debt is debited in full, and payment plus withholding add up to it: 9800 + 200
// for a total of 10000. The && draws a number only for RI suppliers, so the others use one draw
// fewer.
JournalGenerator::Asiento JournalGenerator::ordenDePago(QDate fecha) {
    const Tercero& p = proveedor();
    Asiento a;
    a.fecha = fecha;
    a.tc = "OP";
    a.sucursal = "0001";
    a.numero = siguiente("OP", 8);
    a.detalle = Utf8(QStringLiteral("Orden de pago %1-%2 - %3")
                         .arg(QString::fromLatin1(a.sucursal), QString::fromLatin1(a.numero), p.razonSocial));

    const qint64 total = monto(fecha, 2000, 700000);
    const qint64 retencion =
        p.condicionIva == QLatin1String("RI") && rng_.chance(0.3) ? Porcentaje(total, 200) : 0;
    a.debe(cta::Proveedores, total);
    if (rng_.chance(0.6)) {
        a.haber(cta::BancoGalicia, total - retencion).nroComprobanteBancario =
            "TRF-" + QByteArray::number(rng_.between(100000, 999999));
    } else {
        LineaAsiento& cheque = a.haber(cta::ChequesDiferidos, total - retencion);
        cheque.nroComprobanteBancario = Numero8(rng_.between(1000000, 99999999));
        cheque.vencimiento = fecha.addDays(rng_.between(30, 90));
    }
    if (retencion > 0) a.haber(cta::RetencionesGananciasADepositar, retencion);
    return a;
}

JournalGenerator::Asiento JournalGenerator::movimientoDeFondos(QDate fecha) {
    Asiento a;
    a.fecha = fecha;
    // The AS series is shared with relleno and cierreDeMes.
    a.numero = siguiente("AS", 8);
    const double u = rng_.unit();
    if (u < 0.35) {
        const qint64 importe = monto(fecha, 5000, 400000);
        // Literals are stored byte for byte, so the source must be compiled as UTF-8 for accents
        // to agree with the texts made by Utf8().
        a.detalle = "Depósito de valores en Banco Nación";
        a.debe(cta::BancoNacion, importe).nroComprobanteBancario =
            "DEP-" + QByteArray::number(rng_.between(10000, 99999));
        a.haber(cta::ValoresADepositar, importe);
    } else if (u < 0.6) {
        const qint64 gastos = monto(fecha, 200, 6000);
        const qint64 iva = Porcentaje(gastos, 2100);
        const qint64 impuesto = monto(fecha, 100, 4000);
        a.detalle = "Gastos bancarios Banco Galicia";
        a.debe(cta::GastosBancarios, gastos);
        a.debe(cta::IvaCreditoFiscal, iva);
        a.debe(cta::ImpuestoDebitosCreditos, impuesto);
        a.haber(cta::BancoGalicia, gastos + iva + impuesto);
        creditoFiscal_ += iva;
    } else if (u < 0.85) {
        a.detalle = "Gastos pagados por caja";
        const int n = static_cast<int>(rng_.between(1, 3));
        qint64 total = 0;
        // The same account may come up twice. total gathers the amounts so that the single cash
        // credit equals the debits.
        for (int i = 0; i < n; ++i) {
            const qint64 importe = monto(fecha, 100, 8000);
            a.debe(kCuentasCaja[rng_.below(std::size(kCuentasCaja))], importe);
            total += importe;
        }
        a.haber(cta::Caja, total);
    } else if (u < 0.95) {
        const qint64 importe = monto(fecha, 10000, 500000);
        a.detalle = "Transferencia entre cuentas bancarias";
        a.debe(cta::BancoGalicia, importe).nroComprobanteBancario =
            "TRF-" + QByteArray::number(rng_.between(100000, 999999));
        a.haber(cta::BancoNacion, importe);
    } else {
        const qint64 capital = monto(fecha, 50000, 2000000);
        const qint64 intereses = Porcentaje(capital, static_cast<int>(rng_.between(150, 450)));
        a.detalle = "Cancelación de plazo fijo Banco Nación";
        a.debe(cta::BancoNacion, capital + intereses);
        a.haber(cta::PlazosFijos, capital);
        a.haber(cta::InteresesGanados, intereses);
    }
    return a;
}

// Refuses an entry that would leave exactly one line, because one line cannot balance: with 5
// left, entries of 3 or 5 lines fit but one of 4 does not. As the total starts at 2 or more, the
// remainder is never 1.
bool JournalGenerator::cabe(const Asiento& asiento) const {
    const qint64 restante = total_ - escritas_;
    const auto n = static_cast<qint64>(asiento.lineas.size());
    return n <= restante && restante - n != 1;
}

// Completes the lines and delivers them. Entry numbers restart at 1 when the year changes, which
// relies on entries arriving in date order: going back to an earlier year would restart them
// again. Advancing escritas_ is what moves Run on to later days.
void JournalGenerator::emitir(Asiento& a, const Sink& sink) {
    if (a.fecha.year() != anioAsiento_) {
        anioAsiento_ = a.fecha.year();
        numeroAsiento_ = 0;
    }
    ++numeroAsiento_;
    int secuencia = 0;
    for (LineaAsiento& l : a.lineas) {
        l.fecha = a.fecha;
        l.tc = a.tc;
        l.sucursal = a.sucursal;
        l.numero = a.numero;
        l.letra = a.letra;
        l.detalle = a.detalle;
        l.mesOperativo = a.fecha.month();
        l.numeroAsiento = numeroAsiento_;
        l.secuencia = ++secuencia;
        l.unidadNegocio = a.unidadNegocio;
        sink(l);
    }
    escritas_ += static_cast<qint64>(a.lineas.size());
}

// Writes exactly `lineas` lines, one credit and the rest debits, to use up the remainder: 4 gives
// three debits and their sum as credit. Needs at least 2, which cabe guarantees to Run.
void JournalGenerator::relleno(QDate fecha, qint64 lineas, const Sink& sink) {
    Asiento a;
    a.fecha = fecha;
    a.numero = siguiente("AS", 8);
    a.detalle = "Rendición de fondo fijo";
    qint64 total = 0;
    for (qint64 i = 0; i + 1 < lineas; ++i) {
        const qint64 importe = monto(fecha, 100, 5000);
        a.debe(kCuentasCaja[i % static_cast<qint64>(std::size(kCuentasCaja))], importe);
        total += importe;
    }
    a.haber(cta::FondoFijo, total);
    emitir(a, sink);
}

// Closes the month of `dia`, dated its last business day. Run calls it before writing anything of
// the later month, so dates stay in order.
void JournalGenerator::cierreDeMes(QDate dia, const Sink& sink) {
    const QDate fecha = UltimoHabilDelMes(dia);
    const QByteArray periodo = Periodo(fecha);
    auto nuevo = [&](const char* detalle) {
        Asiento a;
        a.fecha = fecha;
        a.numero = siguiente("AS", 8);
        a.detalle = QByteArray(detalle) + ' ' + periodo;
        return a;
    };
    // An entry that does not fit is left out, and a shorter one after it may still go in.
    auto intentar = [&](Asiento& a) {
        if (a.lineas.size() >= 2 && cabe(a)) emitir(a, sink);
    };

    const qint64 sueldos = monto(fecha, 900000, 1100000);
    const qint64 cargas = Porcentaje(sueldos, 2400);
    const qint64 neto = Porcentaje(sueldos, 8300);
    const qint64 sindicato = Porcentaje(sueldos, 200);
    Asiento devengamiento = nuevo("Sueldos y cargas sociales");
    devengamiento.debe(cta::SueldosYJornales, sueldos);
    devengamiento.debe(cta::CargasSociales, cargas);
    devengamiento.haber(cta::SueldosAPagar, neto);
    // Taken by subtraction, so rounding in the other parts cannot unbalance the entry. For
    // salaries of 1000000: net 830000, union 20000, charges 240000, leaving 390000 here; both
    // sides total 1240000.
    devengamiento.haber(cta::CargasSocialesAPagar, sueldos - neto - sindicato + cargas);
    devengamiento.haber(cta::SindicatoAPagar, sindicato);
    intentar(devengamiento);

    Asiento pago = nuevo("Pago de sueldos");
    pago.debe(cta::SueldosAPagar, neto);
    pago.haber(cta::BancoNacion, neto).nroComprobanteBancario =
        "TRF-" + QByteArray::number(rng_.between(100000, 999999));
    intentar(pago);

    const qint64 honorarios = monto(fecha, 300000, 320000);
    Asiento directores = nuevo("Honorarios de directores");
    directores.debe(cta::HonorariosDirectores, honorarios);
    directores.haber(cta::HonorariosDirectoresAPagar, honorarios);
    intentar(directores);

    const qint64 alquiler = monto(fecha, 150000, 151000);
    const qint64 ivaAlquiler = Porcentaje(alquiler, 2100);
    Asiento local = nuevo("Alquiler del depósito");
    local.debe(cta::Alquileres, alquiler);
    local.debe(cta::IvaCreditoFiscal, ivaAlquiler);
    local.haber(cta::BancoGalicia, alquiler + ivaAlquiler);
    // Must happen before the VAT position below, which clears the month's whole credit.
    creditoFiscal_ += ivaAlquiler;
    intentar(local);

    // Zero or negative when credit notes cancel the month's sales; no entry is made then, as
    // amounts must be positive.
    if (costoMes_ > 0) {
        Asiento costo = nuevo("Costo de las mercaderías vendidas");
        costo.debe(cta::CostoMercaderiasVendidas, costoMes_);
        costo.haber(cta::Mercaderias, costoMes_);
        intentar(costo);
    }

    if (ventasMes_ > 0) {
        const qint64 iibb = Porcentaje(ventasMes_, 350);
        Asiento ingresosBrutos = nuevo("Ingresos Brutos");
        ingresosBrutos.debe(cta::IngresosBrutos, iibb);
        ingresosBrutos.haber(cta::IibbAPagar, iibb);
        intentar(ingresosBrutos);
    }

    // Brings both VAT accounts to zero and moves the difference to IvaAPagar. With 5000 of debit
    // VAT and 3000 of credit VAT, it debits 5000 and credits 3000 and 2000. If credit notes left
    // the debit total at -1000, it credits 1000 and 3000 and debits 4000.
    Asiento posicion = nuevo("Posición de IVA");
    if (debitoFiscal_ > 0) posicion.debe(cta::IvaDebitoFiscal, debitoFiscal_);
    if (debitoFiscal_ < 0) posicion.haber(cta::IvaDebitoFiscal, -debitoFiscal_);
    if (creditoFiscal_ > 0) posicion.haber(cta::IvaCreditoFiscal, creditoFiscal_);
    const qint64 saldo = debitoFiscal_ - creditoFiscal_;
    if (saldo > 0) posicion.haber(cta::IvaAPagar, saldo);
    if (saldo < 0) posicion.debe(cta::IvaAPagar, -saldo);
    intentar(posicion);

    debitoFiscal_ = creditoFiscal_ = ventasMes_ = costoMes_ = 0;
}

void JournalGenerator::Run(const Sink& sink) {
    const auto dias = static_cast<qint64>(dias_.size());
    QDate ultimo;
    while (escritas_ < total_) {
        // Lines are spread evenly over the business days, so the journal stays in date order.
        const QDate dia = dias_[static_cast<std::size_t>(std::min(dias - 1, escritas_ * dias / total_))];
        if (ultimo.isValid() && (dia.month() != ultimo.month() || dia.year() != ultimo.year())) {
            cierreDeMes(ultimo, sink);
            // A closing can use up the last lines. Going on would call relleno with 0 lines, and
            // it would still write its credit.
            if (escritas_ >= total_) break;
        }
        ultimo = dia;
        const double u = rng_.unit();
        // Only the chosen method runs, so only its draws, numbers and totals take effect.
        Asiento a = u < 0.40   ? facturaVenta(dia)
                    : u < 0.44 ? notaCredito(dia)
                    : u < 0.62 ? facturaCompra(dia)
                    : u < 0.82 ? recibo(dia)
                    : u < 0.92 ? ordenDePago(dia)
                               : movimientoDeFondos(dia);
        if (cabe(a)) {
            emitir(a, sink);
        } else {
            // Replaces the rejected entry and fills the journal to its exact length, which ends
            // the loop.
            relleno(dia, total_ - escritas_, sink);
        }
    }
}

}  // namespace vq::demo
