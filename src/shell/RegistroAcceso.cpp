#include "RegistroAcceso.h"

#include "App.h"
#include "ClsFunciones.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DateTime.h"
#include "DialogService.h"
#include "Format.h"
#include "Globales.h"
#include "LiteralesSQL.h"
#include "ModErrores.h"
#include "ModRegistros.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"

#include "Dll_Display.h"

long IdControlAcceso = 0;

namespace {

constexpr int kLargoMaquina = 50;  // CONTROL_ACCESO.Maquina

enum class Fila { Alias, Saltar, NoRegistrar };

struct Programa {
    const char* nombre;
    Fila fila;
    const char* base;  // alias rows: the program whose menu task it shares
};

// Executables of the suite and how their task is looked up. This program has no menu task of its
// own; the rows of the other programs belong to their deployments.
const Programa kProgramas[] = {
    {"consulta_asientos", Fila::Saltar, nullptr},
};

QString texto(const QString& valor) {
    return DbPrincipal->SQLValue(valor, QStringLiteral("'")).toString();
}

QString ahora() {
    return vb::Format(vb::Variant(vb::Now()), FormatoFechaHora());
}

// The session's row was not written. A database that takes no writes (held by another program,
// or read-only) is named with what the user can still do; any other failure is shown as it came.
void avisarSinRegistro(long nativo, const QString& detalle) {
    const QString base = DbPrincipal->gDBName;
    QString motivo;
    if (nativo == 1222)
        motivo = QStringLiteral("Otro programa tiene bloqueada la base de datos ") + base +
                 QStringLiteral(" mientras escribe en ella: no se pudo registrar el ingreso de esta sesión.");
    else if (nativo == 3906)
        motivo = QStringLiteral("La base de datos ") + base +
                 QStringLiteral(
                     " es de solo lectura: se puede consultar, pero no se pudo registrar el ingreso "
                     "de esta sesión.");
    if (motivo.isEmpty()) {
        if (!vb::Trim(detalle).isEmpty())
            vb::Dialogs().MsgBox(detalle, vb::vbCritical, QStringLiteral("Aviso al Operador!"));
        return;
    }
    vb::Dialogs().MsgBox(motivo + QStringLiteral("\r\n") + detalle.trimmed(),
                         vb::vbExclamation + vb::vbOKOnly, QStringLiteral("Atencion"));
}

}  // namespace

