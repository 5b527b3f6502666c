/*
 * Drives the TvDbGrid control through its public handlers and inner widgets and checks the state
 * left behind. The first fixture uses a grid without a query, filled by hand through its
 * MSFlexGrid1, so property, menu, total and width logic can be checked on known cells. The second
 * runs real queries on MV_ASIENTOS, and its tests set the page size and the SQL before
 * LoadTvDBGrid, since the load works from both. Keyboard and focus tests also activate the window
 * first and then go through the vqtest helpers, so keys reach the widget that holds the focus.
 * Signals are collected in local lists or counters to tell what the control reports from what it
 * merely changes.
 */
#include "Application.h"
#include "DB_Dll.h"
#include "Events.h"
#include "GridFixture.h"
#include "Teclado.h"
#include "TvDbGrid.h"
#include "Twips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include "Launcher.h"

namespace {

// Gives every test a new grid, so marks, totals and flags set in one test cannot reach the next.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt refuses to build a widget before the application object exists, so this comes before
        // the grid.
        vqtest::EnsureApplication();
        grid = std::make_unique<TvDbGrid>();
    }
    void TearDown() override {
        // The grid goes before the databases are released, so no control is alive when they
        // disappear.
        grid.reset();
        LiberarBasesDeDatos();
    }
    // Returns the texts in menu order. The mark is part of the text, so comparing the list checks
    // both the captions and which entry is chosen.
    QStringList Menu(QMenu* m) const {
        QStringList t;
        for (QAction* a : m->actions()) t << a->text();
        return t;
    }
    // A page of `filas` data rows with the given headers, as a load leaves it.
    void Pagina(const QStringList& titulos, const QList<QStringList>& filas) {
        vb::FlexGrid& g = *grid->MSFlexGrid1;
        // One column and one row more than the data: column 0 is kept for the ordinals and row 0
        // for the headers. Three titles give Cols() 4, and filas[0][0] lands in cell (1, 1).
        g.SetCols(int(titulos.size()) + 1);
        g.SetRows(int(filas.size()) + 1);
        for (int c = 0; c < titulos.size(); ++c) g.SetTextMatrix(0, c + 1, titulos[c]);
        // Only the cells given are written; a row shorter than the headers leaves its remaining
        // cells as they are.
        for (int r = 0; r < filas.size(); ++r)
            for (int c = 0; c < filas[r].size(); ++c) g.SetTextMatrix(r + 1, c + 1, filas[r][c]);
    }
    std::unique_ptr<TvDbGrid> grid;
};

// There are two sets of defaults, those of a control just built and those of a control read from a
// bag without entries, and they differ on purpose here: page size 4000 against 5, fixed widths off
// against on.
TEST_F(ControlTest, NewControlDefaultsAndSavedBags) {
    EXPECT_EQ(grid->PageSize(), 4000);
    EXPECT_EQ(grid->Find(), 2);
    EXPECT_EQ(grid->Order(), 1);
    EXPECT_EQ(grid->FormatDate(), 103);
    EXPECT_EQ(grid->PrimaryKey(), QStringLiteral("ID"));
    EXPECT_FALSE(grid->AnchoColFijo());
    EXPECT_FALSE(grid->isEnabled());
    // Find() is already 2, yet neither entry carries the mark. It appears once the properties are
    // read or an entry is clicked.
    EXPECT_EQ(Menu(grid->MenuBuscar),
              (QStringList{"  Buscar en Página Actual", "  Buscar en todas las Páginas"}));

    TvDbGrid leido;
    leido.UserControl_ReadProperties(vb::PropertyBag{});
    EXPECT_EQ(leido.PageSize(), 5);
    EXPECT_TRUE(leido.AnchoColFijo());
    EXPECT_FALSE(leido.Columnas());
    // Reading the bag marks the second entry. The other one is left without the two leading blanks
    // it has after a click.
    EXPECT_EQ(Menu(leido.MenuBuscar),
              (QStringList{"Buscar en Página Actual", "» Buscar en todas las Páginas"}));

    // The setter appends one blank. The text with its blank then travels through the bag, and the
    // copy must still end in a single one, so reading may not append another.
    grid->Setsql(QStringLiteral("SELECT * FROM T"));
    EXPECT_EQ(grid->sql(), QStringLiteral("SELECT * FROM T "));
    vb::PropertyBag bolsa;
    grid->UserControl_WriteProperties(bolsa);
    // Find stays out of the bag. PageSize has to be in it, because a missing entry would be read
    // back as 5 instead of 4000.
    EXPECT_FALSE(bolsa.Contains(QStringLiteral("Find")));
    EXPECT_EQ(bolsa.ReadProperty(QStringLiteral("PageSize")).toLong(), 4000);
    TvDbGrid copia;
    copia.UserControl_ReadProperties(bolsa);
    EXPECT_EQ(copia.sql(), QStringLiteral("SELECT * FROM T "));
    EXPECT_EQ(copia.PageSize(), 4000);
}

