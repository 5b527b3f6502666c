// The account-movement query on the large demo database (2,000,000 journal lines), through the
// ADO layer as the program sends it and through raw SQLite running a hand-written equivalent.
// Run: ./build/bench/asientos_bench  (the database is built once into $VQ_BENCH_DB, by default
// /tmp/vq-bench-db, and reused while its schema and size match).

#include "Connection.h"
#include "DemoDatabase.h"
#include "SchemaScript.h"
#include "TSqlTranslator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qint64 kMovimientos = 2000000;
constexpr int kPageSize = 5000;

QString Carpeta() {
    const QString env = qEnvironmentVariable("VQ_BENCH_DB");
    return env.isEmpty() ? QStringLiteral("/tmp/vq-bench-db") : env;
}

// Builds the database unless the cache holds one of this schema and size.
void PrepararBase() {
    const QByteArray firma =
        QCryptographicHash::hash((vq::demo::EsquemaPrincipal() + QString::number(kMovimientos)).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex();
    QFile marca(Carpeta() + QStringLiteral("/firma.txt"));
    if (marca.open(QIODevice::ReadOnly) && marca.readAll() == firma &&
        QFile::exists(Carpeta() + QStringLiteral("/DEMO.db")))
        return;
    marca.close();
    std::fprintf(stderr, "Construyendo la base de %lld movimientos en %s...\n",
                 static_cast<long long>(kMovimientos), qPrintable(Carpeta()));
    QElapsedTimer reloj;
    reloj.start();
    vq::demo::BuildDemoDatabases({Carpeta(), kMovimientos, 1});
    std::fprintf(stderr, "Base construida en %.1f s\n", static_cast<double>(reloj.elapsed()) / 1000.0);
    if (marca.open(QIODevice::WriteOnly | QIODevice::Truncate)) marca.write(firma);
}

// The form's statement for the busiest account over the whole period (sql of the grid, which
// stores it with two trailing blanks).
const QString kCondicion =
    QStringLiteral(" (Fecha >= '01/01/2021' and fecha <='31/12/2026') and CUENTA ='%1'")
        .arg(QString::fromLatin1(vq::demo::kCuentaMasMovida));
const QString kSql = QStringLiteral(
                         "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
                         "[DEBE-HABER]='D' THEN IMPORTE "
                         "ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS "
                         "HABER,[DEBE-HABER],Importe,Detalle,"
                         "Vencimiento,NroComprobanteBancario FROM MV_ASIENTOS  WHERE ") +
                     kCondicion + QStringLiteral("  ");

// The page statement as the grid builds it (select list of the column discovery, key-exclusion
// FROM clause, the statement's WHERE again, no ORDER BY), paged by the unique key ID.
QString SentenciaPagina(int pagina) {
    const QString w = QStringLiteral("WHERE ") + kCondicion + QStringLiteral("  ");
    const QString c = kCondicion + QStringLiteral("  ");
    const QString campos = QStringLiteral(
        " [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [TC], [SUCURSAL] as [Suc], [NUMERO] as [Nro], "
        "[LETRA] as [Let], CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END as [DEBE], CASE WHEN "
        "[DEBE-HABER]='H' "
        "THEN IMPORTE ELSE 0 END as [HABER], [DEBE-HABER], CONVERT(Decimal(14,2),[Importe]) AS [Importe], "
        "[Detalle], "
        "CONVERT(NVARCHAR,[Vencimiento],103) AS [Vencimiento], [NroComprobanteBancario], ID");
    const QString desde = QStringLiteral(
                              " FROM (SELECT TOP %1 *  FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP %2 ID "
                              "FROM MV_ASIENTOS %3 ) and %4 ) AS Paginacion ")
                              .arg(kPageSize)
                              .arg(kPageSize * (pagina - 1))
                              .arg(w, c);
    return QStringLiteral("SELECT  ") + campos + QLatin1Char(' ') + desde + QLatin1Char(' ') + w +
           QLatin1Char(' ');
}

// The same page statement written by hand for SQLite: the same key exclusion, derived table and
// outer condition, with SQLite's own date text and rounding in place of CONVERT. This is what the
// ADO road is measured against: the difference is the cost of the layer and the translation.
const char* const kCamposRaw =
    "Cuenta, strftime('%d/%m/%Y', Fecha), TC, SUCURSAL, NUMERO, LETRA, CASE WHEN [DEBE-HABER] = 'D' "
    "THEN IMPORTE ELSE 0 END, CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END, [DEBE-HABER], "
    "round(IMPORTE, 2), Detalle, strftime('%d/%m/%Y', Vencimiento), NroComprobanteBancario, ID";

QString CondicionRaw() {
    return QStringLiteral(
               "Cuenta = '%1' AND Fecha >= '2021-01-01 00:00:00' AND Fecha <= '2026-12-31 00:00:00'")
        .arg(QString::fromLatin1(vq::demo::kCuentaMasMovida));
}

QByteArray SentenciaPaginaRaw(int pagina) {
    const QString c = CondicionRaw();
    return QStringLiteral(
               "SELECT %1 FROM (SELECT * FROM MV_ASIENTOS WHERE ID NOT IN (SELECT ID FROM MV_ASIENTOS "
               "WHERE %2 LIMIT %3) AND %2 LIMIT %4) AS Paginacion WHERE %2")
        .arg(QString::fromLatin1(kCamposRaw), c)
        .arg(kPageSize * (pagina - 1))
        .arg(kPageSize)
        .toUtf8();
}

// The page as SQLite would be paged by hand with OFFSET: a different method from the program's
// key exclusion, shown for reference (the exclusion list grows with the page number).
QByteArray SentenciaPaginaOffset(int pagina) {
    return QStringLiteral("SELECT %1 FROM MV_ASIENTOS WHERE %2 LIMIT %3 OFFSET %4")
        .arg(QString::fromLatin1(kCamposRaw), CondicionRaw())
        .arg(kPageSize)
        .arg(kPageSize * (pagina - 1))
        .toUtf8();
}

const QByteArray kCuentaRaw = QStringLiteral(
                                  "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '%1' AND Fecha >= "
                                  "'2021-01-01 00:00:00' AND Fecha <= '2026-12-31 00:00:00'")
                                  .arg(QString::fromLatin1(vq::demo::kCuentaMasMovida))
                                  .toUtf8();

vb::ado::Connection& Ado() {
    static vb::ado::Connection* cn = [] {
        PrepararBase();
        auto* c = new vb::ado::Connection;
        c->Open(vq::demo::TextoDeConexion(Carpeta(), QString::fromLatin1(vq::demo::kBaseDemo)));
        c->SetCommandTimeout(0);
        return c;
    }();
    return *cn;
}

sqlite3* Raw() {
    static sqlite3* db = [] {
        PrepararBase();
        sqlite3* d = nullptr;
        sqlite3_open_v2((Carpeta() + QStringLiteral("/DEMO.db")).toUtf8().constData(), &d,
                        SQLITE_OPEN_READONLY, nullptr);
        vb::sqlite::RegisterSqlServerDialect(d);
        return d;
    }();
    return db;
}

// Reads every field of every row, as the grid does when it binds a page.
long LeerAdo(const QString& sql) {
    vb::ado::Recordset rs;
    rs.SetCursorLocation(vb::ado::adUseClient);
    rs.Open(sql, Ado(), vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly);
    long filas = 0;
    const int campos = rs.Fields().Count();
    while (!rs.Eof()) {
        for (int i = 0; i < campos; ++i) benchmark::DoNotOptimize(rs.Fields(i).Value());
        ++filas;
        rs.MoveNext();
    }
    rs.Close();
    return filas;
}

long LeerRaw(const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(Raw(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) return -1;
    long filas = 0;
    const int campos = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < campos; ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                benchmark::DoNotOptimize(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                      sqlite3_column_bytes(stmt, i)));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
        }
        ++filas;
    }
    sqlite3_finalize(stmt);
    return filas;
}

