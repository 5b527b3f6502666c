// The query form's roads on the large demo database (2,000,000 journal lines), timed as the user
// waits for them, the grid's tab on screen (offscreen platform): "Cargar" (count, page list, first
// page shown) for the busiest account over one year and over all years, and for the list of every
// account; a later page and the last page by number; and the window itself, built and shown.
// Beside each, in the same process and alternating which side goes first, raw SQLite reads the same
// rows with the best plain statement (COUNT(*) and the page's rows in key order, LIMIT/OFFSET or its
// keys first, whichever is faster) and writes their display text in C into one flat buffer. Both
// sides check the same rows: the count, the rows shown and the sum of their keys. Prints medians and
// ratios, and the heap each grid row costs.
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
#include "TvDbGrid.h"

#include <malloc.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <functional>
#include <map>

namespace {

using vqbench::Pagina;

constexpr qint64 kMovimientos = 2000000;
constexpr int kFilas = 5000;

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

// One list of the form: the account ("*" for every account) and the dates as the user types them,
// and the same rows' condition for the raw side.
struct Lista {
    const char* cuenta;
    const char* desde;  // dd/mm/yyyy, or empty
    const char* hasta;
    std::string condicion;
};

// ---- Raw SQLite ----

std::string Limite(int pagina) {
    return " LIMIT " + std::to_string(kFilas) + " OFFSET " + std::to_string(qint64(kFilas) * (pagina - 1));
}

// Page `pagina` in key order, read the faster of two plain ways: the rows themselves ordered and
// offset, or the page's keys first (from the condition's index alone) and then their rows.
enum class Forma { Filas, ClavesPrimero };
std::string SqlPagina(const Lista& l, int pagina, Forma f, const char* orden = "ID") {
    const std::string o = std::string(" ORDER BY ") + orden;
    if (f == Forma::Filas)
        return std::string("SELECT ") + vqbench::kColumnasRaw + " FROM MV_ASIENTOS WHERE " + l.condicion + o +
               Limite(pagina);
    return std::string("SELECT ") + vqbench::kColumnasRaw +
           " FROM MV_ASIENTOS WHERE ID IN (SELECT ID FROM MV_ASIENTOS WHERE " + l.condicion + o +
           Limite(pagina) + ")" + o;
}

double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

Forma MejorForma(const Lista& l, int pagina, const char* orden = "ID") {
    double mejor[2] = {1e300, 1e300};
    Pagina p;
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (Forma f : {Forma::Filas, Forma::ClavesPrimero})
            mejor[int(f)] =
                std::min(mejor[int(f)], Ms([&] { vqbench::LeerPagina(SqlPagina(l, pagina, f, orden), p); }));
    return mejor[1] < mejor[0] ? Forma::ClavesPrimero : Forma::Filas;
}

// ---- The program's road ----

struct Road {
    FrmConsultaAsiento* form = nullptr;

    static void Conectar() { vqbench::LineaDeComando(); }
    // The window built and shown, as the user first sees it.
    void Abrir() {
        form = new FrmConsultaAsiento;
        form->Form_Load();
        form->show();
        Pintar();
    }
    TvDbGrid& Tv() { return *form->TvDbGrid1; }
    vb::FlexGrid& Grilla() { return *Tv().MsFlexGrid; }
    // The user sees the movements' tab, the grid holding the focus.
    void MostrarGrilla() {
        form->SSTab1->SetTab(2);
        Pintar();
        Grilla().setFocus(Qt::OtherFocusReason);
        Pintar();
    }
    // What is left for the screen (layout, paint) is part of what the user waits for.
    static void Pintar() { QApplication::processEvents(); }