// A menu click changes the value and moves the mark but reports nothing, while the property setter
// reports its name through PropertyChanged.
TEST_F(ControlTest, MenuMarksMoveWithoutReloading) {
    QStringList cambios;
    QObject::connect(grid.get(), &TvDbGrid::PropertyChanged, [&](const QString& p) { cambios << p; });
    grid->Toolbar1_ButtonMenuClick(1);
    EXPECT_EQ(grid->Find(), 1);
    EXPECT_EQ(Menu(grid->MenuBuscar),
              (QStringList{"» Buscar en Página Actual", "  Buscar en todas las Páginas"}));
    // A second click does not toggle the choice off: the value stays 1.
    grid->Toolbar1_ButtonMenuClick(1);  // already marked
    EXPECT_EQ(grid->Find(), 1);
    grid->Toolbar2_ButtonMenuClick(2);
    EXPECT_EQ(grid->Order(), 2);
    EXPECT_EQ(Menu(grid->MenuOrden), (QStringList{"  Ordemaniento Individual", "» Ordenamiento Múltiple"}));
    EXPECT_TRUE(cambios.isEmpty());
    grid->SetFind(2);
    EXPECT_EQ(cambios, QStringList{"Find"});
    // The menu has two entries, so 7 throws. The value is stored before the failing step, and a
    // caller that catches the error still finds 7.
    EXPECT_THROW(grid->SetOrder(7), vb::VbError);
    EXPECT_EQ(grid->Order(), 7);
}

// TotalizadorFinal takes the columns named in gCamposSum from the last row, joins them with
// gOperacion and writes the result in a new row under the column named in gColumnaTotalF.
TEST_F(ControlTest, FinalTotalCombinesTheLastRow) {
    struct Caso {
        const char* operacion;
        const char* columna;
        // Grid columns, counted with the ordinal column: Concepto is 1, Debe 2 and Haber 3. The
        // label goes to the left of the total, except for a total in column 1, whose label goes to
        // its right in column 2.
        int total;
        int leyenda;
        const char* esperado;
    } casos[] = {{"-", "Debe", 2, 1, "70,00"},
                 {"+", "Debe", 2, 1, "130,00"},
                 {"*", "Concepto", 1, 2, "3000,00"},
                 {"/", "Haber", 3, 2, "3,33"}};
    // With 100 and 30 the cases give 100-30 = 70,00, 100+30 = 130,00, 100*30 = 3000,00 without a
    // thousands point, and 100/30 = 3,33 after rounding to two decimals.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operacion);
        Pagina({"Concepto", "Debe", "Haber"}, {{"x", "100", "30"}});
        grid->gCamposSum = QStringLiteral("Debe,Haber");
        grid->gOperacion = QString::fromLatin1(c.operacion);
        grid->gColumnaTotalF = QString::fromLatin1(c.columna);
        // With no label and colour 0 the method falls back on its own, checked below as "Saldo"
        // and 0xFFFF00.
        grid->gLeyendaTot.clear();
        grid->gColorTot = 0;
        grid->TotalizadorFinal();
        vb::FlexGrid& g = *grid->MSFlexGrid1;
        // Header, one data row and the total. The checks that follow read row 2, so the test stops
        // here if it was not added.
        ASSERT_EQ(g.Rows(), 3);
        EXPECT_EQ(g.TextMatrix(2, c.total), QString::fromLatin1(c.esperado));
        EXPECT_EQ(g.TextMatrix(2, c.leyenda), QStringLiteral("Saldo"));
        EXPECT_EQ(g.CellBackColorAt(2, c.total), std::optional<qint32>(0xFFFF00));
        // Back to the header alone, so the text and colour of this total cannot pass for those of
        // the next case.
        g.SetRows(1);
    }
    // A total column the grid lacks: no error box, no row.
    Pagina({"Concepto", "Debe", "Haber"}, {{"x", "100", "30"}});
    grid->gColumnaTotalF = QStringLiteral("NoExiste");
    grid->TotalizadorFinal();
    EXPECT_EQ(grid->MSFlexGrid1->Rows(), 2);
    // A name not found gives Cols(), here 4, one past the last valid column 3. Callers have to
    // compare against it before using the result as an index.
    EXPECT_EQ(grid->IndexColGrid(QStringLiteral("NoExiste"), grid->MSFlexGrid1), grid->MSFlexGrid1->Cols());
}

