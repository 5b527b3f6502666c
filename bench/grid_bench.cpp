// The paged grid alone on screen (offscreen platform) over the list of every account of the large
// demo database (2,000,000 lines, 400 pages of 5,000): a page typed into the page box and shown,
// for pages from the first to the last, so the cost of a page can be seen against its number.
// Beside each, in the same process and alternating which side goes first, raw SQLite reads the
// same rows with the best plain statement (LIMIT/OFFSET or the keys first, whichever is faster for
// that page) and writes their display text in C into one flat buffer; both sides check the rows
// shown and the sum of their keys. Prints medians and ratios.
// Run: ./build/bench/grid_bench [runs]  (uses the database of asientos_bench, in $VQ_BENCH_DB, by
// default /tmp/vq-bench-db; run asientos_bench once to build it; 15 runs by default).

#include "BenchComun.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "FlexGrid.h"
#include "TvDbGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace {

using vqbench::Pagina;

constexpr int kFilas = 5000;
const char* const kCondicion = "Fecha >= '2000-01-01'";

double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

std::string SqlPagina(int pagina, bool clavesPrimero) {
    const std::string limite = " ORDER BY ID LIMIT " + std::to_string(kFilas) + " OFFSET " +
                               std::to_string(qint64(kFilas) * (pagina - 1));
    const std::string columnas = std::string("SELECT ") + vqbench::kColumnasRaw + " FROM MV_ASIENTOS WHERE ";
    return clavesPrimero
               ? columnas + "ID IN (SELECT ID FROM MV_ASIENTOS WHERE " + kCondicion + limite + ") ORDER BY ID"
               : columnas + kCondicion + limite;
}

}  // namespace

int main(int argc, char** argv) {
    vqbench::EntornoDePrueba();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!QFile::exists(vqbench::CarpetaBase() + QStringLiteral("/DEMO.db"))) {
        std::fprintf(stderr, "No hay base en %s: ejecute antes asientos_bench\n",
                     qPrintable(vqbench::CarpetaBase()));
        return 1;
    }
    vqbench::ConectarPrograma();

    // Left alive, as a form keeps its grid: its end releases the program-wide connection.
    TvDbGrid& tv = *new TvDbGrid;
    tv.resize(1000, 600);
    tv.show();
    tv.SetPrimaryKey(QStringLiteral("ID"));
    tv.SetPageSize(kFilas);
    tv.Setsql(
        QStringLiteral("SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
                       "[DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN "
                       "IMPORTE ELSE 0 END AS HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,"
                       "NroComprobanteBancario FROM MV_ASIENTOS  WHERE fecha >= '01/01/2000'"));
    tv.LoadTvDBGrid();
    QApplication::processEvents();
    const qint32 ultima = tv.UltimaPagina();

    // A page number typed into the page box and Enter, as the user asks for a page.
    auto teclear = [&](qint32 pagina) {
        tv.cboPagSelect->setFocus(Qt::OtherFocusReason);
        tv.cboPagSelect->lineEdit()->selectAll();
        for (const QChar c : QString::number(pagina)) {
            QKeyEvent k(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &k);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        QApplication::processEvents();
    };
    auto sumaClaves = [&] {
        long long s = 0;
        for (int r = 1; r < tv.MSFlexGrid1->Rows(); ++r) s += tv.ClaveFila(r).toLongLong();
        return s;
    };

    struct Caso {
        qint32 pagina;
        bool clavesPrimero = false;
        std::vector<double> tp = {}, tr = {};
    };
    std::vector<Caso> casos;
    for (qint32 p : {qint32(2), ultima / 4, ultima / 2, 3 * ultima / 4, ultima - 1, ultima})
        casos.push_back({p});
    Pagina raw;
    for (Caso& c : casos) {
        double mejor[2] = {1e300, 1e300};
        for (int vuelta = 0; vuelta < 3; ++vuelta)
            for (bool claves : {false, true})
                mejor[claves] = std::min(mejor[claves],
                                         Ms([&] { vqbench::LeerPagina(SqlPagina(c.pagina, claves), raw); }));
        c.clavesPrimero = mejor[1] < mejor[0];
    }

    bool iguales = true;
    for (int i = 0; i < corridas; ++i)
        for (Caso& c : casos) {
            teclear(1);  // untimed: each page is reached from the first
            if (i % 2)
                c.tr.push_back(Ms([&] { vqbench::LeerPagina(SqlPagina(c.pagina, c.clavesPrimero), raw); }));
            c.tp.push_back(Ms([&] { teclear(c.pagina); }));
            if (i % 2 == 0)
                c.tr.push_back(Ms([&] { vqbench::LeerPagina(SqlPagina(c.pagina, c.clavesPrimero), raw); }));
            const long filas = tv.MSFlexGrid1->Rows() - 1;
            if (tv.PaginaActual() != c.pagina || filas != raw.filas || sumaClaves() != raw.sumaClaves) {
                iguales = false;
                std::fprintf(stderr, "página %d: grilla %ld filas (claves %lld), SQLite %ld (%lld)\n",
                             c.pagina, filas, sumaClaves(), raw.filas, raw.sumaClaves);
            }
        }

    std::printf("%d corridas intercaladas, medianas; lista de todas las cuentas, %lld filas, %d páginas\n",
                corridas, static_cast<long long>(tv.CantRegistros()), ultima);
    std::printf("%-10s %12s %12s %8s   %s\n", "página", "programa ms", "SQLite ms", "razón",
                "SQLite lee por");
    for (const Caso& c : casos) {
        const double p = vqbench::Mediana(c.tp), r = vqbench::Mediana(c.tr);
        std::printf("%-10d %12.1f %12.1f %8.2f   %s\n", c.pagina, p, r, p / r,
                    c.clavesPrimero ? "claves primero" : "filas");
    }
    std::printf("%s\n", iguales ? "Ambos lados mostraron las mismas filas en cada corrida."
                                : "LAS FILAS DIFIEREN (ver arriba).");
    std::fflush(stdout);
    std::_Exit(0);
}
