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
        DbPrincipal->gProveedor = QStringLiteral("SQLOLEDB");
        grid = std::make_unique<TvDbGrid>();
    }
    void TearDown() override {
        grid.reset();
        LiberarBasesDeDatos();
    }
    void Sentencia(const QString& sql) { grid->Setsql(sql + QStringLiteral(" ")); }
    void Pagina(const QString& n) {
        QSignalBlocker bloqueo(grid->cboPagSelect);
        grid->cboPagSelect->clear();
        grid->cboPagSelect->addItem(n);
        grid->cboPagSelect->setCurrentIndex(0);
    }
    std::unique_ptr<TvDbGrid> grid;
};

TEST_F(PaginaSqlTest, SqlServerFormOfAPageWithTheStatementsOwnCondition) {
    Sentencia(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '1' ORDER BY Fecha"));
    grid->SetPageSize(50);
    Pagina(QStringLiteral("3"));
    grid->ArmarWhere();
    EXPECT_EQ(grid->CondicionWhere(), QStringLiteral("WHERE Cuenta = '1' "));
    EXPECT_EQ(
        grid->ArmarSqlPagina(),
        QStringLiteral(" FROM (SELECT TOP 50 *  FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP 100 ID FROM "
                       "MV_ASIENTOS WHERE Cuenta = '1'  )  and Cuenta = '1'  ) AS Paginacion "));
}

TEST_F(PaginaSqlTest, FirstPageSkipsNothingAndAnEmptyKeyBecomesIdForGood) {
    Sentencia(QStringLiteral("SELECT * FROM MA_CUENTAS"));
    grid->SetPageSize(20);
    grid->SetPrimaryKey(QString());
    Pagina(QStringLiteral("1"));
    grid->ArmarWhere();
    EXPECT_EQ(grid->CondicionWhere(), QString());
    EXPECT_EQ(grid->ArmarSqlPagina(),
              QStringLiteral(" FROM (SELECT TOP 20 *  FROM MA_CUENTAS WHERE ID NOT IN (SELECT "
                             "TOP 0 ID FROM MA_CUENTAS  )  ) AS Paginacion "));
    EXPECT_EQ(grid->PrimaryKey(), QStringLiteral("ID"));
}

TEST_F(PaginaSqlTest, JoinsAndGroupingsAreNotPaged) {
    for (const char* s :
         {"SELECT a.X FROM T a join U b on a.K = b.K", "SELECT X, COUNT(*) FROM T group by X"}) {
        Sentencia(QString::fromLatin1(s));
        Pagina(QStringLiteral("1"));
        EXPECT_EQ(grid->ArmarSqlPagina(), QString()) << s;
    }
}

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
            " WHERE  ROWNUM<=25  Order by [CODIGO] Asc )   Order by [CODIGO] Asc )  Paginacion "));
}

TEST_F(PaginaSqlTest, AliasesOfTheSelectList) {
    Sentencia(QStringLiteral("select a.Fecha as [Fecha], b.Importe as Total from T a join U b on a.K = b.K"));
    grid->CargarEquivalencias();
    const auto& pares = grid->Equivalencias();
    ASSERT_EQ(pares.size(), 3u);
    EXPECT_EQ(pares[0].Expresion, QStringLiteral("[a.Fecha]"));
    EXPECT_EQ(pares[0].Alias, QStringLiteral("[Fecha]"));
    EXPECT_EQ(pares[1].Expresion, QStringLiteral("[b.Importe]"));
    EXPECT_EQ(pares[1].Alias, QStringLiteral("[Total]"));
    EXPECT_EQ(pares[2].Expresion, QString());
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[ Total ]"), false), QStringLiteral("[b.Importe]"));
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[Otro]"), false), QStringLiteral("[Otro]"));
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[a.Fecha]"), true), QStringLiteral("[Fecha]"));
    QString lista = QStringLiteral("[Fecha], [Total], [ID]");
    EXPECT_EQ(grid->AplicarEquivalencias(lista),
              QStringLiteral("[a.Fecha] as [Fecha], [b.Importe] as [Total], [ID]"));

    Sentencia(QStringLiteral("select X as Y, Z from T"));
    grid->CargarEquivalencias();
    ASSERT_EQ(grid->Equivalencias().size(), 2u);
    EXPECT_EQ(grid->Equivalencias()[0].Alias, QStringLiteral("[Y]"));

    // Two blanks before "as": the pair cannot be removed as written, and the parse still ends.
    Sentencia(QStringLiteral("select X  as Y from T"));
    grid->CargarEquivalencias();
    EXPECT_EQ(grid->Equivalencias().size(), 2u);

    Sentencia(QStringLiteral("select * from T"));
    grid->CargarEquivalencias();
    EXPECT_EQ(grid->Equivalencias().size(), 1u);
}

TEST_F(PaginaSqlTest, OrderByListMode) {
    Sentencia(QStringLiteral("SELECT * FROM MV_ASIENTOS"));
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    g.SetCols(3);
    g.SetTextMatrix(0, 1, QStringLiteral("Cuenta"));
    g.SetTextMatrix(0, 2, QStringLiteral("Fecha"));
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
    grid->SetOrdenSent(0);
    grid->ArmarOrden();
    EXPECT_EQ(grid->OrderBy(), QString());
    EXPECT_EQ(grid->StatusBar1->currentMessage(), QStringLiteral(" Orden: "));
}

}  // namespace
