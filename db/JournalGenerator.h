#pragma once

#include "MasterData.h"
#include "Prng.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <functional>

namespace vq::demo {

// The VAT-book data carried by the counterparty line of a voucher.
struct LibroIva {
    char tipo = 0;  // 'V' sales book, 'C' purchase book; 0 for a line outside the books
    QByteArray nombre;
    QByteArray cuit;                                                  // "30-71234567-8"
    qint64 netoGravado = 0, netoNoGravado = 0, exento = 0;            // cents
    int alicuotaIva = 0, alicuotaRecargo = 0, alicuotaAdicional = 0;  // hundredths of a percent
    qint64 iva = 0, ivaRecargo = 0, ivaAdicional = 0;                 // cents
};

// One row of MV_ASIENTOS. Text fields are UTF-8; they are shared by the lines of one entry.
struct LineaAsiento {
    const char* cuenta = nullptr;
    QDate fecha;
    const char* tc = nullptr;
    QByteArray sucursal;  // "0001"
    QByteArray numero;    // "00000025"
    char letra = 'X';
    char debeHaber = 'D';
    qint64 importe = 0;  // cents, always positive
    QByteArray detalle;
    QDate vencimiento;                  // null when none
    QByteArray nroComprobanteBancario;  // empty when none
    int mesOperativo = 0;
    int numeroAsiento = 0;
    int secuencia = 0;
    QByteArray unidadNegocio;  // "   1"
    QByteArray centroCosto;    // empty when none
    LibroIva iva;
};

// Writes `lineCount` journal lines (at least 2) over the business days of 2021 to 2026, as
// balanced entries in date order: sales and purchase invoices with their VAT-book data, credit
// notes, receipts, payment orders, bank and cash entries, and the month-end entries (salaries,
// rent, directors' fees, cost of sales, gross-income tax, VAT position). Each entry's debits equal its
// credits.
class JournalGenerator {
public:
    using Sink = std::function<void(const LineaAsiento&)>;

    JournalGenerator(const MasterData& data, Prng& rng, qint64 lineCount);
    void Run(const Sink& sink);

    static QDate PrimerDia() { return QDate(2021, 1, 4); }
    static QDate UltimoDia() { return QDate(2026, 12, 31); }

private:
    struct Asiento;
    struct Contadores;

    void emitir(Asiento& asiento, const Sink& sink);
    bool cabe(const Asiento& asiento) const;
    void relleno(QDate fecha, qint64 lineas, const Sink& sink);
    void cierreDeMes(QDate fecha, const Sink& sink);

    // The head of a sales voucher to `c`: branch, business unit, letter, number and detail.
    Asiento comprobanteDeVenta(QDate fecha, const Tercero& c, const char* tc, const QString& titulo);
    Asiento facturaVenta(QDate fecha);
    Asiento notaCredito(QDate fecha);
    Asiento facturaCompra(QDate fecha);
    Asiento recibo(QDate fecha);
    Asiento ordenDePago(QDate fecha);
    Asiento movimientoDeFondos(QDate fecha);

    qint64 monto(QDate fecha, double minimo, double maximo);
    const Tercero& cliente();
    const Tercero& proveedor();
    QByteArray siguiente(const QByteArray& clave, int ancho);

    const MasterData& data_;
    Prng& rng_;
    qint64 total_;
    qint64 escritas_ = 0;
    std::vector<QDate> dias_;
    QHash<QByteArray, qint64> numeros_;
    int anioAsiento_ = 0;
    int numeroAsiento_ = 0;
    // Running VAT, sales and cost of the month, for the month-end entries.
    qint64 debitoFiscal_ = 0, creditoFiscal_ = 0, ventasMes_ = 0, costoMes_ = 0;
};

// Dates of the business days (Monday to Friday) in [desde, hasta].
std::vector<QDate> DiasHabiles(QDate desde, QDate hasta);

}  // namespace vq::demo
