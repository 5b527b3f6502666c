/*
 * Paints real bars into images and checks their pixels, so that a mark which is set but cut off,
 * hidden or drawn in the wrong place makes a test fail. Render draws a folder of PNG icons for its
 * bars, while Aspecto uses the built-in icons and goes through the dark look and styles 1 to 5.
 * The tests take positions and colours from the bar's own parts, grab the bar and look for them in
 * the image. Changes such as hover are judged by comparing grabs taken before and after.
 */
#include "BarFixture.h"
#include "UtilTv.h"
#include "VbColor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

using namespace bartest;

namespace {

// Bars rendered as a user sees them.
class Render : public BarTest {
protected:
    void SetUp() override {
        // Must come first: drawing text on an image needs the application that the base SetUp
        // provides.
        BarTest::SetUp();
        imagenes = carpeta.file(QStringLiteral("img_menu"));
        QDir().mkpath(imagenes);
        Icono(QStringLiteral("NUEVO"), Qt::white, QStringLiteral("+"));
        Icono(QStringLiteral("GRABAR"), QColor(120, 220, 120), QStringLiteral("G"));
        Icono(QStringLiteral("GRABAR_over"), QColor(255, 255, 160), QStringLiteral("G"));
        Icono(QStringLiteral("CERRAR"), QColor(240, 120, 120), QStringLiteral("x"));
    }
    // Draws a rounded square of 52 pixels on a transparent 64 pixel canvas, which leaves 6 clear
    // on each side, with a letter in the middle. The file name is the item's key, under which
    // LoadIconsFromFolder is expected to find it.
    void Icono(const QString& nombre, QColor color, const QString& letra) const {
        QImage img(64, 64, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(6, 6, 52, 52), 12, 12);
        p.setPen(Qt::black);
        QFont f = p.font();
        f.setPixelSize(36);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(6, 6, 52, 52), Qt::AlignCenter, letra);
        // The painter must let go of the image before it is saved.
        p.end();
        ASSERT_TRUE(img.save(imagenes + QLatin1Char('/') + nombre + QStringLiteral(".png")));
    }
    // The picture is saved only when VQ_RENDER_FOLDER names a folder for it.
    static QImage Grabar(UtilTv& bar, const QString& nombre) {
        bar.show();
        // The tests use widget geometry directly as image coordinates, which holds at a device
        // pixel ratio of 1.
        const QImage img = bar.grab().toImage();
        // Hides the fixture's member of the same name: the picture goes to the folder named by the
        // variable, not to the temporary one.
        const QString carpeta = qEnvironmentVariable("VQ_RENDER_FOLDER");
        if (!carpeta.isEmpty())
            img.save(carpeta + QStringLiteral("/utiltv_") + nombre + QStringLiteral(".png"));
        return img;
    }
    QString imagenes;
};

TEST_F(Render, VerticalBarWithIconsBadgesAndMarks) {
    UtilTv bar;
    bar.resize(70, 640);
    bar.InitProperties();
    bar.LoadIconsFromFolder(imagenes);
    bar.SetItemBadge(QStringLiteral("GRABAR"), 3);
    bar.SetItemAttention(QStringLiteral("BORRAR"), true);
    bar.SetItemVisible(QStringLiteral("IMPRESORA"), true);
    bar.SetItemChecked(QStringLiteral("IMPRESORA"), true);
    bar.SetActive(QStringLiteral("GRABAR"));
    const QImage img = Grabar(bar, QStringLiteral("vertical"));
    // The badge sits on the GRABAR tile in its blue.
    const QRect badge = bar.LblBadge(6)->geometry();
    // Looks one pixel inside the corner, clear of the digit in the middle. The colour has red in
    // its low byte, so rgb(0, 120, 215) is 256 * 120 + 65536 * 215 = 14120960, which ColorFromVb
    // turns into a QColor.
    EXPECT_EQ(img.pixelColor(badge.left() + 1, badge.top() + 1), vb::ColorFromVb(rgb(0, 120, 215)));
    // The PNG icon is drawn in the tile, the caption below it.
    EXPECT_GT(bar.LblText(0)->geometry().top(), bar.PicItem(0)->geometry().bottom());
}

