/*
 * Checks the dates each named preset gives for a given day, how weekdays are numbered, and how a
 * query's "@key=value|" text is read into fields. The day taken as today is passed in with each
 * case, so results do not depend on when the tests run. The range tests walk a table of cases and
 * compare both ends as text, while the parameter tests read one string and check trimming, padding
 * and what absent or unreadable values give.
 */
#include "PresetsFecha.h"
#include "ParametrosConsulta.h"
#include "Regional.h"

#include <gtest/gtest.h>
#include <QDateTime>

namespace {

// One call to RangoPreset and its result: hoy is the day taken as today, desde and hasta are the
// first and last day of the range, both included, or "" when the name is no preset.
struct CasoPreset {
    const char* nombre;
    QDate hoy;
    const char* desde;
    const char* hasta;
};

TEST(PresetsFecha, EntradasEnOrden) {
    EXPECT_EQ(PresetsFecha(), (QStringList{"Fecha Actual", "Mes Actual", "Semana Actual", "Año Actual",
                                           "Semana Pasada", "Mes Pasado", "Año pasado"}));
    EXPECT_EQ(PresetsFecha().at(kPresetInicial), QStringLiteral("Mes Actual"));
}

TEST(PresetsFecha, RangosSegunElDia) {
    const QDate domingo(2024, 3, 10);  // a Sunday
    // Weeks run from Sunday to Saturday. Tuesday 2 January 2024 lies in the week that began on
    // 31/12/2023, so the week before it is 24/12/2023 to 30/12/2023.
    const CasoPreset casos[] = {
        {"Mes Actual", QDate(2024, 2, 10), "01/02/2024", "29/02/2024"},
        {"Mes Actual", QDate(2025, 12, 31), "01/12/2025", "31/12/2025"},
        {"Mes Pasado", QDate(2025, 1, 15), "01/12/2024", "31/12/2024"},
        {"Mes Pasado", QDate(2024, 3, 10), "01/02/2024", "29/02/2024"},
        {"Año Actual", QDate(2024, 6, 1), "01/01/2024", "31/12/2024"},
        {"Año pasado", QDate(2024, 6, 1), "01/01/2023", "31/12/2023"},
        {"Fecha Actual", QDate(2024, 6, 1), "01/06/2024", "01/06/2024"},
        {"Semana Actual", domingo, "10/03/2024", "16/03/2024"},
        {"Semana Actual", QDate(2024, 3, 13), "10/03/2024", "16/03/2024"},
        {"Semana Actual", QDate(2024, 3, 16), "10/03/2024", "16/03/2024"},
        {"Semana Pasada", domingo, "03/03/2024", "09/03/2024"},
        {"Semana Pasada", QDate(2024, 3, 16), "03/03/2024", "09/03/2024"},
        {"Semana Pasada", QDate(2024, 1, 2), "24/12/2023", "30/12/2023"},
        // Typed by hand: trimmed, any case.
        {"  mes actual ", QDate(2024, 4, 5), "01/04/2024", "30/04/2024"},
        {"AÑO PASADO", QDate(2024, 4, 5), "01/01/2023", "31/12/2023"},
        {"Ayer", QDate(2024, 4, 5), "", ""},
        {"", QDate(2024, 4, 5), "", ""},
    };
    for (const auto& c : casos) {
        const RangoFechas r = RangoPreset(QString::fromUtf8(c.nombre), c.hoy);
        EXPECT_EQ(r.desde, QString::fromUtf8(c.desde)) << c.nombre << " " << c.hoy.toString().toStdString();
        EXPECT_EQ(r.hasta, QString::fromUtf8(c.hasta)) << c.nombre << " " << c.hoy.toString().toStdString();
    }
}

// Every preset writes its dates day first, as the query reads them, whatever the system's short date.
TEST(PresetsFecha, DiaPrimeroConCualquierFechaCorta) {
    vb::RegionalSettings mesPrimero;
    mesPrimero.shortDate = QStringLiteral("MM/dd/yyyy");
    mesPrimero.dayFirst = false;
    // A named object lives until the test ends; an unnamed one would be destroyed before the loop
    // runs. Read month first, 09/03/2024 would be 3 September.
    const vb::ScopedRegional regional(mesPrimero);
    const QDate hoy(2024, 3, 13);
    const CasoPreset casos[] = {
        {"Fecha Actual", hoy, "13/03/2024", "13/03/2024"},
        {"Semana Actual", hoy, "10/03/2024", "16/03/2024"},
        {"Semana Pasada", hoy, "03/03/2024", "09/03/2024"},
    };
    for (const auto& c : casos) {
        const RangoFechas r = RangoPreset(QString::fromUtf8(c.nombre), c.hoy);
        EXPECT_EQ(r.desde, QString::fromUtf8(c.desde)) << c.nombre;
        EXPECT_EQ(r.hasta, QString::fromUtf8(c.hasta)) << c.nombre;
    }
}

TEST(PresetsFecha, DiaSemCuentaDesdeElDomingo) {
    // Sunday counts as 1 and Saturday as 7, so the text 13/03/2024, a Wednesday, gives 4. Text
    // that is no date, a plain number and Null give an empty string.
    EXPECT_EQ(DiaSem(vb::Variant(QDate(2024, 3, 10))), QStringLiteral("1"));
    EXPECT_EQ(DiaSem(vb::Variant(QDate(2024, 3, 16))), QStringLiteral("7"));
    EXPECT_EQ(DiaSem(vb::Variant(QStringLiteral("13/03/2024"))), QStringLiteral("4"));
    EXPECT_EQ(DiaSem(vb::Variant(QStringLiteral("no es fecha"))), QString());
    EXPECT_EQ(DiaSem(vb::Variant(12)), QString());
    EXPECT_EQ(DiaSem(vb::Variant::Null()), QString());
}

TEST(ParametrosConsulta, ClavesDelParametroAdicional) {
    const ParametrosConsulta p = ParametrosConsulta::Leer(QStringLiteral(
        "@FhDesde=01/03/2024|@FhHasta= 31/03/2024 |@Cuenta=*|@TC=fa|@sucursal=1|@Numero=25|@Letra=a|"
        "@Mes_Operativo=3|@Numero_Asiento=120|"));
    EXPECT_EQ(p.FhDesde, QStringLiteral("01/03/2024"));
    EXPECT_EQ(p.FhHasta, QStringLiteral("31/03/2024"));
    EXPECT_EQ(p.Cuenta, QStringLiteral("*"));
    // TC and Letra are put in upper case. Numeric values are filled with zeros on the left,
    // Sucursal to four digits and Numero to eight: 25 becomes 00000025.
    EXPECT_EQ(p.TC, QStringLiteral("FA"));
    EXPECT_EQ(p.Sucursal, QStringLiteral("0001"));
    EXPECT_EQ(p.Numero, QStringLiteral("00000025"));
    EXPECT_EQ(p.Letra, QStringLiteral("A"));
    EXPECT_EQ(p.Mes(), 3);
    EXPECT_EQ(p.NumeroAsientoEntero(), 120);
}

TEST(ParametrosConsulta, AusentesYSinFormatoNumerico) {
    // An absent key stays empty instead of being padded to 0000, and the integer readers give 0
    // for it.
    const ParametrosConsulta vacio = ParametrosConsulta::Leer(QString());
    EXPECT_TRUE(vacio.TC.isEmpty());
    EXPECT_TRUE(vacio.Sucursal.isEmpty());
    EXPECT_TRUE(vacio.Numero.isEmpty());
    EXPECT_EQ(vacio.Mes(), 0);
    EXPECT_EQ(vacio.NumeroAsientoEntero(), 0);

    const ParametrosConsulta p = ParametrosConsulta::Leer(
        QStringLiteral("@sucursal=12345|@Numero=A25|@Mes_Operativo=x|@Numero_Asiento=7|@Letra=b"));
    // Padding does not cut a longer value, and A25 gets no zeros because it is not numeric. A
    // month of x reads as 0, the same as an absent one.
    EXPECT_EQ(p.Sucursal, QStringLiteral("12345"));
    EXPECT_EQ(p.Numero, QStringLiteral("A25"));
    EXPECT_EQ(p.Mes(), 0);
    EXPECT_EQ(p.NumeroAsientoEntero(), 7);
    EXPECT_TRUE(p.Letra.isEmpty());  // no "|" after it
}

TEST(ParametrosConsulta, NumeroNoLeeElNumeroDeAsiento) {
    // Keys match whole: "@Numero" written after "@Numero_Asiento" still reads its own value.
    const ParametrosConsulta p = ParametrosConsulta::Leer(QStringLiteral("@Numero_Asiento=120|@Numero=25|"));
    EXPECT_EQ(p.Numero, QStringLiteral("00000025"));
    EXPECT_EQ(p.NumeroAsiento, QStringLiteral("120"));
}

}  // namespace
