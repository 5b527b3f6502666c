/*
 * Finds out whether a table or column exists by walking the connection's schema rowsets, and adds
 * a column that is missing. VerCampoDB runs the sequence: table check, column check, AddField,
 * then a second column check. The steps here run under a handler that passes errors to
 * DbPrincipal, whichever object is asking, and hands its answer back to the step runner.
 */
#include "DB_Dll.h"
#include "SentenciasDB.h"

#include "StepRunner.h"
#include "Strings.h"

namespace {

// Blanks at the ends and letter case do not count, so " Clientes " matches "CLIENTES"; a Null or
// empty field matches nothing.
bool mismoNombre(const vb::Variant& valor, const QString& nombre) {
    if (valor.isNull() || valor.isEmpty()) return false;
    return vb::StrComp(vb::Trim(valor.toString()), vb::Trim(nombre), vb::vbTextCompare) == 0;
}

vb::ErrorHandler manejador(const QString& rutina) {
    // Captures rutina by value because the handler is called after manejador has returned.
    return [rutina](const vb::VbError& e) {
        return DbPrincipal->TratamientoErrores(e, vb::Variant(18), rutina);
    };
}

// Walks a schema rowset to the first row whose `columna` names `nombre`.
bool buscarEnEsquema(vb::Steps& paso, const std::function<std::shared_ptr<vb::ado::Recordset>()>& abrir,
                     const QString& columna, const QString& nombre) {
    std::shared_ptr<vb::ado::Recordset> rs;
    bool encontrado = false;
    if (!paso([&] { rs = abrir(); })) return false;
    if (!rs) return false;
    if (!paso([&]() -> vb::Flow { return rs->Bof() ? vb::Flow::Exit : vb::Flow::Next; })) return false;
    for (;;) {
        bool fin = false;
        // End test and field read share one step so that no field is read past the last row.
        // encontrado is set last, so a failed read still gives false.
        if (!paso([&] {
                fin = rs->Eof();
                if (!fin && mismoNombre(rs->Fields(columna).Value(), nombre)) encontrado = true;
            }))
            return encontrado;
        if (fin || encontrado) return encontrado;
        if (!paso([&] { rs->MoveNext(); })) return false;
    }
}

}  // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    vb::Steps paso(manejador(QStringLiteral("VerificaCampos")));
    return buscarEnEsquema(
        paso, [&] { return Cnn().OpenSchema(vb::ado::adSchemaTables); }, QStringLiteral("TABLE_NAME"), Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // The Oracle provider offers no usable column catalogue: every column is taken as present.
    if (vb::InStr(DbPrincipal->gProveedor, QStringLiteral("ORACLE"), vb::vbTextCompare) > 0) return true;
    vb::Steps paso(manejador(QStringLiteral("VerificaCampos")));
    return buscarEnEsquema(
        paso,
        [&] {
            // The restrictions are catalogue, schema, table and column. Schema and column stay
            // open; the column is compared row by row in buscarEnEsquema, which ignores case.
            return Cnn().OpenSchema(vb::ado::adSchemaColumns,
                                    {vb::Variant(gDBName), vb::Variant(), vb::Variant(Tabla), vb::Variant()});
        },
        QStringLiteral("COLUMN_NAME"), Campo);
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const std::optional<vb::Variant>& ValorDefault) {
    QString sentencia;
    long afectados = 0;
    vb::RunSteps({[&] {
                      // The text goes into a local variable because EjecutaConsultaSQL takes it by
                      // reference and may rewrite it.
                      sentencia =
                          sentencias::SentenciaAgregarCampo(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
                  },
                  [&] { EjecutaConsultaSQL(sentencia, afectados); }},
                 manejador(QStringLiteral("errAddField")));
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const std::optional<vb::Variant>& ValorDefault) {
    // True does not prove that the column exists: it is also the answer for a missing table, and
    // for a missing column when Agregar is false. False means the column was still not found after
    // trying to add it.
    if (!ExisteTablaDB(Tabla)) return true;
    if (ExisteCampoDB(Tabla, Campo) || !Agregar) return true;
    AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    // A column that could not be added must not be reported as there.
    return ExisteCampoDB(Tabla, Campo);
}
