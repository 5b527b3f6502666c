/*
 * Shows the rows of a query as a tree in a modal dialog and hands back the code or codes the user
 * picks. The caller sets sql, CampoDevuelto and CheckBoxes first; Cargar then runs Form_Load once,
 * which chooses a builder by the table named in sql, and both builders end in Armar. Armar gives
 * each node the key "A" plus its code, and CmdAceptar_Click takes that letter off again to look
 * the code up. The answer stays in ValorDevuelto for a single pick or in Valores with check boxes,
 * to be read after the dialog hides.
 */
#include "Lib_FrmCons3Tree.h"
#include "CaptionFit.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "EstiloFormularios.h"
#include "Globales.h"
#include "LiteralesSQL.h"
#include "ModConsultas.h"
#include "ModErrores.h"
#include "ModalShow.h"
#include "SoltarHijos.h"
#include "StepRunner.h"
#include "Strings.h"
#include "VbKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// InStr counts from 1 and gives 0 when nothing is found. The match is a plain substring, so
// "v_ta_familias" is also found inside "@Admin_v_ta_familias" or "dbo.V_TA_FAMILIAS".
bool contiene(const QString& texto, const QString& parte) {
    return vb::InStr(texto, parte, vb::vbTextCompare) > 0;
}

// The routine name is captured by value because the handler is kept and called after this function
// has returned. What ManejaError answers goes back to the Steps object that ran the failing step.
vb::ErrorHandler manejador(const QString& rutina) {
    return [rutina](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError), vb::Variant(rutina));
    };
}

}  // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    auto* raiz = new QVBoxLayout(this);
    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    auto* filtros = new QVBoxLayout(picFields);
    filtros->setContentsMargins(0, 0, 0, 0);
    lblFieldName = new QLabel(picFields);
    lblFieldName->setObjectName(QStringLiteral("lblFieldName"));
    lblFieldName->hide();
    auto* buscar = new vb::ComboBox(picFields);
    buscar->setObjectName(QStringLiteral("CmbSearch"));
    buscar->setEditable(true);
    buscar->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    buscar->KeyDown = [this](int& keyCode, int shift) {
        // Enter presses the default button, Aceptar.
        if (keyCode == vb::vbKeyReturn) {
            // keyCode is a reference; setting it to 0, as in a VB KeyDown event, marks the key as
            // used up.
            keyCode = 0;
            CmdAceptar_Click();
            return;
        }
        CmbSearch_KeyDown(0, keyCode, shift);
    };
    // The signal comes for changes made by code as well as by typing, so the setEditText of the F5
    // search also lands in CmbSearch_Change.
    connect(buscar, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(0); });
    // This is the one box put in the list, so index 0 is the index passed to the handlers here.
    CmbSearch.push_back(buscar);
    filtros->addWidget(buscar);
    TreeV = new vb::TreeView(picFields);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    filtros->addWidget(TreeV);
    raiz->addWidget(picFields, 1);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* botones = new QHBoxLayout(Frame1);
    CmdAceptar = new vb::CommandButton(QStringLiteral("&Aceptar"), Frame1);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Qt gives Enter to the default button in QDialog, and this class is a plain QWidget. The
    // combo box and the tree therefore call CmdAceptar_Click from their own KeyDown.
    CmdAceptar->setDefault(true);
    cmdCancelar = new vb::CommandButton(QStringLiteral("&Cancelar"), Frame1);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    CmdNueva = new vb::CommandButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    botones->addWidget(CmdAceptar);
    botones->addStretch();
    botones->addWidget(cmdCancelar);
    botones->addStretch();
    botones->addWidget(CmdNueva);
    raiz->addWidget(Frame1);
    resize(420, 480);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    TreeV->NodeCheck = [this](vb::Node n) { TreeV_NodeCheck(n); };
    // Enter on the tree presses the default button, Aceptar, as a double click does.
    TreeV->KeyDown = [this](int& keyCode, int) {
        if (keyCode != vb::vbKeyReturn) return;
        keyCode = 0;
        CmdAceptar_Click();
    };
    TreeV->DblClick = [this] { TreeV_DblClick(); };
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() {
    vb::SoltarHijos(this);
}

