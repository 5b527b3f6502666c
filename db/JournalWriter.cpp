/*
 * Stores the generated journal in MV_ASIENTOS as it is produced, without holding it in memory. One
 * prepared INSERT serves the whole run: the generator calls back for each line, the callback binds
 * its fields and executes. The caller provides the transaction around it.
 */
#include "JournalWriter.h"

#include "JournalGenerator.h"
#include "SqliteWriter.h"

#include <sqlite3.h>

namespace vq::demo {

namespace {

// The numbers follow the column order and are repeated by hand in the bind calls, so a new column
// means changing both.
constexpr const char* kInsert =
    "INSERT INTO MV_ASIENTOS (ID, Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
    "Detalle, "
    "Vencimiento, NroComprobanteBancario, Mes_Operativo, [NUMERO ASIENTO], secuencia, UNegocio, CCosto, "
    "liva_tipo, "
    "CabNombre, CabCuit, liva_impnetograv, LIVA_ImpNetoNGrav, Liva_Exento, LIVA_AlicIVA, Liva_ImpIva, "
    "LIVA_AlicIVArec, Liva_ImpIvaRec, LIVA_AlicIVA2, Liva_ImpIva2) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
    "?22, "
    "?23, ?24, ?25, ?26, ?27, ?28, ?29)";

// The line outlives the step, so its texts are bound without copies.
void Texto(sqlite3_stmt* s, int i, const QByteArray& t) {
    // An empty text becomes NULL, so a line without cost centre or bank number holds no empty
    // string.
    if (t.isEmpty())
        sqlite3_bind_null(s, i);
    else
        sqlite3_bind_text(s, i, t.constData(), static_cast<int>(t.size()), SQLITE_STATIC);
}
void Texto(sqlite3_stmt* s, int i, const char* t) {
    sqlite3_bind_text(s, i, t, -1, SQLITE_STATIC);
}
// Cents to currency units: 12345 is stored as 123.45.
void Dinero(sqlite3_stmt* s, int i, qint64 centavos) {
    sqlite3_bind_double(s, i, static_cast<double>(centavos) / 100.0);
}
// 1050 is stored as 10.5 percent.
void Alicuota(sqlite3_stmt* s, int i, int centesimos) {
    sqlite3_bind_double(s, i, static_cast<double>(centesimos) / 100.0);
}

}  // namespace

void EscribirAsientos(sqlite3* db, const MasterData& data, Prng& rng, qint64 lineas) {
    Sentencia insert(db, kInsert);
    sqlite3_stmt* s = insert.get();
    qint64 id = 0;
    // Dates repeat for every line of a day: keep the last one formatted.
    QDate fechaCache, vencimientoCache;
    // Declared outside the callback because the statement keeps pointers to their bytes until it
    // has run.
    QByteArray fechaIso, vencimientoIso;

    JournalGenerator generador(data, rng, lineas);
    generador.Run([&](const LineaAsiento& l) {
        // The cache starts as a null date, so the first line always formats its own.
        if (l.fecha != fechaCache) {
            fechaCache = l.fecha;
            fechaIso = IsoFecha(l.fecha);
        }
        sqlite3_bind_int64(s, 1, ++id);
        Texto(s, 2, l.cuenta);
        Texto(s, 3, fechaIso);
        Texto(s, 4, l.tc);
        Texto(s, 5, l.sucursal);
        Texto(s, 6, l.numero);
        // The length is given because a lone char has no terminating zero.
        sqlite3_bind_text(s, 7, &l.letra, 1, SQLITE_STATIC);
        sqlite3_bind_text(s, 8, &l.debeHaber, 1, SQLITE_STATIC);
        Dinero(s, 9, l.importe);
        Texto(s, 10, l.detalle);
        // Without a due date nothing is bound. The column is NULL only if ejecutar() clears
        // bindings between rows, since sqlite3_reset alone keeps them.
        if (l.vencimiento.isValid()) {
            if (l.vencimiento != vencimientoCache) {
                vencimientoCache = l.vencimiento;
                vencimientoIso = IsoFecha(l.vencimiento);
            }
            Texto(s, 11, vencimientoIso);
        }
        Texto(s, 12, l.nroComprobanteBancario);
        sqlite3_bind_int(s, 13, l.mesOperativo);
        sqlite3_bind_int(s, 14, l.numeroAsiento);
        sqlite3_bind_int(s, 15, l.secuencia);
        Texto(s, 16, l.unidadNegocio);
        Texto(s, 17, l.centroCosto);
        // Lines outside the VAT books leave parameters 18 to 29 unbound, under the same condition
        // as the due date.
        if (l.iva.tipo) {
            sqlite3_bind_text(s, 18, &l.iva.tipo, 1, SQLITE_STATIC);
            Texto(s, 19, l.iva.nombre);
            Texto(s, 20, l.iva.cuit);
            Dinero(s, 21, l.iva.netoGravado);
            Dinero(s, 22, l.iva.netoNoGravado);
            Dinero(s, 23, l.iva.exento);
            Alicuota(s, 24, l.iva.alicuotaIva);
            Dinero(s, 25, l.iva.iva);
            Alicuota(s, 26, l.iva.alicuotaRecargo);
            Dinero(s, 27, l.iva.ivaRecargo);
            Alicuota(s, 28, l.iva.alicuotaAdicional);
            Dinero(s, 29, l.iva.ivaAdicional);
        }
        insert.ejecutar();
    });
}

}  // namespace vq::demo
