/*
 * Builds and runs a grid control made of a filter bar, a cell grid with a floating edit box, a
 * paging bar and a status bar. The constructor creates the controls first, then wires them, then
 * sets the starting values, because the wiring dereferences pointers that the building step fills
 * in. User actions reach private handlers through Qt connections, key callbacks or the event
 * filter; a handler does the grid's own work and, in many cases, passes the event on to the host
 * as a signal. Settings live in plain fields, changed through setters that announce
 * PropertyChanged and carried to and from a property bag. Each resize recomputes the layout in
 * twips, in steps that read the positions left by the steps before them.
 */
#include "TvDbGrid.h"

#include "ComboBox.h"
#include "CommandButton.h"
#include "EstiloFormularios.h"
#include "SoltarHijos.h"
#include "StepRunner.h"
#include "StorableText.h"
#include "Strings.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbKeys.h"
#include "Workbook.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using vb::RunSteps;

namespace {

// The mark is part of the menu entry's visible text and is also the state that clickMenu tests, so
// it must not occur in an entry's own wording. The trailing space belongs to it and is removed
// with it.
const QString kMarca = QStringLiteral("» ");

// The new control is owned by its Qt parent, so the pointers kept in the members are never deleted
// by hand. The object name is set at once and equals the member's name.
template <class W>
W* crear(QWidget* padre, const char* nombre) {
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

// Removes every occurrence of the mark and then trims, so the two leading spaces of an unmarked
// entry go as well: "» Buscar" and "  Buscar" both give "Buscar".
QString sinMarca(const QString& texto) {
    return vb::Trim(vb::Replace(texto, kMarca, QString(), 1, -1, vb::vbTextCompare));
}

}  // namespace

TvDbGrid::TvDbGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TvDbGrid"));
    setProperty("TypeName", QStringLiteral("TvDbGrid"));
    construirControles();
    conectarEventos();
    // Start-up: every statement on its own.
    RunSteps({[&] { PaginaActual_ = 1; }, [&] { CamposSel_.clear(); }, [&] { CboRegistros->setEditText({}); },
              [&] {
                  // The host-facing names are second pointers to the same grid and edit box, not
                  // further controls. They can only be set once construirControles has run.
                  MsFlexGrid = MSFlexGrid1;
                  txtEdit = txtEdit1;
              },
              [&] { setEnabled(false); }, [&] { ConfigurarFlexGridModern(); }},
             vb::ResumeNext);
    // The defaults go into the fields after the start-up steps; the size comes last. Qt may hold
    // the resize event for a hidden widget until it is shown, so the layout need not have run when
    // the constructor returns.
    UserControl_InitProperties();
    vb::SetGeometryTwips(this, 0, 0, 13140, 5610);
}

TvDbGrid::~TvDbGrid() {
    // This must come first. The child controls are destroyed later, by the QWidget base, when the
    // members of this class are already gone; a focus or selection event raised by a dying child
    // would otherwise call a handler on a half-destroyed object.
    desconectarEventos();
    // Terminate: the program-wide connection object goes; the next use makes a fresh one.
    DbPrincipal.Release();
}

