#include "ModErrores.h"

#include "Clock.h"
#include "DialogService.h"
#include "Environ.h"
#include "Files.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QDate>
#include <QTime>

namespace errores {

namespace {

bool rutinaDada(const vb::Variant& rutina) {
    return !rutina.isEmpty() && !rutina.isNull();
}

QString textoRutina(const vb::Variant& rutina) {
    try {
        return rutina.toString();
    } catch (const vb::VbError&) {
        return QString();
    }
}

QString dosDigitos(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString MensajeError(const vb::VbError& error) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number) +
           QStringLiteral(") ") + vb::Trim(error.Description);
}

QString RutinaTitulo(const vb::Variant& rutina) {
    return rutinaDada(rutina) ? QStringLiteral(" - ") + textoRutina(rutina) : QString();
}

QString RutinaLog(const vb::Variant& rutina) {
    return rutinaDada(rutina) ? vb::Trim(QStringLiteral("- ") + textoRutina(rutina)) : QString();
}

QString PalabraRespuesta(int respuesta, bool acentos) {
    switch (respuesta) {
        case vb::vbRetry:
            return QStringLiteral("Reintentar");
        case vb::vbIgnore:
            return QStringLiteral("Ignorar");
        case vb::vbAbort:
            return QStringLiteral("Abortar");
        case vb::vbCancel:
            return QStringLiteral("Cancelar");
        case vb::vbYes:
            return acentos ? QStringLiteral("Sí") : QStringLiteral("Si");
        case vb::vbNo:
            return QStringLiteral("No");
        default:
            return QString();
    }
}

QString LineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                        const QString& separador, const QString& palabra) {
    // Month first whatever the regional settings: the suite's other programs write the same file.
    const QDate d = momento.date();
    const QTime t = momento.time();
    return dosDigitos(d.month()) + QLatin1Char('-') + dosDigitos(d.day()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           dosDigitos(t.hour()) + QLatin1Char(':') + dosDigitos(t.minute()) + QLatin1Char(':') +
           dosDigitos(t.second()) + QStringLiteral(" Rutina: ") + rutina + QStringLiteral(" Mensaje ") +
           vb::Trim(mensaje) + separador + palabra;
}

bool AgregarLineaLog(const QString& archivo, const QString& linea) {
    try {
        vb::SequentialFile log(archivo, vb::FileMode::Append);
        log.Print(linea);
        log.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int MostrarCaja(const QString& mensaje, const vb::Variant& botones, const QString& titulo) {
    try {
        const int estilo = botones.isEmpty() || botones.isNull() ? kBotonesError : botones.toInteger();
        return vb::Dialogs().MsgBox(mensaje, estilo, titulo);
    } catch (const vb::VbError&) {
        return 0;
    }
}

}  // namespace errores

namespace {

// TEMP, then TMP, then the library's temporary folder.
QString carpetaLog() {
    QString carpeta = vb::Trim(vb::Environ(QStringLiteral("TEMP")));
    if (carpeta.isEmpty()) carpeta = vb::Trim(vb::Environ(QStringLiteral("TMP")));
    if (carpeta.isEmpty()) carpeta = gSistema->CarpetaTemporal();
    carpeta = gFunciones->NormalizarRuta(carpeta);
    if (!carpeta.endsWith(QLatin1Char('\\')) && !carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('\\');
    return carpeta;
}

}  // namespace

int ManejaError(const vb::VbError& error, const vb::Variant& Botones, const vb::Variant& Rutina) {
    QString archivo;
    QString mensaje;
    QString titulo;
    int respuesta = 0;
    // Each step stands alone: whatever fails, the caller still gets an answer.
    vb::RunSteps({[&] { archivo = carpetaLog() + QStringLiteral("TVERR.LOG"); },
                  // The file exists from the first call on, also for error 0; it is opened again for the
                  // line, so a second error reported while this box is open writes its own line.
                  [&] {
                      vb::SequentialFile log(archivo, vb::FileMode::Append);
                      log.Close();
                  },
                  [&] {
                      mensaje = errores::MensajeError(error);
                      titulo = error.Source + errores::RutinaTitulo(Rutina) +
                               QStringLiteral(" Aviso al operador!!! - 2 ");
                  },
                  [&]() -> vb::Flow {
                      if (error.Number == 0) return vb::Flow::Exit;
                      respuesta = errores::MostrarCaja(mensaje, Botones, titulo);
                      errores::AgregarLineaLog(
                          archivo, errores::LineaLogErrores(vb::ClockNow(), errores::RutinaLog(Rutina),
                                                            mensaje, QStringLiteral(" Respondio : "),
                                                            errores::PalabraRespuesta(respuesta, false)));
                      return vb::Flow::Next;
                  }},
                 vb::ResumeNext);
    return respuesta;
}
