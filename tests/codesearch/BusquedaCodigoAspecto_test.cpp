/*
 * Checks what the code-search control looks like: where the box, images, list and calendar land
 * for a given size, which colours and font it has, and what Escape does when the control itself
 * gets the key. Sizes go in through SetMedidasTwips and are read back in twips through G, or in
 * pixels from the widgets. The twips-per-pixel ratio is shared state outside the fixture, so it is
 * set before the base SetUp and put back after the base TearDown.
 */
#include "CodigoFixture.h"

#include "ImageControl.h"
#include "Twips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

namespace codigotest {
namespace {

// Twips that are whole pixels, so the layout's numbers read back exactly.
class Aspecto : public CodigoTest {
protected:
    void SetUp() override {
        vb::SetTwipsPerPixel(5);
        CodigoTest::SetUp();
    }
    void TearDown() override {
        CodigoTest::TearDown();
        // The ratio outlives the fixture; left at 5, it would change the pixel sizes seen by later
        // tests in the same process.
        vb::SetTwipsPerPixel(15);
    }
    QRectF G(const QWidget* w) const { return control->GeometriaTwips(w); }
};

// At width 4000 the box gets 4000 - 690 = 3310 and the first image starts 10 after it. The list is
// inset by 20 on both sides (4000 - 40 = 3960) and starts 20 below the box (285 + 20 = 305). The
// height passed in, 1800, becomes the list's own height.
TEST_F(Aspecto, NormalModeLaysTheImagesAfterTheBoxAndTheListUnderIt) {
    control->SetMedidasTwips(4000, 1800);
    EXPECT_EQ(G(control->TxtBusqueda), QRectF(0, 0, 3310, 285));
    EXPECT_EQ(G(control->IMGOK).left(), 3320);
    EXPECT_EQ(G(control->imgMas).left(), 3530);
    EXPECT_EQ(G(control->ImgX).left(), 3735);
    EXPECT_EQ(G(control->ImgX).top(), 10);
    EXPECT_EQ(G(control->LstBusqueda), QRectF(20, 305, 3960, 1800));
    EXPECT_FALSE(control->LstBusqueda->isHidden());
    EXPECT_TRUE(control->Calendar->isHidden());
    // Pixels follow the twips.
    EXPECT_EQ(control->TxtBusqueda->width(), 662);
}

TEST_F(Aspecto, DateModeTakesTheCalendarsSize) {
    Configurar(QStringLiteral("FECHA"));
    // The next resize (the first show, or the host's) lays the date mode out.
    control->SetMedidasTwips(4000, 300);
    // The 4000 x 300 asked for is overridden. The calendar ends at 240 + 3255 = 3495, which leaves
    // 45 below it in the 3540.
    EXPECT_FLOAT_EQ(control->AnchoTwips(), 2775);
    EXPECT_FLOAT_EQ(control->AltoTwips(), 3540);
    EXPECT_TRUE(control->LstBusqueda->isHidden());
    EXPECT_EQ(G(control->Calendar), QRectF(0, 240, 2775, 3255));
    EXPECT_EQ(G(control->TxtBusqueda).width(), 2775 - 690);
}

TEST_F(Aspecto, ANarrowControlKeepsTheBoxAndPlacesTheImagesAfterIt) {
    control->SetMedidasTwips(4000, 1800);
    // 500 - 690 would be negative, so the box keeps the 3310 of the earlier layout, while the list
    // still follows the new width: 500 - 40 = 460.
    control->SetMedidasTwips(500, 300);
    EXPECT_EQ(G(control->TxtBusqueda).width(), 3310);
    EXPECT_EQ(G(control->IMGOK).left(), 3320);
    EXPECT_EQ(G(control->LstBusqueda).width(), 460);
}

TEST_F(Aspecto, FlatWhiteLook) {
    EXPECT_FALSE(control->TxtBusqueda->hasFrame());
    EXPECT_EQ(control->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(control->TxtBusqueda->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(control->TxtBusqueda->palette().color(QPalette::Text), QColor(Qt::black));
    // QFont::family gives the family asked for, so this holds even where the font is not
    // installed.
    EXPECT_EQ(control->TxtBusqueda->font().family(), QStringLiteral("Arial Rounded MT Bold"));
}

TEST_F(Aspecto, EscapeOnTheControlItselfHandsAnEmptyCode) {
    Configurar(QStringLiteral("V_TA_CAJAS"));
    control->TxtBusqueda->setText(QStringLiteral("caja"));
    control->setFocusPolicy(Qt::StrongFocus);
    control->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::sendEvent(control.get(), &esc);
    EXPECT_EQ(control->TxtBusqueda->text(), QString());
    EXPECT_EQ(control->Buscar, QString());
    // One entry holding an empty string: the code was handed over once, which differs from an
    // empty list, where nothing was handed over.
    EXPECT_EQ(codigos, QStringList({QString()}));
}

// Renders the control as a user sees it, in both modes; VQ_CAPTURAS names a folder that keeps the
// pictures for a look.
TEST_F(Aspecto, RendersBothModes) {
    const QString capturas = qEnvironmentVariable("VQ_CAPTURAS", carpeta->path());
    vb::SetTwipsPerPixel(15);
    NuevoControl();
    control->Usuario = QStringLiteral("ADMIN");
    control->SetMedidasTwips(4500, 2100);
    Configurar(QStringLiteral("V_TA_CAJAS"));
    control->TxtBusqueda->setText(QStringLiteral("caja"));
    const QImage normal = control->grab().toImage();
    EXPECT_EQ(normal.size(), control->size());
    EXPECT_TRUE(normal.save(capturas + QStringLiteral("/busquedacodigo_normal.png")));

    NuevoControl();
    control->Buscar = QStringLiteral("05/03/2024");
    Configurar(QStringLiteral("FECHA"));
    // As above, the size passed in does not decide the result: at 15 twips per pixel, 2775 x 3540
    // gives the 185 x 236 expected below.
    control->SetMedidasTwips(3000, 300);
    const QImage fecha = control->grab().toImage();
    EXPECT_EQ(fecha.size(), QSize(185, 236));
    EXPECT_TRUE(fecha.save(capturas + QStringLiteral("/busquedacodigo_fecha.png")));
}

}  // namespace
}  // namespace codigotest
