// The query form driven as a user would, on a copy of the demo database, from the session start-up.
#include "FrmConsultaAsiento.h"

#include "Bandas.h"
#include "Cabecera.h"
#include "Capturas.h"
#include "ConsultaMovimientos.h"
#include "Conversions.h"
#include "DemoDatabase.h"
#include "DemoFixture.h"
#include "Dll_Display.h"
#include "FakeClock.h"
#include "FileNames.h"
#include "FlexGrid.h"
#include "FormulariosShell.h"
#include "FrmCampos.h"
#include "Lib_FrmCons3.h"
#include "SSTab.h"
#include "SesionFixture.h"
#include "Teclado.h"
#include "TvDbGrid.h"
#include "Twips.h"
#include "VbKeys.h"
#include "frmAcceso.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <tuple>

namespace sesiontest {
namespace {

// A key pressed and released on the widget, as the keyboard sends it.
void Tecla(QWidget* w, int key, const QString& texto = QString()) {
    QKeyEvent abajo(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &arriba);
}

void Escribir(QWidget* w, const QString& texto) {
    for (const QChar c : texto) Tecla(w, c.toUpper().unicode(), QString(c));
}

class FormularioTest : public SesionTest {
protected:
    static void SetUpTestSuite() { demo_ = vqtest::CarpetaDemo().release(); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    void SetUp() override {
        SesionTest::SetUp();
        for (const char* base : {"DEMO.db", "KS_WDJPRXZBMIQI.db"})
            ASSERT_TRUE(QFile::copy(demo_->file(base), Datos() + "/" + base));
    }
    void TearDown() override {
        form.reset();
        SesionTest::TearDown();
    }

    // The form loaded as the program starts it, with these items inside "@ParametroAdicional".
    FrmConsultaAsiento& Cargar(const QString& adicional, const QString& usuario = "ADMIN",
                               const QString& clave = "admin") {
        vb::App().Command = "@server=sqlite; @dbname=DEMO; @usuario=" + usuario + "; @Password=" + clave +
                            "; @ParametroAdicional=" + adicional + "; @Caja=1;";
        form = std::make_unique<FrmConsultaAsiento>();
        form->Form_Load();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return *form;
    }
    QLineEdit* CampoCuenta() { return form->txtfields[0]; }
    // F5 in the account field, after typing the given text: the codes the account lookup lists.
    QStringList CodigosDeLaConsulta(const QString& escrito) {
        QStringList codigos;
        script.OnModalForm("Lib_FrmCons3", [&](QWidget* w) {
            auto* lista = static_cast<Lib_FrmCons3*>(w);
            for (int i = 1; i <= lista->ListView1->ListItems().Count(); ++i)
                codigos << lista->ListView1->ListItems().Item(i).SubItems(1);
            lista->cmdCancelar->click();
        });
        vqtest::Activar(form.get());
        vqtest::Clic(CampoCuenta());
        EXPECT_EQ(QApplication::focusWidget(), CampoCuenta());
        if (!escrito.isEmpty()) vqtest::Escribir(escrito);
        vqtest::Pulsar(Qt::Key_F5);
        return codigos;
    }
    QLineEdit* Hasta() { return form->txtfields[1]; }
    QLineEdit* Desde() { return form->txtfields[2]; }
    std::vector<QStringList> Lineas() const {
        std::vector<QStringList> filas;
        for (int r = 0; r < form->MSFlexGrid1->Rows(); ++r) {
            QStringList f;
            for (int c = 0; c < form->MSFlexGrid1->Cols(); ++c) f << form->MSFlexGrid1->TextMatrix(r, c);
            filas.push_back(f);
        }
        return filas;
    }
    // The first column of every row, through a connection of its own.
    QStringList Columnas(const QString& sql) const {
        vb::ado::Connection cn;
        cn.Open(vq::demo::TextoDeConexion(Datos(), "DEMO"));
        QStringList valores;
        for (auto rs = cn.Execute(sql); !rs->Eof(); rs->MoveNext())
            valores << rs->Fields(0).Value().toString();
        return valores;
    }
    // Saves what the form shows when VQ_CAPTURAS names a folder (a look at it without a desktop).
    void Captura(const char* nombre) const {
        const QString carpeta = qEnvironmentVariable("VQ_CAPTURAS");
        if (!carpeta.isEmpty()) form->grab().save(carpeta + "/" + nombre + ".png");
    }

    vqtest::FakeClock reloj{QDateTime(QDate(2024, 3, 13), QTime(9, 30))};
    std::unique_ptr<FrmConsultaAsiento> form;
    static vqtest::TempFolder* demo_;
};
vqtest::TempFolder* FormularioTest::demo_ = nullptr;

TEST_F(FormularioTest, ControlesYTextos) {
    Cargar("");
    EXPECT_EQ(form->windowTitle(), "Consulta de Asientos");
    EXPECT_EQ(form->SSTab1->TabCaption(0), "Datos del &Asiento");
    EXPECT_EQ(form->SSTab1->TabCaption(1), "Datos Libro de &IVA");
    EXPECT_EQ(form->SSTab1->TabCaption(2), "Cuenta");
    EXPECT_EQ(form->Frame1->title(), "Filtros");
    EXPECT_EQ(form->Command1->text(), "Consultar");
    EXPECT_EQ(form->Cmdcargar->text(), "Cargar");
    EXPECT_EQ(form->CmdAceptar->text(), "&Aceptar");
    EXPECT_EQ(form->Label1->text(), "Hasta:");
    EXPECT_EQ(form->Label2->text(), "Fecha:");
    EXPECT_EQ(form->Label3->text(), "Cuenta");
    // Every caption shows whole in its designed box.
    for (QLabel* l : {form->Label1, form->Label2, form->Label3})
        EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(l->text()), l->contentsRect().width())
            << l->text().toStdString();
    for (QPushButton* b : {form->Command1, form->Cmdcargar})
        EXPECT_LT(QFontMetricsF(b->font()).horizontalAdvance(b->text()), b->width())
            << b->text().toStdString();
    const char* campos[] = {"Cuenta", "Fecha_HASTA", "Fecha_DESDE"};
    const char* tipos[] = {"CUENTAS", "FECHA", "FECHA"};
    const int largos[] = {15, 10, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->txtfields[i]->property("DataField").toString(), campos[i]);
        EXPECT_EQ(form->txtfields[i]->property("Tag").toString(), tipos[i]);
        EXPECT_EQ(form->txtfields[i]->maxLength(), largos[i]);
    }
    EXPECT_EQ(Lineas(),
              (std::vector<QStringList>{{"Cuenta", "Descripción", "Debe", "Haber"}, {"", "", "", ""}}));
    // Tab order: account, presets, FROM, TO, Cargar, Aceptar.
    const QList<QWidget*> orden = {CampoCuenta(), form->CmbTiempo, Desde(),
                                   Hasta(),       form->Cmdcargar, form->CmdAceptar};
    QList<QWidget*> visto;
    for (QWidget* w = CampoCuenta(); visto.size() < orden.size(); w = w->nextInFocusChain())
        if (orden.contains(w)) visto << w;
    EXPECT_EQ(visto, orden);
    Captura("inicio");
}

TEST_F(FormularioTest, SinParametrosQuedaListaLaConsulta) {
    Cargar("");
    EXPECT_EQ(form->SSTab1->Tab(), 2);
    EXPECT_EQ(form->CmbTiempo->currentText(), "Mes Actual");
    EXPECT_EQ(form->CmbTiempo->count(), 7);
    EXPECT_EQ(Desde()->text(), "");
    EXPECT_EQ(Hasta()->text(), "");
    EXPECT_EQ(CampoCuenta()->text(), "");
}

// The program opens ready to type the account: the first keys pressed land in its field.
TEST_F(FormularioTest, AlAbrirLoTipeadoVaALaCuenta) {
    Cargar("");
    ASSERT_TRUE(vqtest::Escribir("11301"));
    EXPECT_EQ(CampoCuenta()->text(), "11301");
    EXPECT_EQ(form->CampoActual, 0);
}

TEST_F(FormularioTest, FechasYCuentaDeLosParametros) {
    Cargar("@FhDesde=01/03/2024|@FhHasta=31/03/2024|@Cuenta=*|");
    EXPECT_EQ(form->SSTab1->Tab(), 2);
    EXPECT_EQ(Desde()->text(), "01/03/2024");
    EXPECT_EQ(Hasta()->text(), "31/03/2024");
    EXPECT_EQ(CampoCuenta()->text(), "");
    form.reset();
    Cargar("@Cuenta= 11301 |");
    EXPECT_EQ(CampoCuenta()->text(), "11301");
}

const std::vector<QStringList> kFA1 = {
    {"Cuenta", "Descripción", "Debe", "Haber"},
    {"11301", "Deudores por ventas", "74601,65", ""},
    {"41101", "Ventas", "", "61654,26"},
    {"21301", "IVA Débito Fiscal", "", "12947,39"},
};

TEST_F(FormularioTest, LosParametrosAbrenUnAsiento) {
    Cargar("@TC=fa|@sucursal=1|@Numero=1|@Letra=a|@Mes_Operativo=1|@Numero_Asiento=2|");
    EXPECT_EQ(form->SSTab1->Tab(), 0);
    EXPECT_EQ(form->ParamTC, "FA");
    EXPECT_EQ(form->ParamSucursal, "0001");
    EXPECT_EQ(form->ParamNumero, "00000001");
    EXPECT_EQ(Lineas(), kFA1);
    EXPECT_EQ(form->Encabezado(),
              "Fecha         : 04/01/2021\rNumero Asiento: 01-00000002\rComprobante   : FA-000100000001A\r"
              "Concepto      : Factura A 0001-00000001 - Castillo Hnos.");
    EXPECT_EQ(form->TxtEnc->text(), QString(form->Encabezado()).replace('\r', '\n'));
    EXPECT_TRUE(form->LibroIVA().startsWith("\r\r\rNOMBRE          : Castillo Hnos.\r"));
    // The date fields stay as the preset left them.
    EXPECT_EQ(Desde()->text(), "01/03/2024");
    EXPECT_EQ(Hasta()->text(), "31/03/2024");
    Captura("asiento-parametros");
    form->SSTab1->SetTab(1);
    Captura("libro-iva-parametros");
}

TEST_F(FormularioTest, SinMesNiNumeroBuscaPorElComprobante) {
    Cargar("@TC=FA|@sucursal=1|@Numero=1|@Letra=A|");
    EXPECT_EQ(form->SSTab1->Tab(), 0);
    ASSERT_GE(form->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(Lineas().at(1), kFA1.at(1));
}

TEST_F(FormularioTest, UnNumeroDeAsientoFueraDeRangoSeInformaSinAbrirNada) {
    script.ExpectMsgBox(vqtest::Containing("Form_Load")).Answer(vb::vbAbort);
    Cargar("@TC=FA|@sucursal=1|@Numero=1|@Letra=A|@Mes_Operativo=99999|@Numero_Asiento=2|");
    EXPECT_EQ(form->SSTab1->Tab(), 0);
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 2);
}

TEST_F(FormularioTest, CuentaDesconocidaYLadoQueNoEsDebeNiHaber) {
    Sql("DEMO",
        {"INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
         "Detalle, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES "
         "('99999', '2024-03-05', 'ZZ', '0001', '00000007', 'A', 'D', 10.5, 'Prueba', 3, 9001, 1), "
         "('11301', '2024-03-05', 'ZZ', '0001', '00000007', 'A', 'X', 10.5, 'Prueba', 3, 9001, 2), "
         "('11301', '2024-03-05', 'ZZ', '0001', '00000007', 'A', 'h', 10.5, 'Prueba', 3, 9001, 3)"});
    Cargar("@TC=zz|@sucursal=1|@Numero=7|@Letra=A|@Mes_Operativo=3|@Numero_Asiento=9001|");
    EXPECT_EQ(Lineas(), (std::vector<QStringList>{{"Cuenta", "Descripción", "Debe", "Haber"},
                                                  {"99999", "", "10,50", ""},
                                                  {"11301", "Deudores por ventas", "", ""},
                                                  {"11301", "Deudores por ventas", "", "10,50"}}));
    EXPECT_EQ(form->LibroIVA(), "");
    EXPECT_EQ(form->Encabezado(),
              "Fecha         : 05/03/2024\rNumero Asiento: 03-00009001\rComprobante   : ZZ-000100000007A\r"
              "Concepto      : Prueba");
}

TEST_F(FormularioTest, UnImporteMillonarioSeLeeEntero) {
    Sql("DEMO",
        {"INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
         "Detalle, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES "
         "('11301', '2024-03-05', 'ZZ', '0001', '00000008', 'A', 'D', 12.5, 'Prueba', 3, 9002, 1), "
         "('21201', '2024-03-05', 'ZZ', '0001', '00000008', 'A', 'H', 1454510.33, 'Prueba', 3, 9002, 2), "
         "('11301', '2024-03-05', 'ZZ', '0001', '00000008', 'A', 'D', 7.25, 'Otro', 3, 9003, 1), "
         "('21201', '2024-03-05', 'ZZ', '0001', '00000008', 'A', 'H', 7.25, 'Otro', 3, 9003, 2)"});
    Cargar("@TC=ZZ|@sucursal=1|@Numero=8|@Letra=A|@Mes_Operativo=3|@Numero_Asiento=9002|");
    vb::FlexGrid& g = *form->MSFlexGrid1;
    ASSERT_EQ(g.TextMatrix(2, 3), "1454510,33");
    EXPECT_GT(g.ColWidth(3), g.TextWidthTwips("1454510,33"));
    // Exactly the width the amount and one "X" take as drawn, however it was measured.
    EXPECT_EQ(g.ColWidth(3), int(std::lround(g.TextWidthTwips("1454510,33X"))));
    // A short amount keeps the designed width.
    EXPECT_EQ(g.ColWidth(2), int(std::lround(g.TextWidthTwips("XXXXXXXX"))));
    Captura("importe-millonario");
    // The entry shown next has short amounts only: the designed widths come back; the large amount
    // shown again widens its column again.
    const int ancha = g.ColWidth(3);
    const int disenada = int(std::lround(g.TextWidthTwips("XXXXXXXX")));
    for (const auto& [numero, haber, ancho] :
         {std::tuple{9003L, "7,25", disenada}, std::tuple{9002L, "1454510,33", ancha},
          std::tuple{9003L, "7,25", disenada}}) {
        form->CargarDatos("ZZ", "0001", "00000008", "A", 3, numero, QString());
        ASSERT_EQ(g.TextMatrix(2, 3), haber) << numero;
        EXPECT_EQ(g.ColWidth(3), ancho) << numero;
        EXPECT_EQ(g.ColWidth(2), disenada) << numero;
    }
    // Widths measured once are the font's: a larger font shown next is measured anew.
    QFont grande = g.font();
    grande.setPointSizeF(grande.pointSizeF() * 2);
    g.setFont(grande);
    form->CargarDatos("ZZ", "0001", "00000008", "A", 3, 9002, QString());
    ASSERT_EQ(g.TextMatrix(2, 3), "1454510,33");
    EXPECT_GT(g.ColWidth(3), g.TextWidthTwips("1454510,33"));
    EXPECT_EQ(g.ColWidth(3), int(std::lround(g.TextWidthTwips("1454510,33X"))));
    EXPECT_EQ(g.ColWidth(2), int(std::lround(g.TextWidthTwips("XXXXXXXX"))));
}

// Wide amounts of every character an amount has, side by side in many pairs: each widens its column
// to exactly what it takes drawn, plus one "X".
TEST_F(FormularioTest, UnImporteAnchoEnsanchaSuColumnaALaMedidaDibujada) {
    const std::pair<const char*, const char*> importes[] = {
        {"1454510.33", "1454510,33"},     {"1111111.11", "1111111,11"},   {"7777777.77", "7777777,77"},
        {"10444444.74", "10444444,74"},   {"-2020202.02", "-2020202,02"}, {"98765432.10", "98765432,10"},
        {"-17171717.71", "-17171717,71"}, {"40000000.04", "40000000,04"}};
    long numero = 9100;
    for (const auto& [valor, texto] : importes)
        Sql("DEMO",
            {QString::fromLatin1(
                 "INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], "
                 "IMPORTE, Detalle, Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('11301', "
                 "'2024-03-05', 'ZW', '0001', '00000009', 'A', 'D', 1, 'Prueba', 3, %1, 1), ('21201', "
                 "'2024-03-05', 'ZW', '0001', '00000009', 'A', 'H', %2, 'Prueba', 3, %1, 2)")
                 .arg(numero++)
                 .arg(QString::fromLatin1(valor))});
    Cargar("@TC=ZW|@sucursal=1|@Numero=9|@Letra=A|@Mes_Operativo=3|@Numero_Asiento=9100|");
    vb::FlexGrid& g = *form->MSFlexGrid1;
    numero = 9100;
    for (const auto& [valor, texto] : importes) {
        form->CargarDatos("ZW", "0001", "00000009", "A", 3, numero++, QString());
        ASSERT_EQ(g.TextMatrix(2, 3), texto);
        EXPECT_EQ(g.ColWidth(3), int(std::lround(g.TextWidthTwips(QString::fromLatin1(texto) + "X"))))
            << texto;
    }
}

struct CasoPreset {
    QDate hoy;
    const char* preset;
    const char* desde;
    const char* hasta;
};

TEST_F(FormularioTest, LosPresetsSiguenElRelojYElTextoTipeado) {
    Cargar("");
    const CasoPreset casos[] = {
        {QDate(2025, 1, 15), "Mes Pasado", "01/12/2024", "31/12/2024"},
        {QDate(2024, 3, 10), "Mes Pasado", "01/02/2024", "29/02/2024"},
        {QDate(2024, 3, 10), "Semana Actual", "10/03/2024", "16/03/2024"},
        {QDate(2024, 3, 10), "Semana Pasada", "03/03/2024", "09/03/2024"},
        {QDate(2024, 3, 13), "Fecha Actual", "13/03/2024", "13/03/2024"},
    };
    for (const auto& c : casos) {
        reloj.Set(QDateTime(c.hoy, QTime(12, 0)));
        form->CmbTiempo->setCurrentIndex(form->CmbTiempo->findText(c.preset));
        emit form->CmbTiempo->activated(form->CmbTiempo->currentIndex());
        EXPECT_EQ(Desde()->text(), c.desde) << c.preset;
        EXPECT_EQ(Hasta()->text(), c.hasta) << c.preset;
    }
    // Typed by hand and confirmed with Enter: applied, and the focus goes to FROM.
    reloj.Set(QDateTime(QDate(2024, 6, 5), QTime(12, 0)));
    form->CmbTiempo->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    form->CmbTiempo->setEditText("año actual");
    Tecla(QApplication::focusWidget(), Qt::Key_Return, "\r");
    EXPECT_EQ(Desde()->text(), "01/01/2024");
    EXPECT_EQ(Hasta()->text(), "31/12/2024");
    EXPECT_EQ(QApplication::focusWidget(), Desde());
    form->CmbTiempo->setEditText("otra cosa");
    form->CmbTiempo_Click();
    EXPECT_EQ(Desde()->text(), "");
    EXPECT_EQ(Hasta()->text(), "");
}

TEST_F(FormularioTest, CargarPasaLaConsultaAlGrillaYUnMovimientoAbreSuAsiento) {
    Cargar("");
    CampoCuenta()->setText(" 11301 ");
    Desde()->setText("01/03/2024");
    Hasta()->setText("31/03/2024");
    form->Cmdcargar->click();
    TvDbGrid& grilla = *form->TvDbGrid1;
    EXPECT_EQ(grilla.sql(), SentenciaMovimientos("11301", "01/03/2024", "31/03/2024") + "  ");
    EXPECT_EQ(grilla.PrimaryKey(), "ID");
    EXPECT_EQ(grilla.PageSize(), 5000);
    EXPECT_TRUE(grilla.Columnas());
    EXPECT_TRUE(grilla.pColorIntercalado);
    vb::FlexGrid& g = *grilla.MsFlexGrid;
    const qint64 movimientos = Cuenta("DEMO",
                                      "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha >= "
                                      "'01/03/2024' AND Fecha <= '31/03/2024'");
    ASSERT_GT(movimientos, 10);
    EXPECT_EQ(g.Rows() - 1, movimientos);
    EXPECT_EQ(g.TextMatrix(0, 1), "Cuenta");
    EXPECT_EQ(g.TextMatrix(0, 3), "TC");
    EXPECT_EQ(form->SSTab1->Tab(), 2);  // loading a page opens no entry
    // Each line fills both amount columns, the one it does not move with 0.
    for (const char* titulo : {"DEBE", "HABER"}) {
        const int c = grilla.IndexColGrid(titulo, &g);
        ASSERT_LT(c, g.Cols()) << titulo;
        for (int r = 1; r < g.Rows(); ++r) ASSERT_FALSE(g.TextMatrix(r, c).isEmpty()) << titulo << " " << r;
    }
    Captura("movimientos");

    // The user moves to the third movement: its entry opens on tab 0.
    g.SetRow(3);
    EXPECT_EQ(form->SSTab1->Tab(), 0);
    const QString tc = g.TextMatrix(3, 3);
    const QString clave = tc + "-" + g.TextMatrix(3, 4) + g.TextMatrix(3, 5) + g.TextMatrix(3, 6);
    EXPECT_TRUE(form->Encabezado().contains("\rComprobante   : " + clave + "\r"))
        << form->Encabezado().toStdString();
    bool presente = false;
    double debe = 0, haber = 0;
    for (const QStringList& f : Lineas()) {
        if (f[0] == "Cuenta") continue;
        presente = presente || f[0] == "11301";
        debe += QString(f[2]).replace(',', '.').toDouble();
        haber += QString(f[3]).replace(',', '.').toDouble();
    }
    EXPECT_TRUE(presente);
    EXPECT_NEAR(debe, haber, 0.001);
    Captura("asiento");
}

// The entries of a list name each account with its description; a description changed meanwhile shows
// once the list is loaded again.
TEST_F(FormularioTest, LosAsientosNombranLasCuentasYUnaNuevaCargaLeeSusDescripciones) {
    Cargar("");
    CampoCuenta()->setText("11301");
    Desde()->setText("01/03/2024");
    Hasta()->setText("31/03/2024");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    ASSERT_GT(g.Rows(), 4);
    const auto descripciones = [&] {
        QStringList d;
        for (const QStringList& f : Lineas())
            if (f[0] != "Cuenta") d << f[0] + "=" + f[1];
        return d;
    };
    const auto esperadas = [&] {
        QStringList d;
        for (const QStringList& f : Lineas())
            if (f[0] != "Cuenta")
                d << f[0] + "=" +
                         Columnas("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '" + f[0] + "'")
                             .value(0);
        return d;
    };
    for (int r : {2, 3, 2}) {
        g.SetRow(r);
        ASSERT_EQ(form->SSTab1->Tab(), 0);
        EXPECT_EQ(descripciones(), esperadas()) << r;
        EXPECT_TRUE(descripciones().contains("11301=Deudores por ventas"));
    }
    Sql("DEMO", {"UPDATE MA_CUENTAS SET DESCRIPCION = 'Clientes' WHERE CODIGO = '11301'"});
    form->SSTab1->SetTab(2);
    form->Cmdcargar->click();
    g.SetRow(3);
    ASSERT_EQ(form->SSTab1->Tab(), 0);
    EXPECT_TRUE(descripciones().contains("11301=Clientes")) << descripciones().join(", ").toStdString();
    EXPECT_EQ(descripciones(), esperadas());
}

TEST_F(FormularioTest, F5EnLaCuentaAbreLaConsultaDeCuentas) {
    Cargar("");
    script.OnModalForm("Lib_FrmCons3", [this](QWidget* w) {
        auto* lista = static_cast<Lib_FrmCons3*>(w);
        const QString carpeta = qEnvironmentVariable("VQ_CAPTURAS");
        if (!carpeta.isEmpty()) lista->grab().save(carpeta + "/consulta-cuentas.png");
        for (QPushButton* b :
             {lista->CmdNuevo, lista->CmdAceptar, lista->cmdTodos, lista->cmdCancelar, lista->CmdNueva})
            EXPECT_LT(QFontMetricsF(b->font()).horizontalAdvance(QString(b->text()).remove('&')), b->width())
                << b->text().toStdString();
        ASSERT_GT(lista->ListView1->ListItems().Count(), 0);
        lista->ListView1->SetSelectedItem(lista->ListView1->ListItems().Item(1));
        lista->CmdAceptar->click();
    });
    // The accounts are searched by description, the first column of their lookup.
    form->txtfields_GotFocus(0);
    CampoCuenta()->setText("Deudores por ve");
    Tecla(CampoCuenta(), Qt::Key_F5);
    EXPECT_EQ(CampoCuenta()->text(), "11301");
    EXPECT_TRUE(script.AllMet());
}

// F5 in a date field looks nothing up; the "Consultar" button beside the account still opens the
// account lookup after a date had the focus, and the chosen account goes into the account field.
TEST_F(FormularioTest, F5EnUnaFechaNoHaceNadaYConsultarBuscaLaCuenta) {
    Cargar("");
    CampoCuenta()->setText("Deudores por ve");
    form->txtfields_GotFocus(2);
    Tecla(Desde(), Qt::Key_F5);
    EXPECT_TRUE(script.Shown().empty());
    script.OnModalForm("Lib_FrmCons3", [](QWidget* w) {
        auto* lista = static_cast<Lib_FrmCons3*>(w);
        ASSERT_GT(lista->ListView1->ListItems().Count(), 0);
        lista->ListView1->SetSelectedItem(lista->ListView1->ListItems().Item(1));
        lista->CmdAceptar->click();
    });
    form->Command1->click();  // the last field with the focus is still the date
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(CampoCuenta()->text(), "11301");
    EXPECT_EQ(Desde()->text(), "");
}

TEST_F(FormularioTest, ElFiltroDeTeclasDelCampoCuenta) {
    Cargar("");
    CampoCuenta()->setFocus();
    Escribir(CampoCuenta(), "1'13a");
    EXPECT_EQ(CampoCuenta()->text(), "113A");
    Tecla(CampoCuenta(), Qt::Key_Escape, "\x1b");
    EXPECT_EQ(CampoCuenta()->text(), "113A");
    Tecla(CampoCuenta(), Qt::Key_Return, "\r");  // moves on to the presets
    EXPECT_NE(QApplication::focusWidget(), CampoCuenta());
}

TEST_F(FormularioTest, AlCambiarDeTamanoLosControlesAcompanan) {
    Cargar("");
    form->resize(vb::TwipsToPixels(15000), vb::TwipsToPixels(9000));
    const auto ancho = [](QWidget* w) { return vb::GeometryTwips(w).width(); };
    const auto alto = [](QWidget* w) { return vb::GeometryTwips(w).height(); };
    EXPECT_NEAR(ancho(form->TvDbGrid1), ancho(form->SSTab1) - 200, 15);
    EXPECT_NEAR(ancho(form->Frame1), ancho(form->TvDbGrid1), 15);
    EXPECT_NEAR(alto(form->TvDbGrid1), alto(form->SSTab1) - alto(form->Frame1) - 500, 15);
    EXPECT_NEAR(alto(form->MSFlexGrid1), alto(form->TvDbGrid1) - 350, 15);
    EXPECT_NEAR(vb::GeometryTwips(form->CmdAceptar).center().x(),
                vb::GeometryTwips(form.get()).width() / 2 + 60, 15);
    // Too small: the steps that cannot be applied are passed over.
    form->resize(40, 30);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormularioTest, AceptarTerminaLaSesion) {
    Cargar("");
    const QString ingreso = Valor("DEMO", "SELECT MAX(ID) FROM CONTROL_ACCESO");
    EXPECT_THROW(form->CmdAceptar->click(), vb::EndCalled);
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(Valor("DEMO", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = " + ingreso), "<NULL>");
}

TEST_F(FormularioTest, CerrarLaVentanaTambienRegistraLaSalida) {
    Cargar("");
    const QString ingreso = Valor("DEMO", "SELECT MAX(ID) FROM CONTROL_ACCESO");
    EXPECT_EQ(Valor("DEMO", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = " + ingreso), "<NULL>");
    form->close();
    EXPECT_NE(Valor("DEMO", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = " + ingreso), "<NULL>");
}

// Sum of the Debe and Haber columns of the entry grid, and whether the account is among its lines.
struct Balance {
    double debe = 0, haber = 0;
    bool tieneCuenta = false;
};

// An accountant's afternoon: the busiest account over all dates, page by page, searched, sorted, and
// the entries of the first movements read line by line.
TEST_F(FormularioTest, RecorridoDeLaCuentaDeDeudores) {
    Cargar("");
    CampoCuenta()->setFocus();
    Escribir(CampoCuenta(), "11301");
    Desde()->setText("");
    Hasta()->setText("");
    form->Cmdcargar->click();
    TvDbGrid& grilla = *form->TvDbGrid1;
    vb::FlexGrid& g = *grilla.MsFlexGrid;
    const qint64 total = Cuenta("DEMO", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301'");
    ASSERT_GT(total, 1000);
    EXPECT_EQ(g.Rows() - 1, total);
    Captura("recorrido-cargado");

    // One hundred per page: next and last pages.
    grilla.CboRegistros->setCurrentIndex(grilla.CboRegistros->findText("100"));
    const qint64 paginas = (total + 99) / 100;
    EXPECT_EQ(grilla.lblPaginas->text(), QString(" Página 1 de %1").arg(paginas));
    EXPECT_EQ(g.Rows(), 101);
    grilla.cmdSiguiente->click();
    EXPECT_EQ(grilla.lblPaginas->text(), QString(" Página 2 de %1").arg(paginas));
    EXPECT_EQ(g.TextMatrix(1, 1), "11301");
    grilla.cmdUltimo->click();
    EXPECT_EQ(g.Rows() - 1, total - (paginas - 1) * 100);
    Captura("recorrido-ultima");

    // The branch column is an alias of the query: searching it finds the branch's movements.
    grilla.cmdPrimero->click();
    grilla.CboFiltroCampo->setCurrentIndex(grilla.CboFiltroCampo->findText("Suc"));
    vqtest::Activar(form.get());
    vqtest::Clic(grilla.txtBuscar);
    ASSERT_EQ(QApplication::focusWidget(), grilla.txtBuscar);
    grilla.txtBuscar->setText("0002");
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(script.Shown().empty());
    const qint64 sucursal2 =
        Cuenta("DEMO", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND SUCURSAL = '0002'");
    EXPECT_EQ(grilla.CantRegistros(), sucursal2);
    for (int r = 1; r < g.Rows(); ++r) ASSERT_EQ(g.TextMatrix(r, 4), "0002") << r;
    Captura("recorrido-busqueda");

    // Largest debits first.
    grilla.Toolbar1_ButtonClick("ACTUALIZAR");
    const int debe = grilla.IndexColGrid("DEBE", &g);
    ASSERT_GT(debe, 0);
    g.SetCol(debe);
    grilla.ImgOrdenDesc->click();
    EXPECT_TRUE(script.Shown().empty());
    for (int r = 2; r < g.Rows(); ++r)
        ASSERT_GE(vb::Val(QString(g.TextMatrix(r - 1, debe)).replace(',', '.')),
                  vb::Val(QString(g.TextMatrix(r, debe)).replace(',', '.')))
            << r;

    // Row by row from the second (the first is current already): each movement's whole entry,
    // balanced, with its VAT book when it is a voucher of the books.
    for (int r = 2; r <= 6; ++r) {
        g.SetRow(r);
        EXPECT_EQ(form->SSTab1->Tab(), 0);
        const QString tc = g.TextMatrix(r, 3);
        const QString clave = tc + "-" + g.TextMatrix(r, 4) + g.TextMatrix(r, 5) + g.TextMatrix(r, 6);
        EXPECT_TRUE(form->Encabezado().contains("\rComprobante   : " + clave + "\r")) << r;
        Balance b;
        for (const QStringList& f : Lineas()) {
            if (f[0] == "Cuenta") continue;
            EXPECT_FALSE(f[1].isEmpty()) << f[0].toStdString();
            b.tieneCuenta = b.tieneCuenta || f[0] == "11301";
            b.debe += QString(f[2]).replace(',', '.').toDouble();
            b.haber += QString(f[3]).replace(',', '.').toDouble();
        }
        EXPECT_TRUE(b.tieneCuenta) << r;
        EXPECT_NEAR(b.debe, b.haber, 0.001) << r;
        if (tc == "FA" || tc == "NC") {
            EXPECT_TRUE(form->LibroIVA().contains("\rNETO GRAVADO    : ")) << r;
        }
        Captura(qPrintable(QString("recorrido-asiento%1").arg(r)));
        form->SSTab1->SetTab(1);
        Captura(qPrintable(QString("recorrido-iva%1").arg(r)));
        form->SSTab1->SetTab(2);
    }
}

// A purchase invoice opened from the start parameters: balanced lines and the supplier's VAT book.
TEST_F(FormularioTest, UnaFacturaDeCompraMuestraSuLibroDeIVA) {
    const QString donde =
        " FROM MV_ASIENTOS WHERE ID = (SELECT MIN(ID) FROM MV_ASIENTOS WHERE TC = 'FB' AND liva_tipo IS NOT "
        "NULL)";
    const QString sucursal = Valor("DEMO", "SELECT SUCURSAL" + donde),
                  numero = Valor("DEMO", "SELECT NUMERO" + donde),
                  letra = Valor("DEMO", "SELECT LETRA" + donde),
                  nombre = Valor("DEMO", "SELECT CabNombre" + donde);
    Cargar("@TC=FB|@sucursal=" + sucursal + "|@Numero=" + numero + "|@Letra=" + letra + "|");
    double debe = 0, haber = 0;
    ASSERT_GE(Lineas().size(), 3u);
    for (const QStringList& f : Lineas()) {
        if (f[0] == "Cuenta") continue;
        EXPECT_FALSE(f[1].isEmpty()) << f[0].toStdString();
        debe += QString(f[2]).replace(',', '.').toDouble();
        haber += QString(f[3]).replace(',', '.').toDouble();
    }
    EXPECT_NEAR(debe, haber, 0.001);
    EXPECT_TRUE(form->LibroIVA().startsWith("\r\r\rNOMBRE          : " + nombre + "\r"))
        << form->LibroIVA().toStdString();
    EXPECT_TRUE(form->Encabezado().contains("\rComprobante   : FB-" + sucursal + numero + letra + "\r"));
    form->SSTab1->SetTab(1);
    Captura("libro-iva-compra");
}

// With the arrow keys through the list: every row passed opens its entry on the entry tab.
TEST_F(FormularioTest, LasFlechasRecorrenLosAsientos) {
    Cargar("");
    CampoCuenta()->setText("11301");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    ASSERT_GT(g.Rows(), 4);
    EXPECT_EQ(g.Row(), 1) << "a loaded page starts on its first row";
    vqtest::Activar(form.get());
    QStringList vistos;
    for (int paso = 0; paso < 3; ++paso) {
        // Back on the list's tab, the list takes the focus again, as the user gives it.
        form->SSTab1->SetTab(2);
        g.setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &g) << paso;
        vqtest::Pulsar(Qt::Key_Down);
        EXPECT_EQ(form->SSTab1->Tab(), 0) << paso;
        const int r = g.Row();
        vistos << form->Encabezado().section('\r', 2, 2);
        EXPECT_EQ(vistos.last(), "Comprobante   : " + g.TextMatrix(r, 3) + "-" + g.TextMatrix(r, 4) +
                                     g.TextMatrix(r, 5) + g.TextMatrix(r, 6));
    }
    EXPECT_EQ(g.Row(), 4);
}

// A click on a movement opens its entry; the arrow keys then keep walking the list, entry after
// entry, while the entry's tab is shown.
TEST_F(FormularioTest, TrasAbrirUnAsientoLasFlechasSiguenRecorriendo) {
    Cargar("");
    CampoCuenta()->setText("11301");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    ASSERT_GT(g.Rows(), 8);
    vqtest::Clic(&g);
    ASSERT_EQ(form->SSTab1->Tab(), 0);
    const int inicial = g.Row();
    ASSERT_GT(inicial, 0);
    for (int paso = 1; paso <= 3; ++paso) {
        ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Down));
        EXPECT_EQ(g.Row(), inicial + paso);
        EXPECT_EQ(form->SSTab1->Tab(), 0);
        const int r = g.Row();
        EXPECT_EQ(form->Encabezado().section('\r', 2, 2), "Comprobante   : " + g.TextMatrix(r, 3) + "-" +
                                                              g.TextMatrix(r, 4) + g.TextMatrix(r, 5) +
                                                              g.TextMatrix(r, 6));
    }
    ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Up));
    EXPECT_EQ(g.Row(), inicial + 2);
    // Back on the list, the keyboard is where it was.
    form->SSTab1->SetTab(2);
    EXPECT_EQ(QApplication::focusWidget(), &g);
}

// Walking the list while the entry's tab shows: each entry is drawn anew; the tab row and the tab's
// frame (beyond what lies under the header's text) are not, nor the grid's headings while the
// columns keep their widths.
TEST_F(FormularioTest, UnAsientoTrasOtroNoRepintaLasPestanas) {
    Cargar("");
    CampoCuenta()->setText("11301");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    vb::FlexGrid& asiento = *form->MSFlexGrid1;
    ASSERT_GT(g.Rows(), 8);
    vqtest::Clic(&g);
    ASSERT_EQ(form->SSTab1->Tab(), 0);
    QApplication::processEvents();

    struct Pintado : QObject {
        QHash<QObject*, QRegion> zonas;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) zonas[o] += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } pintado;
    const auto anchos = [&] {
        QList<int> a;
        for (int c = 0; c < asiento.Cols(); ++c) a << asiento.ColWidth(c);
        return a;
    };
    const QRect texto(form->TxtEnc->mapTo(form->SSTab1, QPoint()), form->TxtEnc->size());
    QApplication::instance()->installEventFilter(&pintado);
    int mismosAnchos = 0;
    for (int paso = 1; paso <= 4; ++paso) {
        pintado.zonas.clear();
        const QList<int> antes = anchos();
        ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Down));
        QApplication::processEvents();
        const int r = g.Row();
        EXPECT_EQ(form->SSTab1->Tab(), 0);
        EXPECT_EQ(form->Encabezado().section('\r', 2, 2), "Comprobante   : " + g.TextMatrix(r, 3) + "-" +
                                                              g.TextMatrix(r, 4) + g.TextMatrix(r, 5) +
                                                              g.TextMatrix(r, 6));
        EXPECT_FALSE(pintado.zonas.value(asiento.viewport()).isEmpty()) << paso;
        EXPECT_TRUE(pintado.zonas.value(form->SSTab1->findChild<QTabBar*>("TabBar")).isEmpty()) << paso;
        EXPECT_TRUE((pintado.zonas.value(form->SSTab1) - texto).isEmpty()) << paso;
        if (anchos() != antes) continue;
        ++mismosAnchos;
        EXPECT_TRUE(pintado.zonas.value(asiento.horizontalHeader()->viewport()).isEmpty()) << paso;
    }
    QApplication::instance()->removeEventFilter(&pintado);
    EXPECT_GT(mismosAnchos, 0);
}

// Each movement opened from the list shows its entry's tab again: the entry grid's headings, the
// same from one entry to the next while the columns keep their widths, are laid down from their
// last paint, as Qt paints them.
TEST_F(FormularioTest, LosTitulosDelAsientoSeCopianDeUnAsientoAlSiguiente) {
    Cargar("");
    CampoCuenta()->setText("11301");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    QHeaderView& titulos = *form->MSFlexGrid1->horizontalHeader();
    ASSERT_GT(g.Rows(), 8);
    vqtest::Clic(&g);
    ASSERT_EQ(form->SSTab1->Tab(), 0);
    QApplication::processEvents();
    const auto anchos = [&] {
        QList<int> a;
        for (int c = 0; c < titulos.count(); ++c) a << titulos.sectionSize(c);
        return a;
    };
    int copiados = 0;
    for (int paso = 1; paso <= 4; ++paso) {
        SCOPED_TRACE(paso);
        form->SSTab1->SetTab(2);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &g);
        const QList<int> antes = anchos();
        const qint64 copias = vb::Cabecera::Copias();
        ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Down));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_EQ(form->SSTab1->Tab(), 0);
        const QImage vista = vqtest::EnLaVentana(*form, titulos);
        if (anchos() == antes) {
            EXPECT_GT(vb::Cabecera::Copias(), copias);
            ++copiados;
        }
        vb::SetPintarEnBandas(false);
        titulos.viewport()->repaint();
        vb::SetPintarEnBandas(true);
        EXPECT_EQ(vqtest::PixelesDistintos(vista, vqtest::EnLaVentana(*form, titulos), "entry's headings"),
                  0);
    }
    EXPECT_GT(copiados, 0);
}

