#include "ModErrores.h"

#include "Clock.h"
#include "DialogService.h"
#include "Environ.h"
#include "Files.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Strings.h"

#include "Cp1252.h"
#include "FileNames.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// One error is one line of the log, whatever breaks its text carried.
QString unaLinea(QString texto) {
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto;
}

// A file descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& otro) noexcept : fd_(std::exchange(otro.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The log's folder may be one that others can write: a link left there under its name is never
// followed (nor a pipe or device waited on), a file another user made is never written, and a new
// log is readable by its owner only.
Descriptor abrirLog(const QString& archivo) {
    const QByteArray ruta = QFile::encodeName(QFileInfo(vb::ResolvePath(archivo)).absoluteFilePath());
    Descriptor fd(::open(ruta.constData(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                         S_IRUSR | S_IWUSR));
    struct stat info {};
    if (fd.get() >= 0 &&
        (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()))
        return Descriptor(-1);
    return fd;
}

}  // namespace

bool CrearLog(const QString& archivo) {
    return abrirLog(archivo).get() >= 0;
}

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
           dosDigitos(t.second()) + QStringLiteral(" Rutina: ") + unaLinea(rutina) +
           QStringLiteral(" Mensaje ") + vb::Trim(unaLinea(mensaje)) + separador + palabra;
}

bool AgregarLineaLog(const QString& archivo, const QString& linea) {
    try {
        const Descriptor fd = abrirLog(archivo);
        if (fd.get() < 0) return false;
        const QByteArray bytes = vb::ToCp1252(linea) + "\r\n";
        // One write in append mode: lines of two programs never interleave.
        return ::write(fd.get(), bytes.constData(), size_t(bytes.size())) == bytes.size();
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
                  [&] { errores::CrearLog(archivo); },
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
