/*
 * Tests how one accounting entry is found and shown: the SQL statements, the grid and labels that
 * CargarDatos fills, and the helpers that format amounts, dates and numbers. The database cases
 * load entries into an AsientoEnMemoria, whose labels start as "<anterior>", so a label left
 * unwritten is noticed. The helper cases use the general vb routines as the reference instead of
 * fixed texts, over odd inputs and several regional settings. The last cases make one cell fail
 * and check what Ignore and Abort leave on display.
 */
#include "DetalleAsiento.h"
#include "AsientosFixture.h"
#include "Format.h"
#include "Regional.h"
#include "Strings.h"

#include <gtest/gtest.h>

namespace {

using asientostest::AsientoEnMemoria;
using CargarDatosDemo = asientostest::DemoAsientosTest;

const QString kCR = QStringLiteral("\r");

// Sales invoice A 0001-00000001 of January 2021: entry 2 of month 1, three lines, VAT on the first.
const QString kEncabezadoFA1 = QStringLiteral(
    "Fecha         : 04/01/2021\r"
    "Numero Asiento: 01-00000002\r"
    "Comprobante   : FA-000100000001A\r"
    "Concepto      : Factura A 0001-00000001 - Castillo Hnos.");
// Compared character by character, including the two blanks after the amount on each rate line and
// the lower-case ó. The figures agree with the rows below: 21 % of 61654,26 is 12947,3946, shown
// as 12947,39.
const QString kLibroIVAFA1 = QStringLiteral(
    "\r\r\r"
    "NOMBRE          : Castillo Hnos.\r"
    "CUIT            : 30-65210062-3\r"
    "CONDICIóN IVA   : \r"
    "NETO GRAVADO    : 61654,26\r"
    "NETO NO GRAVADO : 0,00\r"
    "EXENTO    0,00\r"
    "IVA       21,00 : 12947,39  \r"
    "IVA REC   00,00 : 0,00  \r"
    "IVA ADIC  00,00 : 0,00  \r");
// The entry balances: 61654,26 + 12947,39 = 74601,65. The unused side of a line is an empty cell,
// not 0,00.
const std::vector<QStringList> kFilasFA1 = {
    {"Cuenta", "Descripción", "Debe", "Haber"},
    {"11301", "Deudores por ventas", "74601,65", ""},
    {"41101", "Ventas", "", "61654,26"},
    {"21301", "IVA Débito Fiscal", "", "12947,39"},
};

TEST(SentenciasAsiento, TextosExactos) {
    // The month is written as a quoted literal and the entry number as a bare number.
    EXPECT_EQ(
        SentenciaAsientoNumero("FA", "0001", "00000025", "A", 3, 120),
        QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE  MES_OPERATIVO = '3' AND [NUMERO ASIENTO] = 120 "
                       "and TC = 'FA' AND SUCURSAL = '0001' AND NUMERO = '00000025' AND LETRA = 'A' "
                       "order by secuencia"));
    EXPECT_EQ(SentenciaAsientoComprobante("FA", "0001", "00000025", "A"),
              QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = 'FA' AND SUCURSAL = '0001' AND NUMERO = "
                             "'00000025' AND LETRA = 'A' order by secuencia"));
    // The blanks around the account are trimmed before it enters the literal.
    EXPECT_EQ(
        SentenciaMovimiento(" 11301 ", "FA", "0001", "00000025", "A"),
        QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA='11301' AND TC = 'FA' AND SUCURSAL "
                       "= '0001' AND NUMERO = '00000025' AND LETRA = 'A'"));
    // The entry number arrives here as text but is still written without quotes.
    EXPECT_EQ(SentenciaAsientoDeMovimiento("FA", "0001", "00000025", "A", "120"),
              QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = 'FA' AND SUCURSAL = '0001' AND NUMERO = "
                             "'00000025' AND LETRA = 'A' AND [NUMERO ASIENTO]= 120 order by secuencia"));
}

