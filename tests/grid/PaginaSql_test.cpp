/*
 * Checks, character by character, the SQL text the grid control builds for paging, sorting and
 * column aliases, with no database open. For a page, the statement, page size and page number go
 * in first, ArmarWhere takes out the condition and ArmarSqlPagina writes the derived table. For
 * aliases, CargarEquivalencias parses the current statement and has to run again after each new
 * one, before EquiCampo or AplicarEquivalencias looks anything up. Sorting starts from the grid's
 * current column and a direction, which ArmarOrden turns into an order clause.
 */
#include "Application.h"
#include "DB_Dll.h"
#include "GridFixture.h"
#include "TvDbGrid.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalBlocker>
#include <QStatusBar>

namespace {

// A control holding a statement as LoadTvDBGrid leaves it (two trailing blanks), without a database.
class PaginaSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        // The provider name selects the SQL dialect. It sits in the global DbPrincipal, so it is
        // set anew for each test, and OracleForm overrides it.
        DbPrincipal->gProveedor = QStringLiteral("SQLOLEDB");
        grid = std::make_unique<TvDbGrid>();
    }
    void TearDown() override {
        grid.reset();
        LiberarBasesDeDatos();
    }
    void Sentencia(const QString& sql) { grid->Setsql(sql + QStringLiteral(" ")); }
    void Pagina(const QString& n) {
        // Clearing, adding and selecting would each emit change signals and run whatever the
        // control has connected to them. The block lasts until the function returns.
        QSignalBlocker bloqueo(grid->cboPagSelect);
        grid->cboPagSelect->clear();
        grid->cboPagSelect->addItem(n);
        grid->cboPagSelect->setCurrentIndex(0);
    }
    std::unique_ptr<TvDbGrid> grid;
};

