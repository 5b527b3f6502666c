/*
 * Holds the shortcuts of vb::Cabecera to the results they stand in for: labels put down from a
 * glyph table must match the style's, kept section sizes must match Qt's, and a grid changed while
 * hidden must come back like one that stayed visible. For labels and sizes a counter is read as
 * well, so a case cannot pass just because the shortcut was not taken, nor go unnoticed when it is
 * taken where it should not be. Pintar and Comparar do the drawing and comparing for the label
 * tests, Banco sets up a plain table for the sizes, and Geometria writes a grid's layout as text.
 * The drawing switches are global, and Pintar leaves them on.
 */
#include "Cabecera.h"
#include "Application.h"
#include "Bandas.h"
#include "Capturas.h"
#include "CellDelegate.h"
#include "FlexGrid.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <sstream>
#include <string>

namespace {

// The view drawn whole, its header's labels from the glyph table or through the style, as the
// window shows it or on a screen of twice the density; drawn each time, not laid down from a paint
// kept before.
QImage Pintar(QWidget& w, bool tabla, int densidad) {
    // The switch is a static one of the cell delegate, yet the header's labels obey it too.
    vb::CellDelegate::SetGlyphTable(tabla);
    // With copying on, the header could be laid down from an earlier paint: the two ways of
    // drawing would not be compared, and no label would be counted.
    vb::SetPintarEnBandas(false);
    // The pixels grow with the density while the logical size stays that of the widget: a grid of
    // 640 by 160 at density 2 gives an image of 1280 by 320.
    QImage img(w.size() * densidad, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(densidad);
    // A new QImage holds undefined pixels. Filling it gives the spots nobody paints the same value
    // in each image compared.
    img.fill(Qt::magenta);
    w.render(&img);
    // Both switches are set to on, not to what they were before the call.
    vb::SetPintarEnBandas(true);
    vb::CellDelegate::SetGlyphTable(true);
    return img;
}

// The labels from the table are those the style draws, pixel for pixel; answers how many labels one
// paint put down from the table.
qint64 Comparar(QWidget& w, const std::string& caso, int densidad = 1) {
    Pintar(w, true, densidad);  // a change of layout waiting for the first paint is made
    const QImage estilo = Pintar(w, false, densidad);
    // The count runs for the whole program, so it is read just before and just after a single
    // paint; the warm-up paint above and the repeat below stay out of the result.
    const qint64 antes = vb::Cabecera::RotulosDeTabla();
    const QImage tabla = Pintar(w, true, densidad);
    const qint64 rotulos = vb::Cabecera::RotulosDeTabla() - antes;
    // Twice: the second draw comes from what the first measured.
    const QImage otra = Pintar(w, true, densidad);
    EXPECT_EQ(estilo.size(), tabla.size()) << caso;
    // EXPECT_EQ does not stop the function, and reading pixels of images of different sizes would
    // go out of range.
    if (estilo.size() != tabla.size()) return rotulos;
    for (int y = 0; y < estilo.height(); ++y)
        for (int x = 0; x < estilo.width(); ++x)
            if (estilo.pixel(x, y) != tabla.pixel(x, y) || estilo.pixel(x, y) != otra.pixel(x, y)) {
                // Stops at the first pixel that differs, since a label shifted by one pixel would
                // otherwise report hundreds. The three values are printed in hexadecimal, in the
                // order style, table, table again.
                ADD_FAILURE() << caso << ": pixel " << x << "," << y << " differs " << std::hex
                              << estilo.pixel(x, y) << " " << tabla.pixel(x, y) << " " << otra.pixel(x, y)
                              << std::dec;
                // The count is still returned, so the caller checks it as well.
                return rotulos;
            }
    return rotulos;
}

// Makes the grid as wide as the list, with the titles in row 0 and a figure in column 1 of the
// three rows below; the list should therefore hold at least two titles. Called again on the same
// grid, it replaces the titles, which several cases below do.
void Titulos(vb::FlexGrid& g, const QStringList& titulos) {
    g.SetCols(int(titulos.size()));
    g.SetRows(4);
    for (int c = 0; c < titulos.size(); ++c) {
        g.SetTextMatrix(0, c, titulos[c]);
        g.SetColWidth(c, c == 0 ? 1100 : 2400);
    }
    for (int r = 1; r < 4; ++r) g.SetTextMatrix(r, 1, QStringLiteral("1.234,50"));
}

// Must hold four titles: the cases count labels out of four, and Banco reads indices 0 to 3.
const QStringList kAsiento = {QStringLiteral("Cuenta"), QStringLiteral("Descripción"), QStringLiteral("Debe"),
                              QStringLiteral("Haber")};

// Each case changes a grid of the entry's titles; `rotulos` is how many of its four labels the table
// puts down (the rest, and every label where it puts down none, are drawn by the style whole).
TEST(Cabecera, LosRotulosDeLaTablaSonLosDelEstilo) {
    vqtest::EnsureApplication();
    // Gives each header cell the same alignment. In the codes used here the quotient by 3 is the
    // horizontal place and the remainder the vertical one: 7 gives 2 and 1, right and centre. The
    // current cell is left in row 0, at the last column.
    const auto alinear = [](int codigo) {
        return [codigo](vb::FlexGrid& g) {
            g.SetRow(0);
            for (int c = 0; c < g.Cols(); ++c) {
                // SetCellAlignment acts on the current cell, so the column has to be chosen first.
                g.SetCol(c);
                g.SetCellAlignment(codigo);
            }
        };
    };
    // The inner lambda captures by value because it runs after this call has returned.
    const auto fuente = [](const char* familia, double puntos, bool negrita) {
        return [=](vb::FlexGrid& g) {
            QFont f = vb::MakeFont(QString::fromLatin1(familia), puntos);
            f.setBold(negrita);
            g.setFont(f);
        };
    };
    // rotulos is the exact number expected, so a label that newly goes through the table fails its
    // case as much as one that no longer does. The density is 1 unless a case gives it.
    const struct Caso {
        const char* caso;
        std::function<void(vb::FlexGrid&)> preparar;
        int rotulos;
        int densidad = 1;
    } casos[] = {
        {"the entry's titles", [](vb::FlexGrid&) {}, 4},
        {"left, top", alinear(0), 4},
        {"left, bottom", alinear(2), 4},
        {"centre, top", alinear(3), 4},
        {"centre, centre", alinear(4), 4},
        {"centre, bottom", alinear(5), 4},
        {"right, top", alinear(6), 4},
        {"right, centre", alinear(7), 4},
        {"right, bottom", alinear(8), 4},
        {"numbers to the right",
         [](vb::FlexGrid& g) {
             // An empty title has no label to draw, so two of the four remain.
             Titulos(g, {QString(), QStringLiteral("2024"), QStringLiteral("-0,01"), QString()});
         },
         2},
        {"blanks around a title",
         [](vb::FlexGrid& g) {
             // The last title is three blanks and still counts as a label, unlike the empty ones
             // of the case above.
             Titulos(g, {QStringLiteral("  sangría"), QStringLiteral("caja  "), QStringLiteral(" a "),
                         QStringLiteral("   ")});
         },
         4},
        {"blanks after a title aligned right or centred",
         [&](vb::FlexGrid& g) {
             // Only "Debe" comes from the table. The others end in a blank and are aligned right
             // or centred, where the trailing blank bears on the position, and they are left to
             // the style.
             Titulos(g, {QStringLiteral("caja  "), QStringLiteral(" a "), QStringLiteral("Debe"),
                         QStringLiteral("Haber ")});
             // Leaves row 0 current, so choosing column 1 is enough to centre that title alone.
             alinear(7)(g);
             g.SetCol(1);
             g.SetCellAlignment(4);
         },
         1},
        // Cuenta cut short, Debe just fits, Haber just does not.
        {"narrow sections",
         [](vb::FlexGrid& g) {
             // The widths are 420, 480, 540 and 600 in the grid's units, so the longest title, in
             // the second column, has little more room than the first.
             for (int c = 0; c < 4; ++c) g.SetColWidth(c, 420 + 60 * c);
         },
         1},
        {"a section exactly as wide as its title",
         [](vb::FlexGrid& g) {
             g.SetColWidth(1, 1);
             // The size hint includes the margins around the text, so the title fits with nothing
             // to spare. This is the one label of the four that goes to the style.
             g.horizontalHeader()->resizeSection(1, g.horizontalHeader()->sectionSizeHint(1));
         },
         3},
        {"pairs the font kerns, accents",
         [](vb::FlexGrid& g) {
             Titulos(g, {QStringLiteral("AVATAR"), QStringLiteral("Tá To Wa"), QStringLiteral("«¿Cuánto?» ½"),
                         QStringLiteral("ñandú Ñuñoa")});
         },
         4},
        {"characters the table leaves to the layout, a ligature",
         [](vb::FlexGrid& g) {
             // Each title has its own reason: a combining accent, right-to-left letters, a tab,
             // and the "ffi" that a font may join into one glyph.
             Titulos(g, {QStringLiteral("Cafe\u0301"), QStringLiteral("שלום 1"), QStringLiteral("a\tb"),
                         QStringLiteral("office")});
         },
         0},
        {"a bold title",
         [](vb::FlexGrid& g) {
             // One bold title in a header that is not bold goes to the style. When the whole
             // grid's font is bold, further down, all four come from the table: weight by itself
             // is no obstacle.
             g.SetRow(0);
             g.SetCol(2);
             g.SetCellFontBold(true);
         },
         3},
        {"a title's own colours",
         [](vb::FlexGrid& g) {
             // Colours change neither the shape nor the place of a label, so all four still come
             // from the table.
             g.SetRow(0);
             g.SetCol(1);
             g.SetCellBackColor(0xE8E8C0);
             g.SetCellForeColor(0x0000C0);
         },
         4},
        {"the fixed cells' colours",
         [](vb::FlexGrid& g) {
             g.SetBackColorFixed(0x404040);
             g.SetForeColorFixed(0xFFFFFF);
         },
         4},
        {"disabled", [](vb::FlexGrid& g) { g.setEnabled(false); }, 0},
        {"the grid's font bold", fuente("MS Sans Serif", 8.25, true), 4},
        {"fixed pitch", fuente("Courier", 9.75, false), 4},
        {"larger", fuente("Arial", 12, false), 4},
        {"a font too tall for the header",
         [&](vb::FlexGrid& g) {
             // The text is taller than the 12 pixels of the header and would be cut at the top or
             // bottom, so no label is taken from the table.
             fuente("Arial", 14, false)(g);
             g.horizontalHeader()->setFixedHeight(12);
         },
         0},
        {"sort indicator, ascending",
         [](vb::FlexGrid& g) {
             // The arrow takes room in its section, yet the label beside it must still come from
             // the table and match the style's.
             g.horizontalHeader()->setSortIndicatorShown(true);
             g.horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
         },
         4},
        {"sort indicator, descending, centred",
         [&](vb::FlexGrid& g) {
             alinear(4)(g);
             g.horizontalHeader()->setSortIndicatorShown(true);
             g.horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
         },
         4},
        {"right to left", [](vb::FlexGrid& g) { g.setLayoutDirection(Qt::RightToLeft); }, 0},
        {"a style sheet for the header",
         [](vb::FlexGrid& g) { g.horizontalHeader()->setStyleSheet(QStringLiteral("color: red")); }, 0},
        {"another style sheet on the grid",
         [](vb::FlexGrid& g) {
             // Added to the sheet the grid already has, not put in its place, so that the extra
             // rule is the only difference from the first case.
             g.setStyleSheet(g.styleSheet() + QStringLiteral(" QHeaderView::section { padding: 3px; }"));
         },
         0},
        {"twice the density", [](vb::FlexGrid&) {}, 0, 2},
    };
    for (const Caso& c : casos) {
        // A new grid for each case, so no setting passes to the next. It is never shown: Comparar
        // renders it into images.
        vb::FlexGrid g;
        g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
        g.resize(640, 160);
        Titulos(g, kAsiento);
        c.preparar(g);
        EXPECT_EQ(Comparar(g, c.caso, c.densidad), c.rotulos) << c.caso;
    }
}

// The states a clickable header gives its sections: the one under the mouse, the one pressed, the
// selected column's (its label bold, by the style), with the window active or not; and a palette
// changed after a first paint.
TEST(Cabecera, LosEstadosDeLasSeccionesSeDibujanComoElEstilo) {
    vqtest::EnsureApplication();
    QWidget ventana;
    ventana.resize(700, 200);
    // Deleted by ventana, its parent.
    auto* g = new vb::FlexGrid(&ventana);
    g->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    g->setGeometry(0, 0, 640, 160);
    Titulos(*g, kAsiento);
    QHeaderView* h = g->horizontalHeader();
    // Without these three the events sent below would leave the sections looking the same:
    // clickable lets a press show and select a column, highlighting marks the selected column, and
    // WA_Hover makes the style draw the section under the mouse.
    h->setSectionsClickable(true);
    h->setHighlightSections(true);
    h->setAttribute(Qt::WA_Hover);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QApplication::processEvents();
    // Taken after the window has been shown and its events handled, when the sections have their
    // final places.
    const QPoint enDos = QPoint(h->sectionViewportPosition(2) + 10, 5);

    // The current cell's column is highlighted: its label is bold, which the style draws.
    EXPECT_EQ(Comparar(*g, "active window"), 3);
    // The events follow the order of a real mouse: enter, press, release, leave. Each comparison
    // sees the state that all the earlier ones left.
    QHoverEvent encima(QEvent::HoverEnter, QPointF(enDos), QPointF(h->viewport()->mapToGlobal(enDos)),
                       QPointF(-1, -1));
    QApplication::sendEvent(h->viewport(), &encima);
    EXPECT_EQ(Comparar(*g, "the mouse over a section"), 3);
    // The last button argument is what is held after the event: the left button here, none in the
    // release below.
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(enDos), QPointF(h->viewport()->mapToGlobal(enDos)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &pulsa);
    EXPECT_EQ(Comparar(*g, "a section pressed"), 3);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(enDos), QPointF(h->viewport()->mapToGlobal(enDos)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &suelta);
    // The click selected the column, highlighted now instead of the current cell's.
    EXPECT_EQ(Comparar(*g, "a column selected"), 3);
    QHoverEvent fuera(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(enDos));
    QApplication::sendEvent(h->viewport(), &fuera);
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(Comparar(*g, "inactive window"), 3);
    // The header has been painted many times by now, so labels prepared with the old colours must
    // not appear. The selected column is still bold, hence 3 again.
    g->SetBackColorFixed(0xC0D0E0);
    g->SetForeColorFixed(0x800000);
    EXPECT_EQ(Comparar(*g, "new colours"), 3);
}

// A header of either orientation on any table view, without the grid's style sheet.
TEST(Cabecera, DeCualquierOrientacion) {
    vqtest::EnsureApplication();
    QStandardItemModel modelo(6, 3);
    for (int r = 0; r < 6; ++r) modelo.setHeaderData(r, Qt::Vertical, QStringLiteral("Fila %1").arg(r + 1));
    modelo.setHeaderData(0, Qt::Horizontal, QStringLiteral("Cuenta"));
    modelo.setHeaderData(1, Qt::Horizontal, QStringLiteral("Descripción"));
    modelo.setHeaderData(2, Qt::Horizontal, QStringLiteral("Importe"));
    modelo.setHeaderData(2, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    QTableView vista;
    vista.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    vista.setModel(&modelo);
    vista.setHorizontalHeader(new vb::Cabecera(Qt::Horizontal, &vista));
    vista.setVerticalHeader(new vb::Cabecera(Qt::Vertical, &vista));
    vista.resize(400, 240);
    // The counter is shared by both headers: three column titles and six row titles make 9.
    EXPECT_EQ(Comparar(vista, "both headers"), 3 + 6);
    modelo.setHeaderData(1, Qt::Vertical, QStringLiteral("Una fila de título largo"));
    // At 50 pixels the long title no longer fits and is cut, so one of the six row labels goes to
    // the style.
    vista.verticalHeader()->setMaximumWidth(50);
    EXPECT_EQ(Comparar(vista, "a row's title cut short"), 3 + 5);
    vista.setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
    // The sheet speaks only of the table, but the headers cannot know that, so they leave each
    // label to the style.
    EXPECT_EQ(Comparar(vista, "a style sheet the headers were not told of"), 0);
}

// The header's own measure of a section beside Qt's.
class Sonda : public vb::Cabecera {
public:
    using vb::Cabecera::Cabecera;
    // A virtual call, which reaches the header's own version; the function is protected, hence
    // this class.
    QSize Nuestra(int i) const { return sectionSizeFromContents(i); }
    // The qualified name skips the override and gets Qt's measure of the same section in the same
    // state.
    QSize DeQt(int i) const { return QHeaderView::sectionSizeFromContents(i); }
};

// A model of four by four, a view and the probe header. The order of the members matters: the
// header is built with the view's address, so the view comes first, and on destruction the view
// goes before the model it shows.
struct Banco {
    QStandardItemModel modelo;
    QTableView vista;
    // Owned by the view, which deletes it.
    Sonda* h;
    explicit Banco(Qt::Orientation o) : modelo(4, 4), h(new Sonda(o, &vista)) {
        vista.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
        vista.setModel(&modelo);
        if (o == Qt::Horizontal)
            vista.setHorizontalHeader(h);
        else
            vista.setVerticalHeader(h);
        // Done after the model and header are joined, so the header hears of each title as it
        // would of any later change.
        for (int i = 0; i < 4; ++i) modelo.setHeaderData(i, o, kAsiento[i]);
        vista.resize(400, 200);
    }
    // Writes any role of a title along the header's own orientation, so the cases work for rows
    // and columns alike.
    void Titulo(int i, const QVariant& v, int rol = Qt::DisplayRole) {
        modelo.setHeaderData(i, h->orientation(), v, rol);
    }
};

// Each section's size answered by the header is Qt's own: measured first, answered again from what
// was kept, after a change made once measured, and again (`guardadas` of the four answered from what
// was kept, in the end).
TEST(Cabecera, LaMedidaGuardadaEsLaDeQt) {
    vqtest::EnsureApplication();
    using Paso = std::function<void(Banco&)>;
    const Paso nada = [](Banco&) {};
    const auto fuente = [](const char* familia, double puntos, bool negrita) {
        return [=](Banco& b) {
            QFont f = vb::MakeFont(QString::fromLatin1(familia), puntos);
            f.setBold(negrita);
            // Set on the header itself; a case below changes the view's font instead, which
            // reaches the header by inheritance.
            b.h->setFont(f);
        };
    };
    const auto flecha = [](bool si) { return [si](Banco& b) { b.h->setSortIndicatorShown(si); }; };
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::red);
    // Widgets do not own the style set on them. It is kept for the whole loop and deleted after
    // the last Banco is gone.
    QProxyStyle* proxy = new QProxyStyle(QStringLiteral("Fusion"));
    // Fonts for devices of 192 and 96 dots per inch.
    QImage denso(8, 8, QImage::Format_RGB32);
    // Qt takes dots per metre: 7559 x 0.0254 is 192 dots per inch, and 3780 x 0.0254 is 96.
    denso.setDotsPerMeterX(7559);
    denso.setDotsPerMeterY(7559);
    QImage ralo(8, 8, QImage::Format_RGB32);
    ralo.setDotsPerMeterX(3780);
    ralo.setDotsPerMeterY(3780);
    // preparar runs before anything is measured, cambiar once the sizes have been kept. guardadas
    // is counted in the last round only: 3 means that one section is measured afresh each time, 0
    // that nothing is kept in that state.
    const struct Caso {
        const char* caso;
        Paso preparar;
        Paso cambiar;
        int guardadas;
        Qt::Orientation orientacion = Qt::Horizontal;
    } casos[] = {
        {"the entry's titles", nada, nada, 4},
        {"rows' titles", nada, nada, 4, Qt::Vertical},
        {"a title changed", nada, [](Banco& b) { b.Titulo(2, QStringLiteral("Debe del ejercicio")); }, 4},
        {"a title emptied", nada, [](Banco& b) { b.Titulo(1, QString()); }, 4},
        {"an empty title and no title",
         [](Banco& b) { b.modelo.setHorizontalHeaderItem(1, new QStandardItem()); },
         [](Banco& b) { b.modelo.horizontalHeaderItem(1)->setText(QString::fromLatin1("")); }, 4},
        {"no title and an empty one",
         [](Banco& b) { b.modelo.horizontalHeaderItem(1)->setText(QString::fromLatin1("")); },
         [](Banco& b) { b.modelo.setHorizontalHeaderItem(1, new QStandardItem()); }, 4},
        {"blanks, a tab, two lines",
         [](Banco& b) {
             b.Titulo(0, QStringLiteral("  Cuenta "));
             b.Titulo(1, QStringLiteral("a\tb"));
             b.Titulo(2, QStringLiteral("Debe\nHaber"));
         },
         [](Banco& b) { b.Titulo(0, QStringLiteral("Cuenta")); }, 4},
        {"bold", fuente("MS Sans Serif", 8.25, true), nada, 4},
        {"larger, then fixed pitch", fuente("Arial", 12, false), fuente("Courier", 9.75, false), 4},
        {"the font changed", nada, fuente("Times New Roman", 14, false), 4},
        {"the font made bold", nada, fuente("MS Sans Serif", 8.25, true), 4},
        {"the view's font changed", nada,
         [](Banco& b) { b.vista.setFont(vb::MakeFont(QStringLiteral("Arial"), 10)); }, 4},
        {"sort indicator", flecha(true), nada, 4},
        {"sort indicator shown", nada, flecha(true), 4},
        {"sort indicator hidden", flecha(true), flecha(false), 4},
        {"rows' sort indicator shown", nada, flecha(true), 4, Qt::Vertical},
        {"a title's own font",
         [](Banco& b) { b.Titulo(1, vb::MakeFont(QStringLiteral("Arial"), 14), Qt::FontRole); }, nada, 4},
        {"a title's own font changed",
         [](Banco& b) { b.Titulo(1, vb::MakeFont(QStringLiteral("Arial"), 14), Qt::FontRole); },
         [](Banco& b) { b.Titulo(1, vb::MakeFont(QStringLiteral("Courier"), 8), Qt::FontRole); }, 4},
        {"a title's own font given", nada,
         [](Banco& b) { b.Titulo(3, vb::MakeFont(QStringLiteral("Arial"), 14), Qt::FontRole); }, 4},
        {"a title's own font at another resolution",
         [&](Banco& b) {
             // This constructor gives the font the resolution of the device, so family and point
             // size stay the same in both halves of the case while the pixels differ.
             b.Titulo(1, QFont(vb::MakeFont(QStringLiteral("Arial"), 10), &ralo), Qt::FontRole);
         },
         [&](Banco& b) {
             // The model keeps a font it takes for the same one.
             b.Titulo(1, QVariant(), Qt::FontRole);
             b.Titulo(1, QFont(vb::MakeFont(QStringLiteral("Arial"), 10), &denso), Qt::FontRole);
         },
         4},
        {"a font role that is no font", [](Banco& b) { b.Titulo(2, QStringLiteral("grande"), Qt::FontRole); },
         nada, 4},
        {"an icon", [&](Banco& b) { b.Titulo(0, QIcon(pixmap), Qt::DecorationRole); }, nada, 3},
        {"a pixmap given", nada, [&](Banco& b) { b.Titulo(3, pixmap, Qt::DecorationRole); }, 3},
        {"a size of the model's own", [](Banco& b) { b.Titulo(2, QSize(90, 40), Qt::SizeHintRole); }, nada,
         3},
        {"a style sheet for the sections",
         [](Banco& b) { b.h->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 7px; }")); }, nada,
         0},
        {"a style sheet given to the view", nada,
         [](Banco& b) { b.vista.setStyleSheet(QStringLiteral("QHeaderView { font-size: 20px; }")); }, 0},
        {"the view's own sheet, as the grid gives it",
         [](Banco& b) {
             const QString hoja = QStringLiteral("QTableView { background-color: #ffffff; }");
             // The header is told the sheet before the view receives the very same text. That is
             // what sets this case, with 4 kept sizes, apart from the sheet given to the view
             // above, with 0.
             b.h->SetHojaDeLaVista(hoja);
             b.vista.setStyleSheet(hoja);
         },
         fuente("Arial", 12, false), 4},
        {"another style", nada, [&](Banco& b) { b.h->setStyle(proxy); }, 0},
    };
    for (const Caso& c : casos) {
        // A new table for each case, destroyed at the end of its turn, so no size is kept from one
        // case to the next.
        Banco b(c.orientacion);
        c.preparar(b);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.h->Nuestra(i), b.h->DeQt(i)) << c.caso << ", section " << i;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.h->Nuestra(i), b.h->DeQt(i)) << c.caso << ", again " << i;
        c.cambiar(b);
        // The round that catches a kept size that should have been dropped: the change has just
        // been made, and Qt's answer already reflects it.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.h->Nuestra(i), b.h->DeQt(i)) << c.caso << ", changed " << i;
        // Read after the third round, so only the fourth is counted, when the sizes measured since
        // the change can be answered again.
        const qint64 antes = vb::Cabecera::MedidasGuardadas();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b.h->Nuestra(i), b.h->DeQt(i)) << c.caso << ", changed again " << i;
        EXPECT_EQ(vb::Cabecera::MedidasGuardadas() - antes, c.guardadas) << c.caso;
    }
    delete proxy;
}

