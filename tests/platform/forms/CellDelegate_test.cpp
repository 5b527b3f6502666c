#include "CellDelegate.h"
#include "Application.h"
#include "Capturas.h"
#include "Conversions.h"
#include "FlexGrid.h"
#include "Regional.h"
#include "VbColor.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QString>
#include <optional>

namespace {

// One text a row, in a wide left column, a narrow right-aligned one and a centred one: plain and
// accented words, amounts, pairs the font kerns or may join, blanks around a word, texts cut to the
// column, and characters the glyph table must leave to the text layout (a combining mark, another
// script, a tab).
// Texts a number's reading could mistake, in both the grid drawn whole and the general cells.
QList<QString> Numerosos(QList<QString> antes) {
    return antes << QStringLiteral("11301") << QStringLiteral("1.234.567,89") << QStringLiteral("-,5")
                 << QStringLiteral("12,") << QStringLiteral("1,2,3") << QStringLiteral("1,2.3")
                 << QStringLiteral("--5") << QStringLiteral("5-") << QStringLiteral("1'234.5")
                 << QString(300, QLatin1Char('9')) << QString(301, QLatin1Char('9'))
                 << QString(400, QLatin1Char('9'))
                 << QStringLiteral("-") + QString(400, QLatin1Char('9')) + QStringLiteral(",5");
}

const QList<QString> kTextos = Numerosos({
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
});
const int kFilas = int(kTextos.size());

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

// The grid in `fuente` (the forms' own by default), 700x420, each way of writing.
void Llenar(vb::FlexGrid& g, bool rtl = false, const QFont& fuente = {}) {
    g.setFont(fuente == QFont() ? vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25) : fuente);
    if (rtl) g.setLayoutDirection(Qt::RightToLeft);
    g.resize(700, 420);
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
        Llenar(g, false, fuente);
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

// The delegate with the stock way of filling a cell's option in reach.
// The option a view starts a cell of `g` with, in `rect`.
QStyleOptionViewItem OpcionDeVista(const vb::FlexGrid& g, const QRect& rect) {
    QStyleOptionViewItem o;
    o.initFrom(&g);
    o.widget = &g;
    o.font = g.font();
    o.fontMetrics = QFontMetrics(o.font);
    o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    o.rect = rect;
    o.showDecorationSelected = true;
    return o;
}

class Delegado : public vb::CellDelegate {
public:
    using vb::CellDelegate::CellDelegate;
    using vb::CellDelegate::initStyleOption;
};

// Texts a general cell aligns by whether they are numbers, under the regional settings in force:
// words, words with digits, amounts both ways, blanks around, signs, parentheses, exponents, hex and
// octal literals, a lone separator, one too large for a double.
const QList<QString> kGenerales = Numerosos({
    QString(),
    QStringLiteral("Caja"),
    QStringLiteral("Factura 123"),
    QStringLiteral("1.234,56"),
    QStringLiteral("1,234.56"),
    QStringLiteral("  -7  "),
    QStringLiteral("+ 3"),
    QStringLiteral("(12)"),
    QStringLiteral(",5"),
    QStringLiteral(".5"),
    QStringLiteral("1e5"),
    QStringLiteral("2D3"),
    QStringLiteral("&HFF"),
    QStringLiteral("&hff"),
    QStringLiteral("&O17"),
    QStringLiteral("&H"),
    QStringLiteral("&"),
    QStringLiteral("1E999"),
    QStringLiteral("31/12/2024"),
    QStringLiteral("\u00a012\u00a0"),
    QStringLiteral("."),
    QStringLiteral("-"),
});

vb::RegionalSettings Punto() {
    vb::RegionalSettings r;
    r.decimalSeparator = QLatin1Char('.');
    r.thousandsSeparator = QLatin1Char(',');
    return r;
}

// A general cell is to the right exactly when its text is a number, under either regional setting;
// every text of up to four characters numbers are made of, under four settings, too; a cell's own
// alignment wins, the general one (9) goes back to the text's; and the alignment follows a text
// rewritten between number and word.
TEST(CellDelegate, AGeneralCellIsToTheRightExactlyWhenItsTextIsANumber) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    g.SetCols(2);
    g.SetRows(int(kGenerales.size()) + 1);
    for (int r = 1; r < g.Rows(); ++r) g.SetTextMatrix(r, 1, kGenerales[r - 1]);
    const QAbstractItemModel& m = *g.model();
    const auto alineado = [&](int fila) {
        return m.data(m.index(fila - 1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    for (const bool punto : {false, true}) {
        std::optional<vb::ScopedRegional> regional;
        if (punto) regional.emplace(Punto());
        int derecha = 0;
        for (int r = 1; r < g.Rows(); ++r) {
            const QString& t = kGenerales[r - 1];
            const bool numero = !t.isEmpty() && vb::IsNumeric(vb::Variant(t));
            derecha += numero;
            EXPECT_EQ(alineado(r), (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter)
                << "\"" << t.toStdString() << "\"" << (punto ? ", decimal point" : ", decimal comma");
        }
        EXPECT_GE(derecha, 10) << "the table tells numbers from words";
    }
    // Every text of up to four characters a number is made of, with characters close to them.
    const QString letras = QStringLiteral("10.,-+() &HE/a'");
    std::vector<QString> cortos{QString()};
    for (size_t desde = 0, largo = 1; largo <= 4; ++largo) {
        const size_t hasta = cortos.size();
        for (size_t k = desde; k < hasta; ++k)
            for (const QChar c : letras) cortos.push_back(cortos[k] + c);
        desde = hasta;
    }
    vb::RegionalSettings apostrofo;
    apostrofo.decimalSeparator = QLatin1Char('.');
    apostrofo.thousandsSeparator = QLatin1Char('\'');
    vb::RegionalSettings blanco;
    blanco.thousandsSeparator = QChar(0xA0);
    for (const auto& [nombre, regional] :
         {std::pair{"decimal comma", vb::RegionalSettings()}, std::pair{"decimal point", Punto()},
          std::pair{"apostrophe", apostrofo}, std::pair{"no-break space", blanco}}) {
        vb::ScopedRegional r(regional);
        int fallos = 0;
        for (const QString& t : cortos) {
            g.SetTextMatrix(1, 1, t);
            const bool numero = !t.isEmpty() && vb::IsNumeric(vb::Variant(t));
            if (alineado(1) != ((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter) && fallos++ < 5)
                ADD_FAILURE() << "\"" << t.toStdString() << "\", " << nombre;
        }
        EXPECT_EQ(fallos, 0) << nombre << ", of " << cortos.size();
    }
    {
        vb::FlexGrid::QuietMoves quieto(g);
        g.SetRow(2);
        g.SetCol(1);
        g.SetCellAlignment(1);  // left, centre
    }
    EXPECT_EQ(alineado(2), Qt::AlignLeft | Qt::AlignVCenter);
    g.SetTextMatrix(2, 1, QStringLiteral("42"));
    EXPECT_EQ(alineado(2), Qt::AlignLeft | Qt::AlignVCenter) << "the cell's own alignment wins";
    g.SetCellAlignment(9);
    EXPECT_EQ(alineado(2), Qt::AlignRight | Qt::AlignVCenter) << "general again: by its text";
    g.SetTextMatrix(2, 1, QStringLiteral("cuarenta y dos"));
    EXPECT_EQ(alineado(2), Qt::AlignLeft | Qt::AlignVCenter);
    g.SetTextMatrix(2, 1, QStringLiteral("4.200"));
    EXPECT_EQ(alineado(2), Qt::AlignRight | Qt::AlignVCenter);
}

// The option a grid cell is painted from is the one the stock road fills from the model's roles, field
// by field: fixed, shaded, coloured, bold and aligned cells, numbers and words, empty cells, under
// either regional setting. A text with a line break is left to the stock road, the option untouched.
TEST(CellDelegate, AGridCellsOptionIsTheOneTheStockRoadFills) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    const int filas = int(kGenerales.size()) + 1;
    g.SetCols(4);
    g.SetRows(filas + 1);
    for (int r = 0; r < filas; ++r)
        for (int c = 0; c < 4; ++c) g.SetTextMatrix(r, c, kGenerales[(r + c) % kGenerales.size()]);
    g.SetTextMatrix(filas, 2, QStringLiteral("dos\nlíneas"));
    g.SetAlternateRowBackColor(0xF0E0D0, filas);
    {
        vb::FlexGrid::QuietMoves quieto(g);
        g.SetRow(3);
        g.SetCol(2);
        g.SetCellBackColor(0xFFFF);
        g.SetCellForeColor(0xFF);
        g.SetCellFontBold(true);
        g.SetRow(4);
        g.SetCol(3);
        g.SetCellAlignment(4);
        g.SetCellForeColor(0x8000);
        g.SetRow(5);
        g.SetCol(1);
        g.SetCellAlignment(8);
        g.SetCellFontBold(true);
        g.SetRow(6);
        g.SetCol(0);
        g.SetCellBackColor(0xC0C0FF);
    }
    Delegado delegado;
    const QAbstractItemModel& m = *g.model();
    for (const bool punto : {false, true}) {
        std::optional<vb::ScopedRegional> regional;
        if (punto) regional.emplace(Punto());
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) {
                const std::string caso =
                    std::to_string(r) + "," + std::to_string(c) + (punto ? ", point" : "");
                const QModelIndex i = m.index(r, c);
                const QStyleOptionViewItem base = OpcionDeVista(g, QRect(10, 20, 80, 18));
                QStyleOptionViewItem stock = base;
                delegado.initStyleOption(&stock, i);
                QStyleOptionViewItem directo = base;
                QStringView texto;
                if (m.data(i).toString().contains(QLatin1Char('\n'))) {
                    EXPECT_FALSE(delegado.deLaGrilla(&directo, i, texto)) << caso;
                    EXPECT_EQ(directo.text, base.text) << caso;
                    EXPECT_EQ(directo.features, base.features) << caso;
                    continue;
                }
                ASSERT_TRUE(delegado.deLaGrilla(&directo, i, texto)) << caso;
                EXPECT_EQ(texto.toString(), stock.text) << caso;
                EXPECT_TRUE(directo.text.isEmpty()) << caso;
                EXPECT_EQ(directo.font, stock.font) << caso;
                EXPECT_EQ(directo.font.resolveMask(), stock.font.resolveMask()) << caso;
                EXPECT_EQ(directo.fontMetrics.height(), stock.fontMetrics.height()) << caso;
                EXPECT_EQ(directo.fontMetrics.averageCharWidth(), stock.fontMetrics.averageCharWidth())
                    << caso;
                EXPECT_EQ(directo.displayAlignment, stock.displayAlignment) << caso;
                EXPECT_EQ(directo.palette, stock.palette) << caso;
                EXPECT_EQ(directo.features, stock.features) << caso;
                EXPECT_EQ(directo.backgroundBrush, stock.backgroundBrush) << caso;
                EXPECT_EQ(directo.checkState, stock.checkState) << caso;
                EXPECT_EQ(directo.icon.isNull(), stock.icon.isNull()) << caso;
                EXPECT_EQ(directo.index, stock.index) << caso;
                EXPECT_EQ(directo.styleObject, stock.styleObject) << caso;
                EXPECT_EQ(directo.state, stock.state) << caso;
                EXPECT_EQ(directo.locale, stock.locale) << caso;
                EXPECT_EQ(directo.decorationSize, stock.decorationSize) << caso;
            }
    }
    // Off, every cell takes the stock road.
    vb::CellDelegate::SetGlyphTable(false);
    QStyleOptionViewItem opt;
    QStringView texto;
    EXPECT_FALSE(delegado.deLaGrilla(&opt, m.index(1, 1), texto));
    vb::CellDelegate::SetGlyphTable(true);
}

// A grid painted from its cells' facts read straight is the grid painted from the stock option, pixel
// for pixel, in the states a cell meets: selected and current, the grid holding the focus or not,
// disabled, right to left, coloured and bold cells, a fixed column, texts with a line break.
TEST(CellDelegate, CellsReadStraightPaintAsTheStockRoad) {
    vqtest::EnsureApplication();
    struct Caso {
        const char* caso;
        bool foco;
        bool desactivada;
        bool rtl;
        bool filaEntera;
    } casos[] = {
        {"plain", false, false, false, false},
        {"focus", true, false, false, false},
        {"focus, whole rows selected", true, false, false, true},
        {"disabled", false, true, false, false},
        {"right to left, focus", true, false, true, false},
    };
    for (const Caso& c : casos) {
        QWidget ventana;
        vb::FlexGrid g(&ventana);
        Llenar(g, c.rtl);
        g.SetForeColorFixed(0x804000);
        g.SetBackColorSel(0x00C0FF);
        g.SetForeColorSel(0x400000);
        g.SetTextMatrix(7, 1, QStringLiteral("dos\nlíneas"));
        {
            vb::FlexGrid::QuietMoves quieto(g);
            g.SetRow(6);
            g.SetCol(0);
            g.SetCellBackColor(0xC0C0FF);
            g.SetRow(8);
            g.SetCol(1);
            g.SetCellForeColor(0x0000C0);
            g.SetRow(2);
            g.SetCol(1);
            if (c.filaEntera) {
                g.SetColSel(3);
                g.SetRowSel(4);
            }
        }
        if (c.desactivada) g.setEnabled(false);
        ventana.resize(720, 440);
        ventana.show();
        if (c.foco) {
            ventana.activateWindow();
            g.setFocus();
        }
        QApplication::processEvents();
        Comparar(g, c.caso);
    }
}

// A cell leaves nothing behind for the next one drawn by the same delegate: each of a row of cells
// (bold, coloured, shaded, selected, focused, plain) drawn right after the others is the cell drawn
// by a delegate that draws nothing else.
TEST(CellDelegate, ACellDrawnAfterOthersIsTheCellDrawnAlone) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    Llenar(g);
    {
        vb::FlexGrid::QuietMoves quieto(g);
        g.SetRow(4);
        g.SetCol(1);
        g.SetCellForeColor(0xC0);
    }
    const QAbstractItemModel& m = *g.model();
    struct Celda {
        int fila;
        int col;
        QStyle::State estado;
    };
    const QStyle::State normal = QStyle::State_Enabled | QStyle::State_Active;
    const Celda celdas[] = {
        {2, 1, normal},                                                    // bold
        {3, 1, normal},                                                    // own colour, shaded
        {4, 2, normal | QStyle::State_Selected},                           // bold, own back colour
        {1, 2, normal | QStyle::State_Selected | QStyle::State_HasFocus},  // amount, current
        {0, 3, normal},                                                    // plain, centred
        {5, 1, QStyle::State_None},                                        // disabled
    };
    const auto pintar = [&](const QAbstractItemDelegate& d, const Celda& c) {
        QImage imagen(140, 24, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        QStyleOptionViewItem opt = OpcionDeVista(g, QRect(2, 2, 136, 20));
        opt.state = c.estado;
        d.paint(&p, opt, m.index(c.fila, c.col));
        return imagen;
    };
    vb::CellDelegate seguidas(&g);
    for (const Celda& c : celdas) {
        vb::CellDelegate sola(&g);
        EXPECT_EQ(pintar(seguidas, c), pintar(sola, c)) << c.fila << "," << c.col;
    }
}

// A selected or current cell's panel is drawn from an image of what the style drew, where that image
// lets nothing under it show: the same pixels as the style's drawing, into the widget and into an
// image of another format, with the grid holding the focus and not, whole rows selected, right to
// left, disabled, bold and coloured cells, a sheet's own item box and rounded item border, and a translucent
// selection colour (kept by no image: what is under it shows through).
TEST(CellDelegate, ASelectedOrCurrentCellsKeptPanelIsTheStylesDrawing) {
    vqtest::EnsureApplication();
    struct Caso {
        const char* caso;
        bool foco;
        bool rtl;
        bool desactivada;
        const char* hoja;
        bool guardados;  // panels drawn from their images
    } casos[] = {
        {"focus", true, false, false, nullptr, true},
        {"no focus", false, false, false, nullptr, true},
        {"right to left, focus", true, true, false, nullptr, true},
        {"disabled", false, false, true, nullptr, true},
        {"item box", true, false, false, "QTableView::item { padding-left: 9px; }", true},
        {"rounded item border", true, false, false,
         "QTableView::item:selected { border: 2px solid red; border-radius: 5px; }", false},
        {"translucent selection", true, false, false,
         "QTableView { selection-background-color: rgba(0, 0, 255, 90); }", false},
    };
    for (const Caso& c : casos) {
        QWidget ventana;
        vb::FlexGrid g(&ventana);
        Llenar(g, c.rtl);
        {
            vb::FlexGrid::QuietMoves quieto(g);
            g.SetRow(4);
            g.SetCol(3);
            g.SetCellForeColor(0xC00000);  // a text colour of its own, in the selection
            g.SetRow(3);
            g.SetCol(1);
            g.SetColSel(3);
            g.SetRowSel(5);
        }
        if (c.hoja) g.setStyleSheet(g.styleSheet() + QLatin1String(c.hoja));
        if (c.desactivada) g.setEnabled(false);
        ventana.resize(720, 440);
        ventana.show();
        ventana.activateWindow();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (c.foco)
            g.setFocus(Qt::OtherFocusReason);
        else
            g.clearFocus();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget() == &g, c.foco) << c.caso;
        const qint64 antes = vb::CellDelegate::PanelsKeptDrawn();
        Comparar(g, c.caso);
        if (c.guardados)
            EXPECT_GT(vb::CellDelegate::PanelsKeptDrawn(), antes) << c.caso;
        else
            EXPECT_EQ(vb::CellDelegate::PanelsKeptDrawn(), antes) << c.caso;
        // Into an image without alpha, the way a window's backing store may be.
        QImage estilo(g.size(), QImage::Format_RGB32);
        QImage guardado(g.size(), QImage::Format_RGB32);
        vb::CellDelegate::SetGlyphTable(false);
        g.render(&estilo);
        vb::CellDelegate::SetGlyphTable(true);
        g.render(&guardado);
        EXPECT_EQ(vqtest::PixelesDistintos(estilo, guardado, std::string(c.caso) + ", no alpha"), 0);
    }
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
        Llenar(g, c.rtl);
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
