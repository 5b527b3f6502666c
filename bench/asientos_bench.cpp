// The accountant's road on the large demo database (2,000,000 journal lines), timed as the user
// waits for it: the query form's "Cargar" (count, page list, first page shown), a later page, and a
// row change that shows the movement's entry, with the grid's tab on screen (offscreen platform).
// Beside each, in the same process and interleaved run by run, raw SQLite runs the best plain
// statements for the same rows (COUNT(*) and an ordered LIMIT/OFFSET read with the same columns as
// display text into a flat text table). Prints medians of the runs and the ratios, and the heap
// each grid row costs.
// Run: ./build/bench/asientos_bench [runs]  (the database is built once into $VQ_BENCH_DB, by
// default /tmp/vq-bench-db, and reused while its schema and size match; 15 runs by default).

#include "BenchComun.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "FlexGrid.h"
#include "FrmConsultaAsiento.h"
#include "SSTab.h"
#include "SchemaScript.h"
#include "TSqlTranslator.h"
#include "TvDbGrid.h"

#include <malloc.h>
#include <sqlite3.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kMovimientos = 2000000;
constexpr int kPagina = 5000;

// Builds the database unless the folder holds one of this schema and size.
void PrepararBase() {
    const QByteArray firma =
        QCryptographicHash::hash((vq::demo::EsquemaPrincipal() + QString::number(kMovimientos)).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex();
    QFile marca(vqbench::CarpetaBase() + QStringLiteral("/firma.txt"));
    if (marca.open(QIODevice::ReadOnly) && marca.readAll() == firma &&
        QFile::exists(vqbench::CarpetaBase() + QStringLiteral("/DEMO.db")))
        return;
    marca.close();
    // A folder made by the generator (db/README.md) of this size is taken as it is.
    if (!QFile::exists(marca.fileName()) &&
        QFile::exists(vqbench::CarpetaBase() + QStringLiteral("/DEMO.db"))) {
        vb::ado::Connection cn;
        cn.Open(vq::demo::TextoDeConexion(vqbench::CarpetaBase(), QStringLiteral("DEMO")));
        if (cn.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS"))->Fields(0).Value().toLong() ==
                kMovimientos &&
            marca.open(QIODevice::WriteOnly)) {
            marca.write(firma);
            return;
        }
    }
    std::fprintf(stderr, "Construyendo la base de %lld movimientos en %s...\n",
                 static_cast<long long>(kMovimientos), qPrintable(vqbench::CarpetaBase()));
    vq::demo::BuildDemoDatabases({vqbench::CarpetaBase(), kMovimientos, 1});
    if (marca.open(QIODevice::WriteOnly | QIODevice::Truncate)) marca.write(firma);
}

// ---- Raw SQLite: the best plain statements for the same rows ----

sqlite3* Raw() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2((vqbench::CarpetaBase() + QStringLiteral("/DEMO.db")).toUtf8().constData(), &d,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        // The columns are declared with the suite's collation: the raw side needs it to read them.
        vb::sqlite::RegisterSqlServerDialect(d);
        // The same mapping and cache as the program's connection: the raw side reads no slower.
        sqlite3_exec(d, "PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -65536", nullptr, nullptr,
                     nullptr);
        return d;
    }();
    return db;
}

// The grid's columns as display text: dates dd/mm/yyyy, amounts as VB writes them (no trailing
// zeros, the regional decimal comma), Null as empty.
#define VQ_IMPORTE(x) "replace(rtrim(rtrim(printf('%.2f', " x "), '0'), '.'), '.', ',')"
const char* const kColumnas =
    "Cuenta, strftime('%d/%m/%Y', Fecha), TC, SUCURSAL, NUMERO, LETRA, "
    VQ_IMPORTE("CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END") ", "
    VQ_IMPORTE("CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END") ", [DEBE-HABER], "
    VQ_IMPORTE("IMPORTE") ", Detalle, strftime('%d/%m/%Y', Vencimiento), NroComprobanteBancario";

