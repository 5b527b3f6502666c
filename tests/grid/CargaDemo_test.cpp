#include "GridFixture.h"

#include "App.h"
#include "ComboBox.h"
#include "Conversions.h"
#include "Globales.h"
#include "Teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gridtest {
namespace {

class CargaDemoTest : public GridDemoTest {
protected:
    void SetUp() override {
        GridDemoTest::SetUp();
        cuenta = Columna(QStringLiteral(
                             "SELECT TOP 1 Cuenta FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY COUNT(*) DESC"))
                     .value(0);
        total = Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                        QStringLiteral("'"));
        QObject::connect(grid.get(), &TvDbGrid::PaginaCargada, [this](qint32& p) { paginas << p; });
        QObject::connect(grid.get(), &TvDbGrid::MSFlexGridRowColChange, [this] { ++cambios; });
    }
    void Cargar(long tamano) {
        grid->SetPageSize(tamano);
        grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                     QStringLiteral("'"));
        grid->LoadTvDBGrid();
    }
    // The key of every row shown; a list that does not show its key gives each row's whole text.
    QSet<QString> Ids() {
        QSet<QString> ids;
        const vb::FlexGrid& g = *grid->MSFlexGrid1;
        const int c = ColumnaDe(QStringLiteral("ID"));
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList fila;
            for (int k = 1; k < g.Cols(); ++k) fila << g.TextMatrix(r, k);
            ids << (c > 0 ? g.TextMatrix(r, c) : fila.join(QLatin1Char('|')));
        }
        return ids;
    }
    QString cuenta;
    qint64 total = 0;
    QList<qint32> paginas;
    int cambios = 0;
};

TEST_F(CargaDemoTest, FirstAndLastPagesOfAnAccount) {
    ASSERT_GT(total, 120);
    Cargar(50);
    const int ultima = int((total + 49) / 50);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    EXPECT_EQ(grid->CantRegistros(), total);
    EXPECT_EQ(grid->UltimaPagina(), ultima);
    // The picker lists the pages near the current one and the last one, however many there are.
    EXPECT_EQ(grid->cboPagSelect->count(), std::min(ultima, 11) + (ultima > 11 ? 1 : 0));
    EXPECT_EQ(grid->cboPagSelect->itemText(grid->cboPagSelect->count() - 1), QString::number(ultima));
    EXPECT_EQ(g.Rows(), 51);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(50, 0), QStringLiteral("50"));
    EXPECT_EQ(grid->lblPaginas->text(), QStringLiteral(" Página 1 de %1").arg(ultima));
    EXPECT_EQ(grid->LblTotalReg->text(), QStringLiteral("Total Reg: 50"));
    EXPECT_EQ(grid->ColumnasFecha(), QStringLiteral("|2||10|"));
    EXPECT_EQ(grid->TablaBase(), QStringLiteral("MV_ASIENTOS"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Cuenta"));
    EXPECT_EQ(g.TextMatrix(1, 2), cuenta);
    EXPECT_TRUE(g.TextMatrix(1, 3).contains(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))))
        << g.TextMatrix(1, 3).toStdString();
    EXPECT_EQ(paginas, QList<qint32>{1});
    EXPECT_EQ(cambios, 0) << "loading and decorating a page moves no row for the host";
    QSet<QString> primera = Ids();

    grid->cmdSiguiente_Click();
    EXPECT_EQ(grid->PaginaActual(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("51"));
    EXPECT_FALSE(primera.intersects(Ids()));

    grid->cmdUltimo_Click();
    EXPECT_EQ(grid->PaginaActual(), ultima);
    EXPECT_EQ(g.Rows() - 1, total - 50 * (ultima - 1));
    EXPECT_EQ(g.TextMatrix(1, 0), QString::number(50 * (ultima - 1) + 1));
    EXPECT_EQ(paginas, (QList<qint32>{1, 2, ultima}));
    grid->cmdSiguiente_Click();  // beyond the last page: nothing
    EXPECT_EQ(paginas.size(), 3);
    EXPECT_EQ(cambios, 0);

    // The host's own moves are reported.
    g.SetRow(2);
    EXPECT_EQ(cambios, 1);
}

