/*
 * Collects column names and SQL-ready values one at a time and turns them into INSERT or UPDATE
 * text. AgregarCampoSQL fills the shared list, starting with a call that has nuevo set;
 * ArmarSentenciaSQL or ArmarValues then joins it and may clear it. Names and values share one
 * entry per field, so both lists come out in the same order.
 */
#include "CamposSQL.h"

#include "DB_Dll.h"
#include "Strings.h"

// Starts undimensioned, so appending before a first call with nuevo raises error 9.
ArregloCamposSQL CamposSQL;

namespace {

// Turns an undimensioned list into error 9 instead of dereferencing an empty optional.
std::vector<CampoSQL>& dimensionado(ArregloCamposSQL& campos) {
    if (!campos) vb::Raise(vb::err::SubscriptOutOfRange);
    return *campos;
}

QString nombres(const std::vector<CampoSQL>& campos) {
    QStringList lista;
    for (const CampoSQL& c : campos) lista << c.Campo;
    return lista.join(QLatin1Char(','));
}

QString valores(const std::vector<CampoSQL>& campos) {
    QStringList lista;
    for (const CampoSQL& c : campos) lista << c.Valor;
    return lista.join(QLatin1Char(','));
}

}  // namespace

void AgregarCampoSQL(const QString& campo, const QString& valor, const QString& tipo, bool nuevo) {
    // Either branch leaves a fresh last entry, which makes back() valid below.
    if (nuevo)
        CamposSQL = std::vector<CampoSQL>(1);
    else
        dimensionado(CamposSQL).emplace_back();
    CampoSQL& entrada = CamposSQL->back();
    entrada.Campo = campo;
    if (vb::StrComp(valor, QStringLiteral("NULL"), vb::vbTextCompare) == 0) {
        entrada.Valor = QStringLiteral("Null");
        // Null skips SQLValue, so it is never quoted, even for a text field.
        return;
    }
    // A quoted value keeps its apostrophes (SQLValue doubles them); in a bare value an apostrophe
    // could only open a literal, so it is dropped there.
    const QString texto = tipo == QLatin1String("'") ? valor : QString(valor).remove(QLatin1Char('\''));
    entrada.Valor = DbPrincipal->SQLValue(vb::Variant(texto), tipo).toString();
}

void ArmarSentenciaSQL(ArregloCamposSQL& campos, QStringList& sentencias, const QString& tabla, bool esUpdate,
                       QString& condicion, bool conservarCampos) {
    const std::vector<CampoSQL>& lista = dimensionado(campos);
    QString sentencia;
    if (esUpdate) {
        QStringList asignaciones;
        for (const CampoSQL& c : lista) asignaciones << c.Campo + QStringLiteral(" = ") + c.Valor;
        // The caller's string is changed too: "ID = 5" comes back as " WHERE ID = 5".
        if (vb::InStr(condicion, QStringLiteral("WHERE"), vb::vbTextCompare) == 0)
            condicion = QStringLiteral(" WHERE ") + condicion;
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") +
                    asignaciones.join(QLatin1Char(',')) + QStringLiteral(" ") + condicion;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" ") + QStringLiteral("(") +
                    nombres(lista) + QStringLiteral(")") + QStringLiteral(" VALUES (") + valores(lista) +
                    QStringLiteral(")");
    }
    sentencias << sentencia << QString();
    // This replaces the vector that lista refers to, so lista must not be used afterwards.
    if (!conservarCampos) campos = std::vector<CampoSQL>(1);
}

void ArmarValues(QString& texto, ArregloCamposSQL& campos, bool borrarCampos) {
    const std::vector<CampoSQL>& lista = dimensionado(campos);
    texto += QStringLiteral("(") + nombres(lista) + QStringLiteral(")") + QStringLiteral(" VALUES (") +
             valores(lista) + QStringLiteral(")");
    // Back to undimensioned: the next field must be added with nuevo.
    if (borrarCampos) campos.reset();
}
