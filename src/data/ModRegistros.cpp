/*
 * Writes audit and error rows to the main database and runs groups of statements as one
 * transaction. The two row writers pass over their own errors, so that recording an event cannot
 * stop the work being recorded. The transaction runner asks the operator when one of its own steps
 * fails, and uses the error writer once a failed batch has been rolled back. All of them work
 * through DbPrincipal, and the audit row is also assembled in the global CamposSQL, which each
 * call replaces.
 */
#include "ModRegistros.h"

#include "App.h"
#include "CamposSQL.h"
#include "Clock.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "Format.h"
#include "Globales.h"
#include "ModErrores.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QRegularExpression>

QString ProcesoLote;

namespace {

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");

// Held inside the function so that it is built on first use, whichever module installs or reads
// the source first.
std::function<QDateTime()>& fuenteFechaServidor() {
    static std::function<QDateTime()> fuente;
    return fuente;
}

QDateTime fechaServidor() {
    return fuenteFechaServidor() ? fuenteFechaServidor()() : vb::ClockNow();
}

// A text between quotes; an apostrophe inside is doubled so it cannot end the literal.
QString literal(const QString& texto) {
    return QStringLiteral("'") + QString(texto).replace(QLatin1Char('\''), QLatin1String("''")) +
           QStringLiteral("'");
}

// The complement id goes into an int column without quotes; anything but a whole number is quoted
// instead, so the server refuses it rather than running it.
QString literalEntero(const QString& texto) {
    // Blanks and a sign are let through and the text is returned as it came: " -12 " stays bare,
    // while "12a" becomes "'12a'".
    static const QRegularExpression entero(QStringLiteral("^ *[-+]?[0-9]+ *$"));
    return entero.match(texto).hasMatch() ? texto : literal(texto);
}

// Cut (or padded) to n characters and trimmed again.
QString recortado(const QString& texto, int n) {
    return vb::Trim(gFunciones->RellenarTexto(texto, n));
}

// A statement whose errors are passed over.
bool ejecutarSinErrores(const QString& sentencia) {
    try {
        // The statement member takes its text and row count by reference, hence the local copies.
        // A refusal and an exception both come back as false.
        QString sql = sentencia;
        long filas = 0;
        return DbPrincipal->EjecutaConsultaSQL(sql, filas);
    } catch (const std::exception&) {
        return false;
    }
}

QString entradaError(long numero, const QString& descripcion) {
    return QString::number(numero) + QStringLiteral(" : ") + descripcion + kCRLF;
}

}  // namespace

QString FormatoFechaHora() {
    // In a VB format "mm" is the month, except after "hh", where it is the minutes.
    return QStringLiteral("dd/mm/yy hh:mm");
}

QString FormatoFecha() {
    return QStringLiteral("dd/mm/yy");
}

QString FormatoHora() {
    return QStringLiteral("hh:mm");
}

void SetFechaServidor(std::function<QDateTime()> fuente) {
    fuenteFechaServidor() = std::move(fuente);
}

