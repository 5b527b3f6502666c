#pragma once

#include "FormularioAcceso.h"
#include "Variant.h"
#include "VbError.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The login dialog: connection and credentials when the program cannot go on with those it has.
// It lists the connections registered in BASES.TXT, registers a new one and creates a desktop
// shortcut for the connection shown. The caller reads `Aceptar` and the boxes after it hides.
class frmAcceso : public QWidget {
    Q_OBJECT

public:
    explicit frmAcceso(QWidget* parent = nullptr);

    QList<QLabel*> Label1;  // indices 0 to 2: title, credentials heading, list heading
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;
    QGroupBox* framAcceso = nullptr;
    QFrame* Line1 = nullptr;

    // ---- Public members ----
    bool Aceptar = false;
    void RegistrarBases();
    // Runs a command and waits for it to end, letting the user interface work meanwhile.
    bool EjecutarCmdRegDB(const QString& comando, QString& error);
    void llenarlist();
    void DatosBase(const QString& nombre);
    bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario,
                           const QString& clave, const QString& proveedor);
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* caja);

    void Form_Load();

    // The cue shown in an empty box; it is never the box's text.
    static QString TextoGuia(const QLineEdit* caja);

    // The connection last found by DatosBase.
    QString ServidorBase;
    QString NombreBase;
    QString UsuarioBase;
    QString ClaveBase;
    vb::Variant PuertoBase;

    // Path of BASES.TXT, kept at load.
    QString RutaBases;

    // The maker's web address that Label8 shows and opens.
    static inline const QString kSitioWeb = QStringLiteral("www.example.com");
    static inline const QString kProducto = QStringLiteral("VEXA GESTION");

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void Label8_Click();
    void lstBases_Click();
    void lstBases_DblClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    bool llenando_ = false;
};

// The form's single instance: created and loaded on first use, destroyed by DescargarAcceso.
frmAcceso& FormAcceso();
bool AccesoCargado();
void DescargarAcceso();

// How a caller uses the form: load it, put `datos` in, show it modally, read it back into
// `datos` (the typed user and password included) and unload it. Conectar also sets UsuarioActual
// and ClaveUsuario. A form already on the screen is not shown again: the call counts as cancelled.
void MostrarFormAcceso(DatosFormularioAcceso& datos);

// Installs the form where the data layer asks for the connection data.
void InstalarFormularioAcceso();
