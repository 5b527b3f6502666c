#pragma once

#include "ComboBox.h"
#include "DB_Dll.h"
#include "FlexGrid.h"
#include "PictureBox.h"
#include "PropertyBag.h"
#include "Variant.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class FrmCampos;

namespace vb {
class Workbook;
}

// One pair of the select list: the expression before " as " and its alias, both bracketed.
struct ParEquivalencia {
    QString Expresion;
    QString Alias;
};

// The paged data grid: shows the rows of one SELECT page by page, each page read by a statement
// of its own, with navigation, page size, search, sort, totals, a per-user column choice and
// spreadsheet export. Hosts set the properties and call LoadTvDBGrid. Where each part lives:
//   TvDbGrid.cpp            construction, properties, persistence, layout, menus, events relayed
//   TvDbGridCarga.cpp       LoadTvDBGrid, select-list aliases, column discovery, counting, loading
//   TvDbGridSql.cpp         WHERE, page statement, ORDER BY
//   TvDbGridNavegacion.cpp  page buttons and keys, page size, search and filter
//   TvDbGridDecoracion.cpp  ordinals, totals, widths, look, restored combos
//   TvDbGridColumnas.cpp    column chooser and the saved choice (TA_CONFIG_FORM)
//   TvDbGridExportar.cpp    toolbar commands and the control's own spreadsheet export
class TvDbGrid : public QWidget {
    Q_OBJECT

public:
    explicit TvDbGrid(QWidget* parent = nullptr);
    ~TvDbGrid() override;

    // ---- Public variables ----
    vb::FlexGrid* MsFlexGrid = nullptr;
    QLineEdit* txtEdit = nullptr;
    QString pConnString;
    bool pColorIntercalado = false;
    bool pPintaFilaSel = false;
    QString pCamposTotalizar;
    QString gCamposSum;
    QString gOperacion;
    QString gColumnaTotalF;
    QString gLeyendaTot;
    bool gTotalFinal = false;
    qint32 gColorTot = 0;
    bool gPintarFila = false;
    QString pOnlyObjectName;
    short prevRow = 0;

    // ---- Public methods ----
    void TotalizadorFinal();
    short IndexColGrid(const QString& Titulo, vb::FlexGrid* Grid);
    void LoadTvDBGrid();
    QString EquiCampo(const QString& Campo, bool Equivalencia = false) const;
    void inicializa();
    void LeerCampos();
    // The chosen-names list and the ordinals the chooser shows, from `CamposSel`.
    void ElegidasDesdeCamposSel();
    void GrabaCampos();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void ImgOrdenN_Click();
    void CargarGrid();
    void AsignarOrdinal();
    void AjustarColumnas();
    void CargarPagina(qint32 Cual);
    void CargarPaginas();
    void CargarCampos();

    // ---- Properties ----
    QString ConString() const { return pConnString; }
    void SetConString(const QString& value);
    QString sql() const { return sql_; }
    void Setsql(const QString& value);
    QString PrimaryKey() const { return PrimaryKey_; }
    void SetPrimaryKey(const QString& value);
    short Find() const { return Find_; }
    void SetFind(short value);
    short Order() const { return Order_; }
    void SetOrder(short value);
    long AlignCommandBar() const { return AlignCommandBar_; }
    void SetAlignCommandBar(long value);
    long AlignFilterBar() const { return AlignFilterBar_; }
    void SetAlignFilterBar(long value);
    long PageSize() const { return PageSize_; }
    void SetPageSize(long value);
    bool AnchoColFijo() const { return AnchoColFijo_; }
    void SetAnchoColFijo(bool value);
    QString CamposSel() const { return CamposSel_; }
    void SetCamposSel(const QString& value);
    QString Campos() const { return Campos_; }
    void SetCampos(const QString& value);
    QString OrdinalSel() const { return OrdinalSel_; }
    void SetOrdinalSel(const QString& value);
    bool Columnas() const { return Columnas_; }
    void SetColumnas(bool value);
    bool OcultarOrdenar() const { return OcultarOrdenar_; }
    void SetOcultarOrdenar(bool value);
    QString OrderBy() const { return OrderBy_; }
    void SetOrderBy(const QString& value);
    short OrdenSent() const { return OrdenSent_; }
    void SetOrdenSent(short value);
    qint32 PaginaActual() const { return PaginaActual_; }
    qint32 UltimaPagina() const { return UltimaPagina_; }
    short FormatDate() const { return FormatDate_; }
    void SetFormatDate(short value);

    void ExportarExcelPorRsOSCX(const QString& sql, bool Preview, const QString& ElTitulo,
                                const QString& ElTitulo1, const QString& ElNombre, vb::PictureBox* PicMsg,
                                short cantHojas, const QString& CamposTotaliza);
    void ProgressBar(vb::PictureBox* PicMsg, const vb::Variant& Percent, qint32 Color,
                     const QString& mensaje);
    void ConfigurarFlexGridModern();

