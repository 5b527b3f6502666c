/*
 * Checks the store behind the bar's tiles: how items are added, found by key, hidden, checked,
 * replaced as a set and laid out. An item's slot number is also the number of its tile and label,
 * and those widgets are reused when the items change. Many tests therefore look for remains of the
 * previous item, such as its caption, icon or visibility. ActiveIndex and LayoutCount show the
 * side effects of a change, and the update lock decides when the layout runs.
 */
#include "BarFixture.h"
#include "UtilTv.h"

#include <QCoreApplication>
#include <QMouseEvent>

using namespace bartest;

namespace {

class Items : public BarraTest {
protected:
    // Walks the slots below ItemCount in order, so the result shows the order of the tiles as well
    // as which ones are visible.
    QStringList Visibles() const {
        QStringList v;
        for (int i = 0; i < bar->ItemCount(); ++i)
            if (bar->Item(i).Visible) v << bar->Item(i).Key;
        return v;
    }
};

TEST_F(Items, ANewBarHoldsTheDefaultSet) {
    EXPECT_EQ(bar->ItemCount(), 19);
    // Capacity is the highest slot number, not a count: 19 items fill slots 0 to 18.
    EXPECT_EQ(bar->Capacity(), 18);
    EXPECT_EQ(Visibles(),
              QStringList({"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_EQ(bar->Item(11).Key, QStringLiteral("CAJERO"));
    EXPECT_EQ(bar->Item(11).Caption, QStringLiteral("Caja"));
    EXPECT_EQ(bar->Item(14).ToolTip, QStringLiteral("Procesar con inteligencia artificial"));
    // Keys are compared without regard to case, here with a lower-case name.
    EXPECT_TRUE(bar->ItemCheckable(QStringLiteral("impresora")));
    EXPECT_FALSE(bar->ItemChecked(QStringLiteral("IMPRESORA")));
    EXPECT_FALSE(bar->ItemCheckable(QStringLiteral("COMPARTIR")));
    EXPECT_EQ(bar->ActiveIndex(), -1);
    EXPECT_EQ(bar->HoverIndex(), -1);
}

TEST_F(Items, TheStoreGrowsByDoublingAndResetsNewSlots) {
    for (int n = 0; n < 19; ++n) bar->SetItemBadge(bar->Item(n).Key, 0);
    EXPECT_TRUE(bar->AddItem(QStringLiteral("EXTRA"), QStringLiteral("Extra")));
    EXPECT_EQ(bar->ItemCount(), 20);
    // Slots 0 to 18 are full, so the twentieth item doubles the store from 19 slots to 38, and the
    // highest slot becomes 37.
    EXPECT_EQ(bar->Capacity(), 37);
    EXPECT_EQ(bar->LoadedUpper(), 37);
    // Slot 19 holds EXTRA, so the untouched new slots start at 20. They must be enabled but
    // hidden, with the default attention colour and no shade drawn yet.
    for (int s = 20; s <= 37; ++s) {
        EXPECT_TRUE(bar->Item(s).Enabled);
        EXPECT_FALSE(bar->Item(s).Visible);
        EXPECT_EQ(bar->Item(s).AttentionColor, rgb(220, 64, 64));
        EXPECT_EQ(bar->Item(s).DrawnShade, -1);
    }
    ASSERT_NE(bar->PicItem(37), nullptr);
    // Tiles exist up to the capacity; a number beyond it gives a null pointer, so callers have to
    // check the result.
    EXPECT_EQ(bar->PicItem(38), nullptr);
}

TEST_F(Items, AddingUpdatesAnItemFoundByTrimmedCaseBlindKey) {
    bar->SetItemBadge(QStringLiteral("CLIENTE"), 4);
    bar->SetItemEnabled(QStringLiteral("CLIENTE"), false);
    EXPECT_TRUE(
        bar->AddItem(QStringLiteral("  cliente "), QStringLiteral("Clientes"), QStringLiteral("   ")));
    EXPECT_EQ(bar->ItemCount(), 19);
    const BarItem& it = bar->Item(8);
    // The update stores the new spelling of the key, trimmed but not changed to upper case.
    EXPECT_EQ(it.Key, QStringLiteral("cliente"));
    EXPECT_EQ(it.Caption, QStringLiteral("Clientes"));
    // A tooltip of blanks counts as none, and the caption takes its place.
    EXPECT_EQ(it.ToolTip, QStringLiteral("Clientes"));
    // CLIENTE is hidden in the default set; adding it again shows it.
    EXPECT_TRUE(it.Visible);
    EXPECT_FALSE(it.Enabled);  // an update keeps the state
    EXPECT_EQ(it.Badge, 4);
    // Aliases choose icons only: CAJA is not the item CAJERO.
    EXPECT_TRUE(bar->AddItem(QStringLiteral("CAJA"), QStringLiteral("Caja")));
    EXPECT_EQ(bar->ItemCount(), 20);
    // FindItem compares keys and finds the new item in slot 19. KeySlot, which serves the icons,
    // sends the same word to slot 11, the place of CAJERO, and returns -1 for a key with no
    // built-in slot.
    EXPECT_EQ(bar->FindItem(QStringLiteral("caja")), 19);
    EXPECT_EQ(UtilTv::KeySlot(QStringLiteral(" caja ")), 11);
    EXPECT_EQ(UtilTv::KeySlot(QStringLiteral("procesar con i.a.")), 14);
    EXPECT_EQ(UtilTv::KeySlot(QStringLiteral("FILES")), -1);
    // A blank key adds nothing.
    EXPECT_FALSE(bar->AddItem(QStringLiteral("   "), QStringLiteral("x")));
    EXPECT_EQ(bar->ItemCount(), 20);
}

TEST_F(Items, BadgesAttentionAndUnknownKeys) {
    bar->SetItemBadge(QStringLiteral("GRABAR"), -5);
    // Negative badges are stored as 0.
    EXPECT_EQ(bar->Item(6).Badge, 0);
    bar->SetItemAttention(QStringLiteral("GRABAR"), true, rgb(1, 2, 3));
    // A colour of -1 means no new colour, so the earlier one stays.
    bar->SetItemAttention(QStringLiteral("GRABAR"), true, -1);
    EXPECT_EQ(bar->Item(6).AttentionColor, rgb(1, 2, 3));
    EXPECT_TRUE(bar->ItemAttention(QStringLiteral("grabar")));
    bar->SetItemAviso(QStringLiteral("GRABAR"), false);
    EXPECT_FALSE(bar->ItemAviso(QStringLiteral("GRABAR")));
    // Unknown keys: nothing happens, readers say False.
    bar->SetItemBadge(QStringLiteral("NADA"), 3);
    bar->SetItemVisible(QStringLiteral("NADA"), true);
    EXPECT_FALSE(bar->ItemVisible(QStringLiteral("NADA")));
    EXPECT_FALSE(bar->ItemEnabled(QStringLiteral("")));
    EXPECT_FALSE(bar->SetItemIcon(QStringLiteral("NUEVO"), QStringLiteral("x.png")));
}

TEST_F(Items, HidingOrDisablingTheActiveItemClearsIt) {
    bar->SetActive(QStringLiteral("GRABAR"));
    EXPECT_EQ(bar->ActiveIndex(), 6);
    bar->SetItemVisible(QStringLiteral("GRABAR"), false);
    EXPECT_EQ(bar->ActiveIndex(), -1);
    const int layouts = bar->LayoutCount();
    bar->SetItemVisible(QStringLiteral("GRABAR"), false);
    // Hiding an item that is already hidden changes nothing and must not cost another layout.
    EXPECT_EQ(bar->LayoutCount(), layouts);
    // A hidden or disabled item cannot become active.
    bar->SetActive(QStringLiteral("GRABAR"));
    EXPECT_EQ(bar->ActiveIndex(), -1);
    bar->SetActive(QStringLiteral("CERRAR"));
    bar->SetItemEnabled(QStringLiteral("CERRAR"), false);
    EXPECT_EQ(bar->ActiveIndex(), -1);
    bar->SetActive(QStringLiteral("CERRAR"));
    EXPECT_EQ(bar->ActiveIndex(), -1);
}

TEST_F(Items, CheckableItemsAndTheirTwoHomes) {
    bar->SetItemChecked(QStringLiteral("NUEVO"), true);  // not checkable
    EXPECT_FALSE(bar->ItemChecked(QStringLiteral("NUEVO")));
    bar->SetItemCheckable(QStringLiteral("NUEVO"), true);
    bar->SetItemChecked(QStringLiteral("NUEVO"), true);
    EXPECT_TRUE(bar->ItemChecked(QStringLiteral("NUEVO")));
    // Taking away the checkable flag also makes a checked item read as unchecked.
    bar->SetItemCheckable(QStringLiteral("NUEVO"), false);
    EXPECT_FALSE(bar->ItemChecked(QStringLiteral("NUEVO")));

    QStringList cambios;
    QObject::connect(&*bar, &UtilTv::PropertyChanged, [&](const QString& n) { cambios << n; });
    bar->SetImpresoraCheckable(false);
    bar->SetImpresoraChecked(true);  // ignored, and not reported
    EXPECT_FALSE(bar->ImpresoraChecked());
    // Only the first call is reported; the second was refused, so it must not signal a change.
    EXPECT_EQ(cambios, QStringList({"ImpresoraCheckable"}));
    // The item COMPARTIR keeps its state in the control's properties.
    bar->AddItem(QStringLiteral("compartir"), QStringLiteral("Compartir"), {}, true);
    EXPECT_TRUE(bar->CompartirCheckable());
    bar->SetItemChecked(QStringLiteral("COMPARTIR"), true);
    EXPECT_TRUE(bar->CompartirChecked());
    // For this key the check lives in CompartirChecked and the field of slot 17 stays False. Code
    // that needs the state should ask ItemChecked or the property, not the field.
    EXPECT_FALSE(bar->Item(17).Checked);
}

TEST_F(Items, AfterTheReportSetTheDefaultSetShowsItsOwnCaptionsAndIcons) {
    QImage iconos[5];
    // The pictures of slots 0 to 4 are kept because the five items of the report set will take
    // over those tiles.
    for (int s = 0; s < 5; ++s) iconos[s] = bar->PicItem(s)->Picture();
    bar->SetActive(QStringLiteral("NUEVO"));
    bar->LoadDefaultItemsReportes();
    EXPECT_EQ(bar->ItemCount(), 5);
    EXPECT_EQ(Visibles(), QStringList({"PANTALLA", "IMPRESORA", "CONSULTAR", "COMPARTIR", "CERRAR"}));
    // The bound is inclusive because Capacity is a slot number. A slot left visible here would
    // show a tile of the old set.
    for (int s = 5; s <= bar->Capacity(); ++s) EXPECT_FALSE(bar->Item(s).Visible);
    EXPECT_EQ(bar->ActiveIndex(), -1);
    // Icons go by key and not by slot: PANTALLA now sits in slot 0 but shows the picture that tile
    // 15 still has from the default set.
    EXPECT_EQ(bar->PicItem(0)->Picture(), bar->PicItem(15)->Picture());  // PANTALLA's icon
    bar->LoadDefaultItems();
    const char* esperados[] = {"Nuevo", "Borrar", "Reporte", "Consultar", "Planilla", "Cancelar"};
    // Slots 0 to 4 were overwritten by the report set and slot 5 was not; all six must show the
    // default captions again.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(bar->Item(s).Caption, QLatin1String(esperados[s])) << s;
    for (int s = 0; s < 5; ++s) EXPECT_EQ(bar->PicItem(s)->Picture(), iconos[s]) << s;
    EXPECT_EQ(bar->LblText(0)->Caption(), QStringLiteral("Nuevo"));
    // The tile labelled Nuevo runs NUEVO.
    QStringList clics;
    bar->click.Conectar([&](QString& key) { clics << key; });
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    // Press and release go to the same tile, and the click must carry the key that belongs to the
    // caption shown.
    QCoreApplication::sendEvent(bar->PicItem(0), &pulsa);
    QCoreApplication::sendEvent(bar->PicItem(0), &suelta);
    EXPECT_EQ(clics, QStringList({"NUEVO"}));
}

TEST_F(Items, KeysWithoutAnIconOfTheirOwnShowNone) {
    // FILES takes tile 0, which showed NUEVO's icon; GIT lands beyond the built-in slots on a tile
    // that showed CAJA's.
    EXPECT_FALSE(bar->PicItem(0)->Picture().isNull());
    bar->AddItem(QStringLiteral("CAJA"), QStringLiteral("Caja"));
    // CAJA has no slot of its own among the built-in ones, so it borrows the icon of slot 11 by
    // its alias.
    EXPECT_EQ(bar->PicItem(19)->Picture(), bar->PicItem(11)->Picture());
    bar->ClearItems();
    // K0 to K18 fill slots 0 to 18, which pushes GIT to slot 19, the tile that CAJA used a moment
    // ago. None of these keys has an icon, so every reused tile must have lost its old picture.
    for (int n = 0; n < 19; ++n) bar->AddItem(QStringLiteral("K%1").arg(n), QStringLiteral("x"));
    bar->AddItem(QStringLiteral("GIT"), QStringLiteral("Source"));
    for (int s = 0; s <= 19; ++s) EXPECT_TRUE(bar->PicItem(s)->Picture().isNull()) << s;
    // Their caption fills the tile.
    EXPECT_EQ(bar->LblText(0)->geometry(), bar->PicItem(0)->geometry());
}

TEST_F(Items, TheUpdateLockBatchesLayouts) {
    const int antes = bar->LayoutCount();
    bar->BeginUpdate();
    bar->BeginUpdate();
    bar->SetItemVisible(QStringLiteral("PEDIDO"), true);
    bar->SetItemVisible(QStringLiteral("REMITO"), true);
    bar->SetActive(QStringLiteral("NUEVO"));
    bar->EndUpdate();
    // The lock counts its calls: after two BeginUpdate calls the first EndUpdate only lowers the
    // count, and the layout is still held back.
    EXPECT_EQ(bar->LayoutCount(), antes);
    bar->EndUpdate();
    // The three changes made under the lock cost a single layout.
    EXPECT_EQ(bar->LayoutCount(), antes + 1);
    bar->EndUpdate();  // unmatched: no harm
    EXPECT_EQ(bar->LayoutCount(), antes + 1);
}

TEST_F(Items, DuskelSampleReplacesTheItems) {
    bar->LoadDuskelSample();
    QStringList claves;
    for (int i = 0; i < bar->ItemCount(); ++i) claves << bar->Item(i).Key;
    // The 19 default items are gone, and the six of the sample stand in this order from slot 0.
    EXPECT_EQ(claves, QStringList({"FILES", "SEARCH", "GIT", "RUN", "EXT", "AI"}));
    EXPECT_EQ(bar->Item(2).Caption, QStringLiteral("Source"));
    EXPECT_EQ(bar->Item(2).ToolTip, QStringLiteral("Control de codigo"));
}

}  // namespace