// Across all pages every row comes exactly once: with no sort chosen, and with a sort whose values
// repeat (many movements share a voucher type), where the key decides among equal values.
TEST_F(CargaDemoTest, EveryRowOnceAcrossThePages) {
    struct Caso {
        QString sql;
        long tamano;
        const char* orden;
    } casos[] = {
        {kMovimientos + QStringLiteral("fecha >= '01/01/2000'"), 5000, nullptr},
        {QStringLiteral("SELECT * FROM MV_ASIENTOS  WHERE fecha >= '01/01/2000'"), 5000, nullptr},
        {QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta + QStringLiteral("'"), 50,
         nullptr},
        {QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta + QStringLiteral("'"), 50,
         "TC"},
    };
    // Movements entered late, dated back: the order of dates is not the order of keys.
    Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Fecha = DATEADD(day, -400, Fecha) WHERE ID % 5 = 0"));
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString() + (c.orden ? " sorted" : ""));
        grid->SetPageSize(c.tamano);
        grid->Setsql(c.sql);
        grid->LoadTvDBGrid();
        const qint64 esperado =
            Escalar(QStringLiteral("SELECT COUNT(*) ") + c.sql.mid(c.sql.indexOf("FROM")));
        ASSERT_GT(esperado, 2 * c.tamano);
        const int orden = c.orden ? ColumnaDe(QString::fromLatin1(c.orden)) : -1;
        if (c.orden) {
            g.SetCol(orden);
            grid->ImgOrdenAsc_Click();
        }
        QSet<QString> vistos;
        qint64 filas = 0;
        QString anterior;
        for (qint32 p = 1; p <= grid->UltimaPagina(); ++p) {
            if (p > 1) grid->CargarPagina(p);
            ASSERT_EQ(grid->PaginaActual(), p);
            const QSet<QString> ids = Ids();
            EXPECT_FALSE(vistos.intersects(ids)) << "page " << p;
            vistos += ids;
            filas += g.Rows() - 1;
            for (int r = 1; orden > 0 && r < g.Rows(); ++r) {
                ASSERT_LE(anterior.compare(g.TextMatrix(r, orden), Qt::CaseInsensitive), 0) << p << "/" << r;
                anterior = g.TextMatrix(r, orden);
            }
        }
        EXPECT_EQ(filas, esperado);
        EXPECT_EQ(vistos.size(), esperado);
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// Page 1 of an ascending date sort holds the earliest movements in date order, not the texts
// "dd/mm/yyyy" in text order.
TEST_F(CargaDemoTest, ADateColumnSortsAsADate) {
    Cargar(long(total));  // one page holding every month of the account
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows() - 1, total);
    const QStringList esperadas =
        Columna(QStringLiteral("SELECT CONVERT(NVARCHAR, Fecha, 103) FROM MV_ASIENTOS WHERE Cuenta = '") +
                cuenta + QStringLiteral("' ORDER BY Fecha, ID"));
    for (const char* columna : {"Fecha", "Vencimiento"}) {
        SCOPED_TRACE(columna);
        g.SetCol(ColumnaDe(QString::fromLatin1(columna)));
        grid->ImgOrdenAsc_Click();
        const int c = ColumnaDe(QString::fromLatin1(columna));
        QDate antes;
        for (int r = 1; r < g.Rows(); ++r) {
            const QString t = g.TextMatrix(r, c);
            if (t.isEmpty()) continue;
            const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            ASSERT_TRUE(d.isValid()) << t.toStdString();
            ASSERT_GE(d, antes) << r;
            antes = d;
        }
    }
    g.SetCol(ColumnaDe(QStringLiteral("Fecha")));
    grid->ImgOrdenAsc_Click();
    QStringList fechas;
    for (int r = 1; r < g.Rows(); ++r) fechas << g.TextMatrix(r, ColumnaDe(QStringLiteral("Fecha")));
    EXPECT_EQ(fechas, esperadas);
    EXPECT_TRUE(dialogos.Shown().empty());
}

// A host statement whose select list computes columns (a conversion, ISNULL, arithmetic) is paged
// by their expressions: no error box, and twenty rows a page.
TEST_F(CargaDemoTest, AnySelectListIsPaged) {
    grid->SetPageSize(20);
    grid->SetPrimaryKey(QStringLiteral("ID"));
    grid->Setsql(QStringLiteral("SELECT ID, CONVERT(NVARCHAR,Fecha,103) AS [F], ISNULL(Detalle, '-') AS Det, "
                                "Importe * 2 AS Doble FROM MV_ASIENTOS WHERE Cuenta = '") +
                 cuenta + QStringLiteral("'"));
    grid->LoadTvDBGrid();
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 21);
    EXPECT_TRUE(grid->UltimaSentencia().contains(QStringLiteral("Paginacion")));
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[F]")), QStringLiteral("CONVERT(NVARCHAR,Fecha,103)"));
    const QSet<QString> primera = Ids();
    grid->CargarPagina(2);
    EXPECT_EQ(g.Rows(), 21);
    EXPECT_FALSE(primera.intersects(Ids()));

    // Sorted by the converted date: in date order.
    grid->CargarPagina(1);
    const int f = ColumnaDe(QStringLiteral("F"));
    g.SetCol(f);
    grid->ImgOrdenDesc_Click();
    EXPECT_EQ(g.TextMatrix(1, f), Columna(QStringLiteral("SELECT TOP 1 CONVERT(NVARCHAR,Fecha,103) FROM "
                                                         "MV_ASIENTOS WHERE Cuenta = '") +
                                          cuenta + QStringLiteral("' ORDER BY Fecha DESC"))
                                      .value(0));

    // Searched by a computed column.
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("F")));
    const QString fecha = g.TextMatrix(1, f);
    grid->txtBuscar->setText(fecha);
    grid->BuscarTexto();
    EXPECT_EQ(grid->CantRegistros(),
              Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                      QStringLiteral("' AND Fecha = '") + fecha + QStringLiteral("'")));
    EXPECT_TRUE(dialogos.Shown().empty());
}

