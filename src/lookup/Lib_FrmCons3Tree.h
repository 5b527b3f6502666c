#pragma once

#include "Lib_ClsCons3.h"
#include "TreeView.h"
#include "Variant.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The modal tree dialog of the lookups: the rows of a code table as a tree whose hierarchy comes
// from the codes (the family view carries its own parent column), with incremental search, an F5
// filter on the description, check marks passed down to descendants, and accept/cancel.
class Lib_FrmCons3Tree : public QWidget {
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- Public variables ----
    QString sql;
    QString CampoDevuelto;
    ColeccionRef CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    vb::Variant ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    ColeccionRef Valores;
    ColeccionRef Cantidades;
    bool UsaCantidades = false;

    // ---- Controls ----
    vb::TreeView* TreeV;
    std::vector<QComboBox*> CmbSearch;
    QPushButton* CmdNueva;
    QPushButton* cmdCancelar;
    QPushButton* CmdAceptar;
    QFrame* Frame1;
    QWidget* picFields;
    QLabel* lblFieldName;

    void Cargar();
    void MostrarModal();
    void Descargar();

    void ArmarTreeVFamilias();

    // ---- Event handlers ----
    void Form_Load();
    void Form_Unload();
    void CmdNueva_Click();
    void CmbSearch_KeyDown(int Index, int& KeyCode, int Shift);
    void CmbSearch_Change(int Index);
    void CmbSearch_Click(int Index) { CmbSearch_Change(Index); }
    void TreeV_NodeCheck(vb::Node node);
    void TreeV_DblClick() { CmdAceptar_Click(); }
    void CmdAceptar_Click();
    void cmdCancelar_Click();

    // The family query the family builder runs.
    static QString ConsultaFamilias();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ArmarTreeVAutomatico();
    // Both builders: rows of `sql` under the root, each node's parent from `padre`.
    void Armar(const QString& rutina, bool familias);

    bool cargado_ = false;
    bool descargado_ = false;
    QString SqlBase;
    QString SqlOrden;
};