void Conteo_Ado(benchmark::State& state) {
    for (auto _ : state) {
        vb::ado::Recordset rs;
        rs.SetCursorLocation(vb::ado::adUseClient);
        rs.Open(kSql, Ado(), vb::ado::adOpenStatic, vb::ado::adLockReadOnly);
        state.counters["filas"] = static_cast<double>(rs.RecordCount());
        rs.Close();
    }
}

void Conteo_Raw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(Raw(), kCuentaRaw.constData(), -1, &stmt, nullptr);
        sqlite3_step(stmt);
        state.counters["filas"] = static_cast<double>(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
    }
}

void Pagina_Ado(benchmark::State& state) {
    const QString sql = SentenciaPagina(static_cast<int>(state.range(0)));
    for (auto _ : state) state.counters["filas"] = static_cast<double>(LeerAdo(sql));
}

void Pagina_Raw(benchmark::State& state) {
    const QByteArray sql = SentenciaPaginaRaw(static_cast<int>(state.range(0)));
    for (auto _ : state) state.counters["filas"] = static_cast<double>(LeerRaw(sql));
}

void Pagina_RawOffset(benchmark::State& state) {
    const QByteArray sql = SentenciaPaginaOffset(static_cast<int>(state.range(0)));
    for (auto _ : state) state.counters["filas"] = static_cast<double>(LeerRaw(sql));
}