// For each family the inner select finds the parent: the highest code that sorts before it and is
// shorter. With 01, 0101, 0102 and 010201, the last one gets 0102, while 01 has nothing shorter
// and gets NULL. Armar reads the columns by position (code, description, relative) and needs the
// final ORDER BY, since a parent must be in the tree before its children. Blank codes are left
// out; their key would be the root's own "A".
QString Lib_FrmCons3Tree::ConsultaFamilias() {
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(
               " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
               "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(
               " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER "
               "BY "
               "IdFamilia");
}

void Lib_FrmCons3Tree::Cargar() {
    if (cargado_) return;
    // Set before loading, so a call made while Form_Load is still running returns at once. F5
    // calls Form_Load directly and is not held back by this flag.
    cargado_ = true;
    Form_Load();
}

// The tree is filled before the captions are fitted and the window is shown.
void Lib_FrmCons3Tree::MostrarModal() {
    Cargar();
    vb::FitCaptions(this);
    vb::ShowModal(this);
}

// Runs its work once per object. The tree is emptied here while cargado_ stays true, so a later
// Cargar does not fill it again: one object serves one load.
void Lib_FrmCons3Tree::Descargar() {
    if (descargado_) return;
    descargado_ = true;
    Form_Unload();
    hide();
}

// Closing by the window frame leaves ValorDevuelto and Valores as they are; only cmdCancelar_Click
// resets them.
void Lib_FrmCons3Tree::closeEvent(QCloseEvent* event) {
    Descargar();
    event->accept();
}

void Lib_FrmCons3Tree::Form_Load() {
    vb::Steps paso(manejador(QStringLiteral("FORM_LOAD")));
    // A new collection on each load, so an F5 reload does not carry over codes gathered earlier.
    paso([&] { Valores = std::make_shared<vb::Collection>(); });
    paso([&] { TreeV->Nodes().Clear(); });
    paso([&] { TreeV->SetCheckboxes(CheckBoxes); });
    paso([&] {
        // After a family build sql holds the text of ConsultaFamilias, which names V_TA_FAMILIAS
        // too, so a rebuild takes the same branch again.
        if (contiene(sql, QStringLiteral("v_ta_familias")))
            ArmarTreeVFamilias();
        else
            ArmarTreeVAutomatico();
    });
    if (paso.failed()) AplicarEstiloForm(this, true, -1);
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    Armar(QStringLiteral("ArmarTreeVFamilias"), true);
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    Armar(QStringLiteral("ArmarTreeVAutomatico"), false);
}

