/*
 * Checks the settings of UtilTv: the limits their setters keep, the several names one value goes
 * by, the change notices, and the way from a PropertyBag into a bar and back. The fixture's own
 * bar is changed through setters and reports into cambios, while Cargar builds another bar from a
 * bag. Settings that come from the ini text or the environment must be in place before the step
 * that reads them.
 */
#include "BarFixture.h"
#include "PropertyBag.h"
#include "Twips.h"
#include "UtilTv.h"

#include <QCoreApplication>
#include <QMouseEvent>

using namespace bartest;

namespace {

class Propiedades : public BarraTest {
protected:
    void SetUp() override {
        BarraTest::SetUp();
        // The bar must exist already, so the base SetUp runs first. Names are added in the order
        // they are emitted, which the tests compare.
        QObject::connect(&*bar, &UtilTv::PropertyChanged, [this](const QString& n) { cambios << n; });
    }
    // A bar loaded from saved settings.
    std::unique_ptr<UtilTv> Cargar(const vb::PropertyBag& bolsa) {
        auto b = std::make_unique<UtilTv>();
        b->resize(70, 700);
        b->ReadProperties(bolsa);
        return b;
    }
    QStringList cambios;
};

TEST_F(Propiedades, ClampsAndAliases) {
    bar->SetItemHeight(300);
    // 480 twips is the least height a tile can have; in the same way the item gap stops at -300
    // and the group gap at 0.
    EXPECT_EQ(bar->ItemHeight(), 480);
    bar->SetItemGap(-1000);
    EXPECT_EQ(bar->ItemGap(), -300);
    EXPECT_EQ(bar->ButtonGap(), -300);
    bar->SetGroupGap(-5);
    EXPECT_EQ(bar->GroupGap(), 0);
    bar->SetIconPx(0);
    // Zero is not taken as a size: SetIconPx falls back to 42, while SetIconSize further down
    // leaves the value alone and sends no notice.
    EXPECT_EQ(bar->IconPx(), 42);
    EXPECT_EQ(bar->IconSize(), vb::PixelsToTwips(42));
    cambios.clear();
    bar->SetIconSize(0);
    EXPECT_EQ(bar->IconPx(), 42);
    EXPECT_TRUE(cambios.isEmpty());
    bar->SetIconSize(480);
    EXPECT_EQ(bar->IconPx(), 32);
    bar->SetModoHorizontal(true);
    EXPECT_TRUE(bar->Horizontal());
    // Choosing the direction by hand also ends the automatic choice from the bar's shape.
    EXPECT_FALSE(bar->AutoOrientacion());
    bar->SetGroupBreakTag(QStringLiteral(" nuevo "));
    EXPECT_EQ(bar->GroupBreakAfterTag(), QStringLiteral("NUEVO"));
    bar->SetConTitulo(vb::Variant(QStringLiteral("0")));
    EXPECT_FALSE(bar->ShowCaptions());
    EXPECT_FALSE(bar->MostrarTitulo());
    cambios.clear();
    bar->SetSeparacionBotones(120);
    bar->SetTopBotones(200);
    bar->SetTamanoIcono(24);
    bar->SetDebugMode(true);
    // A setter called by its second name announces the main name first and then its own, so three
    // calls give six names; DebugMode has just one.
    EXPECT_EQ(cambios, QStringList({"ButtonGap", "SeparacionBotones", "TopOffset", "TopBotones", "IconPx",
                                    "TamanoIcono", "DebugMode"}));
    EXPECT_EQ(bar->ItemGap(), 120);
    EXPECT_EQ(bar->TopOffset(), 200);
    EXPECT_EQ(bar->IconPx(), 24);
}

TEST_F(Propiedades, DisablingTheBarDropsTheHover) {
    QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(bar->PicItem(3), &e);
    // The event is handled before sendEvent returns. Without a hover here, the check for -1 below
    // would prove nothing.
    ASSERT_EQ(bar->HoverIndex(), 3);
    bar->SetEnabled(false);
    EXPECT_EQ(bar->HoverIndex(), -1);
    EXPECT_FALSE(bar->Enabled().toBool());
}

TEST_F(Propiedades, PerItemFamilies) {
    bar->SetconsultarVisible(false);
    EXPECT_FALSE(bar->ItemVisible(QStringLiteral("CONSULTAR")));
    // consultar and Consulta are two names for the item keyed CONSULTAR, so this call undoes the
    // one above.
    bar->SetConsultaVisible(true);
    EXPECT_TRUE(bar->consultarVisible().toBool());
    bar->SetCajeroVisible(true);
    EXPECT_TRUE(bar->ItemVisible(QStringLiteral("CAJERO")));
    cambios.clear();
    bar->SetCajaVisible(true);  // no default item is keyed CAJA
    EXPECT_FALSE(bar->CajaVisible().toBool());
    EXPECT_EQ(cambios, QStringList({"CajaVisible"}));
    bar->SetNuevoEnabled(false);
    EXPECT_FALSE(bar->NuevoEnabled().toBool());
    // An empty bar loads the default set first.
    bar->ClearItems();
    // Reading a property is enough to bring the 19 default items back, so this line has to come
    // before the count.
    EXPECT_TRUE(bar->GrabarVisible().toBool());
    EXPECT_EQ(bar->ItemCount(), 19);
}

TEST_F(Propiedades, GapRulesOnLoad) {
    struct Caso {
        std::vector<std::pair<const char*, float>> entradas;
        float gap;
    };
    // Left are the saved entries, right the gap after loading. An ItemGap of 30 is loaded as 0
    // while 45 is kept; ButtonGap wins over SeparacionBotones, and its -500 is raised to the limit
    // of -300.
    const Caso casos[] = {
        {{{"SeparacionBotones", 120}}, 120},
        {{{"ItemGap", 30}}, 0},
        {{{"ItemGap", 45}}, 45},
        {{{"ButtonGap", -500}, {"SeparacionBotones", 70}}, -300},
        {{}, 0},
    };
    for (const Caso& c : casos) {
        vb::PropertyBag bolsa;
        for (const auto& [nombre, valor] : c.entradas)
            bolsa.WriteProperty(QLatin1String(nombre), vb::Variant::Single(valor));
        auto b = Cargar(bolsa);
        EXPECT_EQ(b->ItemGap(), c.gap);
        EXPECT_EQ(b->ButtonGap(), c.gap);
    }
}

TEST_F(Propiedades, LoadDefaultsAndIconSizes) {
    vb::PropertyBag bolsa;
    bolsa.WriteProperty(QStringLiteral("TopBotones"), vb::Variant::Single(200));
    bolsa.WriteProperty(QStringLiteral("TamanoIcono"), vb::Variant::Integer(0));
    bolsa.WriteProperty(QStringLiteral("GroupBreakTag"), QStringLiteral(" grabar"));
    bolsa.WriteProperty(QStringLiteral("ConsultarVisible"), false);
    bolsa.WriteProperty(QStringLiteral("PedidoVisible"), true);
    auto b = Cargar(bolsa);
    EXPECT_EQ(b->TopOffset(), 200);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_EQ(b->IconSize(), vb::PixelsToTwips(42));
    EXPECT_EQ(b->ItemHeight(), 520);
    EXPECT_EQ(b->GroupBreakTag(), QStringLiteral("GRABAR"));
    EXPECT_FALSE(b->ItemVisible(QStringLiteral("CONSULTAR")));
    EXPECT_TRUE(b->ItemVisible(QStringLiteral("PEDIDO")));
    EXPECT_TRUE(b->ImpresoraCheckable());
    EXPECT_EQ(b->ImageFolder(), carpeta.path() + QStringLiteral("\\img_menu\\"));
    // IconPx falls back to IconSize in pixels.
    vb::PropertyBag otra;
    otra.WriteProperty(QStringLiteral("IconSize"), vb::Variant::Single(360));
    // With neither IconPx nor TamanoIcono saved, 360 twips / 15 give 24 pixels.
    EXPECT_EQ(Cargar(otra)->IconPx(), 24);
}

TEST_F(Propiedades, ABadEntryReachesTheHostAndLeavesTheBarWorking) {
    vb::PropertyBag bolsa;
    bolsa.WriteProperty(QStringLiteral("GrabarVisible"), false);
    bolsa.WriteProperty(QStringLiteral("ItemHeight"), QStringLiteral("alto"));
    // Built here and not by Cargar, since the exception would destroy Cargar's bar and the test
    // goes on using it.
    auto b = std::make_unique<UtilTv>();
    b->resize(70, 700);
    try {
        b->ReadProperties(bolsa);
        FAIL() << "no error";
    } catch (const vb::VbError& e) {
        // 13 is the VB number for a type mismatch: "alto" cannot be turned into a height.
        EXPECT_EQ(e.Number, 13);
    }
    // Later changes still lay the bar out.
    b->LoadDefaultItems();
    const int antes = b->LayoutCount();
    b->SetItemVisible(QStringLiteral("PEDIDO"), true);
    // Exactly one more layout: the broken load must leave layouts neither held back nor piled up.
    EXPECT_EQ(b->LayoutCount(), antes + 1);
    EXPECT_TRUE(b->PicItem(9)->isVisibleTo(b.get()));
}

TEST_F(Propiedades, TheImageBaseComesFromTheSettings) {
    Ini("[VexaGestion]\r\nPathSistema=D:\\Vexa\r\n");
    EXPECT_EQ(Cargar(vb::PropertyBag())->ImageFolder(), QStringLiteral("D:\\Vexa\\img_menu\\"));
}

TEST_F(Propiedades, SavingWritesWhatDiffersFromTheDefaults) {
    vb::PropertyBag bolsa;
    bar->WriteProperties(bolsa);
    EXPECT_FALSE(bolsa.Contains(QStringLiteral("ItemHeight")));
    EXPECT_FALSE(bolsa.Contains(QStringLiteral("Enabled")));
    // The icon size is written even at 42, and under both of its names.
    EXPECT_EQ(bolsa.ReadProperty(QStringLiteral("IconPx")).toInteger(), 42);
    EXPECT_EQ(bolsa.ReadProperty(QStringLiteral("TamanoIcono")).toInteger(), 42);
    // The list compares upper and lower case, so this checks the spelling that was written, while
    // ReadProperty on the next line finds the entry by another spelling.
    EXPECT_TRUE(bolsa.Names().contains(QStringLiteral("consultarVisible")));
    EXPECT_TRUE(bolsa.ReadProperty(QStringLiteral("ConsultarVisible")).toBool());
    // The fallback is true, so false can only come from a stored entry.
    EXPECT_FALSE(bolsa.ReadProperty(QStringLiteral("CajaVisible"), true).toBool());
    EXPECT_TRUE(bolsa.Contains(QStringLiteral("CausEnabled")));
    EXPECT_FALSE(bolsa.Contains(QStringLiteral("ConsultaVisible")));
    // A bar saved afresh loads as it was saved, tiles included.
    auto b = Cargar(bolsa);
    EXPECT_EQ(b->ItemHeight(), 520);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_EQ(b->PicItem(6)->size(), bar->PicItem(6)->size());
    EXPECT_EQ(b->PicItem(6)->height(), 35);

    bar->SetItemHeight(700);
    bar->SetHorizontal(true);
    bar->SetItemVisible(QStringLiteral("PLANILLA"), true);
    vb::PropertyBag segunda;
    bar->WriteProperties(segunda);
    auto c = Cargar(segunda);
    EXPECT_EQ(c->ItemHeight(), 700);
    EXPECT_TRUE(c->Horizontal());
    EXPECT_TRUE(c->ItemVisible(QStringLiteral("PLANILLA")));
}

TEST_F(Propiedades, SavedContextNamesChooseTheStyleOnLoad) {
    Ini("[JUANStyles]\r\nStyles=0\r\n[ANA_VENTASStyles]\r\nStyles=3\r\n");
    bar->SetContextUserName(QStringLiteral("ana"));
    bar->SetContextDbName(QStringLiteral("ventas"));
    // Estilo is one above the saved number: Styles=3 gives 4 here, and Styles=0 of JUAN gives 1 at
    // the end.
    ASSERT_EQ(bar->Estilo(), 4);
    vb::PropertyBag bolsa;
    bar->WriteProperties(bolsa);
    auto b = Cargar(bolsa);
    EXPECT_EQ(b->ContextUserName(), QStringLiteral("ana"));
    EXPECT_EQ(b->Estilo(), 4);
    EXPECT_EQ(b->NormalBackColor(), rgb(135, 133, 150));
    EXPECT_EQ(b->BackColor(), rgb(135, 133, 150));
    EXPECT_EQ(b->PicItem(0)->BackColor(), rgb(135, 133, 150));
    // Without context names the user's own section decides.
    EXPECT_EQ(Cargar(vb::PropertyBag())->Estilo(), 1);
}

TEST_F(Propiedades, CaptionFontFromTheUserAndDatabaseSection) {
    EXPECT_EQ(bar->LblText(0)->FontName(), QStringLiteral("Segoe UI"));
    vb::ScopedEnviron base(QStringLiteral("ZRP_DBNAME"), QStringLiteral("ventas"));
    Ini("[JUAN_VENTASFont]\r\nFont=  Tahoma \r\n");
    // The constructor reads the font, so the environment and the ini are set before it; the blanks
    // around Tahoma are dropped.
    UtilTv otra;
    EXPECT_EQ(otra.LblText(0)->FontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(otra.LblText(18)->FontName(), QStringLiteral("Tahoma"));
    // The context names do not choose the font; ActualizarBotones reads it again.
    Ini("[JUAN_VENTASFont]\r\nFont=Verdana\r\n");
    otra.SetContextUserName(QStringLiteral("ana"));
    EXPECT_EQ(otra.LblText(0)->FontName(), QStringLiteral("Tahoma"));
    otra.ActualizarBotones();
    EXPECT_EQ(otra.LblText(0)->FontName(), QStringLiteral("Verdana"));
}

TEST_F(Propiedades, ActualizarBotonesLaysOutEvenWithoutImages) {
    bar->SetImageFolder(QStringLiteral("/no/existe"));
    // A missing last separator is added.
    EXPECT_EQ(bar->ImageFolder(), QStringLiteral("/no/existe\\"));
    const int antes = bar->LayoutCount();
    bar->ActualizarBotones();
    EXPECT_GT(bar->LayoutCount(), antes);
}

}  // namespace