// The query form's statement: debit and credit are CASE expressions under an alias, and every page
// statement must still run (no error box, no fallback to the whole statement).
TEST_F(CargaDemoTest, ComputedColumnsUnderAnAliasArePagedByTheirExpression) {
    grid->SetPageSize(50);
    grid->SetPrimaryKey(QStringLiteral("ID"));
    grid->Setsql(kMovimientos + QStringLiteral("Cuenta = '") + cuenta + QStringLiteral("'"));
    grid->LoadTvDBGrid();
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[DEBE]"), false),
              QStringLiteral("CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END"));
    EXPECT_EQ(grid->EquiCampo(QStringLiteral("[Suc]"), false), QStringLiteral("[SUCURSAL]"));
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 51);
    // The paging key is not a column of this list: not shown, not searched, not offered.
    EXPECT_EQ(g.Cols(), 14);
    EXPECT_EQ(ColumnaDe(QStringLiteral("ID")), -1);
    EXPECT_EQ(grid->CboFiltroCampo->findText(QStringLiteral("ID")), -1);
    QSet<QString> primera = Ids();
    const int debe = ColumnaDe(QStringLiteral("DEBE")), haber = ColumnaDe(QStringLiteral("HABER")),
              lado = ColumnaDe(QStringLiteral("DEBE-HABER"));
    ASSERT_GT(debe, 0);
    for (int r = 1; r < g.Rows(); ++r) {
        const bool esDebe = g.TextMatrix(r, lado) == QStringLiteral("D");
        EXPECT_EQ(vb::Val(g.TextMatrix(r, esDebe ? haber : debe)), 0.0) << r;
    }
    grid->CargarPagina(2);
    EXPECT_EQ(g.Rows(), 51);
    EXPECT_TRUE(primera.intersect(Ids()).isEmpty());
}

// The filter applies to the table itself, where a column's alias does not exist: a search names the
// aliased column by its select expression, and no error box appears.
TEST_F(CargaDemoTest, SearchOnAnAliasedColumnUsesItsExpression) {
    grid->SetPageSize(50);
    grid->SetPrimaryKey(QStringLiteral("ID"));
    grid->Setsql(
        QStringLiteral("SELECT Cuenta,TC,SUCURSAL as Suc,CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 "
                       "END AS DEBE,Detalle FROM MV_ASIENTOS  WHERE Cuenta = '") +
        cuenta + QStringLiteral("'"));
    grid->LoadTvDBGrid();
    const qint64 sucursal2 = Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") +
                                     cuenta + QStringLiteral("' AND SUCURSAL LIKE '%0002%'"));
    ASSERT_GT(sucursal2, 0);
    ASSERT_LT(sucursal2, total);
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("Suc")));
    grid->txtBuscar->setText(QStringLiteral("0002"));
    grid->BuscarTexto();
    EXPECT_EQ(grid->Filtro(), QStringLiteral(" CONVERT(NVARCHAR(MAX),[SUCURSAL]) LIKE '%0002%'"));
    EXPECT_EQ(grid->CantRegistros(), sucursal2);

    // Every column at once: the computed one is searched by its CASE expression.
    grid->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    grid->CboFiltroCampo->setCurrentIndex(0);
    grid->txtBuscar->setText(QStringLiteral("0002"));
    grid->BuscarTexto();
    EXPECT_TRUE(grid->Filtro().contains(QStringLiteral(
        " CONVERT(NVARCHAR(MAX),CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END) LIKE '%0002%'")))
        << grid->Filtro().toStdString();
    EXPECT_GE(grid->CantRegistros(), sucursal2);
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(CargaDemoTest, ShadingLeavesTheFirstRowCurrent) {
    grid->pColorIntercalado = true;
    Cargar(40);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 41);
    EXPECT_EQ(g.CellBackColorAt(40, 1), std::optional<qint32>(qint32(0x8000000F)));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(cambios, 0) << "a load opens no row";
}

TEST_F(CargaDemoTest, PageTotalsAndShading) {
    grid->pCamposTotalizar = QStringLiteral("IMPORTE");
    grid->pColorIntercalado = true;
    Cargar(40);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 42);
    const QStringList ids = QStringList(Ids().values()).filter(QRegularExpression(QStringLiteral("^\\d+$")));
    const double esperado =
        Escalar(QStringLiteral("SELECT SUM(IMPORTE) * 100 FROM MV_ASIENTOS WHERE ID IN (") +
                ids.join(QLatin1Char(',')) + QStringLiteral(")")) /
        100.0;
    const int c = ColumnaDe(QStringLiteral("IMPORTE"));
    const QString totalTexto = g.TextMatrix(41, c);
    EXPECT_EQ(totalTexto.size(), 15);
    EXPECT_NEAR(gFunciones->TextoANumero(totalTexto).toDouble(), esperado, 0.005) << totalTexto.toStdString();
    EXPECT_EQ(g.CellBackColorAt(41, c), std::optional<qint32>(0xFFFF));
    EXPECT_FALSE(g.CellBackColorAt(1, 1).has_value());
    EXPECT_EQ(g.CellBackColorAt(2, 1), std::optional<qint32>(qint32(0x8000000F)));
    EXPECT_EQ(grid->LblTotalReg->text(), QStringLiteral("Total Reg: 40")) << "the totals row is no record";
}

