/*
 * Checks the general helpers that format money, look for files, read day-first dates, find a
 * month's last day and paint a progress bar. Most tests walk a table of inputs and expected
 * results, so a new case is usually one more row. The money tests depend on global state, the
 * configured decimals and the regional settings, which they replace for the length of a scope.
 * FmtMoneda also writes its width argument back, so callers pass variables. The bar test reads
 * single pixels and needs the application object to exist before its picture box.
 */
#include "FuncionesGenerales.h"

#include "Application.h"
#include "CfgMasUsadas.h"

#include "Regional.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace vqtest;

namespace {

// Replaces the configured decimals for one scope. The member is initialised before the constructor
// body assigns, so it holds the old text, and the destructor puts that back even when a case
// leaves early.
struct ConDecimales {
    explicit ConDecimales(const QString& valor) : saved(DecimalesCantidad) { DecimalesCantidad = valor; }
    ~ConDecimales() { DecimalesCantidad = saved; }
    QString saved;
};

// The second argument is a count of decimals when positive and a code otherwise; -2 gives none.
// Both '.' and ',' are read as the decimal separator, an empty value counts as zero, and text that
// is no number comes back unchanged. A configured value that is not numeric ("x") gives two
// decimals: 1234.5678 becomes 1.234,57.
TEST(FmtMoneda, CodesAndPatterns) {
    const struct {
        QString valor;
        vb::Variant decimales;
        bool miles;
        QString decimalesConfig;
        QString esperado;
    } casos[] = {
        {QStringLiteral("no es numero"), -3, true, {}, QStringLiteral("no es numero")},
        {QStringLiteral("1234.5"), 2, true, {}, QStringLiteral("1.234,50")},
        {QStringLiteral("1234,5"), 2, false, {}, QStringLiteral("1234,50")},
        {QStringLiteral("-1234567.5"), 2, true, {}, QStringLiteral("-1.234.567,50")},
        {QStringLiteral("0"), 2, true, {}, QStringLiteral("0,00")},
        {QStringLiteral(""), 2, false, {}, QStringLiteral("0,00")},
        // Halves go to the even digit, and without decimals no separator is left at the end.
        {QStringLiteral("2.5"), -2, false, {}, QStringLiteral("2")},
        {QStringLiteral("3.5"), -2, true, {}, QStringLiteral("4")},
        {QStringLiteral("1234.5"), -2, true, {}, QStringLiteral("1.234")},
        {QStringLiteral("0.125"), 2, false, {}, QStringLiteral("0,12")},
        // 0: the currency digits of the locale (2 here); -1: the configured decimals.
        {QStringLiteral("1234.567"), 0, true, {}, QStringLiteral("1.234,57")},
        {QStringLiteral("1234.5678"), -1, true, QStringLiteral("3"), QStringLiteral("1.234,568")},
        {QStringLiteral("1234.5678"), -1, true, QStringLiteral("x"), QStringLiteral("1.234,57")},
        {QStringLiteral("7"), QStringLiteral("1"), false, {}, QStringLiteral("7,0")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString() + " / " + c.decimales.toString().toStdString());
        // Must stay alive until FmtMoneda has returned, because the setting is read from the
        // global and not passed in.
        ConDecimales config(c.decimalesConfig);
        bool miles = c.miles;
        // A width of zero asks for no padding. It is declared inside the loop because FmtMoneda
        // can change it, and one row must not affect the next.
        short ancho = 0;
        EXPECT_EQ(FmtMoneda(c.valor, c.decimales, miles, ancho).toString(), c.esperado);
    }
}

// The same input as above, with the two separators swapped and three currency digits. The explicit
// 2 still gives two decimals, while code 0 follows the locale and gives three.
TEST(FmtMoneda, FollowsTheLocaleSeparators) {
    vb::RegionalSettings ingles;
    ingles.decimalSeparator = QLatin1Char('.');
    ingles.thousandsSeparator = QLatin1Char(',');
    ingles.currencyDigits = 3;
    vb::ScopedRegional regional(ingles);
    bool miles = true;
    short ancho = 0;
    EXPECT_EQ(FmtMoneda(QStringLiteral("1234.5"), 2, miles, ancho).toString(), QStringLiteral("1,234.50"));
    EXPECT_EQ(FmtMoneda(QStringLiteral("1234.5"), 0, miles, ancho).toString(), QStringLiteral("1,234.500"));
}

// The text is right-aligned: "5,00" has four characters, so width 8 puts four blanks before it.
// Width 40 is lowered to 25, giving 21 blanks plus the four characters, and the caller's variable
// then holds 25. A width below the length of the text cuts nothing off: "12345,00" stays whole at
// width 2.
TEST(FmtMoneda, WidthIsAtMost25AndWrittenBack) {
    bool miles = false;
    short ancho = 8;
    EXPECT_EQ(FmtMoneda(QStringLiteral("5"), 2, miles, ancho).toString(), QStringLiteral("    5,00"));
    EXPECT_EQ(ancho, 8);
    ancho = 40;
    EXPECT_EQ(FmtMoneda(QStringLiteral("5"), 2, miles, ancho).toString(),
              QString(21, QLatin1Char(' ')) + "5,00");
    EXPECT_EQ(ancho, 25);
    ancho = 2;
    EXPECT_EQ(FmtMoneda(QStringLiteral("12345"), 2, miles, ancho).toString(), QStringLiteral("12345,00"));
}

// A path wrapped in double quotes is accepted as it stands. A folder is not a file, and neither a
// null path nor a bare pair of quotes names one.
TEST(ExisteArchivo, ReadableFilesOnly) {
    TempFolder carpeta;
    const QString archivo = carpeta.file(QStringLiteral("Datos.txt"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const struct {
        QString ruta;
        bool existe;
    } casos[] = {
        {archivo, true},
        {QStringLiteral("\"") + archivo + QStringLiteral("\""), true},
        {carpeta.file(QStringLiteral("DATOS.TXT")), true},  // names ignore case, as the suite's do
        {carpeta.file(QStringLiteral("otro.txt")), false},
        {carpeta.path(), false},
        {QString(), false},
        {QStringLiteral("\"\""), false},
    };
    for (const auto& c : casos) EXPECT_EQ(ExisteArchivo(c.ruta), c.existe) << c.ruta.toStdString();
    // Asking about a missing file must not create it, as opening it in a writing mode would.
    EXPECT_FALSE(QFile::exists(carpeta.file(QStringLiteral("otro.txt"))));
}

// Dates typed by the user are read one way, day first; anything else is no date.
TEST(LeerFechaDMA, DayFirstOnly) {
    // Day and month may have one digit and blanks may surround the date, but the year needs four
    // digits and the separators must be slashes. The lower limit is exact: 01/01/1753 is read and
    // the day before it is not.
    const struct {
        const char* texto;
        QDate fecha;  // invalid: no date
    } casos[] = {
        {"01/03/2024", QDate(2024, 3, 1)},
        {" 1/3/2024 ", QDate(2024, 3, 1)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"31/12/9999", QDate(9999, 12, 31)},
        {"01/01/1753", QDate(1753, 1, 1)},
        {"01/13/2026", {}},  // month first
        {"12/31/2026", {}},
        {"31/02/2026", {}},
        {"29/02/2023", {}},
        {"00/03/2024", {}},
        {"1/3/24", {}},
        {"2024/03/01", {}},
        {"2024-03-01", {}},
        {"01-03-2024", {}},
        {"01/03/2024 10:00", {}},
        {"31/12/1752", {}},  // before the years a datetime column holds
        {"001/03/2024", {}},
        {"", {}},
        {"marzo", {}},
    };
    for (const auto& c : casos) {
        const std::optional<QDate> leida = LeerFechaDMA(QString::fromLatin1(c.texto));
        // An absent result is turned into an invalid QDate so that it can be compared with the
        // table. An optional that holds an invalid date would pass here too, which is why the next
        // check looks at has_value.
        EXPECT_EQ(leida.value_or(QDate()), c.fecha) << c.texto;
        EXPECT_EQ(leida.has_value(), c.fecha.isValid()) << c.texto;
    }
}

// The century years cover the full leap rule: 2000 divides by 400 and has 29 days in February,
// 1900 does not and has 28. The texts are converted as numbers, so "02" and " 1 " are valid
// months.
TEST(UltimoDiaMes, LastDayOfEachKindOfMonth) {
    const struct {
        const char* mes;
        const char* anio;
        short dia;
    } casos[] = {{"2", "2024", 29},  {"2", "2023", 28}, {"12", "2025", 31}, {"4", "2025", 30},
                 {"02", "2000", 29}, {"2", "1900", 28}, {" 1 ", "2026", 31}};
    for (const auto& c : casos)
        EXPECT_EQ(UltimoDiaMes(QString::fromLatin1(c.mes), QString::fromLatin1(c.anio)), c.dia)
            << c.mes << "/" << c.anio;
    // A month that is no number and an empty year both raise error 13, so the function has no
    // special return value for bad input.
    for (const auto& [mes, anio] : {std::pair{"x", "2024"}, std::pair{"2", ""}}) {
        try {
            UltimoDiaMes(QString::fromLatin1(mes), QString::fromLatin1(anio));
            // Without this line a call that returns normally would pass, since the number is
            // checked only in the handler.
            ADD_FAILURE() << "no error for " << mes << "/" << anio;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, 13);
        }
    }
}

}  // namespace

namespace {

// At zero the number is left out and the percent sign stays. Fractions are rounded to the nearest
// whole number: 12.6 shows as 13.
TEST(MostrarProgreso, Caption) {
    const struct {
        vb::Variant porcentaje;
        const char* esperado;
    } casos[] = {{0, "Copiando %"}, {45, "Copiando 45%"}, {100, "Copiando 100%"}, {12.6, "Copiando 13%"}};
    for (const auto& c : casos)
        EXPECT_EQ(TextoProgreso(QStringLiteral("Copiando"), c.porcentaje), c.esperado);
}

// The bar covers the percentage of the width from the left, in its colour over the white box and
// inverted over the black caption; the rest of the box is untouched.
TEST(MostrarProgreso, BarInvertsWhatItCovers) {
    EnsureApplication();
    vb::PictureBox cuadro;
    cuadro.resize(200, 20);
    // Blue is in the high byte here, so the same colour is QColor(0, 0, 255) when pixels are read
    // back.
    const qint32 azul = 0xFF0000;  // BGR
    MostrarProgreso(cuadro, 50, azul, QStringLiteral("Exportando"));
    EXPECT_TRUE(cuadro.AutoRedraw());
    // With a scale of 100 units across the box, a percentage is directly a horizontal coordinate:
    // 50 falls on pixel 100 of the 200.
    EXPECT_EQ(cuadro.ScaleWidth(), 100);
    // This pen sets a pixel to NOT (pen XOR pixel). Blue over white gives blue, and blue over
    // black gives yellow, so the caption stays readable under the bar.
    EXPECT_EQ(cuadro.DrawMode(), vb::vbNotXorPen);
    const QImage& imagen = cuadro.Image();
    // The samples are near the corners, away from the caption, and two pixels either side of the
    // middle, so the exact edge of the bar is not tested.
    EXPECT_EQ(imagen.pixelColor(2, 1), QColor(0, 0, 255));
    EXPECT_EQ(imagen.pixelColor(98, 18), QColor(0, 0, 255));
    EXPECT_EQ(imagen.pixelColor(102, 1), QColor(255, 255, 255));
    EXPECT_EQ(imagen.pixelColor(197, 18), QColor(255, 255, 255));
    // Some caption pixels lie on each side of the middle: black on the right, inverted on the left.
    bool negro = false, invertido = false;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y) {
            const QColor c = imagen.pixelColor(x, y);
            if (x >= 100 && c == QColor(0, 0, 0)) negro = true;
            if (x < 100 && c == QColor(255, 255, 0)) invertido = true;
        }
    EXPECT_TRUE(negro);
    EXPECT_TRUE(invertido);

    // Painting again at zero must also clear the bar left by the previous call, hence white at
    // every tenth pixel across the whole width.
    MostrarProgreso(cuadro, 0, azul, QString());
    for (int x = 0; x < 200; x += 10) EXPECT_EQ(cuadro.Image().pixelColor(x, 1), QColor(255, 255, 255)) << x;
    EXPECT_THROW(MostrarProgreso(cuadro, QStringLiteral("x"), azul, QString()), vb::VbError);
}

}  // namespace
