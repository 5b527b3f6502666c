#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// Progress of the reconnect attempts, shown modeless while the connection is being recovered.
class frmReconectar : public QWidget {
    Q_OBJECT

public:
    explicit frmReconectar(QWidget* parent = nullptr);

    QLabel* lblMensaje = nullptr;
    QProgressBar* prgIntentos = nullptr;
    QPushButton* CmdReintentar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    bool Cancelar = false;    // the user asked to close the system
    bool Reintentar = false;  // the user asked to restart the attempts

    void Form_Load();
    void Form_Unload();

public slots:
    void CmdReintentar_Click();
    void cmdCancelar_Click();
};

// The form's single instance: loaded (Form_Load) on first use, destroyed by DescargarReconectar.
frmReconectar& FormReconectar();
bool ReconectarCargado();
void DescargarReconectar();

// The program's form style, applied when the form loads; installed by the shell (none until then).
void SetEstiloFormReconectar(std::function<void(QWidget*)> aplicar);

// The pause between attempts; vb::Sleep unless replaced (tests act here instead of waiting).
// Returns the previous one; an empty function restores vb::Sleep.
std::function<void(int ms)> SetPausaReconexion(std::function<void(int ms)> pausa);
void PausaReconexion(int ms);
