#include "EstiloFormularios.h"
#include "ShellFixture.h"
#include "VbColor.h"
#include "VbFont.h"
#include "frmReconectar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace shelltest;

// Packs red in the lowest byte, as VB colours do: rgb(218, 221, 224) is 218 + 56576 + 14680064 =
// 14736858. Being constexpr, it can be used in the tables of cases.
constexpr qint32 rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

// A command bar as the engine sees it.
class BarraFalsa : public QWidget, public EstiloBarraComandos {
public:
    // The engine recognises a command bar by its TypeName property, not by its C++ class. Both
    // "UtilTv" and "utiltvbar" are accepted by the tests below.
    explicit BarraFalsa(QWidget* padre, const char* tipo = "UtilTv") : QWidget(padre) {
        setProperty("TypeName", QString::fromLatin1(tipo));
    }
    // Each call is kept, so comparing with a vector of one element also proves that the bar was
    // styled exactly once.
    void Theme(int nivel) override { temas.push_back(nivel); }
    void ApplyColorStyle(int& nivel) override { estilos.push_back(nivel); }
    std::vector<int> temas, estilos;
};

TEST(EstiloFunciones, LevelsBlendsAndDarkness) {
    // Codes 0 to 4 give the code plus one; anything outside that range gives level 2.
    const std::pair<int, int> niveles[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {-1, 2}, {99, 2}};
    for (const auto& [codigo, nivel] : niveles) EXPECT_EQ(NivelEstilo(codigo), nivel) << codigo;
    // Each channel moves 55% of the way to the second colour and is rounded. Red: 218 - 0.55 * 172
    // = 123.4, so 123. Green: 221 - 0.55 * 61 = 187.45, so 187. Blue: 224 - 0.55 * 157 = 137.65,
    // so 138.
    EXPECT_EQ(MezclarColor(rgb(218, 221, 224), rgb(46, 160, 67), 0.55f), rgb(123, 187, 138));
    EXPECT_EQ(MezclarColor(rgb(218, 221, 224), rgb(196, 57, 57), 0.55f), rgb(206, 131, 132));
    // A system colour is taken apart like any other signed value: division truncates toward zero.
    EXPECT_EQ(MezclarColor(vb::vbButtonFace, vb::vbButtonFace, 0.5f), rgb(15, 1, 1));
    // True means dark, in spite of what the name suggests; the limit is 140.
    EXPECT_TRUE(Luminancia(rgb(38, 40, 42)));
    EXPECT_FALSE(Luminancia(rgb(123, 187, 138)));
    EXPECT_TRUE(Luminancia(rgb(139, 140, 140)));   // L just under 140
    EXPECT_FALSE(Luminancia(rgb(140, 140, 140)));  // 140 is light
}

TEST(EstiloFunciones, ButtonRoles) {
    vqtest::EnsureApplication();
    QWidget form;
    struct Caso {
        const char* caption;
        bool defecto;
        bool cancel;
        int rol;
    };
    // Role 1 is an accepting button, 2 a cancelling one and 0 any other. A leading & does not hide
    // the word, but one inside it does, so "Ca&ncelar" is 0. "Grabar" counts even at the end of a
    // caption. The default button is accepting whatever it says, and the cancel mark beats both
    // the default and the caption.
    const Caso casos[] = {{"Buscar", false, false, 0},    {"&Aceptar", false, false, 1},
                          {"Cancelar", false, false, 2},  {"Borrar y Grabar", false, false, 1},
                          {"Ca&ncelar", false, false, 0}, {"Buscar", true, false, 1},
                          {"Aceptar", true, true, 2},     {"Cerrar Sistema", false, false, 2}};
    for (const Caso& c : casos) {
        QPushButton b(QString::fromUtf8(c.caption), &form);
        b.setDefault(c.defecto);
        // QPushButton has no cancel setting of its own, so the mark travels as a dynamic property.
        if (c.cancel) b.setProperty("Cancel", true);
        EXPECT_EQ(RolBoton(&b), c.rol) << c.caption;
    }
}