// Every account's list: the next movement may be another line of the entry shown. The entry is read
// again and shown as it is, its header text untouched, not drawn again; a change made meanwhile in
// the database shows on the next row change.
TEST_F(FormularioTest, OtraLineaDelMismoAsientoLoMuestraIgual) {
    Cargar("");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    ASSERT_GT(g.Rows(), 4);
    const auto comprobante = [&](int r) {
        return g.TextMatrix(r, 3) + "-" + g.TextMatrix(r, 4) + g.TextMatrix(r, 5) + g.TextMatrix(r, 6);
    };
    ASSERT_EQ(comprobante(1), comprobante(2)) << "the list gives an entry's lines one after the other";
    vqtest::Clic(&g);
    g.SetRow(1);
    ASSERT_EQ(form->SSTab1->Tab(), 0);
    QApplication::processEvents();
    const QString encabezado = form->Encabezado();
    const std::vector<QStringList> lineas = Lineas();
    ASSERT_TRUE(encabezado.contains("\rComprobante   : " + comprobante(1) + "\r"));

    struct Pintado : QObject {
        QRegion zona;
        QObject* vigilado = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == vigilado && e->type() == QEvent::Paint) zona += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } pintado;
    pintado.vigilado = form->TxtEnc;
    QApplication::instance()->installEventFilter(&pintado);
    ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Down));
    QApplication::processEvents();
    QApplication::instance()->removeEventFilter(&pintado);
    ASSERT_EQ(g.Row(), 2);
    EXPECT_EQ(form->Encabezado(), encabezado);
    EXPECT_EQ(Lineas(), lineas);
    EXPECT_TRUE(pintado.zona.isEmpty());

    // Changed in between, the entry shows as it is now.
    Sql("DEMO", {"UPDATE MV_ASIENTOS SET Detalle = 'Corregido' WHERE TC = '" + g.TextMatrix(1, 3) +
                 "' AND SUCURSAL = '" + g.TextMatrix(1, 4) + "' AND NUMERO = '" + g.TextMatrix(1, 5) +
                 "' AND LETRA = '" + g.TextMatrix(1, 6) + "'"});
    ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Up));
    ASSERT_EQ(g.Row(), 1);
    EXPECT_EQ(form->Encabezado().section('\r', 3, 3), "Concepto      : Corregido");
    EXPECT_EQ(Lineas(), lineas);
}