TEST_F(Render, HorizontalCaptionOnlyAndDarkBars) {
    UtilTv h;
    // No call sets the direction; it follows from the size, here much wider than high.
    h.resize(720, 65);
    h.InitProperties();
    h.LoadIconsFromFolder(imagenes);
    const QImage ih = Grabar(h, QStringLiteral("horizontal"));
    // This point is near the lower right corner, beyond the last tile, where the bar's bare
    // background shows.
    EXPECT_EQ(ih.pixelColor(700, 60), vb::ColorFromVb(h.BackColor()));

    UtilTv tabs;
    tabs.resize(420, 60);
    tabs.InitProperties();
    tabs.SetSoloTitulo(true);
    tabs.SetActive(QStringLiteral("REPORTE"));
    Grabar(tabs, QStringLiteral("solotitulo"));

    UtilTv oscura;
    oscura.resize(90, 500);
    oscura.InitProperties();
    oscura.SetImageFolder(imagenes);
    oscura.SetEstiloDuskel(true);
    oscura.LoadDuskelSample();
    const QImage io = Grabar(oscura, QStringLiteral("oscura"));
    // Beyond the band of 1020 twips the outer area is lighter.
    EXPECT_EQ(io.pixelColor(80, 400), vb::ColorFromVb(UtilTv::ShadeColor(rgb(52, 52, 52), 28)));
}

// The pixels of a tile that differ from its colour: the icon (and any mark drawn on it).
QRect Trazo(const QImage& img, const QRect& tile, QColor fondo) {
    // Starts as a null rectangle, so the first differing pixel becomes the box and later ones
    // widen it. If nothing differs it stays null with height 0, which fails the size check of the
    // caller.
    QRect caja;
    for (int y = tile.top(); y <= tile.bottom(); ++y)
        for (int x = tile.left(); x <= tile.right(); ++x)
            if (img.pixelColor(x, y) != fondo) caja |= QRect(x, y, 1, 1);
    return caja;
}

// Counts the pixels that differ inside the zone. The zone must lie within both images, which is
// why callers cut it to the bar's rectangle first.
int Diferentes(const QImage& a, const QImage& b, const QRect& zona) {
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y)) ++n;
    return n;
}

