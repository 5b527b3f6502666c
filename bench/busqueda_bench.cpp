// Searching the movement list and reading an entry, timed as the user waits for them, on the large
// demo database (2,000,000 journal lines), the grid on screen (offscreen platform):
//   - a search over all pages of the all-accounts list, in one column (Detalle) and in every column
//     ("Todos"): Enter in the search box until the filtered count, page list and first page are shown;
//   - a search in the page shown (the busiest account's first page of 5,000 rows, every column): the
//     matching cells marked and, as the grid moves to the last one, the form showing that movement's
//     entry (the raw side scans its flat page and reads that entry);
//   - a row change to the entry shown, for a short and a long entry: the cost of each further line.
// Beside each, in the same process and interleaved run by run, raw SQLite through its C API runs the
// best plain statements for the same rows and turns them into display text in C (snprintf into one
// flat buffer). Both sides check the same rows: the count, the rows shown and the sum of their keys.
// Run: ./build/bench/busqueda_bench [runs]  (15 runs by default). The database is read from
// $VQ_BENCH_DB (default /tmp/vq-bench-db) and built there when the folder has none.

#include "BenchComun.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "FlexGrid.h"
#include "FrmConsultaAsiento.h"
#include "SSTab.h"
#include "TSqlTranslator.h"
#include "TvDbGrid.h"

#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr qint64 kMovimientos = 2000000;
constexpr int kPagina = 5000;
// Of each entry, per run: two extra lines move the entry by a few hundredths of a millisecond,
// well inside one sample's spread, so their medians need many samples to settle.
constexpr int kMuestrasAsiento = 200;
// Rows opened for the first time per run: the list walked as a user walks it.
constexpr int kMuestrasFilaNueva = 40;

inline QString Carpeta() {
    return vqbench::CarpetaBase();
}

// The regional settings of the program's tests, and no desktop needed.
void Entorno() {
    const std::pair<const char*, const char*> entorno[] = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"VQ_DECIMAL_SEPARATOR", ","}, {"VQ_THOUSANDS_SEPARATOR", "."},
        {"VQ_SHORT_DATE", "dd/MM/yyyy"},  {"VQ_LONG_TIME", "HH:mm:ss"},  {"VQ_CURRENCY_DIGITS", "2"}};
    for (const auto& [k, v] : entorno)
        if (qEnvironmentVariableIsEmpty(k)) qputenv(k, v);
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// ---- Raw SQLite: the best plain statements, display text made in C ----

using vqbench::Raw;

using vqbench::Preparar;

// Display texts in one flat buffer, with the end of each cell.
struct Tabla {
    std::string texto;
    std::vector<size_t> fin;
    long cuenta = 0;  // rows found, of a search
    long filas = 0;   // rows read
    long long sumaClaves = 0;
    std::vector<long long> claves;  // of each row read
    void Celda(const char* p, size_t n) {
        texto.append(p, n);
        fin.push_back(texto.size());
    }
    void Celda(const unsigned char* p) {
        const char* c = reinterpret_cast<const char*>(p);
        Celda(c ? c : "", c ? std::strlen(c) : 0);
    }
};

// An amount as VB writes it: two decimals at most, no trailing zeros, the regional comma.
void Importe(Tabla& t, double v) {
    char b[48];
    t.Celda(b, size_t(vqbench::TextoImporte(b, v)));
}

// A stored date (yyyy-mm-dd ...) as dd/mm/yyyy; Null as empty.
void Fecha(Tabla& t, const unsigned char* iso) {
    if (!iso || std::strlen(reinterpret_cast<const char*>(iso)) < 10) return t.Celda("", 0);
    char b[16];
    const int n = std::snprintf(b, sizeof b, "%.2s/%.2s/%.4s", iso + 8, iso + 5, iso);
    t.Celda(b, size_t(n));
}

// The list's thirteen columns, read as stored and turned into text here.
const char* const kLectura =
    "ID, Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, Detalle, Vencimiento, "
    "NroComprobanteBancario";

