/*
 * Compares a header laid down from a kept paint with the same header painted afresh, and checks
 * that the kept paint is used just when it should be. The fixture shows a window with a grid and a
 * text field; a test changes something, paints with copying on and off, and compares the pixels.
 * The counter vb::Cabecera::Copias tells whether a copy was really made, so two equal images are
 * not enough to pass. Copying is switched by vb::SetPintarEnBandas for the whole program, so it
 * has to be on again when a test ends. Steps within a test build on one another, and their order
 * matters.
 */
#include "Application.h"
#include "Bandas.h"
#include "Cabecera.h"
#include "Capturas.h"
#include "FlexGrid.h"
#include "PinturaCopiada.h"
#include "Teclado.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

namespace {

// A header laid down from a paint kept of it is the header Qt paints, pixel for pixel, in the window
// and rendered alone, in every state that changes its look; one it was not painted in, or a change
// under it, paints it.
class CabeceraCopiada : public ::testing::Test {
protected:
    // The application must exist before the first widget is built. A failed ASSERT in here keeps
    // the test body from running, so the tests can count on a window that is really on screen and
    // on a header of the right class.
    void SetUp() override {
        vqtest::EnsureApplication();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(720, 220);
        campo = new QLineEdit(ventana_.get());
        campo->setGeometry(10, 180, 120, 22);
        grilla = new vb::FlexGrid(ventana_.get());
        grilla->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
        grilla->setGeometry(0, 0, 680, 160);
        grilla->SetCols(4);
        grilla->SetRows(4);
        const char* titulos[] = {"Cuenta", "Descripción", "Debe", "Haber"};
        for (int c = 0; c < 4; ++c) {
            grilla->SetTextMatrix(0, c, QString::fromUtf8(titulos[c]));
            // The widths, with the 680 pixels of the grid, must leave more than 20 pixels free
            // past the last section: PintadoEnParte asserts it and paints in that room.
            grilla->SetColWidth(c, c == 1 ? 3000 : 1400);
            for (int r = 1; r < 4; ++r) grilla->SetTextMatrix(r, c, QStringLiteral("1.234,50"));
        }
        cabecera = grilla->horizontalHeader();
        ventana_->show();
        QApplication::setActiveWindow(ventana_.get());
        // Showing, exposing and activating the window arrive as events, and handling some of them
        // posts others, hence several rounds.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_TRUE(ventana_->windowHandle()->isExposed());
        // The count of copies belongs to vb::Cabecera. With a plain QHeaderView in its place there
        // would be no copy to compare.
        ASSERT_NE(dynamic_cast<vb::Cabecera*>(cabecera), nullptr);
    }
    void TearDown() override {
        // The switch outlives the window, so it is put back here too, for a test that ends early
        // while copying is off.
        vb::SetPintarEnBandas(true);
        // Destroys the field, the grid and any view a test added, all children of the window; the
        // raw pointers below dangle from here on.
        ventana_.reset();
    }

    // The header is a scroll area: it paints its sections on its viewport and takes mouse events
    // there, not on the header widget itself.
    QWidget* Vista() const { return cabecera->viewport(); }

    // The header painted again, from its kept paint or by Qt (see vqtest::PinturaCopiada).
    QImage EnVentana(bool copia, bool* copiada = nullptr, const QRect& recorte = {}) {
        return Pintura().EnVentana(copia, copiada, recorte);
    }
    QImage Render(bool copia, bool* copiada = nullptr) { return Pintura().Render(copia, copiada); }
    void Comparar(const std::string& paso, bool seCopia = true) {
        // Lets the layout and repaints that the change left waiting happen first, so that both
        // paints compared see the same settled header.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        Pintura().Comparar(paso, seCopia);
    }
    // Built anew at each use because cabecera may have been pointed at another view's header
    // since. Copias goes in as a function, not as a number, so that the count can be read around a
    // paint.
    vqtest::PinturaCopiada Pintura() {
        return vqtest::PinturaCopiada(*ventana_, *Vista(), *cabecera, *cabecera, &vb::Cabecera::Copias);
    }
    // Sends the event straight to the viewport, handled before the call returns. The button that
    // changed is always the left one; botones is what is held after the event: the left button for
    // a press, none for a release.
    void Raton(QEvent::Type tipo, const QPoint& donde, Qt::MouseButtons botones) {
        QMouseEvent e(tipo, QPointF(donde), QPointF(Vista()->mapToGlobal(donde)), Qt::LeftButton, botones,
                      Qt::NoModifier);
        QApplication::sendEvent(Vista(), &e);
    }
    // A hover event also carries the position before it, so each step passes the point the last
    // one ended on; (-1, -1) stands for outside the header.
    void Encima(QEvent::Type tipo, const QPoint& donde, const QPoint& antes) {
        QHoverEvent e(tipo, QPointF(donde), QPointF(Vista()->mapToGlobal(donde)), QPointF(antes));
        QApplication::sendEvent(Vista(), &e);
    }