void RegistrarAccionCpte(const QString& tc, const QString& idComprobante, QString& idComplemento, bool alta,
                         bool modificacion, bool /*baja*/, const QString& descripcion, const QString& cuenta,
                         bool error) {
    QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    // Writes into an existing slot, so the step that creates the 11 slots must run before the
    // first call. A new column needs both a higher count there and its own index.
    auto campo = [](int i, const char* nombre, const QString& valor) {
        (*CamposSQL)[i] = CampoSQL{QString::fromLatin1(nombre), valor};
    };
    // Under ResumeNext a failing step is left behind and the next one runs, so one value that
    // cannot be read does not stop the rest. The order matters: the id default, the slots, their
    // contents, then the statement and its execution.
    vb::RunSteps(
        {[&] {
             if (idComplemento.isEmpty()) idComplemento = QStringLiteral("0");
         },
         [&] { CamposSQL = std::vector<CampoSQL>(11); },
         [&] { campo(0, "TC", literal(gFunciones->FormatearCodigo(vb::Trim(tc), 4))); },
         [&] { campo(1, "IdComprobante", literal(idComprobante)); },
         [&] { campo(2, "IdComplemento", literalEntero(idComplemento)); },
         [&] {
             // The first flag that is set wins: error with alta gives 'ER', not 'A'. With none of
             // the three set the row counts as a deletion.
             const char* tipo = error ? "'ER'" : alta ? "'A'" : modificacion ? "'M'" : "'B'";
             campo(3, "Tipo_accion", QString::fromLatin1(tipo));
         },
         // The column is a datetime: a fixed form the server reads the same under any language or
         // regional setting.
         [&] {
             campo(4, "FECHAHORA", literal(fechaServidor().toString(QStringLiteral("yyyyMMdd HH:mm:ss"))));
         },
         [&] { campo(5, "Usuario", literal(UsuarioActual)); },
         [&] { campo(6, "PC", literal(gSistema->NombreMaquina())); },
         [&] { campo(7, "SYSTEMUSER", literal(recortado(descripcion, 255))); },
         [&] {
             campo(8, "Proceso",
                   literal(gFunciones->RellenarTexto(
                       vb::Trim(vb::App().EXEName) + QStringLiteral(" ") + ParametroAdicional, 255)));
         },
         [&] { campo(9, "ProcesoLote", literal(recortado(vb::Trim(ProcesoLote), 25))); },
         [&] { campo(10, "Cuenta", literal(recortado(vb::Trim(cuenta), 15))); },
         [&] { ArmarValues(sentencia, CamposSQL, true); }, [&] { ejecutarSinErrores(sentencia); }},
        vb::ResumeNext);
}

void RegistrarErrorAux(const QString& sql, QString& proceso, long error, const QString& descripcion) {
    RecordsetRef rs;
    vb::RunSteps(
        {[&] {
             if (proceso.isEmpty()) proceso = vb::App().EXEName;
         },
         [&] {
             // The row read here is not changed: the query gives the recordset its columns, and
             // AddNew starts a new row even when the table is empty. The optimistic lock is what
             // makes the recordset updatable.
             QString consulta = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
             DbPrincipal->AbrirRecordset(consulta, rs, nullptr, vb::ado::adOpenDynamic,
                                         vb::ado::adLockOptimistic, -1, true);
         },
         [&] { rs->AddNew(); }, [&] { rs->Fields(QStringLiteral("Proceso")).SetValue(vb::App().EXEName); },
         [&] {
             // Stored as formatted text from the workstation's clock, without seconds; the audit
             // rows take the server's time when a source is installed.
             rs->Fields(QStringLiteral("fecha"))
                 .SetValue(vb::Format(vb::Variant(vb::ClockNow()), FormatoFechaHora()));
         },
         [&] { rs->Fields(QStringLiteral("Error")).SetValue(vb::Variant(error)); },
         [&] {
             rs->Fields(QStringLiteral("Descripcion")).SetValue(gFunciones->RellenarTexto(descripcion, 250));
         },
         [&] { rs->Fields(QStringLiteral("sql")).SetValue(sql); },
         [&] { rs->Fields(QStringLiteral("PC")).SetValue(gSistema->NombreMaquina()); },
         [&] { rs->Fields(QStringLiteral("Usuario")).SetValue(UsuarioActual); }, [&] { rs->Update(); },
         [&] { DbPrincipal->CierraRecordset(rs); }},
        vb::ResumeNext);
}

