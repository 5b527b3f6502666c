#include "FormulariosShell.h"
#include "FrmConsultaAsiento.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

int main(int argc, char* argv[]) {
    vb::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    InstalarFormulariosShell();

    // The startup form: its load runs the session start-up, which ends the program when the
    // connection or the login fails.
    FrmConsultaAsiento principal;
    principal.Form_Load();
    principal.show();
    // VQ_CAPTURA=file.png saves the main window as shown and then ends the session, for a look at
    // the program without a desktop.
    const QString captura = qEnvironmentVariable("VQ_CAPTURA");
    if (!captura.isEmpty())
        QTimer::singleShot(0, &principal, [&] {
            principal.grab().save(captura);
            principal.CmdAceptar->click();
        });
    return app.exec();
}
