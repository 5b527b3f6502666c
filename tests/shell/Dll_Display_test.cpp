/*
 * Drives the progress banner through its life: CartelInicio opens and shows the window,
 * CartelMostrar fills its three lines and reports whether the user cancelled, and CartelCerrar
 * destroys it. The tests look at the window itself through Ventana(), which is null while there is
 * none. The last test covers a separate function that writes the start-up status into host forms
 * found by their object names.
 */
#include "Dll_Display.h"
#include "Application.h"
#include "Lbf_CtrlDisplay.h"
#include "Twips.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class Cartel : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
    // Closes the banner even when an ASSERT ends a test early, so that no window or running timer
    // is left for the next one.
    void TearDown() override { cartel.CartelCerrar(); }

    // Needs an existing window, since Ventana() is used without a null check.
    QStringList lineas() const {
        QStringList l;
        for (QLabel* e : cartel.Ventana()->LblCtrol) l << e->text();
        return l;
    }

    Dll_Display cartel;
};

TEST_F(Cartel, OpensAFramelessTranslucentWindowWithTheStartUpLines) {
    cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
    // Starts as true so that the check for false proves CartelMostrar writes it.
    bool cancelado = true;
    cartel.CartelMostrar(cancelado, vb::Variant("Iniciando Aplicacion"), vb::Variant("consulta"),
                         vb::Variant("Espere por favor"));
    Lbf_CtrlDisplay* v = cartel.Ventana();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(cancelado);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Conectando Base de Datos"));
    EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
    // 200 of 255 is about 0.784; the tolerance allows for rounding of the stored opacity.
    EXPECT_NEAR(v->windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_FALSE(v->CmdDisplayCancelar->isVisibleTo(v));
    EXPECT_EQ(lineas(), (QStringList{"Iniciando Aplicacion", "consulta", "Espere por favor"}));
    // At 15 twips to the pixel this is 523 by 186 pixels, so nothing is lost in the conversion.
    EXPECT_EQ(vb::GeometryTwips(v).size(), QSizeF(7845, 2790));
    EXPECT_EQ(vb::GeometryTwips(v->LblCtrol[2]), QRectF(0, 840, 7815, 285));  // 290 twips round to 19 px
    EXPECT_TRUE(v->LblCtrol[0]->font().bold());
    EXPECT_EQ(v->Timer1->interval(), 100);
    EXPECT_TRUE(v->Timer1->isActive());
    // The picture is for looking at only; the result of the save is not checked, so a failed write
    // does not fail the test.
    v->grab().save(QStringLiteral("/tmp/shell-ui-banner.png"));
}

TEST_F(Cartel, SetsOnlyTheLinesGivenAndShowsNullEmptyAndNumbersAsText) {
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, vb::Variant("uno"), vb::Variant("dos"), vb::Variant("tres"));
    // A line passed as nullopt, or left out at the end, keeps its text. A Null is a given value
    // and blanks the line, as the next call shows.
    cartel.CartelMostrar(cancelado, std::nullopt, vb::Variant("medio"));
    EXPECT_EQ(lineas(), (QStringList{"uno", "medio", "tres"}));
    cartel.CartelMostrar(cancelado, vb::Variant::Null(), std::nullopt, vb::Variant(42));
    EXPECT_EQ(lineas(), (QStringList{"", "medio", "42"}));
    // Shown before CartelInicio: a loaded, styled window that stays hidden.
    EXPECT_FALSE(cartel.Ventana()->isVisible());
    EXPECT_FALSE(cancelado);
}

TEST_F(Cartel, CancelIsReportedUntilTheWindowIsClosed) {
    cartel.CartelInicio(QStringLiteral("Exportando a Excel"), true);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    EXPECT_TRUE(v->CmdDisplayCancelar->isVisible());
    v->grab().save(QStringLiteral("/tmp/shell-ui-banner-cancel.png"));
    EXPECT_EQ(v->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    bool cancelado = true;
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);

    // The click only raises the flag and changes the caption. The window stays open until the
    // caller sees the flag and closes it.
    v->CmdDisplayCancelar->click();
    EXPECT_EQ(v->CmdDisplayCancelar->text(), QStringLiteral("Abortado"));
    cartel.CartelMostrar(cancelado, vb::Variant("Exportando a Excel"));
    EXPECT_TRUE(cancelado);
    // A new CartelInicio on the same window keeps the flag.
    cartel.CartelInicio(QStringLiteral("Exportando a Excel"), true);
    cartel.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    // The flag goes away with the window, so the next CartelInicio starts without a cancellation.
    cartel.CartelCerrar();
    EXPECT_EQ(cartel.Ventana(), nullptr);
    cartel.CartelInicio(QStringLiteral("Exportando a Excel"), true);
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
}

