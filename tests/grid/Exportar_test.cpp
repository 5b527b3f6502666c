/*
 * Exports query results to .xlsx files and reads them back independently of the writer, to check
 * values, types, formats, fills, widths, formulas and cached totals. Leer unzips the package with
 * Parte, parses its XML and returns a Libro, which the tests query by cell reference such as "B6".
 * Exports are started through ExportarExcelPorRS, through the grid's own method or from its
 * toolbar, and the results are compared with separate queries or with the cells on screen. Failure
 * tests put a small old file under the target name and check that it survives. Wherever a workbook
 * would be opened, a ScopedLauncher records the request instead, and the test removes the file.
 */
#include "GridFixture.h"

#include "Dll_Display.h"
#include "FrmCampos.h"
#include "Launcher.h"
#include "ModExportarExcel.h"
#include "Teclado.h"

#include <sys/stat.h>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>

namespace gridtest {
namespace {

// One member of the workbook's zip package, read with the system's unzip.
QString Parte(const QString& libro, const QString& parte) {
    // With -p the member goes to standard output and nothing is unpacked on disk. A member that is
    // not in the package gives an empty text, so its part of the Libro just stays empty.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), libro, parte});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a spreadsheet program reads from the first sheet: cells with their values, formulas and
// styles, and the column widths.
struct Libro {
    struct Celda {
        QString texto;  // the value as written (a number's digits, or the text)
        // Tells the text "00120" from the number 120: the digits alone do not show how the sheet
        // holds them.
        bool esTexto = false;
        QString formula;
        // Position in estilos, as the cell's style attribute gives it.
        int estilo = 0;
    };
    struct Estilo {
        QString formato;  // "" General
        bool negrita = false;
        QString relleno;  // "" none, else the RGB
    };
    // Ordered as text, so "A10" comes before "A2". Nothing may take the map's order for sheet
    // order.
    std::map<QString, Celda> celdas;
    std::vector<Estilo> estilos;
    std::map<int, double> anchos;  // by 1-based column

    bool Tiene(const QString& ref) const { return celdas.count(ref) != 0; }
    // A cell that is absent and one that is blank both give an empty string; where the difference
    // matters, ask Tiene first.
    QString Texto(const QString& ref) const { return Tiene(ref) ? celdas.at(ref).texto : QString(); }
    // Gives 0 for a missing cell and for text that is no number too, so a check against 0 does not
    // prove that the cell exists.
    double Numero(const QString& ref) const { return Texto(ref).toDouble(); }
    // An absent cell, or a style number past the list, gets a plain style. That one is static
    // because the method returns a reference, which must outlive the call.
    const Estilo& EstiloDe(const QString& ref) const {
        static const Estilo ninguno;
        if (!Tiene(ref)) return ninguno;
        const int s = celdas.at(ref).estilo;
        return s < int(estilos.size()) ? estilos[size_t(s)] : ninguno;
    }
    QString Formato(const QString& ref) const { return EstiloDe(ref).formato; }
    // The highest row number in use, not a count of rows. In "BH4" the first digit is at position
    // 2, so 4 is read; a sheet without cells gives 0.
    int Filas() const {
        int ultima = 0;
        for (const auto& [ref, c] : celdas)
            ultima = qMax(ultima, ref.mid(ref.indexOf(QRegularExpression("\\d"))).toInt());
        return ultima;
    }
};

// Reads shared strings and styles before the sheet, because the cells refer to both by position.
Libro Leer(const QString& archivo) {
    Libro libro;
    QStringList compartidos;
    {
        QXmlStreamReader x(Parte(archivo, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t"))
                compartidos << x.readElementText();
    }
    {
        // Built-in formats the writer uses by number.
        std::map<int, QString> formatos{{0, {}}, {4, QStringLiteral("#,##0.00")}, {49, QStringLiteral("@")}};
        std::vector<bool> negritas;
        std::vector<QString> rellenos;
        QXmlStreamReader x(Parte(archivo, QStringLiteral("xl/styles.xml")));
        // The section being read. An xf occurs under both cellStyleXfs and cellXfs, and only the
        // second list is the one the cells index; without this the styles would be shifted.
        QString seccion;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("numFmt")) {
                // Custom formats stand ahead of cellXfs in styles.xml, so they are in the map when
                // the styles below look them up.
                formatos[a.value(QLatin1String("numFmtId")).toInt()] =
                    a.value(QLatin1String("formatCode")).toString();
            } else if (x.name() == QLatin1String("fonts") || x.name() == QLatin1String("fills") ||
                       x.name() == QLatin1String("cellXfs") || x.name() == QLatin1String("cellStyleXfs")) {
                seccion = x.name().toString();
            } else if (seccion == QLatin1String("fonts") && x.name() == QLatin1String("font")) {
                negritas.push_back(false);
            } else if (seccion == QLatin1String("fonts") && x.name() == QLatin1String("b")) {
                // Belongs to the font opened last; its mere presence counts as bold.
                negritas.back() = true;
            } else if (seccion == QLatin1String("fills") && x.name() == QLatin1String("fill")) {
                rellenos.emplace_back();
            } else if (seccion == QLatin1String("fills") && x.name() == QLatin1String("fgColor")) {
                // The colour is written with its alpha first: "FFC0C0C0" is kept as "C0C0C0".
                rellenos.back() = a.value(QLatin1String("rgb")).toString().right(6);
            } else if (seccion == QLatin1String("cellXfs") && x.name() == QLatin1String("xf")) {
                Libro::Estilo e;
                // A format number that is not in the map reads as empty, the same as General.
                e.formato = formatos[a.value(QLatin1String("numFmtId")).toInt()];
                e.negrita = negritas.at(size_t(a.value(QLatin1String("fontId")).toInt()));
                e.relleno = rellenos.at(size_t(a.value(QLatin1String("fillId")).toInt()));
                libro.estilos.push_back(e);
            }
        }
    }
    QXmlStreamReader x(Parte(archivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("col")) {
            // One col element can cover several columns: min 1 and max 3 give the same width to
            // columns 1, 2 and 3.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt();
                 ++c)
                libro.anchos[c] = a.value(QLatin1String("width")).toDouble();
        } else if (x.name() == QLatin1String("c")) {
            // Kept beyond this element, because the value, inline text and formula come as later
            // elements of the same cell and are stored under this reference.
            ref = a.value(QLatin1String("r")).toString();
            Libro::Celda& c = libro.celdas[ref];
            c.estilo = a.value(QLatin1String("s")).toInt();
            c.esTexto = a.value(QLatin1String("t")) == QLatin1String("s") ||
                        a.value(QLatin1String("t")) == QLatin1String("inlineStr");
            // A mark that the value still to come is an index into the shared strings. The v
            // branch replaces it with the string itself.
            if (a.value(QLatin1String("t")) == QLatin1String("s")) c.texto = QStringLiteral("#s");
        } else if (x.name() == QLatin1String("v")) {
            Libro::Celda& c = libro.celdas[ref];
            const QString v = x.readElementText();
            c.texto = c.texto == QLatin1String("#s") ? compartidos.value(v.toInt()) : v;
        } else if (x.name() == QLatin1String("t")) {
            libro.celdas[ref].texto = x.readElementText();
        } else if (x.name() == QLatin1String("f")) {
            // A total has both a formula and a value element; the value is what the writer cached,
            // so the two can be checked separately.
            libro.celdas[ref].formula = x.readElementText();
        }
    }
    return libro;
}

// Day number as a spreadsheet stores dates, counted from 30 December 1899: 15 March 2024 gives
// 45366.
double Serie(const QDate& d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

class ExportarTest : public GridDemoTest {
protected:
    // The base goes first so the fixture is complete even when skipping. A skip in SetUp keeps the
    // test body from running, where every read of a workbook would otherwise come back empty.
    void SetUp() override {
        GridDemoTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            GTEST_SKIP() << "unzip not installed";
    }
    // Leaves a file that is no workbook under the target name. Whether it still reads "viejo"
    // afterwards tells if the export touched it.
    void Viejo(const QString& archivo) {
        QFile viejo(archivo);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
    }
    // A file that cannot be opened gives empty bytes, which never equal "viejo", so a lost file
    // fails the comparison.
    QByteArray Contenido(const QString& archivo) {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Columns are counted from 0 and the letters have no zero digit: 25 is Z and 26 is AA. Two letters
// end at 26 + 26*26 - 1 = 701, ZZ. 16383 is the last column of a sheet; past it, or below 0, the
// answer is empty.
TEST(LetraColumnaTest, EveryColumnOfTheSheet) {
    const std::pair<int, const char*> casos[] = {{0, "A"},    {25, "Z"},   {26, "AA"},   {51, "AZ"},
                                                 {52, "BA"},  {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"},
                                                 {16384, ""}, {-1, ""}};
    for (auto [i, l] : casos) EXPECT_EQ(LetraColumna(i), QString::fromLatin1(l)) << i;
}

// The key field left out of the header is left out of the data too, so every label stands over
// its own values; the formats follow each column, and the total sums every data row.
TEST_F(ExportarTest, LabelsStandOverTheirDataWithFormatsWidthsAndTotals) {
    const QString archivo = carpeta->file(QStringLiteral("libro.xlsx"));
    // The name is already taken by another file, so a good export also has to replace it.
    Viejo(archivo);
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 4 ID, Cuenta, IMPORTE, Fecha FROM MV_ASIENTOS ORDER BY ID"),
                       false, QString(), QString(), archivo, nullptr, 0, QStringLiteral("IMPORTE"));
    const Libro l = Leer(archivo);
    // ID comes first in the query but gets no column, so Cuenta moves to A and the others follow
    // it.
    EXPECT_EQ(l.Texto("A1"), QStringLiteral("Cuenta"));
    EXPECT_EQ(l.Texto("B1"), QStringLiteral("IMPORTE"));
    EXPECT_EQ(l.Texto("C1"), QStringLiteral("Fecha"));
    EXPECT_FALSE(l.Tiene("D1"));
    EXPECT_FALSE(l.Tiene("D2")) << "no column for the key field";
    EXPECT_EQ(l.EstiloDe("A1").negrita, true);

    // The expected values come from separate queries with the same TOP and order, so entry i
    // belongs to sheet row i + 2, below the header.
    const QStringList cuentas = Columna(QStringLiteral("SELECT TOP 4 Cuenta FROM MV_ASIENTOS ORDER BY ID"));
    const QStringList importes = Columna(QStringLiteral("SELECT TOP 4 IMPORTE FROM MV_ASIENTOS ORDER BY ID"));
    const QStringList fechas =
        Columna(QStringLiteral("SELECT TOP 4 CONVERT(varchar, Fecha, 103) FROM MV_ASIENTOS ORDER BY ID"));
    ASSERT_EQ(importes.size(), 4);
    double suma = 0;
    for (int i = 0; i < 4; ++i) {
        const QString fila = QString::number(i + 2);
        EXPECT_EQ(l.Texto("A" + fila), cuentas[i].trimmed());
        const double importe = QString(importes[i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        suma += importe;
        EXPECT_DOUBLE_EQ(l.Numero("B" + fila), importe) << i;
        EXPECT_EQ(l.Formato("B" + fila), QStringLiteral("#,##0.00"));
        EXPECT_EQ(l.Numero("C" + fila), Serie(QDate::fromString(fechas[i], QStringLiteral("dd/MM/yyyy"))));
        EXPECT_EQ(l.Formato("C" + fila), QStringLiteral("dd/mm/yyyy"));
    }
    // Odd rows are banded grey, even rows left plain.
    EXPECT_EQ(l.EstiloDe("A3").relleno, QStringLiteral("C0C0C0"));
    EXPECT_EQ(l.EstiloDe("A2").relleno, QString());

    // Four data rows fill 2 to 5, so the total stands in 6. The test stops here if it is missing,
    // because at() would throw on the next line.
    ASSERT_TRUE(l.Tiene("B6"));
    EXPECT_EQ(l.celdas.at("B6").formula, QStringLiteral("SUM(B2:B5)"));
    // A program that does not recalculate shows this stored value, so it has to agree with the
    // formula's result.
    EXPECT_NEAR(l.Numero("B6"), suma, 0.00001) << "the total's cached value";
    EXPECT_TRUE(l.EstiloDe("B6").negrita);
    EXPECT_EQ(l.Formato("B6"), QStringLiteral("#,##0.00"));
    EXPECT_EQ(l.Filas(), 6);

    // Dates in the sheet fit every column to its longest value, the header included.
    qsizetype cuenta = 6;
    // Starts from the 6 characters of "Cuenta", so short accounts do not make the column narrower
    // than its label. Two more characters are added to the longest text.
    for (const QString& c : cuentas) cuenta = qMax(cuenta, c.trimmed().size());
    // (the file's widths carry the format's padding of 0.71 on top of the characters)
    EXPECT_NEAR(l.anchos.at(1), double(cuenta + 2), 0.75);
    // A date such as 15/03/2024 has ten characters, plus the same two.
    EXPECT_NEAR(l.anchos.at(3), 12.0, 0.75);
}

// Title lines move the header down; the sum still starts at the first data row.
TEST_F(ExportarTest, TotalsStartAtTheFirstDataRowUnderAnyTitles) {
    struct Caso {
        const char* titulo;
        const char* subtitulo;
        // Sheet row of the header: 1 without titles, and one more for each title line given.
        int encabezado;
    };
    for (const Caso& c : {Caso{"", "", 1}, Caso{"Mayor", "", 2}, Caso{"Mayor", "Cuenta 11301", 3}}) {
        const QString archivo = carpeta->file(QStringLiteral("titulos%1.xlsx").arg(c.encabezado));
        ExportarExcelPorRS(QStringLiteral("SELECT TOP 3 Cuenta, TC, IMPORTE FROM MV_ASIENTOS ORDER BY ID"),
                           false, QString::fromUtf8(c.titulo), QString::fromUtf8(c.subtitulo), archivo,
                           nullptr, 0, QStringLiteral("IMPORTE"));
        const Libro l = Leer(archivo);
        const int h = c.encabezado;
        EXPECT_EQ(l.Texto(QStringLiteral("A%1").arg(h)), QStringLiteral("Cuenta")) << h;
        if (h >= 2) {
            // The title goes to column B and the subtitle to column A of the row below.
            EXPECT_EQ(l.Texto("B1"), QStringLiteral("Mayor"));
        }
        if (h == 3) {
            EXPECT_EQ(l.Texto("A2"), QStringLiteral("Cuenta 11301"));
        }
        // Three data rows follow the header at h, so the total is at h + 4. With both titles h is
        // 3, the data fill rows 4 to 6 and C7 holds SUM(C4:C6).
        const QString total = QStringLiteral("C%1").arg(h + 4);
        ASSERT_TRUE(l.Tiene(total)) << h;
        EXPECT_EQ(l.celdas.at(total).formula, QStringLiteral("SUM(C%1:C%2)").arg(h + 1).arg(h + 3));
        double suma = 0;
        for (int f = h + 1; f <= h + 3; ++f) suma += l.Numero(QStringLiteral("C%1").arg(f));
        EXPECT_NEAR(l.Numero(total), suma, 0.00001);
        // Without dates the columns keep the widths of their fields (at least 500 twips a character).
        EXPECT_NEAR(l.anchos.at(1), 500.0 / 90.0, 0.75);
    }
}

// The grid's own export takes the same road: its key field is left out whatever its case, and the
// totals are matched without regard to case.
TEST_F(ExportarTest, TheGridsOwnExportLeavesOutTheKeyAndSumsEveryRow) {
    const QString archivo = carpeta->file(QStringLiteral("propio.xlsx"));
    // The key is written "Id" in the query and the total "importe", while the grid's default key
    // is "ID" and the column IMPORTE: both must match regardless of case.
    grid->ExportarExcelPorRsOSCX(
        QStringLiteral("SELECT TOP 3 Id, Cuenta, IMPORTE FROM MV_ASIENTOS ORDER BY ID"), false,
        QStringLiteral("Mayor"), QString(), archivo, grid->PicMsg, 0, QStringLiteral("importe"));
    const Libro l = Leer(archivo);
    // The title is row 1, the header row 2, the data rows 3 to 5 and the total row 6. C1 holds the
    // day and month, so the absence of a key column is checked further down, in C3.
    EXPECT_EQ(l.Texto("B1"), QStringLiteral("Mayor")) << "the date beside it does not cover it";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d$")).match(l.Texto("C1")).hasMatch())
        << l.Texto("C1").toStdString();
    EXPECT_EQ(l.Texto("A2"), QStringLiteral("Cuenta"));
    EXPECT_EQ(l.Texto("B2"), QStringLiteral("IMPORTE"));
    EXPECT_FALSE(l.Tiene("C3")) << "no column for the key field";
    ASSERT_TRUE(l.Tiene("B6"));
    EXPECT_EQ(l.celdas.at("B6").formula, QStringLiteral("SUM(B3:B5)"));
    EXPECT_NEAR(l.Numero("B6"), l.Numero("B3") + l.Numero("B4") + l.Numero("B5"), 0.00001);
    EXPECT_TRUE(grid->PicMsg->isHidden());
    EXPECT_TRUE(grid->CmdCancel->isHidden());
}

// Column 52 is AZ, so these totals need letters beginning with B: I55 is column 55, 2*26 + 3, BC,
// and I60 is column 60, 2*26 + 8, BH.
TEST_F(ExportarTest, TotalsPastTheFiftySecondColumn) {
    QStringList campos;
    for (int i = 1; i <= 60; ++i) campos << QStringLiteral("IMPORTE AS I%1").arg(i);
    const QString archivo = carpeta->file(QStringLiteral("ancho.xlsx"));
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 2 ") + campos.join(QLatin1Char(',')) +
                           QStringLiteral(" FROM MV_ASIENTOS ORDER BY ID"),
                       false, QString(), QString(), archivo, nullptr, 0, QStringLiteral("I55,I60"));
    const Libro l = Leer(archivo);
    EXPECT_EQ(l.Texto("BH1"), QStringLiteral("I60"));
    ASSERT_TRUE(l.Tiene("BC4"));
    EXPECT_EQ(l.celdas.at("BC4").formula, QStringLiteral("SUM(BC2:BC3)"));
    ASSERT_TRUE(l.Tiene("BH4"));
    EXPECT_EQ(l.celdas.at("BH4").formula, QStringLiteral("SUM(BH2:BH3)"));
    EXPECT_NEAR(l.Numero("BH4"), l.Numero("BH2") + l.Numero("BH3"), 0.00001);
}

// The format comes from the type the database declares for the column, not from its first value.
TEST_F(ExportarTest, AMoneyColumnIsFormattedFromItsDeclaredType) {
    // The first amount is 0 and the first code is all digits, so guessing the type from the first
    // row would be tempted to treat the amount as an integer.
    Ejecutar(QStringLiteral("CREATE TABLE EXPORTE (Orden int, Monto money, Codigo varchar(10))"));
    Ejecutar(QStringLiteral("INSERT INTO EXPORTE VALUES (1, 0, '00120')"));
    Ejecutar(QStringLiteral("INSERT INTO EXPORTE VALUES (2, 1202.33, 'X')"));
    Ejecutar(QStringLiteral("INSERT INTO EXPORTE VALUES (3, 0.1, NULL)"));
    Ejecutar(QStringLiteral("INSERT INTO EXPORTE VALUES (4, 0.2, '0')"));
    const QString archivo = carpeta->file(QStringLiteral("monto.xlsx"));
    ExportarExcelPorRS(QStringLiteral("SELECT Orden, Monto, Codigo FROM EXPORTE ORDER BY Orden"), false,
                       QString(), QString(), archivo, nullptr, 0, QStringLiteral("Monto,Orden"));
    const Libro l = Leer(archivo);
    for (int f = 2; f <= 5; ++f) {
        EXPECT_EQ(l.Formato(QStringLiteral("B%1").arg(f)), QStringLiteral("#,##0.00")) << f;
        // An int column keeps the General format, although it is summed as well.
        EXPECT_EQ(l.Formato(QStringLiteral("A%1").arg(f)), QString()) << f;
    }
    EXPECT_EQ(l.Texto("B2"), QStringLiteral("0"));
    // Compared for equality, without a tolerance: 0 + 1202.33 + 0.1 + 0.2 must give exactly
    // 1202.63. Adding binary fractions one by one could end a hair away from it.
    EXPECT_EQ(l.Numero("B6"), 1202.63) << "amounts are summed exactly";
    EXPECT_EQ(l.celdas.at("A6").formula, QStringLiteral("SUM(A2:A5)"));
    EXPECT_EQ(l.Numero("A6"), 10.0);
    // A code of digits stays text with its zeros; a Null leaves its cell empty.
    EXPECT_TRUE(l.celdas.at("C2").esTexto);
    EXPECT_EQ(l.Texto("C2"), QStringLiteral("00120"));
    EXPECT_EQ(l.Formato("C2"), QStringLiteral("@"));
    EXPECT_EQ(l.Texto("C3"), QStringLiteral("X"));
    EXPECT_EQ(l.Texto("C4"), QString());
}

// A text goes out by what it reads as: a number or a code of digits as text with the text format, a
// date as a date, anything else as plain text; blanks around it trimmed.
TEST_F(ExportarTest, TextsGoOutByWhatTheyReadAs) {
    struct Caso {
        const char* valor;
        const char* celda;  // as the sheet holds it
        bool esTexto;
        const char* formato;
    };
    // Codes, signed numbers, decimals with a comma and exponents keep their spelling as text. A
    // month with its year is taken as the first of the month, 45352. A number or a time inside a
    // longer text does not turn it into either.
    const Caso casos[] = {
        {"00120", "00120", true, "@"},
        {"-42", "-42", true, "@"},
        {"12,5", "12,5", true, "@"},
        {"1e5", "1e5", true, "@"},
        {"15/03/2024", "45366", false, "dd/mm/yyyy"},
        {"marzo 2024", "45352", false, "dd/mm/yyyy"},
        {"  TC  ", "TC", true, ""},
        {"Factura A 0001-00001234 - Oroño", "Factura A 0001-00001234 - Oroño", true, ""},
        {"Pago 12345", "Pago 12345", true, ""},
        {"Pago 12:30:05,123456", "Pago 12:30:05,123456", true, ""},
        {"Depósito de valores", "Depósito de valores", true, ""},
    };
    Ejecutar(QStringLiteral("CREATE TABLE TEXTOS (Orden int, Texto varchar(40))"));
    // Numbers the rows as they are inserted and the export sorts by it; otherwise the database
    // could return them in another order and the cases would not match their cells.
    int orden = 0;
    for (const Caso& c : casos)
        Ejecutar(QStringLiteral("INSERT INTO TEXTOS VALUES (%1, '%2')")
                     .arg(++orden)
                     .arg(QString::fromUtf8(c.valor)));
    const QString archivo = carpeta->file(QStringLiteral("textos.xlsx"));
    ExportarExcelPorRS(QStringLiteral("SELECT Texto FROM TEXTOS ORDER BY Orden"), false, QString(), QString(),
                       archivo, nullptr, 0, QString());
    const Libro l = Leer(archivo);
    // Raised before use, so the first case is read from A2, under the header.
    int fila = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const QString ref = QStringLiteral("A%1").arg(++fila);
        ASSERT_TRUE(l.Tiene(ref));
        EXPECT_EQ(l.Texto(ref), QString::fromUtf8(c.celda));
        EXPECT_EQ(l.celdas.at(ref).esTexto, c.esTexto);
        EXPECT_EQ(l.Formato(ref), QString::fromUtf8(c.formato));
    }
}

// Each line is a debit or a credit: the other column holds 0, the first row's included; both
// columns carry the amount format all the same.
TEST_F(ExportarTest, DebitAndCreditColumnsOfTheMovementListShareTheAmountFormat) {
    const QString archivo = carpeta->file(QStringLiteral("movimientos.xlsx"));
    ExportarExcelPorRS(
        QStringLiteral("SELECT TOP 40 Cuenta, CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS "
                       "DEBE, CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS HABER FROM "
                       "MV_ASIENTOS ORDER BY ID"),
        false, QString(), QString(), archivo, nullptr, 0, QString());
    const Libro l = Leer(archivo);
    // Forty lines fill rows 2 to 41. Each has at least one zero, and a line whose amount is itself
    // 0 would have two, hence the check for 40 or more.
    int ceros = 0;
    for (int f = 2; f <= 41; ++f)
        for (const char* c : {"B", "C"}) {
            const QString celda = QString::fromLatin1(c) + QString::number(f);
            EXPECT_EQ(l.Formato(celda), QStringLiteral("#,##0.00")) << celda.toStdString();
            if (l.Numero(celda) == 0) ++ceros;
        }
    EXPECT_GE(ceros, 40) << "every line leaves one of the two columns at 0";
}

TEST_F(ExportarTest, AFailedExportKeepsTheOldWorkbookAndSaysWhy) {
    const QString archivo = carpeta->file(QStringLiteral("viejo.xlsx"));
    Viejo(archivo);
    // The database's complaint names the unknown column, and the user must get to see it.
    dialogos.ExpectMsgBox(vqtest::Containing(QStringLiteral("NoExiste")));
    ExportarExcelPorRS(QStringLiteral("SELECT NoExiste FROM MV_ASIENTOS"), false, QString(), QString(),
                       archivo, nullptr, 0, QString());
    EXPECT_EQ(Contenido(archivo), QByteArray("viejo"));

    // No rows: nothing to write, and the old workbook stays.
    ExportarExcelPorRS(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = 'NADA'"), false, QString(),
                       QString(), archivo, nullptr, 0, QString());
    EXPECT_EQ(Contenido(archivo), QByteArray("viejo"));

    // The folders on the way do not exist. The export reports that and does not create them.
    const QString sinCarpeta = carpeta->file(QStringLiteral("no/hay/libro.xlsx"));
    dialogos.ExpectMsgBox(
        vqtest::StartingWith(QStringLiteral("No se pudo exportar a Excel: No se puede escribir "
                                            "en la carpeta ")),
        vb::vbCritical);
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 2 Cuenta FROM MV_ASIENTOS"), false, QString(), QString(),
                       sinCarpeta, nullptr, 0, QString());
    EXPECT_FALSE(QFile::exists(sinCarpeta));
    // Looks for leftovers named after the workbook with something added behind ".xlsx", hidden
    // files included.
    EXPECT_EQ(QDir(carpeta->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("xlsx.")),
              QStringList())
        << "no half-written file is left behind";

    // A good export replaces it.
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 2 Cuenta FROM MV_ASIENTOS"), false, QString(), QString(),
                       archivo, nullptr, 0, QString());
    // The same target that survived both earlier attempts is now a real workbook, so those
    // attempts did not leave it blocked.
    EXPECT_EQ(Leer(archivo).Texto("A1"), QStringLiteral("Cuenta"));
}

// Colleagues open exports from a shared folder: the saved workbook is readable by them as any new
// file of the user's is, also where it replaced an owner-only one.
TEST_F(ExportarTest, ASavedWorkbookHasTheModeOfTheUsersNewFiles) {
    // New files start at 0666 and the mask 022 takes away the write bits of group and others,
    // which gives the 0644 checked below. The mask belongs to the whole process, so the old one is
    // put back right after the export.
    const mode_t antes = ::umask(022);
    const QString archivo = carpeta->file(QStringLiteral("compartido.xlsx"));
    Viejo(archivo);
    // The old file is closed to everyone but its owner. Its mode must not pass to the workbook
    // that takes its place.
    QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 2 Cuenta FROM MV_ASIENTOS"), false, QString(), QString(),
                       archivo, nullptr, 0, QString());
    ::umask(antes);
    EXPECT_EQ(Leer(archivo).Texto("A1"), QStringLiteral("Cuenta"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(ExportarTest, AResultLargerThanASheetIsRefusedBeforeAnyWork) {
    Ejecutar(QStringLiteral("CREATE TABLE GRANDE (N int)"));
    Ejecutar(QStringLiteral("INSERT INTO GRANDE VALUES (1)"));
    // Every pass doubles the table: 20 passes turn one row into 2^20 = 1048576. A sheet has as
    // many rows, but one goes to the header, so the result is one row too long.
    for (int i = 0; i < 20; ++i) Ejecutar(QStringLiteral("INSERT INTO GRANDE SELECT N FROM GRANDE"));
    ASSERT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM GRANDE")), 1048576);
    const QString archivo = carpeta->file(QStringLiteral("grande.xlsx"));
    Viejo(archivo);
    dialogos.ExpectMsgBox(
        QStringLiteral("El resultado tiene 1048576 filas y una hoja de Excel admite 1048575 "
                       "debajo del encabezado. Acote la consulta para exportarla."),
        vb::vbExclamation);
    ExportarExcelPorRS(QStringLiteral("SELECT N FROM GRANDE"), false, QString(), QString(), archivo, nullptr,
                       0, QString());
    EXPECT_EQ(Contenido(archivo), QByteArray("viejo"));
    // The refusal comes before the progress window is created, not after the user has waited.
    EXPECT_EQ(CartelDisplay->Ventana(), nullptr) << "no banner";
}

TEST_F(ExportarTest, AWorkbookNoProgramOpensIsReportedWithWhereItWasSaved) {
    QList<vb::LaunchRequest> pedidos;
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos << r;
        // Returning 0 stands for a launch that failed, where the other tests return 1.
        return qint64(0);
    });
    dialogos.ExpectMsgBox(
        vqtest::StartingWith(QStringLiteral("No hay un programa que abra el libro, o no pudo "
                                            "abrirlo. El libro quedó guardado en:\n")),
        vb::vbInformation);
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 2 Cuenta FROM MV_ASIENTOS"), true, QString(), QString(),
                       QString(), nullptr, 0, QString());
    ASSERT_EQ(pedidos.size(), 1);
    // With no name given the export picks one itself, and UltimoLibroExcel() tells which. The
    // launcher, the message and the file on disk all have to agree on it.
    EXPECT_EQ(pedidos[0].target, UltimoLibroExcel());
    EXPECT_TRUE(dialogos.Shown().back().prompt.endsWith(QDir::toNativeSeparators(UltimoLibroExcel())));
    EXPECT_EQ(Leer(UltimoLibroExcel()).Texto("A1"), QStringLiteral("Cuenta"));
    QFile::remove(UltimoLibroExcel());
}

TEST_F(ExportarTest, ToolbarExportOpensTheWholeResultWithTheDesktop) {
    QList<vb::LaunchRequest> pedidos;
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos << r;
        return qint64(1);
    });
    // An account with 6 to 40 lines does not fit a page of 5, so exporting just the visible page
    // would come out short. It is looked up so the test is not tied to one account number.
    const QString cuenta =
        Columna(QStringLiteral("SELECT TOP 1 Cuenta FROM MV_ASIENTOS GROUP BY Cuenta HAVING "
                               "COUNT(*) BETWEEN 6 AND 40 ORDER BY Cuenta"))
            .value(0);
    grid->SetPageSize(5);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta + QStringLiteral("'"));
    grid->LoadTvDBGrid();
    grid->Toolbar1_ButtonClick(QStringLiteral("excel"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].action, vb::LaunchRequest::Action::OpenDocument);
    EXPECT_TRUE(pedidos[0].target.endsWith(QStringLiteral(".xlsx")));
    const qint64 filas = Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") +
                                 cuenta + QStringLiteral("'"));
    EXPECT_GT(filas, 5);
    // One row more than the query counts, for the header.
    EXPECT_EQ(Leer(pedidos[0].target).Filas(), filas + 1) << "all rows, not just the page";
    QFile::remove(pedidos[0].target);
}