void Fila(Tabla& t, sqlite3_stmt* st) {
    t.claves.push_back(sqlite3_column_int64(st, 0));
    t.sumaClaves += t.claves.back();
    ++t.filas;
    t.Celda(sqlite3_column_text(st, 1));
    Fecha(t, sqlite3_column_text(st, 2));
    for (int c = 3; c <= 6; ++c) t.Celda(sqlite3_column_text(st, c));
    const char* dh = reinterpret_cast<const char*>(sqlite3_column_text(st, 7));
    const double importe = sqlite3_column_double(st, 8);
    const bool debe = dh && (dh[0] == 'D' || dh[0] == 'd'), haber = dh && (dh[0] == 'H' || dh[0] == 'h');
    Importe(t, debe ? importe : 0);
    Importe(t, haber ? importe : 0);
    t.Celda(sqlite3_column_text(st, 7));
    if (sqlite3_column_type(st, 8) == SQLITE_NULL)
        t.Celda("", 0);
    else
        Importe(t, importe);
    t.Celda(sqlite3_column_text(st, 9));
    Fecha(t, sqlite3_column_text(st, 10));
    t.Celda(sqlite3_column_text(st, 11));
}

// The database as plain SQLite opens it: the program's file mapping and page cache, and SQLite's
// own LIKE (ASCII letters compared without regard to case), not the suite's functions. The search
// statements need nothing else: their LIKEs compare no collated values. A word with letters outside
// ASCII is searched on the connection with the suite's LIKE, which folds them.
sqlite3* RawPlano() {
    static sqlite3* const db = vqbench::AbrirRaw(false);
    return db;
}

sqlite3_stmt* PrepararBusqueda(const std::string& sql, const std::string& patron) {
    const bool ascii = std::all_of(patron.begin(), patron.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) return Preparar(sql);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(RawPlano(), sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "SQLite: %s\n  %s\n", sqlite3_errmsg(RawPlano()), sql.c_str());
        std::exit(1);
    }
    return st;
}

// The search's condition as a plain statement writes it: text columns compared as they are, the
// amounts as the server writes a money value (two decimals, a point), where the searched text can be
// in such a number at all (a word with other letters cannot). The list's date condition holds for
// every line: it comes last, and with a unary plus, so SQLite reads the table in key order instead of
// every line through the date index.
std::string CondicionBusqueda(bool todos, const std::string& patron) {
    const std::string like = " LIKE '" + patron + "'";
    const std::string fecha = " AND +Fecha >= '2000-01-01 00:00:00'";
    if (!todos) return "Detalle" + like + fecha;
    std::string c = "(Detalle" + like;
    for (const char* col :
         {"Cuenta", "TC", "SUCURSAL", "NUMERO", "LETRA", "[DEBE-HABER]", "NroComprobanteBancario"})
        c += std::string(" OR ") + col + like;
    // The characters an amount's text can hold ("inf" too), and those of the pattern's own syntax.
    if (patron.find_first_not_of("%_[]^0123456789.-infINF") == std::string::npos)
        // DEBE and HABER are the amount or 0.00; Importe the amount.
        c += " OR printf('%.2f', IMPORTE)" + like + " OR '0.00'" + like;
    return c + ")" + fecha;
}

// Three plain ways to count the matching rows and read the first page: COUNT(*) and then the page
// in key order; the matching keys read once (their number is the count) and then the page's rows by
// key; or one pass over the matching rows in key order, the first page's turned into text and the
// others counted. A competent engineer measures them: the fastest is taken.
enum class Forma { ContarYLeer, ClavesUnaVez, UnaPasada };
constexpr Forma kFormas[] = {Forma::ContarYLeer, Forma::ClavesUnaVez, Forma::UnaPasada};
const char* const kNombresForma[] = {"cuenta y página", "claves una vez", "una pasada"};