// Accepting the column chooser with nothing ticked keeps the list as it was, every column under its
// own title in the order the chooser showed (the debit and credit amounts too, not the table's raw
// columns), and a movement still opens its entry.
TEST_F(FormularioTest, TrasElegirColumnasUnMovimientoAbreSuAsiento) {
    Cargar("");
    CampoCuenta()->setText("11301");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    QStringList antes;
    for (int c = 1; c < g.Cols(); ++c) antes << g.TextMatrix(0, c);
    ASSERT_TRUE(antes.contains("DEBE"));
    script.OnModalForm("FrmCampos", [](QWidget* w) { static_cast<FrmCampos*>(w)->CmdAplica->click(); });
    form->TvDbGrid1->cmdColumnas->click();
    EXPECT_TRUE(script.AllMet());
    QStringList despues;
    for (int c = 1; c < g.Cols(); ++c) despues << g.TextMatrix(0, c);
    EXPECT_EQ(despues, antes);
    const int debe = form->TvDbGrid1->IndexColGrid("DEBE", &g);
    const int lado = form->TvDbGrid1->IndexColGrid("DEBE-HABER", &g);
    ASSERT_LT(debe, g.Cols());
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, lado) == "H") {
            ASSERT_EQ(vb::Val(g.TextMatrix(r, debe)), 0.0) << r;
        }
    g.SetRow(2);
    const auto celda = [&](const char* titulo) {
        return g.TextMatrix(2, form->TvDbGrid1->IndexColGrid(titulo, &g));
    };
    EXPECT_TRUE(form->Encabezado().contains("\rComprobante   : " + celda("TC") + "-" + celda("Suc") +
                                            celda("Nro") + celda("Let") + "\r"))
        << form->Encabezado().toStdString();
    EXPECT_GE(Lineas().size(), 3u);
    Captura("columnas-elegidas");
}

