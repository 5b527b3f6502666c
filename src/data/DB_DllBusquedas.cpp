/*
 * Answers single-value questions about a table: whether a value exists, one field of a matching
 * row, and the highest, lowest or last code. The existence checks and DatosTabla run as vb::Steps,
 * with PoliticaBusqueda deciding whether a failed step is run again, passed over or ends the
 * lookup. BuscaMaximo, BuscaMinimo and BuscaUltimoCodigo read through primerValor without such a
 * handler, so their errors pass to the caller. They rely on Empty meaning no row, as against Null
 * from an aggregate.
 */
#include "DB_Dll.h"
#include "SentenciasDB.h"

#include "ClsFunciones.h"
#include "ConexionPerdida.h"
#include "Conversions.h"
#include "DialogService.h"
#include "End.h"
#include "StepRunner.h"
#include "Strings.h"

namespace {

using conexion_perdida::kMaxReejecuciones;

// Once the connection object exists only its own text counts, even if it is empty; before that
// gConnString decides.
bool conexionJet(const DB_Dll& db) {
    const QString texto = db.gCnn ? db.gCnn->ConnectionString() : db.gConnString;
    return vb::InStr(texto, QStringLiteral("Jet"), vb::vbTextCompare) > 0;
}

// The lookups' own answer to a failure: a lost network link (native 11 on the main connection)
// is reconnected and the step run again; anything else is shown with Abort, Retry and Ignore.
class PoliticaBusqueda {
public:
    // `datosTabla`: DatosTabla's variant of the reconnect loop (it retries at once after a
    // reconnect made inside the loop and asks only after three failed reconnects).
    PoliticaBusqueda(DB_Dll& db, bool datosTabla) : db_(db), datosTabla_(datosTabla) {}

    // A lost link that was reconnected repeats the step without a box; when the retry limits are
    // used up, the failure falls through to the box. Abort gives 0, which ends the lookup.
    int operator()(const vb::VbError& e) {
        if (redPerdida() && reconectar()) return vb::kAnswerRetry;
        const int respuesta = vb::Dialogs().MsgBox(e.Description, vb::vbAbortRetryIgnore + vb::vbCritical,
                                                   QStringLiteral("Aviso al Operador"));
        if (respuesta == vb::vbRetry) return vb::kAnswerRetry;
        if (respuesta == vb::vbIgnore) return vb::kAnswerIgnore;
        return 0;
    }

private:
    static bool redPerdida() {
        vb::ado::Errors& errores = DbPrincipal->Cnn().Errors();
        return errores.Count() > 0 && errores.Item(0).NativeError == 11;
    }

    // Caps the silent reruns of the whole lookup, not of one step, because its steps share this
    // policy object.
    bool reejecutar() { return ++reejecuciones_ <= kMaxReejecuciones; }

    // True: run the failed step again; false: show the error box.
    bool reconectar() {
        db_.ReintentaConectar();
        // From cuenta_ 0, the first two reconnects rerun the step (1, then 2); the third reaches 3
        // and gives false, so the box appears.
        if (db_.gOpenFlag) return ++cuenta_ < 3 && reejecutar();
        for (;;) {
            db_.ReintentaConectar();
            if (db_.gOpenFlag) {
                if (datosTabla_) return reejecutar();
                return ++cuenta_ < 3 && reejecutar();
            }
            // For DatosTabla failed attempts in this loop raise cuenta_ too: from 0, the first two
            // try again at once and the third asks the user. It is not reset, so later failures
            // ask each time.
            if (datosTabla_ && ++cuenta_ < 3) continue;
            if (!conexion_perdida::PreguntarReintento()) vb::End();
        }
    }