TEST(SentenciasAsiento, ApostrofesDuplicados) {
    // A letter that is itself a quote becomes four: the two delimiters and the doubled quote
    // between them.
    EXPECT_EQ(SentenciaAsientoComprobante("F'A", "0001", "1", "'"),
              QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = 'F''A' AND SUCURSAL = '0001' AND NUMERO = "
                             "'1' AND LETRA = '''' order by secuencia"));
    EXPECT_EQ(SentenciaMovimiento("1'1", "FA", "0001", "1", "A"),
              QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA='1''1' AND TC = 'FA' AND SUCURSAL "
                             "= '0001' AND NUMERO = '1' AND LETRA = 'A'"));
}

TEST_F(CargarDatosDemo, PorMesYNumeroDeAsiento) {
    AsientoEnMemoria a;
    // Month 1 and entry number 2 identify the entry, so the account is left empty.
    CargarDatos(a, "FA", "0001", "00000001", "A", 1, 2, "");
    EXPECT_EQ(a.filas, kFilasFA1);
    EXPECT_EQ(a.encabezado, kEncabezadoFA1);
    EXPECT_EQ(a.libroIVA, kLibroIVAFA1);
}

TEST_F(CargarDatosDemo, DesdeUnMovimientoDeLaLista) {
    AsientoEnMemoria a;
    // Month and number are zero, so the entry has to be found through the account's movement. The
    // result must be the whole entry, not just its 41101 line, and the blank after the account
    // must not matter.
    CargarDatos(a, "FA", "0001", "00000001", "A", 0, 0, "41101 ");
    EXPECT_EQ(a.filas, kFilasFA1);
    EXPECT_EQ(a.encabezado, kEncabezadoFA1);
    EXPECT_EQ(a.libroIVA, kLibroIVAFA1);
}

TEST_F(CargarDatosDemo, PorComprobanteSinNumeroDeAsiento) {
    AsientoEnMemoria a;
    CargarDatos(a, "FA", "0001", "00000001", "A", 0, 0, "");
    // With neither entry number nor account, the voucher alone selects the lines. Their number is
    // taken from the table, and the grid has one row more for the headings.
    const long lineas = Scalar(
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'FA' AND SUCURSAL = '0001' AND "
        "NUMERO = '00000001' AND LETRA = 'A'");
    ASSERT_EQ(a.Rows(), lineas + 1);
    EXPECT_EQ(a.filas.at(1), kFilasFA1.at(1));
    EXPECT_EQ(a.encabezado, kEncabezadoFA1);
}

TEST_F(CargarDatosDemo, ElLibroDeIVADeUnaCompraVaEnLaLineaDelProveedor) {
    AsientoEnMemoria a;
    CargarDatos(a, "FB", "0007", "00000001", "A", 1, 8, "");
    // Here the third-party line is the last of three, whereas in the sales invoice it is the
    // first; the VAT label must be filled in both cases. The figures agree: 34523,13 less 3280,48
    // leaves 31242,65, and 10,50 % of that is 3280,48.
    ASSERT_EQ(a.Rows(), 4);
    EXPECT_EQ(a.filas.at(3), (QStringList{"21101", "Proveedores", "", "34523,13"}));
    EXPECT_TRUE(a.libroIVA.startsWith(QStringLiteral("\r\r\rNOMBRE          : Despensa Cardozo S.A.\r")));
    EXPECT_TRUE(a.libroIVA.contains(QStringLiteral("\rIVA       10,50 : 3280,48  \r")));
}

TEST_F(CargarDatosDemo, UnAsientoSinIVALimpiaLasEtiquetasDelAnterior) {
    AsientoEnMemoria a;
    CargarDatos(a, "FA", "0001", "00000001", "A", 1, 2, "");
    // Shows that the first load did fill the label, so finding it empty after the second load
    // proves that it was cleared.
    ASSERT_FALSE(a.libroIVA.isEmpty());
    CargarDatos(a, "RC", "0001", "00000001", "X", 1, 3, "");
    // The same grid held four rows after the first load, so the second must also drop the surplus
    // one.
    EXPECT_EQ(a.Rows(), 3);
    EXPECT_EQ(a.libroIVA, QString());
    EXPECT_TRUE(
        a.encabezado.startsWith(QStringLiteral("Fecha         : 04/01/2021\rNumero Asiento: 01-00000003\r"
                                               "Comprobante   : RC-000100000001X\r")));
}

