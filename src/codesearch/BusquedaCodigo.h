#pragma once

#include "Variant.h"
#include "VbError.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class ClsFunciones;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vb {
class ImageControl;
class OptionButton;
namespace ado {
class Connection;
class Recordset;
}  // namespace ado
}  // namespace vb

// The code-search control: a box next to a host's code field that searches one configured master
// table by code or description, offers creating a missing row, and turns into a date box with a
// month calendar for "FECHA". The host reads `codigo` when CodigoSeleccionado fires. The control has
// its own connection, opened from its connection string on the first set-up call.
class BusquedaCodigo : public QWidget {
    Q_OBJECT

public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);
    ~BusquedaCodigo() override;

    // ---- Public variables ----
    QString Buscar;              // pending search text
    QString TextoIngresado;      // the box's text as of the last search
    QString codigo;              // the code handed to the host with CodigoSeleccionado
    QString CodigoNoConfirmado;  // the box's text, not yet confirmed
    QString CodigoAnt;           // held for the host
    QString idLista;             // price list of the article search
    QString Cuenta;              // account: phone search and direct creation
    QString Usuario;             // application user; blank means no restriction
    QString TablaEspecial;       // held for the host
    QString CampoEspecial;       // held for the host
    QString CodigoEspecial;      // held for the host
    bool DeshabilitarBCArticulos = false;
    bool DeshabilitarBCTodos = false;
    QString FechaCalendario;  // held for the host

    // ---- Properties ----
    QString gConnString() const { return mConnString; }
    void SetgConnString(const QString& valor) { mConnString = valor; }
    QString ConnString() const { return mConnString; }
    void SetConnString(const QString& valor) { mConnString = valor; }
    QString Tabla() const { return mTabla; }
    void SetTabla(const QString& valor) { mTabla = valor; }
    long SelStartInicial() const { return mSelStartInicial; }
    void SetSelStartInicial(long valor) { mSelStartInicial = valor; }

    // ---- Public members ----
    bool AltaDisponible();
    // The host's set-up call; the caller's name may come back changed.
    bool BusquedaDisponible(QString& tabla);
    void CargarCalendario();
    void AbrirConexion();
    void Busqueda();
    void ObtieneCodigo(bool DesdeTxt);
    int TratamientoErrores(const vb::VbError& Error, const vb::Variant& Botones = {},
                           const vb::Variant& Rutina = {});
    QString FmtLeerCodigo(QString& codigo, int Largo = 0);
    vb::Variant FieldVal(const vb::Variant& recFieldVal);
    // The date mask of a box whose Tag is "FECHA"; KeyAscii comes back 0 when it acted.
    void ClsDatosOk(QLineEdit* Textos, int& KeyAscii);
    int IndCaption(const vb::Variant& Caption);
    void CargarMesAño();
    void ArmarAlmanaque(const vb::Variant& Mes, const vb::Variant& año);
    void Seleccionar(const vb::Variant& DIA, bool Asignar);
    QString NombreMes(int Nromes);
    int Nromes(const QString& NombreMes);
    int CantidadDeDiasDelmes(const vb::Variant& Mes, const vb::Variant& año);
    QString sp_Cfg(const QString& Campo, QString& ValorAux);

    // ---- Constituent controls ----
    QLineEdit* TxtBusqueda = nullptr;  // its Tag (dynamic property) holds the set-up name
    QListWidget* LstBusqueda = nullptr;
    QLabel* LblDesc = nullptr;
    vb::ImageControl* imgMas = nullptr;
    vb::ImageControl* ImgX = nullptr;
    vb::ImageControl* IMGOK = nullptr;
    QFrame* Calendar = nullptr;
    QList<vb::OptionButton*> OptDia;  // 42 day cells
    QComboBox* CmbMes = nullptr;
    QComboBox* CmbAño = nullptr;

    // ---- Event handlers ----
    void TxtBusqueda_Change();
    void TxtBusqueda_KeyPress(int& KeyAscii);
    void TxtBusqueda_KeyDown(int KeyCode, int Shift);
    void TxtBusqueda_GotFocus();
    void TxtBusqueda_MouseDown();
    void LstBusqueda_Click();
    void LstBusqueda_DblClick();
    void LstBusqueda_KeyPress(int KeyAscii);
    void LstBusqueda_KeyUp(int KeyCode, int Shift);
    void IMGOK_Click();
    void ImgX_Click();
    void imgMas_Click();
    void OptDia_Click(int Index);
    void OptDia_DblClick(int Index);
    void OptDia_KeyPress(int Index, int KeyAscii);
    void CmbMes_Click();
    void CmbAño_Click();
    void UserControl_Initialize();
    void UserControl_Resize();
    void UserControl_KeyDown(int KeyCode, int Shift);

    // ---- Read-only views for hosts and tests ----
    QString CampoClaveActual() const { return CampoClave; }
    QString CampoDescActual() const { return CampoDesc; }
    QString FiltroExtraActual() const { return FiltroExtra; }
    int LargoCodigoActual() const { return LargoCodigo; }
    bool EstaConectado() const { return Conectado; }
    // The control's own connection, created on first use (tests reach its fault seam through it).
    vb::ado::Connection& ConexionPropia() { return Cnn(); }
    // Layout in twips as the control keeps it (Left, Top, Width, Height of a constituent).
    QRectF GeometriaTwips(const QWidget* control) const;
    // Sizes the control itself in twips, as a host's Width and Height do.
    void SetMedidasTwips(float ancho, float alto);
    float AnchoTwips() const;
    float AltoTwips() const;

    // Every statement the control sends to its connection, as sent (test seam).
    void SetObservadorSql(std::function<void(const QString&)> observador) {
        observadorSql_ = std::move(observador);
    }