struct Rango {
    const char* desde;  // ISO, inclusive; empty for no bound
    const char* hasta;
};

QByteArray Condicion(const Rango& r) {
    QByteArray c = QByteArray("Cuenta = '") + vq::demo::kCuentaMasMovida + "'";
    if (*r.desde) c += QByteArray(" AND Fecha >= '") + r.desde + " 00:00:00'";
    if (*r.hasta) c += QByteArray(" AND Fecha <= '") + r.hasta + " 00:00:00'";
    return c;
}

// A page as one text buffer with offsets, the least a reader keeps to show it.
struct TablaTexto {
    QString texto;
    std::vector<int> fin;  // end of each cell in `texto`
};

sqlite3_stmt* Preparar(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Raw(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "SQLite: %s\n", sqlite3_errmsg(Raw()));
        std::exit(1);
    }
    return st;
}

long RawCuenta(const Rango& r) {
    sqlite3_stmt* st = Preparar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE " + Condicion(r));
    sqlite3_step(st);
    const long n = long(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return n;
}

// Two plain ways to read page `pagina` in key order: the rows themselves ordered and offset, or the
// page's keys first (ordered and offset from the condition's index alone) and then their rows.
// A competent engineer measures both: MejorForma picks the faster for each case.
enum class Forma { Filas, ClavesPrimero };

TablaTexto RawPagina(const Rango& r, int pagina, Forma forma) {
    const QByteArray limite = " ORDER BY ID LIMIT " + QByteArray::number(kPagina) + " OFFSET " +
                              QByteArray::number(qint64(kPagina) * (pagina - 1));
    sqlite3_stmt* st =
        Preparar(forma == Forma::Filas
                     ? QByteArray("SELECT ") + kColumnas + " FROM MV_ASIENTOS WHERE " + Condicion(r) + limite
                     : QByteArray("SELECT ") + kColumnas +
                           " FROM MV_ASIENTOS WHERE ID IN (SELECT ID FROM MV_ASIENTOS WHERE " + Condicion(r) +
                           limite + ") ORDER BY ID");
    TablaTexto t;
    t.fin.reserve(size_t(kPagina) * 13);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            if (p) t.texto += QString::fromUtf8(p, sqlite3_column_bytes(st, i));
            t.fin.push_back(int(t.texto.size()));
        }
    sqlite3_finalize(st);
    t.texto.squeeze();
    return t;
}

Forma MejorForma(const Rango& r, int pagina) {
    double mejor[2] = {1e300, 1e300};
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (Forma f : {Forma::Filas, Forma::ClavesPrimero}) {
            QElapsedTimer t;
            t.start();
            RawPagina(r, pagina, f);
            mejor[int(f)] = std::min(mejor[int(f)], double(t.nsecsElapsed()));
        }
    return mejor[1] < mejor[0] ? Forma::ClavesPrimero : Forma::Filas;
}

// The entry of a movement: its lines in sequence with each account's description.
long RawAsiento(const QString& tc, const QString& suc, const QString& nro, const QString& letra) {
    const QByteArray sql =
        "SELECT m.Cuenta, c.DESCRIPCION, m.[DEBE-HABER], " VQ_IMPORTE("m.IMPORTE") ", "
        "m.Fecha, m.Detalle, m.liva_tipo FROM MV_ASIENTOS m LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.Cuenta "
        "WHERE m.TC = '" +
        tc.toUtf8() + "' AND m.SUCURSAL = '" + suc.toUtf8() + "' AND m.NUMERO = '" + nro.toUtf8() +
        "' AND m.LETRA = '" + letra.toUtf8() + "' ORDER BY m.secuencia";
    sqlite3_stmt* st = Preparar(sql);
    TablaTexto t;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            if (p) t.texto += QString::fromUtf8(p, sqlite3_column_bytes(st, i));
            t.fin.push_back(int(t.texto.size()));
        }
    sqlite3_finalize(st);
    return long(t.fin.size());
}

// ---- The program's road ----

struct Road {
    FrmConsultaAsiento* form = nullptr;