TEST_F(CargaDemoTest, SearchNarrowsTheCountAndKeepsApostrophesInsideTheLiteral) {
    Cargar(50);
    const QString palabra = Columna(QStringLiteral("SELECT TOP 1 Detalle FROM MV_ASIENTOS WHERE Cuenta = '") +
                                    cuenta + QStringLiteral("' AND Detalle IS NOT NULL"))
                                .value(0)
                                .left(6);
    ASSERT_FALSE(palabra.isEmpty());
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("Detalle")));
    grid->txtBuscar->setText(palabra);
    grid->BuscarTexto();
    const QString condicion =
        QStringLiteral(" CONVERT(NVARCHAR(MAX),[Detalle]) LIKE '%") + palabra + QStringLiteral("%'");
    EXPECT_EQ(grid->Filtro(), condicion);
    EXPECT_EQ(grid->CantRegistros(),
              Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                      QStringLiteral("' AND") + condicion));
    EXPECT_EQ(grid->txtBuscar->text(), QStringLiteral("Ingrese el texto a buscar..."));

    // A typed apostrophe is data: the statement still runs and finds nothing, which the user is told;
    // the list stays as it was, search included.
    const qint64 hallados = grid->CantRegistros();
    const QString fila1 = grid->MSFlexGrid1->TextMatrix(1, 1);
    dialogos.ExpectMsgBox(QStringLiteral("No se encontraron registros que coincidan con la búsqueda."), 64,
                          QStringLiteral("Aviso al Usuario"));
    grid->txtBuscar->setText(QStringLiteral("d'x"));
    grid->BuscarTexto();
    EXPECT_EQ(grid->CantRegistros(), hallados);
    EXPECT_EQ(grid->Filtro(), condicion);
    EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(1, 1), fila1);
    EXPECT_EQ(grid->txtBuscar->text(), QStringLiteral("Ingrese el texto a buscar..."));

    grid->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    EXPECT_EQ(grid->CantRegistros(), total);
}

// What the user types into the search box is what is found: LIKE's wildcards and its class bracket
// match only themselves, in one column and in every column ("Todos").
TEST_F(CargaDemoTest, TheSearchFindsTheTypedSymbolsAsThemselves) {
    const char* detalles[] = {"bonificacion 50% anual",
                              "cuota 500 anual",
                              "50 por ciento",
                              "lote 5_0",
                              "lote 510",
                              "ref [a] saldo",
                              "ref a saldo",
                              "tasa 7%",
                              "pago_1",
                              "pago 21",
                              "[x]-[y] ajuste",
                              "100%"};
    const QStringList ids = Columna(QStringLiteral("SELECT TOP 12 ID FROM MV_ASIENTOS WHERE Cuenta = '") +
                                    cuenta + QStringLiteral("' ORDER BY ID"));
    ASSERT_EQ(ids.size(), qsizetype(std::size(detalles)));
    for (qsizetype i = 0; i < ids.size(); ++i)
        Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = '") + QString::fromUtf8(detalles[i]) +
                 QStringLiteral("' WHERE ID = ") + ids[i]);
    // The rows each text should find, counted here on the details themselves.
    const QStringList todos = Columna(QStringLiteral("SELECT Detalle FROM MV_ASIENTOS WHERE Cuenta = '") +
                                      cuenta + QStringLiteral("'"));
    const auto esperados = [&](const QString& t) {
        return qint64(std::count_if(todos.begin(), todos.end(),
                                    [&](const QString& d) { return d.contains(t, Qt::CaseInsensitive); }));
    };
    struct Caso {
        const char* tecleado;
        qint64 filas;  // as the user counts them in the list above
    } casos[] = {{"50%", 1}, {"%", 3}, {"5_0", 1}, {"_", 2}, {"[a]", 1}, {"[", 2}, {"0% a", 1}};
    for (const char* campo : {"Detalle", "Todos"}) {
        for (const Caso& c : casos) {
            const QString t = QString::fromUtf8(c.tecleado);
            SCOPED_TRACE(std::string(campo) + " / " + c.tecleado);
            ASSERT_EQ(esperados(t), c.filas) << "the demo details hold none of these symbols";
            Cargar(50);
            grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QString::fromLatin1(campo)));
            vqtest::Activar(grid.get());
            vqtest::Clic(grid->txtBuscar);
            ASSERT_EQ(QApplication::focusWidget(), grid->txtBuscar);
            vqtest::Escribir(t);
            vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            EXPECT_EQ(grid->CantRegistros(), c.filas);
            const vb::FlexGrid& g = *grid->MSFlexGrid1;
            ASSERT_EQ(g.Rows() - 1, c.filas);
            const int detalle = ColumnaDe(QStringLiteral("Detalle"));
            for (int r = 1; r < g.Rows(); ++r)
                EXPECT_TRUE(g.TextMatrix(r, detalle).contains(t)) << g.TextMatrix(r, detalle).toStdString();
        }
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// The "Buscar" button with the cue still in the box is an empty search: the user is asked for the text,
// and the cue itself is never looked for.
TEST_F(CargaDemoTest, SearchButtonWithTheCueAsksForTheText) {
    Cargar(50);
    auto* boton = grid->Toolbar1->findChild<QToolButton*>(QStringLiteral("BUSCAR"));
    ASSERT_NE(boton, nullptr);
    ASSERT_EQ(grid->txtBuscar->text(), QStringLiteral("Ingrese el texto a buscar..."));
    const QString prompt = QStringLiteral(
        "Campo seleccionado: Todos\r\nIngrese el texto que desea buscar "
        "para el campo seleccionado: ");
    dialogos.ExpectInputBox(prompt).Answer(cuenta);
    boton->click();
    EXPECT_TRUE(grid->Filtro().contains(QStringLiteral("LIKE '%") + cuenta + QStringLiteral("%'")))
        << grid->Filtro().toStdString();
    EXPECT_FALSE(grid->Filtro().contains(QStringLiteral("Ingrese")));
    EXPECT_EQ(grid->CantRegistros(), total);

    // Declining the question reloads the list as it is, with no new condition and no "nothing found".
    const QString filtro = grid->Filtro();
    dialogos.ExpectInputBox(prompt).Cancel();
    boton->click();
    EXPECT_EQ(grid->Filtro(), filtro);
    EXPECT_EQ(grid->CantRegistros(), total);
    for (const auto& d : dialogos.Shown())
        EXPECT_NE(d.kind, vqtest::DialogKind::MsgBox) << d.prompt.toStdString();
}

