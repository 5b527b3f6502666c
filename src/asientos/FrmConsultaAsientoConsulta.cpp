// The query form's load, its date presets and its two queries.
#include "CaptionFit.h"
#include "ConsultaMovimientos.h"
#include "Conversions.h"
#include "DateTime.h"
#include "DialogService.h"
#include "End.h"
#include "EstiloFormularios.h"
#include "FlexGrid.h"
#include "FrmConsultaAsiento.h"
#include "FuncionesGenerales.h"
#include "Globales.h"
#include "ModConsultas.h"
#include "ParametrosConsulta.h"
#include "PresetsFecha.h"
#include "RegistroAcceso.h"
#include "SSTab.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"
#include "SubConsultaLike.h"
#include "TvDbGrid.h"
#include "VbFont.h"
#include "VerificaConexion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <iterator>

void FrmConsultaAsiento::Form_Load() {
    QString cadena;
    InstalarPreparadorConsultas();
    VerificaConexion(false, QString(), cadena, 3);
    AplicarEstiloForm(this, true, -1);
    // The header and VAT-book texts line up their colons with blanks: they keep their fixed-pitch
    // font whatever font the style gives the other labels.
    for (QLabel* texto : {TxtEnc, txtLibroIVA}) texto->setFont(vb::MakeFont(QStringLiteral("Courier"), 9.75));
    vb::FitCaptions(this);
    AplicarIconoForm(this);
    gFunciones->PrepararFormulario(this, false);
    InicializaGrid();

    CmbTiempo->clear();
    CmbTiempo->addItems(PresetsFecha());
    CmbTiempo->setCurrentIndex(kPresetInicial);
    CmbTiempo_Click();

    const ParametrosConsulta p = ParametrosConsulta::Leer(ParametroAdicional);
    ParamCuenta = p.Cuenta;
    ParamTC = p.TC;
    ParamSucursal = p.Sucursal;
    ParamNumero = p.Numero;
    ParamLetra = p.Letra;
    ParamMesOperativo = p.MesOperativo;
    ParamNumeroAsiento = p.NumeroAsiento;

    if (ParamTC != QString()) {
        SSTab1->SetTab(0);
        short mes = 0;
        long numero = 0;
        // A month or entry number beyond its type would end the load: it is reported and the entry
        // is not opened.
        const bool leidos = vb::RunSteps(
            {[&] { mes = p.Mes(); }, [&] { numero = p.NumeroAsientoEntero(); }}, [](const vb::VbError& e) {
                gFunciones->MostrarError(e, vb::Variant(), QStringLiteral("Form_Load"));
                return 0;
            });
        if (leidos) CargarDatos(ParamTC, ParamSucursal, ParamNumero, ParamLetra, mes, numero, QString());
    } else {
        SSTab1->SetTab(2);
        txtfields[1]->setText(p.FhHasta);
        txtfields[2]->setText(p.FhDesde);
        if (ParamCuenta == QLatin1String("*")) ParamCuenta.clear();
        if (QLineEdit* cuenta =
                txtfields.value(int(gControles->IndiceCampo(QStringLiteral("Cuenta"), txtfields)))) {
            cuenta->setText(ParamCuenta);
            // The first control of the tab order holds the focus when the window opens, so what
            // the user types first is the account, not keys lost on the tab headers.
            cuenta->setFocus(Qt::OtherFocusReason);
        }
    }
}

void FrmConsultaAsiento::CmdAceptar_Click() {
    hide();
    FinPrograma();
    vb::End(0);
}

void FrmConsultaAsiento::CmbTiempo_Click() {
    const RangoFechas r = RangoPreset(CmbTiempo->currentText(), vb::Date().date());
    txtfields[2]->setText(r.desde);
    txtfields[1]->setText(r.hasta);
}

void FrmConsultaAsiento::CmbTiempo_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    CmbTiempo_Click();
    txtfields[2]->setFocus(Qt::OtherFocusReason);
    KeyAscii = 0;
}

void FrmConsultaAsiento::Command1_Click() {
    // The button stands beside the account and looks up accounts: after typing a date first, it
    // must still open the lookup, not do nothing because the date had the focus last.
    const int cuenta = int(gControles->IndiceCampo(QStringLiteral("Cuenta"), txtfields));
    if (txtfields.value(cuenta)) CampoActual = short(cuenta);
    ValidarCuenta();
}