// With Suc and Let left out through "Columnas", a movement still opens its own entry: its voucher
// keys come from the journal row the paging key names, not from the visible cells.
TEST_F(FormularioTest, SinSucNiLetUnMovimientoAbreSuAsiento) {
    Cargar("");
    CampoCuenta()->setText("11301");
    form->Cmdcargar->click();
    script.OnModalForm("FrmCampos", [](QWidget* w) {
        auto* f = static_cast<FrmCampos*>(w);
        for (int i = 1; i <= f->ListCount(); ++i) {
            const QString t = f->ItemText(i).toUpper();
            f->SetItemChecked(i, t != "SUC" && t != "SUCURSAL" && t != "LET" && t != "LETRA");
        }
        f->CmdAplica->click();
    });
    form->TvDbGrid1->cmdColumnas->click();
    EXPECT_TRUE(script.AllMet());
    TvDbGrid& grilla = *form->TvDbGrid1;
    vb::FlexGrid& g = *grilla.MsFlexGrid;
    for (const char* oculta : {"Suc", "SUCURSAL", "Let", "LETRA"})
        ASSERT_EQ(grilla.IndexColGrid(oculta, &g), g.Cols()) << oculta;
    ASSERT_EQ(grilla.IndexColGrid("ID", &g), g.Cols()) << "the paging key is no visible column";
    for (int r : {2, 5}) {
        form->SSTab1->SetTab(2);
        g.SetRow(r);
        EXPECT_EQ(form->SSTab1->Tab(), 0) << r;
        const QString clave =
            Valor("DEMO", "SELECT TC + '-' + SUCURSAL + NUMERO + LETRA FROM MV_ASIENTOS WHERE ID = " +
                              grilla.ClaveFila(r));
        EXPECT_TRUE(form->Encabezado().contains("\rComprobante   : " + clave + "\r"))
            << r << form->Encabezado().toStdString();
        EXPECT_GE(Lineas().size(), 3u) << r;
    }
    Captura("sin-suc-ni-let");
}

