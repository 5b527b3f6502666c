/*
 * Checks the reconnection form and the functions that manage its shared instance. FormReconectar
 * loads it on first use, ReconectarCargado tells whether it is loaded and DescargarReconectar
 * drops it. The buttons report by raising flags on the form, which the caller reads.
 */
#include "frmReconectar.h"
#include "Application.h"
#include "Twips.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

class FrmReconectarTest : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
    void TearDown() override {
        DescargarReconectar();
        // The hook installed by a test captures one of its locals by reference, so it must be gone
        // before the next form loads.
        SetEstiloFormReconectar({});
    }
};

}  // namespace

TEST_F(FrmReconectarTest, LoadsCentredStyledAndWithItsCaptions) {
    QWidget* estilado = nullptr;
    // Installed before the first FormReconectar call, because the hook runs while the form loads.
    SetEstiloFormReconectar([&](QWidget* w) { estilado = w; });
    ASSERT_FALSE(ReconectarCargado());
    frmReconectar& form = FormReconectar();
    EXPECT_TRUE(ReconectarCargado());
    EXPECT_EQ(estilado, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Intentando reconectar con el servidor…"));
    EXPECT_EQ(form.lblMensaje->text(), form.windowTitle());
    EXPECT_EQ(form.prgIntentos->minimum(), 0);
    EXPECT_EQ(form.prgIntentos->maximum(), 100);
    EXPECT_EQ(form.prgIntentos->value(), 0);
    EXPECT_EQ(form.CmdReintentar->text(), QStringLiteral("Reintentar"));
    EXPECT_EQ(form.cmdCancelar->text(), QStringLiteral("Cerrar Sistema"));
    EXPECT_FALSE(form.Cancelar);
    EXPECT_FALSE(form.Reintentar);

    const QScreen* pantalla = QGuiApplication::primaryScreen();
    ASSERT_NE(pantalla, nullptr);
    const QRectF forma = vb::GeometryTwips(&form);
    const float ancho = vb::PixelsToTwips(pantalla->geometry().width());
    const float alto = vb::PixelsToTwips(pantalla->geometry().height());
    // A screen of 28800 twips and a form of 6000 give a left edge of 11400. The tolerance of 15
    // twips is one pixel at 96 dpi, as windows sit on whole pixels.
    EXPECT_NEAR(forma.left(), std::trunc((ancho - float(forma.width())) / 2), 15);
    EXPECT_NEAR(forma.top(), std::trunc((alto - float(forma.height())) / 2), 15);
}

TEST_F(FrmReconectarTest, ButtonsSetTheirFlagsAndUnloadingForgetsTheForm) {
    frmReconectar& form = FormReconectar();
    form.CmdReintentar->click();
    EXPECT_TRUE(form.Reintentar);
    form.cmdCancelar->click();
    EXPECT_TRUE(form.Cancelar);
    DescargarReconectar();
    EXPECT_FALSE(ReconectarCargado());
    // Loaded again on the next use, fresh.
    EXPECT_FALSE(FormReconectar().Cancelar);
}