    void Abrir() {
        DB_Dll& db = *DbPrincipal;
        db.gServidor = QStringLiteral("sqlite:") + vqbench::CarpetaBase();
        db.gDBName = QStringLiteral("DEMO");
        db.gUsuario = db.gDBName;
        db.gUserPassWord = db.gDBName;
        db.gProveedor = db.pSQLOLEDB();
        db.gConnString = vq::demo::TextoDeConexion(vqbench::CarpetaBase(), db.gDBName);
        db.Cnn().Open(db.gConnString);
        db.Cnn().SetCommandTimeout(0);
        db.gOpenFlag = true;
        db.gEsAdmin = true;
        form = new FrmConsultaAsiento;
        form->show();
        MostrarGrilla();
    }
    vb::FlexGrid& Grilla() { return *form->TvDbGrid1->MsFlexGrid; }
    // The user sees the movements' tab, the grid holding the focus.
    void MostrarGrilla() {
        form->SSTab1->SetTab(2);
        Pintar();
        Grilla().setFocus(Qt::OtherFocusReason);
        Pintar();
    }
    // What is left for the screen (layout, paint) is part of what the user waits for.
    static void Pintar() { QApplication::processEvents(); }

    void Cargar(const Rango& r) {
        auto fecha = [](const char* iso) {
            const QString t = QString::fromLatin1(iso);
            return t.isEmpty() ? t
                               : t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
        };
        form->CargarCuenta(QString::fromLatin1(vq::demo::kCuentaMasMovida), fecha(r.desde), fecha(r.hasta));
        Pintar();
    }
    void Pagina(short n) {
        form->TvDbGrid1->CargarPagina(n);
        Pintar();
    }
    // A Down key to the grid that holds the focus: the form shows that movement's entry.
    void BajarFila() {
        QWidget* foco = QApplication::focusWidget();
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(foco ? foco : &Grilla(), &abajo);
        QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(foco ? foco : &Grilla(), &arriba);
        Pintar();
    }
    QString Celda(int fila, const char* titulo) {
        vb::FlexGrid& g = Grilla();
        const int c = form->TvDbGrid1->IndexColGrid(QString::fromLatin1(titulo), &g);
        return c < g.Cols() ? g.TextMatrix(fila, c) : QString();
    }
};

double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

size_t Heap() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // large blocks are mapped apart from the arena
}

const Rango kUnAnio{"2024-01-01", "2024-12-31"};
const Rango kTodos{"", ""};

}  // namespace

