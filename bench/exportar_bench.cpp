// Exporting a list of about 100,000 journal lines to a workbook, timed as the user waits for it: the
// grid's "Excel" button pressed with the list on screen (the query form's statement, every account
// over a range of dates) until the workbook is saved and handed to the desktop. Beside it, in the
// same process and interleaved run by run, libxlsxwriter writes the same cells straight from
// SQLite's C API: the best plain statement for the same rows, every value turned into its cell in C
// (dates to serials, texts trimmed, codes of digits as text), the same formats, bands and fitted
// widths. The two workbooks of the first run are compared cell by cell. Prints the medians, their
// ratio, and how far each side's heap grew while it wrote (after the first run, which fills the
// engine's page cache).
// Run: ./build/bench/exportar_bench [runs]  (the 2,000,000-line demo database in $VQ_BENCH_DB, by
// default /tmp/vq-bench-db, built there when missing; 9 runs by default).

#include "BenchComun.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "Launcher.h"
#include "TSqlTranslator.h"
#include "TvDbGrid.h"

#include <malloc.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kMovimientos = 2000000;
// The list: every account from March to mid-June 2023, 99,726 lines (the query form's "Desde" and
// "Hasta").
constexpr const char* kDesde = "01/03/2023";
constexpr const char* kHasta = "16/06/2023";
constexpr const char* kDesdeIso = "2023-03-01 00:00:00";
constexpr const char* kHastaIso = "2023-06-16 00:00:00";

void PrepararBase() {
    if (QFile::exists(vqbench::CarpetaBase() + QStringLiteral("/DEMO.db"))) return;
    std::fprintf(stderr, "Construyendo la base de %lld movimientos en %s...\n",
                 static_cast<long long>(kMovimientos), qPrintable(vqbench::CarpetaBase()));
    vq::demo::BuildDemoDatabases({vqbench::CarpetaBase(), kMovimientos, 1});
}

double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

size_t Heap() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The highest heap seen since Desde(), sampled by whoever writes.
struct Pico {
    size_t base = 0, alto = 0;
    void Desde() {
        malloc_trim(0);
        base = alto = Heap();
    }
    void Muestra() { alto = std::max(alto, Heap()); }
    double Mb() const { return double(alto - base) / 1048576.0; }
};

// ---- The raw side: SQLite's C API and libxlsxwriter ----

using vqbench::Raw;

const char* const kSqlRaw =
    "SELECT Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 "
    "END, CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END, [DEBE-HABER], IMPORTE, Detalle, "
    "Vencimiento, NroComprobanteBancario FROM MV_ASIENTOS WHERE Fecha >= ?1 AND Fecha <= ?2 ORDER BY ID";
constexpr int kColumnas = 13;
// The amounts: DEBE, HABER, Importe.
constexpr bool kImporte[kColumnas] = {false, false, false, false, false, false, true,
                                      true,  false, true,  false, false, false};