    std::unique_ptr<QWidget> ventana_;
    // This pointer and the grid's are to children of ventana_, which deletes them.
    QLineEdit* campo = nullptr;
    vb::FlexGrid* grilla = nullptr;
    // The header under test. It starts as the grid's, and DeOtraVista replaces it; the helpers
    // read it at each call and so follow the change.
    QHeaderView* cabecera = nullptr;
};

// Each change met right after the paint before it: the look kept from before must not stand for it.
TEST_F(CabeceraCopiada, EnCadaEstado) {
    QFont grande = cabecera->font();
    grande.setPointSizeF(grande.pointSizeF() + 3);
    // A point 12 pixels into a section, away from the edge where a press would start a resize. It
    // is worked out at the call, since the earlier steps resize, move and scroll the sections.
    const auto enSeccion = [&](int logica) {
        return QPoint(cabecera->sectionViewportPosition(logica) + 12, 6);
    };
    const QPoint fuera(-1, -1);
    // setStyle does not take ownership, so the style is held here and must outlive its use by the
    // header.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    // Each step starts from the state the one before left, so inserting or reordering steps
    // changes what the later ones test. Many come in pairs that undo each other: moveSection works
    // on visual positions, so (1, 3) turns the order 0 1 2 3 into 0 2 3 1 and (3, 1) restores it.
    // Only the last step, with a style set on the header, expects no copy.
    const vqtest::PasoCopiado pasos[] = {
        {"as shown", [] {}},
        {"a title changed", [&] { grilla->SetTextMatrix(0, 2, QStringLiteral("Importe")); }},
        {"the title back", [&] { grilla->SetTextMatrix(0, 2, QStringLiteral("Debe")); }},
        {"a section resized", [&] { grilla->SetColWidth(1, 2200); }},
        {"a section moved", [&] { cabecera->moveSection(1, 3); }},
        {"moved back", [&] { cabecera->moveSection(3, 1); }},
        {"a section hidden", [&] { cabecera->hideSection(2); }},
        {"shown again", [&] { cabecera->showSection(2); }},
        {"scrolled", [&] { cabecera->setOffset(37); }},
        {"scrolled back", [&] { cabecera->setOffset(0); }},
        {"a sort indicator",
         [&] {
             cabecera->setSortIndicatorShown(true);
             cabecera->setSortIndicator(1, Qt::AscendingOrder);
         }},
        {"the other order", [&] { cabecera->setSortIndicator(1, Qt::DescendingOrder); }},
        {"on another section", [&] { cabecera->setSortIndicator(3, Qt::DescendingOrder); }},
        {"no sort indicator", [&] { cabecera->setSortIndicatorShown(false); }},
        {"the grid with the focus",
         [&] {
             vqtest::Clic(grilla->viewport());
             // A failed ASSERT in a step leaves only its lambda: Comparar still runs for that
             // step, and the later steps follow.
             ASSERT_EQ(QApplication::focusWidget(), grilla);
         }},
        {"the focus gone",
         [&] {
             vqtest::Clic(campo);
             ASSERT_EQ(QApplication::focusWidget(), campo);
         }},
        {"clickable, highlighted",
         [&] {
             // Turns on all that makes a section's look depend on the mouse and on the current
             // cell, which the next steps then vary one at a time. The current cell is put in row
             // 1, column 0, so that the highlight starts from a known column.
             cabecera->setSectionsClickable(true);
             cabecera->setHighlightSections(true);
             cabecera->setAttribute(Qt::WA_Hover);
             grilla->SetRow(1);
             grilla->SetCol(0);
         }},
        {"the current column moved by the keyboard",
         [&] {
             // The focus was left in the text field by an earlier step, so the grid must get it
             // back before the key is pressed.
             vqtest::Clic(grilla->viewport());
             ASSERT_EQ(QApplication::focusWidget(), grilla);
             ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Right));
         }},
        {"and again", [&] { ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Right)); }},
        {"the mouse over a section", [&] { Encima(QEvent::HoverEnter, enSeccion(2), fuera); }},
        {"over another", [&] { Encima(QEvent::HoverMove, enSeccion(3), enSeccion(2)); }},
        {"a section pressed", [&] { Raton(QEvent::MouseButtonPress, enSeccion(3), Qt::LeftButton); }},
        {"released", [&] { Raton(QEvent::MouseButtonRelease, enSeccion(3), Qt::NoButton); }},
        {"the mouse gone", [&] { Encima(QEvent::HoverLeave, fuera, enSeccion(3)); }},
        {"not clickable",
         [&] {
             cabecera->setSectionsClickable(false);
             cabecera->setHighlightSections(false);
         }},
        {"new colours",
         [&] {
             grilla->SetBackColorFixed(0xC0D0E0);
             grilla->SetForeColorFixed(0x800000);
         }},
        {"a larger font", [&] { cabecera->setFont(grande); }},
        {"disabled", [&] { grilla->setEnabled(false); }},
        {"enabled", [&] { grilla->setEnabled(true); }},
        {"the window inactive", [&] { QApplication::setActiveWindow(nullptr); }},
        {"active", [&] { QApplication::setActiveWindow(ventana_.get()); }},
        {"a style of its own", [&] { cabecera->setStyle(windows.get()); }, false},
    };
    for (const auto& p : pasos) {
        p.hacer();
        Comparar(p.paso, p.seCopia);
    }
    // The header lives until TearDown, but the style set on it is destroyed when this function
    // returns, so it must be let go first.
    cabecera->setStyle(nullptr);
}