// Tabbing to "Cargar" and pressing Enter runs the query.
TEST_F(FormularioTest, EnterEnCargarConsulta) {
    Cargar("@FhDesde=01/03/2024|@FhHasta=31/03/2024|");
    vqtest::Clic(CampoCuenta());
    ASSERT_EQ(QApplication::focusWidget(), CampoCuenta());
    vqtest::Escribir("11301");
    for (int i = 0; i < 10 && QApplication::focusWidget() != form->Cmdcargar; ++i)
        vqtest::Pulsar(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->Cmdcargar);
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(form->TvDbGrid1->sql(), SentenciaMovimientos("11301", "01/03/2024", "31/03/2024") + "  ");
    EXPECT_GT(form->TvDbGrid1->MsFlexGrid->Rows(), 2);
}

// Dates are read one way, day first: whatever else the user types in a date field (a month written
// first, a day the month lacks, a two-digit year) is named in one message, nothing is queried and the
// field gets the focus. Typed as a user does: Ctrl+A over what the field held, then the date.
TEST_F(FormularioTest, UnaFechaInvalidaSeInformaSinConsultar) {
    Cargar("");
    struct Caso {
        const char* desde;
        const char* hasta;
        bool enDesde;  // the field named and focused
    };
    const Caso casos[] = {
        {"31/02/2024", "31/03/2024", true},  {"01/13/2026", "31/12/2026", true},
        {"01/03/2024", "03/31/2024", false}, {"1/3/24", "31/03/2024", true},
        {"01/03/2024", "2024/03/31", false}, {"01/01/1700", "31/03/2024", true},
    };
    for (const Caso& c : casos) {
        const QString malo = QString::fromLatin1(c.enDesde ? c.desde : c.hasta);
        SCOPED_TRACE(malo.toStdString());
        for (auto [campo, texto] : {std::pair{Desde(), c.desde}, std::pair{Hasta(), c.hasta}}) {
            vqtest::Clic(campo);
            ASSERT_EQ(QApplication::focusWidget(), campo);
            vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier);
            vqtest::Escribir(QString::fromLatin1(texto));
            ASSERT_EQ(campo->text(), QString::fromLatin1(texto));
        }
        script.ExpectMsgBox(QStringLiteral("La fecha ") + (c.enDesde ? "Desde" : "Hasta") + " \"" + malo +
                                "\" no es una fecha válida (dd/mm/aaaa).",
                            vb::vbExclamation, "Aviso al operador");
        vqtest::Clic(form->Cmdcargar);
        EXPECT_TRUE(script.AllMet());
        EXPECT_EQ(form->TvDbGrid1->sql(), "");
        EXPECT_EQ(QApplication::focusWidget(), c.enDesde ? Desde() : Hasta());
    }
    EXPECT_EQ(script.Shown().size(), std::size(casos));

    // A date given by the start parameters is checked the same way.
    form.reset();
    Cargar("@FhDesde=01/03/2024|@FhHasta=marzo|");
    script.ExpectMsgBox("La fecha Hasta \"marzo\" no es una fecha válida (dd/mm/aaaa).", vb::vbExclamation,
                        "Aviso al operador");
    vqtest::Clic(form->Cmdcargar);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(form->TvDbGrid1->sql(), "");
}