// Days from 1 March of year 0 (proleptic Gregorian), as civil calendars count them.
long DiasCiviles(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// "yyyy-mm-dd[ hh:mm:ss]" to the spreadsheet's serial.
double Serie(const unsigned char* t, int n) {
    auto num = [&](int desde, int largo) {
        int v = 0;
        for (int i = 0; i < largo; ++i) v = v * 10 + (t[desde + i] - '0');
        return v;
    };
    static const long origen = DiasCiviles(1899, 12, 30);
    double dias = double(DiasCiviles(num(0, 4), num(5, 2), num(8, 2)) - origen);
    if (n >= 19) dias += (num(11, 2) * 3600 + num(14, 2) * 60 + num(17, 2)) / 86400.0;
    return dias;
}

int Digitos(double m) {
    int n = 1;
    for (double limite = 10; m >= limite && n < 16; limite *= 10) ++n;
    return n;
}

struct RawResultado {
    long filas = 0;
};

RawResultado RawExportar(const QByteArray& archivo, Pico* pico, const char* hastaIso = kHastaIso) {
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(archivo.constData(), &opciones);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Hoja1");
    workbook_add_worksheet(wb, "Hoja2");
    lxw_format* encabezado = workbook_add_format(wb);
    format_set_font_color(encabezado, 0xFFFFFF);
    format_set_bold(encabezado);
    format_set_pattern(encabezado, LXW_PATTERN_SOLID);
    format_set_bg_color(encabezado, 0x0000FF);
    format_set_border(encabezado, LXW_BORDER_THIN);
    // By kind and band (plain, grey).
    enum { General, Texto, Importe, Fecha, Hora, Clases };
    const char* numeros[Clases] = {nullptr, "@", "#,##0.00", "dd/mm/yyyy", "hh:mm:ss"};
    lxw_format* formato[Clases][2];
    for (int k = 0; k < Clases; ++k)
        for (int b = 0; b < 2; ++b) {
            lxw_format* f = workbook_add_format(wb);
            if (numeros[k]) format_set_num_format(f, numeros[k]);
            if (b) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, 0xC0C0C0);
            }
            formato[k][b] = f;
        }
    size_t ancho[kColumnas];
    for (int c = 0; c < kColumnas; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), vqbench::kTitulosMovimientos[c], encabezado);
        ancho[c] = std::strlen(vqbench::kTitulosMovimientos[c]);
    }

    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(Raw(), kSqlRaw, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kDesdeIso, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, hastaIso, -1, SQLITE_STATIC);
    RawResultado res;
    std::vector<char> texto;
    lxw_row_t fila = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++fila;
        const int b = int((fila + 1) % 2);
        for (int c = 0; c < kColumnas; ++c) {
            const lxw_col_t col = lxw_col_t(c);
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    if (b) worksheet_write_blank(ws, fila, col, formato[General][b]);
                    break;
                case SQLITE_INTEGER:
                case SQLITE_FLOAT: {
                    const double v = sqlite3_column_double(st, c);
                    const int signo = v < 0;
                    if (kImporte[c]) {
                        worksheet_write_number(ws, fila, col, v, formato[Importe][b]);
                        const int d = Digitos(std::fabs(v));
                        ancho[c] = std::max(ancho[c], size_t(signo + d + (d - 1) / 3 + 3));
                    } else {
                        worksheet_write_number(ws, fila, col, v, formato[General][b]);
                        const double m = std::fabs(v);
                        ancho[c] = std::max(
                            ancho[c], size_t(signo + (m == std::floor(m) && m < 1e15 ? Digitos(m) : 11)));
                    }
                    break;
                }
                default: {
                    const auto* t = sqlite3_column_text(st, c);
                    int n = sqlite3_column_bytes(st, c);
                    if (c == 1 || c == 11) {  // Fecha, Vencimiento
                        const double s = Serie(t, n);
                        const double dia = std::floor(s);
                        if (s != dia)
                            worksheet_write_number(ws, fila, col, s - dia, formato[Hora][b]);
                        else
                            worksheet_write_number(ws, fila, col, dia, formato[Fecha][b]);
                        ancho[c] = std::max<size_t>(ancho[c], s != dia ? 8 : 10);
                        break;
                    }
                    // Trimmed of blanks; digits alone are a code, kept as text.
                    int desde = 0;
                    while (desde < n && t[desde] == ' ') ++desde;
                    while (n > desde && t[n - 1] == ' ') --n;
                    bool codigo = n > desde && n - desde <= 16;
                    size_t unidades = 0;
                    for (int i = desde; i < n; ++i) {
                        const unsigned char ch = t[i];
                        if ((ch < '0' || ch > '9') && !(i == desde && ch == '-' && n - desde > 1))
                            codigo = false;
                        unidades += (ch & 0xC0) != 0x80;
                        unidades += ch >= 0xF0;
                    }
                    // SQLite's text ends in a NUL: it is copied only when blanks are cut from its end.
                    const char* escrito = reinterpret_cast<const char*>(t + desde);
                    if (n != sqlite3_column_bytes(st, c)) {
                        texto.assign(t + desde, t + n);
                        texto.push_back('\0');
                        escrito = texto.data();
                    }
                    worksheet_write_string(ws, fila, col, escrito, formato[codigo ? Texto : General][b]);
                    ancho[c] = std::max(ancho[c], unidades);
                    break;
                }
            }
        }
        if (pico && (fila & 1023) == 0) pico->Muestra();
    }
    sqlite3_finalize(st);
    res.filas = long(fila);
    for (int c = 0; c < kColumnas; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                             double(std::min<size_t>(253, std::max<size_t>(2, ancho[c])) + 2), nullptr);
    if (pico) pico->Muestra();
    workbook_close(wb);
    return res;
}

// ---- The program's road ----

struct Programa {
    TvDbGrid* grid = nullptr;
    QToolButton* excel = nullptr;
    QString ultimo;  // the workbook handed to the desktop

    void Abrir() {
        vqbench::ConectarPrograma();
        // The grid as the query form sets it up for "Cargar", on screen.
        grid = new TvDbGrid;
        grid->resize(1200, 700);
        grid->show();
        grid->SetPrimaryKey(QStringLiteral("ID"));
        grid->SetPageSize(5000);
        Cargar(QLatin1String(kHasta));
        excel = grid->Toolbar1->findChild<QToolButton*>(QStringLiteral("Excel"));
    }
    // The list from kDesde to `hasta`, loaded as "Cargar" loads it.
    void Cargar(const QString& hasta) {
        grid->Setsql(
            QStringLiteral("SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
                           "[DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN "
                           "IMPORTE ELSE 0 END AS HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,"
                           "NroComprobanteBancario FROM MV_ASIENTOS  WHERE  (Fecha >= '%1' and fecha <='%2')")
                .arg(QLatin1String(kDesde), hasta));
        grid->pColorIntercalado = true;
        grid->SetColumnas(true);
        grid->LoadTvDBGrid();
        QApplication::processEvents();
    }
    void Exportar() {
        const QString anterior = ultimo;
        excel->click();
        if (ultimo == anterior) std::fprintf(stderr, "el programa no entregó un libro\n");
    }
};