// Everything of a grid's layout that shows.
std::string Geometria(vb::FlexGrid& g) {
    // Written as text, one line for each piece, so that a failed comparison shows which part of
    // the layout differs.
    std::ostringstream o;
    const auto rect = [&](const char* que, const QRect& r) {
        o << que << " " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << "\n";
    };
    const auto barra = [&](const char* que, const QScrollBar* b) {
        // isVisibleTo(&g) asks whether the bar itself was hidden, whatever the state of the page
        // around it. The value and range show a scroll position left outside what the new contents
        // allow.
        o << que << " " << b->minimum() << ".." << b->maximum() << " at " << b->value() << " page "
          << b->pageStep() << (b->isVisibleTo(&g) ? " shown" : " hidden") << "\n";
        rect(que, b->geometry());
    };
    rect("viewport", g.viewport()->geometry());
    barra("vertical", g.verticalScrollBar());
    barra("horizontal", g.horizontalScrollBar());
    QHeaderView* h = g.horizontalHeader();
    rect("header", h->geometry());
    o << "header " << (h->isVisibleTo(&g) ? "shown" : "hidden") << " offset " << h->offset() << " length "
      << h->length() << " hint " << h->sizeHint().height() << "\n";
    for (int c = 0; c < h->count(); ++c)
        o << "section " << c << " at " << h->sectionPosition(c) << " " << h->sectionSize(c) << "\n";
    // The row and column at the viewport's origin show where the contents are really scrolled to,
    // which the values of the bars alone do not prove.
    o << "top row " << g.rowAt(0) << ", left column " << g.columnAt(0) << "\n";
    return o.str();
}

