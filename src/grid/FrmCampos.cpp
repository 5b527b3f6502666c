/*
 * Shows the fields as a check list and turns the user's choice back into strings. Each time the
 * form is shown, Form_Load rebuilds the list: chosen fields first, in their order, then the
 * remaining ones unchecked. The last entry is taken out and kept in CampoOculto, and
 * CmdAplica_Click adds it again at the end of what it writes. Loading consumes gCampos and
 * applying appends to gCamposOrden, so the caller has to fill the first and empty the second
 * before each use.
 */
#include "FrmCampos.h"

#include "CommandButton.h"
#include "EstiloFormularios.h"
#include "ListView.h"
#include "StepRunner.h"
#include "Strings.h"
#include "Twips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Replace;
using vb::Trim;

namespace {

QString sinCorchetes(const QString& t) {
    return Replace(Replace(t, QStringLiteral("["), QString()), QStringLiteral("]"), QString());
}

}  // namespace

FrmCampos::FrmCampos(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmCampos"));
    vb::SetGeometryTwips(this, 0, 0, 3645, 6420);
    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    vb::SetGeometryTwips(marco, 0, 0, 3645, 6420);
    Label1 = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    vb::SetGeometryTwips(Label1, 120, 90, 2900, 300);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    vb::SetGeometryTwips(Shape1, 3240, 45, 360, 360);
    ImgCancelar = new QToolButton(this);
    ImgCancelar->setObjectName(QStringLiteral("ImgCancelar"));
    ImgCancelar->setText(QStringLiteral("✕"));
    ImgCancelar->setAutoRaise(true);
    ImgCancelar->setToolTip(QStringLiteral("Cerrar"));
    vb::SetGeometryTwips(ImgCancelar, 3270, 75, 300, 300);
    LstLista = new vb::ListView(this);
    LstLista->setObjectName(QStringLiteral("LstLista"));
    LstLista->SetCheckboxes(true);
    // The header is hidden, but the column is still needed for its width.
    LstLista->ColumnHeaders().Add(QString(), QStringLiteral("Campo"), 2640);
    LstLista->header()->hide();
    vb::SetGeometryTwips(LstLista, 120, 450, 2940, 5280);
    auto imagen = [&](const char* nombre, const QString& texto, float top) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setText(texto);
        b->setAutoRaise(true);
        vb::SetGeometryTwips(b, 3150, top, 390, 390);
        return b;
    };
    ImgSube = imagen("ImgSube", QStringLiteral("▲"), 2400);
    ImgSubir = imagen("ImgSubir", QStringLiteral("⇑"), 1950);
    ImgBaja = imagen("ImgBaja", QStringLiteral("▼"), 2850);
    ImgBajar = imagen("ImgBajar", QStringLiteral("⇓"), 3300);
    ImgSubir->hide();
    ImgBajar->hide();
    CmdAll = new vb::CommandButton(QStringLiteral("Todos"), this);
    CmdAll->setObjectName(QStringLiteral("CmdAll"));
    vb::SetGeometryTwips(CmdAll, 120, 5850, 1380, 405);
    CmdAplica = new vb::CommandButton(QStringLiteral("Aplicar"), this);
    CmdAplica->setObjectName(QStringLiteral("CmdAplica"));
    vb::SetGeometryTwips(CmdAplica, 1680, 5850, 1380, 405);

    connect(CmdAplica, &QPushButton::clicked, this, [this] { CmdAplica_Click(); });
    connect(CmdAll, &QPushButton::clicked, this, [this] { CmdAll_Click(); });
    connect(ImgSube, &QToolButton::clicked, this, [this] { ImgSube_Click(); });
    // The two hidden arrows act on press, the visible ones on a completed click.
    connect(ImgSubir, &QToolButton::pressed, this, [this] { ImgSubir_Click(); });
    connect(ImgBaja, &QToolButton::clicked, this, [this] { ImgBaja_Click(); });
    connect(ImgBajar, &QToolButton::pressed, this, [this] { ImgBajar_Click(); });
    connect(ImgCancelar, &QToolButton::clicked, this, [this] { ImgCancelar_Click(); });
    // The label is watched too, so that moving from the close image onto it clears the hover mark.
    ImgCancelar->installEventFilter(this);
    Label1->installEventFilter(this);
    setMouseTracking(true);
    Label1->setMouseTracking(true);
}

