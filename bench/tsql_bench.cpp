// The translator on the grid's page statement, and the suite's collation against SQLite's own
// binary order when a large table is sorted by a text column (the grid sorts by any column).
#include "Connection.h"
#include "Dialect.h"
#include "Recordset.h"
#include "SqliteBackend.h"
#include "TSqlTranslator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <random>

namespace {

// Answers by column name alone and ignores the table, so MV_ASIENTOS and the derived table
// Paginacion get the same types. A name not listed here, such as DEBE, comes back as varchar(15);
// the lookup never returns an empty optional.
vb::sqlite::SchemaLookup JournalSchema() {
    vb::sqlite::SchemaLookup s;
    s.column = [](const QString&, const QString& column) -> std::optional<vb::sqlite::ColumnInfo> {
        // The statement below spells the same column Fecha and fecha; folding the case gives both
        // the datetime type.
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

// Text in, text out: no database is opened, and the schema is built before the loop so that only
// Translate is timed. The statement asks for the third page of 5,000, since its NOT IN skips the
// first 10,000 keys.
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

// With case ignored, the texts differ only in their 30th and last character, so the whole length
// has to be walked; a comparison by bytes would stop at the 13th.
void CompareAscii(benchmark::State& state) {
    const std::string a = "1.1.02.003 Deudores por ventas", b = "1.1.02.003 DEUDORES por ventaz";
    for (auto _ : state) benchmark::DoNotOptimize(vb::sqlite::dialect::Compare(a, b));
}
BENCHMARK(CompareAscii);

// Even with case ignored the accents still differ, first at the seventh letter, í against I, right
// after an ñ that matches its capital. In UTF-8 these letters take more than one byte, unlike
// those of CompareAscii.
void CompareAccented(benchmark::State& state) {
    const std::string a = "Compañía Eléctrica del Señor Núñez", b = "COMPAÑIA ELECTRICA DEL SEÑOR NUÑEZ";
    for (auto _ : state) benchmark::DoNotOptimize(vb::sqlite::dialect::Compare(a, b));
}
BENCHMARK(CompareAccented);

// Sorting N rows of account-like codes and descriptions: state.range(1) 1 = the suite's collation.
void SortTable(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // SQLite keeps collations per connection and refuses to prepare a statement that names an
    // unknown one, so this has to come before the ORDER BY with VQ_CI_AS.
    vb::sqlite::RegisterSqlServerDialect(db);
    sqlite3_exec(db, "CREATE TABLE T (w TEXT)", nullptr, nullptr, nullptr);
    // The fixed seed gives both collations the same rows to sort, so their times can be compared.
    std::mt19937 rng(7);
    const char* words[] = {"Caja",  "caja",  "Banco", "Deudores", "ventas",
                           "Árbol", "ñandú", "Nube",  "IVA",      "débito"};
    // One transaction for the whole load; otherwise every INSERT would commit by itself.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?1)", -1, &insert, nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) {
        std::string w = std::to_string(rng() % 100000) + " " + words[rng() % 10] + " " + words[rng() % 10];
        // SQLITE_TRANSIENT makes SQLite copy the text, because w dies at the end of each turn
        // while the binding outlives it.
        sqlite3_bind_text(insert, 1, w.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // Without the reset, the next bind on a statement already stepped would fail.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The table has no index, so either statement has to sort all the rows on each run.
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

// One Execute of the entry's statement (SELECT * of a 29-column table, one row by its comprobante), the
// same text every time as a row of the same entry asks it: translation, preparation and the cursor
// set up, to the recordset open. state.range(0) 1 = two texts in turn (two entries).
void ExecuteEntryStatement(benchmark::State& state) {
    // Declared before the connection so that it is destroyed after it: the folder is removed once
    // cn is gone.
    QTemporaryDir folder;
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("BENCH"));
    vb::ado::Connection cn;
    cn.Open(
        QStringLiteral("Provider=SQLOLEDB;Server=sqlite:%1;Database=BENCH;UId=u;Pwd=p;").arg(folder.path()));
    QString columns =
        QStringLiteral("ID int PRIMARY KEY, TC varchar(4), SUCURSAL varchar(4), NUMERO varchar(8)");
    // Adds C4 to C28, 25 columns on top of the four named ones, to reach 29. Multiples of 3 (6, 9,
    // up to 27) are varchar(30), the other 17 money.
    for (int i = 4; i < 29; ++i)
        columns += QStringLiteral(", C%1 %2").arg(i).arg(i % 3 ? "money" : "varchar(30)");
    cn.Execute(QStringLiteral("CREATE TABLE MV (%1)").arg(columns));
    // The number is padded to eight digits, so row 1 gets '00000001', just as the texts below ask
    // for it.
    for (int i = 1; i <= 2; ++i)
        cn.Execute(QStringLiteral("INSERT INTO MV (ID, TC, SUCURSAL, NUMERO) VALUES (%1, 'RC', '0001', '%2')")
                       .arg(i)
                       .arg(i, 8, 10, QLatin1Char('0')));
    const QString texts[2] = {
        QStringLiteral(
            "SELECT * FROM MV WHERE TC = 'RC' AND SUCURSAL = '0001' AND NUMERO = '00000001' order by ID"),
        QStringLiteral(
            "SELECT * FROM MV WHERE TC = 'RC' AND SUCURSAL = '0001' AND NUMERO = '00000002' order by ID")};
    long i = 0;
    for (auto _ : state) {
        auto rs = cn.Execute(texts[state.range(0) ? (i++ % 2) : 0]);
        benchmark::DoNotOptimize(rs->Fields(0).Value());
    }
}
BENCHMARK(ExecuteEntryStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
