// The translator on the grid's page statement, and the suite's collation against SQLite's own
// binary order when a large table is sorted by a text column (the grid sorts by any column).
#include "Dialect.h"
#include "TSqlTranslator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>

namespace {

vb::sqlite::SchemaLookup JournalSchema() {
    vb::sqlite::SchemaLookup s;
    s.column = [](const QString&, const QString& column) -> std::optional<vb::sqlite::ColumnInfo> {
        const QString c = column.toUpper();
        if (c == QLatin1String("FECHA") || c == QLatin1String("VENCIMIENTO"))
            return vb::sqlite::ColumnInfo{"datetime"};
        if (c == QLatin1String("IMPORTE")) return vb::sqlite::ColumnInfo{"money"};
        if (c == QLatin1String("ID") || c == QLatin1String("MES_OPERATIVO"))
            return vb::sqlite::ColumnInfo{"int"};
        return vb::sqlite::ColumnInfo{"varchar(15)"};
    };
    return s;
}

void TranslatePageStatement(benchmark::State& state) {
    const QString page = QStringLiteral(
        "SELECT  [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [TC], [Suc], "
        "CONVERT(decimal(14,2),[DEBE]) AS "
        "[DEBE], ID  FROM (SELECT TOP 5000 *  FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP 10000 ID FROM "
        "MV_ASIENTOS  "
        "WHERE  (Fecha >= '01/03/2024' and fecha <='31/03/2024') and CUENTA ='4' Order by [Cuenta] Asc , "
        "[Fecha] "
        "Desc)  and  (Fecha >= '01/03/2024' and fecha <='31/03/2024') and CUENTA ='4' Order by [Cuenta] Asc "
        ", "
        "[Fecha] Desc) AS Paginacion   WHERE  (Fecha >= '01/03/2024' and fecha <='31/03/2024') and CUENTA "
        "='4' "
        "Order by [Cuenta] Asc , [Fecha] Desc");
    const auto schema = JournalSchema();
    for (auto _ : state) benchmark::DoNotOptimize(vb::sqlite::Translate(page, schema).sql);
}
BENCHMARK(TranslatePageStatement)->Unit(benchmark::kMicrosecond);

void CompareAscii(benchmark::State& state) {
    const std::string a = "1.1.02.003 Deudores por ventas", b = "1.1.02.003 DEUDORES por ventaz";
    for (auto _ : state) benchmark::DoNotOptimize(vb::sqlite::dialect::Compare(a, b));
}
BENCHMARK(CompareAscii);

void CompareAccented(benchmark::State& state) {
    const std::string a = "Compañía Eléctrica del Señor Núñez", b = "COMPAÑIA ELECTRICA DEL SEÑOR NUÑEZ";
    for (auto _ : state) benchmark::DoNotOptimize(vb::sqlite::dialect::Compare(a, b));
}
BENCHMARK(CompareAccented);

// Sorting N rows of account-like codes and descriptions: state.range(1) 1 = the suite's collation.
void SortTable(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    vb::sqlite::RegisterSqlServerDialect(db);
    sqlite3_exec(db, "CREATE TABLE T (w TEXT)", nullptr, nullptr, nullptr);
    std::mt19937 rng(7);
    const char* words[] = {"Caja",  "caja",  "Banco", "Deudores", "ventas",
                           "Árbol", "ñandú", "Nube",  "IVA",      "débito"};
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?1)", -1, &insert, nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) {
        std::string w = std::to_string(rng() % 100000) + " " + words[rng() % 10] + " " + words[rng() % 10];
        sqlite3_bind_text(insert, 1, w.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const char* sql = state.range(1) ? "SELECT w FROM T ORDER BY w COLLATE VQ_CI_AS"
                                     : "SELECT w FROM T ORDER BY w COLLATE BINARY";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
BENCHMARK(SortTable)->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
