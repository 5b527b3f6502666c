#include "FrmConsultaAsiento.h"

#include "App.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "EstiloFormularios.h"
#include "EtiquetaLlana.h"
#include "FlexGrid.h"
#include "Globales.h"
#include "RegistroAcceso.h"
#include "SSTab.h"
#include "SoltarHijos.h"
#include "StepRunner.h"
#include "StorableText.h"
#include "Strings.h"
#include "TvDbGrid.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbFont.h"
#include "VbKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// VB sizes a form by its outer frame; the layout rules below take those sizes.
constexpr float kMarcoAncho = 120;
constexpr float kMarcoAlto = 465;

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, float x, float y, float w,
                 float h) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    vb::SetGeometryTwips(l, x, y, w, h);
    return l;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, float x, float y, float w,
                   float h) {
    auto* b = new vb::CommandButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    vb::SetGeometryTwips(b, x, y, w, h);
    return b;
}

QLineEdit* Campo(QWidget* padre, int indice, const char* tipo, const char* campo, int largo, float x, float y,
                 float w, float h) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(QStringLiteral("txtfields"));
    t->setProperty("Index", indice);
    t->setProperty("Tag", QString::fromLatin1(tipo));
    t->setProperty("DataField", QString::fromLatin1(campo));
    t->setMaxLength(largo);
    vb::KeepTextStorable(t);
    vb::SetGeometryTwips(t, x, y, w, h);
    return t;
}

// A label of fixed-pitch text on white, as the entry's header and VAT book are shown.
QLabel* Texto(QWidget* padre, const char* nombre, float x, float y, float w, float h) {
    auto* l = new vb::EtiquetaLlana(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    vb::SetGeometryTwips(l, x, y, w, h);
    l->setFont(vb::MakeFont(QStringLiteral("Courier"), 9.75));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    PonerBackColor(l, vb::vbWhite);
    PonerOpaco(l, true);
    return l;
}

float Twips(int pixels) {
    return vb::PixelsToTwips(pixels);
}

}  // namespace

FrmConsultaAsiento::~FrmConsultaAsiento() {
    vb::SoltarHijos(this);
}

FrmConsultaAsiento::FrmConsultaAsiento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmConsultaAsiento"));
    setWindowTitle(vb::App().Title);
    crearControles();
    conectar();
    vigilarTeclas();
}