    void Cargar(const Lista& l) {
        form->CargarCuenta(QString::fromLatin1(l.cuenta), QString::fromLatin1(l.desde),
                           QString::fromLatin1(l.hasta));
        Pintar();
    }
    void Pagina(qint32 n) {
        Tv().CargarPagina(n);
        Pintar();
    }
    // The column the user sorts by is the current cell's: a click in it, which shows that movement's
    // entry (a wait of its own, the row change's); then the user is back on the movements' tab.
    void ElegirColumna(const char* titulo) {
        Grilla().SetCol(Tv().IndexColGrid(QString::fromLatin1(titulo), &Grilla()));
        Pintar();
        MostrarGrilla();
    }
    // The sort the user asks for: the ascending image.
    void Ordenar() {
        Tv().ImgOrdenAsc_Click();
        Pintar();
    }
    // The list in its own order again, as the user asks for it (the "no order" image): a sort the
    // user chose stays through the loads of other lists.
    void SinOrden() {
        if (Tv().OrdenSent() == 0) return;
        Tv().ImgOrdenN_Click();
        Pintar();
    }
    long long SumaClaves() {
        long long s = 0;
        for (int r = 1; r < Grilla().Rows(); ++r) s += Tv().ClaveFila(r).toLongLong();
        return s;
    }
    QString Celda(int fila, const char* titulo) {
        vb::FlexGrid& g = Grilla();
        const int c = Tv().IndexColGrid(QString::fromLatin1(titulo), &g);
        return c < g.Cols() ? g.TextMatrix(fila, c) : QString();
    }
};

// Paint events per widget (its class, name and parent's name), with the pixels they covered.
struct Pinturas : QObject {
    struct Cuenta {
        int veces = 0;
        qint64 pixeles = 0;
    };
    std::map<std::string, Cuenta> cuentas;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const QString nombre = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') +
                                   o->objectName() + QStringLiteral(" in ") +
                                   (o->parent() ? o->parent()->objectName() : QString());
            Cuenta& c = cuentas[nombre.toStdString()];
            ++c.veces;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                c.pixeles += qint64(r.width()) * r.height();
        }
        return false;
    }
    void Imprimir(int vueltas) const {
        for (const auto& [nombre, c] : cuentas)
            std::fprintf(stderr, "%-60s %6.2f paints %9.0f px per turn\n", nombre.c_str(),
                         double(c.veces) / vueltas, double(c.pixeles) / vueltas);
    }
};

size_t Heap() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // large blocks are mapped apart from the arena
}

// One road: the program's side and the raw side, each leaving what it showed for the check.
struct Caso {
    std::string nombre;
    std::function<void()> preparar;  // untimed, before each run of either side
    std::function<void()> programa;
    std::function<void()> raw;
    long long cuenta = -1;  // the raw side's count, when the road counts
    std::vector<double> tp = {}, tr = {};
    std::string control = {};
};

}  // namespace

