#include "CellDelegate.h"
#include "Application.h"
#include "FlexGrid.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QString>

namespace {

// One text a row, in a wide left column, a narrow right-aligned one and a centred one: plain and
// accented words, amounts, pairs the font kerns or may join, blanks around a word, texts cut to the
// column, and characters the glyph table must leave to the text layout (a combining mark, another
// script, a tab).
const QString kTextos[] = {
    QStringLiteral("Caja y bancos"),
    QStringLiteral("CONDICIóN IVA ñandú Ñuñoa àéîõü"),
    QStringLiteral("1.234.567,89"),
    QStringLiteral("-0,01"),
    QStringLiteral("AVATAR Tá To Wa Ya LT P. F, r. y."),
    QStringLiteral("office affix fluff ffl fi"),
    QStringLiteral("caja  "),
    QStringLiteral("  sangría"),
    QStringLiteral("   "),
    QStringLiteral("Un detalle largo que no cabe en la columna del importe"),
    QStringLiteral("Cafe\u0301 con acento aparte"),
    QStringLiteral("שלום 123"),
    QStringLiteral("a\tb"),
    QStringLiteral("«¿Cuánto?» 50% — ½ ± 3°"),
    QStringLiteral("11301"),
};
constexpr int kFilas = int(std::size(kTextos));

// The grid drawn whole, with every text drawn either way.
QImage Pintar(vb::FlexGrid& g, bool tabla) {
    vb::CellDelegate::SetGlyphTable(tabla);
    const QImage imagen = g.grab().toImage();
    vb::CellDelegate::SetGlyphTable(true);
    return imagen;
}

// The same on a screen of twice the density.
QImage PintarDoble(vb::FlexGrid& g, bool tabla) {
    vb::CellDelegate::SetGlyphTable(tabla);
    QImage imagen(g.size() * 2, QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(2);
    imagen.fill(Qt::white);
    g.render(&imagen);
    vb::CellDelegate::SetGlyphTable(true);
    return imagen;
}

void Llenar(vb::FlexGrid& g) {
    g.SetCols(4);
    g.SetRows(kFilas + 1);
    g.SetColWidth(0, 300);
    g.SetColWidth(1, 5200);
    g.SetColWidth(2, 1100);
    g.SetColWidth(3, 2400);
    for (int r = 1; r <= kFilas; ++r)
        for (int c = 1; c < 4; ++c) g.SetTextMatrix(r, c, kTextos[r - 1]);
    for (int r = 1; r <= kFilas; ++r) {
        g.SetRow(r);
        g.SetCol(2);
        g.SetCellAlignment(7);  // right, centre
        g.SetCol(3);
        g.SetCellAlignment(4);  // centre, centre
    }
    // Shaded even rows, a bold cell, a coloured one, and the current (selected) cell on a plain text.
    g.SetAlternateRowBackColor(0xF0E0D0, kFilas + 1);
    g.SetRow(3);
    g.SetCol(1);
    g.SetCellFontBold(true);
    g.SetRow(5);
    g.SetCol(2);
    g.SetCellFontBold(true);
    g.SetCellBackColor(0xE8E8C0);
    g.SetRow(1);
    g.SetCol(1);
}

void Comparar(vb::FlexGrid& g, const char* caso) {
    const QImage capas = Pintar(g, false);
    const QImage tabla = Pintar(g, true);
    // Twice: the second draw comes from what the first measured.
    const QImage otra = Pintar(g, true);
    ASSERT_EQ(capas.size(), tabla.size()) << caso;
    EXPECT_TRUE(PintarDoble(g, false) == PintarDoble(g, true)) << caso << ", twice the density";
    for (int y = 0; y < capas.height(); ++y)
        for (int x = 0; x < capas.width(); ++x)
            if (capas.pixel(x, y) != tabla.pixel(x, y) || capas.pixel(x, y) != otra.pixel(x, y)) {
                const int fila = g.rowAt(y - g.horizontalHeader()->height());
                ADD_FAILURE() << caso << ": pixel " << x << "," << y << " differs, text \""
                              << (fila >= 0 && fila < kFilas ? kTextos[fila].toStdString() : std::string())
                              << "\"";
                return;
            }
}

TEST(CellDelegate, TextsFromTheGlyphTableMatchTheirLayoutPixelForPixel) {
    vqtest::EnsureApplication();
    const struct {
        const char* caso;
        const char* familia;
        double puntos;
        bool negrita;
    } fuentes[] = {
        {"grid font", "MS Sans Serif", 8.25, false},
        {"bold grid font", "MS Sans Serif", 8.25, true},
        {"fixed pitch", "Courier", 9.75, false},
        {"larger", "Arial", 12, false},
    };
    for (const auto& f : fuentes) {
        vb::FlexGrid g;
        QFont fuente = vb::MakeFont(QString::fromLatin1(f.familia), f.puntos);
        fuente.setBold(f.negrita);
        g.setFont(fuente);
        g.resize(700, 420);
        Llenar(g);
        Comparar(g, f.caso);
    }
}

TEST(CellDelegate, PlainTextsAreDrawnFromTheTableAndTheRestFromTheirLayout) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    g.resize(500, 200);
    g.SetCols(2);
    g.SetRows(6);
    g.SetColWidth(1, 6000);
    // Two plain texts, a bold amount; a pair the font joins into one glyph, and a combining mark.
    g.SetTextMatrix(1, 1, QStringLiteral("Caja y bancos"));
    g.SetTextMatrix(2, 1, QStringLiteral("Proveedores del exterior: ñandú"));
    g.SetTextMatrix(3, 1, QStringLiteral("1.234,50"));
    g.SetRow(3);
    g.SetCol(1);
    g.SetCellFontBold(true);
    g.SetTextMatrix(4, 1, QStringLiteral("office"));
    g.SetTextMatrix(5, 1, QStringLiteral("Cafe\u0301"));
    const qint64 antes = vb::CellDelegate::DrawnFromTable();
    Pintar(g, true);
    EXPECT_EQ(vb::CellDelegate::DrawnFromTable() - antes, 3);
    Pintar(g, false);
    EXPECT_EQ(vb::CellDelegate::DrawnFromTable() - antes, 3);
}

// The grid's lines are drawn by the grid itself (in bands Qt's raster engine draws without its thread
// pool, as filled one-pixel rects): every pixel where the view would draw them and as it would blend
// them, on a short grid, a long one scrolled both ways, with hidden columns and rows, right to left,
// and in a translucent colour (crossings blended as the view blends them).
TEST(CellDelegate, GridLinesFallWhereTheViewDrawsThem) {
    vqtest::EnsureApplication();
    struct Caso {
        const char* caso;
        int filas;
        bool desplazada;
        bool ocultas;
        bool rtl = false;
        const char* color = nullptr;
    };
    const Caso casos[] = {
        {"short grid", 4, false, false},
        {"long grid", 300, false, false},
        {"scrolled", 300, true, false},
        {"hidden columns and rows", 300, true, true},
        {"right to left", 300, false, false, true},
        {"right to left, scrolled, hidden", 300, true, true, true},
        {"translucent colour", 300, true, true, false, "rgba(200, 0, 40, 90)"},
        {"translucent colour, right to left", 40, false, false, true, "rgba(0, 0, 255, 128)"},
    };
    for (const Caso& c : casos) {
        vb::FlexGrid g;
        g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
        if (c.rtl) g.setLayoutDirection(Qt::RightToLeft);
        g.resize(420, 330);
        g.SetCols(6);
        g.SetRows(c.filas);
        for (int col = 1; col < 6; ++col) g.SetColWidth(col, 1500);
        for (int r = 1; r < c.filas; ++r)
            for (int col = 1; col < 6; ++col) g.SetTextMatrix(r, col, QString::number(r * 10 + col));
        if (c.color)
            g.setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(QLatin1String(c.color)));
        if (c.ocultas) {
            g.setColumnHidden(2, true);
            g.setColumnHidden(5, true);
            for (const int r : {3, 4, 140, 150, 151}) g.setRowHidden(r, true);
        }
        if (c.desplazada) {
            g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum() / 2);
            g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        }
        ASSERT_EQ(g.gridStyle(), Qt::NoPen) << c.caso;
        const QImage propias = g.grab().toImage();
        g.setGridStyle(Qt::SolidLine);  // the view's own lines
        const QImage vista = g.grab().toImage();
        ASSERT_EQ(propias.size(), vista.size()) << c.caso;
        int distintos = 0;
        for (int y = 0; y < vista.height(); ++y)
            for (int x = 0; x < vista.width(); ++x)
                if (propias.pixel(x, y) != vista.pixel(x, y) && distintos++ == 0)
                    ADD_FAILURE() << c.caso << ": pixel " << x << "," << y << " differs";
        EXPECT_EQ(distintos, 0) << c.caso;
    }
}