void FrmConsultaAsiento::crearControles() {
    SSTab1 = new vb::SSTab(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->SetTabs(3);
    SSTab1->SetTabCaption(0, QStringLiteral("Datos del &Asiento"));
    SSTab1->SetTabCaption(1, QStringLiteral("Datos Libro de &IVA"));
    SSTab1->SetTabCaption(2, QStringLiteral("Cuenta"));
    vb::SetGeometryTwips(SSTab1, 0, 0, 10575, 6375);

    QWidget* asiento = SSTab1->TabContainer(0);
    TxtEnc = Texto(asiento, "TxtEnc", 120, 450, 10335, 1095);
    MSFlexGrid1 = new vb::FlexGrid(asiento);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    vb::SetGeometryTwips(MSFlexGrid1, 120, 1650, 10335, 4575);

    txtLibroIVA = Texto(SSTab1->TabContainer(1), "txtLibroIVA", 120, 450, 10335, 5775);

    QWidget* cuenta = SSTab1->TabContainer(2);
    Frame1 = new QGroupBox(QStringLiteral("Filtros"), cuenta);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    vb::SetGeometryTwips(Frame1, 120, 450, 10215, 855);
    TvDbGrid1 = new TvDbGrid(cuenta);
    TvDbGrid1->setObjectName(QStringLiteral("TvDbGrid1"));
    TvDbGrid1->SetPrimaryKey(QStringLiteral("ID"));
    TvDbGrid1->SetPageSize(4000);
    TvDbGrid1->SetColumnas(false);
    vb::SetGeometryTwips(TvDbGrid1, 120, 1290, 10335, 5055);

    Label3 = Etiqueta(Frame1, "Label3", QStringLiteral("Cuenta"), 120, 405, 855, 255);
    txtfields.append(Campo(Frame1, 0, "CUENTAS", "Cuenta", 15, 720, 360, 1695, 285));
    Command1 = Boton(Frame1, "Command1", QStringLiteral("Consultar"), 2470, 330, 855, 350);
    auto* tiempo = new vb::ComboBox(Frame1);
    tiempo->KeyPress = [this](int& keyAscii) { CmbTiempo_KeyPress(keyAscii); };
    CmbTiempo = tiempo;
    CmbTiempo->setObjectName(QStringLiteral("CmbTiempo"));
    CmbTiempo->setEditable(true);
    CmbTiempo->setInsertPolicy(QComboBox::NoInsert);
    vb::SetGeometryTwips(CmbTiempo, 3360, 360, 2295, 315);
    Label2 = Etiqueta(Frame1, "Label2", QStringLiteral("Fecha:"), 5760, 405, 495, 195);
    txtfields.append(Campo(Frame1, 1, "FECHA", "Fecha_HASTA", 10, 7920, 360, 1035, 285));
    txtfields.append(Campo(Frame1, 2, "FECHA", "Fecha_DESDE", 10, 6360, 360, 1035, 285));
    Label1 = Etiqueta(Frame1, "Label1", QStringLiteral("Hasta:"), 7440, 405, 465, 195);
    Cmdcargar = Boton(Frame1, "Cmdcargar", QStringLiteral("Cargar"), 9000, 310, 1095, 375);

    CmdAceptar = Boton(this, "CmdAceptar", QStringLiteral("&Aceptar"), 3720, 6480, 2895, 255);

    // Tab order of the design: account, presets, FROM, TO, Cargar, Aceptar, then the rest.
    const QList<QWidget*> orden = {txtfields[0], CmbTiempo,  txtfields[2], txtfields[1],
                                   Cmdcargar,    CmdAceptar, Command1};
    for (int i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);

    // The design's client area.
    resize(vb::TwipsToPixels(10755), vb::TwipsToPixels(6795));
}

void FrmConsultaAsiento::conectar() {
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmConsultaAsiento::CmdAceptar_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmConsultaAsiento::Command1_Click);
    connect(Cmdcargar, &QPushButton::clicked, this, &FrmConsultaAsiento::Cmdcargar_Click);
    connect(CmbTiempo, &QComboBox::activated, this, [this] { CmbTiempo_Click(); });
    connect(TvDbGrid1, &TvDbGrid::MSFlexGridRowColChange, this,
            &FrmConsultaAsiento::TvDbGrid1_MSFlexGridRowColChange);
}

// Only controls that take the focus are watched: a key one of them leaves unhandled travels on to
// its containers and must not be seen twice. The presets' edit box belongs to its combo.
void FrmConsultaAsiento::vigilarTeclas() {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || w == CmbTiempo->lineEdit()) continue;
        w->installEventFilter(this);
    }
}

bool FrmConsultaAsiento::eventFilter(QObject* watched, QEvent* event) {
    const int indice = txtfields.indexOf(qobject_cast<QLineEdit*>(watched));
    if (event->type() == QEvent::FocusIn && indice >= 0) {
        txtfields_GotFocus(indice);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    int keyCode = vb::VbKeyCode(tecla);
    int shift = vb::VbShiftState(tecla->modifiers());
    if (keyCode != 0) {
        Form_KeyDown(keyCode, shift);
        if (keyCode == 0) return true;
    }
    if (indice < 0) return false;
    if (keyCode != 0) {
        txtfields_KeyDown(indice, keyCode, shift);
        if (keyCode == 0) return true;
    }
    int keyAscii = vb::KeyAscii(tecla);
    if (keyAscii == 0) return false;
    const int escrita = keyAscii;
    txtfields_KeyPress(indice, keyAscii);
    if (keyAscii == 0) return true;
    if (keyAscii != escrita) {
        txtfields[indice]->insert(vb::KeyAsciiText(keyAscii));
        return true;
    }
    return false;
}

void FrmConsultaAsiento::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Closing the window from its title bar ends the session as Aceptar does, so the access record gets
// its exit time.
void FrmConsultaAsiento::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) FinPrograma();
}