// The search compares a column's whole value: a surname far into the detail is found as often as a
// plain count finds it.
TEST_F(CargaDemoTest, SearchFindsTextBeyondTheThirtiethCharacter) {
    Cargar(50);
    const QString detalle = Columna(QStringLiteral("SELECT TOP 1 Detalle FROM MV_ASIENTOS WHERE Cuenta = '") +
                                    cuenta + QStringLiteral("' AND LEN(Detalle) > 36 ORDER BY ID"))
                                .value(0);
    ASSERT_GT(detalle.size(), 36) << "the demo data has long details";
    const QString palabra = detalle.mid(31).section(QLatin1Char(' '), -1).remove(QLatin1Char(','));
    ASSERT_GE(palabra.size(), 3) << detalle.toStdString();
    const QString donde = QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                          QStringLiteral("' AND Detalle LIKE '%") + palabra + QStringLiteral("%'");
    const qint64 esperado = Escalar(donde);
    ASSERT_GT(esperado, 0);
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("Detalle")));
    grid->txtBuscar->setText(palabra);
    grid->BuscarTexto();
    EXPECT_EQ(grid->CantRegistros(), esperado) << palabra.toStdString();

    // "Todos" finds the same rows (no other column holds the surname).
    grid->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    grid->CboFiltroCampo->setCurrentIndex(0);
    grid->txtBuscar->setText(palabra);
    grid->BuscarTexto();
    EXPECT_EQ(grid->CantRegistros(), esperado);
    EXPECT_TRUE(dialogos.Shown().empty());
}

