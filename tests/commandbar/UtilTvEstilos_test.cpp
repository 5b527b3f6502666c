/*
 * Checks how the command bar chooses and applies its colours: by style number, by the dark look,
 * by caption-only mode, and by the style stored in the settings for the current user and database.
 * Tests usually write a settings text with Ini or set some colours, call one styling method, and
 * read the colours back from the bar and its tiles. The fixture also collects the names sent by
 * PropertyChanged in cambios, so a test can check which properties were reported and in which
 * order.
 */
#include "BarFixture.h"
#include "EstiloFormularios.h"
#include "Twips.h"
#include "UtilTv.h"

using namespace bartest;

namespace {

class Estilos : public BarraTest {
protected:
    void SetUp() override {
        BarraTest::SetUp();
        // Connected after the base SetUp because bar is dereferenced here; anything signalled
        // earlier is not in cambios.
        QObject::connect(&*bar, &UtilTv::PropertyChanged, [this](const QString& n) { cambios << n; });
    }
    void Aplicar(int n) {
        // The number goes through a local variable, so tests can pass literals and loop values
        // without caring what the call does to its argument.
        int nivel = n;
        bar->ApplyColorStyle(nivel);
    }
    QStringList cambios;
};

TEST_F(Estilos, TheFiveStylesAndTheFallback) {
    struct Caso {
        int pedido, estilo;
        qint32 normal, activo, barra;
    };
    // Each row gives the number asked for, the style expected and its three colours. The rows run
    // in order on one bar: 0 comes after style 5, so it shows that the fallback really switches to
    // 2, while 6 and -1 start from 2 already.
    const Caso casos[] = {
        {1, 1, rgb(96, 138, 204), rgb(20, 78, 170), rgb(170, 205, 245)},
        {2, 2, rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
        {3, 3, rgb(160, 155, 135), rgb(130, 125, 105), rgb(70, 70, 70)},
        {4, 4, rgb(135, 133, 150), rgb(105, 103, 125), rgb(35, 75, 150)},
        {5, 5, rgb(122, 122, 122), rgb(88, 88, 88), rgb(212, 212, 212)},
        {0, 2, rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
        {6, 2, rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
        {-1, 2, rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
    };
    for (const Caso& c : casos) {
        Aplicar(c.pedido);
        EXPECT_EQ(bar->Estilo(), c.estilo) << c.pedido;
        EXPECT_EQ(bar->NormalBackColor(), c.normal) << c.pedido;
        EXPECT_EQ(bar->ActiveBackColor(), c.activo) << c.pedido;
        EXPECT_EQ(bar->ActiveBarColor(), c.barra) << c.pedido;
        EXPECT_EQ(bar->BackColor(), c.normal) << c.pedido;
        EXPECT_EQ(bar->PicItem(0)->BackColor(), c.normal) << c.pedido;
    }
}

TEST_F(Estilos, ColourArithmetic) {
    // The step is added to each channel and held within 0 to 255: 10 + 28 = 38, 200 + 28 = 228,
    // and 250 + 28 = 278 becomes 255. Below, 10 - 16 is negative and becomes 0.
    EXPECT_EQ(UtilTv::ShadeColor(rgb(10, 200, 250), 28), rgb(38, 228, 255));
    EXPECT_EQ(UtilTv::ShadeColor(rgb(10, 0, 5), -16), rgb(0, 0, 0));
    EXPECT_TRUE(UtilTv::IsLightColor(rgb(255, 255, 255)));
    // For greys the border lies between 204 and 205.
    EXPECT_FALSE(UtilTv::IsLightColor(rgb(204, 204, 204)));
    EXPECT_TRUE(UtilTv::IsLightColor(rgb(205, 205, 205)));
    vb::SetTwipsPerPixel(12);
    EXPECT_EQ(UtilTv::PixelsToTwips(42), 504.0f);
    EXPECT_EQ(UtilTv::TwipsToPixels(30), 2);  // 2.5 to even
    EXPECT_EQ(UtilTv::TwipsToPixels(42), 4);  // 3.5 to even
    // The ratio is set by a free function, not on the bar, so it would outlast this test; 15 is
    // put back for the tests that follow.
    vb::SetTwipsPerPixel(15);
}

TEST_F(Estilos, CaptionOnlyModeSwapsLightColours) {
    Aplicar(3);
    bar->SetNormalBackColor(rgb(255, 255, 255));
    EXPECT_EQ(bar->EffectiveBackColor(), rgb(255, 255, 255));
    EXPECT_EQ(bar->EffectiveActiveColor(), rgb(255, 255, 255));
    bar->SetSoloTitulo(true);
    // White counts as light, so in this mode both effective colours become those of style 3,
    // applied above. The dark 10 and 20 set further down are left as they are.
    EXPECT_EQ(bar->EffectiveBackColor(), rgb(160, 155, 135));
    EXPECT_EQ(bar->EffectiveActiveColor(), rgb(130, 125, 105));
    EXPECT_EQ(bar->BackColor(), rgb(160, 155, 135));
    bar->SetNormalBackColor(rgb(10, 10, 10));
    bar->SetActiveBackColor(rgb(20, 20, 20));
    EXPECT_EQ(bar->EffectiveActiveColor(), rgb(20, 20, 20));
    // The outer colour is the normal one lightened by 28 per channel: 10 + 28 = 38.
    EXPECT_EQ(bar->OuterBackColor(), rgb(38, 38, 38));
}

TEST_F(Estilos, DarkLook) {
    // Height, gap and direction get values that differ from the dark look's own, so the checks
    // below prove that the call overwrites them.
    bar->SetItemHeight(900);
    bar->SetItemGap(50);
    bar->SetHorizontal(true);
    const int estilo = bar->Estilo();
    bar->AplicarEstiloDuskel(false, 64);
    EXPECT_TRUE(bar->EstiloDuskel());
    EXPECT_FALSE(bar->Horizontal());
    EXPECT_FALSE(bar->ShowCaptions());
    EXPECT_EQ(bar->IconPx(), 42);
    EXPECT_EQ(bar->ItemHeight(), 600);
    EXPECT_EQ(bar->ItemGap(), 0);
    EXPECT_EQ(bar->NormalBackColor(), rgb(52, 52, 52));
    EXPECT_EQ(bar->ActiveBackColor(), rgb(74, 74, 74));
    EXPECT_EQ(bar->ActiveBarColor(), rgb(255, 255, 255));
    // The look replaces the colours but leaves the style number alone.
    EXPECT_EQ(bar->Estilo(), estilo);
    bar->AplicarEstiloDuskel(true, 0);
    EXPECT_EQ(bar->ItemHeight(), 520);
    // Turning the look off restores nothing; a style does, colours only.
    bar->SetEstiloDuskel(false);
    EXPECT_EQ(bar->NormalBackColor(), rgb(52, 52, 52));
    Aplicar(4);
    EXPECT_EQ(bar->NormalBackColor(), rgb(135, 133, 150));
    EXPECT_EQ(bar->ItemHeight(), 520);
}

TEST_F(Estilos, EstiloAppliesTheNumberThemeRereadsTheSettings) {
    Ini("[JUANStyles]\r\nStyles=0\r\n");
    bar->SetEstilo(3);
    EXPECT_EQ(bar->Estilo(), 3);
    bar->Theme(3);
    // Theme ignores the 3 it is given and reads the settings, where styles count from 0: Styles=0
    // gives style 1, and Styles=4 below gives 5.
    EXPECT_EQ(bar->Estilo(), 1);
    EXPECT_EQ(bar->Theme(), 1);
    EXPECT_EQ(cambios, QStringList({"Estilo", "Theme"}));
    // The context names pick another section.
    Ini("[JUANStyles]\r\nStyles=0\r\n[ANA_VENTASStyles]\r\nStyles=4\r\n");
    // The name is trimmed, and the section is found in upper case. The user alone does not select
    // ANA_VENTASStyles; it takes the database name as well.
    bar->SetContextUserName(QStringLiteral(" ana "));
    EXPECT_EQ(bar->Estilo(), 1);
    bar->SetContextDbName(QStringLiteral("ventas"));
    EXPECT_EQ(bar->Estilo(), 5);
    EXPECT_EQ(bar->ContextUserName(), QStringLiteral("ana"));
}

TEST_F(Estilos, TheStyleEngineThemesTheBar) {
    Ini("[JUANStyles]\r\nStyles=3\r\n");
    EXPECT_EQ(TipoControl(&*bar), QStringLiteral("UtilTv"));
    EstiloBarraComandos* motor = &*bar;
    int nivel = 2;
    // Through the base class, Theme again takes the stored 3 and gives style 4, while
    // ApplyColorStyle uses the 2 it receives.
    motor->Theme(nivel);
    EXPECT_EQ(bar->Estilo(), 4);
    motor->ApplyColorStyle(nivel);
    EXPECT_EQ(bar->Estilo(), 2);
    EXPECT_EQ(bar->NormalBackColor(), rgb(42, 42, 42));
}

TEST_F(Estilos, StylingAFormStylesItsBarAndNotItsParts) {
    QWidget form;
    form.setObjectName(QStringLiteral("FrmPrueba"));
    auto* barra = new UtilTv(&form);
    barra->setObjectName(QStringLiteral("UtilTv1"));
    barra->resize(70, 600);
    barra->InitProperties();
    AplicarEstiloForm(&form, true, 2);
    EXPECT_EQ(barra->Estilo(), 3);
    EXPECT_EQ(barra->NormalBackColor(), rgb(160, 155, 135));
    // The tile and its label carry the bar's own colours, so styling the form has not painted them
    // as ordinary controls.
    EXPECT_EQ(barra->PicItem(0)->BackColor(), rgb(160, 155, 135));
    EXPECT_EQ(barra->LblText(0)->ForeColor(), rgb(255, 255, 255));
}

TEST_F(Estilos, ANewBarTakesItsStyleFromTheSettings) {
    Ini("[JUANStyles]\r\nStyles=2\r\n");
    // Built after Ini, because InitProperties reads the stored style: 2 gives style 3.
    UtilTv otra;
    otra.InitProperties();
    EXPECT_EQ(otra.Estilo(), 3);
    EXPECT_EQ(otra.NormalBackColor(), rgb(160, 155, 135));
}

}  // namespace