Tabla RawBusqueda(bool todos, const std::string& patron, Forma forma) {
    const std::string donde = " FROM MV_ASIENTOS WHERE " + CondicionBusqueda(todos, patron);
    Tabla t;
    t.texto.reserve(size_t(kPagina) * 120);
    t.fin.reserve(size_t(kPagina) * 13);
    if (forma == Forma::UnaPasada) {
        sqlite3_stmt* st =
            PrepararBusqueda(std::string("SELECT ") + kLectura + donde + " ORDER BY ID", patron);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (++t.cuenta <= kPagina) Fila(t, st);
        sqlite3_finalize(st);
        return t;
    }
    std::string pagina;
    if (forma == Forma::ContarYLeer) {
        sqlite3_stmt* st = PrepararBusqueda("SELECT COUNT(*)" + donde, patron);
        sqlite3_step(st);
        t.cuenta = long(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        pagina = std::string("SELECT ") + kLectura + donde + " ORDER BY ID LIMIT " + std::to_string(kPagina);
    } else {
        std::vector<long long> claves;
        sqlite3_stmt* st = PrepararBusqueda("SELECT ID" + donde + " ORDER BY ID", patron);
        while (sqlite3_step(st) == SQLITE_ROW) claves.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        t.cuenta = long(claves.size());
        if (claves.empty()) return t;  // nothing found, nothing to read
        // The page's rows by their keys, each read once: no condition evaluated again.
        sqlite3_stmt* fila =
            PrepararBusqueda(std::string("SELECT ") + kLectura + " FROM MV_ASIENTOS WHERE ID = ?1", patron);
        const size_t n = std::min(claves.size(), size_t(kPagina));
        for (size_t i = 0; i < n; ++i) {
            sqlite3_bind_int64(fila, 1, claves[i]);
            if (sqlite3_step(fila) == SQLITE_ROW) Fila(t, fila);
            sqlite3_reset(fila);
        }
        sqlite3_finalize(fila);
        return t;
    }
    sqlite3_stmt* st = PrepararBusqueda(pagina, patron);
    while (sqlite3_step(st) == SQLITE_ROW) Fila(t, st);
    sqlite3_finalize(st);
    return t;
}

Forma MejorForma(bool todos, const std::string& patron) {
    double mejor[3] = {1e300, 1e300, 1e300};
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (Forma f : kFormas) {
            QElapsedTimer t;
            t.start();
            RawBusqueda(todos, patron, f);
            mejor[int(f)] = std::min(mejor[int(f)], double(t.nsecsElapsed()));
        }
    return Forma(std::min_element(std::begin(mejor), std::end(mejor)) - std::begin(mejor));
}

// The busiest account's first page, as the grid shows it.
Tabla RawPaginaCuenta() {
    sqlite3_stmt* st =
        Preparar(std::string("SELECT ") + kLectura + " FROM MV_ASIENTOS WHERE Cuenta = '" +
                 vq::demo::kCuentaMasMovida + "' ORDER BY ID LIMIT " + std::to_string(kPagina));
    Tabla t;
    while (sqlite3_step(st) == SQLITE_ROW) Fila(t, st);
    sqlite3_finalize(st);
    return t;
}

// The cells of a flat table that hold `buscado` (ASCII, lower case), compared without regard to case;
// `ultima` is the row of the last one (-1 when none).
long RawBuscarEnPagina(const Tabla& t, const std::string& buscado, long& ultima) {
    long hallados = 0;
    ultima = -1;
    size_t desde = 0;
    const size_t m = buscado.size();
    // ASCII letters folded in line; every other byte stands for itself, as in the C locale.
    const auto plegar = [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; };
    const char primera = buscado.empty() ? 0 : buscado[0];
    for (size_t celda = 0; celda < t.fin.size(); ++celda) {
        const size_t fin = t.fin[celda];
        for (size_t i = desde; i + m <= fin; ++i) {
            if (m && plegar(t.texto[i]) != primera) continue;
            size_t k = 1;
            while (k < m && plegar(t.texto[i + k]) == buscado[k]) ++k;
            if (k >= m) {
                ++hallados;
                ultima = long(celda / 13);
                break;
            }
        }
        desde = fin;
    }
    return hallados;
}

// A movement's entry, its lines in sequence with each account's description, in one statement,
// prepared once and run with the movement's key, as a program showing entry after entry keeps it.
long RawAsiento(long long id, Tabla& t) {
    static sqlite3_stmt* const st = Preparar(
        "SELECT m.Cuenta, c.DESCRIPCION, m.[DEBE-HABER], m.IMPORTE, m.Fecha, m.Mes_Operativo, "
        "m.[NUMERO ASIENTO], m.TC, m.SUCURSAL, m.NUMERO, m.LETRA, m.Detalle, m.liva_tipo "
        "FROM MV_ASIENTOS k JOIN MV_ASIENTOS m ON m.TC = k.TC AND m.SUCURSAL = k.SUCURSAL AND "
        "m.NUMERO = k.NUMERO AND m.LETRA = k.LETRA AND m.[NUMERO ASIENTO] = k.[NUMERO ASIENTO] "
        "LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.Cuenta WHERE k.ID = ?1 ORDER BY m.secuencia");
    sqlite3_bind_int64(st, 1, id);
    t = Tabla();
    bool cabecera = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++t.filas;
        t.Celda(sqlite3_column_text(st, 0));
        t.Celda(sqlite3_column_text(st, 1));
        const char* dh = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        char b[48];
        const int n = std::snprintf(b, sizeof b, "%.2f", sqlite3_column_double(st, 3));
        if (char* p = std::strchr(b, '.')) *p = ',';
        const bool debe = dh && (dh[0] == 'D' || dh[0] == 'd');
        t.Celda(debe ? b : "", debe ? size_t(n) : 0);
        t.Celda(debe ? "" : b, debe ? 0 : size_t(n));
        if (!cabecera) {
            cabecera = true;
            char h[512];
            const unsigned char* f = sqlite3_column_text(st, 4);
            const int k = std::snprintf(
                h, sizeof h,
                "Fecha         : %.2s/%.2s/%.4s\rNumero Asiento: %02d-%08lld\rComprobante   : %s-%s%s%s\r"
                "Concepto      : %s",
                f + 8, f + 5, f, sqlite3_column_int(st, 5), sqlite3_column_int64(st, 6),
                sqlite3_column_text(st, 7), sqlite3_column_text(st, 8), sqlite3_column_text(st, 9),
                sqlite3_column_text(st, 10), sqlite3_column_text(st, 11));
            t.Celda(h, size_t(std::min(k, int(sizeof h) - 1)));
        }
    }
    sqlite3_reset(st);
    return t.filas;
}