TEST_F(Cartel, TimerWalksTheTwelveFramesAndStartsAgain) {
    cartel.CartelInicio(QStringLiteral("t"), false);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    ASSERT_EQ(v->ImageList1.size(), 12);
    // Frames are compared as images because QPixmap has no comparison of its pixels.
    const QImage primero = v->ImageList1[0].toImage();
    EXPECT_EQ(v->Image1->pixmap().toImage(), primero);
    EXPECT_NE(v->ImageList1[1].toImage(), primero);
    // A tick shows the image at Frame and then moves Frame on, so the first tick still shows image
    // 0 and leaves 1. The handler is called directly, with no event loop running between calls
    // that could add real ticks.
    v->Timer1_Timer();
    EXPECT_EQ(v->Frame, 1);
    EXPECT_EQ(v->Image1->pixmap().toImage(), primero);
    // These ticks show images 1 to 11. Frame wraps to 0 after the last one while image 11 is still
    // on screen.
    for (int i = 0; i < 11; ++i) v->Timer1_Timer();
    EXPECT_EQ(v->Frame, 0);
    EXPECT_EQ(v->Image1->pixmap().toImage(), v->ImageList1[11].toImage());
    v->Timer1_Timer();
    EXPECT_EQ(v->Image1->pixmap().toImage(), primero);
}

TEST_F(Cartel, CloseStopsTheTimerAndDestroysTheWindowAndIsHarmlessWhenClosed) {
    cartel.CartelCerrar();  // nothing open
    EXPECT_EQ(cartel.Ventana(), nullptr);
    cartel.CartelInicio(QStringLiteral("t"), false);
    // QPointer turns null when its object is destroyed, so this proves that the window is gone
    // when CartelCerrar returns, not merely hidden.
    QPointer<Lbf_CtrlDisplay> v = cartel.Ventana();
    cartel.CartelCerrar();
    EXPECT_TRUE(v.isNull());
}

TEST_F(Cartel, AlwaysOnTopTogglesTheBandAndKeepsTheWindowShown) {
    cartel.CartelInicio(QStringLiteral("t"), false);
    // Qt hides a window when its flags change, so it has to be shown again after each switch; the
    // visibility checks guard that.
    cartel.Siempre_Visible(true);
    EXPECT_TRUE(cartel.Ventana()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(cartel.Ventana()->isVisible());
    cartel.Siempre_Visible(false);
    EXPECT_FALSE(cartel.Ventana()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(cartel.Ventana()->isVisible());
}

TEST(MostrarEstadoInicio, WritesIntoTheSplashAndMdiForms) {
    vqtest::EnsureApplication();
    QWidget splash;
    splash.setObjectName(QStringLiteral("FrmSplash"));
    auto* version = new QLabel(&splash);
    version->setObjectName(QStringLiteral("lblVersion"));
    // Hidden on purpose, to prove that the call makes the label visible as well as setting its
    // text.
    version->hide();
    QWidget mdi;
    mdi.setObjectName(QStringLiteral("frmMDI"));
    auto* desc = new QLabel(&mdi);
    desc->setObjectName(QStringLiteral("LblDescBotonera"));

    MostrarEstadoInicio(QStringLiteral("  Cargando  "), false);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("VEXA GESTION - Cargando"));
    EXPECT_EQ(version->text(), QStringLiteral("Cargando"));
    EXPECT_TRUE(version->isVisibleTo(&splash));
    EXPECT_EQ(desc->text(), QStringLiteral("Cargando"));
    // A text of blanks only is replaced by three dots.
    MostrarEstadoInicio(QStringLiteral("   "), true);
    EXPECT_EQ(desc->text(), QStringLiteral("..."));
}

}  // namespace