// A "Todos" search whose text fits no column (only date columns, and no date typed) adds no empty
// condition: the user is told nothing was found and the list stays.
TEST_F(CargaDemoTest, ASearchThatFitsNoColumnAddsNoCondition) {
    grid->SetPageSize(50);
    grid->Setsql(QStringLiteral("SELECT Fecha, Vencimiento FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                 QStringLiteral("'"));
    grid->LoadTvDBGrid();
    ASSERT_EQ(grid->CantRegistros(), total);
    dialogos.ExpectMsgBox(QStringLiteral("No se encontraron registros que coincidan con la búsqueda."), 64,
                          QStringLiteral("Aviso al Usuario"));
    grid->CboFiltroCampo->setCurrentIndex(0);
    grid->txtBuscar->setText(QStringLiteral("caja"));
    grid->BuscarTexto();
    EXPECT_EQ(grid->Filtro(), QString());
    EXPECT_EQ(grid->CantRegistros(), total);
    EXPECT_EQ(grid->MSFlexGrid1->Rows(), 51);
}

// Text typed into a literal (an account, a date field, a search) is data: the grid never finds its
// keywords or separators there, so the statement keeps its meaning.
TEST_F(CargaDemoTest, TypedTextNeverRewritesTheStatement) {
    struct Caso {
        const char* literal;
    } casos[] = {{"somewhere else"}, {"order by 1"}, {"a|b"}, {"x join y group by z"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.literal);
        const QString literal = QString::fromUtf8(c.literal);
        grid->SetPageSize(50);
        grid->Setsql(QStringLiteral("SELECT Cuenta, Detalle FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                     QStringLiteral("' AND Detalle <> '") + literal + QStringLiteral("'"));
        grid->LoadTvDBGrid();
        EXPECT_EQ(grid->CantRegistros(), total);
        EXPECT_TRUE(grid->UltimaSentencia().contains(QStringLiteral("Paginacion")));
        EXPECT_TRUE(grid->UltimaSentencia().contains(QStringLiteral("'") + literal + QStringLiteral("'")));
        EXPECT_EQ(grid->MSFlexGrid1->Rows(), 51);

        // The same text searched: its literal reaches the count and the page unchanged.
        Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'con ") + literal +
                 QStringLiteral(" dentro' WHERE ID = (SELECT MIN(ID) FROM MV_ASIENTOS WHERE Cuenta = '") +
                 cuenta + QStringLiteral("')"));
        grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("Detalle")));
        grid->txtBuscar->setText(literal);
        grid->BuscarTexto();
        EXPECT_EQ(grid->CantRegistros(), 1);
        EXPECT_TRUE(grid->SqlCompleto().contains(QStringLiteral("'%") + literal + QStringLiteral("%'")));
        ASSERT_EQ(grid->MSFlexGrid1->Rows(), 2);
        EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(1, 2),
                  QStringLiteral("con ") + literal + QStringLiteral(" dentro"));
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// Amounts line up: numbers to the right, text to the left, in the movement list.
TEST_F(CargaDemoTest, AmountsAreRightAligned) {
    grid->pColorIntercalado = true;
    Cargar(40);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const auto alineacion = [&](int fila, const char* columna) {
        const QModelIndex i = g.model()->index(fila - 1, ColumnaDe(QString::fromLatin1(columna)));
        return Qt::Alignment(g.model()->data(i, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alineacion(1, "Importe"), Qt::AlignRight);
    EXPECT_EQ(alineacion(2, "Importe"), Qt::AlignRight);
    EXPECT_EQ(alineacion(1, "Detalle"), Qt::AlignLeft);
    EXPECT_EQ(alineacion(1, "Fecha"), Qt::AlignLeft);
}

// Alternate rows are shaded where the user sees them: on screen the shaded rows differ from the others.
TEST_F(CargaDemoTest, AlternateRowShadingIsVisible) {
    grid->pColorIntercalado = true;
    grid->resize(1000, 600);
    grid->show();
    Cargar(40);
    QApplication::processEvents();
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const QImage pantalla = g.viewport()->grab().toImage();
    const int tc = ColumnaDe(QStringLiteral("TC"));
    // The right end of a TC cell holds no text: it shows the row's background.
    const auto fondo = [&](int fila) {
        const QRect celda = g.visualRect(g.model()->index(fila - 1, tc));
        return pantalla.pixelColor(celda.right() - 3, celda.center().y());
    };
    EXPECT_NE(fondo(1), fondo(2));
    EXPECT_EQ(fondo(1), fondo(3));
    EXPECT_EQ(fondo(2), fondo(4));
}

TEST_F(CargaDemoTest, SearchInThePageMarksCellsWithoutQuerying) {
    Cargar(50);
    grid->SetFind(1);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const int c = ColumnaDe(QStringLiteral("Cuenta"));
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("Cuenta")));
    // The user stands in another column: the move to the last match changes the row and the column.
    g.SetCol(c + 1);
    cambios = 0;
    grid->txtBuscar->setText(cuenta);
    grid->BuscarTexto();
    EXPECT_EQ(g.CellBackColorAt(1, c), std::optional<qint32>(0xE8E8C0));
    EXPECT_EQ(g.CellBackColorAt(50, c), std::optional<qint32>(0xE8E8C0));
    EXPECT_EQ(g.Row(), 50) << "the last match is the current cell";
    EXPECT_FALSE(g.CellBackColorAt(1, c + 1).has_value());
    EXPECT_EQ(grid->Filtro(), QString());
    EXPECT_EQ(grid->CantRegistros(), total);
    EXPECT_EQ(paginas, QList<qint32>{1});
    EXPECT_EQ(g.Col(), c);
    EXPECT_EQ(cambios, 1) << "one move to the last match: the host opens its row once";
}

// Searching the page alone with nothing to look for (the question declined) marks nothing and moves
// to no row: the host would open the last cell's row.
TEST_F(CargaDemoTest, AnEmptySearchInThePageMarksNothing) {
    Cargar(50);
    grid->SetFind(1);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(grid->txtBuscar->text(), QStringLiteral("Ingrese el texto a buscar..."));
    dialogos.ExpectInputBox(vqtest::AnyText()).Cancel();
    grid->BuscarTexto();
    EXPECT_TRUE(dialogos.AllMet());
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(cambios, 0);
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 1; c < g.Cols(); ++c) ASSERT_FALSE(g.CellBackColorAt(r, c).has_value()) << r << "," << c;
}

// The order chosen with the sort images holds while the user reads the list: a click in another
// column, then the next page or a search, shows the same order, every row once.
TEST_F(CargaDemoTest, TheChosenSortHoldsAfterAClickInAnotherColumn) {
    Cargar(50);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const int importe = ColumnaDe(QStringLiteral("IMPORTE")), detalle = ColumnaDe(QStringLiteral("Detalle"));
    ASSERT_GT(importe, 0);
    ASSERT_GT(detalle, 0);
    const auto monto = [&](int r) { return vb::Val(QString(g.TextMatrix(r, importe)).replace(',', '.')); };
    g.SetCol(importe);
    grid->ImgOrdenDesc_Click();
    const QString orden = grid->OrderBy();
    QSet<QString> vistos;
    double anterior = monto(1);
    for (qint32 p = 1; p <= grid->UltimaPagina(); ++p) {
        if (p > 1) {
            g.SetRow(3);
            g.SetCol(detalle);  // the user reads a movement's detail, then turns the page
            grid->cmdSiguiente_Click();
        }
        ASSERT_EQ(grid->PaginaActual(), p);
        EXPECT_EQ(grid->OrderBy(), orden) << p;
        for (int r = 1; r < g.Rows(); ++r) {
            ASSERT_LE(monto(r), anterior) << p << "/" << r;
            anterior = monto(r);
        }
        vistos += Ids();
    }
    EXPECT_EQ(vistos.size(), total);
    EXPECT_EQ(g.TextMatrix(0, grid->ColumnaOrden()), QStringLiteral("IMPORTE")) << "the marked header";

    // A search from a cell of another column keeps the order too.
    grid->cmdPrimero_Click();
    g.SetCol(detalle);
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("DEBE-HABER")));
    grid->txtBuscar->setText(QStringLiteral("D"));
    grid->BuscarTexto();
    ASSERT_GT(g.Rows(), 2);
    EXPECT_EQ(grid->OrderBy(), orden);
    for (int r = 2; r < g.Rows(); ++r) ASSERT_LE(monto(r), monto(r - 1)) << r;
    EXPECT_TRUE(dialogos.Shown().empty());
}