// AsignarOrdinal rewrites the cells of the totalled columns as amounts and adds the page's total
// row below them.
TEST_F(ControlTest, PageTotalsOfTwoColumnsAndAnEmptyPage) {
    grid->pCamposTotalizar = QStringLiteral("Debe,Haber");
    Pagina({"Concepto", "Debe", "Haber"}, {{"x", "1000", "30,5"}, {"y", "234,5", "abc"}});
    grid->AsignarOrdinal();
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 4);
    // Amounts are padded on the left to 15 characters: "1.000,00" has 8, so 7 blanks go before it.
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("       1.000,00"));
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("       1.234,50"));
    // Text that is no number counts as zero: 30,5 plus "abc" gives 30,50. The other column adds
    // 1000 and 234,5 to 1.234,50.
    EXPECT_EQ(g.TextMatrix(3, 3), QStringLiteral("          30,50"));

    grid->pCamposTotalizar = QStringLiteral("Debe, Haber");  // the blank makes " Haber" match nothing
    Pagina({"Concepto", "Debe", "Haber"}, {{"x", "1", "2"}});
    g.SetRows(2);
    grid->AsignarOrdinal();
    // The column that was not matched keeps its plain "2", without padding or decimals, while Debe
    // is still totalled in row 2.
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("2"));
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("           1,00"));
}

TEST_F(ControlTest, ColumnWidthsFollowTheLongestText) {
    Pagina({"Corta", "Larga"}, {{"0123456789", QString(25, QLatin1Char('a'))}});
    grid->AjustarColumnas();
    const QFontMetricsF m(grid->font());
    // The width depends on the number of characters, measured as that many X's, and not on the
    // letters themselves. Ten characters get the width of ten X's plus 500 twips; twenty-five get
    // theirs less 600. Qt measures in pixels, hence the factor.
    const double x10 = m.horizontalAdvance(QString(10, QLatin1Char('X'))) * vb::TwipsPerPixel();
    const double x25 = m.horizontalAdvance(QString(25, QLatin1Char('X'))) * vb::TwipsPerPixel();
    EXPECT_NEAR(grid->MSFlexGrid1->ColWidth(1), x10 + 500, 1);
    EXPECT_NEAR(grid->MSFlexGrid1->ColWidth(2), x25 - 600, 1);
}

// Moving the current cell paints only while pPintaFilaSel is set. The same kind of move is made
// before and after setting it.
TEST_F(ControlTest, CellHighlightOnlyWhenAsked) {
    Pagina({"A", "B"}, {{"1", "2"}, {"3", "4"}});
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    g.SetRow(1);
    g.SetCol(1);
    g.SetRow(2);
    EXPECT_FALSE(g.CellBackColorAt(2, 1).has_value());
    grid->pPintaFilaSel = true;
    g.SetCol(2);
    EXPECT_EQ(g.CellBackColorAt(2, 2), std::optional<qint32>(0xFFFF00));
    EXPECT_TRUE(g.CellFontBoldAt(2, 2));
    // The neighbour in the row is given an explicit white, not left without a colour as it was
    // before, and its font is not bold.
    EXPECT_EQ(g.CellBackColorAt(2, 1), std::optional<qint32>(0xFFFFFF));
    EXPECT_FALSE(g.CellFontBoldAt(2, 1));
}

}  // namespace

