#include "TablaGlifos.h"
#include "Application.h"

#include <gtest/gtest.h>
#include <QFont>

// A font drawn on every paint stays measured while more fonts than the table keeps come and go in
// between: the one drawn longest ago is let go of, not the one measured first.
TEST(TablaGlifos, AFontDrawnOnEveryPaintStaysMeasured) {
    vqtest::EnsureApplication();
    vb::TablaGlifos tabla;
    QFont siempre(QStringLiteral("DejaVu Sans"));
    siempre.setPointSize(9);
    const qint64 antes = vb::TablaGlifos::TablasMedidas();
    ASSERT_TRUE(tabla.Medir(u"Caja y bancos", siempre));
    const qreal ancho = tabla.Ancho();
    constexpr int kOtras = 20;
    for (int i = 0; i < kOtras; ++i) {
        QFont otra(QStringLiteral("DejaVu Sans"));
        otra.setPointSize(10 + i);
        ASSERT_TRUE(tabla.Medir(u"1.234,56", otra)) << i;
        ASSERT_TRUE(tabla.Medir(u"Caja y bancos", siempre)) << i;
        EXPECT_EQ(tabla.Ancho(), ancho) << i;
    }
    EXPECT_EQ(vb::TablaGlifos::TablasMedidas() - antes, 1 + kOtras);
    // The others went, the longest unused first: the first of them is measured again.
    QFont primera(QStringLiteral("DejaVu Sans"));
    primera.setPointSize(10);
    ASSERT_TRUE(tabla.Medir(u"1.234,56", primera));
    EXPECT_EQ(vb::TablaGlifos::TablasMedidas() - antes, 2 + kOtras);
}
