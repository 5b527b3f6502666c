#include "BarFixture.h"
#include "UtilTv.h"
#include "VbColor.h"

#include <QDir>
#include <QPainter>

using namespace bartest;

namespace {

// Bars rendered as a user sees them.
class Render : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        imagenes = carpeta.file(QStringLiteral("img_menu"));
        QDir().mkpath(imagenes);
        Icono(QStringLiteral("NUEVO"), Qt::white, QStringLiteral("+"));
        Icono(QStringLiteral("GRABAR"), QColor(120, 220, 120), QStringLiteral("G"));
        Icono(QStringLiteral("GRABAR_over"), QColor(255, 255, 160), QStringLiteral("G"));
        Icono(QStringLiteral("CERRAR"), QColor(240, 120, 120), QStringLiteral("x"));
    }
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
        p.end();
        ASSERT_TRUE(img.save(imagenes + QLatin1Char('/') + nombre + QStringLiteral(".png")));
    }
    // The picture is saved only when VQ_RENDER_FOLDER names a folder for it.
    static QImage Grabar(UtilTv& bar, const QString& nombre) {
        bar.show();
        const QImage img = bar.grab().toImage();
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
    EXPECT_EQ(img.pixelColor(badge.left() + 1, badge.top() + 1), vb::ColorFromVb(rgb(0, 120, 215)));
    // The PNG icon is drawn in the tile, the caption below it.
    EXPECT_GT(bar.LblText(0)->geometry().top(), bar.PicItem(0)->geometry().bottom());
}

TEST_F(Render, HorizontalCaptionOnlyAndDarkBars) {
    UtilTv h;
    h.resize(720, 65);
    h.InitProperties();
    h.LoadIconsFromFolder(imagenes);
    const QImage ih = Grabar(h, QStringLiteral("horizontal"));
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

}  // namespace
