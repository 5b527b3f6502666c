#include "App.h"
#include "EstiloFormularios.h"
#include "FormulariosShell.h"
#include "RegistroAcceso.h"
#include "VerificaConexion.h"
#include "frmAcceso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Stands where the journal-entry query form will be: it says so, and its accept or close ends the
// session as that form's accept button will.
class FrmPendiente : public QDialog {
public:
    FrmPendiente() {
        setObjectName(QStringLiteral("FrmConsultaAsiento"));
        setWindowTitle(vb::App().Title);
        auto* texto =
            new QLabel(QStringLiteral("Sesión iniciada.\n\nEl formulario de consulta de asientos aún "
                                      "no está disponible en esta versión."),
                       this);
        texto->setObjectName(QStringLiteral("LblAviso"));
        texto->setWordWrap(true);
        auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
        aceptar->setObjectName(QStringLiteral("CmdAceptar"));
        aceptar->setDefault(true);
        auto* capa = new QVBoxLayout(this);
        capa->setContentsMargins(24, 24, 24, 24);
        capa->addWidget(texto);
        capa->addWidget(aceptar, 0, Qt::AlignRight);
        resize(420, 160);
        connect(aceptar, &QPushButton::clicked, this, &FrmPendiente::Terminar);
        AplicarEstiloForm(this, true, -1);
    }

    void Terminar() {
        hide();
        FinPrograma();
        QCoreApplication::exit(0);
    }

protected:
    void closeEvent(QCloseEvent* evento) override {
        evento->ignore();
        Terminar();
    }
    void reject() override { Terminar(); }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstalarFormulariosShell();

    QString conexion;
    VerificaConexion(false, QString(), conexion, 3);

    FrmPendiente principal;
    principal.show();
    // VQ_CAPTURA=file.png saves the main window as shown and then ends the session, for a look at
    // the program without a desktop.
    const QString captura = qEnvironmentVariable("VQ_CAPTURA");
    if (!captura.isEmpty())
        QTimer::singleShot(0, &principal, [&] {
            principal.grab().save(captura);
            principal.Terminar();
        });
    return app.exec();
}