// Where each cell's text goes is kept per cell shape and state: the same pixels as asking the style
// for every cell, with the item's box set by a sheet, right to left, and after the sheet changes under
// a grid already painted.
TEST(CellDelegate, TextsFallWhereTheStylePlacesThem) {
    vqtest::EnsureApplication();
    const QString caja = QStringLiteral("QTableView::item { padding-left: 9px; padding-right: 5px; }");
    struct Caso {
        const char* caso;
        bool rtl;
        bool despues;  // the sheet set once the grid has been painted
    } casos[] = {{"item box", false, false},
                 {"item box, right to left", true, false},
                 {"item box set after a paint", false, true},
                 {"item box set after a paint, right to left", true, true}};
    for (const Caso& c : casos) {
        vb::FlexGrid g;
        g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
        if (c.rtl) g.setLayoutDirection(Qt::RightToLeft);
        g.resize(700, 420);
        Llenar(g);
        if (c.despues) {
            const QImage antes = Pintar(g, true);
            g.setStyleSheet(g.styleSheet() + caja);
            EXPECT_NE(Pintar(g, true), antes) << c.caso << ": the sheet moved no text";
        } else {
            g.setStyleSheet(g.styleSheet() + caja);
        }
        Comparar(g, c.caso);
    }
}

// A cell painted leaves the painter as it found it: its pen and font, and its clip, none or the
// caller's, so what is drawn next is neither cut to the cell nor written in the cell's colour.
TEST(CellDelegate, ACellLeavesThePainterAsItFoundIt) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    g.SetCols(2);
    g.SetRows(3);
    g.SetTextMatrix(1, 1, QStringLiteral("Caja y bancos"));
    g.SetTextMatrix(2, 1, QStringLiteral("Bancos"));
    g.SetRow(2);
    g.SetCol(1);
    g.SetCellFontBold(true);
    g.SetCellForeColor(0xFF);
    g.SetRow(1);
    g.SetCol(0);
    for (const bool tabla : {true, false})
        for (const bool recortado : {false, true})
            for (const int fila : {0, 1}) {
                const std::string caso = std::string(tabla ? "table" : "layout") +
                                         (recortado ? ", caller's clip" : ", no clip") + ", row " +
                                         std::to_string(fila);
                vb::CellDelegate::SetGlyphTable(tabla);
                QImage imagen(200, 60, QImage::Format_ARGB32_Premultiplied);
                imagen.fill(Qt::white);
                QPainter p(&imagen);
                const QPen pluma(QColor(10, 200, 30), 3);
                QFont letra = vb::MakeFont(QStringLiteral("Courier"), 12);
                letra.setItalic(true);
                p.setPen(pluma);
                p.setFont(letra);
                if (recortado) p.setClipRect(QRect(0, 0, 150, 60));
                const QRegion recorte = p.clipRegion();
                QStyleOptionViewItem opt;
                opt.initFrom(&g);
                opt.widget = &g;
                opt.rect = QRect(20, 10, 120, 20);
                opt.showDecorationSelected = true;
                g.itemDelegate()->paint(&p, opt, g.model()->index(fila, 1));
                EXPECT_EQ(p.pen(), pluma) << caso;
                EXPECT_EQ(p.font(), letra) << caso;
                EXPECT_EQ(p.hasClipping(), recortado) << caso;
                EXPECT_EQ(p.clipRegion(), recorte) << caso;
                p.fillRect(imagen.rect(), Qt::black);
                p.end();
                EXPECT_EQ(imagen.pixel(5, 5), qRgb(0, 0, 0)) << caso << ": what follows is cut to the cell";
                EXPECT_EQ(imagen.pixel(160, 5), recortado ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << caso;
            }
    vb::CellDelegate::SetGlyphTable(true);
}

}  // namespace
