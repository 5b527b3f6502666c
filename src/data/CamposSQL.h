#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One field of a statement being built: the column name as given and its value as SQL text.
struct CampoSQL {
    QString Campo;
    QString Valor;
};

// A dynamic array of fields: std::nullopt while undimensioned (never created, or erased).
using ArregloCamposSQL = std::optional<std::vector<CampoSQL>>;

// The field list shared by the statement builders and the audit rows; one statement is built at a
// time, from its first field to the build call.
extern ArregloCamposSQL CamposSQL;

// Adds one field to CamposSQL: nuevo starts a new list, otherwise the field is appended (error 9
// when the list was never created). A value reading "NULL" in any case becomes Null; any other is
// written by DbPrincipal.SQLValue with the type mark ("'" for texts).
void AgregarCampoSQL(const QString& campo, const QString& valor, const QString& tipo, bool nuevo);

// Appends to `sentencias` an INSERT (or, with esUpdate, an UPDATE with `condicion`, which gains
// " WHERE " in front when it has none) and then one empty element. Unless conservarCampos, the
// field list is left with a single empty entry.
void ArmarSentenciaSQL(ArregloCamposSQL& campos, QStringList& sentencias, const QString& tabla, bool esUpdate,
                       QString& condicion, bool conservarCampos);

// Appends "(names) VALUES (values)" to texto; borrarCampos erases the list.
void ArmarValues(QString& texto, ArregloCamposSQL& campos, bool borrarCampos);