// The header of any table view, whose model gives its titles no colours or fonts of their own: the
// header's own state and colours, and the roles the model gives, each make its look.
TEST_F(CabeceraCopiada, DeOtraVista) {
    auto* modelo = new QStandardItemModel(3, 4, ventana_.get());
    modelo->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Descripción"),
                                       QStringLiteral("Debe"), QStringLiteral("Haber")});
    // The window owns the view and the model, and the view owns the header it is given, so nothing
    // here is deleted by hand.
    auto* vista = new QTableView(ventana_.get());
    vista->setHorizontalHeader(new vb::Cabecera(Qt::Horizontal, vista));
    vista->setModel(modelo);
    vista->setGeometry(0, 0, 680, 160);
    // The grid covers the same rectangle as the new view.
    grilla->hide();
    vista->show();
    // From here on Vista, Pintura and Comparar work on this header instead of the grid's.
    cabecera = vista->horizontalHeader();
    cabecera->setSectionsClickable(false);
    QPalette paleta = cabecera->palette();
    paleta.setColor(QPalette::ButtonText, QColor(0x20, 0x40, 0xA0));
    paleta.setColor(QPalette::Button, QColor(0xE0, 0xD0, 0xB0));
    QFont negrita = cabecera->font();
    negrita.setBold(true);
    // There is no field for whether a copy is expected, as in EnCadaEstado: here each step expects
    // one, the default of Comparar.
    const struct {
        const char* paso;
        std::function<void()> hacer;
    } pasos[] = {
        {"as shown", [] {}},
        {"disabled", [&] { vista->setEnabled(false); }},
        {"enabled", [&] { vista->setEnabled(true); }},
        {"the window inactive", [&] { QApplication::setActiveWindow(nullptr); }},
        {"active", [&] { QApplication::setActiveWindow(ventana_.get()); }},
        {"the header's colours", [&] { cabecera->setPalette(paleta); }},
        {"a title's colour",
         [&] { modelo->setHeaderData(1, Qt::Horizontal, QColor(0xA0, 0, 0), Qt::ForegroundRole); }},
        {"a title's back",
         [&] { modelo->setHeaderData(2, Qt::Horizontal, QColor(0xC0, 0xF0, 0xC0), Qt::BackgroundRole); }},
        {"a title's font", [&] { modelo->setHeaderData(0, Qt::Horizontal, negrita, Qt::FontRole); }},
        {"a title's alignment",
         [&] {
             modelo->setHeaderData(3, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter),
                                   Qt::TextAlignmentRole);
         }},
        {"titles aligned left", [&] { cabecera->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); }},
        {"a title cut short",
         [&] {
             // The long title in a section of 60 pixels has to be cut, which the next step needs:
             // the side the text is cut on shows only when it does not fit.
             modelo->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descripción de la cuenta del asiento"));
             cabecera->resizeSection(1, 60);
         }},
        {"cut at its start", [&] { cabecera->setTextElideMode(Qt::ElideLeft); }},
    };
    for (const auto& p : pasos) {
        p.hacer();
        Comparar(p.paso);
    }
}