bool FrmCampos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // Hover mark of the close image.
        Shape1->setFrameShape(watched == ImgCancelar ? QFrame::Box : QFrame::NoFrame);
    }
    // The event is only observed; passing it on keeps the button and label working normally.
    return QWidget::eventFilter(watched, event);
}

void FrmCampos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Load();
}

int FrmCampos::ListCount() const {
    return LstLista->ListItems().Count();
}

QString FrmCampos::ItemText(int index) const {
    return LstLista->ListItems().Item(index).Text();
}

bool FrmCampos::ItemChecked(int index) const {
    return LstLista->ListItems().Item(index).Checked();
}

void FrmCampos::SetItemChecked(int index, bool checked) {
    LstLista->ListItems().Item(index).SetChecked(checked);
}

int FrmCampos::SelectedIndex() const {
    const vb::ListItem item = LstLista->SelectedItem();
    return item.IsNothing() ? 0 : item.Index();
}

void FrmCampos::SelectItem(int index) {
    LstLista->SetSelectedItem(LstLista->ListItems().Item(index));
}

// Entries count from 1 but the tree from 0. takeTopLevelItem hands over ownership, hence the
// delete; an index out of range yields null, which delete ignores.
void FrmCampos::quitar(int index) {
    delete LstLista->takeTopLevelItem(index - 1);
}

void FrmCampos::agregar(const QString& texto, bool marcado, int posicion) {
    vb::ListItem item = LstLista->ListItems().Add();
    item.SetText(texto);
    item.SetChecked(marcado);
    // ListCount already includes the new entry. With three entries and posicion 2, it is added
    // fourth, taken from index 3 and inserted at index 1. Position 0, or one at or past the new
    // count, leaves it last.
    if (posicion > 0 && posicion < ListCount()) {
        // ListItems.Add(index): the new entry goes to that position.
        QTreeWidgetItem* fila = LstLista->takeTopLevelItem(ListCount() - 1);
        LstLista->insertTopLevelItem(posicion - 1, fila);
    }
}

void FrmCampos::Form_Load() {
    // Each block runs as a separate step, so an error raised in one ends that block and the next
    // still runs.
    auto paso = [](const vb::Step& s) { vb::RunSteps({s}, vb::ResumeNext); };
    paso([&] {
        Cancelar = false;
        LstLista->ListItems().Clear();
    });
    // Declared outside the steps because what the next one leaves here is needed again when
    // gCampos is read.
    QString restoSel = gCamposSel;
    paso([&] {
        if (Trim(gCamposSel).isEmpty()) return;
        QString ordinales = gOrdinalSel;
        // The ordinals decide how many names are taken. With "1|3|" and "[A], [B], [ID]", A and B
        // are added checked and " [ID]" stays in restoSel: the field that goes last and is hidden.
        while (!Trim(ordinales).isEmpty()) {
            const int coma = InStr(restoSel, QStringLiteral(","));
            const QString nombre = coma > 0 ? Left(restoSel, coma - 1) : restoSel;
            agregar(Trim(sinCorchetes(nombre)), true);
            const int barra = InStr(ordinales, QStringLiteral("|"));
            // Without a bar, Mid from position 1 would return the same text and the loop would
            // never end.
            if (barra == 0) vb::Raise(5, QStringLiteral("FrmCampos"));
            ordinales = Mid(ordinales, barra + 1);
            restoSel = coma > 0 ? Mid(restoSel, coma + 1) : QString();
        }
    });
    paso([&] {
        if (!Trim(gCampos).isEmpty() || Trim(gCamposSel).isEmpty()) return;
        const QStringList piezas = vb::Split(gCamposSel, QStringLiteral("|"));
        // Here the names are separated by "|" and each ends with one, so the last piece is
        // skipped: "A|B|" adds A and B.
        for (int i = 0; i + 1 < piezas.size(); ++i) agregar(Trim(sinCorchetes(piezas[i])), true, i + 1);
    });
    paso([&] {
        while (!Trim(gCampos).isEmpty()) {
            const int barra = InStr(gCampos, QStringLiteral("|"));
            if (barra == 0) vb::Raise(5, QStringLiteral("FrmCampos"));
            const QString nombre = Left(gCampos, barra - 1);
            // Fields already chosen are skipped, except the one left in restoSel, which is added
            // in its turn. The search is by substring, so the names need their brackets:
            // "[Precio]" is not found in "[PrecioNeto]", but a bare "Precio" would be.
            if (!gCamposSel.contains(nombre) || Trim(nombre) == Trim(restoSel))
                agregar(sinCorchetes(nombre), false);
            gCampos = Mid(gCampos, barra + 1);
        }
    });
    paso([&] {
        if (gCamposCheck.isEmpty()) return;
        const QStringList nombres = vb::Split(sinCorchetes(gCamposCheck), QStringLiteral(","));
        // A list of fewer than two names is ignored. The pieces are not trimmed, so names must be
        // separated by a bare comma to match; this step only adds checks.
        if (nombres.size() < 2) return;
        for (int i = 1; i <= ListCount(); ++i)
            if (nombres.contains(Trim(ItemText(i)))) SetItemChecked(i, true);
    });
    paso([&] {
        // Must follow the steps that add entries, since the hidden field is simply whichever one
        // ended up last.
        CampoOculto = ItemText(ListCount());
        quitar(ListCount());
    });
    paso([&] { AplicarEstiloForm(this, true, -1); });
    // A long column name is shown whole, the list scrolling sideways, rather than cut short.
    paso([&] {
        // QTreeView makes sizeHintForColumn protected while QAbstractItemView has it public, hence
        // the base pointer.
        const QAbstractItemView* lista = LstLista;
        if (lista->sizeHintForColumn(0) > LstLista->columnWidth(0)) LstLista->resizeColumnToContents(0);
    });
}