namespace {

// Works on the grid of GridDemoTest with queries that return rows, so paging, focus and progress
// can be watched as in use.
class ControlDemoTest : public gridtest::GridDemoTest {};

// The clock of the event loop's passes: each read moves it on by `paso` milliseconds.
std::int64_t g_reloj = 0;
// Both values are globals because the clock is handed over as a plain function pointer, which
// cannot capture a test's locals.
std::int64_t g_paso = 0;
// Moves on before it answers: from 1000 with a step of 60 the first read gives 1060 and the second
// 1120. With a step of 0 every read gives 1000, and no time seems to pass.
std::int64_t Reloj() {
    return g_reloj += g_paso;
}

// A quick load runs no event-loop pass on its way: nothing paints the progress bar or a half-filled
// grid before the list is shown whole. A long one answers, while it runs, what waited.
TEST_F(ControlDemoTest, ALoadAnswersWhatWaitedOnlyWhenItTakesLong) {
    grid->SetPageSize(50);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    // The window has to be on screen before the load, because isVisible() on the progress bar is
    // true only if its parents are visible too.
    vqtest::Activar(grid.get());
    struct Caso {
        std::int64_t paso;
        bool atendida;
    };
    for (const Caso& c : {Caso{0, false}, Caso{60, true}}) {
        g_reloj = 1000;
        g_paso = c.paso;
        vb::SetDoEventsClock(&Reloj);
        int atendidas = 0;
        bool enCurso = false;
        // A timer of 0 ms fires on the next pass of the event loop, so its counter tells whether
        // the load ran one. The bar is looked at inside the callback, since it is hidden again by
        // the time the load returns.
        QTimer::singleShot(0, grid.get(), [&] {
            ++atendidas;
            enCurso = grid->Pbar->isVisible();
        });
        grid->LoadTvDBGrid();
        vb::SetDoEventsClock(nullptr);
        EXPECT_EQ(atendidas, c.atendida ? 1 : 0) << c.paso;
        EXPECT_EQ(enCurso, c.atendida) << "answered while the load was on screen";
        EXPECT_TRUE(grid->Pbar->isHidden());
        EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor);
        // The 50 rows of a full page plus the header.
        EXPECT_EQ(grid->MSFlexGrid1->Rows(), 51);
        // In the quick case the timer fires only now. In the long case it has already fired, and a
        // single shot does not repeat, so the count is 1 in both.
        QApplication::processEvents();
        EXPECT_EQ(atendidas, 1) << "what waited is answered after the load";
    }
}

// Setting ConString on an open connection reports the change but leaves the connection string in
// use as it was.
TEST_F(ControlDemoTest, ConStringOpensNothingWhileConnected) {
    // Without an open connection the setter would not meet the case under test, so this has to
    // hold first.
    ASSERT_TRUE(DbPrincipal->gOpenFlag);
    const QString antes = DbPrincipal->gConnString;
    QStringList cambios;
    QObject::connect(grid.get(), &TvDbGrid::PropertyChanged, [&](const QString& p) { cambios << p; });
    grid->SetConString(QStringLiteral("Provider=SQLOLEDB;Server=otro;Database=X"));
    EXPECT_EQ(DbPrincipal->gConnString, antes);
    EXPECT_EQ(cambios, QStringList{"ConString"});
}

// The inner controls outlive the control's own part while it is torn down: the rows losing the
// focus as its window goes reach none of its handlers.
TEST_F(ControlDemoTest, ClosingWithTheFocusInTheRowsRunsNoHandlerOfTheControl) {
    grid->SetPageSize(50);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    vqtest::Activar(grid.get());
    int relevados = 0;
    QObject::connect(grid.get(), &TvDbGrid::MsFlexGridLostFocus, [&] { ++relevados; });
    // One round trip with the control alive: focus into the rows, then out to the box. It shows
    // that the counter works; otherwise the zero after the teardown would prove nothing.
    vqtest::Clic(grid->MSFlexGrid1);
    vqtest::Clic(grid->CboRegistros);
    ASSERT_EQ(relevados, 1) << "while the control stands, the rows' focus-out is relayed";
    vqtest::Clic(grid->MSFlexGrid1);
    ASSERT_EQ(QApplication::focusWidget(), grid->MSFlexGrid1);
    relevados = 0;
    // The connection is not cut beforehand, so a relay sent during the destruction would still be
    // counted.
    grid.reset();
    EXPECT_EQ(relevados, 0);
}

