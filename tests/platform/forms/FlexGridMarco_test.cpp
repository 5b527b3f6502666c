/*
 * Paints the grid with SetPintarEnBandas on and off and compares the two images, so that a frame
 * copied from a kept drawing must equal one drawn live. The counters FrameCopies and
 * CopiasDirectas tell which way a paint took. The first test leads one shown grid through a chain
 * of states, each built on the one before, so their order matters; the others cover a grid never
 * shown and the part of the scroll area's own paint left in view. The switch is shared by all
 * grids, so the helpers turn it on again after each paint.
 */
#include "Application.h"
#include "Bandas.h"
#include "Capturas.h"
#include "FlexGrid.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// filas counts the data rows; the titles take row 0, hence filas + 1. The column widths add up to
// 4200 + 3 * 1400 = 8400, and the scroll bar checks below depend on that total.
void Llenar(vb::FlexGrid& g, int filas) {
    g.setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    g.SetCols(4);
    g.SetRows(filas + 1);
    const QString titulos[] = {QStringLiteral("Cuenta"), QStringLiteral("Descripción"),
                               QStringLiteral("Debe"), QStringLiteral("Haber")};
    for (int c = 0; c < 4; ++c) {
        g.SetTextMatrix(0, c, titulos[c]);
        g.SetColWidth(c, c == 1 ? 4200 : 1400);
    }
    for (int r = 1; r <= filas; ++r) g.SetTextMatrix(r, 1, QStringLiteral("Caja y bancos %1").arg(r));
}

