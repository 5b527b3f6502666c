#include "DB_Dll.h"

#include "ClsFunciones.h"
#include "ConexionPerdida.h"
#include "DialogService.h"
#include "End.h"
#include "Events.h"
#include "LiteralesSQL.h"
#include "StepRunner.h"
#include "Strings.h"

namespace {

// The engine's answer for a database file whose pages cannot be read (the server's error 824).
bool baseDanada(vb::ado::Connection& conexion) {
    try {
        vb::ado::Errors& errores = conexion.Errors();
        for (int i = 0; i < errores.Count(); ++i)
            if (errores.Item(i).NativeError == 824) return true;
    } catch (const vb::VbError&) {
    }
    return false;
}

constexpr long kSinConexion = -2147221503;  // &H80040001
constexpr long kNoEncontrado = 1999999;
using conexion_perdida::kMaxReejecuciones;

bool contiene(const QString& texto, const char* buscado) {
    return vb::InStr(texto, QString::fromLatin1(buscado), vb::vbTextCompare) > 0;
}

// The marker counts only in the program's own SQL, never inside a literal.
using literales_sql::QuitarMarcaAdmin;
using literales_sql::TieneMarcaAdmin;

// Statement starts of an Oracle script, in the order they are searched.
const QStringList& palabrasClave() {
    static const QStringList palabras = {
        QStringLiteral("INSERT "),         QStringLiteral("DELETE "),  QStringLiteral("UPDATE "),
        QStringLiteral("CREATE "),         QStringLiteral("DROP "),    QStringLiteral("ALTER "),
        QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"),
        QStringLiteral("IF NOT EXIST"),    QStringLiteral("IF EXIST"), QStringLiteral("GRANT ")};
    return palabras;
}

long primeraPalabra(const QString& texto, long desde) {
    long menor = kNoEncontrado;
    if (desde > texto.size()) return menor;
    for (const QString& palabra : palabrasClave()) {
        const long p = vb::InStr(desde, texto, palabra, vb::vbTextCompare);
        if (p > 0 && p < menor) menor = p;
    }
    return menor;
}

// The script's statements, each from one keyword to the next; text before the first keyword and a
// script without keywords give nothing. Only carriage returns became blanks, so line feeds are
// trimmed too: "BEGIN TRANSACTION" on a line of its own is still the transaction command.
QStringList dividirScript(QString texto) {
    QStringList sentencias;
    long inicio = primeraPalabra(texto, 1);
    while (inicio != kNoEncontrado) {
        const long siguiente = primeraPalabra(texto, inicio + 1);
        const long fin = siguiente == kNoEncontrado ? long(texto.size()) : siguiente - 1;
        sentencias << vb::Mid(texto, inicio, fin - inicio + 1).trimmed();
        texto = vb::Mid(texto, fin + 1).trimmed();
        inicio = primeraPalabra(texto, 1);
    }
    return sentencias;
}

QString normalizarScript(QString t) {
    auto reemplazar = [&t](const QString& de, const QString& a) {
        t = vb::Replace(t, de, a, 1, -1, vb::vbTextCompare);
    };
    reemplazar(QStringLiteral("SET NOCOUNT ON"), QString());
    reemplazar(QStringLiteral("SET NOCOUNT OFF"), QString());
    reemplazar(QStringLiteral(" GO "), QStringLiteral(" "));
    reemplazar(QStringLiteral("\r\nGO "), QStringLiteral(" "));
    reemplazar(QStringLiteral("\r\nGO\r\n"), QStringLiteral(" "));
    reemplazar(QStringLiteral("\r"), QStringLiteral(" "));
    reemplazar(QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    reemplazar(QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    reemplazar(QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    reemplazar(QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    reemplazar(QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    reemplazar(QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
    return t;
}

}  // namespace

void DB_Dll::CierraRecordset(RecordsetRef& LrcsTemp) {
    if (!LrcsTemp) return;
    vb::RunSteps({[&] {
                     if (LrcsTemp->State() != vb::ado::adStateClosed) LrcsTemp->Close();
                 }},
                 [&](const vb::VbError& e) -> int {
                     if (e.Number == vb::ado::errnum::IllegalOperation) {
                         // A pending edit blocks the close: drop it, close, and say nothing.
                         try {
                             LrcsTemp->CancelUpdate();
                         } catch (const vb::VbError&) {
                         }
                         try {
                             if (LrcsTemp->State() != vb::ado::adStateClosed) LrcsTemp->Close();
                         } catch (const vb::VbError&) {
                         }
                         return 0;
                     }
                     return TratamientoErrores(e, vb::Variant(18), QStringLiteral("CierraRecordset"));
                 });
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, RecordsetRef& LRCS, vb::ado::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle) {
    if (!LRCS) LRCS = std::make_shared<vb::ado::Recordset>();
    int reejecuciones = 0;
    bool conectado = false;
    std::int64_t inicio = vb::DoEventsClockMs();
    auto handler = [&](const vb::VbError& e) -> int {
        if (baseDanada(Conexionactiva ? *Conexionactiva : Cnn())) {
            // Every later read of a damaged file fails the same way: said once, and the program ends.
            vb::Dialogs().MsgBox(QStringLiteral("La base de datos ") + gDBName +
                                     QStringLiteral(" está dañada y no se puede leer: ") +
                                     vb::Trim(e.Description) +
                                     QStringLiteral("\r\nRestáurela desde una copia de seguridad."),
                                 vb::vbCritical + vb::vbOKOnly, QStringLiteral("Atencion!"));
            vb::End();
        }
        if (reejecuciones < kMaxReejecuciones) {
            const long r =
                EvaluarErrorConexion(e.Number, contadorAbrirRecordset_, QStringLiteral("AbrirRecordset"));
            if (r == 1) {
                ++reejecuciones;
                return vb::kAnswerRetry;
            }
            if (r == 2) vb::End();
        }
        const int respuesta = Funciones().MostrarError(e, vb::Variant(), QStringLiteral("AbrirRecordset"));
        if (respuesta != vb::kAnswerRetry) ErrorAbrirRecordset = e;
        return respuesta;
    };
    ErrorAbrirRecordset.reset();
    vb::RunSteps(
        {[&] { CierraRecordset(LRCS); }, [&] { LRCS->SetCursorLocation(vb::ado::adUseClient); },
         [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); }, [&] { conectado = AsegurarConexion(); },
         [&] {
             if (!conectado)
                 vb::Raise(kSinConexion, QStringLiteral("DB_Dll"),
                           QStringLiteral("No hay conexión con la base de datos."));
         },
         [&] {
             vb::ado::Connection& conexion = Conexionactiva ? *Conexionactiva : Cnn();
             inicio = vb::DoEventsClockMs();
             if (ConexionOracle(true) && ConvOracle)
                 LRCS->Open(ORACLE_Dicc(SentenciaSQL), conexion, CursorType, LockType, Options);
             else
                 LRCS->Open(SentenciaSQL, conexion, CursorType, LockType, Options);
         },
         // Input left waiting by a long read is answered; after a quick one the caller's form is
         // not repainted half-filled.
         [&] { vb::DoEventsAfterWait(inicio); }},
        handler);
}

namespace {

// The marker and the restricted views as the statement members apply them: a plain statement
// only loses the marker; a script that drops and creates objects gets the restricted views.
QString prepararSentencia(const DB_Dll& db, const QString& sentencia) {
    if (!(contiene(sentencia, "CREATE") && contiene(sentencia, "DROP"))) return QuitarMarcaAdmin(sentencia);
    if (!contiene(sentencia, "DELETE"))
        return TieneMarcaAdmin(sentencia) ? QuitarMarcaAdmin(sentencia) : db.SS_TSinonimos(sentencia);
    return TieneMarcaAdmin(sentencia) ? QuitarMarcaAdmin(sentencia) : sentencia;
}

// A truncation warning left over from an earlier statement is not this statement's error.
void limpiarAvisoTruncado(vb::ado::Errors& errores, const QString& sentencia) {
    if ((errores.Count() == 1 || errores.Count() == 2) && !contiene(sentencia, "TRANS") &&
        errores.Item(0).NativeError == 8152)
        errores.Clear();
}

}  // namespace

bool DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, RecordsetRef* LRCS) {
    int reconexiones = 0;
    int reejecuciones = 0;

    // Network error 11: reconnect and run the statement again (true), or give up (false).
    auto reintentarPorRed = [&]() -> bool {
        if (reejecuciones >= kMaxReejecuciones) return false;
        ReintentaConectar();
        if (gOpenFlag) {
            if (++reconexiones >= 3) return false;
            ++reejecuciones;
            return true;
        }
        for (;;) {
            ReintentaConectar();
            if (gOpenFlag) {
                ++reejecuciones;
                return true;
            }
            if (++reconexiones < 3) continue;
            if (!conexion_perdida::PreguntarReintento()) vb::End();
        }
    };

    // The statement ran on this object's connection, so its errors are there (another object's
    // collection would be misread, or cleared).
    auto handler = [&](const vb::VbError& e) -> int {
        vb::ado::Errors& errores = Cnn().Errors();
        if (errores.Count() > 0 && !contiene(SentenciaSQL, "TRANS")) {
            const long nativo = errores.Item(0).NativeError;
            if (nativo == 11) {
                if (reintentarPorRed()) return vb::kAnswerRetry;
            } else if (nativo == 8152) {
                RegistrarErrorLog(e, QStringLiteral("EjecutaConsultaSQL"));
                errores.Clear();
                return 0;
            }
        }
        // The caller learns of the failure from the result; the log keeps the reason.
        RegistrarErrorLog(e, QStringLiteral("EjecutaConsultaSQL"));
        return 0;
    };

    return vb::RunSteps({[&] { SentenciaSQL = prepararSentencia(*this, SentenciaSQL); },
                         [&] {
                             if (ConexionOracle(false)) {
                                 QString script = SentenciaSQL;
                                 EjecutarScript(script, RecordsAffected);
                                 return;
                             }
                             RecordsetRef resultado = Cnn().Execute(SentenciaSQL, &RecordsAffected, -1);
                             if (LRCS && *LRCS) *LRCS = resultado;
                         },
                         [&] { limpiarAvisoTruncado(Cnn().Errors(), SentenciaSQL); }},
                        handler);
}

bool DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, RecordsetRef* LRCS) {
    static const long kSinAviso[] = {-2147467259, -2147217873, -2147217865, -2147217900};
    auto handler = [&](const vb::VbError& e) -> int {
        RegistrarErrorLog(e, QStringLiteral("EjecutaConsultaRSQL"));
        vb::ado::Errors& errores = Cnn().Errors();
        const bool trans = contiene(SentenciaSQL, "TRANS");
        if (errores.Count() > 0 && !trans && errores.Item(0).NativeError == 8152) {
            errores.Clear();
            return 0;
        }
        bool avisar = !trans;
        for (long n : kSinAviso)
            if (e.Number == n) avisar = false;
        if (avisar)
            vb::Dialogs().MsgBox(e.Description, vb::vbOKOnly + vb::vbCritical,
                                 QStringLiteral("Aviso al operador!!!"));
        return 0;
    };

    bool ejecutada = true;
    const bool sinFallas = vb::RunSteps(
        {[&] { SentenciaSQL = prepararSentencia(*this, SentenciaSQL); },
         [&]() -> vb::Flow {
             if (ConexionOracle(false)) {
                 QString script = SentenciaSQL;
                 EjecutarScript(script, RecordsAffected);
                 return vb::Flow::Next;
             }
             if (!AsegurarConexion()) {
                 vb::Dialogs().MsgBox(
                     QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
                     vb::vbOKOnly + vb::vbExclamation);
                 ejecutada = false;
                 return vb::Flow::Exit;
             }
             RecordsetRef resultado = Cnn().Execute(SentenciaSQL, &RecordsAffected, -1);
             if (LRCS && *LRCS) *LRCS = resultado;
             return vb::Flow::Next;
         },
         [&] { limpiarAvisoTruncado(Cnn().Errors(), SentenciaSQL); }},
        handler);
    return sinFallas && ejecutada;
}

QString DB_Dll::FiltrarSentencia(QString& Sentencia) {
    if (contiene(Sentencia, "SET NOCOUNT") || contiene(Sentencia, "IF NOT EXIST")) Sentencia.clear();
    return Sentencia;
}

QString DB_Dll::EjecutarScript(QString& Script, long& RecordsAffected) {
    const QStringList sentencias = dividirScript(normalizarScript(Script));
    // A conditional test would be split from the statement it guards, which would then run
    // whatever the condition says; such a script is refused before anything runs.
    for (const QString& s : sentencias) {
        if (s.startsWith(QLatin1String("IF NOT EXIST"), Qt::CaseInsensitive) ||
            s.startsWith(QLatin1String("IF EXIST"), Qt::CaseInsensitive))
            vb::Raise(
                vb::err::InvalidCall, QStringLiteral("DB_Dll"),
                QStringLiteral("El script tiene una condición que no puede ejecutarse en Oracle: ") + s);
    }

    vb::ado::Connection& conexion = Cnn();
    int transacciones = 0;
    try {
        for (const QString& sentencia : sentencias) {
            if (sentencia.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
                conexion.BeginTrans();
                ++transacciones;
            } else if (sentencia.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
                conexion.CommitTrans();
                if (transacciones > 0) --transacciones;
            } else if (sentencia.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
                conexion.RollbackTrans();
                if (transacciones > 0) --transacciones;
            } else {
                QString texto = ORACLE_Dicc(sentencia);
                texto = FiltrarSentencia(texto);
                if (!vb::Trim(texto).isEmpty()) {
                    long filas = 0;
                    conexion.Execute(texto, &filas, -1);
                    RecordsAffected += filas;
                }
            }
        }
    } catch (const vb::VbError&) {
        // Half a script is never left pending in a transaction the script opened.
        for (; transacciones > 0; --transacciones) {
            try {
                conexion.RollbackTrans();
            } catch (const vb::VbError&) {
                break;
            }
        }
        throw;
    }
    vb::ado::Errors& errores = conexion.Errors();
    if (errores.Count() == 1 && errores.Item(0).Number == 265929) errores.Clear();
    return QString();
}