// Runs before any event is connected, so filling lists and setting texts here triggers no handler.
// Each frame is created before the controls placed in it, since it is passed to them as parent.
void TvDbGrid::construirControles() {
    FrmFiltros = crear<QFrame>(this, "FrmFiltros");
    txtBuscar = crear<QLineEdit>(FrmFiltros, "txtBuscar");
    vb::KeepTextStorable(txtBuscar);
    CboFiltroCampo = crear<QComboBox>(FrmFiltros, "CboFiltroCampo");
    Label1 = crear<QLabel>(FrmFiltros, "Label1");
    Label1->setText(QStringLiteral("Registros:"));
    CboRegistros = crear<vb::ComboBox>(FrmFiltros, "CboRegistros");
    CboRegistros->setEditable(true);
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    for (const char* n : {"100", "500", "1000", "2000", "4000", "5000"})
        CboRegistros->addItem(QString::fromLatin1(n));
    // Qt selects the first item when one is added to an empty combo box. Going back to -1 leaves
    // the box without a choice, and the later choice of "100" then counts as a change of index.
    CboRegistros->setCurrentIndex(-1);
    Toolbar1 = crear<QToolBar>(FrmFiltros, "Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
    // The order of the entries is their meaning: the position counted from 1 is the value stored
    // in Find_, so 1 is the current page and 2 is every page. marcarMenu and clickMenu also rely
    // on there being exactly two entries, because they find "the other one" at index 0 or 1.
    MenuBuscar = new QMenu(this);
    MenuBuscar->setObjectName(QStringLiteral("MenuBuscar"));
    MenuBuscar->addAction(QStringLiteral("  Buscar en Página Actual"))->setData(QStringLiteral("ActualPage"));
    MenuBuscar->addAction(QStringLiteral("  Buscar en todas las Páginas"))
        ->setData(QStringLiteral("AllPage"));
    auto boton = [&](QToolBar* barra, const QString& key, const QString& texto, QMenu* menu,
                     QStyle::StandardPixmap icono) {
        auto* b = new QToolButton(barra);
        b->setObjectName(key);
        b->setText(texto);
        b->setToolTip(texto);
        b->setIcon(style()->standardIcon(icono));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // With a menu the button has two halves: the main part still emits clicked and only the
        // arrow opens the menu. Without one it is a plain button.
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        barra->addWidget(b);
        return b;
    };
    struct Boton {
        const char* key;
        const char* texto;
        QStyle::StandardPixmap icono;
    };
    for (const Boton& d : {Boton{"BUSCAR", "Buscar", QStyle::SP_FileDialogContentsView},
                           Boton{"ACTUALIZAR", "Actualizar", QStyle::SP_BrowserReload},
                           Boton{"AJUSTACOL", "Ajustar Columnas", QStyle::SP_FileDialogDetailedView},
                           Boton{"Excel", "Exportar a Excel", QStyle::SP_DialogSaveButton}}) {
        const QString k = QString::fromLatin1(d.key);
        QToolButton* b = boton(Toolbar1, k, QString::fromUtf8(d.texto),
                               k == QLatin1String("BUSCAR") ? MenuBuscar : nullptr, d.icono);
        // The key is captured by value because k is local to one turn of the loop, while the
        // connection lasts as long as the button.
        connect(b, &QToolButton::clicked, this, [this, k] { Toolbar1_ButtonClick(k); });
    }
    CmdCancel = crear<vb::CommandButton>(FrmFiltros, "CmdCancel");
    CmdCancel->setText(QStringLiteral("Cancelar carga..."));
    CmdCancel->hide();
    PicMsg = crear<vb::PictureBox>(FrmFiltros, "PicMsg");
    PicMsg->hide();
    Pbar = crear<QProgressBar>(FrmFiltros, "Pbar");
    Pbar->setTextVisible(false);
    Pbar->hide();

    MSFlexGrid1 = crear<vb::FlexGrid>(this, "MSFlexGrid1");
    // The edit box is a child of the viewport, not of the grid widget, so its position is measured
    // from the corner of the cell area and it is clipped to that area.
    txtEdit1 = crear<QLineEdit>(MSFlexGrid1->viewport(), "txtEdit1");
    vb::KeepTextStorable(txtEdit1);
    txtEdit1->hide();

    FrmComandos = crear<QFrame>(this, "FrmComandos");
    cmdPrimero = crear<vb::CommandButton>(FrmComandos, "cmdPrimero");
    cmdPrimero->setText(QStringLiteral("|<"));
    cmdAnterior = crear<vb::CommandButton>(FrmComandos, "cmdAnterior");
    cmdAnterior->setText(QStringLiteral("<"));
    cmdSiguiente = crear<vb::CommandButton>(FrmComandos, "cmdSiguiente");
    cmdSiguiente->setText(QStringLiteral(">"));
    cmdUltimo = crear<vb::CommandButton>(FrmComandos, "cmdUltimo");
    cmdUltimo->setText(QStringLiteral(">|"));
    lblPagSelect = crear<QLabel>(FrmComandos, "lblPagSelect");
    lblPagSelect->setText(QStringLiteral("Página:"));
    // A page is chosen from the pages around the current one or typed: the list stays short
    // whatever the page count.
    cboPagSelect = crear<vb::ComboBox>(FrmComandos, "cboPagSelect");
    cboPagSelect->setEditable(true);
    cboPagSelect->setInsertPolicy(QComboBox::NoInsert);
    lblPaginas = crear<QLabel>(FrmComandos, "lblPaginas");
    lblPaginas->setText(QStringLiteral("Página 1 de 1"));
    cmdColumnas = crear<vb::CommandButton>(FrmComandos, "cmdColumnas");
    cmdColumnas->setText(QStringLiteral("Columnas"));
    Toolbar2 = crear<QToolBar>(FrmComandos, "Toolbar2");
    // As with MenuBuscar, the position counted from 1 is the stored value, here in Order_: 1 sorts
    // by a single column, 2 by several.
    MenuOrden = new QMenu(this);
    MenuOrden->setObjectName(QStringLiteral("MenuOrden"));
    MenuOrden->addAction(QStringLiteral("  Ordemaniento Individual"))->setData(QStringLiteral("ActualPage"));
    MenuOrden->addAction(QStringLiteral("  Ordenamiento Múltiple"))->setData(QStringLiteral("AllPage"));
    Toolbar2->setIconSize(QSize(16, 16));
    QToolButton* orden = boton(Toolbar2, QStringLiteral("Orden"), QStringLiteral("Opciones de Ordenamiento"),
                               MenuOrden, QStyle::SP_FileDialogListView);
    // Replaces the split mode that the helper set: a click anywhere on this button opens the menu,
    // which is why its clicked signal is not connected.
    orden->setPopupMode(QToolButton::InstantPopup);
    ImgOrdenN = crear<QToolButton>(FrmComandos, "ImgOrdenN");
    ImgOrdenN->setText(QStringLiteral("="));
    ImgOrdenN->setToolTip(QStringLiteral("Orden de la consulta"));
    ImgOrdenAsc = crear<QToolButton>(FrmComandos, "ImgOrdenAsc");
    ImgOrdenAsc->setText(QStringLiteral("▲"));
    ImgOrdenAsc->setToolTip(QStringLiteral("Orden ascendente"));
    ImgOrdenDesc = crear<QToolButton>(FrmComandos, "ImgOrdenDesc");
    ImgOrdenDesc->setText(QStringLiteral("▼"));
    ImgOrdenDesc->setToolTip(QStringLiteral("Orden descendente"));
    LblTotalReg = crear<QLabel>(FrmComandos, "LblTotalReg");
    LblTotalReg->setText(QStringLiteral("Total Reg: "));

    StatusBar1 = crear<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    // Design-time placement (twips).
    using vb::SetGeometryTwips;
    // Positions are relative to the parent, so controls inside a bar travel with it when
    // UserControl_Resize moves the bar. For the bars, the grid, CmdCancel, PicMsg and Pbar these
    // are only starting values, of which the layout keeps some, such as the height of the bars.
    SetGeometryTwips(FrmFiltros, 45, 0, 12645, 660);
    SetGeometryTwips(txtBuscar, 60, 180, 3000, 315);
    SetGeometryTwips(CboFiltroCampo, 3120, 180, 1900, 315);
    SetGeometryTwips(Label1, 5100, 225, 900, 255);
    SetGeometryTwips(CboRegistros, 6000, 180, 1100, 315);
    SetGeometryTwips(Toolbar1, 7200, 120, 1905, 420);  // room for four icon buttons
    SetGeometryTwips(CmdCancel, 9120, 240, 1395, 315);
    SetGeometryTwips(PicMsg, 10600, 240, 1900, 315);
    // The progress bar occupies the same place as PicMsg. UserControl_Resize keeps the two
    // aligned, so moving one here without the other has no lasting effect.
    SetGeometryTwips(Pbar, 10600, 240, 1900, 315);
    SetGeometryTwips(MSFlexGrid1, 0, 720, 10455, 4095);
    SetGeometryTwips(FrmComandos, 60, 4770, kAnchoBarraPaginas, 600);
    // The four paging buttons repeat every 480 twips: 450 of width and a gap of 30.
    SetGeometryTwips(cmdPrimero, 60, 120, 450, 375);
    SetGeometryTwips(cmdAnterior, 540, 120, 450, 375);
    SetGeometryTwips(cmdSiguiente, 1020, 120, 450, 375);
    SetGeometryTwips(cmdUltimo, 1500, 120, 450, 375);
    SetGeometryTwips(lblPagSelect, 2100, 165, 700, 255);
    SetGeometryTwips(cboPagSelect, 2820, 120, 1200, 315);  // seven digits
    SetGeometryTwips(lblPaginas, 4140, 165, kAnchoLblPaginas, 255);
    SetGeometryTwips(cmdColumnas, 5900, 120, 1100, 375);
    SetGeometryTwips(Toolbar2, 7080, 60, 450, 480);
    SetGeometryTwips(ImgOrdenN, 7560, 120, 375, 375);
    SetGeometryTwips(ImgOrdenAsc, 7980, 120, 375, 375);
    SetGeometryTwips(ImgOrdenDesc, 8400, 120, 375, 375);
    SetGeometryTwips(LblTotalReg, 8940, 165, 1600, 255);
    SetGeometryTwips(StatusBar1, 0, 5355, 13140, 255);
}

// Some events go through a handler of this class, which acts before it emits; the others are
// re-emitted directly. Must run once only, since a second call would connect each signal twice.
void TvDbGrid::conectarEventos() {
    vb::FlexGrid* g = MSFlexGrid1;
    connect(g, &vb::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(g, &vb::FlexGrid::DblClick, this, [this] { emit MsFlexGridDblClick(); });
    connect(g, &vb::FlexGrid::GotFocus, this, [this] { emit MsFlexGridGotFocus(); });
    connect(g, &vb::FlexGrid::LostFocus, this, [this] { emit MsFlexGridLostFocus(); });
    connect(g, &vb::FlexGrid::EnterCell, this, [this] { MSFlexGrid1_EnterCell(); });
    connect(g, &vb::FlexGrid::LeaveCell, this, [this] { MSFlexGrid1_LeaveCell(); });
    // Key code and shift state are passed on by reference, so a directly connected slot of the
    // host can change the values that the grid's emitter holds.
    connect(g, &vb::FlexGrid::KeyDown, this, [this](int& k, int& s) { MSFlexGrid1_KeyDown(k, s); });
    connect(g, &vb::FlexGrid::KeyPress, this, [this](int& k) { emit MSFlexGridKeyPress(k); });
    connect(g, &vb::FlexGrid::KeyUp, this, [this](int& k, int& s) { emit MSFlexGridKeyUp(k, s); });
    connect(g, &vb::FlexGrid::MouseDown, this,
            [this](int& b, int& s, float& x, float& y) { emit MSFlexGridMouseDown(b, s, x, y); });
    connect(g, &vb::FlexGrid::RowColChange, this, [this] { emit MSFlexGridRowColChange(); });
    // Pulls the end of the selection back to the current cell, so dragging over the grid does not
    // stretch the selection. Row and column are separate steps, and a failure in one does not stop
    // the other.
    connect(g, &vb::FlexGrid::DragOver, this, [this] {
        RunSteps({[&] { MSFlexGrid1->SetRowSel(MSFlexGrid1->Row()); },
                  [&] { MSFlexGrid1->SetColSel(MSFlexGrid1->Col()); }},
                 vb::ResumeNext);
    });

    // textChanged also fires when the text is set by code, not only when the user types, so the
    // host receives txtEditChange in both cases.
    connect(txtEdit1, &QLineEdit::textChanged, this, [this] { emit txtEditChange(); });
    // QLineEdit has no signals for focus, raw keys or mouse events, so eventFilter picks them up.
    // Mouse tracking makes move events arrive even with no button held.
    txtEdit1->installEventFilter(this);
    txtEdit1->setMouseTracking(true);
    txtBuscar->installEventFilter(this);
    connect(txtBuscar, &QLineEdit::textChanged, this, [this] { txtBuscar_Change(); });
    // The member is held as a plain QComboBox, and the cast is valid only because
    // construirControles creates it as a vb::ComboBox. Creating another type there would break
    // this line and the same cast in desconectarEventos.
    auto* registros = static_cast<vb::ComboBox*>(CboRegistros);
    registros->KeyDown = [this](int& k, int s) { CboRegistros_KeyDown(k, s); };
    registros->KeyPress = [this](int& k) { CboRegistros_KeyPress(k); };

    connect(cmdPrimero, &QPushButton::clicked, this, [this] { cmdPrimero_Click(); });
    connect(cmdAnterior, &QPushButton::clicked, this, [this] { cmdAnterior_Click(); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { cmdSiguiente_Click(); });
    connect(cmdUltimo, &QPushButton::clicked, this, [this] { cmdUltimo_Click(); });
    connect(cboPagSelect, &QComboBox::currentIndexChanged, this, [this](int) {
        // The flag separates a choice by the user from an index change caused by code that is
        // refilling the list; without it, a refill would act as a request for another page.
        if (!cargandoCombo_) cboPagSelect_Click();
    });
    cboPagSelect->KeyDown = [this](int& k, int s) { cboPagSelect_KeyDown(k, s); };
    cboPagSelect->KeyPress = [this](int& k) { cboPagSelect_KeyPress(k); };
    // A number typed and left without Enter is not a page: the box shows the page again.
    cboPagSelect->LostFocus = [this] {
        if (const qint32 p = PaginaElegida(); p > 0) cboPagSelect->setEditText(QString::number(p));
    };
    connect(CboRegistros, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 means that nothing is selected, as after clearing the list or the choice, and
        // is not a choice of page size.
        if (i >= 0) CboRegistros_Click();
    });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(cmdColumnas, &QPushButton::clicked, this, [this] { cmdColumnas_Click(); });
    connect(ImgOrdenAsc, &QToolButton::clicked, this, [this] { ImgOrdenAsc_Click(); });
    connect(ImgOrdenDesc, &QToolButton::clicked, this, [this] { ImgOrdenDesc_Click(); });
    connect(ImgOrdenN, &QToolButton::clicked, this, [this] { ImgOrdenN_Click(); });
    connect(MenuBuscar, &QMenu::triggered, this,
            [this](QAction* a) { Toolbar1_ButtonMenuClick(int(MenuBuscar->actions().indexOf(a)) + 1); });
    connect(MenuOrden, &QMenu::triggered, this,
            [this](QAction* a) { Toolbar2_ButtonMenuClick(int(MenuOrden->actions().indexOf(a)) + 1); });
}

void TvDbGrid::desconectarEventos() {
    vb::SoltarHijos(this);
    auto* registros = static_cast<vb::ComboBox*>(CboRegistros);
    // These callbacks are assigned members rather than signal connections, so they are emptied by
    // assignment. They capture this and must not outlive it.
    registros->KeyDown = nullptr;
    registros->KeyPress = nullptr;
}

// The filter observes and does not consume: the base class gives the result, so the edit boxes
// still process the event afterwards, and handlers here run before the box has changed its text.
bool TvDbGrid::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (watched == txtEdit1) {
        switch (t) {
            case QEvent::FocusIn:
                txtEdit1_GotFocus();
                break;
            case QEvent::FocusOut:
                txtEdit1_LostFocus();
                break;
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(event);
                // One Qt key press can give two host events, KeyDown first and then KeyPress. A
                // key without a VB code or without a character gives 0, and the matching signal is
                // then left out; an arrow key, for instance, has no character.
                int code = vb::VbKeyCode(k);
                int shift = vb::VbShiftState(k->modifiers());
                if (code) emit txtEditKeyDown(code, shift);
                int ascii = vb::KeyAscii(k);
                if (ascii) emit txtEditKeyPress(ascii);
                break;
            }
            case QEvent::MouseButtonRelease:
                emit txtEditClick();
                break;
            case QEvent::MouseButtonDblClick:
                emit txtEditDblClick();
                break;
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(event);
                // The left button wins when both are held, and 0 means none, which is common
                // because mouse tracking is on.
                int button = (m->buttons() & Qt::LeftButton) ? 1 : (m->buttons() & Qt::RightButton) ? 2 : 0;
                int shift = vb::VbShiftState(m->modifiers());
                float x = vb::PixelsToTwips(int(m->position().x()));
                float y = vb::PixelsToTwips(int(m->position().y()));
                emit txtEditMouseDown(button, shift, x, y);
                break;
            }
            default:
                break;
        }
    } else if (watched == txtBuscar) {
        if (t == QEvent::FocusIn) txtBuscar_GotFocus();
        if (t == QEvent::FocusOut) txtBuscar_LostFocus();
        if (t == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            txtBuscar_KeyDown(vb::VbKeyCode(k), vb::VbShiftState(k->modifiers()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Properties ----

void TvDbGrid::SetConString(const QString& value) {
    // The connection is shared by the whole program, so the string is used only while that
    // connection is closed; with it already open the value has no effect. The string is not kept
    // in this object.
    if (!DbPrincipal->gOpenFlag) DbPrincipal->OpenServerADODB(false, 3, value, true, true);
    emit PropertyChanged(QStringLiteral("ConString"));
}

void TvDbGrid::Setsql(const QString& value) {
    // The stored text is one space longer than the given one. UserControl_ReadProperties writes
    // the field directly instead of calling this setter, so a statement that is saved and loaded
    // again does not gain another space each time.
    sql_ = value + QStringLiteral(" ");
    emit PropertyChanged(QStringLiteral("sql"));
}

void TvDbGrid::SetPrimaryKey(const QString& value) {
    PrimaryKey_ = value;
    emit PropertyChanged(QStringLiteral("PrimaryKey"));
}

// Moves the mark to entry v, counted from 1, and raises an error outside the menu's range. The old
// mark is stripped before the new one is added, so marking the same entry twice does not give "» »
// ". For v = 2, entradas[1] is marked and entradas[0] is cleared.
void TvDbGrid::marcarMenu(QMenu* menu, int v) {
    const QList<QAction*> entradas = menu->actions();
    if (v < 1 || v > entradas.size()) vb::Raise(vb::err::SubscriptOutOfRange, QStringLiteral("TvDbGrid"));
    QAction* elegida = entradas[v - 1];
    elegida->setText(kMarca + sinMarca(elegida->text()));
    QAction* otra = entradas[v == 1 ? 1 : 0];
    otra->setText(sinMarca(otra->text()));
}

void TvDbGrid::SetFind(short value) {
    Find_ = value;
    marcarMenu(MenuBuscar, value);
    emit PropertyChanged(QStringLiteral("Find"));
}

void TvDbGrid::SetOrder(short value) {
    Order_ = value;
    marcarMenu(MenuOrden, value);
    emit PropertyChanged(QStringLiteral("Order"));
}

// The user's side of the same choice, with destino being Find_ or Order_ by reference. Unlike
// marcarMenu it ignores a bad index instead of raising an error, and it emits no PropertyChanged.
void TvDbGrid::clickMenu(QMenu* menu, int index, short& destino) {
    const QList<QAction*> entradas = menu->actions();
    if (index < 1 || index > entradas.size()) return;
    QAction* a = entradas[index - 1];
    // An entry that already carries the mark is the current choice, so there is nothing to change.
    // The test reads the text and not destino, so text and field have to be changed together.
    if (a->text().contains(QStringLiteral("»"), Qt::CaseInsensitive)) return;
    a->setText(kMarca + vb::Trim(a->text()));
    QAction* otra = entradas[index == 1 ? 1 : 0];
    // The mark is replaced by two spaces of equal length, so the entry keeps its indentation: "»
    // Buscar" becomes "  Buscar".
    otra->setText(vb::Replace(otra->text(), kMarca, QStringLiteral("  "), 1, -1, vb::vbTextCompare));
    destino = short(index);
}

void TvDbGrid::Toolbar1_ButtonMenuClick(int Index) {
    clickMenu(MenuBuscar, Index, Find_);
}

void TvDbGrid::Toolbar2_ButtonMenuClick(int Index) {
    clickMenu(MenuOrden, Index, Order_);
}

// Generates setters that only store and announce. There is no comparison with the old value, so
// assigning the same value again emits PropertyChanged too. A property that needs any further work
// must have its own setter, as SetFind and SetOrdenSent do.
#define TVDBGRID_PROP(Setter, field, type, name)    \
    void TvDbGrid::Setter(type value) {             \
        field = value;                              \
        emit PropertyChanged(QStringLiteral(name)); \
    }
TVDBGRID_PROP(SetAlignCommandBar, AlignCommandBar_, long, "AlignCommandBar")
TVDBGRID_PROP(SetAlignFilterBar, AlignFilterBar_, long, "AlignFilterBar")
TVDBGRID_PROP(SetPageSize, PageSize_, long, "PageSize")
TVDBGRID_PROP(SetAnchoColFijo, AnchoColFijo_, bool, "AnchoColFijo")
TVDBGRID_PROP(SetCamposSel, CamposSel_, const QString&, "CamposSel")
TVDBGRID_PROP(SetCampos, Campos_, const QString&, "Campos")
TVDBGRID_PROP(SetOrdinalSel, OrdinalSel_, const QString&, "OrdinalSel")
TVDBGRID_PROP(SetColumnas, Columnas_, bool, "Columnas")
TVDBGRID_PROP(SetOcultarOrdenar, OcultarOrdenar_, bool, "OcultarOrdenar")
TVDBGRID_PROP(SetOrderBy, OrderBy_, const QString&, "OrderBy")
TVDBGRID_PROP(SetFormatDate, FormatDate_, short, "FormatDate")
#undef TVDBGRID_PROP

void TvDbGrid::SetOrdenSent(short value) {
    OrdenSent_ = value;
    // A host that sets the direction asks for a sort by the current column, as the images do.
    OrdenPedido_ = true;
    emit PropertyChanged(QStringLiteral("OrdenSent"));
}

// ---- Persistence ----

void TvDbGrid::UserControl_InitProperties() {
    // The defaults of a newly created control. They are written straight to the fields, so
    // PropertyChanged is not emitted while the object is being constructed.
    sql_.clear();
    PrimaryKey_ = QStringLiteral("ID");
    Find_ = 2;
    Order_ = 1;
    AlignCommandBar_ = 2;
    AlignFilterBar_ = 1;
    PageSize_ = 4000;
    FormatDate_ = 103;
}

void TvDbGrid::UserControl_ReadProperties(const vb::PropertyBag& PropBag) {
    using vb::Variant;
    // Each value is read in its own step, so one that cannot be read or converted leaves its field
    // as it was and the following ones are still loaded. Steps that call a setter do so with its
    // side effects: SetFind and SetOrder mark the menus, and SetOrdenSent also sets OrdenPedido_.
    auto leer = [&](const char* key, const Variant& porDefecto) {
        return PropBag.ReadProperty(QString::fromLatin1(key), porDefecto);
    };
    RunSteps({[&] { sql_ = leer("SQL", Variant(QString())).toString(); },
              [&] { PrimaryKey_ = leer("PrimaryKey", Variant(QStringLiteral("ID"))).toString(); },
              [&] { SetFind(short(leer("Find", Variant(2)).toInteger())); },
              [&] { SetOrder(short(leer("Order", Variant(1)).toInteger())); },
              [&] { AlignCommandBar_ = leer("AlignCommandBar", Variant(2)).toLong(); },
              [&] { AlignFilterBar_ = leer("AlignFilterBar", Variant(1)).toLong(); },
              [&] { PageSize_ = leer("PageSize", Variant::Integer(5)).toLong(); },
              [&] { AnchoColFijo_ = leer("AnchoColFijo", Variant(true)).toBool(); },
              [&] { CamposSel_ = leer("CamposSel", Variant(QString())).toString(); },
              [&] { Campos_ = leer("Campos", Variant(QString())).toString(); },
              [&] { OrdinalSel_ = leer("OrdinalSel", Variant(QString())).toString(); },
              [&] { SetColumnas(leer("Columnas", Variant()).toBool()); },
              [&] { SetOrderBy(leer("OrderBy", Variant(QString())).toString()); },
              [&] { SetOrdenSent(short(leer("OrdenSent", Variant(0)).toInteger())); },
              [&] { SetFormatDate(short(leer("FormatDate", Variant(103)).toInteger())); }},
             vb::ResumeNext);
}

void TvDbGrid::UserControl_WriteProperties(vb::PropertyBag& PropBag) const {
    using vb::Variant;
    // The four defaults passed here (Find 2, Order 1, AlignCommandBar 2, AlignFilterBar 1) must
    // stay equal to those in UserControl_ReadProperties. A property bag may leave out a value
    // equal to its default, and reading then has to supply the same number.
    RunSteps(
        {[&] { PropBag.WriteProperty(QStringLiteral("SQL"), Variant(sql_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("PrimaryKey"), Variant(PrimaryKey_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("Find"), Variant::Integer(Find_), Variant(2)); },
         [&] { PropBag.WriteProperty(QStringLiteral("Order"), Variant::Integer(Order_), Variant(1)); },
         [&] {
             PropBag.WriteProperty(QStringLiteral("AlignCommandBar"), Variant(AlignCommandBar_), Variant(2));
         },
         [&] {
             PropBag.WriteProperty(QStringLiteral("AlignFilterBar"), Variant(AlignFilterBar_), Variant(1));
         },
         [&] { PropBag.WriteProperty(QStringLiteral("PageSize"), Variant(PageSize_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("AnchoColFijo"), Variant(AnchoColFijo_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("CamposSel"), Variant(CamposSel_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("Campos"), Variant(Campos_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("OrdinalSel"), Variant(OrdinalSel_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("Columnas"), Variant(Columnas_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("OcultarOrdenar"), Variant(OcultarOrdenar_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("OrderBy"), Variant(OrderBy_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("OrdenSent"), Variant::Integer(OrdenSent_)); },
         [&] { PropBag.WriteProperty(QStringLiteral("FormatDate"), Variant::Integer(FormatDate_)); }},
        vb::ResumeNext);
}

// ---- Layout ----

void TvDbGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

// The order of the steps matters: the grid is sized first, the bars take their width from it, and
// CmdCancel, PicMsg and Pbar are then chained one after another. Each step reads live geometry, so
// moving one earlier would make it use the positions of the previous size.
void TvDbGrid::UserControl_Resize() {
    using vb::GeometryTwips;
    using vb::SetGeometryTwips;
    auto g = [](QWidget* w) { return GeometryTwips(w); };
    // Widths and heights below zero become 0. At a height of 1200 twips with a status bar of 255,
    // the grid would get 1200 - 1600 - 255 = -655 and is given 0.
    auto poner = [](QWidget* w, double l, double t, double wd, double h) {
        SetGeometryTwips(w, float(l), float(t), float(qMax(0.0, wd)), float(qMax(0.0, h)));
    };
    const double H = vb::PixelsToTwips(height());
    const double W = vb::PixelsToTwips(width());
    const double S = g(StatusBar1).height();
    // Sets the grid's size and keeps its left and top, so a top chosen by the first step survives
    // the call in the second. At the initial 13140 by 5610 twips, with a status bar of 255, the
    // grid becomes 13040 by 3755, before rounding to pixels.
    auto dimensionar = [&] {
        const QRectF r = g(MSFlexGrid1);
        poner(MSFlexGrid1, r.left(), r.top(), W - 100, H - 1600 - S);
    };
    RunSteps({[&] {
                  switch (AlignCommandBar_) {
                      case 1: {
                          dimensionar();
                          const QRectF r = g(MSFlexGrid1);
                          poner(MSFlexGrid1, r.left(), g(FrmComandos).height(), r.width(), r.height());
                          break;
                      }
                      case 0:
                      case 2:
                      case 3:
                      case 4:
                          dimensionar();
                          break;
                      // Any other value leaves the grid alone in this step; the next step may
                      // still size it, because it calls dimensionar for its own cases.
                      default:
                          break;
                  }
              },
              [&] {
                  switch (AlignFilterBar_) {
                      case 2: {
                          dimensionar();
                          const QRectF f = g(FrmFiltros);
                          poner(FrmFiltros, f.left(), g(MSFlexGrid1).height() + 600, g(MSFlexGrid1).width(),
                                f.height());
                          break;
                      }
                      case 0:
                      case 1:
                      case 3:
                      case 4: {
                          dimensionar();
                          const QRectF f = g(FrmFiltros);
                          poner(FrmFiltros, f.left(), f.top(), g(MSFlexGrid1).width(), f.height());
                          break;
                      }
                      default:
                          break;
                  }
              },
              [&] {
                  // Read again here because both switches may have changed the grid. With a top of
                  // 720 and a height of 3755, the bar starts at 720 + 3755 + 100 = 4575.
                  const QRectF r = g(MSFlexGrid1);
                  const QRectF c = g(FrmComandos);
                  poner(FrmComandos, c.left(), r.top() + r.height() + 100, r.width(), c.height());
              },
              [&] {
                  const QRectF t = g(Toolbar1);
                  const QRectF c = g(CmdCancel);
                  poner(CmdCancel, t.left() + t.width() + 100, t.top() + 40, c.width(), c.height());
              },
              [&] {
                  const QRectF c = g(CmdCancel);
                  const QRectF p = g(PicMsg);
                  // PicMsg takes what is left of the filter bar, less a margin of 40. With the
                  // toolbar at 7200 and 1905 wide, CmdCancel starts at 9205 and PicMsg at 9205 +
                  // 1395 + 80 = 10680; a bar 13040 wide leaves it 2320, and one under 10720 leaves
                  // it nothing.
                  const double left = c.left() + c.width() + 80;
                  poner(PicMsg, left, c.top(), g(FrmFiltros).width() - (left + 40), p.height());
              },
              [&] {
                  // Comes after PicMsg because it copies that control's place and width, keeping
                  // only its own height.
                  const QRectF p = g(PicMsg);
                  poner(Pbar, p.left(), p.top(), p.width(), g(Pbar).height());
              },
              [&] {
                  const QRectF s = g(StatusBar1);
                  poner(StatusBar1, 0, H - s.height(), W, s.height());
              }},
             vb::ResumeNext);
}

// ---- Events of the inner grid and the edit box ----

void TvDbGrid::MSFlexGrid1_Click() {
    // Repeats the highlight that entering a cell applies, so a click on the cell that is already
    // current paints it too.
    if (pPintaFilaSel) {
        MSFlexGrid1->SetCellBackColor(0xFFFF00);
        MSFlexGrid1->SetCellFontBold(true);
    }
    emit MsFlexGridClick();
}

void TvDbGrid::MSFlexGrid1_EnterCell() {
    if (pPintaFilaSel) {
        // The guard lives only inside this block, so it is already released when the host receives
        // MsFlexGridEnterCell and may move the cell itself.
        vb::FlexGrid::QuietMoves quieto(*MSFlexGrid1);
        MSFlexGrid1->SetCellBackColor(0xFFFF00);
        MSFlexGrid1->SetCellFontBold(true);
    }
    emit MsFlexGridEnterCell();
}

void TvDbGrid::MSFlexGrid1_LeaveCell() {
    if (pPintaFilaSel) {
        // Undoes the paint of MSFlexGrid1_EnterCell. It sets white and normal weight instead of
        // restoring earlier values, so the highlight presumes cells that look like that at rest.
        MSFlexGrid1->SetCellBackColor(0xFFFFFF);
        MSFlexGrid1->SetCellFontBold(false);
    }
    emit MSFlexGridLeaveCell();
}

void TvDbGrid::txtEdit1_GotFocus() {
    // The highlight passes from the cell to the edit box. The steps are separate so that a failure
    // on the grid's side still leaves the box highlighted, and the host is told only after the
    // look has changed.
    RunSteps({[&] { MSFlexGrid1->SetCellFontBold(false); }, [&] { MSFlexGrid1->SetCellBackColor(0xFFFFFF); },
              [&] {
                  PonerBackColor(txtEdit1, 0xFFFF00);
                  QFont f = txtEdit1->font();
                  f.setBold(true);
                  txtEdit1->setFont(f);
              }},
             vb::ResumeNext);
    emit txtEditGotFocus();
}

void TvDbGrid::txtEdit1_LostFocus() {
    // Only the edit box goes back to its plain look; the cell below is not repainted here.
    PonerBackColor(txtEdit1, 0xFFFFFF);
    QFont f = txtEdit1->font();
    f.setBold(false);
    txtEdit1->setFont(f);
    emit txtEditLostFocus();
}

// Width in twips of n letters X in the control's font, remembered for each n because measuring
// text is costly. The table holds widths for one font only and is emptied when the font differs
// from the one it was filled with. A negative n measures an empty string and gives 0.
double TvDbGrid::anchoDeX(int n) const {
    if (font() != fuenteAnchos_) {
        fuenteAnchos_ = font();
        anchosX_.clear();
    }
    auto it = anchosX_.constFind(n);
    if (it == anchosX_.constEnd())
        it = anchosX_.insert(n,
                             QFontMetricsF(font()).horizontalAdvance(QString(qMax(n, 0), QLatin1Char('X'))));
    // The table keeps pixels, and the conversion is made on every call. If ten letters measure 80
    // pixels at 15 twips per pixel, the result is 1200.
    return *it * vb::TwipsPerPixel();
}