TEST_F(CargarDatosDemo, UnMovimientoQueYaNoEstaDejaTodoVacio) {
    AsientoEnMemoria a;
    CargarDatos(a, "FA", "0001", "00000001", "A", 0, 0, "99999");
    // Back to the headings and one blank row; the labels must be written as empty, not left at
    // their starting text.
    EXPECT_EQ(a.filas, (std::vector<QStringList>{kFilasFA1.at(0), {"", "", "", ""}}));
    EXPECT_EQ(a.encabezado, QString());
    EXPECT_EQ(a.libroIVA, QString());
}

TEST_F(CargarDatosDemo, UnApostrofeEnLaClaveNoEsUnError) {
    AsientoEnMemoria a;
    // The first call takes the route through an account and the second the route through the
    // voucher, with quotes in different arguments. A failed statement would show a dialog, which
    // the last check rules out.
    CargarDatos(a, "F'A", "0001", "00000001", "A", 0, 0, "11'301");
    CargarDatos(a, "F'A", "0001", "00000001", "'", 0, 0, "");
    EXPECT_EQ(a.Rows(), 2);
    EXPECT_EQ(a.encabezado, QString());
    EXPECT_TRUE(dialogos.Shown().empty());
}

double Numero(const QString& texto) {
    QString t = texto;
    return t.isEmpty() ? 0.0 : t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// The entry's amounts and rates are written without Format, and must read exactly as Format writes
// them, under either regional separator.
TEST(DosDecimales, EscribeLoQueFormatEscribe) {
    // The texts a recordset may give, separated by "|".
    const QStringList valores = QStringLiteral(
                                    "0|74601.65|-12947.39|0.004|0.005|-0.005|-0.004|2.675|1234.565|-1234.565|"
                                    "21|10.5|0.1|-0|99999999.995|1e15|1e20|123456789012345678|-1e-10|12,5|1."
                                    "234,56| 12 ||abc|1e400|9999999999.9999|-0.0049|1,5E3|&H10|$12")
                                    .split(QLatin1Char('|'));
    // Repeats the comparison with the point as decimal mark and the comma as thousands mark, since
    // texts such as "12,5" and "1.234,56" depend on those roles.
    vb::RegionalSettings punto;
    punto.decimalSeparator = QLatin1Char('.');
    punto.thousandsSeparator = QLatin1Char(',');
    for (const vb::RegionalSettings& regional : {vb::RegionalSettings{}, punto}) {
        vb::ScopedRegional scope(regional);
        for (const QString& valor : valores) {
            const std::string v = valor.toStdString();
            // The second argument is the least number of whole digits: zero reads 0,00 with 1 and
            // 00,00 with 2. This mask and the next differ just in optional places, so one call
            // must match both.
            EXPECT_EQ(DosDecimales(valor, 1), vb::Format(vb::Variant(valor), QStringLiteral("#########0.00")))
                << v << " con " << QString(regional.decimalSeparator).toStdString();
            EXPECT_EQ(DosDecimales(valor, 1), vb::Format(vb::Variant(valor), QStringLiteral("########0.00")))
                << v;
            EXPECT_EQ(DosDecimales(valor, 2), vb::Format(vb::Variant(valor), QStringLiteral("00.00"))) << v;
        }
    }
}

// The entry's header writes its date and numbers without Format where the text allows, and must read
// exactly as Format writes them, under any regional order and separator.
TEST(Encabezado, FechaYNumerosComoLosEscribeFormat) {
    // Mixes valid dates with impossible ones such as 29/02/2023, short and reordered forms, added
    // times, digits of another script and a letter O in place of a zero. Whatever Format makes of
    // each is the expected answer.
    const QStringList fechas =
        QStringLiteral(
            "15/03/2023|01/01/1000|31/12/9999|29/02/2024|29/02/2023|31/04/2023|00/01/2023|"
            "13/13/2023|05/11/0999|32/01/2023|1/3/2023|15-03-2023|15/03/23|2023/03/15|"
            "15/03/2023 10:30:00|15/03/2023 PM|١٥/03/2023||abc|15/03/2O23")
            .split(QLatin1Char('|'));
    const QStringList numeros =
        QStringLiteral(
            "0|3|03|12|123|00000007|12345678|123456789|999999999999999|1234567890123456|-3| 3|3 "
            "|+3|3.5|3,5|1e3|&H10||abc|٣")
            .split(QLatin1Char('|'));
    // Among the settings built here, this one alone sets dayFirst to false; the other two change
    // the date pattern, and the last also the separator.
    vb::RegionalSettings mesPrimero;
    mesPrimero.shortDate = QStringLiteral("MM/dd/yyyy");
    mesPrimero.dayFirst = false;
    vb::RegionalSettings anioPrimero;
    anioPrimero.shortDate = QStringLiteral("yyyy/MM/dd");
    vb::RegionalSettings guion;
    guion.shortDate = QStringLiteral("dd-MM-yyyy");
    guion.dateSeparator = QLatin1Char('-');
    for (const vb::RegionalSettings& regional : {vb::RegionalSettings{}, mesPrimero, anioPrimero, guion}) {
        vb::ScopedRegional scope(regional);
        for (const QString& f : fechas)
            EXPECT_EQ(FechaDiaPrimero(f), vb::Format(vb::Variant(f), QStringLiteral("dd/mm/yyyy")))
                << f.toStdString() << " en " << regional.shortDate.toStdString();
        // The mask is a run of zeros as long as the width asked for, so 3 becomes 03 or 00000003,
        // the widths of the month and entry number in the header.
        for (const QString& n : numeros)
            for (const int digitos : {2, 8})
                EXPECT_EQ(ConCeros(n, digitos), vb::Format(vb::Variant(n), QString(digitos, u'0')))
                    << n.toStdString() << " a " << digitos;
    }
}

TEST(EsLado, ComoUnaComparacionDeTextoRecortado) {
    // "d" and " D" count as the D side, while "DH", "D." and blank texts count as neither. The tab
    // case checks that both ways treat other white space alike.
    const char* const textos[] = {"D", "d", " D", "H  ", " h ", "DH", "", "  ", "D.", "X", "\tD"};
    for (const char* t : textos)
        for (const char16_t lado : {u'D', u'H'}) {
            const QString texto = QString::fromLatin1(t);
            EXPECT_EQ(EsLado(texto, lado),
                      vb::StrComp(vb::Trim(texto), QString(QChar(lado)), vb::vbTextCompare) == 0)
                << t << " " << char(lado);
        }
}

TEST_F(CargarDatosDemo, CadaAsientoDeLaCuentaBalancea) {
    // Columna returns a single column, so the six parts of each key are joined with "|" and split
    // again below, in the order in which CargarDatos takes them.
    const QStringList claves = Columna(QStringLiteral(
        "SELECT TOP 40 TC + '|' + SUCURSAL + '|' + NUMERO + '|' + LETRA + '|' + CONVERT(varchar, "
        "Mes_Operativo) "
        "+ '|' + CONVERT(varchar, [NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha >= "
        "'01/03/2024' ORDER BY ID"));
    // Fails if the query finds fewer entries, which would quietly shrink the test.
    ASSERT_EQ(claves.size(), 40);
    for (const QString& clave : claves) {
        const QStringList k = clave.split(QLatin1Char('|'));
        AsientoEnMemoria a;
        CargarDatos(a, k[0], k[1], k[2], k[3], short(k[4].toInt()), k[5].toLong(), "");
        // The headings and at least two lines, the least that a balanced entry can have.
        ASSERT_GE(a.Rows(), 3) << clave.toStdString();
        double debe = 0;
        double haber = 0;
        bool cuentaPresente = false;
        for (int r = 1; r < a.Rows(); ++r) {
            const QStringList& f = a.filas.at(size_t(r));
            EXPECT_FALSE(f[1].isEmpty()) << "sin descripción: " << f[0].toStdString();
            // Comparing the two emptiness flags for inequality demands that exactly one side of
            // each line be filled.
            EXPECT_NE(f[2].isEmpty(), f[3].isEmpty()) << clave.toStdString() << " fila " << r;
            debe += Numero(f[2]);
            haber += Numero(f[3]);
            cuentaPresente = cuentaPresente || f[0] == QLatin1String("11301");
        }
        EXPECT_TRUE(cuentaPresente) << clave.toStdString();
        // The tolerance absorbs the error of adding doubles but is well below one cent, so a real
        // difference still fails.
        EXPECT_NEAR(debe, haber, 0.001) << clave.toStdString();
        // The line breaks at both ends make the voucher line match as a whole, in the form
        // FA-000100000001A.
        EXPECT_TRUE(a.encabezado.contains(QStringLiteral("\rComprobante   : ") + k[0] + QStringLiteral("-") +
                                          k[1] + k[2] + k[3] + QStringLiteral("\r")));
    }
}

}  // namespace

