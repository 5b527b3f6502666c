#include "GlifosDirectos.h"
#include "Application.h"
#include "Capturas.h"
#include "EtiquetaLlana.h"
#include "FlexGrid.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QWindow>
#include <functional>

namespace {

// Texts of every kind a grid shows: words with accents, amounts (right-aligned, so at fractions of
// a pixel), kerned pairs, and texts the glyph table leaves to the layout.
const QString kTextos[] = {
    QStringLiteral("Caja y bancos"),
    QStringLiteral("CONDICIóN IVA ñandú Ñuñoa àéîõü"),
    QStringLiteral("1.234.567,89"),
    QStringLiteral("-0,01"),
    QStringLiteral("AVATAR Tá To Wa Ya LT P. F, r. y."),
    QStringLiteral("«¿Cuánto?» 50% — ½ ± 3°"),
    QStringLiteral("Un detalle largo que no cabe en la columna del importe"),
    QStringLiteral("Cafe\u0301 con acento aparte"),
    QStringLiteral("11301"),
    QStringLiteral("IVA Débito Fiscal"),
};
constexpr int kFilas = int(std::size(kTextos));

void Llenar(vb::FlexGrid& g) {
    g.SetCols(4);
    g.SetRows(kFilas + 1);
    g.SetColWidth(0, 300);
    g.SetColWidth(1, 4200);
    g.SetColWidth(2, 1300);
    g.SetColWidth(3, 2400);
    for (int r = 1; r <= kFilas; ++r)
        for (int c = 1; c < 4; ++c) g.SetTextMatrix(r, c, kTextos[(r + c) % kFilas]);
    for (int r = 1; r <= kFilas; ++r) {
        g.SetRow(r);
        g.SetCol(2);
        g.SetCellAlignment(7);
        g.SetCol(3);
        g.SetCellAlignment(4);
    }
    g.SetAlternateRowBackColor(0xF0E0D0, kFilas + 1);
    g.SetRow(4);
    g.SetCol(1);
    g.SetCellFontBold(true);
    g.SetRow(5);
    g.SetCol(2);
    g.SetCellBackColor(0xE8E8C0);
    g.SetCellForeColor(0x2020C0);
    g.SetRow(2);
    g.SetCol(1);
}

// A window with a grid and a button laid over part of it, as a form lays its controls.
struct Ventana {
    QWidget w;
    vb::FlexGrid* g = new vb::FlexGrid(&w);
    QPushButton* b = new QPushButton(QStringLiteral("Aceptar"), &w);
    explicit Ventana(const QFont& fuente) {
        w.resize(640, 360);
        g->setFont(fuente);
        g->setGeometry(11, 9, 600, 300);
        Llenar(*g);
        b->setGeometry(200, 120, 120, 26);
        b->raise();
        w.show();
        QApplication::setActiveWindow(&w);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QImage Captura() { return vqtest::EnLaVentana(w, w); }
    // The grid painted again, whole or where `zona` (viewport coordinates) needs it.
    QImage Repintar(bool directo, const QRect& zona = QRect()) {
        vb::GlifosDirectos::Activar(directo);
        if (zona.isNull())
            g->viewport()->repaint();
        else
            g->viewport()->repaint(zona);
        vb::GlifosDirectos::Activar(true);
        return Captura();
    }
};

::testing::AssertionResult Iguales(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex
                                                     << a.pixel(x, y) << " against " << b.pixel(x, y);
    return ::testing::AssertionSuccess();
}

// Glyphs put straight into the window's image fall where the painter puts them, blended as it
// blends them: the grid whole, a strip that cuts through its texts, a corner under the button laid
// over it, and scrolled sideways (texts that begin left of the view); in several fonts.
TEST(GlifosDirectos, EnLaVentanaSonLosPixelesDelPintor) {
    vqtest::EnsureApplication();
    const QFont fuentes[] = {vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25),
                             vb::MakeFont(QStringLiteral("Courier"), 9.75),
                             vb::MakeFont(QStringLiteral("Arial"), 12)};
    for (const bool ocho : {true, false})
        for (const QFont& fuente : fuentes) {
            vb::GlifosDirectos::DeOcho(ocho);
            Ventana v(fuente);
            ASSERT_TRUE(v.w.windowHandle()->isExposed());
            const qint64 antes = vb::GlifosDirectos::Dibujados();
            const QImage pintor = v.Repintar(false);
            EXPECT_EQ(vb::GlifosDirectos::Dibujados(), antes);
            EXPECT_TRUE(Iguales(v.Repintar(true), pintor)) << fuente.family().toStdString() << ", whole";
            EXPECT_GT(vb::GlifosDirectos::Dibujados(), antes + kFilas)
                << "the texts went through the painter";
            // A strip a few pixels high and another narrow one, through the middle of the texts: on what the
            // painter left, a glyph drawn past either would be blended twice.
            for (const QRect& zona : {QRect(0, 60, 600, 5), QRect(37, 0, 3, 300), QRect(150, 100, 200, 50)})
                EXPECT_TRUE(Iguales(v.Repintar(true, zona), pintor)) << fuente.family().toStdString();
            v.g->horizontalScrollBar()->setValue(v.g->horizontalScrollBar()->maximum());
            QApplication::processEvents();
            const QImage corrido = v.Repintar(false);
            EXPECT_TRUE(Iguales(v.Repintar(true), corrido)) << fuente.family().toStdString() << ", scrolled";
        }
    vb::GlifosDirectos::DeOcho(true);
}

// Drawn into an image of either format at an offset, with the device's origin elsewhere than the
// grid's, the same; and where the way cannot be exact (a scaled painter, a painter's own clip, a
// translucent text) the painter draws.
TEST(GlifosDirectos, EnUnaImagenYDondeSoloElPintorPuede) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    g.resize(600, 300);
    Llenar(g);
    // Rows blended eight pixels at a time where the processor can, and four at a time.
    for (const bool ocho : {true, false})
        for (const QImage::Format formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            vb::GlifosDirectos::DeOcho(ocho);
            const auto pintar = [&](bool directo) {
                QImage img(640, 340, formato);
                img.fill(QColor(0x40, 0x80, 0xC0));
                vb::GlifosDirectos::Activar(directo);
                g.render(&img, QPoint(13, 7));
                vb::GlifosDirectos::Activar(true);
                return img;
            };
            const qint64 antes = vb::GlifosDirectos::Dibujados();
            const QImage pintor = pintar(false);
            EXPECT_TRUE(Iguales(pintar(true), pintor)) << formato;
            EXPECT_GT(vb::GlifosDirectos::Dibujados(), antes);
            // Only a part asked for, cutting through texts: nothing drawn outside it.
            const QRegion parte = QRegion(40, 50, 300, 7) + QRegion(200, 0, 5, 300);
            const auto pintarParte = [&](bool directo) {
                QImage img(640, 340, formato);
                img.fill(QColor(0x40, 0x80, 0xC0));
                vb::GlifosDirectos::Activar(directo);
                g.render(&img, QPoint(13, 7), parte);
                vb::GlifosDirectos::Activar(true);
                return img;
            };
            EXPECT_TRUE(Iguales(pintarParte(true), pintarParte(false))) << formato << ", a part";
        }
    vb::GlifosDirectos::DeOcho(true);