// The bar without icon files, as it ships: each of the five styles and the dark look.
class Aspecto : public Render {
protected:
    // Builds and shows a bar that the caller owns. Style 0 stands for the dark look and 1 to 5 for
    // the colour styles, the same numbering that Nombre turns into text. No icon folder is given,
    // so the built-in icons are drawn.
    std::unique_ptr<UtilTv> Barra(int estilo, QSize tamano) {
        auto b = std::make_unique<UtilTv>();
        b->resize(tamano);
        b->InitProperties();
        if (estilo == 0) {
            b->AplicarEstiloDuskel(true, 42);
        } else {
            int n = estilo;
            b->ApplyColorStyle(n);
        }
        b->show();
        return b;
    }
    static QString Nombre(int estilo) {
        return estilo == 0 ? QStringLiteral("oscuro") : QStringLiteral("estilo%1").arg(estilo);
    }
    // Sends the move straight to the widget, so no real pointer is needed. The event is handled
    // before the call returns, and the hover state can be read right after it.
    static void Mover(QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    const QSize vertical{70, 640};
    const QSize horizontal{560, 65};
};

TEST_F(Aspecto, EveryTileShowsItsWholeBuiltInIcon) {
    for (int estilo = 0; estilo <= 5; ++estilo)
        for (QSize tamano : {vertical, horizontal}) {
            auto b = Barra(estilo, tamano);
            const QImage img = b->grab().toImage();
            for (int i = 0; i < b->ItemCount(); ++i) {
                if (!b->Item(i).Visible) continue;
                // A tile can reach outside the bar, and pixels there are not in the image, so just
                // the part inside is examined.
                const QRect tile = b->PicItem(i)->geometry().intersected(b->rect());
                const QRect trazo = Trazo(img, tile, vb::ColorFromVb(b->PicItem(i)->BackColor()));
                const std::string donde = Nombre(estilo).toStdString() + " " +
                                          std::to_string(tamano.width()) + " " + b->Item(i).Key.toStdString();
                // An icon of a good size, clear of the tile's edges, and the caption below it.
                EXPECT_GE(trazo.height(), 20) << donde;
                EXPECT_TRUE(tile.adjusted(1, 1, -1, -1).contains(trazo)) << donde;
                EXPECT_GT(b->LblText(i)->y(), b->PicItem(i)->geometry().bottom()) << donde;
                EXPECT_TRUE(b->LblText(i)->isVisibleTo(b.get())) << donde;
            }
        }
}

TEST_F(Aspecto, TheBadgeTextFitsItsBox) {
    auto b = Barra(2, vertical);
    for (int cuenta : {7, 42, 100}) {
        b->SetItemBadge(QStringLiteral("GRABAR"), cuenta);
        b->SetActive(QStringLiteral("NUEVO"));  // the badge text follows at the next paint
        vb::Label* badge = b->LblBadge(6);
        ASSERT_TRUE(badge->isVisibleTo(b.get()));
        EXPECT_LE(QFontMetricsF(badge->font()).horizontalAdvance(badge->Caption()), badge->width()) << cuenta;
        // Grabs the label alone, so coordinates count from the badge's own corner and its sides
        // are the image's sides.
        const QImage img = badge->grab().toImage();
        QRect texto;
        // Light pixels are taken as text. A blue like (0, 120, 215) has lightness (215 + 0) / 2 =
        // 107, well under 170, while white has 255.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() > 170) texto |= QRect(x, y, 1, 1);
        // Text drawn, and nothing of it cut at the box's sides.
        EXPECT_FALSE(texto.isEmpty()) << cuenta;
        EXPECT_GE(texto.left(), 1) << cuenta;
        EXPECT_LE(texto.right(), img.width() - 2) << cuenta;
        EXPECT_GE(texto.top(), 0) << cuenta;
        EXPECT_LE(texto.bottom(), img.height() - 1) << cuenta;
        // The longest text must fill at least half of the box, so a fit reached by shrinking it
        // too far, or by losing characters, fails.
        if (cuenta == 100) {
            EXPECT_GE(texto.width(), img.width() / 2);
        }
    }
    EXPECT_EQ(b->LblBadge(6)->Caption(), QStringLiteral("99+"));
}

TEST_F(Aspecto, HoverAndTheActiveItemShowInEveryStyle) {
    for (int estilo = 0; estilo <= 5; ++estilo)
        for (QSize tamano : {vertical, horizontal}) {
            auto b = Barra(estilo, tamano);
            const std::string donde = Nombre(estilo).toStdString() + " " + std::to_string(tamano.width());
            // Covers the tile and its marker bar together, since hover and the active item may
            // change either one.
            const QRect zona =
                b->PicItem(1)->geometry().united(b->LblBar(1)->geometry()).intersected(b->rect());
            const QImage normal = b->grab().toImage();
            Mover(b->PicItem(1));
            ASSERT_EQ(b->HoverIndex(), 1);
            const QImage sobre = b->grab().toImage();
            EXPECT_GT(Diferentes(normal, sobre, zona), 100) << donde;
            // A move over the bar itself ends the hover. No difference may remain, which also
            // keeps the first grab valid as the reference for the active item below.
            Mover(b.get());
            EXPECT_EQ(Diferentes(normal, b->grab().toImage(), zona), 0) << donde;
            // The active item: its marker bar in the style's colour beside the tile.
            b->SetActive(QStringLiteral("BORRAR"));
            const QImage activo = b->grab().toImage();
            EXPECT_GT(Diferentes(normal, activo, zona), 100) << donde;
            ASSERT_TRUE(b->LblBar(1)->isVisibleTo(b.get())) << donde;
            const QRect marca = b->LblBar(1)->geometry().intersected(b->rect());
            EXPECT_EQ(activo.pixelColor(marca.center()), vb::ColorFromVb(b->ActiveBarColor())) << donde;
            // The first item is not active, so its marker must stay hidden.
            EXPECT_FALSE(b->LblBar(0)->isVisibleTo(b.get())) << donde;
        }
}

TEST_F(Aspecto, MarksOfHorizontalTilesAreWhole) {
    auto b = Barra(2, horizontal);
    b->SetItemAttention(QStringLiteral("BORRAR"), true);
    b->SetItemVisible(QStringLiteral("IMPRESORA"), true);
    const QImage img = b->grab().toImage();
    // Boxes in the pixels of tile i that have exactly this colour. Smoothed edge pixels are blends
    // and do not count, so the box can be slightly smaller than the mark.
    auto caja = [&](int i, QColor color) {
        const QRect tile = b->PicItem(i)->geometry().intersected(b->rect());
        QRect c;
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            for (int x = tile.left(); x <= tile.right(); ++x)
                if (img.pixelColor(x, y) == color) c |= QRect(x, y, 1, 1);
        return c;
    };
    // The case under test: the tile starts above the bar's top edge, so a mark placed from the
    // tile's own corner would lose its upper part. Without this the checks below would prove
    // little.
    ASSERT_LT(b->PicItem(1)->y(), 0);
    // The attention dot must leave the top row free and be at least 7 pixels high, which a dot cut
    // by the edge would miss.
    const QRect punto = caja(1, QColor(220, 64, 64));
    EXPECT_GE(punto.top(), 1);
    EXPECT_GE(punto.height(), 7);
    // The box of IMPRESORA may start on the top row, but must show at least 15 rows.
    const QRect marco = caja(b->FindItem(QStringLiteral("IMPRESORA")), QColor(238, 238, 238));
    EXPECT_GE(marco.top(), 0);
    EXPECT_GE(marco.height(), 15);
}

TEST_F(Aspecto, CaptionsOfTilesWithoutIconsKeepClearOfTheMarks) {
    auto b = Barra(2, vertical);
    // The three added items have no icon, so their captions are drawn inside the tiles. Each tile
    // carries a different mark: a box, a badge and an attention dot.
    b->AddItem(QStringLiteral("FILTRO"), QStringLiteral("Filtro"), {}, true);
    b->AddItem(QStringLiteral("AVISOS"), QStringLiteral("Avisos"));
    b->SetItemBadge(QStringLiteral("AVISOS"), 100);
    b->AddItem(QStringLiteral("NOTAS"), QStringLiteral("Notas"));
    b->SetItemAttention(QStringLiteral("NOTAS"), true);
    const QImage img = b->grab().toImage();
    for (const char* clave : {"FILTRO", "AVISOS", "NOTAS"}) {
        const int i = b->FindItem(QLatin1String(clave));
        const QRect tile = b->PicItem(i)->geometry();
        QRect marca;
        // A badge is a label with its own geometry; the box and the dot are painted into the tile
        // and have to be found by colour.
        if (b->Item(i).Badge > 0)
            marca = b->LblBadge(i)->geometry();
        else
            for (int y = tile.top(); y <= tile.bottom(); ++y)
                for (int x = tile.left(); x <= tile.right(); ++x) {
                    // The box's lines and the dot are drawn in these colours; a lone pixel of the same
                    // colour in the caption's smoothed edges is no part of them.
                    const auto deMarca = [&](int px, int py) {
                        // Neighbours of a pixel at the image's edge can lie outside it and must
                        // not be read.
                        if (!img.rect().contains(px, py)) return false;
                        const QColor c = img.pixelColor(px, py);
                        return c == QColor(238, 238, 238) || c == QColor(220, 64, 64);
                    };
                    if (deMarca(x, y) && (deMarca(x - 1, y) || deMarca(x + 1, y) || deMarca(x, y - 1) ||
                                          deMarca(x, y + 1)))
                        marca |= QRect(x, y, 1, 1);
                }
        QRect texto;
        // The limit of 242 is just above the 238 of the box's lines, so these are not taken for
        // text. The mark's whole area is left out too, because a badge's digits are as light as
        // the caption.
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            for (int x = tile.left(); x <= tile.right(); ++x)
                if (img.pixelColor(x, y).lightness() > 242 && !marca.contains(x, y))
                    texto |= QRect(x, y, 1, 1);
        // Both boxes must exist before they are compared: a null rectangle has bottom -1, so a
        // missing mark would let the check below pass.
        ASSERT_FALSE(marca.isEmpty()) << clave;
        ASSERT_FALSE(texto.isEmpty()) << clave;
        // The caption may start on the mark's last row at the earliest, because bottom() is the
        // last row inside the rectangle.
        EXPECT_GE(texto.top(), marca.bottom()) << clave;
    }
}

// Run with VQ_RENDER_FOLDER=docs to refresh the pictures of the README.
TEST_F(Aspecto, Screenshots) {
    // Six looks in two sizes give twelve pictures, each with every mark, a disabled item, an
    // active one and one under the pointer. Style 3 at 520 by 65 is saved as
    // utiltv_estilo3_horizontal.png.
    for (int estilo = 0; estilo <= 5; ++estilo)
        for (QSize tamano : {QSize(70, 600), QSize(520, 65)}) {
            auto b = Barra(estilo, tamano);
            b->SetItemVisible(QStringLiteral("IMPRESORA"), true);
            b->SetItemChecked(QStringLiteral("IMPRESORA"), true);
            b->SetItemAttention(QStringLiteral("BORRAR"), true);
            b->SetItemBadge(QStringLiteral("CONSULTAR"), 100);
            b->SetItemBadge(QStringLiteral("GRABAR"), 3);
            b->SetItemEnabled(QStringLiteral("CANCELAR"), false);
            b->SetActive(QStringLiteral("GRABAR"));
            Mover(b->PicItem(2));
            const QImage img =
                Grabar(*b, Nombre(estilo) + (tamano.width() > 100 ? QStringLiteral("_horizontal")
                                                                  : QStringLiteral("_vertical")));
            // Checked even when no folder is named, so an ordinary run still builds and paints
            // each bar.
            EXPECT_EQ(img.size(), tamano);
        }
}

}  // namespace
