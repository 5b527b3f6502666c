/*
 * Builds the controls of the modal list dialog, wires their events, lays them out again on each
 * resize and runs the dialog's life from load to unload. An owner creates it, fills its public
 * fields and calls MostrarModal, which loads it once and shows it; the owner then reads the
 * results and calls Descargar. Keys pass through Form_KeyDown before the control that has the
 * focus acts on them, and a key code set to 0 means the key is used up. Positions are reckoned in
 * twips and turned into pixels when a control is placed.
 */
#include "Lib_FrmCons3.h"
#include "CaptionFit.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DialogService.h"
#include "ModalShow.h"
#include "SoltarHijos.h"
#include "StepRunner.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The form's outer frame around its client area, in twips: the resize rules measure the window.
constexpr float kMarcoAlto = 390;
constexpr float kAltoFrame = 600;
constexpr float kAltoHScroll = 255;
constexpr float kTopPicFields = 0;
constexpr float kTopLista = 720;  // below the filter strip
constexpr float kAnchoBoton = 1500;

// Sizes below zero are raised to 0, because the subtractions in Form_Resize go negative when the
// window is very small.
void ubicar(QWidget* w, float left, float top, float width, float height) {
    w->setGeometry(vb::TwipsToPixels(left), vb::TwipsToPixels(top), std::max(0, vb::TwipsToPixels(width)),
                   std::max(0, vb::TwipsToPixels(height)));
}

float tw(int pixels) {
    return vb::PixelsToTwips(pixels);
}