BENCHMARK(Conteo_Ado)->Unit(benchmark::kMillisecond);
BENCHMARK(Conteo_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(Pagina_Ado)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Pagina_Raw)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Pagina_RawOffset)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// Keeps the median CPU time of each benchmark (the work is single-threaded, so a busy machine
// disturbs it less than the wall clock) so the ratios can be printed after the table.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianas[name] = r.GetAdjustedCPUTime();
            else if (r.run_type == Run::RT_Iteration && !medianas.count(name))
                tiempos[name] = r.GetAdjustedCPUTime();
        }
    }
    double Tiempo(const std::string& name) const {
        if (const auto m = medianas.find(name); m != medianas.end()) return m->second;
        const auto t = tiempos.find(name);
        return t == tiempos.end() ? -1 : t->second;
    }

private:
    std::map<std::string, double> tiempos;
    std::map<std::string, double> medianas;
};

}  // namespace

int main(int argc, char** argv) {
    // Unless told otherwise: five runs of each, interleaved at random, so a change of load on the
    // machine falls on both sides of a ratio.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::strstr(a, flag) != nullptr; });
    };
    std::string repeticiones = "--benchmark_repetitions=5";
    std::string intercalado = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(repeticiones.data());
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(intercalado.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    PrepararBase();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pares[] = {{"Conteo_Ado", "Conteo_Raw"},
                                                         {"Pagina_Ado/1", "Pagina_Raw/1"},
                                                         {"Pagina_Ado/20", "Pagina_Raw/20"},
                                                         {"Pagina_Ado/1", "Pagina_RawOffset/1"},
                                                         {"Pagina_Ado/20", "Pagina_RawOffset/20"}};
    std::printf("\n%-16s %-20s %12s %15s %10s\n", "consulta", "SQLite", "ADO (ms CPU)", "SQLite (ms CPU)",
                "ADO/SQLite");
    for (const auto& [ado, raw] : pares) {
        const double a = reporter.Tiempo(ado), r = reporter.Tiempo(raw);
        if (a < 0 || r < 0) continue;
        std::printf("%-16s %-20s %12.2f %15.2f %10.2f\n", ado, raw, a, r, a / r);
    }
    benchmark::Shutdown();
    return 0;
}
