#pragma once

#include "DetalleAsiento.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TvDbGrid;

namespace vb {
class FlexGrid;
class SSTab;
}  // namespace vb

// The program's main window: an account's movements by date range on the tab "Cuenta", and the
// journal entry of any movement on the tabs of the entry and its VAT book. The program starts by
// loading it (Form_Load runs the session start-up) and ends with its Aceptar button.
class FrmConsultaAsiento : public QWidget, public DestinoAsiento {
    Q_OBJECT

public:
    explicit FrmConsultaAsiento(QWidget* parent = nullptr);
    ~FrmConsultaAsiento() override;

    // ---- Controls ----
    vb::SSTab* SSTab1 = nullptr;
    QLabel* TxtEnc = nullptr;
    vb::FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* txtLibroIVA = nullptr;
    QGroupBox* Frame1 = nullptr;
    TvDbGrid* TvDbGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QList<QLineEdit*> txtfields;  // 0 account, 1 TO date, 2 FROM date
    QPushButton* Command1 = nullptr;
    QComboBox* CmbTiempo = nullptr;
    QPushButton* Cmdcargar = nullptr;
    QPushButton* CmdAceptar = nullptr;

    // ---- Event handlers ----
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int& Shift);
    void CmdAceptar_Click();
    void CmbTiempo_Click();
    void CmbTiempo_KeyPress(int& KeyAscii);
    void txtfields_GotFocus(int Index);
    void txtfields_KeyDown(int Index, int& KeyCode, int& Shift);
    void txtfields_KeyPress(int Index, int& KeyAscii);
    void Command1_Click();
    void Cmdcargar_Click();
    void TvDbGrid1_MSFlexGridRowColChange();

    // ---- Public members ----
    void InicializaGrid() override;
    void CargarDatos(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                     short mesOperativo, long numeroAsiento, const QString& cuenta);
    void CargarCuenta(const QString& codigo, const QString& fhDesde, const QString& fhHasta);
    void ValidarCuenta();

    // The texts the labels hold, carriage returns included (the labels show them as line breaks).
    QString Encabezado() const;
    QString LibroIVA() const;

    // Form state.
    short CampoActual = 0;
    QString ParamCuenta;
    QString ParamTC;
    QString ParamSucursal;
    QString ParamNumero;
    QString ParamLetra;
    QString ParamMesOperativo;
    QString ParamNumeroAsiento;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The entry grid and the labels as CargarDatos fills them.
    int Rows() const override;
    void SetRows(int rows) override;
    void SetTextMatrix(int row, int col, const QString& text) override;
    QHash<QString, QString>* DescripcionesCuentas() override { return &descripciones_; }
    void SetEncabezado(const QString& texto) override;
    void SetLibroIVA(const QString& texto) override;

    void crearControles();
    void conectar();
    int indiceCampo(const QString& nombre) const;
    // Key preview: the form sees the keys of every control first.
    void vigilarTeclas();

    // The accounts' descriptions the entries have shown, until the next load of the list.
    QHash<QString, QString> descripciones_;

    // Widths in the entry grid's font, measured once per font: the headings' columns, and the widest
    // character an amount is written with.
    struct Medidas {
        bool medidas = false;
        QFont fuente;
        double columnas[4] = {};
        double cifra = 0;
        double equis = 0;
        // Pixel advances of the amount characters and of "X", and what each pair of them adds
        // (kerning): an amount is measured by adding them up.
        bool avances = false;
        double avance[14] = {};
        double par[13][14] = {};
    };
    const Medidas& medidas();
    double anchoImporte(const QString& texto);
    Medidas medidas_;

    // While an entry loads, the amount columns are not narrowed back to their designed width until
    // its last line is written: an entry that widens them as the one before did leaves them, and
    // the header, as they were. The widest amount written so far, per column, in twips.
    bool cargando_ = false;
    int anchoNecesario_[4] = {};
    int anchoDisenado(int col);
    void ajustarAnchos();
};