// Page 3 of 50 rows skips (3 - 1) * 50 = 100 keys, hence TOP 100 inside. The condition is needed
// twice: after WHERE in the key subquery, and after "and" in the page, which would otherwise
// return rows of other accounts. The statement's own ORDER BY Fecha is dropped; both levels sort
// by the key, so the skipped rows are the ones that come before the page.
TEST_F(PaginaSqlTest, SqlServerFormOfAPageWithTheStatementsOwnCondition) {
    Sentencia(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '1' ORDER BY Fecha"));
    grid->SetPageSize(50);
    Pagina(QStringLiteral("3"));
    grid->ArmarWhere();
    EXPECT_EQ(grid->CondicionWhere(), QStringLiteral("WHERE Cuenta = '1' "));
    EXPECT_EQ(
        grid->ArmarSqlPagina(),
        QStringLiteral(" FROM (SELECT TOP 50 *  FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP 100 ID FROM "
                       "MV_ASIENTOS WHERE Cuenta = '1'   Order by ID )  and Cuenta = '1'   Order by ID ) AS "
                       "Paginacion "));
}

// Page 1 skips (1 - 1) * 20 = 0 keys, and NOT IN over an empty set lets every row through. With no
// condition, neither the inner WHERE nor the outer "and" is written.
TEST_F(PaginaSqlTest, FirstPageSkipsNothingAndAnEmptyKeyBecomesIdForGood) {
    Sentencia(QStringLiteral("SELECT * FROM MA_CUENTAS"));
    grid->SetPageSize(20);
    grid->SetPrimaryKey(QString());
    Pagina(QStringLiteral("1"));
    grid->ArmarWhere();
    EXPECT_EQ(grid->CondicionWhere(), QString());
    EXPECT_EQ(grid->ArmarSqlPagina(),
              QStringLiteral(" FROM (SELECT TOP 20 *  FROM MA_CUENTAS WHERE ID NOT IN (SELECT "
                             "TOP 0 ID FROM MA_CUENTAS   Order by ID )   Order by ID ) AS Paginacion "));
    // Building the page stored the default key in the control, so later calls see ID too.
    EXPECT_EQ(grid->PrimaryKey(), QStringLiteral("ID"));
}

// An empty string means there is no paged form. The keywords are found in lower case as well.
TEST_F(PaginaSqlTest, JoinsAndGroupingsAreNotPaged) {
    for (const char* s :
         {"SELECT a.X FROM T a join U b on a.K = b.K", "SELECT X, COUNT(*) FROM T group by X"}) {
        Sentencia(QString::fromLatin1(s));
        Pagina(QStringLiteral("1"));
        EXPECT_EQ(grid->ArmarSqlPagina(), QString()) << s;
    }
}

// ROWNUM<=25 takes the place of TOP, and page 2 skips (2 - 1) * 25 = 25 keys. The sort comes from
// SetOrderBy with the key added at its end, and the derived table's name has no AS before it,
// which Oracle does not accept there.
TEST_F(PaginaSqlTest, OracleForm) {
    DbPrincipal->gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    Sentencia(QStringLiteral("SELECT * FROM MA_CUENTAS ORDER BY CODIGO"));
    grid->SetPageSize(25);
    grid->SetOrderBy(QStringLiteral(" Order by [CODIGO] Asc "));
    Pagina(QStringLiteral("2"));
    grid->ArmarWhere();
    EXPECT_EQ(
        grid->ArmarSqlPagina(),
        QStringLiteral(
            " FROM (SELECT *  FROM MA_CUENTAS WHERE ROWNUM<=25 AND ID NOT IN (SELECT ID FROM MA_CUENTAS "
            " WHERE  ROWNUM<=25  Order by [CODIGO] Asc , ID )   Order by [CODIGO] Asc , ID )  Paginacion "));
}

TEST_F(PaginaSqlTest, AliasesOfTheSelectList) {
    Sentencia(QStringLiteral("select a.Fecha as [Fecha], b.Importe as Total from T a join U b on a.K = b.K"));
    grid->CargarEquivalencias();
    const auto& pares = grid->Equivalencias();
    // Two aliases give three entries, because the list ends with an empty one.
    ASSERT_EQ(pares.size(), 3u);
    EXPECT_EQ(pares[0].Expresion, QStringLiteral("a.Fecha"));
    EXPECT_EQ(pares[0].Alias, QStringLiteral("[Fecha]"));
    EXPECT_EQ(pares[1].Expresion, QStringLiteral("b.Importe"));
    // An alias written without brackets is stored with them, so lookups use one form.
    EXPECT_EQ(pares[1].Alias, QStringLiteral("[Total]"));
    EXPECT_EQ(pares[2].Expresion, QString());
    // With false the lookup goes from alias to expression, with true the other way. Blanks inside
    // the brackets are ignored, and a name without a pair comes back unchanged.
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[ Total ]"), false), QStringLiteral("b.Importe"));
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[Otro]"), false), QStringLiteral("[Otro]"));
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("a.Fecha"), true), QStringLiteral("[Fecha]"));
    QString lista = QStringLiteral("[Fecha], [Total], [ID]");
    EXPECT_EQ(grid->AplicarEquivalencias(lista),
              QStringLiteral("a.Fecha as [Fecha], b.Importe as [Total], [ID]"));

    // Every computed column keeps its whole expression, whatever it holds.
    struct Caso {
        const char* sentencia;
        const char* alias;
        const char* expresion;
    } casos[] = {
        {"SELECT CONVERT(NVARCHAR,Fecha,103) AS [F], Cuenta FROM MV_ASIENTOS", "[F]",
         "CONVERT(NVARCHAR,Fecha,103)"},
        {"SELECT Cuenta, ISNULL(Detalle, 'sin detalle') as Det FROM MV_ASIENTOS", "[Det]",
         "ISNULL(Detalle, 'sin detalle')"},
        {"SELECT TOP 10 Importe * 2 + 1 AS Doble FROM MV_ASIENTOS", "[Doble]", "Importe * 2 + 1"},
        {"SELECT CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE FROM MV_ASIENTOS", "[DEBE]",
         "CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END"},
        {"SELECT CAST(NUMERO AS int) AS N, LEFT(Detalle, 3) + ' as x, y' AS [Corto] FROM MV_ASIENTOS",
         "[Corto]", "LEFT(Detalle, 3) + ' as x, y'"},
        {"SELECT CAST(NUMERO AS int) AS N FROM MV_ASIENTOS WHERE Detalle = 'a as b'", "[N]",
         "CAST(NUMERO AS int)"},
    };
    // Commas inside parentheses or quotes must not split an item, and an "as" inside CAST or a
    // literal must not count as an alias. TOP 10 is not part of the first column, so Doble yields
    // only Importe * 2 + 1.
    for (const Caso& c : casos) {
        Sentencia(QString::fromUtf8(c.sentencia));
        grid->CargarEquivalencias();
        EXPECT_EQ(grid->EquiCampo(QString::fromUtf8(c.alias), false), QString::fromUtf8(c.expresion))
            << c.sentencia;
    }
    Sentencia(QStringLiteral("SELECT CAST(NUMERO AS int) AS N FROM MV_ASIENTOS WHERE Detalle = 'a as b'"));
    grid->CargarEquivalencias();
    EXPECT_EQ(grid->Equivalencias().size(), 2u) << "a literal or a CAST holds no alias";
    // An item is replaced where it stands, not inside an expression put in before it.
    Sentencia(QStringLiteral("SELECT CONVERT(NVARCHAR, [Fecha], 103) AS [F], Fecha AS [Fecha] FROM T"));
    grid->CargarEquivalencias();
    // A bar separates items as a comma does and is kept. The blank after it ends up behind "as",
    // which explains the two blanks in the result.
    lista = QStringLiteral("[F]| [Fecha]");
    EXPECT_EQ(grid->AplicarEquivalencias(lista),
              QStringLiteral("CONVERT(NVARCHAR, [Fecha], 103) as [F]|[Fecha] as  [Fecha]"));

    Sentencia(QStringLiteral("select X as Y, Z from T"));
    grid->CargarEquivalencias();
    // Z has no alias and adds no entry: one pair for Y plus the closing one.
    ASSERT_EQ(grid->Equivalencias().size(), 2u);
    EXPECT_EQ(grid->Equivalencias()[0].Alias, QStringLiteral("[Y]"));

    // Two blanks before "as": the pair cannot be removed as written, and the parse still ends.
    Sentencia(QStringLiteral("select X  as Y from T"));
    grid->CargarEquivalencias();
    EXPECT_EQ(grid->Equivalencias().size(), 2u);

    Sentencia(QStringLiteral("select * from T"));
    grid->CargarEquivalencias();
    // Without aliases only the closing empty entry remains.
    EXPECT_EQ(grid->Equivalencias().size(), 1u);
}