// A date with a one-digit day or month is still day first, and the query runs.
TEST_F(FormularioTest, UnaFechaDeUnDigitoEsDiaPrimero) {
    Cargar("@FhDesde=1/3/2024|@FhHasta=31/3/2024|@Cuenta=11301|");
    vqtest::Clic(form->Cmdcargar);
    EXPECT_TRUE(script.Shown().empty());
    const qint64 movimientos = Cuenta("DEMO",
                                      "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha >= "
                                      "'01/03/2024' AND Fecha <= '31/03/2024'");
    ASSERT_GT(movimientos, 10);
    EXPECT_EQ(form->TvDbGrid1->MsFlexGrid->Rows() - 1, movimientos);
}

// Cancelling the account lookup leaves the account field as the user typed it.
TEST_F(FormularioTest, CancelarLaConsultaDeCuentasConservaLoEscrito) {
    Cargar("");
    script.OnModalForm("Lib_FrmCons3",
                       [](QWidget* w) { static_cast<Lib_FrmCons3*>(w)->cmdCancelar->click(); });
    vqtest::Clic(CampoCuenta());
    vqtest::Escribir("deudo");
    vqtest::Pulsar(Qt::Key_F5);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(CampoCuenta()->text(), "DEUDO");
}

// A user who is not an administrator reads the journal without the confidential accounts.
TEST_F(FormularioTest, ElOperadorNoVeLasCuentasConfidenciales) {
    const QString confidenciales = "SELECT CODIGO FROM MA_CUENTAS WHERE CONFIDENCIAL = 1";
    const QString sueldo = Valor("DEMO",
                                 "SELECT TOP 1 ID FROM MV_ASIENTOS WHERE Cuenta = '53101' AND Fecha "
                                 ">= '2024-01-01' ORDER BY ID");
    const QString donde = " FROM MV_ASIENTOS WHERE ID = " + sueldo;
    const QString tc = Valor("DEMO", "SELECT TC" + donde),
                  sucursal = Valor("DEMO", "SELECT SUCURSAL" + donde),
                  numero = Valor("DEMO", "SELECT NUMERO" + donde),
                  letra = Valor("DEMO", "SELECT LETRA" + donde);
    const QString mes = Valor("DEMO", "SELECT Mes_Operativo" + donde),
                  asiento = Valor("DEMO", "SELECT [NUMERO ASIENTO]" + donde);
    Cargar("@TC=" + tc + "|@sucursal=" + sucursal + "|@Numero=" + numero + "|@Letra=" + letra +
               "|@Mes_Operativo=" + mes + "|@Numero_Asiento=" + asiento + "|",
           "OPERADOR", "operador");
    EXPECT_FALSE(EsAdministrador);
    ASSERT_GE(Lineas().size(), 2u);
    for (const QStringList& f : Lineas()) EXPECT_NE(f[0], "53101");
    Captura("operador-asiento");

    form->SSTab1->SetTab(2);
    Desde()->setText("01/01/2024");
    Hasta()->setText("31/01/2024");
    form->Cmdcargar->click();
    vb::FlexGrid& g = *form->TvDbGrid1->MsFlexGrid;
    const qint64 visibles = Cuenta("DEMO",
                                   "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Fecha >= '01/01/2024' AND "
                                   "Fecha <= '31/01/2024' AND Cuenta NOT IN (" +
                                       confidenciales + ")");
    EXPECT_EQ(g.Rows() - 1, visibles);
    const QStringList ocultas = Columnas(confidenciales);
    ASSERT_TRUE(ocultas.contains("53101"));
    for (int r = 1; r < g.Rows(); ++r) ASSERT_FALSE(ocultas.contains(g.TextMatrix(r, 1))) << r;
    Captura("operador-movimientos");
}

