#pragma once

#include <QStringList>

namespace vq::demo {

// The statements of an embedded schema script (db/schema.sql, db/schema_stats.sql): tables and
// views first, indexes apart so that they can be built after the bulk load.
struct ScriptDeEsquema {
    QStringList objetos;
    QStringList indices;
};

// Splits a script at its "GO" lines and drops the "--" comment lines.
ScriptDeEsquema DividirScript(const QString& script);

QString EsquemaPrincipal();     // schema.sql
QString EsquemaEstadisticas();  // schema_stats.sql

}  // namespace vq::demo
