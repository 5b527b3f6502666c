// Loading a 5,000-row page into the flex grid (ADO recordset bound to the grid, as the paged grid
// does) side by side with the raw engine reading the same rows as text.
// Run: ./build/bench/grid_bench  (the database is built once into $VQ_BENCH_DB_GRID, by default
// /tmp/vq-bench-grid, and reused while it exists).

#include "Connection.h"
#include "DemoDatabase.h"
#include "FlexGrid.h"
#include "Recordset.h"
#include "SqliteBackend.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <map>

namespace {

constexpr qint64 kMovimientos = 50000;
constexpr int kFilas = 5000;

QString Carpeta() {
    const QString env = qEnvironmentVariable("VQ_BENCH_DB_GRID");
    return env.isEmpty() ? QStringLiteral("/tmp/vq-bench-grid") : env;
}

void PrepararBase() {
    if (QFile::exists(Carpeta() + QStringLiteral("/DEMO.db"))) return;
    std::fprintf(stderr, "Construyendo la base en %s...\n", qPrintable(Carpeta()));
    vq::demo::BuildDemoDatabases({Carpeta(), kMovimientos, 1});
}

vb::ado::Connection& Ado() {
    static auto* cn = [] {
        auto* c = new vb::ado::Connection;
        c->Open(vq::demo::TextoDeConexion(Carpeta(), QStringLiteral("DEMO")));
        return c;
    }();
    return *cn;
}

sqlite3* Raw() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2((Carpeta() + QStringLiteral("/DEMO.db")).toUtf8().constData(), &d,
                        SQLITE_OPEN_READONLY, nullptr);
        return d;
    }();
    return db;
}

const QString kSql = QStringLiteral("SELECT TOP %1 * FROM MV_ASIENTOS ORDER BY ID").arg(kFilas);

void Grid_Carga(benchmark::State& state) {
    vb::FlexGrid grid;
    for (auto _ : state) {
        vb::ado::Recordset rs;
        rs.Open(kSql, Ado(), vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly);
        grid.BindRecordset(rs);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["filas"] = grid.Rows() - 1;
}

void Raw_Lectura(benchmark::State& state) {
    const QByteArray sql =
        QStringLiteral("SELECT * FROM MV_ASIENTOS ORDER BY ID LIMIT %1").arg(kFilas).toUtf8();
    long filas = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Raw(), sql.constData(), -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        QVector<QString> textos;
        textos.reserve(kFilas * n);
        filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                const auto* t = sqlite3_column_text(st, i);
                textos.push_back(t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
            }
            ++filas;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(textos.size());
    }
    state.counters["filas"] = double(filas);
}

BENCHMARK(Grid_Carga)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_Lectura)->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> tiempos;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PrepararBase();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto g = reporter.tiempos.find("Grid_Carga"), r = reporter.tiempos.find("Raw_Lectura");
    if (g != reporter.tiempos.end() && r != reporter.tiempos.end())
        std::printf("\n%d filas: grilla %.2f ms, SQLite %.2f ms, grilla/SQLite %.2f\n", kFilas, g->second,
                    r->second, g->second / r->second);
    benchmark::Shutdown();
    return 0;
}