namespace {

// A destination that refuses one cell, as a failing step would.
struct AsientoConCeldaRota : asientostest::AsientoEnMemoria {
    void SetTextMatrix(int row, int col, const QString& text) override {
        // This cell is the description of the entry's second line. Throwing before the base call
        // leaves it blank.
        if (row == 2 && col == 1) throw vb::VbError(380, QStringLiteral("Invalid property value"));
        AsientoEnMemoria::SetTextMatrix(row, col, text);
    }
};

TEST_F(CargarDatosDemo, IgnorarUnErrorSigueConElPasoSiguiente) {
    // The answer has to be scripted before the call, because the box opens while CargarDatos is
    // running.
    dialogos.ExpectMsgBox(vqtest::Containing("CargarDatos")).Answer(vb::vbIgnore);
    AsientoConCeldaRota a;
    CargarDatos(a, "FA", "0001", "00000001", "A", 1, 2, "");
    // Just the refused cell is lost: the credit of the same row, the next line and both labels are
    // still written.
    EXPECT_EQ(a.filas.at(2), (QStringList{"41101", "", "", "61654,26"}));
    EXPECT_EQ(a.filas.at(3), kFilasFA1.at(3));
    EXPECT_EQ(a.encabezado, kEncabezadoFA1);
    EXPECT_EQ(a.libroIVA, kLibroIVAFA1);
}

TEST_F(CargarDatosDemo, AbandonarDejaLoEscritoHastaElError) {
    AsientoConCeldaRota a;
    // The box already shows no label of the entry shown before.
    dialogos.ExpectMsgBox(vqtest::Containing("CargarDatos"))
        .Do([&] {
            // These checks run while the box is open, so they see the state at the moment of the
            // error and not after the return.
            EXPECT_EQ(a.encabezado, QString());
            EXPECT_EQ(a.libroIVA, QString());
        })
        .Answer(vb::vbAbort);
    CargarDatos(a, "FA", "0001", "00000001", "A", 1, 2, "");
    // Headings and two lines: the row for the third line is not added until the second is done.
    ASSERT_EQ(a.Rows(), 3);
    EXPECT_EQ(a.filas.at(1), kFilasFA1.at(1));
    // The account was written before the failing description; the amount, which comes after it,
    // was not.
    EXPECT_EQ(a.filas.at(2), (QStringList{"41101", "", "", ""}));
    // No label keeps the entry shown before above these lines.
    EXPECT_EQ(a.encabezado, QString());
    EXPECT_EQ(a.libroIVA, QString());
}

}  // namespace
