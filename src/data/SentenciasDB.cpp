/*
 * Builds SQL statement texts and hands them back as strings; nothing is run here. The row lookups
 * turn the type code into text and choose from it how the searched value is written: quoted text,
 * date, number, or, for other codes, whatever the value itself looks like. Only that value is made
 * into a literal. Table names, field names, column types and conditions go in as received, so
 * callers must pass valid SQL for them.
 */
#include "SentenciasDB.h"

#include "ClsFunciones.h"
#include "Conversions.h"
#include "Strings.h"

#include <QRegularExpression>

namespace sentencias {

namespace {

// Carries a blank on both sides, so it can follow a table name directly and be followed by a
// clause.
const QString kNolock = QStringLiteral(" with(nolock) ");

QString codigo(const vb::Variant& tipo) {
    return vb::Trim(ClsFunciones().ValorATexto(tipo));
}

bool esNumero(const QString& codigoTipo) {
    return codigoTipo == QLatin1String("3") || codigoTipo == QLatin1String("4") ||
           codigoTipo == QLatin1String("5");
}

// The whole trimmed text must be a number with "." as decimal sign: "12", "-3.5", ".5" and "1e3"
// match, while "1,5", "12 a" and an empty text do not and end up quoted.
bool pareceNumero(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return numero.match(vb::Trim(texto)).hasMatch();
}

// A date for the WHERE clause: Jet reads #...#, every other engine a quoted text.
QString fechaSQL(const QString& valor, bool jet) {
    const QString v = vb::Trim(valor);
    // On Jet a text that is not a date falls through to the quoted form, so the "#" marks only
    // ever enclose something IsDate accepts.
    if (jet && vb::IsDate(vb::Variant(v))) return QStringLiteral("#") + v + QStringLiteral("#");
    return Entrecomillar(v);
}

// A value of a type without delimiters: a number stays as written; anything else is quoted, so
// a typed text never reaches the statement as SQL words.
QString valorSinDelimitar(const QString& valor) {
    return pareceNumero(valor) ? valor : Entrecomillar(valor);
}

// The result starts with its own blank, so it can be joined straight to the table name.
QString condicionWhere(const std::optional<QString>& condicion) {
    if (!condicion || vb::Trim(*condicion).isEmpty()) return {};
    return QStringLiteral(" WHERE ") + vb::Trim(*condicion);
}

}  // namespace

// Without ValorDefault the statement ends after the null clause. Otherwise a constraint named
// after table and field is added: "Clientes", "Saldo", "money", not null and 1.5 give "ALTER TABLE
// dbo.Clientes ADD Saldo money Not Null  CONSTRAINT DF_Clientes_Saldo DEFAULT (1.5)".
QString SentenciaAgregarCampo(const QString& Tabla, const QString& Campo, const QString& Tipo,
                              bool PermiteNulos, const std::optional<vb::Variant>& ValorDefault) {
    QString sentencia = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                        QStringLiteral(" ") + Tipo +
                        (PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "));
    if (!ValorDefault) return sentencia;
    QString valor;
    // A Null inside the Variant is an explicit DEFAULT (NULL), unlike an absent optional, which
    // writes no constraint at all.
    if (ValorDefault->isNull()) {
        valor = QStringLiteral("NULL");
    } else {
        valor = ValorDefault->toString();
        // Only numbers have their comma changed to a point; a text default such as 'a,b' must keep
        // it.
        if (ValorDefault->isNumeric() && ValorDefault->type() != vb::Variant::Type::Boolean)
            valor.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return sentencia + QStringLiteral(" CONSTRAINT DF_") + vb::Trim(Tabla) + QStringLiteral("_") +
           vb::Trim(Campo) + QStringLiteral(" DEFAULT (") + valor + QStringLiteral(")");
}

// O'Brien becomes 'O''Brien', and an empty text becomes ''.
QString Entrecomillar(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("'") + t + QStringLiteral("'");
}

// CStr may write a decimal comma, which SQL would read as a separator, hence the replacement.
QString NumeroSQL(const QString& texto) {
    return vb::Trim(vb::CStr(vb::Variant(vb::Val(texto)))).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString SentenciaExiste(bool conTop, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                        const vb::Variant& Tipodato, const QString& Condicion, bool jet) {
    const QString inicio = conTop ? QStringLiteral("SELECT TOP 1 * FROM ") : QStringLiteral("SELECT * FROM ");
    // ExisteEnTablaST writes one blank more after the lock hint.
    const QString hint = conTop ? kNolock : kNolock + QStringLiteral(" ");
    // A condition that is not blank replaces the search by value: Campo, ValorBuscado and Tipodato
    // are then ignored.
    if (!vb::Trim(Condicion).isEmpty()) {
        // The condition may bring its own WHERE, recognised in upper or lower case but only with a
        // blank on each side.
        const QString s = vb::InStr(Condicion, QStringLiteral(" WHERE "), vb::vbTextCompare) > 0
                              ? QStringLiteral(" ")
                              : QStringLiteral(" WHERE ");
        return inicio + Tabla + hint + s + Condicion;
    }
    const QString tipo = codigo(Tipodato);
    const QString donde = inicio + Tabla + hint + QStringLiteral(" WHERE ") + Campo;
    if (tipo == QLatin1String("8") || tipo.isEmpty()) {
        // With conTop both sides are compared trimmed, so " A1 " finds "A1"; without it the value
        // goes in with its blanks.
        if (conTop)
            return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + kNolock +
                   QStringLiteral(" WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
                   Entrecomillar(vb::Trim(ValorBuscado));
        return donde + QStringLiteral(" =") + Entrecomillar(ValorBuscado);
    }
    if (tipo == QLatin1String("7"))
        return donde + QStringLiteral(" = ") + fechaSQL(ValorBuscado, jet) + QStringLiteral(" ");
    if (esNumero(tipo)) return donde + QStringLiteral(" = ") + NumeroSQL(ValorBuscado);
    return donde + QStringLiteral(" = ") + valorSinDelimitar(ValorBuscado);
}

// Here the condition narrows the search by value instead of replacing it, so it must come without
// a WHERE of its own.
QString SentenciaDatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                            const vb::Variant& Tipodato, const QString& Condicion, bool UsaTrim, bool jet) {
    const QString z = vb::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" AND ");
    const QString inicio =
        QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + kNolock + QStringLiteral(" WHERE ");
    const QString tipo = codigo(Tipodato);
    // An empty type code does not count as text here, unlike in SentenciaExiste: it reaches the
    // last return, where "007" stays unquoted.
    if (tipo == QLatin1String("8")) {
        if (UsaTrim)
            return inicio + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
                   Entrecomillar(vb::Trim(ValorBuscado)) + QStringLiteral(" ") + z + Condicion;
        return inicio + Campo + QStringLiteral(" =") + Entrecomillar(ValorBuscado) + QStringLiteral(" ") + z +
               Condicion;
    }
    if (tipo == QLatin1String("7"))
        return inicio + Campo + QStringLiteral(" = ") + fechaSQL(ValorBuscado, jet) + QStringLiteral(" ") +
               z + Condicion;
    if (esNumero(tipo))
        return inicio + Campo + QStringLiteral(" = ") + NumeroSQL(ValorBuscado) + z + Condicion;
    return inicio + Campo + QStringLiteral(" = ") + valorSinDelimitar(ValorBuscado) + z + Condicion;
}

// With no matching rows MAX still returns one row, whose MAYOR is NULL; the same holds for MENOR
// in SentenciaMinimo.
QString SentenciaMaximo(const QString& QueTabla, const QString& QueCampo,
                        const std::optional<QString>& Condicion) {
    return QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla +
           condicionWhere(Condicion);
}

QString SentenciaMinimo(const QString& QueTabla, const QString& QueCampo,
                        const std::optional<QString>& Condicion) {
    return QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
           QStringLiteral(" ") + kNolock + condicionWhere(Condicion);
}

// Unlike SentenciaMaximo, this one adds the condition untrimmed.
QString SentenciaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    const QString k = vb::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condicion;
    return QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla + k;
}

}  // namespace sentencias
