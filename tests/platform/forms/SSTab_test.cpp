#include "SSTab.h"
#include "Application.h"
#include "Twips.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QLabel>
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
