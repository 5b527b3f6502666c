// The control's connection, its configuration switches, the creation permission and the error
// dialog.
#include "BusquedaCodigo.h"

#include "ClsFunciones.h"
#include "Command.h"
#include "Connection.h"
#include "Conversions.h"
#include "Events.h"
#include "ModErrores.h"
#include "Recordset.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QStringList>

namespace {

bool EnLista(const QString& nombre, const QStringList& lista) {
    for (const QString& item : lista)
        if (nombre.compare(item, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Doubles each single quote, so O'Brien becomes O''Brien and does not end the SQL text early. The
// caller writes the enclosing quotes itself.
QString BusquedaCodigo::Literal(const QString& valor) {
    QString s = valor;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return s;
}

void BusquedaCodigo::informarSql(const QString& sql) const {
    if (observadorSql_) observadorSql_(sql);
}

std::shared_ptr<vb::ado::Recordset> BusquedaCodigo::Ejecutar(const QString& sql, long* afectados) {
    vb::ado::Command comando;
    comando.SetActiveConnection(&Cnn());
    comando.CommandText = sql;
    informarSql(sql);
    return comando.Execute(afectados);
}

// Opens the connection as a chain of small steps that share resto and nombre. A blank connection
// string leaves Conectado false and shows no dialog. Each action is a step of its own because
// Ignore goes on with the next step after an error; merging two would change what is skipped.
void BusquedaCodigo::AbrirConexion() {
    if (vb::Trim(mConnString).isEmpty()) {
        Conectado = false;
        return;
    }
    QString resto;
    QString nombre;
    const vb::ErrorHandler manejador = [this](const vb::VbError& e) { return TratamientoErrores(e); };
    vb::RunSteps({// No "database" in the text: Mid from 0 fails, as the user is told.
                  [&] {
                      // With server=srv;database=Ventas;uid=u the word is found at 12, so resto
                      // starts as database=Ventas;uid=u. The next steps cut it to database=Ventas;
                      // and then to database=Ventas, and the text after the = at 9 gives nombre
                      // Ventas.
                      resto = vb::Mid(mConnString, vb::InStr(1, mConnString, QStringLiteral("database"),
                                                             vb::vbTextCompare));
                  },
                  [&] {
                      // The entry ends at its ";", or at the end of the text when it is the last one.
                      const long fin = vb::InStr(resto, QStringLiteral(";"));
                      if (fin > 0) resto = vb::Left(resto, fin);
                  },
                  [&] { resto = vb::Replace(resto, QStringLiteral(";"), QString()); },
                  [&] { nombre = vb::Mid(resto, vb::InStr(resto, QStringLiteral("=")) + 1); },
                  [&] { Cnn().SetConnectionString(mConnString); },
                  [&] { Cnn().Open(QString(), QString(), QString()); }, [&] { Conectado = true; },
                  [&] { Cnn().SetDefaultDatabase(nombre); }, [&] { Cnn().SetCommandTimeout(60); },
                  [&] {
                      // The switches are read last because sp_Cfg runs over the connection opened
                      // above. Only SI, in any case, sets one: the empty result of a failed read
                      // or the single space for a missing row leaves it false.
                      QString aux;
                      DeshabilitarBCArticulos = sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt"), aux)
                                                    .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
                  },
                  [&] {
                      QString aux;
                      DeshabilitarBCTodos = sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux)
                                                .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
                  }},
                 manejador);
}

// Asks sp1_getCfg for one setting. The result is a single space when there is no row, empty text
// when the value is empty or the read was given up, otherwise the value. ValorAux is written only
// once a recordset has arrived, so after a failure it can still hold what the caller passed in.
QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString& ValorAux) {
    QString resultado;
    vb::ado::Command comando;
    std::shared_ptr<vb::ado::Recordset> rs;
    // Ignore goes on; any other answer, Retry included, gives up with an empty result.
    const vb::ErrorHandler manejador = [this](const vb::VbError& e) {
        const int respuesta = TratamientoErrores(e, {}, QStringLiteral("sp_Cfg"));
        return respuesta == vb::kAnswerIgnore ? vb::kAnswerIgnore : 0;
    };
    const bool completo = vb::RunSteps(
        {[&] {
             comando.CommandType = vb::ado::adCmdStoredProc;
             comando.CommandText = QStringLiteral("sp1_getCfg");
             comando.SetActiveConnection(&Cnn());
         },
         [&] {
             // The setting's name travels as a parameter, so it needs no quoting through Literal.
             comando.Parameters().push_back(vb::ado::Command::CreateParameter(
                 QStringLiteral("@Campo"), vb::ado::adChar, vb::ado::adParamInput, 50, vb::Variant(Campo)));
         },
         [&] {
             // Pending events are handled here, so other code of the program can run before the
             // statement is executed.
             vb::DoEvents();
             informarSql(comando.StatementText());
             rs = comando.Execute();
         },
         [&] {
             // A read the user passed over (Ignore) gives the empty result, without a second box.
             if (!rs) return;
             if (rs->Bof()) {
                 resultado = QStringLiteral(" ");
                 ValorAux.clear();
             } else {
                 resultado = FieldVal(rs->Fields(QStringLiteral("Valor")).Value()).toString();
                 ValorAux = FieldVal(rs->Fields(QStringLiteral("ValorAux")).Value()).toString();
             }
         },
         [&] {
             static const QStringList mensajes = {
                 QStringLiteral("Mensaje_Respuesta"), QStringLiteral("Mensaje_Recibido"),
                 QStringLiteral("Mensaje_Bienvenida"), QStringLiteral("Mensaje_FueraHorario"),
                 QStringLiteral("Mensaje_ContactosIgnorados")};
             // For these message settings the text may sit in the second column: an empty Valor
             // with Hola in ValorAux gives Hola. A missing row is not affected, as its result
             // already holds a space.
             if (EnLista(Campo, mensajes) && resultado.isEmpty() && !ValorAux.isEmpty()) resultado = ValorAux;
         }},
        manejador);
    // An abandoned run returns empty even when Valor had been read, for example if reading
    // ValorAux then failed.
    if (!completo) return QString();
    return resultado;
}

// Tells whether a new code may be created in mTabla, and sets LargoCodigo on the way, even when
// the answer is no. The table selects a task code, and a row in ta_tareas for that task and user
// is the permission.
bool BusquedaCodigo::AltaDisponible() {
    LargoCodigo = 4;
    static const QStringList generales = {
        QStringLiteral("TA_ESTADOS"),         QStringLiteral("TA_CCOSTO"),
        QStringLiteral("TA_CLASIFICACIONES"), QStringLiteral("TA_TIPOVEHICULO"),
        QStringLiteral("TA_MARCAVEHICULO"),   QStringLiteral("TA_PAISES"),
        QStringLiteral("TA_TIPICOS"),         QStringLiteral("TA_TIPODOCUMENTO"),
        QStringLiteral("V_TA_Bancos"),        QStringLiteral("V_Ta_Cajas"),
        QStringLiteral("V_TA_Categoria"),     QStringLiteral("V_TA_Cpra_Vta"),
        QStringLiteral("V_TA_DEPOSITO"),      QStringLiteral("V_TA_DESTINO"),
        QStringLiteral("V_TA_MotivoCpra"),    QStringLiteral("V_TA_MotivoStock"),
        QStringLiteral("V_TA_MotivoVta"),     QStringLiteral("V_TA_Origen"),
        QStringLiteral("V_TA_Rubros"),        QStringLiteral("V_TA_STATUS"),
        QStringLiteral("V_TA_Tecnicos"),      QStringLiteral("V_TA_TIPOACEITES"),
        QStringLiteral("V_TA_TipoArticulo"),  QStringLiteral("V_TA_Unidad"),
        QStringLiteral("V_TA_UnidadNegocio")};
    QString tarea;
    // A table in the list, such as v_ta_rubros, uses the common task and length 4;
    // V_MA_MANTENIMIENTOS has its own task and length 25; V_TA_VENDEDORES has its own task and
    // keeps 4.
    if (EnLista(mTabla, generales)) {
        tarea = QStringLiteral("D010301");
    } else if (mTabla.compare(QLatin1String("V_MA_MANTENIMIENTOS"), Qt::CaseInsensitive) == 0) {
        tarea = QStringLiteral("D010180");
        LargoCodigo = 25;
    } else if (mTabla.compare(QLatin1String("V_TA_VENDEDORES"), Qt::CaseInsensitive) == 0) {
        tarea = QStringLiteral("D010160");
    } else {
        return false;
    }
    if (vb::Trim(Funciones().ValorATexto(vb::Variant(Usuario))).isEmpty()) return true;
    auto rs = Ejecutar(QStringLiteral("SELECT tarea FROM ta_tareas where tarea = '") + tarea +
                       QStringLiteral("' and usuario = '") + Literal(Usuario) + QStringLiteral("'"));
    return !rs->Bof();
}

// Shows the error box and returns the answer, which the handlers above use to tell RunSteps how to
// go on. Number 0 means no error: no box appears and 0 is returned.
int BusquedaCodigo::TratamientoErrores(const vb::VbError& Error, const vb::Variant& Botones,
                                       const vb::Variant& Rutina) {
    const QString mensaje = errores::MensajeError(Error);
    const QString titulo =
        Error.Source + errores::RutinaTitulo(Rutina) + QStringLiteral(" Aviso al operador!!! ");
    const vb::Variant botones = Botones.isEmpty() ? vb::Variant(kBotonesError) : Botones;
    if (Error.Number == 0) return 0;
    return errores::MostrarCaja(mensaje, botones, titulo);
}

// Right-aligns numeric codes with leading spaces and returns others trimmed but not cut. With
// Largo 4, 12 gets two spaces in front, 12345 becomes 1234 and ABCDE stays whole. Without a
// positive Largo the untrimmed length of codigo is used.
QString BusquedaCodigo::FmtLeerCodigo(QString& codigo, int Largo) {
    const int n = Largo > 0 ? Largo : vb::Len(codigo);
    const QString limpio = vb::Trim(codigo);
    if (!vb::IsNumeric(vb::Variant(codigo))) return limpio;
    if (limpio.size() >= n) return limpio.left(n);
    return vb::Space(n - limpio.size()) + limpio;
}

// Null and values that CStr cannot convert both become empty text, so sp_Cfg can call toString
// without checking for Null first.
vb::Variant BusquedaCodigo::FieldVal(const vb::Variant& recFieldVal) {
    if (recFieldVal.isNull()) return vb::Variant(QString());
    try {
        return vb::Variant(vb::CStr(recFieldVal));
    } catch (const vb::VbError&) {
        return vb::Variant(QString());
    }
}