    // ---- Container ----
    // A control newly placed on a form; a saved one reads its bag instead.
    void UserControl_InitProperties();
    void UserControl_ReadProperties(const vb::PropertyBag& PropBag);
    void UserControl_WriteProperties(vb::PropertyBag& PropBag) const;
    void UserControl_Resize();

    // ---- Inner controls (named as the control's own) ----
    vb::FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* txtEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QFrame* FrmFiltros = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QComboBox* CboFiltroCampo = nullptr;
    QComboBox* CboRegistros = nullptr;
    QLabel* Label1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* CmdCancel = nullptr;
    vb::PictureBox* PicMsg = nullptr;
    QProgressBar* Pbar = nullptr;
    QFrame* FrmComandos = nullptr;
    QPushButton* cmdPrimero = nullptr;
    QPushButton* cmdAnterior = nullptr;
    QPushButton* cmdSiguiente = nullptr;
    QPushButton* cmdUltimo = nullptr;
    vb::ComboBox* cboPagSelect = nullptr;
    QLabel* lblPagSelect = nullptr;
    QLabel* lblPaginas = nullptr;
    QPushButton* cmdColumnas = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolButton* ImgOrdenN = nullptr;
    QToolButton* ImgOrdenAsc = nullptr;
    QToolButton* ImgOrdenDesc = nullptr;
    QLabel* LblTotalReg = nullptr;
    QMenu* MenuBuscar = nullptr;  // drop-down of Toolbar1's "BUSCAR" button
    QMenu* MenuOrden = nullptr;   // drop-down of Toolbar2's "Orden" button

    // ---- Handlers of the inner controls ----
    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void cboPagSelect_Click();
    void cboPagSelect_KeyDown(int& KeyCode, int Shift);
    void cboPagSelect_KeyPress(int& KeyAscii);
    void CboRegistros_Click();
    void CboRegistros_KeyDown(int& KeyCode, int Shift);
    void CboRegistros_KeyPress(int& KeyAscii);
    void MSFlexGrid1_KeyDown(int& KeyCode, int& Shift);
    void MSFlexGrid1_EnterCell();
    void MSFlexGrid1_LeaveCell();
    void MSFlexGrid1_Click();
    void txtBuscar_KeyDown(int KeyCode, int Shift);
    void txtBuscar_Change();
    void txtBuscar_GotFocus();
    void txtBuscar_LostFocus();
    void CmdCancel_Click() { CancelarCarga_ = true; }
    void cmdColumnas_Click();
    void Toolbar1_ButtonClick(const QString& Key);
    void Toolbar1_ButtonMenuClick(int Index);
    void Toolbar2_ButtonMenuClick(int Index);
    void txtEdit1_GotFocus();
    void txtEdit1_LostFocus();

    // ---- State readable by tests and peers ----
    QString SqlCompleto() const { return SqlCompleto_; }
    QString Filtro() const { return Filtro_; }
    QString CondicionWhere() const { return CondicionWhere_; }
    QString ListaCampos() const { return ListaCampos_; }
    QString ListaCamposSel() const { return ListaCamposSel_; }
    QString ColumnasFecha() const { return ColumnasFecha_; }
    QString TablaBase() const { return TablaBase_; }
    long CantRegistros() const { return CantRegistros_; }
    short ColumnaOrden() const { return ColumnaOrden_; }
    bool CancelarCarga() const { return CancelarCarga_; }
    const std::vector<ParEquivalencia>& Equivalencias() const { return Equivalencias_; }
    // The last statement CargarGrid opened.
    QString UltimaSentencia() const { return UltimaSentencia_; }
    // The paging key of a data row of the current page: the page carries it out of sight, or in a
    // column when the host's own statement lists it. Empty when the row has none.
    QString ClaveFila(int row);
    // The statement of a page (the select list, the page's FROM, WHERE and ORDER BY).
    QString ArmarSqlPagina();
    // `orden` (an ORDER BY text, possibly empty) with the key as its last term; `externo` writes it
    // for the page's own statement, where the derived table's columns are named as such.
    QString OrdenConClave(const QString& orden, bool externo) const;
    void ArmarWhere();
    // The statement's table as written after FROM, and the alias it is given there (empty if none).
    struct TablaPagina {
        QString tabla;
        QString alias;
    };
    TablaPagina TablaDePagina() const;
    // `texto` of the page's outer statement with the table's qualified names naming Paginacion.
    QString NombresDePagina(const QString& texto) const;
    // An ORDER BY term of the statement as the page's statements can name it: a position or a
    // select-list alias becomes its expression.
    QString TerminoDeOrden(const QString& termino) const;
    // The items of the statement's own select list.
    QStringList elementosDelSelect() const;
    void CargarEquivalencias();
    void ArmarOrden();
    QString AplicarEquivalencias(QString& lista) const;
    void BuscarTexto();
    // The statement of every row of the view: the control's own, or with the search filter.
    QString SentenciaConteo();
    bool HayFilas(QString sentencia);
    // The list as shown, for the spreadsheet: the columns shown in their order and every row of the
    // list (the search included) in the order of its pages.
    QString SentenciaExportacion();
    // A header as the search condition names it: the filter applies to the table itself, where an
    // alias of the query does not exist, so an alias becomes its select expression.
    QString Columna(const QString& titulo) const {
        return EquiCampo(QStringLiteral("[") + titulo + QStringLiteral("]"));
    }
    void MostrarPagina();
    void RestaurarControles();
    void PintarFila(int fila);
    void DespintarFila(int fila);