void RegistraIngresoTarea(const QString& programa) {
    DB_Dll& db = *DbPrincipal;
    const QString ejecutable = vb::App().EXEName;
    QString p = programa.isEmpty() ? ejecutable : programa;
    if (UsuarioActual.isEmpty()) UsuarioActual = db.gUsuario;

    bool buscarTarea = true;
    for (const Programa& fila : kProgramas) {
        if (p.compare(QLatin1String(fila.nombre), Qt::CaseInsensitive) != 0) continue;
        if (fila.fila == Fila::NoRegistrar) return;
        if (fila.fila == Fila::Saltar) buscarTarea = false;
        if (fila.fila == Fila::Alias) p = QString::fromLatin1(fila.base);
        break;
    }

    QString tarea;
    vb::Steps paso(vb::ResumeNext);
    if (buscarTarea) {
        RecordsetRef rs;
        // A program's name is matched as it stands: an "_" in it is no wildcard.
        QString patron = literales_sql::PatronLiteral(p);
        patron.replace(QLatin1Char('\''), QLatin1String("''"));
        QString usuario = UsuarioActual + QStringLiteral(" ");
        usuario.replace(QLatin1Char('\''), QLatin1String("''"));
        QString sql =
            QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
            QStringLiteral(
                " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
            QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + usuario +
            QStringLiteral("') AND (TA_MENU.Proceso LIKE '%") + patron + QStringLiteral("%')");
        paso([&] { db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); });
        paso([&] {
            if (!rs->Eof()) {
                tarea = gFunciones->ValorATexto(rs->Fields(QStringLiteral("Nombre")).Value());
            } else if (db.gUsuario.compare(db.gDBName, Qt::CaseInsensitive) == 0 ||
                       db.gUsuario.compare(QLatin1String("SUPERVISOR TERVANI MC"), Qt::CaseInsensitive) ==
                           0) {
                tarea = ejecutable;
            }
        });
        paso([&] { db.CierraRecordset(rs); });
    }
    if (ejecutable.compare(QLatin1String("VQ451MK"), Qt::CaseInsensitive) == 0) return;

    // Every value is a quoted literal with its apostrophes doubled: a user called "null" or
    // "O'Brien" is stored as typed, and UsuarioActual keeps its name.
    // Windows names a computer in at most 15 characters; a Linux host name may run to 64, beyond the
    // column's 50, and must not cost the session its row.
    const QString maquina = texto(vb::Trim(gSistema->NombreMaquina()).toUpper().left(kLargoMaquina));
    const QString usuario = texto(vb::Trim(UsuarioActual).toUpper());
    const QString formulario = texto(vb::Trim(p).toUpper());
    const QString tareaSql = texto(vb::Trim(tarea).toUpper());
    const QString ingreso = texto(ahora());
    const QString nombreUsuario = texto(UsuarioActual);
    const QStringList sentencias = {
        QStringLiteral(
            "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES (") +
            maquina + QStringLiteral(",") + usuario + QStringLiteral(",") + formulario + QStringLiteral(",") +
            tareaSql + QStringLiteral(",") + ingreso + QStringLiteral(",") + nombreUsuario +
            QStringLiteral(")"),
        QString()};
    bool fallo = false;
    long errorNativo = 0;
    QString script;
    QString mensaje;
    paso(
        [&] { GActualizarDatoScript(sentencias, fallo, errorNativo, false, false, script, mensaje, false); });
    if (fallo) {
        paso([&] { avisarSinRegistro(errorNativo, mensaje); });
        return;
    }

    // The table numbers the row: this session's is the one the insert just made, asked of the
    // same connection at once (another session of the same user, machine and minute has its own).
    // Oracle has no such value: there the newest row with exactly these values stands for it.
    paso([&] {
        RecordsetRef rs;
        QString sql =
            db.ConexionOracle(false)
                ? QStringLiteral("SELECT MAX(ID) AS ID FROM CONTROL_ACCESO  with(nolock)  WHERE Maquina = ") +
                      maquina + QStringLiteral(" AND Usuario = ") + usuario +
                      QStringLiteral(" AND Formulario = ") + formulario + QStringLiteral(" AND Ingreso = ") +
                      ingreso + QStringLiteral(" AND NombreUsuario = ") + nombreUsuario +
                      QStringLiteral(" AND EGRESO IS NULL")
                : QStringLiteral("SELECT @@IDENTITY AS ID");
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (!rs->Eof()) {
            const vb::Variant id = rs->Fields(0).Value();
            if (!id.isNull()) IdControlAcceso = vb::CLng(id);
        }
        db.CierraRecordset(rs);
    });
}

void RegistrarEgreso() {
    // A session whose row was never written has nothing to close.
    if (IdControlAcceso == 0) return;
    vb::RunSteps({[] {
                     QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") +
                                   QStringLiteral(" SET EGRESO = '") + ahora() + QStringLiteral("'") +
                                   QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
                                   QString::number(IdControlAcceso);
                     long afectados = 0;
                     DB_Dll& db = *DbPrincipal;
                     db.UltimoErrorRegistrado.reset();
                     // The statement member reports a failure only by its result.
                     if (db.EjecutaConsultaSQL(sql, afectados)) return;
                     if (db.UltimoErrorRegistrado) throw *db.UltimoErrorRegistrado;
                     vb::Raise(vb::err::InvalidCall, QStringLiteral("RegistrarEgreso"));
                 }},
                 [](const vb::VbError& e) {
                     vb::Dialogs().MsgBox(e.Description, vb::vbOKOnly);
                     return 0;
                 });
}

void FinPrograma() {
    RegistrarEgreso();
    gIni.Release();
    gFunciones.Release();
    CartelDisplay.Release();
    gControles.Release();
    DbPrincipal.Release();
    gSistema.Release();
    gAplicacion.Release();
}