void FrmConsultaAsiento::Cmdcargar_Click() {
    const auto campo = [this](const char* nombre) {
        return txtfields.value(int(gControles->IndiceCampo(QString::fromLatin1(nombre), txtfields)));
    };
    const auto texto = [](QLineEdit* c) { return vb::Trim(c ? c->text() : QString()); };
    const QString a = texto(campo("Cuenta"));
    const QString d = texto(campo("FECHA_DESDE"));
    const QString h = texto(campo("FECHA_HASTA"));
    // Dates are read one way, day first: any other text (a month written first included) would fail
    // inside the grid with its technical messages; the user is told which field to mend, and nothing
    // is queried.
    const struct {
        const QString& valor;
        const char* campo;
        const char* nombre;
    } fechas[] = {{d, "FECHA_DESDE", "Desde"}, {h, "FECHA_HASTA", "Hasta"}};
    for (const auto& f : fechas) {
        if (f.valor.isEmpty() || LeerFechaDMA(f.valor)) continue;
        vb::Dialogs().MsgBox(QStringLiteral("La fecha ") + QString::fromLatin1(f.nombre) +
                                 QStringLiteral(" \"") + f.valor +
                                 QStringLiteral("\" no es una fecha válida (dd/mm/aaaa)."),
                             vb::vbExclamation, QStringLiteral("Aviso al operador"));
        if (QLineEdit* c = campo(f.campo)) {
            c->setFocus(Qt::OtherFocusReason);
            c->selectAll();
        }
        return;
    }
    CargarCuenta(a, d, h);
}

void FrmConsultaAsiento::CargarCuenta(const QString& codigo, const QString& fhDesde, const QString& fhHasta) {
    const QString s = SentenciaMovimientos(codigo, fhDesde, fhHasta);
    // A new load reads the chart of accounts afresh: a description changed since shows.
    descripciones_.clear();
    TvDbGrid1->SetPrimaryKey(kClaveMovimientos);
    TvDbGrid1->SetPageSize(kFilasPaginaMovimientos);
    TvDbGrid1->Setsql(s);
    TvDbGrid1->pColorIntercalado = true;
    TvDbGrid1->SetColumnas(true);
    TvDbGrid1->LoadTvDBGrid();
}

void FrmConsultaAsiento::ValidarCuenta() {
    QLineEdit* campo = txtfields.value(CampoActual);
    if (!campo) return;
    const QString t = campo->property("Tag").toString();
    if (vb::Trim(t).isEmpty() || vb::StrComp(t, QStringLiteral("CUENTAS"), vb::vbTextCompare) != 0) return;
    QString texto = campo->text();
    QString elegida;
    QString tabla = QStringLiteral("ma_cuentas");
    SubConsultaLike(tabla, texto, elegida, 0, false, QString());
    // A cancelled lookup returns no account: what the user typed stays.
    if (!vb::Trim(elegida).isEmpty()) campo->setText(elegida);
}

void FrmConsultaAsiento::TvDbGrid1_MSFlexGridRowColChange() {
    vb::FlexGrid* g = TvDbGrid1->MsFlexGrid;
    if (!g) return;
    const int r = g->Row();
    // The movement's voucher keys are read from its own row of the journal, found by the paging key
    // that every page carries: which columns the user chose to see, or how they are titled, does
    // not matter.
    const QString id = TvDbGrid1->ClaveFila(r);
    ClaveMovimiento clave;
    if (!LeerClaveMovimiento(id, clave)) return;
    CargarDatos(clave.tc, clave.sucursal, clave.numero, clave.letra, 0, 0, clave.cuenta);
    SSTab1->SetTab(0);
}

void FrmConsultaAsiento::CargarDatos(const QString& tc, const QString& sucursal, const QString& numero,
                                     const QString& letra, short mesOperativo, long numeroAsiento,
                                     const QString& cuenta) {
    cargando_ = true;
    std::fill(std::begin(anchoNecesario_), std::end(anchoNecesario_), 0);
    // Its steps answer their own errors (leaving included) and return: however the load ends, the
    // widths then fit what it wrote. Not from a destructor: setting a width may raise.
    ::CargarDatos(*this, tc, sucursal, numero, letra, mesOperativo, numeroAsiento, cuenta);
    cargando_ = false;
    ajustarAnchos();
}