int main(int argc, char** argv) {
    vqbench::EntornoDePrueba();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    PrepararBase();
    Road::Conectar();

    Road road;
    std::vector<double> inicio;
    // The first window pays for what the process loads once; the runs after it are what a user's
    // start-up costs beyond that.
    for (int i = 0; i < 1 + std::min(corridas, 5); ++i) {
        Road r;
        const double ms = Ms([&] { r.Abrir(); });
        if (i > 0) inicio.push_back(ms);
        // Hidden, not destroyed: the grid's end releases the program-wide connection.
        r.form->hide();
    }
    road.Abrir();
    road.MostrarGrilla();

    const std::string cuenta = std::string("Cuenta = '") + vq::demo::kCuentaMasMovida + "'";
    const Lista unAnio{vq::demo::kCuentaMasMovida, "01/01/2024", "31/12/2024",
                       cuenta + " AND Fecha >= '2024-01-01' AND Fecha <= '2024-12-31 23:59:59'"};
    const Lista todos{vq::demo::kCuentaMasMovida, "", "", cuenta};
    const Lista lista{"*", "", "", "Fecha >= '2000-01-01'"};

    if (qEnvironmentVariableIntValue("VQ_BENCH_SOLO") == 99) {  // page turns alone
        for (int i = 0; i < 3; ++i) {
            const double ms = Ms([&] { road.Cargar(lista); });
            std::fprintf(stderr, "Cargar %.1f ms\n", ms);
        }
        // VQ_BENCH_PINTURAS=1: which widgets paint during the page turns, and how much of them.
        Pinturas pinturas;
        if (qEnvironmentVariableIntValue("VQ_BENCH_PINTURAS")) app.installEventFilter(&pinturas);
        for (int i = 0; i < corridas; ++i) {
            const double ms = Ms([&] { road.Pagina(2 - i % 2); });
            std::fprintf(stderr, "Pagina %.1f ms\n", ms);
        }
        pinturas.Imprimir(corridas);
        std::_Exit(0);
    }
    // The same texts on both sides: the grid's first page against the raw page, cell by cell.
    road.Cargar(unAnio);
    {
        Pagina t;
        vqbench::LeerPagina(SqlPagina(unAnio, 1, Forma::Filas), t);
        int distintas = 0;
        for (long r = 0; r < t.filas && distintas < 3; ++r)
            for (int c = 0; c < 13; ++c) {
                const QString raw = QString::fromStdString(t.Celda(r, c, 13));
                const QString grid = road.Celda(int(r) + 1, vqbench::kTitulosMovimientos[c]).trimmed();
                if (raw != grid && distintas++ < 3)
                    std::fprintf(stderr, "fila %ld %s: grilla '%s', SQLite '%s'\n", r + 1,
                                 vqbench::kTitulosMovimientos[c], qPrintable(grid), qPrintable(raw));
            }
        std::printf("Primera página: grilla %d filas, SQLite %ld filas%s\n", road.Grilla().Rows() - 1,
                    t.filas, distintas ? " (textos distintos, ver arriba)" : ", mismos textos");
    }

    const Forma f20 = MejorForma(todos, 20), fLista1 = MejorForma(lista, 1), fLista20 = MejorForma(lista, 20),
                fAnio = MejorForma(unAnio, 1), fTodos = MejorForma(todos, 1),
                fOrden1 = MejorForma(todos, 1, "Fecha, ID"), fOrden20 = MejorForma(todos, 20, "Fecha, ID");
    const qint32 ultima = qint32(
        (vqbench::Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE " + lista.condicion) + kFilas - 1) / kFilas);
    // The last page read by key, the boundary known: the least a page can cost.
    long long limite = 0;
    {
        sqlite3_stmt* st = vqbench::Preparar("SELECT ID FROM MV_ASIENTOS WHERE " + lista.condicion +
                                             " ORDER BY ID LIMIT 1 OFFSET " +
                                             std::to_string(qint64(kFilas) * (ultima - 1) - 1));
        if (sqlite3_step(st) == SQLITE_ROW) limite = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    Lista ultimaPorClave = lista;
    ultimaPorClave.condicion += " AND ID > " + std::to_string(limite);

    Pagina raw;
    auto contarYLeer = [&](Caso& c, const Lista& l, Forma f) {
        c.cuenta = vqbench::Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE " + l.condicion);
        vqbench::LeerPagina(SqlPagina(l, 1, f), raw);
    };
    std::vector<Caso> casos;
    casos.push_back({"cuenta + 1.a página, un año", [] {}, [&] { road.Cargar(unAnio); }, {}});
    casos.back().raw = [&, c = casos.size() - 1] { contarYLeer(casos[c], unAnio, fAnio); };
    casos.push_back({"cuenta + 1.a página, todos los años", [] {}, [&] { road.Cargar(todos); }, {}});
    casos.back().raw = [&, c = casos.size() - 1] { contarYLeer(casos[c], todos, fTodos); };
    casos.push_back({"página 20, todos los años", [&] { road.Cargar(todos); }, [&] { road.Pagina(20); },
                     [&] { vqbench::LeerPagina(SqlPagina(todos, 20, f20), raw); }});
    casos.push_back({"lista completa: cuenta + página 1", [] {}, [&] { road.Cargar(lista); }, {}});
    casos.back().raw = [&, c = casos.size() - 1] { contarYLeer(casos[c], lista, fLista1); };
    casos.push_back({"lista completa: vuelta a la página 1",
                     [&] {
                         road.Cargar(lista);
                         road.Pagina(2);
                     },
                     [&] { road.Pagina(1); },
                     [&] { vqbench::LeerPagina(SqlPagina(lista, 1, fLista1), raw); }});
    casos.push_back({"lista completa: página 20", [&] { road.Cargar(lista); }, [&] { road.Pagina(20); },
                     [&] { vqbench::LeerPagina(SqlPagina(lista, 20, fLista20), raw); }});
    casos.push_back({"lista completa: última página", [&] { road.Cargar(lista); },
                     [&] { road.Pagina(ultima); },
                     [&] { vqbench::LeerPagina(SqlPagina(ultimaPorClave, 1, Forma::Filas), raw); }});
    casos.push_back({"orden por Fecha: página 1",
                     [&] {
                         road.SinOrden();
                         road.Cargar(todos);
                         road.MostrarGrilla();
                         road.ElegirColumna("Fecha");
                     },
                     [&] { road.Ordenar(); },
                     [&] { vqbench::LeerPagina(SqlPagina(todos, 1, fOrden1, "Fecha, ID"), raw); }});
    casos.push_back({"orden por Fecha: página 20",
                     [&] {
                         road.Cargar(todos);
                         road.MostrarGrilla();
                         road.ElegirColumna("Fecha");
                         road.Ordenar();
                     },
                     [&] { road.Pagina(20); },
                     [&] { vqbench::LeerPagina(SqlPagina(todos, 20, fOrden20, "Fecha, ID"), raw); }});

    // VQ_BENCH_SOLO=n runs the program's side of road n alone, for a profiler.
    if (const int solo = qEnvironmentVariableIntValue("VQ_BENCH_SOLO");
        solo > 0 && solo <= int(casos.size())) {
        for (int i = 0; i < corridas; ++i) {
            // Unsorted to start with, as in the interleaved runs: a sort road's own sort stays
            // through the next run's load otherwise.
            road.SinOrden();
            casos[size_t(solo - 1)].preparar();
            std::fprintf(stderr, "%.1f ms\n", Ms(casos[size_t(solo - 1)].programa));
        }
        std::_Exit(0);
    }
    bool iguales = true;
    for (int i = 0; i < corridas; ++i)
        for (Caso& c : casos) {
            // Which side goes first alternates, so a change of load falls on both.
            std::fprintf(stderr, "\r%d/%d %-40s", i + 1, corridas, c.nombre.c_str());
            // The roads in key order start unsorted: the sort roads' order would stay otherwise.
            const bool ordenada = c.nombre.rfind("orden por", 0) == 0;
            if (!ordenada) road.SinOrden();
            c.preparar();
            if (i % 2) c.tr.push_back(Ms(c.raw));
            c.tp.push_back(Ms(c.programa));
            if (i % 2 == 0) c.tr.push_back(Ms(c.raw));
            // The same rows on both sides: the count, the rows shown and the sum of their keys.
            const long filas = road.Grilla().Rows() - 1;
            const long long claves = road.SumaClaves();
            const long long total = road.Tv().CantRegistros();
            // Rows that coincide in another order are still another road: the order is the raw side's.
            if (filas != raw.filas || claves != raw.sumaClaves || (c.cuenta >= 0 && total != c.cuenta) ||
                (road.Tv().OrdenSent() != 0) != ordenada) {
                iguales = false;
                std::fprintf(
                    stderr,
                    "%s: grilla %ld filas (claves %lld, cuenta %lld, orden '%s'), SQLite %ld (%lld, %lld)\n",
                    c.nombre.c_str(), filas, claves, total, qPrintable(road.Tv().OrderBy()), raw.filas,
                    raw.sumaClaves, c.cuenta);
            }
            char control[96];
            std::snprintf(control, sizeof control, "%lld / %ld / %lld", c.cuenta >= 0 ? c.cuenta : total,
                          raw.filas, raw.sumaClaves);
            c.control = control;
        }

    // Heap per grid row: a 5,000-row page against an empty one, and the raw flat buffer.
    road.MostrarGrilla();
    road.form->CargarCuenta(QStringLiteral("NO-EXISTE"), QString(), QString());
    Road::Pintar();
    const size_t vacio = Heap();
    road.Cargar(todos);
    const size_t lleno = Heap();
    const int filasGrilla = road.Grilla().Rows() - 1;
    const size_t antes = Heap();
    Pagina plano;
    vqbench::LeerPagina(SqlPagina(todos, 1, Forma::Filas), plano);
    plano.texto.shrink_to_fit();
    plano.fin.shrink_to_fit();
    const size_t despues = Heap();
    const double bytesGrilla = double(lleno > vacio ? lleno - vacio : 0) / std::max(1, filasGrilla);
    const double bytesRaw = double(despues > antes ? despues - antes : 0) / double(std::max(1L, plano.filas));

    auto forma = [](Forma f) { return f == Forma::Filas ? "filas" : "claves primero"; };
    std::printf(
        "SQLite lee por %s (un año), %s (todos), %s (página 20), %s / %s (lista, páginas 1 / 20), "
        "%s / %s (orden por Fecha, páginas 1 / 20)\n",
        forma(fAnio), forma(fTodos), forma(f20), forma(fLista1), forma(fLista20), forma(fOrden1),
        forma(fOrden20));
    std::printf("\n%d corridas intercaladas, medianas; cuenta %s, lista completa de %d páginas\n", corridas,
                vq::demo::kCuentaMasMovida, ultima);
    std::printf("%-40s %12s %12s %8s   %s\n", "camino", "programa ms", "SQLite ms", "razón",
                "filas contadas / mostradas / suma de claves");
    double pagina1 = 1, ultimaMs = 0;
    for (const Caso& c : casos) {
        const double p = vqbench::Mediana(c.tp), r = vqbench::Mediana(c.tr);
        if (c.nombre == "lista completa: vuelta a la página 1") pagina1 = p;
        if (c.nombre == "lista completa: última página") ultimaMs = p;
        std::printf("%-40s %12.1f %12.1f %8.2f   %s\n", c.nombre.c_str(), p, r, p / r, c.control.c_str());
    }
    std::printf("%-40s %12.2f\n", "última página / página 1 (programa)", ultimaMs / pagina1);
    std::printf("%-40s %12.1f\n", "ventana construida y mostrada, ms", vqbench::Mediana(inicio));
    std::printf("%-40s %12.0f %12.0f\n", "bytes por fila de la grilla (5000)", bytesGrilla, bytesRaw);
    std::printf("%s\n", iguales ? "Ambos lados mostraron las mismas filas en cada corrida."
                                : "LAS FILAS DIFIEREN (ver arriba).");
    std::fflush(stdout);
    // The form and the connection are left to the process's end, as the program leaves them.
    std::_Exit(0);
}
