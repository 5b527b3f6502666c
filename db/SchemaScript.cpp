/*
 * Cuts a SQL script into statements, one line at a time: lines pile up until a GO line or the end
 * of the script closes them, and the way the closed text begins decides whether it is filed as an
 * index or as another object.
 */
#include "SchemaScript.h"

#include "DemoSchemaSql.h"

#include <QRegularExpression>

namespace vq::demo {

// Order within each list follows the script, so a view can rely on a table created above it.
ScriptDeEsquema DividirScript(const QString& script) {
    static const QRegularExpression indice(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    ScriptDeEsquema resultado;
    QStringList actual;
    auto cerrar = [&] {
        const QString sentencia = actual.join(QLatin1Char('\n')).trimmed();
        actual.clear();
        // Two GO lines in a row, or one at the very end, close an empty text, which is not kept.
        if (sentencia.isEmpty()) return;
        (indice.match(sentencia).hasMatch() ? resultado.indices : resultado.objetos).append(sentencia);
    };
    for (const QString& linea : script.split(QLatin1Char('\n'))) {
        const QString limpia = linea.trimmed();
        // Dropping these lines also lets a CREATE INDEX below a comment match the pattern, which
        // is anchored at the start. A comment after code on the same line stays in the statement.
        if (limpia.startsWith(QLatin1String("--"))) continue;
        if (limpia.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            cerrar();
            continue;
        }
        actual.append(linea);
    }
    // The last statement needs no GO after it.
    cerrar();
    return resultado;
}

QString EsquemaPrincipal() {
    return QString::fromUtf8(sql::kPrincipal);
}
QString EsquemaEstadisticas() {
    return QString::fromUtf8(sql::kEstadisticas);
}

}  // namespace vq::demo