class Estilo : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The INI sections spell this name in upper case, so finding them also shows that the case
        // of the database name does not matter.
        DbPrincipal->gDBName = QStringLiteral("empresa");
        // The global outlives a test, and it must not start with the code of an earlier one.
        EstiloVisual = 0;
    }
    // Replaces the whole file, so a test can call it again with another setting.
    void Ini(const QByteArray& texto) { EscribirBytes(carpeta.file(QStringLiteral("VQ451MK.INI")), texto); }
    static QColor Fondo(const QWidget* w) { return w->palette().color(QPalette::Window); }
};

TEST_F(Estilo, WithoutAConfigurationFileTheDefaultsApply) {
    QWidget form;
    form.setObjectName(QStringLiteral("FrmConsultaAsiento"));
    auto* etiqueta = new QLabel(QStringLiteral("Cuenta"), &form);
    // Family and size are expected to change, while the bold of the design is kept.
    etiqueta->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    auto* barra = new BarraFalsa(&form);
    auto* otraBarra = new BarraFalsa(&form, "utiltvbar");
    QWidget splash;  // a host's splash form shows what is going on
    splash.setObjectName(QStringLiteral("frmSplash"));
    // With -1 the code is looked up in the file. As there is none, style 4 applies, and the bars
    // get level 5.
    AplicarEstiloForm(&form, true, -1);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("VEXA GESTION - Aplicando estilo liviano..."));
    EXPECT_EQ(EstiloVisual, 4);
    EXPECT_EQ(Fondo(&form), vb::ColorFromVb(rgb(235, 236, 238)));
    EXPECT_EQ(etiqueta->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(etiqueta->font().pointSizeF(), 9.0);
    EXPECT_TRUE(etiqueta->font().bold());
    EXPECT_EQ(LeerForeColor(etiqueta), rgb(42, 44, 46));
    EXPECT_FALSE(EsOpaco(etiqueta));
    EXPECT_EQ(barra->temas, std::vector<int>{5});
    EXPECT_EQ(barra->estilos, std::vector<int>{5});
    EXPECT_EQ(otraBarra->estilos, std::vector<int>{5});
}

