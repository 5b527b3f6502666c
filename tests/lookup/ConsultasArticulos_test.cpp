/*
 * Checks the functions that turn an article lookup into SQL text, without a fixture or a database:
 * strings go in and the returned strings are compared. The small steps come first (quoting,
 * choosing the stock view, moving columns and conditions onto the aliases A and S), then the whole
 * statement that combines them. Whole strings are compared exactly, so a change in blanks fails
 * here even when the SQL means the same.
 */
#include "ConsultasArticulos.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsultasArticulos, ComillasYVistaDeStock) {
    // A quote inside a SQL literal is written twice; a text without quotes comes back as it was.
    EXPECT_EQ(ComillasSQL(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    EXPECT_EQ(ComillasSQL(QStringLiteral("tornillo")), QStringLiteral("tornillo"));
    // The table name is matched trimmed and in any case. A single column, descmarca, is enough to
    // rule the view out for a table that otherwise qualifies.
    EXPECT_TRUE(PuedeUsarVistaStock(QStringLiteral(" stk_ma_articulos "), QStringLiteral("A,B")));
    EXPECT_FALSE(PuedeUsarVistaStock(QStringLiteral("STK_MA_ARTICULOS"), QStringLiteral("A,descmarca,B")));
    EXPECT_FALSE(PuedeUsarVistaStock(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("A,B")));
    EXPECT_TRUE(OpcionesSetSQL().endsWith(QStringLiteral("SET NUMERIC_ROUNDABORT OFF; ")));
}

TEST(ConsultasArticulos, ColumnasYCondicionesSobreLosAlias) {
    // Article columns go to alias A, Deposito and Stock to alias S, where a missing stock row
    // reads as 0. The empty entry between the two commas is dropped and SUM(x) passes through
    // without an alias.
    EXPECT_EQ(
        AliasColumnasArticulo(
            QStringLiteral("STK_MA_ARTICULOS.IdArticulo, Descripcion,,Deposito,Stock,PuntoPedido,SUM(x)")),
        QStringLiteral("A.IdArticulo,A.Descripcion,S.IdDeposito AS Deposito,ISNULL(CAST(S.CantidadUD AS "
                       "decimal(15,2)),0) AS Stock,A.PuntoPedido AS PuntoPedido,SUM(x)"));
    struct Caso {
        const char* condicion;
        const char* sinDeposito;
        const char* deposito;
    };
    // The deposit condition leaves the WHERE text together with the AND beside it, whichever side
    // it stood on, and comes back from the second function ready to follow the join's ON.
    const Caso casos[] = {
        {"(DEPOSITO = 1) AND SUSPENDIDO = 0", "SUSPENDIDO = 0", " AND (S.IdDeposito = 1)"},
        {"SUSPENDIDO = 0 AND (Deposito = 2)", "SUSPENDIDO = 0", " AND (S.IdDeposito = 2)"},
        {"V_MA_ARTICULOS.SUSPENDIDO = 0", "A.SUSPENDIDO = 0", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.condicion);
        EXPECT_EQ(AliasCondicionArticulo(QString::fromLatin1(c.condicion)),
                  QString::fromLatin1(c.sinDeposito));
        EXPECT_EQ(CondicionDeposito(QString::fromLatin1(c.condicion)), QString::fromLatin1(c.deposito));
    }
}

TEST(ConsultasArticulos, ConsultaDeStockCompleta) {
    const QString columnas = QStringLiteral("IdArticulo,Descripcion,Stock");
    // The deposit belongs in ON: in WHERE it would drop the articles without a stock row, which
    // the LEFT JOIN keeps. It was the whole condition, so nothing follows the LIKE.
    EXPECT_EQ(
        ArmarConsultaArticulosStock(1000, columnas, QString(), QStringLiteral("Descripcion"),
                                    QStringLiteral(" tornillo 8 "), QStringLiteral("(DEPOSITO = 1)"), true),
        QStringLiteral(
            "SELECT TOP 1000 A.IdArticulo,A.Descripcion,ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) "
            "AS Stock FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON "
            "A.IDARTICULO = S.IDArticulo AND (S.IdDeposito = 1) WHERE A.Descripcion LIKE "
            "'%tornillo%8%'"));
    // Without contains mode the outer blanks still go, but the inner one is kept and the only
    // wildcard is the one at the end.
    EXPECT_TRUE(ArmarConsultaArticulosStock(1000, columnas, QString(), QStringLiteral("Descripcion"),
                                            QStringLiteral(" tornillo 8 "), QStringLiteral("(DEPOSITO = 1)"),
                                            false)
                    .endsWith(QStringLiteral(" WHERE A.Descripcion LIKE 'tornillo 8%'")));
    // The rest of the condition stays in WHERE on alias A; a quote in the text is doubled.
    EXPECT_TRUE(ArmarConsultaArticulosStock(5, columnas, QString(),
                                            QStringLiteral("STK_MA_ARTICULOS.Descripcion"),
                                            QStringLiteral("d'or"), QStringLiteral("SUSPENDIDO = 0"), false)
                    .endsWith(QStringLiteral(" WHERE A.Descripcion LIKE 'd''or%' AND SUSPENDIDO = 0")));
    // Typed wildcards and the class bracket mean themselves; in contains mode the blanks do not.
    EXPECT_TRUE(ArmarConsultaArticulosStock(5, columnas, QString(), QStringLiteral("Descripcion"),
                                            QStringLiteral("50% [a]_b"), QString(), true)
                    .endsWith(QStringLiteral(" WHERE A.Descripcion LIKE '%50[%]%[[]a][_]b%'")));
    // Prefix mode escapes too: with a bare underscore, "10_" would also find "10A".
    EXPECT_TRUE(ArmarConsultaArticulosStock(5, columnas, QString(), QStringLiteral("Descripcion"),
                                            QStringLiteral("10_"), QString(), false)
                    .endsWith(QStringLiteral(" WHERE A.Descripcion LIKE '10[_]%'")));
}

}  // namespace