    DB_Dll& db_;
    bool datosTabla_;
    int cuenta_ = 0;
    int reejecuciones_ = 0;
};

// One existence check; `sinTop` is ExisteEnTablaST.
bool existe(DB_Dll& db, bool sinTop, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
            RecordsetRef* LRCS, const vb::Variant& Tipodato, const QString& Condicion, bool SoloLectura) {
    bool resultado = false;
    QString sentencia;
    RecordsetRef propio;
    // ExisteEnTablaST queries the main instance whichever object it was called on.
    // ReintentaConectar reopens the same Connection object, so this reference still serves a rerun
    // step.
    vb::ado::Connection& conexion = sinTop ? DbPrincipal->Cnn() : db.Cnn();
    const bool jet = conexionJet(sinTop ? DbPrincipal.get() : db);
    PoliticaBusqueda politica(db, false);
    vb::Steps paso(std::ref(politica));

    paso([&] {
        sentencia =
            sentencias::SentenciaExiste(!sinTop, Tabla, ValorBuscado, Campo, Tipodato, Condicion, jet);
    });
    if (!sinTop) paso([&] { sentencia = db.SS_TSinonimos(sentencia); });
    if (!LRCS) {
        if (!sinTop) paso([&] { sentencia = db.ORACLE_Dicc(sentencia); });
        paso([&] {
            propio = std::make_shared<vb::ado::Recordset>();
            propio->Open(sentencia, conexion, vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly, -1);
        });
        // After an ignored failure to open, the recordset is closed; testing that first gives
        // false instead of a second error. Right after opening, Bof is true only when there are no
        // rows.
        paso([&] { resultado = RecordsetAbierto(propio) && !propio->Bof(); });
        paso([&] { db.CierraRecordset(propio); });
        return resultado;
    }
    paso([&] {
        if (!*LRCS) *LRCS = std::make_shared<vb::ado::Recordset>();
        // ADO refuses Open on a recordset that is already open. Unlike the private one above, the
        // caller's recordset stays open afterwards, for the caller to read and close.
        if ((*LRCS)->State() != vb::ado::adStateClosed) (*LRCS)->Close();
    });
    paso([&] {
        vb::ado::Recordset& rs = **LRCS;
        // Without SoloLectura, the cursor and lock types the caller set on its recordset are kept.
        if (SoloLectura)
            rs.Open(sentencia, conexion, vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly, -1);
        else
            rs.Open(sentencia, conexion, rs.CursorType(), rs.LockType(), -1);
    });
    paso([&] { resultado = RecordsetAbierto(*LRCS) && !(*LRCS)->Bof(); });
    return resultado;
}

// MAX or MIN as a number: a numeric column gives its value as it is; text (codes) is read by
// its leading number, as Val does.
double comoNumero(const vb::Variant& valor) {
    switch (valor.type()) {
        case vb::Variant::Type::Integer:
        case vb::Variant::Type::Long:
        case vb::Variant::Type::Single:
        case vb::Variant::Type::Double:
        case vb::Variant::Type::Currency:
        case vb::Variant::Type::Decimal:
            return valor.toDouble();
        default:
            // Val stops at the first character that cannot belong to a number: "0012A" gives 12
            // and "A12" gives 0.
            return vb::Val(ClsFunciones().ValorATexto(valor));
    }
}

// The first row's value of a one-column aggregate; Empty when there is no row.
vb::Variant primerValor(vb::ado::Connection& conexion, const QString& sentencia, const QString& columna) {
    auto rs = std::make_shared<vb::ado::Recordset>();
    rs->Open(sentencia, conexion, vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly, -1);
    vb::Variant valor;
    const bool hayFila = !rs->Bof();
    if (hayFila) valor = rs->Fields(columna).Value();
    rs->Close();
    if (!hayFila) return {};
    // Null stands apart from Empty: the aggregate of no rows.
    return valor.isEmpty() ? vb::Variant::Null() : valor;
}

}  // namespace

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             RecordsetRef* LRCS, const vb::Variant& Tipodato, const QString& Condicion,
                             bool SoloLectura) {
    return existe(*this, true, Tabla, ValorBuscado, Campo, LRCS, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           RecordsetRef* LRCS, const vb::Variant& Tipodato, const QString& Condicion,
                           bool SoloLectura) {
    return existe(*this, false, Tabla, ValorBuscado, Campo, LRCS, Tipodato, Condicion, SoloLectura);
}

vb::Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                               const QString& CampoDevuelto, const QString& Campo, vb::Variant& Tipodato,
                               const QString& Condicion, bool UsaTrim, bool IgnoraError) {
    vb::Variant resultado;
    QString sentencia;
    RecordsetRef rs;
    PoliticaBusqueda politica(*this, true);
    // With IgnoraError a failure neither reconnects nor shows a box: the result becomes an empty
    // string and the lookup ends.
    vb::Steps paso([&](const vb::VbError& e) -> int {
        if (IgnoraError) {
            resultado = QString();
            return 0;
        }
        return politica(e);
    });

    paso([&] {
        if (ClsFunciones().ValorATexto(Tipodato) == QLatin1String("'")) Tipodato = 8;
    });
    paso([&] {
        sentencia = sentencias::SentenciaDatosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim,
                                                    conexionJet(*this));
    });
    paso([&] {
        AbrirRecordset(sentencia, rs, nullptr, vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly, -1);
    });
    // Must precede the gOpenFlag test, which would turn the empty string set under IgnoraError
    // into Empty when the link is down.
    if (paso.left()) return resultado;
    if (!gOpenFlag) return {};
    // No matching row gives an empty string, while a closed connection has already returned Empty
    // above; a found value is handed back as text.
    paso([&] {
        resultado = !RecordsetAbierto(rs) || rs->Bof()
                        ? QString()
                        : Funciones().ValorATexto(rs->Fields(CampoDevuelto).Value());
    });
    paso([&] { CierraRecordset(rs); });
    return resultado;
}

