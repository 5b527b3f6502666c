#include "BarFixture.h"
#include "UtilTv.h"
#include "VbColor.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

using namespace bartest;

namespace {

class Iconos : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        imagenes = carpeta.file(QStringLiteral("img"));
        QDir().mkpath(imagenes);
        Png(QStringLiteral("NUEVO.png"), 64, 64, Qt::red);
        Png(QStringLiteral("NUEVO_dis.png"), 64, 64, Qt::gray);
        Png(QStringLiteral("BORRAR_over.png"), 16, 16, Qt::blue);
        Png(QStringLiteral("grabar.png"), 256, 128, Qt::green);
        Png(QStringLiteral("GRABAR_over.png"), 256, 128, Qt::yellow);
        Png(QStringLiteral("CERRAR.png"), 16, 16, Qt::magenta);
        Escribir(imagenes + QStringLiteral("/REPORTE.png"), "no es una imagen");
        bar.emplace();
        bar->resize(70, 700);
        bar->InitProperties();
        bar->LoadIconsFromFolder(imagenes);
    }
    void Png(const QString& nombre, int w, int h, Qt::GlobalColor color) const {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(imagenes + QLatin1Char('/') + nombre));
    }
    // The box of the pixels of one colour drawn on the item's icon surface.
    QRect Caja(int i, QColor color) const {
        const QImage& img = bar->ImgIcon(i)->Image();
        QRect caja;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == color) caja |= QRect(x, y, 1, 1);
        return caja;
    }
    void Sobre(int i) {
        QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(bar->PicItem(i), &e);
    }
    QString imagenes;
    std::optional<UtilTv> bar;
};

TEST_F(Iconos, FilesAreFoundByUpperCaseKeyAndState) {
    const QString base = imagenes + QLatin1Char('\\');
    EXPECT_EQ(bar->ImageFolder(), base);
    const BarItem& nuevo = bar->Item(0);
    EXPECT_EQ(nuevo.PngPath, base + QStringLiteral("NUEVO.png"));
    EXPECT_EQ(nuevo.PngDisPath, base + QStringLiteral("NUEVO_dis.png"));
    EXPECT_TRUE(nuevo.PngOverPath.isEmpty());
    EXPECT_TRUE(nuevo.HasPng);
    EXPECT_TRUE(bar->ImgIcon(0)->isVisibleTo(&*bar));
    EXPECT_EQ(nuevo.DrawnIconPath, nuevo.PngPath);
    // Disabled: the dis file, also when hovered, and also for a disabled bar.
    bar->SetItemEnabled(QStringLiteral("NUEVO"), false);
    EXPECT_EQ(bar->Item(0).DrawnIconPath, nuevo.PngDisPath);
    Sobre(0);
    EXPECT_EQ(bar->Item(0).DrawnIconPath, nuevo.PngDisPath);
    bar->SetItemEnabled(QStringLiteral("NUEVO"), true);
    EXPECT_EQ(bar->Item(0).DrawnIconPath, nuevo.PngPath);
    bar->SetEnabled(false);
    EXPECT_EQ(bar->Item(0).DrawnIconPath, nuevo.PngDisPath);
}

TEST_F(Iconos, TheOverFileServesHoveredAndActiveItemsOnly) {
    const QString base = imagenes + QLatin1Char('\\');
    EXPECT_EQ(bar->Item(6).PngPath, base + QStringLiteral("GRABAR.png"));
    Sobre(6);
    EXPECT_EQ(bar->Item(6).DrawnIconPath, base + QStringLiteral("GRABAR_over.png"));
    Sobre(0);
    EXPECT_EQ(bar->Item(6).DrawnIconPath, base + QStringLiteral("GRABAR.png"));
    bar->SetActive(QStringLiteral("GRABAR"));
    EXPECT_EQ(bar->Item(6).DrawnIconPath, base + QStringLiteral("GRABAR_over.png"));
    // Without a normal file the over file is never used.
    EXPECT_FALSE(bar->Item(1).HasPng);
    EXPECT_FALSE(bar->ImgIcon(1)->isVisibleTo(&*bar));
}

TEST_F(Iconos, PicturesAreScaledDownToFitTheTileAndCentred) {
    // The tile is 52 x 35 pixels: a 42-pixel icon would be cut, so icons get 31 at most (the tile
    // less a margin of 2 all round).
    EXPECT_EQ(bar->ImgIcon(6)->size(), QSize(52, 35));
    EXPECT_EQ(Caja(6, Qt::green), QRect(10, 9, 31, 16));
    EXPECT_EQ(Caja(7, Qt::magenta), QRect(17, 9, 16, 16));  // smaller: its own size
    bar->SetIconPx(20);
    EXPECT_EQ(Caja(6, Qt::green), QRect(16, 12, 20, 10));
    // Taller tiles take the icon size.
    bar->SetIconPx(42);
    bar->SetItemHeight(900);
    EXPECT_EQ(Caja(6, Qt::green), QRect(5, 19, 42, 21));
}

TEST_F(Iconos, HorizontalTilesShowTheWholeIcon) {
    // Horizontal tiles stand 3 pixels above the bar's top edge.
    bar->resize(760, 65);
    bar->LoadIconsFromFolder(imagenes);
    ASSERT_LT(bar->ImgIcon(7)->y(), 0);
    const QRect caja = Caja(7, Qt::magenta);
    EXPECT_EQ(caja.size(), QSize(16, 16));
    EXPECT_GE(caja.top() + bar->ImgIcon(7)->y(), 0);
    EXPECT_EQ(Caja(6, Qt::green).size(), QSize(28, 14));
    EXPECT_GE(Caja(6, Qt::green).top() + bar->ImgIcon(6)->y(), 2);
}

TEST_F(Iconos, AFileThatCannotBeReadShowsTheBuiltInIcon) {
    const BarItem& reporte = bar->Item(2);
    EXPECT_FALSE(reporte.HasPng);
    EXPECT_FALSE(bar->ImgIcon(2)->isVisibleTo(&*bar));
    EXPECT_FALSE(bar->PicItem(2)->Picture().isNull());
    // The tile shows white strokes of the icon, the caption sits below it.
    const QImage& img = bar->PicItem(2)->Image();
    int blancos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() > 200) ++blancos;
    EXPECT_GT(blancos, 40);
    EXPECT_GT(bar->LblText(2)->y(), bar->PicItem(2)->geometry().bottom());
}

TEST_F(Iconos, OtherPictureFilesAreNotLookedFor) {
    // Only PNG names count; a folder that does not exist falls back to the program's folders.
    bar->LoadIconsFromFolder(carpeta.file(QStringLiteral("no_existe")));
    EXPECT_FALSE(bar->Item(0).HasPng);
    EXPECT_TRUE(bar->Item(0).PngPath.isEmpty());
    // An item added later finds its file in the folder of the bar.
    bar->LoadIconsFromFolder(imagenes);
    bar->ClearItems();
    bar->AddItem(QStringLiteral("cerrar"), QStringLiteral("Salir"));
    EXPECT_TRUE(bar->Item(0).HasPng);
    EXPECT_EQ(Caja(0, Qt::magenta), QRect(17, 9, 16, 16));
}

}  // namespace