// Typed into the page-size box as a user does: clicked into, digits only, Enter applies the size
// once and hands the focus to the rows.
TEST_F(ControlDemoTest, ThePageSizeBoxAsTyped) {
    grid->SetPageSize(50);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    vqtest::Activar(grid.get());
    vqtest::Clic(grid->CboRegistros);
    ASSERT_EQ(QApplication::focusWidget(), grid->CboRegistros);
    grid->CboRegistros->lineEdit()->selectAll();  // the old size, selected with the mouse
    // Of the five characters only 2 and 5 get in, and they replace the selected size.
    vqtest::Escribir(QStringLiteral("2a5-x"));
    EXPECT_EQ(grid->CboRegistros->currentText(), QStringLiteral("25")) << "only digits can be typed";
    vqtest::Escribir(QStringLiteral("0"));
    // The digit makes 250 and Backspace brings back 25. Backspace arrives with a text that is no
    // digit, so the digit filter has to let it through.
    vqtest::Pulsar(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(grid->CboRegistros->currentText(), QStringLiteral("25")) << "a mistyped digit can be erased";
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(grid->PageSize(), 25);
    // One header and 25 rows: Enter reloaded the page without a separate call to LoadTvDBGrid.
    EXPECT_EQ(grid->MSFlexGrid1->Rows(), 26);
    EXPECT_EQ(QApplication::focusWidget(), grid->MSFlexGrid1);

    // The expected box is announced before the key is sent, because the message comes up while
    // Enter is being handled. 5000 is over the limit, so the user is told and the size becomes
    // 2000.
    dialogos.ExpectMsgBox(
        QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."), 64,
        "Aviso al Usuario");
    vqtest::Clic(grid->CboRegistros);
    grid->CboRegistros->lineEdit()->selectAll();
    vqtest::Escribir(QStringLiteral("5000"));
    // The keypad's Enter is a key code of its own, distinct from Return, and has to apply the size
    // as well.
    vqtest::Pulsar(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_EQ(grid->PageSize(), 2000);
    EXPECT_TRUE(dialogos.AllMet());
}

// The page-size box takes digits only, and lets the standard editing keys through: Ctrl+A and a new
// size replace the old one, Shift with the arrows selects, cut and paste move digits.
TEST_F(ControlDemoTest, ThePageSizeBoxTakesTheStandardEditingKeys) {
    grid->SetPageSize(2000);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    vqtest::Activar(grid.get());
    vqtest::Clic(grid->CboRegistros);
    ASSERT_EQ(QApplication::focusWidget(), grid->CboRegistros);
    QLineEdit* caja = grid->CboRegistros->lineEdit();
    ASSERT_EQ(caja->text(), QStringLiteral("2000"));
    vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(caja->selectedText(), QStringLiteral("2000"));
    // Everything is selected, so the two digits replace 2000 instead of being added to it.
    vqtest::Escribir(QStringLiteral("50"));
    EXPECT_EQ(caja->text(), QStringLiteral("50"));
    vqtest::Pulsar(Qt::Key_Home);
    // Only the "5" of "50" is selected. Cutting it leaves "0" and puts "5" on the clipboard, and
    // pasting at the end gives "05".
    vqtest::Pulsar(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(caja->selectedText(), QStringLiteral("5"));
    vqtest::Pulsar(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(caja->text(), QStringLiteral("0"));
    vqtest::Pulsar(Qt::Key_End);
    vqtest::Pulsar(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja->text(), QStringLiteral("05"));
    vqtest::Pulsar(Qt::Key_Home);
    vqtest::Pulsar(Qt::Key_End, Qt::ShiftModifier);
    vqtest::Pulsar(Qt::Key_C, Qt::ControlModifier);
    // Home drops the selection, so the paste inserts the copied "05" before the existing one,
    // giving "0505". With the selection kept it would have replaced it. Undo then takes back just
    // the paste.
    vqtest::Pulsar(Qt::Key_Home);
    vqtest::Pulsar(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja->text(), QStringLiteral("0505"));
    vqtest::Pulsar(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caja->text(), QStringLiteral("05"));
    // The text is "05", read as the number 5: a page of five rows and the header.
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(grid->PageSize(), 5);
    EXPECT_EQ(grid->MSFlexGrid1->Rows(), 6);
}

// A size that begins like an entry of the list is taken as typed, not finished into the entry.
TEST_F(ControlDemoTest, ThePageSizeBoxTakesTheSizeTypedNotAListEntry) {
    grid->SetPageSize(100);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    vqtest::Activar(grid.get());
    // An editable QComboBox completes inline by default, so typing the start of a longer entry
    // could leave that entry in the box. Every size here must stay as typed, both before and after
    // Enter.
    for (const char* tecleado : {"20", "1", "50", "4", "10"}) {
        SCOPED_TRACE(tecleado);
        // Enter moved the focus to the rows in the round before, so each round has to click into
        // the box again.
        vqtest::Clic(grid->CboRegistros);
        ASSERT_EQ(QApplication::focusWidget(), grid->CboRegistros);
        grid->CboRegistros->lineEdit()->selectAll();
        vqtest::Escribir(QString::fromLatin1(tecleado));
        EXPECT_EQ(grid->CboRegistros->currentText(), QString::fromLatin1(tecleado));
        vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        const int n = QString::fromLatin1(tecleado).toInt();
        EXPECT_EQ(grid->PageSize(), n);
        EXPECT_EQ(grid->MSFlexGrid1->Rows(), n + 1);
    }
}

TEST_F(ControlDemoTest, PagesByNumberAndTheRefreshKeepsThePage) {
    grid->SetPageSize(20);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    QList<qint32> cargadas;
    // Connected after the first load, so the list holds only what CargarPagina reports.
    QObject::connect(grid.get(), &TvDbGrid::PaginaCargada, [&](qint32& p) { cargadas << p; });
    grid->CargarPagina(3);
    EXPECT_EQ(grid->PaginaActual(), 3);
    // Ordinals run on across pages: two pages of 20 come before the third, so its first row is 41.
    EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("41"));
    // Numbers past the last page or below 1 are ignored: the page stays 3 and no signal is sent,
    // as the single entry in cargadas confirms.
    grid->CargarPagina(grid->UltimaPagina() + 1);
    grid->CargarPagina(0);
    EXPECT_EQ(grid->PaginaActual(), 3);
    EXPECT_EQ(cargadas, QList<qint32>{3});
    grid->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    EXPECT_EQ(grid->PaginaActual(), 3);
    // A handler that assigns the page number changes the control's.
    QObject::connect(grid.get(), &TvDbGrid::PaginaCargada, [](qint32& p) { p = 1; });
    // The signal passes the page number by reference. Moving on from page 3 loads the next one,
    // and the handler then writes 1 into the control's own number.
    grid->cmdSiguiente_Click();
    EXPECT_EQ(grid->PaginaActual(), 1);
}

TEST_F(ControlDemoTest, OwnExportShowsProgressAndStopsOnCancel) {
    QList<vb::LaunchRequest> pedidos;
    // Takes the place of the real launcher for this scope: requests are recorded and 1 is returned
    // as for a program that started, so nothing opens during the test.
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos << r;
        return qint64(1);
    });
    const QString archivo = carpeta->file(QStringLiteral("propio.xlsx"));
    const QString sql = QStringLiteral("SELECT TOP 6 ID, Cuenta, IMPORTE FROM MV_ASIENTOS ORDER BY ID");
    grid->ExportarExcelPorRsOSCX(sql, false, QStringLiteral("Mayor"), QString(), archivo, grid->PicMsg, 0,
                                 QStringLiteral("importe"));
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_TRUE(pedidos.isEmpty()) << "a named workbook is saved, not shown";
    // The grid need not be on screen here, so visibility is asked relative to it; plain
    // isVisible() would be false for an unshown window whatever the export did.
    EXPECT_FALSE(grid->PicMsg->isVisibleTo(grid.get()));
    EXPECT_TRUE(grid->CmdCancel->isHidden());

    // Cancelled before the export starts. The request has to survive the start of the export,
    // which then stops early but still hands over what it has written.
    grid->CmdCancel_Click();
    grid->ExportarExcelPorRsOSCX(sql, true, QStringLiteral("Mayor"), QString(), QString(), grid->PicMsg, 0,
                                 QStringLiteral("importe"));
    ASSERT_EQ(pedidos.size(), 1) << "the partial sheet is still shown";
    EXPECT_FALSE(grid->PicMsg->isHidden()) << "the cancelled progress stays on screen";
    // No file name was given, so the workbook lies under a name chosen by the export and is known
    // only from the request.
    QFile::remove(pedidos[0].target);
}

TEST_F(ControlDemoTest, LayoutFollowsTheAlignments) {
    grid->resize(800, 400);
    grid->UserControl_Resize();
    const QRectF g = vb::GeometryTwips(grid->MSFlexGrid1);
    // At 15 twips a pixel, 800 pixels are 12000 twips, which leaves 11900 for the grid. The
    // tolerance of 15 allows for rounding to a whole pixel.
    EXPECT_NEAR(g.width(), vb::PixelsToTwips(800) - 100, 15);
    EXPECT_NEAR(g.top(), 720, 15);
    const QRectF c = vb::GeometryTwips(grid->FrmComandos);
    // The command bar starts 100 twips below the end of the grid.
    EXPECT_NEAR(c.top(), g.top() + g.height() + 100, 15);

    // With these two values the resize no longer fits the grid: after shrinking the control to 600
    // pixels its width is still the one computed for 800, and the cancel button stands 100 twips
    // to the right of the toolbar.
    grid->SetAlignCommandBar(7);
    grid->SetAlignFilterBar(-1);
    grid->resize(600, 300);
    grid->UserControl_Resize();
    EXPECT_NEAR(vb::GeometryTwips(grid->MSFlexGrid1).width(), g.width(), 15) << "the grid keeps its size";
    const QRectF t = vb::GeometryTwips(grid->Toolbar1);
    EXPECT_NEAR(vb::GeometryTwips(grid->CmdCancel).left(), t.left() + t.width() + 100, 15);
}

}  // namespace

