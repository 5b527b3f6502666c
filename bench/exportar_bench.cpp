// Exporting 100,000 rows of the movement list (13 columns, two of dates, totals under the three
// amounts) to a workbook, the whole road the user waits for (statement, banner, sheet, file),
// side by side with libxlsxwriter writing the same cells and formats straight from raw SQLite.
// Run: ./build/bench/exportar_bench  (the database is built once into $VQ_BENCH_DB_EXPORTAR, by
// default /tmp/vq-bench-exportar, and reused while it exists). Prints the medians and their ratio.

#include "BenchComun.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "ModExportarExcel.h"
#include "TSqlTranslator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qint64 kMovimientos = 120000;
constexpr int kFilas = 100000;

QString Carpeta() {
    const QString env = qEnvironmentVariable("VQ_BENCH_DB_EXPORTAR");
    return env.isEmpty() ? QStringLiteral("/tmp/vq-bench-exportar") : env;
}

QString Salida(const char* nombre) {
    return QDir::temp().filePath(QStringLiteral("vq-bench-%1.xlsx").arg(QString::fromLatin1(nombre)));
}

void PrepararBase() {
    if (!QFile::exists(Carpeta() + QStringLiteral("/DEMO.db"))) {
        std::fprintf(stderr, "Construyendo la base en %s...\n", qPrintable(Carpeta()));
        vq::demo::BuildDemoDatabases({Carpeta(), kMovimientos, 1});
    }
    DB_Dll& db = *DbPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + Carpeta();
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("DEMO");
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(Carpeta(), QStringLiteral("DEMO"));
    db.Cnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

// The query form's statement for every account, as the grid hands it to the export.
const QString kSql = QStringLiteral(
                         "SELECT TOP %1 Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
                         "[DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN "
                         "IMPORTE ELSE 0 END AS HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,"
                         "NroComprobanteBancario FROM MV_ASIENTOS  WHERE fecha >= '01/01/2000' ORDER BY ID")
                         .arg(kFilas);

void Exportar_Programa(benchmark::State& state) {
    const QString archivo = Salida("programa");
    for (auto _ : state)
        ExportarExcelPorRS(kSql, false, QString(), QString(), archivo, nullptr, 0,
                           QStringLiteral("DEBE,HABER,Importe"));
    state.counters["filas"] = kFilas;
}

// ---- The same workbook written directly ----

const char* const kSqlRaw =
    "SELECT Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 "
    "END, "
    "CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END, [DEBE-HABER], IMPORTE, Detalle, Vencimiento, "
    "NroComprobanteBancario FROM MV_ASIENTOS WHERE Fecha >= '2000-01-01' ORDER BY ID LIMIT 100000";

sqlite3* Raw() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2((Carpeta() + QStringLiteral("/DEMO.db")).toUtf8().constData(), &d,
                        SQLITE_OPEN_READONLY, nullptr);
        vb::sqlite::RegisterSqlServerDialect(d);  // the text columns' collation
        return d;
    }();
    return db;
}

// "yyyy-mm-dd[ hh:mm:ss]" as stored, to the spreadsheet's day number.
double DiaDe(const unsigned char* t) {
    auto n = [&](int desde, int largo) {
        int v = 0;
        for (int i = 0; i < largo; ++i) v = v * 10 + (t[desde + i] - '0');
        return v;
    };
    static const QDate origen(1899, 12, 30);
    return double(origen.daysTo(QDate(n(0, 4), n(5, 2), n(8, 2))));
}

enum class Tipo { Texto, Codigo, Numero, Importe, Fecha };
// Codes of digits (account, branch, number) are kept as text, as the program keeps them.
const Tipo kTipos[13] = {Tipo::Codigo, Tipo::Fecha,   Tipo::Texto,   Tipo::Codigo, Tipo::Codigo,
                         Tipo::Texto,  Tipo::Importe, Tipo::Importe, Tipo::Texto,  Tipo::Importe,
                         Tipo::Texto,  Tipo::Fecha,   Tipo::Texto};