TEST_F(Estilo, FontAndStyleComeFromTheUsersAndDatabasesSections) {
    // Blanks around the name and the value are ignored, and the size is read up to the first
    // character that is not part of a number, so "11,5 pt" gives 11. The section of the user OTRO
    // must have no effect.
    Ini("[ANA_EMPRESAFont]\r\nFont = Tahoma \r\n[ANA_EMPRESAFontSize]\r\nFontSize=11,5 pt\r\n"
        "[ANA_EMPRESAStyles]\r\nStyles=2\r\n[OTRO_EMPRESAStyles]\r\nStyles=0\r\n");
    QWidget form;
    auto* chica = new QLabel(QStringLiteral("doce"), &form);
    chica->setFont(vb::MakeFont(QStringLiteral("Arial"), 12));
    // At 14 points this counts as a title and keeps its own font, whereas the 12-point label takes
    // the configured one.
    auto* grande = new QLabel(QStringLiteral("catorce"), &form);
    grande->setFont(vb::MakeFont(QStringLiteral("Arial"), 14));
    // Marlett draws symbols by character code, so another family would turn this symbol into a
    // plain letter r.
    auto* simbolos = new QLabel(QStringLiteral("r"), &form);
    simbolos->setFont(vb::MakeFont(QStringLiteral("Marlett"), 8));
    AplicarEstiloForm(&form, true, -1);
    EXPECT_EQ(EstiloVisual, 2);
    EXPECT_EQ(Fondo(&form), vb::ColorFromVb(rgb(242, 241, 225)));
    EXPECT_EQ(chica->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(chica->font().pointSizeF(), 11.0);  // the number at the start of the text
    EXPECT_EQ(grande->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(grande->font().pointSizeF(), 14.0);
    EXPECT_EQ(simbolos->font().family(), QStringLiteral("Marlett"));

    // Under the configuration program's name no font changes; colours still do.
    vb::App().EXEName = QStringLiteral("VQ451CFG");
    // Set back to Arial because the first pass changed it to Tahoma; otherwise the check could not
    // show that the second pass left fonts alone.
    chica->setFont(vb::MakeFont(QStringLiteral("Arial"), 10));
    AplicarEstiloForm(&form, true, 3);
    EXPECT_EQ(chica->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(Fondo(&form), vb::ColorFromVb(rgb(238, 238, 244)));
    EXPECT_EQ(EstiloVisual, 3);  // the override wins over the file
}

TEST_F(Estilo, StyleCodesOutsideThePalettesAndUnreadableOnes) {
    struct Caso {
        const char* valor;
        int codigo;
        qint32 fondo;
        int nivel;
    };
    // A number without a palette stays in EstiloVisual as it is but gets a neutral background and
    // level 2. Text that is not a number counts as 0.
    const Caso casos[] = {{"7", 7, rgb(244, 245, 247), 2},
                          {"-1", -1, rgb(244, 245, 247), 2},
                          {"abc", 0, rgb(239, 245, 250), 1},
                          {"2.5", 2, rgb(242, 241, 225), 3},  // halves to even
                          {"3.5", 4, rgb(235, 236, 238), 5}};
    for (const Caso& c : casos) {
        Ini(QByteArray("[ANA_EMPRESAStyles]\r\nStyles=") + c.valor + "\r\n");
        QWidget form;
        auto* barra = new BarraFalsa(&form);
        AplicarEstiloForm(&form, true, -1);
        EXPECT_EQ(EstiloVisual, c.codigo) << c.valor;
        EXPECT_EQ(Fondo(&form), vb::ColorFromVb(c.fondo)) << c.valor;
        EXPECT_EQ(barra->estilos, std::vector<int>{c.nivel}) << c.valor;
    }
    // Out of the Integer range the code of the last styling stays.
    Ini("[ANA_EMPRESAStyles]\r\nStyles=99999\r\n");
    QWidget form;
    AplicarEstiloForm(&form, true, -1);
    // The 4 was left by the last case, "3.5", so this check relies on the order of the table
    // above.
    EXPECT_EQ(EstiloVisual, 4);
}

TEST_F(Estilo, TheMdiHostIsDarkUnderStyleOneAndKeepsItsControls) {
    Ini("[ANA_EMPRESAStyles]\r\nStyles=1\r\n");
    QWidget mdi;
    mdi.setObjectName(QStringLiteral("frmMDI"));
    auto* etiqueta = new QLabel(QStringLiteral("x"), &mdi);
    // Taken before styling, to prove that the labels on the MDI form keep their text colour.
    const QColor antes = etiqueta->palette().color(QPalette::WindowText);
    auto* barra = new BarraFalsa(&mdi);
    AplicarEstiloForm(&mdi, true, -1);
    EXPECT_EQ(Fondo(&mdi), vb::ColorFromVb(rgb(38, 40, 42)));
    EXPECT_EQ(etiqueta->palette().color(QPalette::WindowText), antes);
    EXPECT_EQ(barra->estilos, std::vector<int>{2});

    // The same style on a form with another name gives a light grey, so the dark background
    // depends on the form's name.
    QWidget otro;
    AplicarEstiloForm(&otro, true, -1);
    EXPECT_EQ(Fondo(&otro), vb::ColorFromVb(rgb(205, 208, 211)));
}

TEST_F(Estilo, ControlRulesUnderStyleFour) {
    QWidget form;
    auto* aceptar = new QPushButton(QStringLiteral("Ok"), &form);
    // The caption "Ok" is not what gives this button its green; being the default button is.
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &form);
    auto* buscar = new QPushButton(QStringLiteral("Buscar"), &form);
    auto* blanca = new QLineEdit(&form);
    // A field already white keeps its own text colour, here red. The grey field below gets both a
    // white background and the palette's text.
    PonerBackColor(blanca, vb::vbWhite);
    PonerForeColor(blanca, vb::vbRed);
    auto* gris = new QLineEdit(&form);
    PonerBackColor(gris, rgb(200, 200, 200));
    auto* comun = new QLineEdit(&form);  // the design default: window background, not white
    // White text without a background would vanish on the light form, so the label is made opaque
    // with a black background.
    auto* blancoTransparente = new QLabel(QStringLiteral("t"), &form);
    PonerForeColor(blancoTransparente, vb::vbWhite);
    auto* blancoOpaco = new QLabel(QStringLiteral("o"), &form);
    PonerForeColor(blancoOpaco, vb::vbWhite);
    PonerOpaco(blancoOpaco, true);
    PonerBackColor(blancoOpaco, rgb(250, 250, 250));
    auto* total = new QLabel(QStringLiteral("0,00"), &form);
    // This label is expected to keep the blue it was given instead of taking the palette's text
    // colour.
    total->setObjectName(QStringLiteral("lbltotal"));
    PonerForeColor(total, vb::vbBlue);
    auto* pestanas = new QTabWidget(&form);
    // Created without a parent, since addTab hands the page over to the tab control.
    auto* pagina = new QWidget();
    pestanas->addTab(pagina, QStringLiteral("Cuenta"));
    auto* enPestana = new QCheckBox(QStringLiteral("a"), pagina);
    auto* suelta = new QCheckBox(QStringLiteral("b"), &form);

    AplicarEstiloForm(&form, true, 4);
    // The accepting and cancelling buttons carry the base grey blended 55% with green or red, as
    // worked out in the blend test; the plain button keeps the base grey.
    const std::tuple<QPushButton*, qint32> botones[] = {
        {aceptar, rgb(123, 187, 138)}, {cancelar, rgb(206, 131, 132)}, {buscar, rgb(218, 221, 224)}};
    for (const auto& [b, color] : botones) {
        EXPECT_EQ(LeerBackColor(b), color) << b->text().toStdString();
        EXPECT_EQ(LeerForeColor(b), vb::vbBlack) << b->text().toStdString();
        EXPECT_EQ(b->property("Style").toInt(), 1);
    }
    EXPECT_EQ(LeerBackColor(blanca), vb::vbWhite);
    EXPECT_EQ(LeerForeColor(blanca), vb::vbRed);
    EXPECT_EQ(blanca->property("BorderStyle").toInt(), 1);
    EXPECT_EQ(LeerBackColor(gris), rgb(255, 255, 255));
    EXPECT_EQ(LeerForeColor(gris), rgb(42, 44, 46));
    EXPECT_EQ(LeerBackColor(comun), rgb(255, 255, 255));
    EXPECT_EQ(LeerForeColor(comun), rgb(42, 44, 46));
    EXPECT_EQ(comun->palette().color(QPalette::Text), vb::ColorFromVb(rgb(42, 44, 46)));
    EXPECT_TRUE(EsOpaco(blancoTransparente));
    EXPECT_EQ(LeerBackColor(blancoTransparente), vb::vbBlack);
    EXPECT_EQ(LeerForeColor(blancoTransparente), vb::vbWhite);
    EXPECT_EQ(LeerForeColor(blancoOpaco), vb::vbBlack);  // light background: black text
    EXPECT_EQ(LeerForeColor(total), vb::vbBlue);
    EXPECT_TRUE(EstaEnSSTab(enPestana));
    EXPECT_FALSE(EstaEnSSTab(suelta));
    // A check box on a tab page takes the system button colour to match the tab control around it;
    // one placed directly on the form takes the form's background.
    EXPECT_EQ(LeerBackColor(enPestana), vb::vbButtonFace);
    EXPECT_EQ(LeerBackColor(suelta), rgb(235, 236, 238));
    EXPECT_EQ(LeerBackColor(pestanas), vb::vbButtonFace);

    // Without the flat look a button only takes the palette's button text.
    QWidget clasico;
    auto* b = new QPushButton(QStringLiteral("Aceptar"), &clasico);
    AplicarEstiloForm(&clasico, false, 4);
    EXPECT_EQ(LeerForeColor(b), rgb(36, 38, 40));
    EXPECT_FALSE(b->property("Style").isValid());
}

TEST_F(Estilo, AContainerChainDeeperThanFifteenIsNotInATab) {
    QWidget form;
    QTabWidget* pestanas = new QTabWidget(&form);
    QWidget* pagina = new QWidget();
    pestanas->addTab(pagina, QStringLiteral("p"));
    QWidget* padre = pagina;
    // Going up from the near check box there are these 12 widgets, the page, the tab control's
    // inner stack and then the tab control itself as the 15th, just within the limit. Four more
    // levels put it at the 19th.
    for (int i = 0; i < 12; ++i) padre = new QWidget(padre);
    auto* cerca = new QCheckBox(padre);  // page, stack and tab control within reach
    for (int i = 0; i < 4; ++i) padre = new QWidget(padre);
    auto* lejos = new QCheckBox(padre);
    EXPECT_TRUE(EstaEnSSTab(cerca));
    EXPECT_FALSE(EstaEnSSTab(lejos));
}

TEST_F(Estilo, InstalledForTheReconnectDialog) {
    // Registers the styling with the reconnect dialog, so the form is expected to be styled
    // already when FormReconectar returns it.
    InstalarEstiloFormularios();
    frmReconectar& r = FormReconectar();
    EXPECT_EQ(Fondo(&r), vb::ColorFromVb(rgb(235, 236, 238)));
    EXPECT_EQ(LeerBackColor(r.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))), rgb(206, 131, 132));
    // The dialog and its styling hook are both global, so both are removed to keep them from
    // reaching later tests.
    DescargarReconectar();
    SetEstiloFormReconectar({});
}