void FrmConsultaAsiento::Form_Resize() {
    const float ancho = Twips(width()) + kMarcoAncho;
    const float alto = Twips(height()) + kMarcoAlto;
    const auto anchoDe = [](QWidget* w) { return float(vb::GeometryTwips(w).width()); };
    const auto altoDe = [](QWidget* w) { return float(vb::GeometryTwips(w).height()); };
    const auto poner = [](QWidget* w, std::optional<float> x, std::optional<float> y, std::optional<float> an,
                          std::optional<float> al) {
        const QRectF g = vb::GeometryTwips(w);
        vb::SetGeometryTwips(w, x.value_or(float(g.x())), y.value_or(float(g.y())),
                             an.value_or(float(g.width())), al.value_or(float(g.height())));
    };
    vb::RunSteps({
                     [&] { poner(SSTab1, 10, 10, {}, {}); },
                     [&] { poner(SSTab1, {}, {}, ancho - 200, {}); },
                     [&] { poner(SSTab1, {}, {}, {}, alto - 700); },
                     [&] { poner(TvDbGrid1, {}, {}, anchoDe(SSTab1) - 200, {}); },
                     [&] { poner(TvDbGrid1, {}, {}, {}, altoDe(SSTab1) - altoDe(Frame1) - 500); },
                     [&] { poner(Frame1, {}, {}, anchoDe(TvDbGrid1), {}); },
                     [&] { poner(txtLibroIVA, {}, {}, anchoDe(TvDbGrid1), {}); },
                     [&] { poner(txtLibroIVA, {}, {}, {}, altoDe(TvDbGrid1) + altoDe(Frame1)); },
                     [&] { poner(TxtEnc, {}, {}, anchoDe(Frame1), {}); },
                     [&] { poner(MSFlexGrid1, {}, {}, anchoDe(TvDbGrid1), {}); },
                     [&] { poner(MSFlexGrid1, {}, {}, {}, altoDe(TvDbGrid1) - 350); },
                     [&] { poner(CmdAceptar, ancho / 2 - anchoDe(CmdAceptar) / 2, {}, {}, {}); },
                     [&] { poner(CmdAceptar, {}, alto - 900, {}, {}); },
                 },
                 vb::ResumeNext);
    CmdAceptar->raise();
}

int FrmConsultaAsiento::indiceCampo(const QString& nombre) const {
    return int(gControles->IndiceCampo(nombre, txtfields));
}

void FrmConsultaAsiento::txtfields_GotFocus(int Index) {
    CampoActual = short(Index);
}

void FrmConsultaAsiento::txtfields_KeyDown(int Index, int& KeyCode, int& /*Shift*/) {
    if (gControles->EsTeclaMovimiento(KeyCode)) gControles->MoverFoco(KeyCode, txtfields.value(Index));
}

void FrmConsultaAsiento::txtfields_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == vb::vbKeyEscape) return;
    gControles->FiltrarTecla(txtfields.value(Index), KeyAscii);
}

void FrmConsultaAsiento::Form_KeyDown(int& KeyCode, int& /*Shift*/) {
    if (KeyCode == vb::vbKeyF5) ValidarCuenta();
}

// ---- The entry grid and the labels ----

void FrmConsultaAsiento::InicializaGrid() {
    bool titulos = MSFlexGrid1->Cols() == 4 && MSFlexGrid1->Rows() >= 2;
    for (int c = 0; titulos && c < 4; ++c) titulos = MSFlexGrid1->TextMatrix(0, c) == kTitulosAsiento[c];
    if (titulos) {
        // The headings the last entry left stay: emptying the lines alone leaves the same grid
        // without laying out and drawing its header again on every row change.
        MSFlexGrid1->SetRows(2);
        for (int c = 0; c < 4; ++c)
            if (MSFlexGrid1->TextLength(1, c) > 0) MSFlexGrid1->SetTextMatrix(1, c, QString());
    } else {
        MSFlexGrid1->Clear();
        MSFlexGrid1->SetRows(2);
        MSFlexGrid1->SetCols(4);
    }
    for (int c = 0; c < 4; ++c) {
        if (!titulos) MSFlexGrid1->SetTextMatrix(0, c, kTitulosAsiento[c]);
        // Mostly the width the last entry left: set again, it would lay the header out once more.
        const int ancho = anchoDisenado(c);
        const int actual = MSFlexGrid1->ColWidth(c);
        if (actual < ancho || (actual > ancho && !(cargando_ && c >= 2))) MSFlexGrid1->SetColWidth(c, ancho);
    }
}

int FrmConsultaAsiento::anchoDisenado(int col) {
    return int(std::lround(medidas().columnas[col]));
}

// The amount columns end as wide as the entry's widest amount needs, never narrower than designed.
void FrmConsultaAsiento::ajustarAnchos() {
    for (int c = 2; c < 4; ++c) {
        const int ancho = std::max(anchoDisenado(c), anchoNecesario_[c]);
        if (MSFlexGrid1->ColWidth(c) != ancho) MSFlexGrid1->SetColWidth(c, ancho);
    }
}

