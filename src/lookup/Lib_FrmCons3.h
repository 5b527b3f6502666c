#pragma once

#include "DB_Dll.h"
#include "Lib_ClsCons3.h"
#include "ListView.h"
#include "Variant.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;

// The modal list dialog of the lookups: the rows of `sql` in ListView1, one filter box (CmbSearch)
// over each column, server re-query with F5, saved column widths per table, new-record launch and
// the missing-stock report (F12). Split by concern:
//   Lib_FrmCons3.cpp         controls, layout, resize, focus colours, event wiring, unload
//   Lib_FrmCons3Carga.cpp    Form_Load, Encolumnar, Leer, F5 re-query, new search, date sort
//   Lib_FrmCons3Acciones.cpp search, keys, accept, cancel, mark, new record, F12 report
//   Lib_FrmCons3Anchos.cpp   CalcularAncho and the column-width file
class Lib_FrmCons3 : public QWidget {
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- Public variables ----
    vb::Variant StkNivel1;
    vb::Variant StkNivel2;
    vb::Variant StkNivel3;
    vb::Variant StkNivel4;
    QString MuestraStock;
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
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // ---- Controls ----
    vb::ListView* ListView1;
    std::vector<QComboBox*> CmbSearch;  // element 0 exists at design time
    QWidget* picFields;
    QScrollBar* HScroll1;
    QFrame* Frame1;
    QPushButton* CmdNuevo;
    QPushButton* CmdAceptar;
    QPushButton* cmdTodos;
    QPushButton* cmdCancelar;
    QPushButton* CmdNueva;
    QLabel* Label1;
    QLabel* lblFieldName;
    QMenu* MNU_Emergente;

    // Top of the filter strip inside picFields, in twips (the caption label above it).
    static constexpr float kTopFiltros = 360;
    // The narrowest a lookup over a table is laid out, so its five buttons stay apart.
    static constexpr float kAnchoMinimo = 9000;

    // ---- Members ----
    // Runs Form_Load once, as the first touch of a VB form does.
    void Cargar();
    bool Cargado() const { return cargado_; }
    // Form.Show vbModal (loading first).
    void MostrarModal();
    // Unload: Form_Unload, then the form is hidden; the owner deletes it.
    void Descargar();

    void Encolumnar();
    void Leer(long Cdesde, int Cuantas);
    int IndiceColumna(const QString& Columna);
    long Busqueda(int Clave, const QString& QueValor);
    void OrdenarPorFecha(const QString& Cual);
    void CalcularAncho();
    double TextWidth(const QString& texto) const;  // twips, in the form's font

    // ---- Event handlers ----
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmbSearch_GotFocus(int Index);
    void CmbSearch_LostFocus(int Index);
    void CmbSearch_KeyDown(int Index, int& KeyCode, int Shift);
    void CmbSearch_Change(int Index);
    void CmbSearch_Click(int Index) { CmbSearch_Change(Index); }
    void HScroll1_Change();
    void ListView1_ColumnClick(int columnIndex);
    void ListView1_KeyDown(int& KeyCode, int Shift);
    void ListView1_DblClick() { CmdAceptar_Click(); }
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdNuevo_Click();
    void CmdNueva_Click();
    void cmdTodos_Click();
    void MNU_Llena_Click();

    // For the tests and the look: the private state the handlers keep.
    const QString& TablaConsulta() const { return TablaConsulta_; }
    const QString& SqlBase() const { return SqlBase_; }
    const QString& SqlInicial() const { return SqlInicial_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* NuevoFiltro(int index);
    void CargarFiltro(int index);  // Load CmbSearch(index)
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    DB_Dll& Base();
    // The value of column c (1-based) of a row: its text for 1, sub-item c - 1 otherwise.
    static QString ValorColumna(const vb::ListItem& item, int c);

    bool cargado_ = false;
    bool descargado_ = false;
    bool EsConsultaArticulos = false;
    RecordsetRef rsConsulta;
    QString SqlBase_;
    int IndiceFiltro = 0;
    int FiltroActual = 0;
    QString SqlInicial_;
    QString SqlOrden;
    QString TablaConsulta_;
    QString llena_;  // written by MNU_Llena, read by nothing
};