// Switching to "search the page" after a search over all pages keeps the found rows paged whole:
// every page full, each row once, all of them matching.
TEST_F(CargaDemoTest, SearchingThePageAfterAFilterKeepsItsPagesWhole) {
    Cargar(50);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const qint64 debitos = Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") +
                                   cuenta + QStringLiteral("' AND [DEBE-HABER] = 'D'"));
    ASSERT_GT(debitos, 100);
    ASSERT_LT(debitos, total);
    grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("DEBE-HABER")));
    grid->txtBuscar->setText(QStringLiteral("D"));
    grid->BuscarTexto();
    ASSERT_EQ(grid->CantRegistros(), debitos);
    grid->Toolbar1_ButtonMenuClick(1);  // "Buscar en Página Actual"
    ASSERT_EQ(grid->Find(), 1);
    const int lado = ColumnaDe(QStringLiteral("DEBE-HABER"));
    QSet<QString> vistos;
    qint64 filas = 0;
    for (qint32 p = 1; p <= grid->UltimaPagina(); ++p) {
        grid->CargarPagina(p);
        ASSERT_EQ(grid->PaginaActual(), p);
        EXPECT_EQ(g.Rows() - 1, p < grid->UltimaPagina() ? 50 : debitos - 50 * (p - 1)) << p;
        for (int r = 1; r < g.Rows(); ++r) ASSERT_EQ(g.TextMatrix(r, lado), QStringLiteral("D")) << p;
        filas += g.Rows() - 1;
        vistos += Ids();
    }
    EXPECT_EQ(filas, debitos);
    EXPECT_EQ(vistos.size(), debitos);
}