// Clears the tree, adds the root, runs the query, copies all rows into memory and adds one node
// per row. With familias the parent comes from the third column; otherwise it is the longest key
// already in the tree that begins the new key. An empty result leaves the root alone.
void Lib_FrmCons3Tree::Armar(const QString& rutina, bool familias) {
    vb::Steps paso(manejador(rutina));
    vb::Nodes nodos = TreeV->Nodes();
    RecordsetRef rs;
    std::vector<std::vector<vb::Variant>> filas;
    paso([&] {
        nodos.Clear();
        TreeV->SetLineStyle(vb::tvwRootLines);
        TreeV->SetStyle(vb::tvwTreelinesPlusMinusPictureText);
    });
    // The root's key is the bare prefix "A". It begins every other key, which makes it the parent
    // of last resort.
    paso([&] { nodos.Add(QStringLiteral("A"), QStringLiteral("Consulta...")).SetExpanded(true); });
    // Overwrites the public sql; whatever family statement the caller gave is replaced by the one
    // with the relative column.
    if (familias) paso([&] { sql = ConsultaFamilias(); });
    paso([&] {
        // The call gets a local copy, so sql keeps its text for the next rebuild whatever happens
        // to the argument.
        QString consulta = sql;
        DbPrincipal->AbrirRecordset(consulta, rs, DbPrincipal->gCnn.get(), 0, 1, -1, true);
    });
    if (paso.left()) return;
    // Starts as true so that a failure in the test itself counts as no rows.
    bool vacio = true;
    paso([&] { vacio = !RecordsetAbierto(rs) || (rs->Bof() && rs->Eof()); });
    if (vacio) return;
    paso([&] {
        // Walking to the end and back makes the recordset pass over all rows before RecordCount is
        // read. GetRows starts at the current record, so the cursor has to be on the first one
        // again. ADO raises an error on these moves when there are no rows, hence the test above.
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
        filas = rs->GetRows(rs->RecordCount());
    });
    // GetRows gives fields by rows; the rows are read in query order.
    const size_t n = filas.empty() ? 0 : filas[0].size();
    // Each row is a step of its own, so an error in one row goes to the handler and the loop stops
    // only if the handler chooses to leave.
    for (size_t r = 0; r < n && !paso.left(); ++r) {
        paso([&] {
            const QString codigo = gFunciones->ValorATexto(filas[0][r]);
            const QString clave = QStringLiteral("A") + codigo;
            const QString texto = codigo + QStringLiteral(" - ") + gFunciones->ValorATexto(filas[1][r]);
            QString padre = QStringLiteral("A");
            if (familias) {
                const vb::Variant& relativo = filas[2][r];
                // A NULL parent leaves the node directly under the root.
                if (!relativo.isNull()) padre = QStringLiteral("A") + gFunciones->ValorATexto(relativo);
            } else {
                // With "A", "A1" and "A11" in the tree, the key "A1101" matches all three and goes
                // under "A11"; "A12" would go under "A1". Only nodes already added are looked at,
                // so the query must return shorter codes before the longer ones that extend them.
                // The whole tree is scanned for each row, so the time grows with the square of the
                // row count.
                int largo = 0;
                for (int i = 1; i <= nodos.Count(); ++i) {
                    const QString k = nodos.Item(i).Key();
                    // When k is longer than clave, Left returns the whole of clave and the lengths
                    // differ, so there is no match.
                    if (k.compare(vb::Left(clave, k.size()), Qt::CaseInsensitive) == 0 && k.size() > largo) {
                        padre = k;
                        largo = int(k.size());
                    }
                }
            }
            nodos.Add(padre, vb::tvwChild, clave, texto);
        });
    }
    paso([&] { DbPrincipal->CierraRecordset(rs); });
}

// Makes the same choice as Form_Load on sql as it stands, but leaves Valores and the check-box
// mode alone.
void Lib_FrmCons3Tree::CmdNueva_Click() {
    vb::Steps paso(vb::ResumeNext);
    paso([&] {
        if (contiene(sql, QStringLiteral("v_ta_familias")))
            ArmarTreeVFamilias();
        else
            ArmarTreeVAutomatico();
    });
}