// The frame copied from its drawing kept is the frame the style draws, pixel for pixel, as the window
// shows the grid and as the grid renders: in each state that changes the frame's look, each met again
// after another, so that a drawing kept never stands for a state it was not drawn in.
TEST(FlexGridMarco, ElMarcoCopiadoEsElDibujado) {
    vqtest::EnsureApplication();
    QWidget ventana;
    ventana.resize(760, 420);
    // The window owns the grid and the line edit as their parent; the line edit is there to give
    // the focus somewhere else to go.
    auto* g = new vb::FlexGrid(&ventana);
    g->setGeometry(10, 10, 690, 305);
    Llenar(*g, 30);
    auto* otro = new QLineEdit(&ventana);
    otro->setGeometry(10, 350, 100, 22);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // A window that is not exposed is not painted, and the comparisons would then say nothing
    // about the frame.
    ASSERT_TRUE(ventana.windowHandle()->isExposed());

    const auto enVentana = [&](bool copia) {
        vb::SetPintarEnBandas(copia);
        // repaint() paints before it returns, where update() would only queue the paint until
        // after the switch had been set back.
        g->repaint();
        vb::SetPintarEnBandas(true);
        return vqtest::EnLaVentana(ventana, *g);
    };
    const auto renderizada = [&](bool copia) {
        vb::SetPintarEnBandas(copia);
        const QImage img = vqtest::Renderizada(*g);
        vb::SetPintarEnBandas(true);
        return img;
    };
    const auto comparar = [&](const std::string& paso, bool seCopia) {
        for (const bool ventanaEntera : {true, false}) {
            // Both counters are read before the copying paint and again before the live one, so
            // only the first paint can move them.
            const qint64 antes = vb::FlexGrid::FrameCopies();
            const qint64 directas = vb::CopiasDirectas();
            const QImage copia = ventanaEntera ? enVentana(true) : renderizada(true);
            const bool copiada = vb::FlexGrid::FrameCopies() > antes;
            // Into the window's image or the rendered one alike, the copy is written straight in.
            const bool directa = vb::CopiasDirectas() > directas;
            const QImage viva = ventanaEntera ? enVentana(false) : renderizada(false);
            const char* como = ventanaEntera ? " (window)" : " (render)";
            ASSERT_EQ(copia.size(), viva.size()) << paso << como;
            EXPECT_EQ(vqtest::PixelesDistintos(copia, viva, paso + como), 0) << paso << como;
            EXPECT_EQ(copiada, seCopia) << paso << como;
            EXPECT_EQ(directa, seCopia) << paso << como;
        }
    };
    // Each state painted once first: the second paint is a copy.
    const auto estado = [&](const std::string& paso, bool seCopia = true) {
        renderizada(true);
        comparar(paso, seCopia);
    };

    estado("as shown");
    g->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(g->hasFocus());
    estado("holding the focus");
    otro->setFocus(Qt::ShortcutFocusReason);
    // Qt marks the whole window when the focus moves by key, and hands that mark to the style, so
    // it is a state of its own even with the focus elsewhere.
    EXPECT_TRUE(ventana.testAttribute(Qt::WA_KeyboardFocusChange));
    estado("the focus elsewhere, moved by the keyboard");
    g->setFocus(Qt::ShortcutFocusReason);
    estado("the focus back from the keyboard");
    g->setAttribute(Qt::WA_Hover);
    // Made by hand so that no real pointer is needed; the old position (-1, -1) lies outside the
    // grid, as for a mouse coming in.
    QHoverEvent encima(QEvent::HoverEnter, QPointF(5, 5), QPointF(g->mapToGlobal(QPoint(5, 5))),
                       QPointF(-1, -1));
    QApplication::sendEvent(g, &encima);
    estado("the mouse over it");
    QApplication::setActiveWindow(nullptr);
    estado("the window inactive");
    // The window is made active again first, so that the next state differs by the disabled grid
    // and not by both.
    QApplication::setActiveWindow(&ventana);
    g->setEnabled(false);
    estado("disabled");
    g->setEnabled(true);
    g->SetBackColor(0xE0F0FF);
    g->SetBackColorFixed(0x404040);
    estado("the grid's colours");
    // This copy is changed again by colores further down, so colours set here in other roles stay
    // in it.
    QPalette paleta = g->palette();
    paleta.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
    paleta.setColor(QPalette::Dark, QColor(0x90, 0x10, 0x10));
    paleta.setColor(QPalette::Shadow, QColor(0x10, 0x90, 0x10));
    g->setPalette(paleta);
    estado("new palette");
    // At this size neither the columns nor the thirty rows fit. The events let the layout settle,
    // and the assertion makes sure that the state is the one its name says.
    g->resize(520, 180);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(g->horizontalScrollBar()->isVisible() && g->verticalScrollBar()->isVisible());
    estado("smaller, both scroll bars: their corner is painted with the frame", false);
    g->resize(700, 180);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(!g->horizontalScrollBar()->isVisible() && g->verticalScrollBar()->isVisible());
    estado("one scroll bar");
    g->resize(700, 420);
    // Three rows are the titles and two of data, which fit in the new height.
    g->SetRows(3);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_FALSE(g->verticalScrollBar()->isVisible());
    estado("larger, no scroll bars");
    g->setLayoutDirection(Qt::RightToLeft);
    estado("right to left");
    g->setLayoutDirection(Qt::LeftToRight);
    const struct {
        const char* paso;
        QFrame::Shape forma;
        QFrame::Shadow sombra;
        int linea;
        int media;
    } marcos[] = {
        {"box, plain", QFrame::Box, QFrame::Plain, 1, 0},
        {"box, sunken", QFrame::Box, QFrame::Sunken, 2, 0},
        {"panel, sunken", QFrame::Panel, QFrame::Sunken, 2, 0},
        {"box, sunken, thick", QFrame::Box, QFrame::Sunken, 3, 1},
        {"panel, raised", QFrame::Panel, QFrame::Raised, 2, 0},
        {"win panel, sunken", QFrame::WinPanel, QFrame::Sunken, 2, 0},
        {"styled panel, plain", QFrame::StyledPanel, QFrame::Plain, 1, 0},
        {"styled panel, sunken", QFrame::StyledPanel, QFrame::Sunken, 1, 0},
    };
    // Line and mid-line widths change the frame's thickness as well as its look: by Qt's rule for
    // a sunken box, widths 3 and 1 give 2 * 3 + 1 = 7 pixels.
    for (const auto& m : marcos) {
        g->setFrameShape(m.forma);
        g->setFrameShadow(m.sombra);
        g->setLineWidth(m.linea);
        g->setMidLineWidth(m.media);
        estado(m.paso);
    }
    // Without its sheet, the frame takes its colours from the palette, each group its own: the window
    // active or not, the grid enabled or not, and another style.
    const QString hoja = g->styleSheet();
    g->setStyleSheet(QString());
    const auto colores = [&](int tono) {
        int k = 0;
        for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (const QPalette::ColorRole rol :
                 {QPalette::Window, QPalette::Dark, QPalette::Light, QPalette::Mid, QPalette::Shadow}) {
                // Three groups of five roles get fifteen different colours, so a frame drawn from
                // the wrong group or role shows up in the pixels. With tono 120 and k 7, the
                // inactive Light, the hue is (120 + 259) % 360 = 19 and the value 60 + 63 = 123.
                paleta.setColor(grupo, rol, QColor::fromHsv((tono + 37 * k) % 360, 200, 60 + 9 * k));
                ++k;
            }
        g->setPalette(paleta);
    };
    // setStyle does not take ownership, so this pointer has to keep the style alive for as long as
    // the grid uses it.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(windows, nullptr);
    // A null style puts the grid back on the application's own.
    for (QStyle* estilo : {static_cast<QStyle*>(nullptr), windows.get()}) {
        g->setStyle(estilo);
        const std::string de = estilo ? " (Windows)" : " (Fusion)";
        // Each style starts from the same colours, so a drawing kept under the first would be
        // wrong under the second with nothing but the style to tell them apart.
        colores(0);
        estado("colours by group" + de);
        QApplication::setActiveWindow(nullptr);
        estado("colours by group, the window inactive" + de);
        QApplication::setActiveWindow(&ventana);
        g->setEnabled(false);
        estado("colours by group, disabled" + de);
        g->setEnabled(true);
        estado("colours by group, enabled again" + de);
        // Only the hues turn here; window, focus and enabled state stay as they were in the last
        // paint.
        colores(120);
        estado("other colours" + de);
    }
    // The grid outlives the style, which is destroyed first as the later local, so it must let go
    // of it here.
    g->setStyle(nullptr);
    // A sheet of the grid's own that draws its border, by the grid's state.
    g->setStyleSheet(hoja + QStringLiteral(" QTableView { border: 2px solid #804020; }"
                                           " QTableView:focus { border: 3px solid #2040A0; }"
                                           " QTableView:hover { border: 2px dashed #208020; }"
                                           " QTableView:disabled { border: 1px solid #A0A0A0; }"));
    // Takes the focus off the grid, so that the :focus border does not apply in this first case.
    otro->setFocus(Qt::MouseFocusReason);
    estado("a border of a style sheet");
    g->setFocus(Qt::MouseFocusReason);
    estado("a border of a style sheet, the focus on the grid");
    otro->setFocus(Qt::MouseFocusReason);
    QApplication::sendEvent(g, &encima);
    estado("a border of a style sheet, the mouse over the grid");
    // Undoes the hover sent above before the disabled border is looked at.
    QHoverEvent fuera(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(5, 5));
    QApplication::sendEvent(g, &fuera);
    g->setEnabled(false);
    estado("a border of a style sheet, disabled");
    g->setEnabled(true);
    estado("a border of a style sheet, enabled again");
    g->setStyleSheet(hoja + QStringLiteral(" QTableView { border: 4px groove #6080C0; }"));
    estado("another sheet");
    // Without a border there is no frame to copy, so the counters must stand still.
    g->SetBorderStyle(0);
    estado("no frame", false);
}