// A paint of part of the header lays down that part; a part that ends in the room past the last
// section short of its end (drawn by the style to the paint's edge) is painted.
TEST_F(CabeceraCopiada, PintadoEnParte) {
    const int ancho = Vista()->width();
    // The first pixel past the last section. The last two cases below end at fin + 5 and fin + 13,
    // so the 20 pixels asserted keep both short of the header's end.
    const int fin = cabecera->sectionViewportPosition(3) + cabecera->sectionSize(3);
    ASSERT_LT(fin, ancho - 20);
    // The third and fourth cases start at the same point, 10 pixels before fin. The third is ancho
    // - fin + 10 wide and so ends exactly at ancho, and is copied; the fourth is 15 wide, ends at
    // fin + 5, and must be painted.
    const struct {
        QRect recorte;
        bool seCopia;
    } casos[] = {
        {QRect(0, 0, 30, 8), true},
        {QRect(40, 3, fin - 60, 10), true},
        {QRect(fin - 10, 0, ancho - fin + 10, 12), true},
        {QRect(fin - 10, 0, 15, 12), false},
        {QRect(fin + 3, 2, 10, 12), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recorte.x());
        bool copiada = false;
        // A whole paint first, so that there is a kept look for the partial paint to take its
        // piece from.
        EnVentana(true);
        const QImage copia = EnVentana(true, &copiada, c.recorte);
        EXPECT_EQ(copiada, c.seCopia);
        // The same pair with copying off, so what lies outside the part was also painted that way
        // in the image compared.
        EnVentana(false);
        EXPECT_EQ(vqtest::PixelesDistintos(copia, EnVentana(false, nullptr, c.recorte), "in part"), 0);
    }
}

// What is under the header's sections changes: the first paint over a new back is Qt's, a back met
// before lays down the look kept over it.
TEST_F(CabeceraCopiada, OtroFondoDebajo) {
    // Otherwise the viewport would fill its own background and hide the colour the image was
    // filled with.
    Vista()->setAutoFillBackground(false);
    // Renders the header over an image already filled with fondo. A rise of the counter during the
    // render tells whether a copy was used, and copying is switched on again whatever was asked.
    const auto sobre = [&](const QColor& fondo, bool copia, bool* copiada = nullptr) {
        vb::SetPintarEnBandas(copia);
        const qint64 antes = vb::Cabecera::Copias();
        QImage img(cabecera->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(fondo);
        // DrawChildren alone leaves out DrawWindowBackground, which would paint the header's
        // background over the fill.
        cabecera->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        if (copiada) *copiada = vb::Cabecera::Copias() > antes;
        vb::SetPintarEnBandas(true);
        return img;
    };
    const QColor magenta(Qt::magenta), verde(0x20, 0xC0, 0x20);
    // Only for its effect: it leaves a look kept over magenta.
    sobre(magenta, true);
    // Green is new, so it is painted; magenta is found from the paint above; green is found again
    // after magenta was used, so the looks over both colours must be kept at the same time.
    const struct {
        QColor fondo;
        bool seCopia;
    } pasos[] = {{verde, false}, {magenta, true}, {verde, true}};
    for (const auto& p : pasos) {
        bool copiada = false;
        const QImage copia = sobre(p.fondo, true, &copiada);
        EXPECT_EQ(copiada, p.seCopia) << p.fondo.name().toStdString();
        EXPECT_EQ(
            vqtest::PixelesDistintos(copia, sobre(p.fondo, false), "over " + p.fondo.name().toStdString()),
            0);
    }
}

}  // namespace