// Catches the error here because it is reached from closeEvent, and an exception must not pass
// through Qt's event handling.
void Lib_FrmCons3Tree::Form_Unload() {
    try {
        TreeV->Nodes().Clear();
    } catch (const vb::VbError& e) {
        vb::Dialogs().MsgBox(e.Description, vb::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

// F5 turns the typed text into a condition on sql and reloads; the arrow and page keys hand the
// focus to the tree. Typing "caja" on "SELECT C, Descripcion FROM T ORDER BY C" cuts off the ORDER
// BY, adds " where Descripcion like '%caja%' " and puts the ORDER BY back. A second F5 on that
// statement finds the WHERE and joins its condition with " and ", so filters add up.
void Lib_FrmCons3Tree::CmbSearch_KeyDown(int Index, int& KeyCode, int) {
    QComboBox* caja = CmbSearch[size_t(Index)];
    vb::Steps paso(vb::ResumeNext);
    if (KeyCode == vb::vbKeyF5) {
        // Emptied first; otherwise a statement without ORDER BY would get the one of an earlier
        // search.
        paso([&] { SqlOrden.clear(); });
        // The Tag names the column to filter on and is read back when the condition is built.
        paso([&] { caja->setProperty("Tag", QStringLiteral("Descripcion")); });
        paso([&] {
            // Clauses of a subquery in the select list are not the statement's own.
            const int p = PosicionPalabraPropia(sql, QStringLiteral("order by"));
            if (p >= 0) {
                SqlOrden = sql.mid(p);
                SqlBase = sql.left(p);
            } else {
                SqlBase = sql;
            }
        });
        paso([&] {
            // The typed text goes inside a quoted literal: its quotes are doubled; a typed "%" or "_"
            // means itself.
            const QString texto = literales_sql::PatronLiteral(
                vb::Replace(caja->currentText(), QStringLiteral("'"), QStringLiteral("''")));
            const QString union_ = TienePalabraPropia(sql, QStringLiteral("where"))
                                       ? QStringLiteral(" and ")
                                       : QStringLiteral(" where ");
            sql = SqlBase + union_ + caja->property("Tag").toString() + QStringLiteral(" like '%") + texto +
                  QStringLiteral("%' ") + SqlOrden;
        });
        // Must come after the text has been used above. It fires CmbSearch_Change on the old tree,
        // which Form_Load then replaces.
        paso([&] { caja->setEditText(QString()); });
        paso([&] { SqlBase = sql; });
        paso([&] { Form_Load(); });
    } else if (KeyCode == vb::vbKeyDown || KeyCode == vb::vbKeyUp || KeyCode == vb::vbKeyPageDown ||
               KeyCode == vb::vbKeyPageUp) {
        paso([&] { TreeV->setFocus(); });
    }
}

// Selects the first node, in the order of the collection, whose code or description begins with
// the typed text. Empty text has length 0 and matches the first node, the root. When nothing
// matches, the selection stays where it was.
void Lib_FrmCons3Tree::CmbSearch_Change(int Index) {
    vb::Steps paso(vb::ResumeNext);
    paso([&] {
        const QString t = CmbSearch[size_t(Index)]->currentText();
        const int n = vb::Len(t);
        vb::Nodes nodos = TreeV->Nodes();
        for (int i = 1; i <= nodos.Count(); ++i) {
            vb::Node nodo = nodos.Item(i);
            const QString texto = nodo.Text();
            const int guion = vb::InStr(texto, QStringLiteral("-"));
            // Splits at the first dash: "0101 - Tornillos" gives "0101" and "Tornillos". A text
            // without a dash, such as the root's, counts wholly as description.
            const QString codigo = guion > 0 ? vb::Trim(vb::Left(texto, guion - 1)) : QString();
            const QString descripcion = guion > 0 ? vb::Trim(vb::Mid(texto, guion + 1)) : vb::Trim(texto);
            if (vb::Left(codigo, n).compare(t, Qt::CaseInsensitive) == 0 ||
                vb::Left(descripcion, n).compare(t, Qt::CaseInsensitive) == 0) {
                TreeV->SetSelectedItem(nodo);
                nodo.EnsureVisible();
                // Leaves the step's function, which ends the search at the first match.
                return;
            }
        }
    });
}

// Copies the node's new state downwards, for marking and unmarking alike; its ancestors are not
// touched.
void Lib_FrmCons3Tree::TreeV_NodeCheck(vb::Node node) {
    const bool marcado = node.Checked();
    // Every descendant, however deep: a collapsed branch must not keep marks the user cannot see.
    std::vector<vb::Node> generacion{node};
    // Goes down one level per round: the children found in this round are the parents of the next,
    // until a level has none.
    while (!generacion.empty()) {
        std::vector<vb::Node> siguiente;
        for (const vb::Node& padre : generacion)
            for (vb::Node hijo = padre.Child(); !hijo.IsNothing(); hijo = hijo.Next()) {
                hijo.SetChecked(marcado);
                siguiente.push_back(hijo);
            }
        generacion = std::move(siguiente);
    }
}

// With check boxes, adds a value to Valores for each marked node; without them, puts the value of
// the selected node in ValorDevuelto. The dialog hides unless a step failed, in which case it
// stays open with its tree.
void Lib_FrmCons3Tree::CmdAceptar_Click() {
    vb::Steps paso(manejador(QStringLiteral("CmdAceptar_Click")));
    const QString campo = vb::UCase(CampoDevuelto);
    // Looks the code up in a table and returns the CampoDevuelto column as the table stores it.
    // valor is left alone when there is no match, and the recordset is closed in both cases.
    auto buscar = [&](const QString& tabla, const QString& codigo, const QString& columna, QString& valor) {
        RecordsetRef rs;
        const bool hallado =
            DbPrincipal->ExisteEnTabla(tabla, codigo, columna, &rs, vb::Variant(8), QString(), true);
        if (hallado) valor = gFunciones->ValorATexto(rs->Fields(CampoDevuelto).Value());
        DbPrincipal->CierraRecordset(rs);
        return hallado;
    };
    // "A0101" gives "0101"; the root "A" gives an empty code.
    auto codigoDe = [](const vb::Node& n) { return vb::Mid(n.Key(), 2); };
    if (CheckBoxes) {
        vb::Nodes nodos = TreeV->Nodes();
        for (int i = 1; i <= nodos.Count() && !paso.left(); ++i) {
            paso([&] {
                vb::Node nodo = nodos.Item(i);
                if (!nodo.Checked()) return;
                const QString codigo = codigoDe(nodo);
                if (vb::Trim(codigo).isEmpty()) return;  // the root stands for no code
                if (campo == QStringLiteral("IDFAMILIA") || campo == QStringLiteral("CODIGO")) {
                    // Here the code comes straight from the key, with no look-up in a table.
                    Valores->Add(vb::Variant(vb::Trim(codigo)));
                } else if (campo == QStringLiteral("IDPOSICION")) {
                    QString valor;
                    // A marked position that is not in the table is passed over without a message.
                    if (buscar(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION"), valor))
                        Valores->Add(vb::Variant(valor));
                }
            });
        }
    } else {
        paso([&] {
            vb::Node nodo = TreeV->SelectedItem();
            const QString codigo = nodo.IsNothing() ? QString() : codigoDe(nodo);
            QString valor;
            bool hallado = false;
            if (campo == QStringLiteral("IDFAMILIA")) {
                hallado = buscar(QStringLiteral("@admin_V_TA_FAMILIAS"), codigo, QStringLiteral("IDFAMILIA"),
                                 valor);
            } else if (campo == QStringLiteral("IDPOSICION")) {
                hallado =
                    buscar(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION"), valor);
            } else if (campo == QStringLiteral("CODIGO")) {
                // A code may be both a cost centre and an account: the tree's own table answers first,
                // so a chosen account comes back as the account stores it.
                QString tablas[] = {QStringLiteral("TA_CCOSTO"), QStringLiteral("MA_CUENTAS")};
                if (TienePalabra(sql, QStringLiteral("MA_CUENTAS"))) std::swap(tablas[0], tablas[1]);
                // The second table is asked only when the first has no such code.
                hallado = buscar(tablas[0], codigo, QStringLiteral("CODIGO"), valor) ||
                          buscar(tablas[1], codigo, QStringLiteral("CODIGO"), valor);
            } else {
                // Any other CampoDevuelto leaves ValorDevuelto as it was; this ends the step, not
                // the method, so the dialog still hides.
                return;
            }
            // A code that was not found gives the same empty text as a cancel.
            ValorDevuelto = hallado ? vb::Variant(valor) : vb::Variant(QString());
        });
    }
    if (paso.failed()) return;
    hide();
}

// Valores is null after a cancel but a collection, perhaps empty, after an accept, so a reader has
// to test the pointer before using it.
void Lib_FrmCons3Tree::cmdCancelar_Click() {
    ValorDevuelto = vb::Variant(QString());
    CmpsDevueltos.reset();
    Valores.reset();
    hide();
}
