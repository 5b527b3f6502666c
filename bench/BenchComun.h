#pragma once

// What the benchmarks of the grid's roads share: the large database's folder, the regional settings
// the program's tests pin, the movement list's column titles, the median of the runs, and the raw
// side: SQLite's C API with the program's mapping and cache, reading the movement list's columns
// with a plain statement and writing their display text in C into one flat buffer.

#include "App.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "ProcessMemory.h"
#include "TSqlTranslator.h"

#include <sqlite3.h>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vqbench {

// The large demo database of asientos_bench, in $VQ_BENCH_DB (by default /tmp/vq-bench-db).
inline QString CarpetaBase() {
    const QString env = qEnvironmentVariable("VQ_BENCH_DB");
    return env.isEmpty() ? QStringLiteral("/tmp/vq-bench-db") : env;
}

// The regional settings of the program's tests, and no desktop needed; what the environment
// already sets is kept.
inline void EntornoDePrueba() {
    vb::KeepFreedMemoryForReuse();  // as the program starts
    const std::pair<const char*, const char*> entorno[] = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"VQ_DECIMAL_SEPARATOR", ","}, {"VQ_THOUSANDS_SEPARATOR", "."},
        {"VQ_SHORT_DATE", "dd/MM/yyyy"},  {"VQ_LONG_TIME", "HH:mm:ss"},  {"VQ_CURRENCY_DIGITS", "2"}};
    for (const auto& [k, v] : entorno)
        if (qEnvironmentVariableIsEmpty(k)) qputenv(k, v);
}

// The titles of the movement list's thirteen columns, in the order the query form selects them.
inline const char* const kTitulosMovimientos[13] = {"Cuenta",
                                                    "Fecha",
                                                    "TC",
                                                    "Suc",
                                                    "Nro",
                                                    "Let",
                                                    "DEBE",
                                                    "HABER",
                                                    "DEBE-HABER",
                                                    "Importe",
                                                    "Detalle",
                                                    "Vencimiento",
                                                    "NroComprobanteBancario"};

inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The start-up's command line, as the user starts the program on this database: the query form's
// load then opens the session the program's own way (connection, login, its style).
inline void LineaDeComando() {
    vb::App().Command = QStringLiteral("@server=sqlite:") + CarpetaBase() +
                        QStringLiteral("; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @Caja=1;");
}

// The program's connection to the large database, as the query form's session opens it.
inline void ConectarPrograma() {
    DB_Dll& db = *DbPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + CarpetaBase();
    db.gDBName = QStringLiteral("DEMO");
    db.gUsuario = db.gDBName;
    db.gUserPassWord = db.gDBName;
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(CarpetaBase(), db.gDBName);
    db.Cnn().Open(db.gConnString);
    db.Cnn().SetCommandTimeout(0);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

// An amount as the grid writes it, into b: two decimals at most, no trailing zeros, the decimal
// comma. Gives its length.
inline int TextoImporte(char (&b)[48], double v) {
    int n = std::snprintf(b, sizeof b, "%.2f", v);
    while (n > 0 && b[n - 1] == '0') --n;
    if (n > 0 && b[n - 1] == '.') --n;
    for (int i = 0; i < n; ++i)
        if (b[i] == '.') b[i] = ',';
    return n;
}

// ---- The raw side ----

// The database read-only with the program's file mapping and page cache; with `dialecto`, the suite's
// collation, which the text columns are declared with, and its functions registered.
inline sqlite3* AbrirRaw(bool dialecto) {
    sqlite3* d = nullptr;
    if (sqlite3_open_v2((CarpetaBase() + QStringLiteral("/DEMO.db")).toUtf8().constData(), &d,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "SQLite: %s\n", sqlite3_errmsg(d));
        std::exit(1);
    }
    if (dialecto) vb::sqlite::RegisterSqlServerDialect(d);
    sqlite3_exec(d, "PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return d;
}

inline sqlite3* Raw() {
    static sqlite3* const db = AbrirRaw(true);
    return db;
}

inline sqlite3_stmt* Preparar(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Raw(), sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "SQLite: %s\n  %s\n", sqlite3_errmsg(Raw()), sql.c_str());
        std::exit(1);
    }
    return st;
}

inline long long Contar(const std::string& sql) {
    sqlite3_stmt* st = Preparar(sql);
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

// A page as display text: one flat UTF-8 buffer and the end of each cell, the rows read and the
// sum of their keys (what both sides check).
struct Pagina {
    std::string texto;
    std::vector<uint32_t> fin;
    long filas = 0;
    long long sumaClaves = 0;
    void Vaciar() {
        texto.clear();
        fin.clear();
        filas = 0;
        sumaClaves = 0;
    }
    std::string Celda(long fila, int col, int columnas) const {
        const size_t i = size_t(fila) * size_t(columnas) + size_t(col);
        const uint32_t a = i == 0 ? 0 : fin[i - 1];
        return texto.substr(a, fin[i] - a);
    }
};

// The columns the raw side reads for the movement list: the key, then what the thirteen columns
// are made of (the two sides of an amount are written in C from the side and the amount).
inline const char* const kColumnasRaw =
    "ID, Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, Detalle, Vencimiento, "
    "NroComprobanteBancario";

namespace detalle {

inline void Texto(Pagina& p, sqlite3_stmt* st, int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    if (t) p.texto.append(t, size_t(sqlite3_column_bytes(st, col)));
}

// ISO "yyyy-mm-dd..." as dd/mm/yyyy.
inline void Fecha(Pagina& p, sqlite3_stmt* st, int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    if (!t || sqlite3_column_bytes(st, col) < 10) return;
    const char d[10] = {t[8], t[9], '/', t[5], t[6], '/', t[0], t[1], t[2], t[3]};
    p.texto.append(d, 10);
}

// An amount as the grid writes it: two decimals at most, no trailing zeros, the decimal comma.
inline void Importe(Pagina& p, double v) {
    char b[48];
    p.texto.append(b, size_t(TextoImporte(b, v)));
}

}  // namespace detalle

// Reads every row of `st` (selecting kColumnasRaw) as the movement list's thirteen cells.
inline void LeerMovimientos(sqlite3_stmt* st, Pagina& p) {
    using namespace detalle;
    auto cerrar = [&] { p.fin.push_back(uint32_t(p.texto.size())); };
    while (sqlite3_step(st) == SQLITE_ROW) {
        p.sumaClaves += sqlite3_column_int64(st, 0);
        ++p.filas;
        for (int c : {1}) Texto(p, st, c), cerrar();
        Fecha(p, st, 2), cerrar();
        for (int c : {3, 4, 5, 6}) Texto(p, st, c), cerrar();
        const char lado = *reinterpret_cast<const char*>(sqlite3_column_text(st, 7));
        const double importe = sqlite3_column_double(st, 8);
        Importe(p, lado == 'D' ? importe : 0), cerrar();
        Importe(p, lado == 'H' ? importe : 0), cerrar();
        Texto(p, st, 7), cerrar();
        Importe(p, importe), cerrar();
        Texto(p, st, 9), cerrar();
        Fecha(p, st, 10), cerrar();
        Texto(p, st, 11), cerrar();
    }
}

// `sql` (selecting kColumnasRaw) read into `p`.
inline void LeerPagina(const std::string& sql, Pagina& p) {
    p.Vaciar();
    p.texto.reserve(5000 * 120);
    p.fin.reserve(5000 * 13);
    sqlite3_stmt* st = Preparar(sql);
    LeerMovimientos(st, p);
    sqlite3_finalize(st);
}

}  // namespace vqbench