// A click on a cell of the grid, where the user sees it.
void ClicCelda(vb::FlexGrid& g, int fila, int col) {
    // An item view receives the mouse on its viewport, so the events go there and the point is in
    // its coordinates. The model has no header row, which is why grid row 1 is model row 0, while
    // the column number is unchanged.
    QWidget* vista = g.viewport();
    const QPointF en = g.visualRect(g.model()->index(fila - 1, col)).center();
    // Events sent straight to the widget do not move the focus as a real click does, so that is
    // done by hand.
    g.setFocus(Qt::MouseFocusReason);
    QMouseEvent pulsado(QEvent::MouseButtonPress, en, vista->mapToGlobal(en), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vista, &pulsado);
    // On release the button is still the left one, but the set of buttons held down is already
    // empty.
    QMouseEvent soltado(QEvent::MouseButtonRelease, en, vista->mapToGlobal(en), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vista, &soltado);
}

// A cell as the grid shows it: a date serial as dd/mm/yyyy, a number with the decimal comma.
QString ComoEnPantalla(const Libro& l, const QString& ref) {
    if (!l.Tiene(ref)) return {};
    const Libro::Celda& c = l.celdas.at(ref);
    // Text is returned untouched before any conversion, so codes keep their zeros.
    if (c.esTexto) return c.texto;
    if (l.Formato(ref) == QLatin1String("dd/mm/yyyy"))
        return QDate(1899, 12, 30).addDays(qint64(c.texto.toDouble())).toString(QStringLiteral("dd/MM/yyyy"));
    return QString::number(c.texto.toDouble(), 'f', 2);
}