// Measuring text shapes it: an entry shown on every row change must not measure the same texts again.
const FrmConsultaAsiento::Medidas& FrmConsultaAsiento::medidas() {
    const QFont fuente = MSFlexGrid1->font();
    if (medidas_.medidas && medidas_.fuente == fuente) return medidas_;
    medidas_.fuente = fuente;
    medidas_.medidas = true;
    medidas_.avances = false;
    for (int c = 0; c < 4; ++c)
        medidas_.columnas[c] = MSFlexGrid1->TextWidthTwips(QString(kAnchosAsiento[c], QLatin1Char('X')));
    medidas_.cifra = 0;
    for (const QChar ch : QStringLiteral("0123456789.,-"))
        medidas_.cifra = std::max(medidas_.cifra, MSFlexGrid1->TextWidthTwips(QString(ch)));
    medidas_.equis = MSFlexGrid1->TextWidthTwips(QStringLiteral("X"));
    return medidas_;
}

namespace {
const QString kCaracteresImporte = QStringLiteral("0123456789.,-X");
}

// Shaping every amount of every entry shown made each line cost as much as drawing it. The font
// moves a digit only by the one beside it (kerning), so the characters' advances and their pairs'
// adjustments add up to the shaped width.
double FrmConsultaAsiento::anchoImporte(const QString& texto) {
    medidas();
    Medidas& m = medidas_;
    const qsizetype n = kCaracteresImporte.size();
    if (!m.avances) {
        m.avances = true;
        const QFontMetricsF fm(MSFlexGrid1->font());
        for (qsizetype i = 0; i < n; ++i) m.avance[i] = fm.horizontalAdvance(QString(kCaracteresImporte[i]));
        // "X" only ever follows.
        for (qsizetype i = 0; i < n - 1; ++i)
            for (qsizetype j = 0; j < n; ++j)
                m.par[i][j] = fm.horizontalAdvance(QString(kCaracteresImporte[i]) + kCaracteresImporte[j]) -
                              m.avance[i] - m.avance[j];
    }
    double suma = m.avance[n - 1];
    qsizetype antes = -1;
    for (const QChar ch : texto) {
        const qsizetype k = kCaracteresImporte.indexOf(ch);
        // Not one of an amount's characters: the text is measured as any other.
        if (k < 0 || k == n - 1) return MSFlexGrid1->TextWidthTwips(texto + QLatin1Char('X'));
        suma += m.avance[k] + (antes >= 0 ? m.par[antes][k] : 0.0);
        antes = k;
    }
    if (antes >= 0) suma += m.par[antes][n - 1];
    return suma * vb::TwipsPerPixel();
}

int FrmConsultaAsiento::Rows() const {
    return MSFlexGrid1->Rows();
}

void FrmConsultaAsiento::SetRows(int rows) {
    MSFlexGrid1->SetRows(rows);
}

// The amount columns are sized for eight characters; an amount of a million or more is widened into
// rather than cut, so every figure of the entry stays readable.
void FrmConsultaAsiento::SetTextMatrix(int row, int col, const QString& text) {
    MSFlexGrid1->SetTextMatrix(row, col, text);
    if (col < 2 || text.isEmpty()) return;
    // An amount is digits, separators and a sign: when even that many of the widest of them fit, the
    // text does, and it is not measured.
    const Medidas& m = medidas();
    const bool cifras = std::all_of(text.cbegin(), text.cend(), [](QChar ch) {
        return (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u',' || ch == u'-';
    });
    if (cifras && double(text.size()) * m.cifra + m.equis <= anchoDisenado(col)) return;
    const int ancho =
        int(std::lround(cifras ? anchoImporte(text) : MSFlexGrid1->TextWidthTwips(text + QLatin1Char('X'))));
    anchoNecesario_[col] = std::max(anchoNecesario_[col], ancho);
    if (ancho > MSFlexGrid1->ColWidth(col)) MSFlexGrid1->SetColWidth(col, ancho);
}

// Labels break lines at line feeds; the texts end theirs with a carriage return alone.
void FrmConsultaAsiento::SetEncabezado(const QString& texto) {
    TxtEnc->setProperty("Caption", texto);
    TxtEnc->setText(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void FrmConsultaAsiento::SetLibroIVA(const QString& texto) {
    txtLibroIVA->setProperty("Caption", texto);
    txtLibroIVA->setText(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

QString FrmConsultaAsiento::Encabezado() const {
    return TxtEnc->property("Caption").toString();
}

QString FrmConsultaAsiento::LibroIVA() const {
    return txtLibroIVA->property("Caption").toString();
}