// A grid rendered without being shown paints the square between its two scroll bars as one shown does.
TEST(FlexGridMarco, SinMostrarConDosBarrasSeDibujaElMarco) {
    vqtest::EnsureApplication();
    vb::FlexGrid g;
    g.resize(300, 200);
    Llenar(g, 40);
    const auto pintar = [&](bool copia) {
        vb::SetPintarEnBandas(copia);
        // grab() also lays out a widget that was never shown, which is what brings up the scroll
        // bars here.
        const QImage img = g.grab().toImage();
        vb::SetPintarEnBandas(true);
        return img;
    };
    const qint64 antes = vb::FlexGrid::FrameCopies();
    pintar(true);
    // isVisible() is false for children of a hidden grid; isVisibleTo() asks whether they would
    // show along with it. The first paint has to come before this, so that the bars are settled.
    ASSERT_TRUE(g.horizontalScrollBar()->isVisibleTo(&g) && g.verticalScrollBar()->isVisibleTo(&g));
    EXPECT_TRUE(pintar(true) == pintar(false));
    // Even with copying on, two scroll bars mean a frame drawn live.
    EXPECT_EQ(vb::FlexGrid::FrameCopies(), antes);
}

// The scroll area's own paint shows only in its frame's band and in the square between two scroll
// bars: the rest of it lies under the view's header, cells and scroll bars, which paint over it whole.
// (The area paints that square with its frame: the frame is drawn live while it shows.)
TEST(FlexGridMarco, SoloElMarcoQuedaALaVista) {
    vqtest::EnsureApplication();
    for (const int filas : {3, 40}) {
        vb::FlexGrid g;
        g.resize(400, 200);
        Llenar(g, filas);
        // The two rounds are meant to differ in their bars: few rows with a narrow column, then
        // many rows with a very wide one.
        g.SetColWidth(1, filas > 3 ? 9000 : 2000);
        g.show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // Starts as all that lies inside the frame; each visible child's rectangle is taken away,
        // and nothing may be left over.
        QRegion resto = QRegion(g.contentsRect());
        for (const QObject* o : g.children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (w && w->isVisible()) resto -= w->geometry();
        }
        const QScrollBar* h = g.horizontalScrollBar();
        const QScrollBar* v = g.verticalScrollBar();
        // The square starts at the vertical bar's lower end, as wide as that bar and as high as
        // the horizontal one. mapTo is needed because the bars sit in containers of their own, so
        // their positions are not in the grid's coordinates.
        if (h->isVisible() && v->isVisible())
            resto -= QRect(v->mapTo(&g, QPoint(0, v->height())), QSize(v->width(), h->height()));
        EXPECT_TRUE(resto.isEmpty()) << filas << " rows: " << resto.boundingRect().x() << ","
                                     << resto.boundingRect().y() << " " << resto.boundingRect().width() << "x"
                                     << resto.boundingRect().height() << " of its own paint shows";
        // With this attribute the viewport undertakes to paint all its pixels itself, so Qt does
        // not fill in what lies behind it.
        EXPECT_TRUE(g.viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    }
}

}  // namespace