TEST_F(CargaDemoTest, SearchAllColumnsBuildsOneTermPerColumn) {
    grid->SetPageSize(10);
    grid->Setsql(QStringLiteral("SELECT Detalle, Fecha FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                 QStringLiteral("'"));
    grid->SetPrimaryKey(QStringLiteral("ID"));
    grid->LoadTvDBGrid();
    grid->CboFiltroCampo->setCurrentIndex(0);
    grid->txtBuscar->setText(QStringLiteral("15/03/2024"));
    grid->BuscarTexto();
    // One term per column shown (the key is not); the date column is compared as a date.
    EXPECT_EQ(
        grid->SqlCompleto(),
        QStringLiteral("SELECT [Detalle], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha] FROM MV_ASIENTOS WHERE "
                       "Cuenta = '") +
            cuenta +
            QStringLiteral("'   and  ( CONVERT(NVARCHAR(MAX),[Detalle]) LIKE '%15/03/2024%' or  [Fecha] = "
                           "'15/03/2024') "));
}

TEST_F(CargaDemoTest, PageSizeTypedWithEnterIsBounded) {
    Cargar(50);
    struct Caso {
        const char* texto;
        const char* mensaje;
        long tamano;
    } casos[] = {
        {"0", "El tamaño de la página en registos no puede ser menor a 1 por página.", 1},
        {"2001", "El tamaño de la página en registros no puede superar los 2000 por página.", 2000},
        {"2000", nullptr, 2000},
        {"1", nullptr, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.mensaje) dialogos.ExpectMsgBox(QString::fromUtf8(c.mensaje), 64, "Aviso al Usuario");
        grid->CboRegistros->setEditText(QString::fromLatin1(c.texto));
        int tecla = 13;
        grid->CboRegistros_KeyDown(tecla, 0);
        EXPECT_EQ(grid->PageSize(), c.tamano);
    }
    EXPECT_EQ(grid->UltimaPagina(), total);
    int letra = 'a';
    grid->CboRegistros_KeyPress(letra);
    EXPECT_EQ(letra, 0);
    int retroceso = 8;
    grid->CboRegistros_KeyPress(retroceso);
    EXPECT_EQ(retroceso, 8) << "Backspace erases";
    int digito = '7';
    grid->CboRegistros_KeyPress(digito);
    EXPECT_EQ(digito, '7');
}

TEST_F(CargaDemoTest, EmptyResultNamesTheColumns) {
    grid->SetPageSize(50);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = 'NO-EXISTE'"));
    grid->LoadTvDBGrid();
    EXPECT_EQ(grid->CantRegistros(), 0);
    EXPECT_EQ(grid->UltimaPagina(), 1);
    EXPECT_EQ(grid->cboPagSelect->count(), 1);
    EXPECT_EQ(grid->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(0, 2), QStringLiteral("Cuenta"));
    EXPECT_EQ(grid->lblPaginas->text(), QStringLiteral(" Página 1 de 1"));
    EXPECT_EQ(grid->LblTotalReg->text(), QStringLiteral("Total Reg: 0")) << "the blank row is no record";
}

// A load that fails shows nothing of the result before it: no rows, titles or row keys, no pages,
// a total of 0. The statement's error is said where it is met: the columns' probe and the count.
TEST_F(CargaDemoTest, ALoadThatFailsShowsNothingOfThePreviousResult) {
    Cargar(50);
    grid->CargarPagina(2);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 51);
    ASSERT_FALSE(grid->ClaveFila(1).isEmpty());
    ASSERT_EQ(grid->lblPaginas->text(), QStringLiteral(" Página 2 de %1").arg(grid->UltimaPagina()));
    const QString fueraDeRango = QStringLiteral(
        "Se produjo el error -2147217900: The conversion of a varchar data type to a datetime data type "
        "resulted in an out-of-range value.\r\nRutina: AbrirRecordset");
    dialogos.ExpectMsgBox(fueraDeRango, 18, "Aviso al operador").Times(2);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta +
                 QStringLiteral("' AND Fecha >= '01/13/2026'"));
    grid->LoadTvDBGrid();
    EXPECT_TRUE(dialogos.AllMet());
    EXPECT_EQ(g.Rows(), 2);
    for (int c = 0; c < g.Cols(); ++c) {
        EXPECT_EQ(g.TextMatrix(0, c), QString()) << c;
        EXPECT_EQ(g.TextMatrix(1, c), QString()) << c;
    }
    EXPECT_EQ(grid->ClaveFila(1), QString());
    EXPECT_EQ(grid->CantRegistros(), 0);
    EXPECT_EQ(grid->cboPagSelect->count(), 0);
    EXPECT_EQ(grid->lblPaginas->text(), QStringLiteral(" Página 1 de 1"));
    EXPECT_EQ(grid->LblTotalReg->text(), QStringLiteral("Total Reg: 0"));

    // A result with no rows after one with rows: its blank row names no record either.
    Cargar(50);
    ASSERT_FALSE(grid->ClaveFila(1).isEmpty());
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = 'NO-EXISTE'"));
    grid->LoadTvDBGrid();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(grid->ClaveFila(1), QString());
    EXPECT_EQ(dialogos.Shown().size(), 2u);
}

TEST_F(CargaDemoTest, DownArrowTwiceOnTheLastRowTurnsThePage) {
    Cargar(50);
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    g.SetRow(g.Rows() - 1);
    int abajo = 40, shift = 0;
    grid->MSFlexGrid1_KeyDown(abajo, shift);
    EXPECT_EQ(grid->PaginaActual(), 1);
    int arriba = 38;
    grid->MSFlexGrid1_KeyDown(arriba, shift);  // resets the count
    grid->MSFlexGrid1_KeyDown(abajo, shift);
    EXPECT_EQ(grid->PaginaActual(), 1);
    grid->MSFlexGrid1_KeyDown(abajo, shift);
    EXPECT_EQ(grid->PaginaActual(), 2);
    // A host that clears the key keeps the control's own paging off.
    QObject::connect(grid.get(), &TvDbGrid::MSFlexGridKeyDown, [](int& k, int&) { k = 0; });
    int avance = 34;
    grid->MSFlexGrid1_KeyDown(avance, shift);
    EXPECT_EQ(grid->PaginaActual(), 2);
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

TEST_F(GridDemoTest, MissingKeyColumnFallsBackToThePlainStatement) {
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore).Times(1);
    grid->SetPageSize(10);
    grid->SetPrimaryKey(QString());
    grid->Setsql(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"));
    grid->LoadTvDBGrid();
    const qint64 cuentas = Escalar(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    EXPECT_EQ(grid->UltimaSentencia(), QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  "));
    EXPECT_EQ(grid->MSFlexGrid1->Rows() - 1, cuentas) << "the whole statement is shown";
    EXPECT_EQ(grid->PrimaryKey(), QStringLiteral("ID"));
}

}  // namespace
}  // namespace gridtest