    QRawFont raw = QRawFont::fromFont(g.font());
    vb::GlifosDirectos directos(raw);
    const QList<quint32> glifos = raw.glyphIndexesForString(QStringLiteral("Caja"));
    const std::vector<QPointF> pos = {{0, 0}, {7.25, 0}, {13.5, 0}, {17.75, 0}};
    QImage img(80, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRect caja(0, 0, 80, 30);
    const auto puede = [&](const std::function<void(QPainter&)>& preparar, const QColor& color = Qt::black) {
        QPainter p(&img);
        preparar(p);
        return directos.Dibujar(&p, glifos.constData(), pos.data(), int(pos.size()), QPointF(4, 20), color,
                                caja);
    };
    EXPECT_TRUE(puede([](QPainter&) {}));
    EXPECT_FALSE(puede([](QPainter& p) { p.scale(2, 2); }));
    EXPECT_FALSE(puede([](QPainter& p) { p.translate(0.5, 0); }));
    EXPECT_FALSE(puede([](QPainter& p) { p.setClipRect(0, 0, 10, 10); }));
    EXPECT_FALSE(puede([](QPainter& p) { p.setOpacity(0.5); }));
    EXPECT_FALSE(puede([](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }));
    EXPECT_FALSE(puede([](QPainter&) {}, QColor(0, 0, 0, 128)));
    QImage indexada(80, 30, QImage::Format_RGB16);
    indexada.fill(Qt::white);
    QPainter p(&indexada);
    EXPECT_FALSE(directos.Dibujar(&p, glifos.constData(), pos.data(), int(pos.size()), QPointF(4, 20),
                                  Qt::black, caja));
}

// The entry's labels put their lines down the same way, where a label's own paint puts them.
TEST(GlifosDirectos, LasEtiquetasComoUnaEtiqueta) {
    vqtest::EnsureApplication();
    const QString texto = QStringLiteral(
        "Fecha         : 04/01/2021\nNumero Asiento: 01-00000002\nConcepto      : Factura A - Castillo "
        "Hnos.");
    vb::EtiquetaLlana llana;
    QLabel comun;
    for (QLabel* l : {static_cast<QLabel*>(&llana), &comun}) {
        l->setFont(vb::MakeFont(QStringLiteral("Courier"), 9.75));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setText(texto);
        l->resize(420, 70);
    }
    const auto pintar = [](QLabel& l) {
        QImage img(l.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        l.render(&img);
        return img;
    };
    const qint64 antes = vb::GlifosDirectos::Dibujados();
    EXPECT_TRUE(Iguales(pintar(llana), pintar(comun)));
    EXPECT_EQ(vb::GlifosDirectos::Dibujados(), antes + 1);
}

}  // namespace
