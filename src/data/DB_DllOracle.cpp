/*
 * Rewrites SQL Server statements into Oracle syntax by plain text replacement, without parsing.
 * ORACLE_Dicc applies a full chain of rewrites, while AdaptarSQLMotor handles just a lone word or
 * a TOP clause followed by "*". Each returns its input unchanged unless a connection string names
 * Oracle: the first looks at its own object's string, the second at DbPrincipal's. The steps of
 * the chain depend on their order, since some search for text that an earlier one produced.
 */
#include "AdaptarSQLMotor.h"
#include "DB_Dll.h"

#include "ClsFunciones.h"
#include "Conversions.h"
#include "Strings.h"

namespace {

const QString kMascara = QStringLiteral("DD/MM/YYYY");

bool nombreSigue(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@') ||
           c == QLatin1Char('$');
}

// 1-based position of the first "TOP" that stands as a word and is followed by a blank; 0 when
// there is none. A name that merely holds the three letters (STOPPED, LAPTOP) is not a TOP clause.
int posicionTop(const QString& texto) {
    int desde = 1;
    for (;;) {
        const int p = vb::InStr(desde, texto, QStringLiteral("top "), vb::vbTextCompare);
        if (p == 0) return 0;
        // p is 1-based and at() is 0-based, so p - 2 is the character before the match. In "LAPTOP
        // x" the match is at 4 and the "P" before it rejects it; the search resumes at 5.
        if (p == 1 || !nombreSigue(texto.at(p - 2))) return p;
        desde = p + 1;
    }
}

QString reemplazar(const QString& texto, const QString& de, const QString& a) {
    return vb::Replace(texto, de, a, 1, -1, vb::vbTextCompare);
}

bool nombraOracle(const QString& conexion) {
    return vb::InStr(conexion, QStringLiteral("ORACLE"), vb::vbTextCompare) > 0;
}

bool unaPalabra(const QString& texto) {
    // A text of at most one word is treated as a bare function name, not as a statement.
    return ClsFunciones().ContarPalabras(texto) <= 1;
}

QString palabraSola(const QString& texto) {
    return vb::UCase(texto) == QLatin1String("LEN") ? QStringLiteral("LENGTH") : texto;
}

// TOP n becomes a ROWNUM limit placed after the WHERE clause and before the grouping or ordering.
QString topARownum(const QString& entrada) {
    // Apart from extra blanks, "SELECT TOP 5 A FROM T WHERE B=1 ORDER BY A" becomes "SELECT A FROM
    // T WHERE B=1 AND ROWNUM <= 5 ORDER BY A".
    const int p = posicionTop(entrada);
    if (p == 0) return entrada;
    const QString antes = vb::Left(entrada, p - 1);
    const QString resto = vb::Trim(vb::Mid(entrada, p + 3));
    const int blanco = vb::InStr(resto, QStringLiteral(" "));
    // A TOP with nothing after its count has no body to rebuild, so it raises an error.
    if (blanco == 0)
        vb::Raise(vb::err::InvalidCall, QStringLiteral("ORACLE_Dicc"),
                  QStringLiteral("TOP sin cantidad de filas: ") + entrada);
    const QString cantidad = vb::Left(resto, blanco - 1);
    QString cuerpo = vb::Mid(resto, blanco + 1);

    QString grupo;
    QString orden;
    // The tail from GROUP BY on already includes any ORDER BY behind it, so ORDER BY is looked up
    // separately only when there is no grouping.
    if (const int g = vb::InStr(entrada, QStringLiteral(" GROUP BY "), vb::vbTextCompare); g > 0)
        grupo = vb::Mid(entrada, g);
    else if (const int o = vb::InStr(entrada, QStringLiteral("ORDER BY "), vb::vbTextCompare); o > 0)
        orden = vb::Mid(entrada, o);
    const QString limite = vb::InStr(entrada, QStringLiteral(" WHERE "), vb::vbTextCompare) > 0
                               ? QStringLiteral(" AND ROWNUM <= ") + cantidad
                               : QStringLiteral(" WHERE ROWNUM <= ") + cantidad;
    // The tail is added again after the limit, so it must leave cuerpo first or it would appear
    // twice. It is trimmed because resto was: blanks at the end of entrada would otherwise prevent
    // the match.
    if (!vb::Trim(grupo).isEmpty()) cuerpo = reemplazar(cuerpo, vb::Trim(grupo), QStringLiteral(" "));
    if (!vb::Trim(orden).isEmpty()) cuerpo = reemplazar(cuerpo, vb::Trim(orden), QStringLiteral(" "));
    return antes + QStringLiteral(" ") + cuerpo + QStringLiteral(" ") + limite + QStringLiteral(" ") + grupo +
           QStringLiteral(" ") + orden;
}

// Quoted literals that read as dates become TO_DATE calls with the fixed mask.
QString fechasATexto(const QString& previo) {
    // Positions are taken from previo and edits go to resultado, so the growing text never shifts
    // the scan.
    QString resultado = previo;
    int desde = 1;
    for (;;) {
        const int abre = vb::InStr(desde, previo, QStringLiteral("'"));
        if (abre == 0) break;
        const int cierra = vb::InStr(abre + 1, previo, QStringLiteral("'"));
        if (cierra == 0)
            vb::Raise(vb::err::InvalidCall, QStringLiteral("ORACLE_Dicc"),
                      QStringLiteral("Comillas sin cerrar: ") + previo);
        const QString literal = vb::Mid(previo, abre + 1, cierra - abre - 1);
        if (vb::IsDate(vb::Variant(literal))) {
            const QString fecha =
                vb::CDate(vb::Variant(literal)).date().toString(QStringLiteral("dd/MM/yyyy"));
            // Replaces every copy of the literal at once, so a date that occurs twice, or already
            // stands inside TO_DATE, gets wrapped again.
            resultado = reemplazar(resultado, QStringLiteral("'") + literal + QStringLiteral("'"),
                                   QStringLiteral("TO_DATE('") + fecha + QStringLiteral("','") + kMascara +
                                       QStringLiteral("')"));
        }
        desde = cierra + 1;
        if (desde > previo.size()) break;
    }
    const QString doble = QStringLiteral("TO_DATE(TO_DATE(");
    const QString mascaraDoble = QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')");
    // Undoes the double wrapping: TO_DATE(TO_DATE('15/02/2024','DD/MM/YYYY'),'DD/MM/YYYY') shrinks
    // to TO_DATE('15/02/2024','DD/MM/YYYY'). It repeats because a literal may be wrapped more than
    // twice.
    while (vb::InStr(resultado, doble, vb::vbTextCompare) > 0) {
        resultado = reemplazar(resultado, doble, QStringLiteral("TO_DATE("));
        resultado = reemplazar(resultado, mascaraDoble, QStringLiteral("'DD/MM/YYYY')"));
    }
    return resultado;
}

// "= ''" after the first WHERE: Oracle stores the empty text as NULL.
QString vaciosANulos(const QString& texto) {
    const int p = vb::InStr(texto, QStringLiteral("WHERE "), vb::vbTextCompare);
    if (p == 0) return texto;
    // Text before WHERE is left alone, so in "UPDATE T SET A='' WHERE B=''" the assignment stays
    // and only the condition becomes IS NULL.
    QString cola = vb::Mid(texto, p);
    cola = reemplazar(cola, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    cola = reemplazar(cola, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
    return vb::Left(texto, p - 1) + cola;
}

// Style 103 of a CONVERT already turned into TO_CHAR becomes the date mask.
QString estilo103(QString texto) {
    int desde = 1;
    for (;;) {
        if (desde > texto.size()) break;
        const int p = vb::InStr(desde, texto, QStringLiteral("103"));
        if (p == 0) break;
        const int parentesis = vb::InStrRev(texto, QStringLiteral("("), p);
        // "TO_CHAR(" has 8 characters, so its parenthesis cannot stand earlier than position 8. In
        // "TO_CHAR(F,103)" the parenthesis is at 8 and the 103 at 11, giving
        // "TO_CHAR(F,'DD/MM/YYYY')".
        if (parentesis >= 8 &&
            vb::Mid(texto, parentesis - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0)
            texto = vb::Left(texto, p - 1) + QStringLiteral("'") + kMascara + QStringLiteral("'") +
                    vb::Mid(texto, p + 3);
        desde = p + 3;
    }
    return texto;
}

}  // namespace

QString DB_Dll::ORACLE_Dicc(const QString& valor) {
    if (!nombraOracle(gConnString)) return valor;
    if (unaPalabra(valor)) return palabraSola(valor);

    QString t = topARownum(valor);
    // The leading blank protects names that merely end in LEN; up to four blanks before the
    // parenthesis are accepted.
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        t = reemplazar(t, QString::fromLatin1(len), QStringLiteral(" LENGTH("));
    t = reemplazar(t, QStringLiteral("["), QStringLiteral("\""));
    t = reemplazar(t, QStringLiteral("]"), QStringLiteral("\""));
    t = fechasATexto(t);
    t = reemplazar(t, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    // Must run before estilo103, which recognises a style number only inside TO_CHAR(.
    t = reemplazar(t, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    t = reemplazar(t, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    t = vaciosANulos(t);
    t = estilo103(t);
    t = reemplazar(t, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    t = reemplazar(t, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return t;
}

QString AdaptarSQLMotor(const QString& sentencia) {
    if (vb::InStr(DbPrincipal->gConnString, QStringLiteral("oracle"), vb::vbTextCompare) == 0)
        return sentencia;
    if (unaPalabra(sentencia)) return palabraSola(sentencia);
    const int p = posicionTop(sentencia);
    if (p == 0) return sentencia;
    const QString antes = vb::Left(sentencia, p - 1);
    const QString resto = vb::Mid(sentencia, p + 3);
    // Whatever stands between TOP and the first "*" is taken as the row count. "SELECT TOP 5 *
    // FROM T" becomes "SELECT * FROM T WHERE ROWNUM <= 5", give or take blanks. The limit goes at
    // the very end, so callers must pass a statement without its own WHERE or ORDER BY.
    const int asterisco = vb::InStr(resto, QStringLiteral("*"));
    if (asterisco == 0)
        vb::Raise(vb::err::InvalidCall, QStringLiteral("AdaptarSQLMotor"),
                  QStringLiteral("TOP sin \"*\": ") + sentencia);
    return antes + QStringLiteral(" * ") + vb::Mid(resto, asterisco + 1) +
           QStringLiteral(" WHERE ROWNUM <= ") + vb::Left(resto, asterisco - 1);
}