// The first sheet's cells and columns, without the style numbers (each side numbers its styles its
// own way).
QByteArray Celdas(const QString& libro) {
    QProcess p;
    p.start(QStringLiteral("unzip"),
            {QStringLiteral("-p"), libro, QStringLiteral("xl/worksheets/sheet1.xml")});
    p.waitForFinished(120000);
    QString xml = QString::fromUtf8(p.readAllStandardOutput());
    xml.remove(QRegularExpression(QStringLiteral(" s=\"\\d+\"")));
    return xml.toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
    vqbench::EntornoDePrueba();
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    PrepararBase();

    Programa programa;
    vb::ScopedLauncher escritorio([&](const vb::LaunchRequest& r) {
        programa.ultimo = r.target;
        return qint64(1);
    });
    programa.Abrir();
    const QByteArray rawLibro = QFile::encodeName(QDir::temp().filePath(QStringLiteral("vq-bench-raw.xlsx")));

    Pico pico;
    QTimer muestreo;
    muestreo.setInterval(5);
    QObject::connect(&muestreo, &QTimer::timeout, [&] { pico.Muestra(); });
    std::vector<double> tp, tr;
    double picoPrograma = 0, picoRaw = 0;
    RawResultado res;
    bool iguales = false;
    for (int i = 0; i < corridas; ++i) {
        // Which side goes first alternates, so a change of load falls on both.
        const auto lado = [&](bool raw) {
            pico.Desde();
            if (raw) {
                // Written anew as the program writes its workbook: replacing a file costs the disk more.
                QFile::remove(QFile::decodeName(rawLibro));
                tr.push_back(Ms([&] { res = RawExportar(rawLibro, &pico); }));
                if (i > 0) picoRaw = std::max(picoRaw, pico.Mb());
            } else {
                muestreo.start();
                tp.push_back(Ms([&] { programa.Exportar(); }));
                muestreo.stop();
                if (i > 0) picoPrograma = std::max(picoPrograma, pico.Mb());
            }
        };
        lado(i % 2);
        lado(!(i % 2));
        if (i == 0) {
            // The same rows and cells on both sides.
            const QByteArray a = Celdas(programa.ultimo), b = Celdas(QFile::decodeName(rawLibro));
            iguales = a == b && !a.isEmpty();
            std::printf("Filas: lista %ld, SQLite %ld; celdas %s (%lld bytes de hoja)\n",
                        long(programa.grid->CantRegistros()), res.filas, iguales ? "iguales" : "DISTINTAS",
                        static_cast<long long>(a.size()));
            if (!iguales) {
                QFile fa(QDir::temp().filePath(QStringLiteral("vq-bench-programa.xml"))),
                    fb(QDir::temp().filePath(QStringLiteral("vq-bench-raw.xml")));
                if (fa.open(QIODevice::WriteOnly)) fa.write(a);
                if (fb.open(QIODevice::WriteOnly)) fb.write(b);
                std::printf("Hojas en %s y %s\n", qPrintable(fa.fileName()), qPrintable(fb.fileName()));
            }
        }
        QFile::remove(programa.ultimo);
    }
    // Memory: a list a seventh as long. What grows with the rows on both sides is the engine's sort
    // of the list into key order; the writer holds one row.
    programa.Cargar(QStringLiteral("15/03/2023"));
    const long filasCortas = programa.grid->CantRegistros();
    pico.Desde();
    muestreo.start();
    programa.Exportar();
    muestreo.stop();
    QFile::remove(programa.ultimo);
    const double picoCorto = pico.Mb();
    pico.Desde();
    RawExportar(rawLibro, &pico, "2023-03-15 00:00:00");
    const double picoCortoRaw = pico.Mb();

    const double p = vqbench::Mediana(tp), r = vqbench::Mediana(tr);
    std::printf("\n%d corridas intercaladas, medianas; %ld filas de 13 columnas\n", corridas, res.filas);
    std::printf("%-34s %12s %12s %8s\n", "caso", "programa ms", "raw ms", "razón");
    std::printf("%-34s %12.0f %12.0f %8.2f\n", "botón Excel hasta el libro", p, r, p / r);
    std::printf("%-34s %12.1f %12.1f\n", "pico del heap durante la escritura MB", picoPrograma, picoRaw);
    std::printf("%-34s %12.1f %12.1f\n",
                QStringLiteral("  con %1 filas").arg(filasCortas).toUtf8().constData(), picoCorto,
                picoCortoRaw);
    std::fflush(stdout);
    std::_Exit(iguales ? 0 : 1);
}