// A grid on a tab page hidden and shown again, after changes made while it was hidden, is laid out
// and painted as its twin on another page that was never hidden and got the same changes.
TEST(Cabecera, UnaVistaOcultaSeMuestraComoSiNuncaLoHubieraEstado) {
    vqtest::EnsureApplication();
    using Paso = std::function<void(vb::FlexGrid&)>;
    // Fills n rows below the titles, so the grid has n + 1 rows in all, with text in column 1
    // only.
    const auto filas = [](int n) {
        return [n](vb::FlexGrid& g) {
            g.SetRows(n + 1);
            for (int r = 1; r <= n; ++r) g.SetTextMatrix(r, 1, QStringLiteral("Bancos %1").arg(r));
        };
    };
    // Both steps are applied to both grids. The only difference between the twins is that the
    // first one's page is hidden while oculta runs.
    const struct Caso {
        const char* caso;
        Paso antes;  // while shown
        Paso oculta;
    } casos[] = {
        {"nothing changed", [](vb::FlexGrid&) {}, [](vb::FlexGrid&) {}},
        {"more rows", [](vb::FlexGrid&) {}, filas(200)},
        {"fewer rows, scrolled down",
         [&](vb::FlexGrid& g) {
             // Scrolled to the end of 200 rows and then cut to 3 while hidden: the old position is
             // far past the new end and must be brought back when the page is shown.
             filas(200)(g);
             g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
         },
         filas(3)},
        {"more columns", [](vb::FlexGrid&) {},
         [](vb::FlexGrid& g) {
             // Adds columns 4 to 8, wide enough together to need the horizontal bar.
             g.SetCols(9);
             for (int c = 4; c < 9; ++c) {
                 g.SetTextMatrix(0, c, QStringLiteral("Columna %1").arg(c));
                 g.SetColWidth(c, 1900);
             }
         }},
        {"fewer columns, scrolled right",
         [](vb::FlexGrid& g) {
             // The width only serves to give the bar somewhere to go before the columns are cut to
             // two.
             g.SetColWidth(1, 9000);
             g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
         },
         [](vb::FlexGrid& g) { g.SetCols(2); }},
        {"titles", [](vb::FlexGrid&) {},
         [](vb::FlexGrid& g) {
             g.SetTextMatrix(0, 0, QStringLiteral("Número de cuenta"));
             g.SetTextMatrix(0, 2, QStringLiteral("Debe\ndel año"));
         }},
        {"a larger font", [](vb::FlexGrid&) {},
         [](vb::FlexGrid& g) { g.setFont(vb::MakeFont(QStringLiteral("Arial"), 14)); }},
        {"widths", [](vb::FlexGrid&) {},
         [](vb::FlexGrid& g) {
             // One column narrower, one far wider than the grid and one of width zero, so the
             // positions of the sections and the bar's range all change at once.
             g.SetColWidth(0, 400);
             g.SetColWidth(1, 12000);
             g.SetColWidth(3, 0);
         }},
        {"a list loaded with drawing off", [](vb::FlexGrid&) {},
         [&](vb::FlexGrid& g) {
             // The rows are emptied and filled with drawing off, and drawing comes back while the
             // page is still hidden, so neither moment finds a visible grid.
             g.SetRedraw(false);
             g.SetRows(1);
             filas(120)(g);
             g.SetTextMatrix(0, 1, QStringLiteral("Concepto"));
             g.SetColWidth(2, 2600);
             g.SetRedraw(true);
         }},
        {"the header hidden meanwhile", [](vb::FlexGrid&) {},
         [](vb::FlexGrid& g) { g.horizontalHeader()->hide(); }},
    };
    for (const Caso& c : casos) {
        QWidget ventana;
        ventana.resize(1400, 360);
        // Index 0 is the grid that gets hidden, index 1 its twin.
        vb::FlexGrid* g[2];
        QWidget* pagina[2];
        for (int i = 0; i < 2; ++i) {
            pagina[i] = new QWidget(&ventana);
            // The pages stand side by side, from 0 to 690 and from 700 to 1390 in a window of
            // 1400, so neither covers the other in the window's image.
            pagina[i]->setGeometry(700 * i, 0, 690, 350);
            g[i] = new vb::FlexGrid(pagina[i]);
            g[i]->setGeometry(10, 10, 640, 300);
            g[i]->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
            Titulos(*g[i], kAsiento);
            filas(30)(*g[i]);
        }
        // The keyboard elsewhere: a grid that holds it draws its current cell otherwise.
        auto* otro = new QLineEdit(&ventana);
        otro->setGeometry(10, 330, 100, 22);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        otro->setFocus();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        for (vb::FlexGrid* x : g) c.antes(*x);
        // Lets the layout of the first step settle while both are shown; otherwise it would still
        // be pending when the page is hidden.
        QApplication::processEvents();
        // The page is hidden, not the grid, as a tab change would do: the grid loses sight of the
        // screen only through its parent.
        pagina[0]->hide();
        QApplication::processEvents();
        for (vb::FlexGrid* x : g) c.oculta(*x);
        QApplication::processEvents();
        pagina[0]->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // Layout, image in the window and image rendered alone are checked apart, since the layout
        // can agree while the painted contents are out of date.
        EXPECT_EQ(Geometria(*g[0]), Geometria(*g[1])) << c.caso;
        EXPECT_TRUE(vqtest::EnLaVentana(ventana, *g[0]) == vqtest::EnLaVentana(ventana, *g[1])) << c.caso;
        EXPECT_TRUE(vqtest::Renderizada(*g[0]) == vqtest::Renderizada(*g[1])) << c.caso;
    }

    // Hidden alone, the header gives its room back to the rows at once.
    QWidget ventana;
    ventana.resize(700, 360);
    vb::FlexGrid g(&ventana);
    g.setGeometry(10, 10, 640, 300);
    Titulos(g, kAsiento);
    ventana.show();
    QApplication::processEvents();
    // Shows that the header takes up room to begin with; without it the last check could pass on a
    // grid that never had a header on show.
    ASSERT_GT(g.viewport()->y(), g.frameWidth());
    g.horizontalHeader()->hide();
    QApplication::processEvents();
    // With no header the viewport starts right under the frame.
    EXPECT_EQ(g.viewport()->y(), g.frameWidth());
}

}  // namespace
