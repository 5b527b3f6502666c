#include "DB_Dll.h"

#include "ClsFunciones.h"
#include "ConexionPerdida.h"
#include "Conversions.h"
#include "DialogService.h"
#include "End.h"
#include "Events.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"
#include "frmReconectar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Silent reconnects that are each followed by the same failure: after these the failure is shown
// as an ordinary error instead of running the step again.
using conexion_perdida::kMaxReejecuciones;
// Cycles of attempts nobody asked for before the reconnect dialog stops and the user is asked
// again (about half an hour with a server that does not answer).
constexpr int kMaxCiclosReconexion = 30;
// Set by CicloReconexion when it stopped for that reason (one thread: read right after it returns).
bool cicloDesatendido = false;

bool errorDeConexion(long numero) {
    return numero == vb::ado::errnum::ObjectClosed || numero == vb::ado::errnum::InvalidConnection ||
           numero == vb::ado::errnum::ProviderFailure;
}

}  // namespace

bool DB_Dll::AsegurarConexion() {
    bool resultado = false;
    int reejecuciones = 0;
    auto handler = [&](const vb::VbError& e) -> int {
        if (reejecuciones < kMaxReejecuciones) {
            const long r =
                EvaluarErrorConexion(e.Number, contadorAsegurarConexion_, QStringLiteral("AsegurarConexion"));
            if (r == 1) {
                ++reejecuciones;
                return vb::kAnswerRetry;
            }
            if (r == 2) {
                resultado = false;
                vb::End();
            }
            if (r != 0) return 0;
        }
        return Funciones().MostrarError(e, vb::Variant(), QStringLiteral("AsegurarConexion")) ==
                       vb::kAnswerRetry
                   ? vb::kAnswerRetry
                   : 0;
    };
    vb::RunSteps({[&] { Cnn(); },
                  [&] {
                      if (gCnn->State() != vb::ado::adStateOpen)
                          gCnn->Open(gConnString, QString(), QString(), -1);
                  },
                  [&] {
                      gOpenFlag = gCnn->State() == vb::ado::adStateOpen;
                      resultado = gOpenFlag;
                  }},
                 handler);
    return resultado;
}

bool DB_Dll::ReintentaConectar() {
    gOpenFlag = false;
    bool resultado = false;
    vb::ado::Connection& conexion = Cnn();
    // Queries go back to the session's time-out once the link is back (the main connection's is
    // TimeOutConsultas); the short one only guards the reopening and never outlives it, also when
    // the attempt fails.
    const long tiempoComandos = (DbPrincipal.Exists() && &*DbPrincipal == this && TimeOutConsultas > 0)
                                    ? long(TimeOutConsultas)
                                    : conexion.CommandTimeout();
    vb::RunSteps({[&]() -> vb::Flow {
                     QString texto = gConnString;
                     try {
                         if (conexion.State() != vb::ado::adStateClosed) conexion.Close();
                     } catch (const vb::VbError&) {
                     }
                     if (texto.isEmpty()) texto = conexion.ConnectionString();
                     if (texto.isEmpty()) return vb::Flow::Exit;
                     if (vb::InStr(texto, QStringLiteral("Connect Timeout="), vb::vbTextCompare) == 0)
                         texto += QStringLiteral(";Connect Timeout=5");
                     conexion.SetConnectionTimeout(5);
                     conexion.SetCommandTimeout(10);
                     conexion.Open(texto, QString(), QString(), -1);
                     gOpenFlag = conexion.State() == vb::ado::adStateOpen;
                     // What went wrong on the lost link says nothing about the new one.
                     if (gOpenFlag) conexion.Errors().Clear();
                     resultado = gOpenFlag;
                     return vb::Flow::Next;
                 }},
                 [&](const vb::VbError&) {
                     gOpenFlag = false;
                     resultado = false;
                     return 0;
                 });
    try {
        conexion.SetCommandTimeout(tiempoComandos);
    } catch (const vb::VbError&) {
    }
    return resultado;
}

long DB_Dll::EvaluarErrorConexion(long numero, int& contador, const QString& rutina) {
    if (!errorDeConexion(numero)) return 0;
    if (contador < 2) {
        ++contador;
        if (ReintentaConectar()) {
            contador = 0;
            return 1;
        }
    }
    if (preguntaAbierta_) return 0;
    for (;;) {
        if (!PreguntarReconexion()) return 2;
        bool conectado = false;
        CicloReconexion(10, rutina, conectado);
        if (conectado) {
            contador = 0;
            return 1;
        }
        // "Cerrar Sistema" ends the program; a loop nobody attended puts the question again
        // rather than ending the program on its own.
        if (!cicloDesatendido) return 2;
    }
}

bool DB_Dll::PreguntarReconexion() {
    const QString texto = QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") +
                          DbPrincipal->gServidor + QStringLiteral(") ") + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + QStringLiteral("\r\n") +
                          QStringLiteral("o cerrar la aplicación (No)?");
    int respuesta = vb::vbNo;
    preguntaAbierta_ = true;
    try {
        respuesta = vb::Dialogs().MsgBox(texto, vb::vbYesNo + vb::vbCritical,
                                         QStringLiteral("Conexión a la base de datos"));
    } catch (...) {
        preguntaAbierta_ = false;
        throw;
    }
    preguntaAbierta_ = false;
    return respuesta == vb::vbYes;
}

void DB_Dll::CicloReconexion(int intentos, const QString& mensaje, bool& conectado) {
    vb::Steps paso(vb::ResumeNext);
    // Cycles run without anyone asking for them; pressing "Reintentar" starts the count again,
    // so only an unattended loop gives up.
    int ciclosSinPedir = 0;
    for (;;) {
        ++ciclosSinPedir;
        paso([&] {
            frmReconectar& form = FormReconectar();
            form.Cancelar = false;
            form.Reintentar = false;
        });
        paso([&] {
            FormReconectar().lblMensaje->setText(QStringLiteral("Intentando reconectar con el servidor...") +
                                                 QStringLiteral("\r\n") + mensaje);
        });
        paso([&] {
            frmReconectar& form = FormReconectar();
            form.prgIntentos->setValue(0);
            form.repaint();
            form.show();
            form.repaint();
            vb::DoEvents();
        });
        for (int i = 1; i <= intentos; ++i) {
            frmReconectar& form = FormReconectar();
            if (form.Cancelar || form.Reintentar) break;
            paso([&] { form.prgIntentos->setValue(int(vb::Round(double(i) * 100.0 / double(intentos)))); });
            paso([&] { form.CmdReintentar->setEnabled(i == intentos); });
            paso([&] { vb::DoEvents(); });
            if (ReintentaConectar()) {
                conectado = true;
                break;
            }
            paso([&] {
                PausaReconexion(500);
                vb::DoEvents();
            });
        }
        if (FormReconectar().Reintentar) ciclosSinPedir = 0;
        cicloDesatendido = !FormReconectar().Cancelar && ciclosSinPedir >= kMaxCiclosReconexion;
        if (FormReconectar().Cancelar || gOpenFlag || cicloDesatendido) {
            paso([&] { DescargarReconectar(); });
            return;
        }
        intentos = 10;
        paso([&] { FormReconectar().prgIntentos->setValue(0); });
    }
}
