#pragma once

// Searches over the control's statement that see only its code (never a quoted literal), shared
// by the parts of TvDbGrid that cut and rebuild the statement.

#include "SqlText.h"

#include <QString>

namespace tvdbgrid {

// 0-based start of `palabra` (one or more words, e.g. "order by") standing alone in the code of
// `sql` at or after `desde`; with `nivelSuperior` only outside parentheses. -1 when absent.
inline int posPalabra(const QString& sql, const QString& palabra, int desde = 0, bool nivelSuperior = true) {
    return vb::ado::sqltext::IndexOfWord(sql, palabra, desde, nivelSuperior);
}

inline bool tienePalabra(const QString& sql, const QString& palabra) {
    return vb::ado::sqltext::ContainsWord(sql, palabra);
}

// 0-based start of the last `palabra` standing alone at the top level of `sql`; -1 when absent.
// An item "expression AS name" is cut there, whatever "as" its expression holds.
inline int posUltimaPalabra(const QString& sql, const QString& palabra) {
    int ultima = -1;
    for (int p = posPalabra(sql, palabra); p >= 0; p = posPalabra(sql, palabra, p + int(palabra.size())))
        ultima = p;
    return ultima;
}

// A name without the brackets that enclose it: "[Fecha]" is "Fecha".
inline QString sinCorchetes(QString nombre) {
    nombre = nombre.trimmed();
    if (nombre.startsWith(QLatin1Char('[')) && nombre.endsWith(QLatin1Char(']')))
        nombre = nombre.mid(1, nombre.size() - 2);
    return nombre;
}

// Joins and groupings are shown whole, without paging.
inline bool sinPaginas(const QString& sql) {
    return tienePalabra(sql, QStringLiteral("join")) || tienePalabra(sql, QStringLiteral("group by"));
}

}  // namespace tvdbgrid