// ---- The program's road ----

struct Road {
    FrmConsultaAsiento* form = nullptr;

    void Abrir() {
        vqbench::LineaDeComando();
        form = new FrmConsultaAsiento;
        form->Form_Load();
        form->show();
        MostrarGrilla();
    }
    TvDbGrid& Control() { return *form->TvDbGrid1; }
    vb::FlexGrid& Grilla() { return *form->TvDbGrid1->MsFlexGrid; }
    static void Pintar() { QApplication::processEvents(); }
    void MostrarGrilla() {
        form->SSTab1->SetTab(2);
        Pintar();
    }
    // Out of line, so a profiler can collect the user's road alone (callgrind --toggle-collect).
    __attribute__((noinline)) void Teclear(QWidget* destino, int tecla) {
        QWidget* foco = QApplication::focusWidget();
        QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier,
                          tecla == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(foco ? foco : destino, &pulsada);
        QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier);
        QApplication::sendEvent(foco ? foco : destino, &soltada);
        Pintar();
    }
    // The search box holds the text and the focus, the field chosen: only Enter is left.
    void PrepararBusqueda(const QString& campo, const QString& texto) {
        TvDbGrid& g = Control();
        g.CboFiltroCampo->setCurrentIndex(g.CboFiltroCampo->findText(campo));
        g.txtBuscar->setFocus(Qt::MouseFocusReason);
        Pintar();
        g.txtBuscar->setText(texto);
        Pintar();
    }
    void Buscar() { Teclear(Control().txtBuscar, Qt::Key_Return); }
    // Rows shown and the sum of their keys.
    std::pair<long, long long> Mostradas() {
        vb::FlexGrid& g = Grilla();
        long long suma = 0;
        for (int r = 1; r < g.Rows(); ++r) suma += Control().ClaveFila(r).toLongLong();
        const bool vacia = g.Rows() == 2 && Control().ClaveFila(1).isEmpty();
        return {vacia ? 0 : g.Rows() - 1, suma};
    }
    long Marcadas() {
        vb::FlexGrid& g = Grilla();
        long n = 0;
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c)
                n += g.CellBackColorAt(r, c) == std::optional<qint32>(0xE8E8C0);
        return n;
    }
};