// Brings a grid amount to the form ComoEnPantalla gives a number, two decimals and a point:
// "1234,5" becomes "1234.50". A text that does not read as a number comes back unchanged.
QString NumeroEnPantalla(const QString& texto) {
    bool ok = false;
    const double n = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? QString::number(n, 'f', 2) : texto;
}

// The workbook is the list on screen: the columns the chooser shows, in their order, and every row of
// the list in the order of its pages, sorted by the user, before and after a search.
TEST_F(ExportarTest, ToolbarExportWritesTheListAsTheGridShowsIt) {
    QList<vb::LaunchRequest> pedidos;
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos << r;
        return qint64(1);
    });
    // At least 12 lines make more than one page of 10. At least two and at most all but two of
    // them are invoices, so the later search finds several lines and still leaves some out.
    const QString cuenta =
        Columna(QStringLiteral(
                    "SELECT TOP 1 Cuenta FROM MV_ASIENTOS GROUP BY Cuenta HAVING COUNT(*) BETWEEN 12 "
                    "AND 80 AND SUM(CASE WHEN Detalle LIKE 'Factura%' THEN 1 ELSE 0 END) BETWEEN 2 AND "
                    "COUNT(*) - 2 ORDER BY Cuenta"))
            .value(0);
    ASSERT_FALSE(cuenta.isEmpty()) << "an account whose lines are partly invoices";
    grid->SetColumnas(true);
    grid->SetPageSize(10);
    grid->Setsql(
        QStringLiteral(
            "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
            "[DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE "
            "ELSE 0 END AS HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,NroComprobanteBancario FROM "
            "MV_ASIENTOS  WHERE  CUENTA ='") +
        cuenta + QStringLiteral("'"));
    grid->LoadTvDBGrid();
    vqtest::Activar(grid.get());
    // Registered before the click, because the chooser is modal: the click does not return until
    // the form has been dealt with.
    dialogos.OnModalForm(QStringLiteral("FrmCampos"), [](QWidget* w) {
        auto* f = static_cast<FrmCampos*>(w);
        // The list's items are counted from 1. The boxes are ticked in list order, so the columns
        // come out in the order of the query.
        for (int i = 1; i <= f->ListCount(); ++i)
            if (QStringList{"Fecha", "Suc", "HABER", "Detalle"}.contains(f->ItemText(i)))
                f->SetItemChecked(i, true);
        f->CmdAplica_Click();
    });
    vqtest::Clic(grid->cmdColumnas);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    QStringList cabeceras;
    for (int c = 1; c < g.Cols(); ++c) cabeceras << g.TextMatrix(0, c);
    ASSERT_EQ(cabeceras, (QStringList{"Fecha", "Suc", "HABER", "Detalle"}));
    // Newest first: the keys run with the dates, so this order is not theirs.
    ClicCelda(g, 1, ColumnaDe(QStringLiteral("Fecha")));
    // The sort acts on the current column, so the click on a Fecha cell has to come before it.
    vqtest::Clic(grid->ImgOrdenDesc);
    ASSERT_EQ(g.Col(), ColumnaDe(QStringLiteral("Fecha")));

    auto* excel = grid->Toolbar1->findChild<QToolButton*>(QStringLiteral("Excel"));
    ASSERT_NE(excel, nullptr);
    // Pages through the list as a user would, exports it and compares both cell by cell. A failed
    // ASSERT leaves only this lambda, not the whole test.
    const auto exportadoComoEnPantalla = [&](const char* caso) {
        SCOPED_TRACE(caso);
        // The list as the user pages through it.
        QList<QStringList> filas;
        // The walk starts from page 1 wherever the grid stands, since an earlier run ends on the
        // last page.
        vqtest::Clic(grid->cmdPrimero);
        for (short p = 1; p <= grid->UltimaPagina(); ++p) {
            if (p > 1) vqtest::Clic(grid->cmdSiguiente);
            ASSERT_EQ(grid->PaginaActual(), p);
            for (int r = 1; r < g.Rows(); ++r) {
                QStringList fila;
                for (int c = 1; c < g.Cols(); ++c)
                    fila << (cabeceras[c - 1] == QLatin1String("HABER") ? NumeroEnPantalla(g.TextMatrix(r, c))
                                                                        : g.TextMatrix(r, c));
                filas << fila;
            }
        }
        // The pages together must hold the whole list; otherwise the comparison below would start
        // from an incomplete one.
        ASSERT_EQ(filas.size(), grid->CantRegistros());
        // The list of requests is shared by both runs, so the first export must not be counted in
        // the second.
        pedidos.clear();
        vqtest::Clic(excel);
        ASSERT_EQ(pedidos.size(), 1);
        const Libro l = Leer(pedidos[0].target);
        // Deleted as soon as it has been read, so a failed check further down leaves no file
        // behind.
        QFile::remove(pedidos[0].target);
        QStringList titulos;
        // One column more than the grid shows is read, and it has to be empty: that is how an
        // extra column would be noticed.
        for (int c = 0; c < cabeceras.size() + 1; ++c) titulos << l.Texto(vb::ColumnLetters(c + 1) + "1");
        EXPECT_EQ(titulos, cabeceras + QStringList{QString()})
            << "the columns shown, in their order, and no other";
        ASSERT_EQ(l.Filas(), filas.size() + 1);
        for (int r = 0; r < filas.size(); ++r) {
            QStringList exportada;
            for (int c = 0; c < cabeceras.size(); ++c)
                exportada << ComoEnPantalla(l, vb::ColumnLetters(c + 1) + QString::number(r + 2));
            ASSERT_EQ(exportada, filas[r]) << "row " << r + 1;
        }
    };
    exportadoComoEnPantalla("the whole list");
    const long todas = grid->CantRegistros();

    // Back on the grid's window, which the export's banner had taken over.
    vqtest::Activar(grid.get());
    vqtest::Clic(grid->txtBuscar);
    vqtest::Escribir(QStringLiteral("Factura"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The search must find something and also leave something out; with either missing, the second
    // run would repeat the first or compare almost nothing.
    ASSERT_GT(grid->CantRegistros(), 1);
    ASSERT_LT(grid->CantRegistros(), todas);
    exportadoComoEnPantalla("a search");
    EXPECT_EQ(dialogos.Prompts(), QStringList{QStringLiteral("FrmCampos")}) << "the chooser, and no message";
}

// A branch "0000" is a code like "0001": both go out as text with their zeros, never as the number 0.
TEST_F(ExportarTest, ToolbarExportKeepsBranchCodesOfZerosAsText) {
    QList<vb::LaunchRequest> pedidos;
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos << r;
        return qint64(1);
    });
    grid->SetPageSize(5);
    // Three lines of each branch, chosen by key. ID is selected too but gets no column in the
    // sheet, so SUCURSAL is B and NUMERO is C.
    grid->Setsql(QStringLiteral(
        "SELECT TC, SUCURSAL, NUMERO, IMPORTE, ID FROM MV_ASIENTOS WHERE ID IN (SELECT TOP 3 ID FROM "
        "MV_ASIENTOS WHERE SUCURSAL = '0000' ORDER BY ID) OR ID IN (SELECT TOP 3 ID FROM MV_ASIENTOS "
        "WHERE SUCURSAL = '0001' ORDER BY ID)"));
    grid->LoadTvDBGrid();
    auto* boton = grid->Toolbar1->findChild<QToolButton*>(QStringLiteral("Excel"));
    ASSERT_NE(boton, nullptr);
    // QAbstractButton::click() works without a shown window, so this test does not activate the
    // grid first.
    boton->click();
    ASSERT_EQ(pedidos.size(), 1);
    const Libro l = Leer(pedidos[0].target);
    ASSERT_EQ(l.Texto("B1"), QStringLiteral("SUCURSAL"));
    QStringList sucursales;
    for (int f = 2; f <= l.Filas(); ++f) {
        const QString celda = QStringLiteral("B%1").arg(f);
        sucursales << l.Texto(celda);
        EXPECT_TRUE(l.celdas.at(celda).esTexto) << celda.toStdString();
        EXPECT_EQ(l.Formato(celda), QStringLiteral("@")) << celda.toStdString();
        EXPECT_TRUE(l.celdas.at(QStringLiteral("C%1").arg(f)).esTexto) << "NUMERO keeps its zeros too";
    }
    // Both codes must really occur among the rows. If one branch had no lines, the checks in the
    // loop would pass without having tested it.
    EXPECT_TRUE(sucursales.contains(QStringLiteral("0000"))) << sucursales.join(u',').toStdString();
    EXPECT_TRUE(sucursales.contains(QStringLiteral("0001"))) << sucursales.join(u',').toStdString();
    QFile::remove(pedidos[0].target);
}

}  // namespace
}  // namespace gridtest