int main(int argc, char** argv) {
    // The regional settings the program's tests pin, and no desktop needed.
    vqbench::EntornoDePrueba();
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    PrepararBase();

    Road road;
    road.Abrir();

    // The same rows on both sides: the grid's first page against the raw page, cell by cell.
    road.Cargar(kUnAnio);
    {
        const TablaTexto t = RawPagina(kUnAnio, 1, Forma::Filas);
        vb::FlexGrid& g = road.Grilla();
        const int filas = int(t.fin.size() / 13);
        int distintas = 0;
        const auto& titulos = vqbench::kTitulosMovimientos;
        for (int r = 0; r < filas && distintas < 3; ++r)
            for (int c = 0; c < 13; ++c) {
                const int a = r * 13 + c == 0 ? 0 : t.fin[size_t(r * 13 + c - 1)];
                const QString raw = t.texto.mid(a, t.fin[size_t(r * 13 + c)] - a);
                const QString grid = road.Celda(r + 1, titulos[c]).trimmed();
                if (raw != grid && distintas++ < 3)
                    std::fprintf(stderr, "fila %d %s: grilla '%s', SQLite '%s'\n", r + 1, titulos[c],
                                 qPrintable(grid), qPrintable(raw));
            }
        std::printf("Primera página: grilla %d filas, SQLite %d filas%s\n", g.Rows() - 1, filas,
                    distintas ? " (textos distintos, ver arriba)" : ", mismos textos");
    }

    struct Caso {
        const char* nombre;
        std::function<void()> preparar;  // untimed
        std::function<void()> programa;
        std::function<void()> raw;
        std::vector<double> tp = {}, tr = {};
    };
    const Forma formaAnio = MejorForma(kUnAnio, 1), formaTodos = MejorForma(kTodos, 1),
                forma20 = MejorForma(kTodos, 20);
    auto nombre = [](Forma f) { return f == Forma::Filas ? "filas ordenadas" : "claves primero"; };
    std::printf("SQLite lee las páginas por %s (un año), %s (todos), %s (página 20)\n", nombre(formaAnio),
                nombre(formaTodos), nombre(forma20));
    long filas = 0;
    QString tc, suc, nro, letra;
    Caso casos[] = {
        {"cuenta + primera página, un año", [] {}, [&] { road.Cargar(kUnAnio); },
         [&] {
             filas = RawCuenta(kUnAnio);
             RawPagina(kUnAnio, 1, formaAnio);
         }},
        {"cuenta + primera página, todos los años", [] {}, [&] { road.Cargar(kTodos); },
         [&] {
             filas = RawCuenta(kTodos);
             RawPagina(kTodos, 1, formaTodos);
         }},
        {"página 20, todos los años",
         [&] {
             road.Cargar(kTodos);
             road.MostrarGrilla();
         },
         [&] { road.Pagina(20); }, [&] { RawPagina(kTodos, 20, forma20); }},
        {"cambio de fila al asiento mostrado",
         [&] {
             road.MostrarGrilla();
             const int f = road.Grilla().Row() + 1;
             tc = road.Celda(f, "TC");
             suc = road.Celda(f, "Suc");
             nro = road.Celda(f, "Nro");
             letra = road.Celda(f, "Let");
         },
         [&] { road.BajarFila(); }, [&] { RawAsiento(tc, suc, nro, letra); }},
    };
    road.Cargar(kTodos);
    for (int i = 0; i < corridas; ++i)
        for (Caso& c : casos) {
            // Which side goes first alternates, so a change of load falls on both.
            c.preparar();
            if (i % 2) c.tr.push_back(Ms(c.raw));
            c.tp.push_back(Ms(c.programa));
            if (i % 2 == 0) c.tr.push_back(Ms(c.raw));
        }
    if (road.form->SSTab1->Tab() != 0) std::fprintf(stderr, "el cambio de fila no mostró el asiento\n");

    // Heap per grid row: a 5,000-row page against an empty one, and the raw flat table.
    road.MostrarGrilla();
    road.form->CargarCuenta(QStringLiteral("NO-EXISTE"), QString(), QString());
    Road::Pintar();
    const size_t vacio = Heap();
    road.Cargar(kTodos);
    const size_t lleno = Heap();
    const int filasGrilla = road.Grilla().Rows() - 1;
    const size_t antes = Heap();
    TablaTexto t = RawPagina(kTodos, 1, Forma::Filas);
    const size_t despues = Heap();
    const double bytesGrilla = double(lleno > vacio ? lleno - vacio : 0) / std::max(1, filasGrilla);
    const double bytesRaw = double(despues > antes ? despues - antes : 0) / double(t.fin.size() / 13);

    std::printf("\n%d corridas intercaladas, medianas; %ld movimientos de la cuenta %s en todos los años\n",
                corridas, filas, vq::demo::kCuentaMasMovida);
    std::printf("%-42s %12s %12s %8s\n", "caso", "programa ms", "SQLite ms", "razón");
    for (const Caso& c : casos) {
        const double p = vqbench::Mediana(c.tp), r = vqbench::Mediana(c.tr);
        std::printf("%-42s %12.1f %12.1f %8.2f\n", c.nombre, p, r, p / r);
    }
    std::printf("%-42s %12.0f %12.0f\n", "bytes por fila de la grilla (página de 5000)", bytesGrilla,
                bytesRaw);
    std::fflush(stdout);
    // The form and the connection are left to the process's end, as the program leaves them.
    std::_Exit(0);
}
