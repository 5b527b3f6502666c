// One 5,000-row page of the account-movement query into a flex grid on screen (offscreen
// platform): the page statement the paged grid sends for the busiest account, opened through the
// ADO layer and bound to the grid, then painted; beside it, in the same process and interleaved,
// raw SQLite reads the same rows with the best plain statement as display text into a flat text
// table. Prints medians of the runs and the ratio.
// Run: ./build/bench/grid_bench [runs]  (uses the large database of asientos_bench, in
// $VQ_BENCH_DB, by default /tmp/vq-bench-db; run asientos_bench once to build it; 15 runs).

#include "BenchComun.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "FlexGrid.h"
#include "Recordset.h"
#include "TSqlTranslator.h"
#include "TvDbGrid.h"

#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    vqbench::EntornoDePrueba();
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!QFile::exists(vqbench::CarpetaBase() + QStringLiteral("/DEMO.db"))) {
        std::fprintf(stderr, "No hay base en %s: ejecute antes asientos_bench\n",
                     qPrintable(vqbench::CarpetaBase()));
        return 1;
    }
    DB_Dll& db = *DbPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + vqbench::CarpetaBase();
    db.gDBName = QStringLiteral("DEMO");
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(vqbench::CarpetaBase(), db.gDBName);
    db.Cnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;

    // The statement of page 1 exactly as the paged grid sends it for the busiest account.
    QString sentencia;
    {
        // Left alive, as a form keeps its grid.
        TvDbGrid& tv = *new TvDbGrid;
        tv.SetPrimaryKey(QStringLiteral("ID"));
        tv.SetPageSize(5000);
        tv.Setsql(
            QStringLiteral("SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
                           "[DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' "
                           "THEN IMPORTE ELSE 0 END AS HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,"
                           "NroComprobanteBancario FROM MV_ASIENTOS  WHERE  CUENTA ='%1'")
                .arg(QString::fromLatin1(vq::demo::kCuentaMasMovida)));
        tv.LoadTvDBGrid();
        sentencia = tv.UltimaSentencia();
    }
    std::printf("Sentencia de la página: %s\n", qPrintable(sentencia));

    vb::FlexGrid grid;
    grid.resize(900, 600);
    grid.show();
    QApplication::processEvents();

    sqlite3* raw = nullptr;
    sqlite3_open_v2((vqbench::CarpetaBase() + QStringLiteral("/DEMO.db")).toUtf8().constData(), &raw,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    vb::sqlite::RegisterSqlServerDialect(raw);
    sqlite3_exec(raw, "PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // The page's keys first, from the account's index, then their rows (the faster plain way on
    // this file); amounts as VB writes them.
#define VQ_IMPORTE(x) "replace(rtrim(rtrim(printf('%.2f', " x "), '0'), '.'), '.', ',')"
    const QByteArray mejor =
        QByteArray("SELECT Cuenta, strftime('%d/%m/%Y', Fecha), TC, SUCURSAL, NUMERO, LETRA, " VQ_IMPORTE(
            "CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END") ", " VQ_IMPORTE("CASE WHEN [DEBE-HABER] = 'H' "
                                                                                  "THEN IMPORTE ELSE 0 END") ", "
                   "[DEBE-HABER], " VQ_IMPORTE("IMPORTE") ", Detalle, strftime('%d/%m/%Y', Vencimiento), "
                   "NroComprobanteBancario FROM MV_ASIENTOS WHERE ID IN (SELECT ID FROM MV_ASIENTOS WHERE "
                   "Cuenta = '") +
        vq::demo::kCuentaMasMovida + "' ORDER BY ID LIMIT 5000) ORDER BY ID";

    std::vector<double> tp, tr;
    int filasGrilla = 0, filasRaw = 0;
    auto programa = [&] {
        QElapsedTimer t;
        t.start();
        vb::ado::Recordset rs;
        rs.Open(sentencia, DbPrincipal->Cnn(), vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly);
        grid.BindRecordset(rs);
        rs.Close();
        QApplication::processEvents();
        tp.push_back(double(t.nsecsElapsed()) / 1e6);
        filasGrilla = grid.Rows() - 1;
    };
    auto sqlite = [&] {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, mejor.constData(), int(mejor.size()), &st, nullptr);
        QString texto;
        std::vector<int> fin;
        const int n = sqlite3_column_count(st);
        filasRaw = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (p) texto += QString::fromUtf8(p, sqlite3_column_bytes(st, i));
                fin.push_back(int(texto.size()));
            }
            ++filasRaw;
        }
        sqlite3_finalize(st);
        tr.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    for (int i = 0; i < corridas; ++i) {
        if (i % 2) sqlite();
        programa();
        if (i % 2 == 0) sqlite();
    }
    const double p = vqbench::Mediana(tp), r = vqbench::Mediana(tr);
    std::printf(
        "\n%d corridas intercaladas, medianas: grilla %d filas %.1f ms, SQLite %d filas %.1f ms, "
        "grilla/SQLite %.2f\n",
        corridas, filasGrilla, p, filasRaw, r, p / r);
    std::fflush(stdout);
    std::_Exit(0);
}