// The key breaks ties in the key subquery and in the page alike; in the page's own statement the
// columns are the derived table's, so an alias converted to text does not decide the order.
TEST_F(PaginaSqlTest, TheKeyEndsEveryOrder) {
    // orden is the sort passed in, interno the result for the key subquery (false) and externo the
    // one for the page's own statement (true), where plain columns take the Paginacion prefix. A
    // sort that already names the key does not get it twice, and a CASE expression stays as
    // written, with only the key prefixed.
    struct Caso {
        const char* orden;
        const char* interno;
        const char* externo;
    } casos[] = {
        {"", " Order by ID ", " Order by Paginacion.ID "},
        {" Order by [Fecha] Asc ", " Order by [Fecha] Asc , ID ",
         " Order by Paginacion.[Fecha] Asc , Paginacion.ID "},
        {" Order by [Cuenta] Asc , [Fecha] Desc ", " Order by [Cuenta] Asc , [Fecha] Desc , ID ",
         " Order by Paginacion.[Cuenta] Asc , Paginacion.[Fecha] Desc , Paginacion.ID "},
        {" Order by [ID] Desc ", " Order by [ID] Desc ", " Order by Paginacion.[ID] Desc "},
        {" ORDER BY Fecha", " ORDER BY Fecha , ID ", " ORDER BY Paginacion.Fecha , Paginacion.ID "},
        {" Order by CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END Desc ",
         " Order by CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END Desc , ID ",
         " Order by CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END Desc , Paginacion.ID "},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(grid->OrdenConClave(QString::fromUtf8(c.orden), false), QString::fromUtf8(c.interno));
        EXPECT_EQ(grid->OrdenConClave(QString::fromUtf8(c.orden), true), QString::fromUtf8(c.externo));
    }
}