TEST_F(FormularioTest, LaConsultaDeCuentasDelOperadorOcultaLasConfidenciales) {
    Cargar("", "OPERADOR", "operador");
    const QStringList codigos = CodigosDeLaConsulta("a pagar");
    EXPECT_TRUE(script.AllMet());
    EXPECT_TRUE(codigos.contains("21202")) << codigos.join(',').toStdString();
    EXPECT_FALSE(codigos.contains("21201")) << codigos.join(',').toStdString();
}

// A NUL pasted or typed with other text never reaches a statement: the account, the dates and the
// grid's search box keep what the user sees, and the query and the search run for it.
TEST_F(FormularioTest, UnNulPegadoOEscritoNoLlegaALaSentencia) {
    Cargar("");
    const QChar nul(0);
    struct Caso {
        QLineEdit* campo;
        QString pegado;
        bool escrito;  // typed through an input method, else pasted
        QString queda;
    } casos[] = {
        {CampoCuenta(), QString("11301") + nul, false, "11301"},
        {Desde(), QString("1/1/") + nul + "2024", false, "1/1/2024"},
        {Hasta(), QString("31/1/") + nul + "2024", true, "31/1/2024"},
    };
    vqtest::Activar(form.get());
    for (const Caso& c : casos) {
        vqtest::Clic(c.campo);
        ASSERT_EQ(QApplication::focusWidget(), c.campo);
        vqtest::Pulsar(Qt::Key_End);
        vqtest::Pulsar(Qt::Key_Home, Qt::ShiftModifier);
        if (c.escrito) {
            QInputMethodEvent ime;
            ime.setCommitString(c.pegado);
            QApplication::sendEvent(QApplication::focusWidget(), &ime);
        } else {
            vqtest::Pegar(c.pegado);
        }
        EXPECT_EQ(c.campo->text(), c.queda);
        EXPECT_EQ(c.campo->cursorPosition(), c.queda.size());
    }
    vqtest::Clic(form->Cmdcargar);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(form->TvDbGrid1->sql().trimmed(), SentenciaMovimientos("11301", "1/1/2024", "31/1/2024"));
    const qint64 movimientos = Cuenta("DEMO",
                                      "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha >= "
                                      "'01/01/2024' AND Fecha <= '31/01/2024'");
    ASSERT_GT(movimientos, 0);
    EXPECT_EQ(form->TvDbGrid1->CantRegistros(), movimientos);

    // The grid's own search box, and the question it asks when the box is empty.
    const QString detalle =
        Valor("DEMO",
              "SELECT TOP 1 Detalle FROM MV_ASIENTOS WHERE Cuenta = '11301' AND Fecha >= '01/01/2024' AND "
              "Fecha <= '31/01/2024' AND Detalle IS NOT NULL ORDER BY ID")
            .left(5);
    ASSERT_EQ(detalle.size(), 5);
    vqtest::Clic(form->TvDbGrid1->txtBuscar);
    ASSERT_EQ(QApplication::focusWidget(), form->TvDbGrid1->txtBuscar);
    vqtest::Pegar(detalle + nul);
    EXPECT_EQ(form->TvDbGrid1->txtBuscar->text(), detalle);
    vqtest::Pulsar(Qt::Key_Return);
    EXPECT_TRUE(script.Shown().empty()) << form->TvDbGrid1->Filtro().toStdString();
    EXPECT_TRUE(form->TvDbGrid1->Filtro().contains("LIKE '%" + detalle + "%'"))
        << form->TvDbGrid1->Filtro().toStdString();
    const qint64 hallados = form->TvDbGrid1->CantRegistros();
    EXPECT_GT(hallados, 0);

    script.ExpectInputBox(vqtest::StartingWith("Campo seleccionado: ")).Answer(nul + detalle);
    vqtest::Clic(form->TvDbGrid1->txtBuscar);
    vqtest::Pulsar(Qt::Key_Return);
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(form->TvDbGrid1->CantRegistros(), hallados);
}

