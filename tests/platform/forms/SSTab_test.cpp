#include "SSTab.h"
#include "Application.h"
#include "Teclado.h"
#include "Twips.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

TEST(SSTab, SoloSeVenLosControlesDeLaPestanaActual) {
    vqtest::EnsureApplication();
    vb::SSTab tab;
    tab.SetTabs(3);
    tab.SetTabCaption(0, QStringLiteral("Datos del &Asiento"));
    vb::SetGeometryTwips(&tab, 0, 0, 6000, 4000);
    auto* enCero = new QLabel(tab.TabContainer(0));
    auto* enDos = new QLabel(tab.TabContainer(2));
    vb::SetGeometryTwips(enDos, 120, 450, 1000, 300);
    tab.show();

    std::vector<int> anteriores;
    QObject::connect(&tab, &vb::SSTab::Click, [&](int previa) { anteriores.push_back(previa); });
    EXPECT_EQ(tab.Tab(), 0);
    EXPECT_TRUE(enCero->isVisible());
    EXPECT_FALSE(enDos->isVisible());

    tab.SetTab(2);
    EXPECT_EQ(tab.Tab(), 2);
    EXPECT_FALSE(enCero->isVisible());
    EXPECT_TRUE(enDos->isVisible());
    // Positions count from the control's corner, tab row included.
    EXPECT_EQ(enDos->mapTo(&tab, QPoint(0, 0)), QPoint(vb::TwipsToPixels(120), vb::TwipsToPixels(450)));
    tab.SetTab(2);  // no change, no Click

    tab.findChild<QTabBar*>()->setCurrentIndex(1);  // the user clicks a tab
    EXPECT_EQ(tab.Tab(), 1);
    EXPECT_EQ(anteriores, (std::vector<int>{0, 2}));
    EXPECT_EQ(tab.TabCaption(0), QStringLiteral("Datos del &Asiento"));
}

TEST(SSTab, PestanaFueraDeRango) {
    vqtest::EnsureApplication();
    vb::SSTab tab;
    for (int malo : {-1, 3}) {
        try {
            tab.SetTab(malo);
            ADD_FAILURE() << malo;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, 380);
        }
    }
    EXPECT_EQ(tab.Tab(), 0);
}

}  // namespace

namespace {

// As in VB, a control whose tab goes out of view keeps the keyboard until the user takes the focus
// elsewhere; Tab moves it on as usual, and the control has it again when its tab comes back.
TEST(SSTab, ElControlQueSaleDeVistaConservaElTeclado) {
    vqtest::EnsureApplication();
    QWidget ventana;
    auto* tab = new vb::SSTab(&ventana);
    vb::SetGeometryTwips(tab, 0, 0, 6000, 4000);
    auto* campo = new QLineEdit(tab->TabContainer(2));
    auto* otro = new QLineEdit(&ventana);
    otro->move(0, 300);
    tab->SetTab(2);
    vqtest::Activar(&ventana);
    vqtest::Clic(campo);
    ASSERT_EQ(QApplication::focusWidget(), campo);

    tab->SetTab(0);
    EXPECT_FALSE(campo->isVisible());
    ASSERT_TRUE(vqtest::Escribir(QStringLiteral("ab")));
    EXPECT_EQ(campo->text(), QStringLiteral("ab"));
    tab->SetTab(1);
    ASSERT_TRUE(vqtest::Escribir(QStringLiteral("c")));
    EXPECT_EQ(campo->text(), QStringLiteral("abc"));
    tab->SetTab(2);
    EXPECT_EQ(QApplication::focusWidget(), campo);

    // Taken elsewhere, the keyboard stays there.
    tab->SetTab(0);
    vqtest::Clic(otro);
    ASSERT_EQ(QApplication::focusWidget(), otro);
    ASSERT_TRUE(vqtest::Escribir(QStringLiteral("x")));
    EXPECT_EQ(campo->text(), QStringLiteral("abc"));
    EXPECT_EQ(otro->text(), QStringLiteral("x"));
    tab->SetTab(2);
    EXPECT_EQ(QApplication::focusWidget(), otro);
}

}  // namespace
