/*
 * Checks where UtilTv puts its tiles, captions and tabs for a given size and group of settings.
 * Settings are in twips, 15 to the pixel, while the widgets are read back in whole pixels. Crear
 * starts from a new bar, and a test then changes a setting and reads the positions straight after,
 * which needs the setter itself to lay the bar out again.
 */
#include "BarFixture.h"
#include "Twips.h"
#include "UtilTv.h"
#include "VbColor.h"

#include <QCoreApplication>
#include <QMouseEvent>

using namespace bartest;

namespace {

class Layout : public BarTest {
protected:
    void Crear(int ancho, int alto) {
        // emplace destroys the bar of an earlier call, so a test may call Crear twice, but
        // pointers taken from the first bar are dead by then.
        bar.emplace();
        bar->resize(ancho, alto);
        bar->InitProperties();
        bar->SetItemHeight(600);  // 40 pixels
    }
    QPoint Pos(int i) const { return bar->PicItem(i)->pos(); }
    std::optional<UtilTv> bar;
};

TEST_F(Layout, VerticalPitchFromTheFreeHeight) {
    Crear(70, 700);
    EXPECT_EQ(Pos(0), QPoint(8, 6));  // 120 and TopOffset + 80 twips
    EXPECT_EQ(bar->PicItem(0)->size(), QSize(52, 40));
    EXPECT_EQ(Pos(1).y(), 6 + 40 + 28);  // spacing capped at 20, plus the caption reserve
    // Too little height: no spacing, never negative.
    Crear(70, 100);
    bar->SetItemGap(5);
    // A gap of 5 twips instead of the capped 20 is 15 less, the one pixel between 27 and 28.
    EXPECT_EQ(Pos(1).y(), 6 + 40 + 27);
    // Without captions the gap alone.
    bar->SetShowCaptions(false);
    EXPECT_EQ(Pos(1).y(), 6 + 40);
}

TEST_F(Layout, HiddenItemsTakeNoRoomAndGroupsAddTheirGap) {
    Crear(70, 700);
    const QPoint borrar = Pos(1);
    bar->SetItemVisible(QStringLiteral("BORRAR"), false);
    EXPECT_FALSE(bar->PicItem(1)->isVisibleTo(&*bar));
    EXPECT_EQ(Pos(2), borrar);
    bar->SetGroupGap(300);
    bar->SetGroupBreakTag(QStringLiteral(" nuevo "));
    // 300 twips are 20 pixels, and they are added after NUEVO although the tag was given in lower
    // case with blanks.
    EXPECT_EQ(Pos(2).y(), borrar.y() + 20);
    bar->SetGroupBreakTag(QString());
    EXPECT_EQ(Pos(2), borrar);
}

TEST_F(Layout, ASquareBarIsHorizontal) {
    Crear(100, 100);
    EXPECT_EQ(Pos(0), QPoint(8, -3));  // TopOffset - 60 twips
    EXPECT_EQ(Pos(1), QPoint(8 + 52 + 8, -3));
    bar->SetGroupGap(300);
    bar->SetGroupBreakTag(QStringLiteral("NUEVO"));
    EXPECT_EQ(Pos(1).x(), 8 + 52 + 8 + 20);
    // Fixed orientation.
    bar->SetHorizontal(false);
    EXPECT_EQ(Pos(1).x(), 8);
}

TEST_F(Layout, CaptionsAreFittedAndNeverBreak) {
    Crear(70, 900);
    bar->SetItemVisible(QStringLiteral("UNIDADNEGOCIO"), true);
    const QString unidad = bar->LblText(12)->Caption();
    EXPECT_TRUE(unidad.endsWith(QStringLiteral("..."))) << unidad.toStdString();
    EXPECT_FALSE(unidad.contains(QLatin1Char(' ')));
    bar->AddItem(QStringLiteral("CORTO"), QStringLiteral("Ir a"), QStringLiteral("x"));
    EXPECT_EQ(bar->LblText(19)->Caption(), QStringLiteral("Ir") + QChar(0xA0) + QStringLiteral("a"));
    bar->AddItem(QStringLiteral("VACIO"), QStringLiteral("   "), QStringLiteral("x"));
    EXPECT_EQ(bar->LblText(20)->Caption(), QString());
    bar->AddItem(QStringLiteral("LINEAS"), QStringLiteral("a\r\nb"), QStringLiteral("x"));
    // Carriage return and line feed are replaced one by one, so the pair leaves two no-break
    // spaces.
    EXPECT_EQ(bar->LblText(21)->Caption(),
              QStringLiteral("a") + QChar(0xA0) + QChar(0xA0) + QStringLiteral("b"));
}

TEST_F(Layout, CaptionOnlyTabsWrap) {
    Crear(300, 200);
    bar->SetSoloTitulo(true);
    // Tabs are at least 780 twips (52 pixels) wide, 90 apart, from 90 twips in.
    EXPECT_FALSE(bar->PicItem(0)->isVisibleTo(&*bar));
    EXPECT_TRUE(bar->LblText(0)->isVisibleTo(&*bar));
    EXPECT_EQ(bar->LblText(0)->pos(), QPoint(6, 3));
    int filas = 1;
    // Between the margins of 6 pixels 288 are left: five tabs of 52 with four gaps of 6 take 284,
    // a sixth would need 342, so seven tabs need at least a second row.
    for (int i = 1; i < 7; ++i)
        if (bar->LblText(i)->pos().y() > bar->LblText(i - 1)->pos().y()) ++filas;
    EXPECT_GT(filas, 1);
    for (int i = 0; i < 7; ++i) EXPECT_LE(bar->LblText(i)->geometry().right(), 300 - 6) << i;
}

TEST_F(Layout, TilesKeepTheirWidthAfterCaptionOnlyMode) {
    Crear(760, 65);
    bar->SetItemHeight(520);
    const int ancho = bar->PicItem(0)->width();
    EXPECT_EQ(ancho, 52);
    bar->SetSoloTitulo(true);
    bar->SetSoloTitulo(false);
    EXPECT_EQ(bar->PicItem(0)->width(), ancho);
    // 520 twips are 34.67 pixels, rounded up to 35.
    EXPECT_EQ(bar->PicItem(0)->height(), 35);
    // Every visible tile, GRABAR and CERRAR included, is inside the bar where it can be clicked.
    for (int i = 0; i < bar->ItemCount(); ++i) {
        if (!bar->Item(i).Visible) continue;
        // QRect::right() is the last column inside the rectangle, so the limit in a bar of 760 is
        // 759.
        EXPECT_LE(bar->PicItem(i)->geometry().right(), 760 - 1) << bar->Item(i).Key.toStdString();
    }
}

}  // namespace