namespace {

TEST_F(ControlTest, InicializaClearsAndStyles) {
    Pagina({"A"}, {{"1"}});
    // The box is filled and shown first, so the checks below prove that inicializa itself emptied
    // and hid it.
    grid->txtEdit1->setText(QStringLiteral("x"));
    grid->txtEdit1->show();
    grid->inicializa();
    EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(1, 1), QString());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_TRUE(grid->txtEdit1->text().isEmpty());
    EXPECT_TRUE(grid->txtEdit1->isHidden());
    EXPECT_EQ(grid->OrdenSent(), 3);
}

// The handlers are called directly, so neither a shown window nor real focus is needed. Each
// changes the look of the box and passes the event on under the control's own signal.
TEST_F(ControlTest, EditBoxColoursFollowItsFocus) {
    QStringList eventos;
    QObject::connect(grid.get(), &TvDbGrid::txtEditGotFocus, [&] { eventos << "got"; });
    QObject::connect(grid.get(), &TvDbGrid::txtEditLostFocus, [&] { eventos << "lost"; });
    grid->txtEdit1_GotFocus();
    EXPECT_TRUE(grid->txtEdit1->font().bold());
    // The colour is kept as a dynamic property of the widget, and that is where it has to be read.
    EXPECT_EQ(grid->txtEdit1->property("BackColor").toLongLong(), 0xFFFF00);
    grid->txtEdit1_LostFocus();
    EXPECT_FALSE(grid->txtEdit1->font().bold());
    EXPECT_EQ(eventos, (QStringList{"got", "lost"}));
}

}  // namespace