    // The two executables of the suite that use the control's own export (names without
    // extension, any case).
    static QStringList& ProgramasExportacionPropia();
    // The search in the page scans 32 characters at a time where the processor can (AVX2); off,
    // it scans as any x86-64 does, so that both scans can be compared.
    static void SetBusquedaAvx2(bool permitida);

signals:
    void PaginaCargada(qint32& PageNumber);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void MSFlexGridKeyPress(int& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& KeyCode, int& Shift);
    void txtEditKeyPress(int& KeyAscii);
    void txtEditMouseDown(int& Button, int& Shift, float& X, float& Y);
    // The container's property-changed notification.
    void PropertyChanged(const QString& PropertyName);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construirControles();
    void conectarEventos();
    void desconectarEventos();
    void marcarMenu(QMenu* menu, int v);
    void clickMenu(QMenu* menu, int index, short& destino);
    void mostrarGridVacio(vb::ado::Recordset& rs);
    // After a load that failed: no rows, titles, keys, pages or total of an earlier result stay.
    void vaciarTrasFalla();
    // The width of `n` letters X in twips, the measure the columns are fitted by. Kept per length for
    // the font in use: every page measured the same few lengths again.
    double anchoDeX(int n) const;
    mutable QFont fuenteAnchos_;
    mutable QHash<int, double> anchosX_;  // pixels
    QString abrirSentencia(QString sentencia, RecordsetRef& rs);
    void vistaPaginaSiguiente();
    void vistaPaginaAnterior();
    // The page label as wide as its text; what follows it on the page bar moves right to leave it
    // room, and back when it needs none.
    void AcomodarBarraPaginas();
    static constexpr int kAnchoBarraPaginas = 10605;  // twips, as designed
    static constexpr int kAnchoLblPaginas = 1700;
    std::vector<int> xDiseno_;  // the design-time left of each control after the page label (pixels)
    // The page picker's list around `pagina`, that entry selected (none with `elegir` false)
    // without loading it.
    void ListarPaginas(qint32 pagina, bool elegir = true);
    // The page of the picker's selected entry; 0 when none is selected.
    qint32 PaginaElegida() const;

    QString SqlCompleto_;
    short OrdenSent_ = 0;
    QString sql_;
    QString PrimaryKey_ = QStringLiteral("ID");
    // The paging key; an empty one means "ID".
    QString Clave() const { return PrimaryKey_.isEmpty() ? QStringLiteral("ID") : PrimaryKey_; }
    long CantRegistros_ = 0;
    qint32 PaginaActual_ = 1;
    qint32 UltimaPagina_ = 0;
    QString Campos_;
    QString ListaCampos_;
    QString ListaCamposSel_;
    QString CamposSel_;
    QString OrdinalSel_;
    QString Filtro_;
    short Find_ = 2;
    short Order_ = 1;
    QString OrderBy_;
    short ColumnaOrden_ = 0;
    // Set by the sort images: only then does the current column decide the order.
    bool OrdenPedido_ = false;
    // Header of the column the order was built from.
    QString TituloOrden_;
    QString CondicionWhere_;
    long AlignCommandBar_ = 2;
    long AlignFilterBar_ = 1;
    bool AnchoColFijo_ = false;
    long PageSize_ = 4000;
    bool Columnas_ = false;
    bool OcultarOrdenar_ = false;
    bool RestaurandoControles_ = false;
    QString ColumnasFecha_;
    // Every column name of the statement's result, in order (the last column discovery).
    QStringList NombresConsulta_;
    QString TablaBase_;
    short FormatDate_ = 103;
    bool CancelarCarga_ = false;
    std::vector<ParEquivalencia> Equivalencias_{ParEquivalencia{}};

    short contadorBajar_ = 0;  // Down presses on the last row
    short contadorSubir_ = 0;  // Up presses on the first row
    bool cargandoCombo_ = false;
    QString UltimaSentencia_;
    // The page statement ends with the key, which binds out of sight.
    bool ClaveOculta_ = false;
    // The control's own export.
    std::unique_ptr<vb::Workbook> libroExcel_;
    QString tituloExcel_;
    QString subtituloExcel_;
    double filaExcel_ = 1;
    bool AbrirLibroExcel(short sheets);
    bool FormatearHojaExcel(int count, const QStringList& names, const std::vector<long>& widths);
};