// A column converted to text sorts by its value.
TEST_F(PaginaSqlTest, AConvertedColumnSortsByItsValue) {
    // Style 103 text starts with the day, so 01/02/2024 would sort before the earlier 15/01/2024.
    // Conversions to NVARCHAR or varchar are therefore reduced to their column, while the decimal
    // one keeps numeric order and stays whole.
    Sentencia(
        QStringLiteral("SELECT CONVERT(NVARCHAR,Fecha,103) AS [F], CONVERT(varchar(10), Vencimiento, 103) AS "
                       "V, CONVERT(decimal(14,2),Importe) AS I FROM MV_ASIENTOS"));
    grid->CargarEquivalencias();
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    g.SetCols(4);
    g.SetTextMatrix(0, 1, QStringLiteral("F"));
    g.SetTextMatrix(0, 2, QStringLiteral("V"));
    g.SetTextMatrix(0, 3, QStringLiteral("I"));
    const char* esperado[] = {" Order by Fecha Asc ", " Order by Vencimiento Asc ",
                              " Order by CONVERT(decimal(14,2),Importe) Asc "};
    // SetOrder is not called here, so each pass replaces the previous sort instead of adding to
    // it.
    for (int c = 1; c <= 3; ++c) {
        g.SetCol(c);
        grid->SetOrdenSent(1);  // sorted by this column
        grid->ArmarOrden();
        EXPECT_EQ(grid->OrderBy(), QString::fromUtf8(esperado[c - 1]));
    }
}

TEST_F(PaginaSqlTest, OrderByListMode) {
    Sentencia(QStringLiteral("SELECT * FROM MV_ASIENTOS"));
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    g.SetCols(3);
    g.SetTextMatrix(0, 1, QStringLiteral("Cuenta"));
    g.SetTextMatrix(0, 2, QStringLiteral("Fecha"));
    // In this mode sorts add up, and the steps below depend on each other. Direction 1 is Asc and
    // 2 is Desc. Sorting again by Cuenta removes its old entry and puts it last, after Fecha,
    // which leaves two blanks behind "by"; repeating the same step changes nothing.
    grid->SetOrder(2);
    struct Paso {
        int col;
        short sentido;
        const char* orden;
    } pasos[] = {{1, 1, " Order by [Cuenta] Asc "},
                 {2, 2, " Order by [Cuenta] Asc , [Fecha] Desc "},
                 {1, 2, " Order by  [Fecha] Desc , [Cuenta] Desc "},
                 {1, 2, " Order by  [Fecha] Desc , [Cuenta] Desc "}};
    for (const Paso& p : pasos) {
        g.SetCol(p.col);
        grid->SetOrdenSent(p.sentido);
        grid->ArmarOrden();
        EXPECT_EQ(grid->OrderBy(), QString::fromUtf8(p.orden));
    }
    EXPECT_EQ(grid->StatusBar1->currentMessage(),
              QStringLiteral(" Orden:  Order by  [Fecha] Desc , [Cuenta] Desc "));
    // Direction 0 empties the whole list, not just the current column's entry, and the status bar
    // keeps only its label.
    grid->SetOrdenSent(0);
    grid->ArmarOrden();
    EXPECT_EQ(grid->OrderBy(), QString());
    EXPECT_EQ(grid->StatusBar1->currentMessage(), QStringLiteral(" Orden: "));
}

}  // namespace
