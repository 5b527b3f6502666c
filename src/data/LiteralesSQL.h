#pragma once

#include <QString>
#include <functional>

// Where the program's own SQL ends and quoted text begins: '...' literals (an apostrophe inside is
// written twice) are a value somebody typed or stored, and comments are nobody's code; neither
// holds a table name or a marker. Bracketed and double-quoted names are code, read as the server
// reads them, so an apostrophe inside one opens no literal. Anything left open runs to the end of
// the text.
namespace literales_sql {

// `texto` with `cambiar` applied to every stretch outside the literals and comments; those are
// kept as they are.
QString FueraDeLiterales(const QString& texto, const std::function<QString(const QString&)>& cambiar);

// True when `buscado` (any case) stands in the text outside every literal and comment.
bool ContieneFueraDeLiterales(const QString& texto, const QString& buscado);

// Whether the administrator's marker "@Admin_" (any case) stands outside the literals and comments.
bool TieneMarcaAdmin(const QString& texto);

// Every "@Admin_" (any case) outside the literals and comments removed.
QString QuitarMarcaAdmin(const QString& texto);

// What the user typed, as a LIKE pattern that matches only itself: the wildcards "%" and "_" and the
// class bracket "[" are each written as a one-character class ("10_" finds "10_", not "101").
// Doubling apostrophes is the caller's, as for any literal.
QString PatronLiteral(const QString& texto);

}  // namespace literales_sql