void Exportar_Libxlsxwriter(benchmark::State& state) {
    const QByteArray archivo = QFile::encodeName(Salida("libxlsxwriter"));
    for (auto _ : state) {
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(archivo.constData(), &opciones);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Hoja1");
        workbook_add_worksheet(wb, "Hoja2");
        lxw_format* encabezado = workbook_add_format(wb);
        format_set_bold(encabezado);
        format_set_font_color(encabezado, 0xFFFFFF);
        format_set_pattern(encabezado, LXW_PATTERN_SOLID);
        format_set_bg_color(encabezado, 0x0000FF);
        format_set_border(encabezado, LXW_BORDER_THIN);
        // Per type, plain and banded grey.
        lxw_format* formatos[5][2];
        const char* numeros[5] = {nullptr, "@", nullptr, "#,##0.00", "dd/mm/yyyy"};
        for (int t = 0; t < 5; ++t)
            for (int b = 0; b < 2; ++b) {
                lxw_format* f = workbook_add_format(wb);
                if (numeros[t]) format_set_num_format(f, numeros[t]);
                if (b) {
                    format_set_pattern(f, LXW_PATTERN_SOLID);
                    format_set_bg_color(f, 0xC0C0C0);
                }
                formatos[t][b] = f;
            }
        lxw_format* total = workbook_add_format(wb);
        format_set_bold(total);
        format_set_num_format(total, "#,##0.00");
        for (lxw_col_t c = 0; c < 13; ++c)
            worksheet_write_string(ws, 0, c, vqbench::kTitulosMovimientos[c], encabezado);

        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(Raw(), kSqlRaw, -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(Raw()));
            workbook_close(wb);
            break;
        }
        lxw_row_t fila = 0;
        qint64 sumas[13] = {};
        size_t anchos[13] = {};
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++fila;
            const int b = (fila + 1) % 2;
            for (int c = 0; c < 13; ++c) {
                const Tipo t = kTipos[c];
                lxw_format* f = formatos[int(t)][b];
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    if (b) worksheet_write_blank(ws, fila, lxw_col_t(c), f);
                    continue;
                }
                if (t == Tipo::Numero || t == Tipo::Importe) {
                    const double v = sqlite3_column_double(st, c);
                    worksheet_write_number(ws, fila, lxw_col_t(c), v, f);
                    sumas[c] += std::llround(v * 10000.0);
                } else if (t == Tipo::Fecha) {
                    worksheet_write_number(ws, fila, lxw_col_t(c), DiaDe(sqlite3_column_text(st, c)), f);
                } else {
                    const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    worksheet_write_string(ws, fila, lxw_col_t(c), texto, f);
                    anchos[c] = std::max(anchos[c], std::strlen(texto));
                }
            }
        }
        sqlite3_finalize(st);
        for (int c : {6, 7, 9}) {
            const std::string l(1, char('A' + c));
            const std::string fx = "=SUM(" + l + "2:" + l + std::to_string(fila + 1) + ")";
            worksheet_write_formula_num(ws, fila + 1, lxw_col_t(c), fx.c_str(), total,
                                        double(sumas[c]) / 10000.0);
        }
        for (int c = 0; c < 13; ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(std::max<size_t>(anchos[c], 10) + 2),
                                 nullptr);
        workbook_close(wb);
        state.counters["filas"] = double(fila);
    }
}

BENCHMARK(Exportar_Programa)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Exportar_Libxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(1);

// The median wall time of each side: the user waits for the wall clock, disk included.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianas[name] = r.GetAdjustedRealTime();
        }
    }
    double Tiempo(const std::string& name) const {
        const auto m = medianas.find(name);
        return m == medianas.end() ? -1 : m->second;
    }

private:
    std::map<std::string, double> medianas;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Unless told otherwise: seven runs of each, interleaved at random, so a change of load on the
    // machine falls on both sides of the ratio.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::strstr(a, flag) != nullptr; });
    };
    std::string repeticiones = "--benchmark_repetitions=7";
    std::string intercalado = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(repeticiones.data());
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(intercalado.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    PrepararBase();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double p = reporter.Tiempo("Exportar_Programa"), l = reporter.Tiempo("Exportar_Libxlsxwriter");
    if (p > 0 && l > 0)
        std::printf("\n%d filas: programa %.0f ms, libxlsxwriter %.0f ms, programa/libxlsxwriter %.2f\n",
                    kFilas, p, l, p / l);
    // Kept (and overwritten by the next run) so both workbooks can be opened and compared.
    std::printf("Libros: %s, %s\n", qPrintable(Salida("programa")), qPrintable(Salida("libxlsxwriter")));
    benchmark::Shutdown();
    return 0;
}