void PrepararBase() {
    if (QFile::exists(Carpeta() + QStringLiteral("/DEMO.db"))) return;
    std::fprintf(stderr, "Construyendo la base de %lld movimientos en %s...\n",
                 static_cast<long long>(kMovimientos), qPrintable(Carpeta()));
    vq::demo::BuildDemoDatabases({Carpeta(), kMovimientos, 1});
}

}  // namespace

int main(int argc, char** argv) {
    Entorno();
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    PrepararBase();
    Road road;
    road.Abrir();

    // The searched text: a word of the details that a few thousand lines hold, typed in lower case.
    const QString palabra = qEnvironmentVariable("VQ_BENCH_BUSCAR", QStringLiteral("paloma"));
    const std::string patron = "%" + palabra.toStdString() + "%";
    const std::string enPagina = palabra.toLower().toStdString();

    struct Caso {
        const char* nombre;
        std::function<void()> preparar;  // untimed
        std::function<void()> programa;
        std::function<void()> raw;
        std::function<void()> comprobar;  // untimed, after the first run of both sides
        std::vector<double> tp = {}, tr = {};
    };
    Tabla ultima;
    // VQ_BENCH_CASO=n runs the n-th case alone (from 1), to profile one road; "45" runs the two entries.
    const QString soloCasos = qEnvironmentVariable("VQ_BENCH_CASO");
    const auto elegido = [&](int k) { return soloCasos.isEmpty() || soloCasos.contains(QChar(u'1' + k)); };
    const bool busquedas = elegido(0) || elegido(1);
    const Forma formaUna = busquedas ? MejorForma(false, patron) : Forma::ClavesUnaVez,
                formaTodos = busquedas ? MejorForma(true, patron) : Forma::ClavesUnaVez;
    std::printf("SQLite busca por %s (una columna), %s (Todos)\n", kNombresForma[int(formaUna)],
                kNombresForma[int(formaTodos)]);
    auto listaCompleta = [&] {
        road.MostrarGrilla();
        road.form->CargarCuenta(QString(), QString(), QString());
        Road::Pintar();
    };
    auto comprobarBusqueda = [&](const char* nombre) {
        const auto [filas, suma] = road.Mostradas();
        const long cuenta = road.Control().CantRegistros();
        const bool igual = cuenta == ultima.cuenta && filas == ultima.filas && suma == ultima.sumaClaves;
        std::printf("%s: programa %ld filas, %ld mostradas, claves %lld; SQLite %ld, %ld, %lld%s\n", nombre,
                    cuenta, filas, suma, ultima.cuenta, ultima.filas, ultima.sumaClaves,
                    igual ? "" : "  <- DISTINTAS");
    };
    Tabla paginaCuenta, asientoPagina;
    long celdasRaw = 0;

    // The entries: of the busiest account's first page, two of one kind (the same voucher type, with
    // or without VAT lines alike) whose line counts differ most, so their difference is the lines'.
    struct Entrada {
        int fila = 0;
        long long id = 0;
        long lineas = 0;
    } corta, larga;
    auto cargarCuenta = [&] {
        road.MostrarGrilla();
        road.form->CargarCuenta(QString::fromLatin1(vq::demo::kCuentaMasMovida), QString(), QString());
        Road::Pintar();
    };
    cargarCuenta();
    {
        vb::FlexGrid& g = road.Grilla();
        std::map<std::string, std::pair<Entrada, Entrada>> porClase;
        for (int r = 2; r < g.Rows(); ++r) {
            const long long id = road.Control().ClaveFila(r).toLongLong();
            sqlite3_stmt* st = Preparar(
                "SELECT k.TC || MAX(CASE WHEN IFNULL(m.liva_tipo, '') <> '' THEN '+IVA' ELSE '' END), "
                "COUNT(*) "
                "FROM MV_ASIENTOS k JOIN MV_ASIENTOS m ON m.TC = k.TC AND m.SUCURSAL = k.SUCURSAL AND "
                "m.NUMERO = k.NUMERO AND m.LETRA = k.LETRA AND m.[NUMERO ASIENTO] = k.[NUMERO ASIENTO] "
                "WHERE k.ID = " +
                std::to_string(id));
            if (sqlite3_step(st) == SQLITE_ROW) {
                const std::string clase = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const long n = long(sqlite3_column_int64(st, 1));
                auto& [menor, mayor] = porClase[clase];
                if (menor.fila == 0 || n < menor.lineas) menor = {r, id, n};
                if (n > mayor.lineas) mayor = {r, id, n};
            }
            sqlite3_finalize(st);
        }
        for (const auto& [clase, par] : porClase)
            if (par.second.lineas - par.first.lineas > larga.lineas - corta.lineas)
                std::tie(corta, larga) = par;
        std::printf("Asientos: fila %d con %ld líneas, fila %d con %ld líneas\n", corta.fila, corta.lineas,
                    larga.fila, larga.lineas);
    }
    auto hastaFila = [&](const Entrada& e) {
        road.MostrarGrilla();
        vb::FlexGrid& g = road.Grilla();
        {
            vb::FlexGrid::QuietMoves quieto(g);
            g.SetRow(e.fila - 1);
        }
        // Both rows in sight: the Down key moves without scrolling the list, for either entry alike.
        g.scrollTo(g.model()->index(e.fila - 1, 1), QAbstractItemView::PositionAtCenter);
        g.setFocus(Qt::OtherFocusReason);
        Road::Pintar();
    };
    // The next row of the list not opened yet: the statements of its entry are new to the engine.
    Entrada nueva;
    int siguiente = 3;
    auto filaNueva = [&] {
        nueva.fila = siguiente;
        nueva.id = road.Control().ClaveFila(siguiente).toLongLong();
        siguiente = siguiente + 1 < road.Grilla().Rows() ? siguiente + 1 : 3;
        hastaFila(nueva);
    };
    Tabla asiento;
    auto comprobarAsiento = [&](const Entrada& e) {
        const int lineas = road.form->MSFlexGrid1 ? road.form->MSFlexGrid1->Rows() - 1 : -1;
        std::printf("asiento de la fila %d: programa %d líneas, SQLite %ld%s\n", e.fila, lineas,
                    asiento.filas, lineas == asiento.filas ? "" : "  <- DISTINTAS");
    };

    Caso casos[] = {
        {"búsqueda en todas las páginas, Detalle",
         [&] {
             listaCompleta();
             road.Control().SetFind(2);
             road.PrepararBusqueda(QStringLiteral("Detalle"), palabra);
         },
         [&] { road.Buscar(); }, [&] { ultima = RawBusqueda(false, patron, formaUna); },
         [&] { comprobarBusqueda("Detalle"); }},
        {"búsqueda en todas las páginas, Todos",
         [&] {
             listaCompleta();
             road.Control().SetFind(2);
             road.PrepararBusqueda(QStringLiteral("Todos"), palabra);
         },
         [&] { road.Buscar(); }, [&] { ultima = RawBusqueda(true, patron, formaTodos); },
         [&] { comprobarBusqueda("Todos"); }},
        {"búsqueda en la página (5000 filas, Todos)",
         [&] {
             cargarCuenta();
             road.Control().SetFind(1);
             road.PrepararBusqueda(QStringLiteral("Todos"), palabra);
             // The raw side's page holds no marks to clear: read once. Read again here, it would
             // sweep the caches between the program's list load and its search, which no user has.
             if (paginaCuenta.filas == 0) paginaCuenta = RawPaginaCuenta();
         },
         [&] { road.Buscar(); },
         // The grid moves to the last match, and the form shows that movement's entry.
         [&] {
             long ultimaFila = -1;
             celdasRaw = RawBuscarEnPagina(paginaCuenta, enPagina, ultimaFila);
             if (ultimaFila >= 0) RawAsiento(paginaCuenta.claves[size_t(ultimaFila)], asientoPagina);
         },
         [&] {
             const long marcadas = road.Marcadas();
             std::printf("página: programa %ld celdas marcadas, SQLite %ld%s\n", marcadas, celdasRaw,
                         marcadas == celdasRaw ? "" : "  <- DISTINTAS");
         }},
        {"asiento mostrado, pocas líneas", [&] { hastaFila(corta); },
         [&] { road.Teclear(&road.Grilla(), Qt::Key_Down); }, [&] { RawAsiento(corta.id, asiento); },
         [&] { comprobarAsiento(corta); }},
        {"asiento mostrado, muchas líneas", [&] { hastaFila(larga); },
         [&] { road.Teclear(&road.Grilla(), Qt::Key_Down); }, [&] { RawAsiento(larga.id, asiento); },
         [&] { comprobarAsiento(larga); }},
        {"asiento mostrado, fila nueva", filaNueva, [&] { road.Teclear(&road.Grilla(), Qt::Key_Down); },
         [&] { RawAsiento(nueva.id, asiento); }, [&] { comprobarAsiento(nueva); }},
    };
    auto medir = [&](Caso& c, int i, int v) {
        c.preparar();
        // Which side goes first alternates, so a change of load falls on both.
        if ((i + v) % 2) c.tr.push_back(Ms(c.raw));
        c.tp.push_back(Ms(c.programa));
        if ((i + v) % 2 == 0) c.tr.push_back(Ms(c.raw));
        if (i == 0 && v == 0) c.comprobar();
    };
    for (int i = 0; i < corridas; ++i) {
        for (int k = 0; k < 3; ++k)
            if (elegido(k)) medir(casos[k], i, 0);
        // The two entries take turns, sample by sample: their difference is the lines', not the load's.
        // The entries differ by a few lines only, so their difference needs many samples to stand out
        // of the noise.
        for (int v = 0; v < kMuestrasAsiento; ++v)
            for (int k = 3; k < 5; ++k)
                if (elegido(k)) medir(casos[k], i, v);
        for (int v = 0; v < kMuestrasFilaNueva; ++v)
            if (elegido(5)) medir(casos[5], i, v);
    }

    QFile carga(QStringLiteral("/proc/loadavg"));
    const QByteArray promedio = carga.open(QIODevice::ReadOnly) ? carga.readAll().trimmed() : QByteArray();
    std::printf(
        "\n%d corridas intercaladas (los asientos, %d muestras por corrida), medianas; texto buscado "
        "\"%s\"; carga de la máquina al terminar: %s\n",
        corridas, kMuestrasAsiento, qPrintable(palabra), promedio.constData());
    std::printf("%-44s %12s %12s %8s\n", "caso", "programa ms", "SQLite ms", "razón");
    for (const Caso& c : casos) {
        const double p = Mediana(c.tp), r = Mediana(c.tr);
        std::printf("%-44s %12.2f %12.2f %8.2f\n", c.nombre, p, r, p / r);
    }
    const double dl = double(larga.lineas - corta.lineas);
    if (dl > 0) {
        const double p = (Mediana(casos[4].tp) - Mediana(casos[3].tp)) / dl;
        const double r = (Mediana(casos[4].tr) - Mediana(casos[3].tr)) / dl;
        std::printf("%-44s %12.4f %12.4f\n", "asiento: ms por línea más", p, r);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
