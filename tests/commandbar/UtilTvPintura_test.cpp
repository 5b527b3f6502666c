/*
 * Checks what UtilTv paints on its tiles and how badges, captions and tooltips follow an item's
 * state. SetUp applies one colour style first, because the expected colours belong to that style
 * or are shades of its normal tile colour. Tests change an item by its key and then read the
 * widgets by the item's index, or read single pixels out of the tile's image for marks that are
 * painted there.
 */
#include "BarFixture.h"
#include "Twips.h"
#include "UtilTv.h"
#include "VbColor.h"

using namespace bartest;

namespace {

class Pintura : public BarraTest {
protected:
    void SetUp() override {
        BarraTest::SetUp();
        int cinco = 5;
        bar->ApplyColorStyle(cinco);
    }
    QColor Pixel(vb::PictureBox* p, double xTw, double yTw) const {
        // Positions come in twips and are cut down to a pixel: 98 gives 98 / 15 = 6.
        return p->Image().pixelColor(int(xTw / 15), int(yTw / 15));
    }
    const qint32 normal = rgb(122, 122, 122);
};

TEST_F(Pintura, BadgeTexts) {
    // Counts above 99 are cut to 99+, and zero or less leaves no text.
    const std::pair<int, const char*> casos[] = {{100, "99+"}, {99, "99"}, {1, "1"}, {0, ""}, {-3, ""}};
    for (const auto& [cuenta, texto] : casos) {
        bar->SetItemBadge(QStringLiteral("GRABAR"), cuenta);
        bar->SetItemVisible(QStringLiteral("GRABAR"), false);  // a repaint
        bar->SetItemVisible(QStringLiteral("GRABAR"), true);
        EXPECT_EQ(bar->LblBadge(6)->Caption(), QLatin1String(texto)) << cuenta;
        EXPECT_EQ(bar->LblBadge(6)->isVisibleTo(&*bar), cuenta > 0) << cuenta;
    }
    EXPECT_EQ(bar->LblBadge(6)->BackColor(), rgb(0, 120, 215));
}

TEST_F(Pintura, ABadgeShowsItsCountAtOnceAndNothingOfAHiddenItem) {
    bar->SetItemBadge(QStringLiteral("GRABAR"), 3);
    EXPECT_TRUE(bar->LblBadge(6)->isVisibleTo(&*bar));
    EXPECT_EQ(bar->LblBadge(6)->Caption(), QStringLiteral("3"));
    bar->SetItemBadge(QStringLiteral("GRABAR"), 120);
    EXPECT_EQ(bar->LblBadge(6)->Caption(), QStringLiteral("99+"));
    // PEDIDO is hidden: neither its badge nor its caption appears.
    bar->SetItemBadge(QStringLiteral("PEDIDO"), 5);
    bar->SetItemAttention(QStringLiteral("PEDIDO"), true);
    // Tile, caption and badge are checked one by one, since a setter that shows its own widget
    // could bring up a badge or caption without its tile.
    for (QWidget* w : {static_cast<QWidget*>(bar->LblBadge(9)), static_cast<QWidget*>(bar->LblText(9)),
                       static_cast<QWidget*>(bar->PicItem(9))})
        EXPECT_FALSE(w->isVisibleTo(&*bar));
    bar->SetItemVisible(QStringLiteral("PEDIDO"), true);
    // The count and the attention mark given while the item was hidden are kept and show up with
    // it.
    EXPECT_EQ(bar->LblBadge(9)->Caption(), QStringLiteral("5"));
    EXPECT_EQ(bar->LblBadge(9)->BackColor(), rgb(220, 64, 64));
}

TEST_F(Pintura, AttentionDotOrColouredBadge) {
    const qint32 rojo = rgb(220, 64, 64);
    bar->SetItemAttention(QStringLiteral("BORRAR"), true);
    vb::PictureBox* tile = bar->PicItem(1);
    // The dot's centre is 98 twips from the right and from the top; 200 further left is plain
    // tile.
    const double cx = tile->ScaleWidth() - 98;
    EXPECT_EQ(Pixel(tile, cx, 98), vb::ColorFromVb(rojo));
    EXPECT_EQ(Pixel(tile, cx - 200, 98), vb::ColorFromVb(normal));
    EXPECT_FALSE(bar->LblBadge(1)->isVisibleTo(&*bar));
    EXPECT_GT(bar->LblText(1)->y(), tile->geometry().bottom());  // the caption is clear of the dot
    bar->SetActive(QStringLiteral("NUEVO"));                     // a full repaint sets the badge's mark
    // The bullet is set as the badge's text while the dot stays painted in the tile's own image.
    EXPECT_EQ(bar->LblBadge(1)->Caption(), QString(QChar(0x2022)));
    EXPECT_EQ(Pixel(tile, cx, 98), vb::ColorFromVb(rojo));

    bar->SetItemAttention(QStringLiteral("BORRAR"), false);
    EXPECT_EQ(Pixel(tile, cx, 98), vb::ColorFromVb(normal));

    bar->SetItemAttention(QStringLiteral("BORRAR"), true);
    bar->SetItemBadge(QStringLiteral("BORRAR"), 3);
    bar->SetActive(QStringLiteral("NUEVO"));  // a full repaint
    EXPECT_TRUE(bar->LblBadge(1)->isVisibleTo(&*bar));
    EXPECT_EQ(bar->LblBadge(1)->Caption(), QStringLiteral("3"));
    EXPECT_EQ(bar->LblBadge(1)->BackColor(), rojo);
    // With a count the red moves to the badge, so the dot's place has the tile's colour again.
    EXPECT_EQ(Pixel(tile, cx, 98), vb::ColorFromVb(normal));
}

TEST_F(Pintura, ActiveHoveredCheckableAndDisabledTiles) {
    bar->SetActive(QStringLiteral("NUEVO"));
    EXPECT_EQ(bar->PicItem(0)->BackColor(), UtilTv::ShadeColor(normal, -20));
    EXPECT_EQ(bar->LblText(0)->ForeColor(), rgb(250, 250, 250));
    EXPECT_EQ(bar->LblText(1)->ForeColor(), rgb(255, 255, 255));
    // A checkable item keeps the normal colour, and shows its box.
    bar->SetItemCheckable(QStringLiteral("NUEVO"), true);
    // The active mark goes to BORRAR and back, so that NUEVO becomes active as a checkable item
    // before its colour is read.
    bar->SetActive(QStringLiteral("BORRAR"));
    bar->SetActive(QStringLiteral("NUEVO"));
    EXPECT_EQ(bar->PicItem(0)->BackColor(), normal);
    vb::PictureBox* tile = bar->PicItem(0);
    const double x = tile->ScaleWidth() - 244;
    EXPECT_EQ(Pixel(tile, x + 100, 20), vb::ColorFromVb(rgb(238, 238, 238)));                   // the frame
    // The tick is painted before the item is checked, as a shade of the tile's colour; checking
    // turns the same pixel white.
    EXPECT_EQ(Pixel(tile, x + 84, 14 + 166), vb::ColorFromVb(UtilTv::ShadeColor(normal, 34)));  // faint tick
    bar->SetItemChecked(QStringLiteral("NUEVO"), true);
    EXPECT_EQ(Pixel(tile, x + 84, 14 + 166), vb::ColorFromVb(rgb(255, 255, 255)));
    // Disabled.
    bar->SetItemBadge(QStringLiteral("GRABAR"), 2);
    bar->SetItemEnabled(QStringLiteral("GRABAR"), false);
    EXPECT_EQ(bar->PicItem(6)->BackColor(), UtilTv::ShadeColor(normal, -6));
    EXPECT_EQ(bar->LblText(6)->ForeColor(), rgb(138, 138, 138));
    EXPECT_EQ(bar->LblBadge(6)->ForeColor(), rgb(120, 120, 120));
    bar->SetSoloTitulo(true);
    // Caption-only mode has its own grey for a disabled item, 155 instead of 138.
    EXPECT_EQ(bar->LblText(6)->ForeColor(), rgb(155, 155, 155));
}

TEST_F(Pintura, TooltipsFollowTheItem) {
    EXPECT_EQ(bar->PicItem(0)->toolTip(), QStringLiteral("Crear nuevo"));
    EXPECT_EQ(bar->LblText(0)->ToolTipText(), QStringLiteral("Crear nuevo"));
    EXPECT_EQ(bar->LblBadge(0)->ToolTipText(), QStringLiteral("Crear nuevo"));
}

}  // namespace