TEST_F(Estilo, LoginFormAndBannerAreStyled) {
    EscribirBytes(Bases(), {});
    frmAcceso& f = FormAcceso();
    // No INI file is written here, so these are the button colours of the default style 4.
    EXPECT_EQ(LeerBackColor(f.bcAceptar), rgb(123, 187, 138));
    EXPECT_EQ(LeerBackColor(f.bcCancelar), rgb(206, 131, 132));
    EXPECT_EQ(f.Label1[0]->font().pointSizeF(), 15.75);  // a title above 12 points keeps its size
    EXPECT_EQ(f.Label2->font().family(), QStringLiteral("Segoe UI"));
}

}  // namespace

namespace {

// A host command bar that has the flat-toolbar property.
class BarraMdi : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant StyleBar READ StyleBar WRITE SetStyleBar)

public:
    using QWidget::QWidget;
    // A write to the declared property passes through SetStyleBar into valor. Because a class with
    // Q_OBJECT sits in this .cpp, the .moc include at the end is needed for the program to link.
    QVariant StyleBar() const { return valor; }
    void SetStyleBar(const QVariant& v) { valor = v; }
    // Stays invalid until something is written, which tells an untouched bar from one that was
    // given 0.
    QVariant valor;
};

TEST_F(Estilo, IconStepWritesTheFlatToolbarSettingToTheMdiHostsBars) {
    BarrasPlanas = vb::Variant(0.0);
    QWidget mdi;
    // Spelled in capitals to show that the form's name is compared without regard to case.
    mdi.setObjectName(QStringLiteral("FRMMDI"));
    auto* conPropiedad = new BarraMdi(&mdi);
    conPropiedad->setObjectName(QStringLiteral("UtilTv1"));
    // Setting an undeclared property on a QObject would create a dynamic one, so the check below
    // proves that this widget is passed over.
    auto* sinPropiedad = new QWidget(&mdi);
    sinPropiedad->setObjectName(QStringLiteral("TBarRep1"));
    // Has the property but not an expected name, so nothing may be written to it.
    auto* otra = new BarraMdi(&mdi);
    otra->setObjectName(QStringLiteral("UtilTv2"));
    AplicarIconoForm(&mdi);  // no icon resource nor file here: the form keeps running without one
    EXPECT_EQ(conPropiedad->valor, QVariant(0.0));
    EXPECT_FALSE(sinPropiedad->property("StyleBar").isValid());
    EXPECT_FALSE(otra->valor.isValid());

    // The same bar on an ordinary form stays untouched, so the setting is for the MDI form only.
    QWidget comun;
    auto* barra = new BarraMdi(&comun);
    barra->setObjectName(QStringLiteral("UtilTv1"));
    AplicarIconoForm(&comun);
    EXPECT_FALSE(barra->valor.isValid());
    // Put back to empty because the setting is global and would carry over into other tests.
    BarrasPlanas = vb::Variant();
}

}  // namespace

#include "EstiloFormularios_test.moc"