// With A and C checked, B unchecked and ID hidden, gCamposSel becomes "[A], [C], [ID]",
// gOrdinalSel "1|3|" and gCamposOrden, if it was empty, "[A], [B], [C], [ID]". The ordinals are
// positions in the list as now arranged.
void FrmCampos::CmdAplica_Click() {
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    for (int i = 1; i <= ListCount(); ++i) {
        if (ItemChecked(i)) {
            gCamposSel += (gCamposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + ItemText(i) +
                          QStringLiteral("]");
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(i);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + ItemText(i) +
                        QStringLiteral("]");
    }
    // With nothing checked, gCamposSel stays empty instead of holding only the hidden field.
    if (!Trim(gCamposSel).isEmpty()) gCamposSel += QStringLiteral(", [") + CampoOculto + QStringLiteral("]");
    gCamposOrden += (gCamposOrden.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + CampoOculto +
                    QStringLiteral("]");
    // Form_Load expects a bar after every ordinal, the last included.
    if (!gOrdinalSel.isEmpty()) gOrdinalSel += QStringLiteral("|");
    hide();
}

void FrmCampos::CmdAll_Click() {
    for (int i = 1; i <= ListCount(); ++i) SetItemChecked(i, true);
    CmdAplica_Click();
}

// Inserts a copy at hasta, counted before the original is removed, and then deletes the original.
// Moving 3 up to 2 pushes the original to 4, so desde + 1 goes. Moving 2 down uses hasta 4: the
// original is still at 2, and once it is gone the copy stands at 3, which is hasta - 1.
void FrmCampos::mover(int desde, int hasta, bool seleccionar) {
    // A column moved to reorder it keeps its check: unchecking it would hide the column it moved.
    const QString texto = ItemText(desde);
    agregar(texto, ItemChecked(desde), hasta);
    const int quitar_ = hasta <= desde ? desde + 1 : desde;
    quitar(quitar_);
    if (seleccionar) SelectItem(hasta <= desde ? hasta : hasta - 1);
}

void FrmCampos::ImgSube_Click() {
    const int i = SelectedIndex();
    // Does nothing on the first entry or with no selection, where the index is 0.
    if (i > 1) mover(i, i - 1, true);
}

void FrmCampos::ImgBaja_Click() {
    const int i = SelectedIndex();
    // Two places on, because the original still fills its own place when the copy goes in.
    if (i >= 1 && i < ListCount()) mover(i, i + 2, true);
}

void FrmCampos::ImgBajar_Click() {
    const int i = SelectedIndex();
    if (i >= 1 && i < ListCount()) mover(i, i + 2, false);
}

void FrmCampos::ImgCancelar_Click() {
    // The choice is not written back; the caller tells a cancel from an apply by this flag.
    Cancelar = true;
    hide();
}