// The login form keeps a pasted NUL out of the user's name too: the name finds its row and the user
// comes in.
TEST_F(FormularioTest, UnNulPegadoEnElUsuarioNoImpideEntrar) {
    InstalarFormulariosShell();
    script.ExpectMsgBox(vqtest::Containing("incorrect")).Answer(vb::vbOK);
    script.OnModalForm("frmAcceso", [](QWidget* w) {
        auto* f = static_cast<frmAcceso*>(w);
        vqtest::Activar(f);
        for (const auto& [caja, texto] : {std::pair{f->TxtUserId, QString("OPERADOR") + QChar(0)},
                                          std::pair{f->TxtUserPassword, QString("operador")}}) {
            vqtest::Clic(caja);
            ASSERT_EQ(QApplication::focusWidget(), caja);
            vqtest::Pulsar(Qt::Key_End);
            vqtest::Pulsar(Qt::Key_Home, Qt::ShiftModifier);
            vqtest::Pegar(texto);
        }
        EXPECT_EQ(f->TxtUserId->text(), "OPERADOR");
        vqtest::Clic(f->bcAceptar);
    });
    Cargar("", "OPERADOR", "otra");
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(UsuarioActual, "OPERADOR");
    EXPECT_FALSE(EsAdministrador);
    DescargarAcceso();
    CartelDisplay->CartelCerrar();
}

// An apostrophe in a caption or a comment of the accounts' lookup definition opens no text: the
// table after it is still the operator's restricted view.
TEST_F(FormularioTest, UnApostrofoEnLaDefinicionNoAbreLasCuentasConfidenciales) {
    Cargar("", "OPERADOR", "operador");
    const QStringList ocultas = Columnas("SELECT CODIGO FROM MA_CUENTAS WHERE CONFIDENCIAL = 1");
    ASSERT_FALSE(ocultas.isEmpty());
    const qint64 visibles = Cuenta("DEMO", "SELECT COUNT(*) FROM MA_CUENTAS WHERE CONFIDENCIAL = 0");
    for (const char* campos :
         {"|DESCRIPCION|CODIGO AS [Codigo d'la cuenta]|", "|DESCRIPCION|CODIGO /* it's */|",
          "|DESCRIPCION|CODIGO AS \"Codigo d'la cuenta\"|"}) {
        SCOPED_TRACE(campos);
        const auto campo = [](const QByteArray& t, int n) { return t.leftJustified(n, ' ', true); };
        // The program's own file of definitions, whatever the case of its name.
        QFile definiciones(vb::ResolvePath(carpeta.path() + "/CONSULTAS.TVX"));
        ASSERT_TRUE(definiciones.open(QIODevice::WriteOnly | QIODevice::Truncate));
        definiciones.write(campo("CUENTAS", 100) + campo("MA_CUENTAS", 100) + campo(campos, 500) +
                           QByteArray(500, ' ') + "\r\n");
        definiciones.close();
        const QStringList codigos = CodigosDeLaConsulta("");
        EXPECT_TRUE(script.AllMet());
        EXPECT_EQ(codigos.size(), visibles);
        for (const QString& c : ocultas) EXPECT_FALSE(codigos.contains(c)) << c.toStdString();
    }
}

// A wrong password asks again through the login form; cancelling it ends the program.
TEST_F(FormularioTest, ClaveIncorrectaYCancelarTerminaElPrograma) {
    InstalarFormulariosShell();
    script.ExpectMsgBox(vqtest::Containing("incorrect")).Answer(vb::vbOK);
    script.OnModalForm("frmAcceso", [](QWidget* w) {
        const QString carpeta = qEnvironmentVariable("VQ_CAPTURAS");
        if (!carpeta.isEmpty()) w->grab().save(carpeta + "/acceso.png");
        static_cast<frmAcceso*>(w)->bcCancelar->click();
    });
    EXPECT_THROW(Cargar("", "ADMIN", "otra"), vb::EndCalled);
    EXPECT_TRUE(script.AllMet());
    // The program would be gone here: the login form and the start-up banner go with this test.
    DescargarAcceso();
    CartelDisplay->CartelCerrar();
}

}  // namespace
}  // namespace sesiontest