void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, long& errorNativo,
                           bool propioDuplicado, bool propioForanea, QString& script, QString& mensaje,
                           bool mostrar) {
    // An error inside a step goes to the shared handler, and the button pressed decides: Retry
    // repeats that step, Ignore goes on after it, Abort leaves the procedure. Steps must therefore
    // bear being run twice.
    vb::Steps paso([](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError),
                           vb::Variant(QStringLiteral("GActualizarDatoScript")));
    });

    QString unidas;
    QString lote;
    paso([&] { fallo = false; });
    paso([&] {
        // Emptied first so that a retry does not add the statements a second time. "A", "" and "B"
        // give CR A CR B.
        unidas.clear();
        for (const QString& s : sentencias)
            if (!vb::Trim(s).isEmpty()) unidas += kCR + s;
    });
    // With nothing to run no transaction is opened; fallo is already false, and script, mensaje
    // and errorNativo keep the caller's values.
    if (paso.left() || unidas.isEmpty()) return;
    // The batch opens the transaction but does not close it: COMMIT or ROLLBACK is sent
    // separately, once the connection's errors have been read.
    paso([&] { lote = QStringLiteral("BEGIN TRANSACTION ") + kCR + kCR + unidas + kCR; });
    if (paso.left()) return;

    // Errors of earlier statements are not this batch's: only what the batch reports counts.
    try {
        script = lote;
        DbPrincipal->Cnn().Errors().Clear();
        DbPrincipal->UltimoErrorRegistrado.reset();
    } catch (const std::exception&) {
    }
    const bool ejecutado = ejecutarSinErrores(lote);

    long primerNativo = 0;
    long numeroAux = 0;
    QString texto;
    if (!paso([&] {
            vb::ado::Errors& errores = DbPrincipal->Cnn().Errors();
            const int n = errores.Count();
            if (n > 0) {
                primerNativo = errores.Item(0).NativeError;
                numeroAux = primerNativo;
                fallo = true;
                texto.clear();
                if (n == 1) {
                    texto += entradaError(errores.Item(0).NativeError, errores.Item(0).Description);
                } else {
                    // With several entries the last one is left out: of three, items 0 and 1 are
                    // listed.
                    for (int i = 0; i < n - 1; ++i)
                        texto += entradaError(errores.Item(i).NativeError, errores.Item(i).Description);
                }
                mensaje = texto;
                // SQL Server reports 2627 for a duplicate key and 547 for a constraint conflict
                // such as a foreign key. Emptying `texto` is what suppresses the box; fallo stays
                // true, so the batch is still rolled back and recorded, with an empty description.
                if ((propioDuplicado && primerNativo == 2627) || (propioForanea && primerNativo == 547)) {
                    mensaje = errores.Item(0).Description;
                    texto.clear();
                }
                errores.Clear();
            } else if (!ejecutado) {
                // The batch failed without a provider error (the layer itself refused it): it is
                // still a failure, and whatever part of it ran must not be committed.
                fallo = true;
                const std::optional<vb::VbError>& causa = DbPrincipal->UltimoErrorRegistrado;
                numeroAux = causa ? causa->Number : 0;
                texto = causa ? entradaError(causa->Number, causa->Description) : QString();
                mensaje = texto;
            }
        }))
        return;

    if (fallo) {
        // Must come before the error row: that row goes through the same DbPrincipal, and written
        // inside the open transaction it would be undone with the batch.
        ejecutarSinErrores(QStringLiteral("ROLLBACK TRANSACTION"));
        if (!paso([&] {
                QString proceso = vb::App().EXEName;
                RegistrarErrorAux(lote, proceso, numeroAux, texto);
            }))
            return;
        if (!paso([&] {
                if (!vb::Trim(texto).isEmpty() && mostrar)
                    vb::Dialogs().MsgBox(texto, vb::vbCritical, QStringLiteral("Aviso al Operador!"));
            }))
            return;
    } else {
        // The statement member only reports a failure by its result: the operator must still hear
        // of a commit that did not happen.
        if (!paso([&] {
                // Cleared so that a cause found below belongs to the commit and not to an earlier
                // statement.
                DbPrincipal->UltimoErrorRegistrado.reset();
                QString sql = QStringLiteral("COMMIT TRANSACTION");
                long filas = 0;
                if (DbPrincipal->EjecutaConsultaSQL(sql, filas)) return;
                const std::optional<vb::VbError> causa = DbPrincipal->UltimoErrorRegistrado;
                // Thrown on purpose inside the step: the handler then shows and logs it, and Retry
                // sends the COMMIT again. Without a registered cause a general error takes its
                // place.
                if (causa) throw *causa;
                vb::Raise(vb::err::InvalidCall, QStringLiteral("GActualizarDatoScript"));
            }))
            return;
    }
    // Stays 0 when the layer refused the batch without a provider error, so the caller must look
    // at fallo to learn of a failure.
    paso([&] { errorNativo = primerNativo; });
}