// An editable combo box paints its text in an inner line edit, so that gets the same palette. The
// BackColor property keeps the colour as a number that can be read back.
void fondo(QComboBox* caja, qint32 color) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, vb::ColorFromVb(color));
    caja->setPalette(p);
    if (caja->lineEdit()) caja->lineEdit()->setPalette(p);
    caja->setProperty("BackColor", color);
}

}  // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));

    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    Label1 = new QLabel(QStringLiteral("CONSULTA"), picFields);
    Label1->setObjectName(QStringLiteral("Label1"));
    ubicar(Label1, 60, 60, 3000, 285);
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    lblFieldName = new QLabel(picFields);
    lblFieldName->setObjectName(QStringLiteral("lblFieldName"));
    lblFieldName->hide();
    ListView1 = new vb::ListView(picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Box 0 is made here, so CmbSearch is never empty; CargarFiltro adds the rest when more
    // columns need them.
    CmbSearch.push_back(NuevoFiltro(0));

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto boton = [&](const char* nombre, const char* caption) {
        auto* b = new vb::CommandButton(QString::fromUtf8(caption), Frame1);
        b->setObjectName(QString::fromLatin1(nombre));
        b->resize(vb::TwipsToPixels(kAnchoBoton), vb::TwipsToPixels(375));
        return b;
    };
    CmdNuevo = boton("CmdNuevo", "N&uevo");
    CmdAceptar = boton("CmdAceptar", "&Aceptar");
    cmdTodos = boton("cmdTodos", "&Marcar");
    cmdCancelar = boton("cmdCancelar", "&Cancelar");
    CmdNueva = boton("CmdNueva", "&Nueva Busqueda");
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);
    CmdNuevo->move(vb::TwipsToPixels(1440), vb::TwipsToPixels(120));
    cmdTodos->move(vb::TwipsToPixels(2760), vb::TwipsToPixels(120));
    // Form_Resize works out the horizontal places and keeps each button's own y, so this common
    // height is what holds the five in one row.
    for (QPushButton* b : {CmdNuevo, CmdAceptar, cmdTodos, cmdCancelar, CmdNueva})
        b->move(b->x(), vb::TwipsToPixels(120));

    MNU_Emergente = new QMenu(this);
    MNU_Emergente->setObjectName(QStringLiteral("MNU_Emergente"));
    QAction* llena = MNU_Emergente->addAction(QStringLiteral("Llenar Con Posibles Valores"));
    llena->setObjectName(QStringLiteral("MNU_Llena"));
    MNU_Emergente->addSeparator()->setObjectName(QStringLiteral("MNU_Separador"));
    MNU_Emergente->addAction(QStringLiteral("Cancelar"))->setObjectName(QStringLiteral("MNU_Cancelar"));
    // Only this entry has a handler; choosing Cancelar just closes the menu.
    connect(llena, &QAction::triggered, this, [this] { MNU_Llena_Click(); });

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(cmdTodos, &QPushButton::clicked, this, [this] { cmdTodos_Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    ListView1->ColumnClick = [this](int i) { ListView1_ColumnClick(i); };
    ListView1->DblClick = [this] { ListView1_DblClick(); };
    ListView1->KeyDown = [this](int& k, int s) { ListView1_KeyDown(k, s); };
    // Lets eventFilter see the keys of the list before the list does.
    ListView1->installEventFilter(this);

    // Last, since Form_Resize places every control and they must all exist by then.
    resize(vb::TwipsToPixels(7200), vb::TwipsToPixels(5400));
}

Lib_FrmCons3::~Lib_FrmCons3() {
    vb::SoltarHijos(this);
}

// The handlers capture the index by value and use it to find the box in CmbSearch, so a box must
// stay at the position it was created for.
QComboBox* Lib_FrmCons3::NuevoFiltro(int index) {
    auto* caja = new vb::ComboBox(picFields);
    caja->setObjectName(QStringLiteral("CmbSearch"));
    caja->setProperty("Index", index);
    caja->setEditable(true);
    caja->setInsertPolicy(QComboBox::NoInsert);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    caja->GotFocus = [this, index] { CmbSearch_GotFocus(index); };
    caja->LostFocus = [this, index] { CmbSearch_LostFocus(index); };
    caja->KeyDown = [this, index](int& keyCode, int shift) {
        // Key preview: the form sees the key first; Enter presses the default button, Aceptar.
        Form_KeyDown(keyCode, shift);
        if (keyCode == vb::vbKeyReturn) {
            keyCode = 0;
            CmdAceptar_Click();
        }
        // Reached with 0 when the form's handler or Enter has already used the key; the box then
        // does nothing more with it.
        if (keyCode != 0) CmbSearch_KeyDown(index, keyCode, shift);
    };
    fondo(caja, vb::vbWhite);
    connect(caja, &QComboBox::editTextChanged, this, [this, index] { CmbSearch_Change(index); });
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    caja->show();
    return caja;
}

void Lib_FrmCons3::CargarFiltro(int index) {
    // Loading an element already loaded is error 360 in the control array; the rebuild reuses it.
    while (int(CmbSearch.size()) <= index) CmbSearch.push_back(NuevoFiltro(int(CmbSearch.size())));
}

// Read at each call, so changing UsarUDBC moves the next query to the other connection; unloading
// sets it back to the main one.
DB_Dll& Lib_FrmCons3::Base() {
    return UsarUDBC ? *DbSecundaria : *DbPrincipal;
}

void Lib_FrmCons3::Cargar() {
    if (cargado_) return;
    // Set before the load, so a call that comes back in while Form_Load runs does not start it
    // again.
    cargado_ = true;
    Form_Load();
}

void Lib_FrmCons3::MostrarModal() {
    Cargar();
    vb::FitCaptions(this);
    // Blocks until the dialog is closed, which is why callers can read the results on the next
    // line.
    vb::ShowModal(this);
}

void Lib_FrmCons3::Descargar() {
    // Both closing the window and the owner's clean-up come here; the guard makes the second call
    // do nothing, so the widths are saved once. The form is only hidden, and its fields stay
    // readable until the owner deletes it.
    if (descargado_) return;
    descargado_ = true;
    Form_Unload();
    hide();
}

void Lib_FrmCons3::closeEvent(QCloseEvent* event) {
    // Closing the window unloads the form; the caller finds what the variables hold then.
    Descargar();
    event->accept();
}

double Lib_FrmCons3::TextWidth(const QString& texto) const {
    // Multiplies the twips of one pixel by the fractional width, so no part of a pixel is lost:
    // 40.5 pixels at 15 twips give 607.5.
    return vb::PixelsToTwips(1) * QFontMetricsF(font()).horizontalAdvance(texto);
}

void Lib_FrmCons3::Form_Unload() {
    try {
        UsarUDBC = false;
        // The widths are saved before the rows are cleared. A VB error in either is shown here and
        // goes no further, so Descargar still hides the form.
        GrabarAnchosColumnas();
        ListView1->ListItems().Clear();
    } catch (const vb::VbError& e) {
        vb::Dialogs().MsgBox(e.Description, vb::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Lib_FrmCons3::Form_Resize() {
    vb::Steps paso(vb::ResumeNext);
    // Heights count the outer frame. A client area 5400 high gives 5790: the panel is 4710 high,
    // the list runs from 720 to 4230, the scroll bar from 4335 to 4590 and the button frame from
    // 4670 to 5270, so none overlaps the next.
    const float alto = tw(height()) + kMarcoAlto;
    const float ancho = tw(width());
    const float altoFrame = kAltoFrame;
    float picAlto = 0;
    float picAncho = 0;
    paso([&] { picAlto = alto - altoFrame - 480; });
    // Only the height is settled here, with the old width kept; the width follows below once that
    // of the panel is known.
    paso([&] { ubicar(ListView1, 0, kTopLista, tw(ListView1->width()), picAlto - altoFrame - 600); });
    paso([&] { picAncho = ancho - 120; });
    // Keeps the panel's current x, so a resize does not undo the horizontal scroll.
    paso([&] { ubicar(picFields, tw(picFields->x()), kTopPicFields, picAncho, picAlto); });
    paso([&] { ubicar(ListView1, 0, kTopLista, picAncho - 20, tw(ListView1->height())); });
    paso([&] { ubicar(Frame1, 0, alto - altoFrame - 520, ancho, altoFrame); });
    paso([&] {
        ubicar(HScroll1, 0, kTopPicFields + picAlto - kAltoHScroll - 120, ancho - 120, kAltoHScroll);
    });
    paso([&] {
        const float anchoFrame = tw(Frame1->width());
        // Without Nueva Busqueda, Aceptar and Cancelar are halved from their designed width while the
        // two do not fit, and get it back when they do: a narrow window never shrinks them further.
        const bool sinNueva = !CmdNueva->isVisibleTo(this);
        // Compares designed widths, not current ones: the limit is 1500 + 1500 + 400 = 3400 twips
        // whether or not the buttons are already halved.
        const bool angosto = kAnchoBoton + kAnchoBoton + 400 > anchoFrame;
        if (sinNueva) {
            const int ancho = vb::TwipsToPixels(angosto ? kAnchoBoton / 2 : kAnchoBoton);
            CmdAceptar->resize(ancho, CmdAceptar->height());
            cmdCancelar->resize(ancho, cmdCancelar->height());
        }
        CmdAceptar->move(vb::TwipsToPixels(100), CmdAceptar->y());
        // In a frame 9000 wide Aceptar starts at 100, Nuevo at 1700, Cancelar at 3750, Marcar at
        // 5750 and Nueva Busqueda at 7350, each 1500 wide and clear of the others. The order
        // matters, as later buttons are placed from earlier ones.
        cmdCancelar->move(vb::TwipsToPixels((anchoFrame - tw(cmdCancelar->width())) / 2), cmdCancelar->y());
        CmdNueva->move(vb::TwipsToPixels(anchoFrame - (tw(cmdCancelar->width()) + 150)), CmdNueva->y());
        // Nuevo beside Aceptar and Marcar beside Nueva Busqueda, clear of the centred Cancelar.
        CmdNuevo->move(CmdAceptar->x() + CmdAceptar->width() + vb::TwipsToPixels(100), CmdNuevo->y());
        cmdTodos->move(CmdNueva->x() - cmdTodos->width() - vb::TwipsToPixels(100), cmdTodos->y());
        // Without Nueva Busqueda its place at the right edge is free, and Cancelar moves there
        // from the centre.
        if (!sinNueva) return;
        if (angosto) {
            cmdCancelar->move(vb::TwipsToPixels(anchoFrame - (tw(cmdCancelar->width()) + 150)),
                              cmdCancelar->y());
            CmdNueva->move(cmdCancelar->x(), CmdNueva->y());
        } else {
            cmdCancelar->move(CmdNueva->x(), cmdCancelar->y());
        }
    });
    paso([&] {
        ubicar(Label1, tw(Label1->x()), tw(Label1->y()), tw(ListView1->width()) - tw(CmdNuevo->width()),
               tw(Label1->height()));
    });
}

void Lib_FrmCons3::CmbSearch_GotFocus(int Index) {
    // Losing the focus resets only the colour, so both fields still name the last box used when
    // the focus moves to the list or a button.
    IndiceFiltro = Index;
    FiltroActual = Index;
    fondo(CmbSearch[size_t(Index)], vb::vbCyan);
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index) {
    fondo(CmbSearch[size_t(Index)], vb::vbWhite);
}

void Lib_FrmCons3::HScroll1_Change() {
    vb::Steps paso(vb::ResumeNext);
    // The bar's value is in twips: 1500 moves the panel 100 pixels to the left at 15 twips a
    // pixel. Filters and list are children of the panel and move together.
    paso([&] { picFields->move(vb::TwipsToPixels(-float(HScroll1->value())), picFields->y()); });
}

// The keys that no control takes (Esc on a button, F12 on a scroll bar) still reach the form's key
// preview: Esc cancels the list wherever the focus is.
void Lib_FrmCons3::keyPressEvent(QKeyEvent* event) {
    int keyCode = vb::VbKeyCode(event);
    if (keyCode != 0) Form_KeyDown(keyCode, vb::VbShiftState(event->modifiers()));
    // 0 stands for a key that Form_KeyDown used up or that has no VB code; in both cases the event
    // ends here instead of going on to the base class.
    if (keyCode == 0) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Lib_FrmCons3::eventFilter(QObject* watched, QEvent* event) {
    // Key preview for the list; the filter boxes raise it from their own key events.
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        int keyCode = vb::VbKeyCode(static_cast<QKeyEvent*>(event));
        // A key without a VB code goes straight on to the list, with no preview.
        if (keyCode == 0) return false;
        Form_KeyDown(keyCode, vb::VbShiftState(static_cast<QKeyEvent*>(event)->modifiers()));
        // Returning true stops the event, so the list never sees a key the form has used.
        if (keyCode == 0) return true;
    }
    return QWidget::eventFilter(watched, event);
}