signals:
    void CodigoSeleccionado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void crearControles();
    void crearCalendario();
    void AplicarEstiloPlano();
    ClsFunciones& Funciones();
    vb::ado::Connection& Cnn();
    std::shared_ptr<vb::ado::Recordset> Ejecutar(const QString& sql, long* afectados = nullptr);
    void informarSql(const QString& sql) const;
    // A value inside a T-SQL literal: an apostrophe is doubled, so it can neither end nor extend it.
    static QString Literal(const QString& valor);
    void ponerTexto(const QString& texto);  // the box's text; Change runs only when it differs
    QString lineaSeleccionada() const;
    QString codigoDeLinea(int fila) const;
    QString descripcionDeLinea(const QString& linea) const;
    // Twips geometry of the constituents; the widgets follow it in pixels.
    float izqDe(const QWidget* w) const { return float(GeometriaTwips(w).x()); }
    float arribaDe(const QWidget* w) const { return float(GeometriaTwips(w).y()); }
    float anchoDe(const QWidget* w) const { return float(GeometriaTwips(w).width()); }
    float altoDe(const QWidget* w) const { return float(GeometriaTwips(w).height()); }
    void colocar(QWidget* w, float izq, float arriba, float ancho, float alto);  // error 380 when negative
    void ponerIzq(QWidget* w, float v);
    void ponerArriba(QWidget* w, float v);
    void ponerAncho(QWidget* w, float v);
    void ponerAlto(QWidget* w, float v);
    void ponerAnchoControl(float v);
    void ponerAltoControl(float v);
    void conectarEventos();
    bool esModoFecha() const;
    bool calendarioVisible() const;

    QString mConnString;
    QString mTabla;
    long mSelStartInicial = 0;
    std::unique_ptr<ClsFunciones> mFunciones;
    std::unique_ptr<vb::ado::Connection> Conexion;
    bool Conectado = false;
    QString CampoId;
    QString CampoClave;
    QString CampoDesc;
    QString FiltroExtra;
    int LargoCodigo = 0;
    bool OmitirBusqueda = false;
    bool AlmanaqueListo = false;
    bool clickDeLista_ = false;  // the list's Click already came with this press

    QHash<const QWidget*, QRectF> twips_;
    float anchoTwips_ = 0;  // the control's own size as last set in twips
    float altoTwips_ = 0;
    std::function<void(const QString&)> observadorSql_;
};