vb::Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const vb::Variant& Tipo,
                                QString* Condicion) {
    std::optional<QString> condicion;
    if (Condicion) condicion = *Condicion;
    bool extendida = false;
    for (;;) {
        const vb::Variant valor = primerValor(
            Cnn(), sentencias::SentenciaMaximo(QueTabla, QueCampo, condicion), QStringLiteral("MAYOR"));
        if (valor.isEmpty()) return {};
        const QString texto = Funciones().ValorATexto(valor);
        // Article codes padded with "0" sort above the real ones: look again without them, once.
        if (!extendida && vb::UCase(vb::Trim(QueTabla)) == QLatin1String("V_MA_ARTICULOS") &&
            vb::Left(vb::Trim(texto), 1) == QLatin1String("0")) {
            // With a maximum of "0950" and the condition "x=1", the second search uses "x=1 and
            // substring(ltrim(idarticulo),1,1)<>'0'". The column is idarticulo whatever QueCampo
            // says.
            const QString extension = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
            if (!condicion || vb::Trim(*condicion).isEmpty())
                condicion = extension;
            else
                condicion = *condicion + QStringLiteral(" and") + extension;
            if (Condicion) *Condicion = *condicion;
            // Limits the search to two rounds, so the second result is returned whatever it starts
            // with.
            extendida = true;
            continue;
        }
        // Type "7" keeps the code as text, so "0012" is not reduced to 12.
        if (ClsFunciones().ValorATexto(Tipo) == QLatin1String("7")) return texto;
        return comoNumero(valor);
    }
}

// The type argument is ignored: the result is a number, or Empty without a row.
vb::Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const vb::Variant&,
                                const std::optional<QString>& Condicion) {
    const vb::Variant valor = primerValor(Cnn(), sentencias::SentenciaMinimo(QueTabla, QueCampo, Condicion),
                                          QStringLiteral("MENOR"));
    if (valor.isEmpty()) return {};
    return comoNumero(valor);
}

// Ignores the type as well, so a text code "0045" comes back as 45, without its padding.
vb::Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const vb::Variant&,
                                      const QString& Condicion) {
    const vb::Variant valor = primerValor(
        Cnn(), sentencias::SentenciaUltimoCodigo(QueTabla, QueCampo, Condicion), QStringLiteral("MAYOR"));
    if (valor.isEmpty()) return {};
    return comoNumero(valor);
}
