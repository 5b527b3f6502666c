/*
 * Rewrites the pieces of an article search as SQL text and joins them into one SELECT over the
 * article view and its stock. The caller's columns, join, search field and condition are first
 * moved onto alias A, then the deposit group is cut from the condition and placed in the stock
 * join instead of the WHERE. Nothing is executed or stored here: each function depends only on its
 * arguments, and ArmarConsultaArticulosStock calls the others in turn.
 */
#include "ConsultasArticulos.h"

#include "LiteralesSQL.h"
#include "Strings.h"

#include <QStringList>

namespace {

QString reemplazar(const QString& texto, const QString& buscar, const QString& con) {
    return vb::Replace(texto, buscar, con, 1, -1, vb::vbTextCompare);
}

// Position (1-based) of "(DEPOSITO" and of the first ")" after it; 0 when missing.
void grupoDeposito(const QString& condicion, int& a, int& b) {
    a = vb::InStr(vb::UCase(condicion), QStringLiteral("(DEPOSITO"));
    b = a > 0 ? vb::InStr(a, condicion, QStringLiteral(")")) : 0;
}

}  // namespace

QString ComillasSQL(const QString& texto) {
    // Adds no enclosing quotes, so the caller must supply them: O'Neil becomes O''Neil.
    return vb::Replace(texto, QStringLiteral("'"), QStringLiteral("''"));
}

QString OpcionesSetSQL() {
    // SQL Server rejects a NOEXPAND read of an indexed view when the session's SET options differ
    // from those it requires.
    return QStringLiteral(
        "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; "
        "SET ARITHABORT ON; SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; ");
}

bool PuedeUsarVistaStock(const QString& tabla, const QString& columnas) {
    // The whole name must match after trimming, so a schema-qualified name gives false.
    if (vb::UCase(vb::Trim(tabla)) != QStringLiteral("STK_MA_ARTICULOS")) return false;
    for (const char* c : {"DescFamilia", "DescRubro", "DescMarca", "DescProveedor"})
        if (vb::InStr(columnas, QString::fromLatin1(c), vb::vbTextCompare) > 0) return false;
    return true;
}

QString QuitarPrefijoTabla(const QString& texto) {
    return reemplazar(reemplazar(texto, QStringLiteral("STK_MA_ARTICULOS."), QStringLiteral("A.")),
                      QStringLiteral("V_MA_ARTICULOS."), QStringLiteral("A."));
}

QString AliasColumnasArticulo(const QString& columnas) {
    QStringList salida;
    for (const QString& parte : vb::Split(columnas, QStringLiteral(","))) {
        const QString item = QuitarPrefijoTabla(vb::Trim(parte));
        if (item.isEmpty()) continue;
        // The special names match only as a whole item: "Stock" becomes the ISNULL expression,
        // while "STK_MA_ARTICULOS.Stock" is already "A.Stock" here and passes through unchanged.
        const QString clave = vb::UCase(item);
        if (clave == QStringLiteral("DEPOSITO"))
            salida << QStringLiteral("S.IdDeposito AS Deposito");
        else if (clave == QStringLiteral("STOCK"))
            salida << QStringLiteral("ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock");
        else if (clave == QStringLiteral("PUNTOPEDIDO"))
            salida << QStringLiteral("A.PuntoPedido AS PuntoPedido");
        else if (!item.contains(QLatin1Char('(')) && !item.contains(QLatin1Char('.')))
            salida << QStringLiteral("A.") + item;
        else
            salida << item;
    }
    return salida.join(QLatin1Char(','));
}

QString AliasCondicionArticulo(const QString& condicion) {
    QString c = condicion;
    int a = 0;
    int b = 0;
    grupoDeposito(c, a, b);
    if (a > 0) {
        // Removing the group leaves its connecting AND at one end: "(DEPOSITO=2) AND Activo=1"
        // becomes "AND Activo=1", and the next step reduces it to "Activo=1".
        if (b > 0) c = vb::Trim(vb::Left(c, a - 1) + vb::Mid(c, b + 1));
        if (vb::UCase(vb::Left(c, 4)) == QStringLiteral("AND ")) c = vb::Trim(vb::Mid(c, 5));
        if (vb::UCase(vb::Right(c, 4)) == QStringLiteral(" AND")) c = vb::Trim(vb::Left(c, vb::Len(c) - 4));
    }
    return QuitarPrefijoTabla(c);
}

QString CondicionDeposito(const QString& condicion) {
    int a = 0;
    int b = 0;
    grupoDeposito(condicion, a, b);
    if (a <= 0 || b <= 0) return QString();
    // The + 1 keeps both parentheses: "(DEPOSITO=2)" alone gives a = 1, b = 12 and a length of 12.
    const QString grupo = vb::Mid(condicion, a, b - a + 1);
    // As part of the LEFT JOIN's ON clause, the deposit limits the stock rows without dropping
    // articles that have none there; their Stock shows as 0.
    return QStringLiteral(" AND ") +
           reemplazar(grupo, QStringLiteral("Deposito"), QStringLiteral("S.IdDeposito"));
}

QString ArmarConsultaArticulosStock(long topFilas, const QString& columnas, const QString& textoJoin,
                                    const QString& campoBusqueda, const QString& texto,
                                    const QString& condicion, bool contiene) {
    const QString c = AliasColumnasArticulo(columnas);
    const QString j = QuitarPrefijoTabla(textoJoin);
    const QString w = AliasCondicionArticulo(condicion);
    const QString d = CondicionDeposito(condicion);
    // A typed "%" or "_" means itself; in contains mode the blanks are the wildcards.
    const QString t = literales_sql::PatronLiteral(ComillasSQL(vb::Trim(texto)));
    QString campo = QuitarPrefijoTabla(campoBusqueda);
    // IDArticulo exists in both A and S, so a bare field needs the alias to avoid an ambiguous
    // column.
    if (!campo.contains(QLatin1Char('.'))) campo = QStringLiteral("A.") + campo;
    // Blanks are replaced after PatronLiteral so that the added "%" stay wildcards: "tor 5"
    // searches '%tor%5%' in contains mode and 'tor 5%' otherwise.
    const QString prueba = contiene ? campo + QStringLiteral(" LIKE '%") +
                                          vb::Replace(t, QStringLiteral(" "), QStringLiteral("%")) +
                                          QStringLiteral("%'")
                                    : campo + QStringLiteral(" LIKE '") + t + QStringLiteral("%'");
    QString sql =
        QStringLiteral("SELECT TOP ") + QString::number(topFilas) + QStringLiteral(" ") + c +
        QStringLiteral(" FROM V_MA_ARTICULOS A WITH(NOLOCK) ") + j +
        QStringLiteral(" LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo") + d +
        QStringLiteral(" WHERE ") + prueba;
    // A condition holding only the deposit group is empty by now, and a bare AND would break the
    // statement.
    if (!vb::Trim(w).isEmpty()) sql += QStringLiteral(" AND ") + w;
    return sql;
}
