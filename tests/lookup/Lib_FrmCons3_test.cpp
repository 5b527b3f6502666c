/*
 * Loads the list lookup dialog on test data and checks its columns, rows, searches, rewritten
 * statements, saved widths and returned values. Dialogo sets the statement and check boxes and
 * calls Cargar, which fills ListView1 and makes a filter box for each column. Typing in a box
 * selects a row, F5 adds the text to the statement as a condition and loads again, and accepting
 * leaves its answer in ValorDevuelto and Valores. Early tests call the handlers directly, while
 * later ones send keys to the focused widget. Options that the load reads, such as ValoresDefault
 * or the widths file, must be in place before Cargar.
 */
#include "FakeClock.h"
#include "Launcher.h"
#include "LookupFixture.h"
#include "Strings.h"
#include "Teclado.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <vector>

namespace lookuptest {
namespace {

// The description comes first, so a row's Text is the description and SubItems(1) the code. Filter
// boxes count from 0: box 0 searches descriptions and box 1 codes. Column headers count from 1.
const QString kCuentas =
    QStringLiteral("SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE NIVEL > 0 ORDER BY CODIGO");

class ListaTest : public LookupTest {
protected:
    // A dialog loaded on `sql`, as the controller leaves it before showing it.
    std::unique_ptr<Lib_FrmCons3> Dialogo(const QString& sql, bool checks = false) {
        // CampoDevuelto is not set here. Tests that need it only on accepting add it afterwards;
        // those that need it during the load build the form by hand.
        auto f = std::make_unique<Lib_FrmCons3>();
        f->sql = sql;
        f->CheckBoxes = checks;
        f->Cargar();
        return f;
    }
    // Takes a whole WHERE clause, or an empty text for every row of the table.
    int CuentaFilas(const QString& donde) {
        return Columna(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS ") + donde).value(0).toInt();
    }
};

// The statement decides the form: one column and one filter box for each field selected, and one
// row for each record.
TEST_F(ListaTest, ColumnasFiltrosYFilasDelRecordset) {
    auto f = Dialogo(kCuentas);
    vb::ListView& lista = *f->ListView1;
    ASSERT_EQ(lista.ColumnHeaders().Count(), 2);
    EXPECT_EQ(lista.ColumnHeaders().Item(1).Text(), QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(f->CmbSearch.size(), 2u);
    // Each box carries the name of its field in Tag, which ties it to its column.
    EXPECT_EQ(f->CmbSearch[1]->property("Tag").toString(), QStringLiteral("CODIGO"));
    EXPECT_EQ(f->TablaConsulta(), QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(lista.ListItems().Count(), CuentaFilas(QStringLiteral("WHERE NIVEL > 0")));
    // Fila joins the cells of a row with "|", in column order.
    EXPECT_EQ(Fila(lista, 1), QStringLiteral("ACTIVO|1"));
    // varchar(60) and varchar(15): that many letters X, in the form's font.
    EXPECT_NEAR(lista.ColumnHeaders().Item(1).Width(), f->TextWidth(vb::String(60, QChar(u'X'))), 15);
    // 15 twips are one pixel here, so the tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(lista.ColumnHeaders().Item(2).Width(), f->TextWidth(vb::String(15, QChar(u'X'))), 15);

    // Reloading the same form reuses the filter boxes already there.
    f->CmdNueva_Click();
    // The counts are the same as after the first load. Boxes added again on each load would make
    // four.
    EXPECT_EQ(f->CmbSearch.size(), 2u);
    EXPECT_EQ(lista.ColumnHeaders().Count(), 2);
}

TEST_F(ListaTest, AnchosPorTipoYPorValoresDefault) {
    auto f = std::make_unique<Lib_FrmCons3>();
    // Built by hand because ValoresDefault has to be there when Cargar works out the widths.
    f->sql = QStringLiteral("SELECT DESCRIPCION, PRECIO, IDRubro FROM MA_ARTICULOS");
    // "@" and a number widens every column by that many characters. In the check box tests the
    // same property holds a list of codes instead.
    f->ValoresDefault = QStringLiteral("@10");
    f->Cargar();
    vb::ColumnHeaders c = f->ListView1->ColumnHeaders();
    EXPECT_NEAR(c.Item(1).Width(), f->TextWidth(vb::String(70, QChar(u'X'))), 15);  // 60 + 10
    EXPECT_NEAR(c.Item(2).Width(), f->TextWidth(vb::String(22, QChar(u'X'))), 15);  // money: 12 + 10
    EXPECT_NEAR(c.Item(3).Width(), f->TextWidth(vb::String(14, QChar(u'X'))), 15);  // char(4) + 10
    // No stock columns in an article query: rows are added uncoloured.
    EXPECT_GT(f->ListView1->ListItems().Count(), 0);
    EXPECT_FALSE(f->ListView1->ListItems().Item(1).Bold());
}

TEST_F(ListaTest, PreciosDeArticulosTomanElNombreConfigurado) {
    // Stored before the dialog is made, since the header text is set during the load.
    PonerCfg(QStringLiteral("NOM_PCLASE3"), QStringLiteral("Mayorista"));
    auto f = Dialogo(QStringLiteral("SELECT IDARTICULO, PRECIO3 FROM V_MA_ARTICULOS"));
    EXPECT_EQ(f->ListView1->ColumnHeaders().Item(2).Text(), QStringLiteral("Mayorista"));
    // The configured name is used for the view V_MA_ARTICULOS. The same field read from
    // MA_ARTICULOS keeps its own name as header.
    auto g = Dialogo(QStringLiteral("SELECT IDARTICULO, PRECIO3 FROM MA_ARTICULOS"));
    EXPECT_EQ(g->ListView1->ColumnHeaders().Item(2).Text(), QStringLiteral("PRECIO3"));
}

TEST_F(ListaTest, ColorDeStockPorNivel) {
    Ejecutar(
        QStringLiteral("CREATE TABLE T_ARTICULOS (IDARTICULO varchar(10), PUNTOPEDIDO decimal(12,2), Stock "
                       "decimal(12,2))"));
    // The rows cover each way stock can compare with the reorder point: no point but some stock,
    // above, below, equal, both zero, and both NULL.
    Ejecutar(QStringLiteral(
        "INSERT INTO T_ARTICULOS VALUES ('A',0,5),('B',10,15),('C',10,3),('D',10,10),('E',0,0),"
        "('F',NULL,NULL)"));
    auto f = std::make_unique<Lib_FrmCons3>();
    f->sql = QStringLiteral("SELECT IDARTICULO, PUNTOPEDIDO, Stock FROM T_ARTICULOS ORDER BY IDARTICULO");
    // Written in lower case on purpose: the option is read without regard to case.
    f->MuestraStock = QStringLiteral("si");
    f->StkNivel1 = vb::Variant(vb::vbRed);
    // A colour may also come as text: "65280" is the value of vbGreen, which is what row B must
    // show.
    f->StkNivel2 = vb::Variant(QStringLiteral("65280"));
    f->StkNivel3 = vb::Variant(vb::vbBlue);
    f->StkNivel4 = vb::Variant(vb::vbMagenta);
    f->Cargar();
    // Level 1 is stock with a reorder point of 0 (A: 5 against 0). Level 2 is stock above the
    // point (B: 15 against 10) and level 3 stock below it (C: 3 against 10). Level 4 takes the
    // rest: equal (D), both zero (E) and NULL (F).
    const qint32 esperado[] = {vb::vbRed,     vb::vbGreen,   vb::vbBlue,
                               vb::vbMagenta, vb::vbMagenta, vb::vbMagenta};
    vb::ListItems filas = f->ListView1->ListItems();
    ASSERT_EQ(filas.Count(), 6);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        vb::ListItem fila = filas.Item(i);
        EXPECT_TRUE(fila.Bold());
        EXPECT_EQ(fila.ForeColor(), esperado[i - 1]);
        // The colour and the bold type are set on each cell as well as on the row, so the whole
        // line reads the same.
        EXPECT_EQ(fila.SubItemForeColor(2), esperado[i - 1]);
        EXPECT_TRUE(fila.SubItemBold(1));
    }
    // Without "SI" nothing is coloured.
    f->MuestraStock = QStringLiteral("NO");
    // The colour is decided while rows are added, so the new option shows only after this reload.
    f->CmdNueva_Click();
    EXPECT_FALSE(f->ListView1->ListItems().Item(1).Bold());
}

TEST_F(ListaTest, BusquedaMientrasSeEscribe) {
    auto f = Dialogo(kCuentas);
    vb::ListView& lista = *f->ListView1;
    // Box 1 searches its own column: the row chosen is one whose code begins with "12".
    f->CmbSearch[1]->setEditText(QStringLiteral("12"));
    ASSERT_FALSE(lista.SelectedItem().IsNothing());
    EXPECT_TRUE(lista.SelectedItem().SubItems(1).startsWith(QStringLiteral("12")));
    // Case is ignored, so "caj" finds "CAJA Y BANCOS". "zzz" finds nothing and keeps that row, and
    // an empty text goes back to the first one.
    f->CmbSearch[0]->setEditText(QStringLiteral("caj"));
    EXPECT_EQ(lista.SelectedItem().Text(), QStringLiteral("CAJA Y BANCOS"));
    f->CmbSearch[0]->setEditText(QStringLiteral("zzz"));
    EXPECT_EQ(lista.SelectedItem().Text(), QStringLiteral("CAJA Y BANCOS"));
    f->CmbSearch[0]->setEditText(QString());
    EXPECT_EQ(lista.SelectedItem().Index(), 1);
}

TEST_F(ListaTest, OrdenPorColumnaAlternaYFechasReconsultan) {
    auto f = Dialogo(kCuentas);
    vb::ListView& lista = *f->ListView1;
    // Columns count from 1 here, so 2 is the code. The first click turns the order to descending
    // and the second back to ascending.
    f->ListView1_ColumnClick(2);
    EXPECT_EQ(lista.SortOrder(), vb::lvwDescending);
    // Cells are compared as text, the way the list itself sorts them.
    EXPECT_GT(lista.ListItems().Item(1).SubItems(1), lista.ListItems().Item(2).SubItems(1));
    f->ListView1_ColumnClick(2);
    EXPECT_EQ(lista.SortOrder(), vb::lvwAscending);
    EXPECT_EQ(lista.ListItems().Item(1).SubItems(1), QStringLiteral("1"));

    // Date cells are text and would not sort by date, so a click on a date column runs the query
    // again in the order wanted.
    auto g = Dialogo(QStringLiteral("SELECT NUMERO, Fecha FROM MV_ASIENTOS WHERE ID < 30"));
    g->ListView1_ColumnClick(2);
    // The order used for that query is not kept in sql. The one difference from the text given is
    // the blank the load adds.
    EXPECT_EQ(g->sql, QStringLiteral("SELECT NUMERO, Fecha FROM MV_ASIENTOS WHERE ID < 30 "));
    // Only the size of this list is used: the new query must bring the same rows, none lost and
    // none twice.
    const QStringList fechas =
        Columna(QStringLiteral("SELECT NUMERO FROM MV_ASIENTOS WHERE ID < 30 ORDER BY Fecha, ID"));
    EXPECT_EQ(g->ListView1->ListItems().Count(), fechas.size());
}

TEST_F(ListaTest, AceptarUnaFilaDevuelveSusColumnas) {
    auto f = Dialogo(kCuentas);
    // Written in lower case: the field is matched to its column without regard to case.
    f->CampoDevuelto = QStringLiteral("codigo");
    // CmpsDevueltos names the columns wanted, and Valores answers with one value for each, in the
    // order asked and not in the list's. DESCRIPCION is the first column but the second request,
    // so it comes back as item 2.
    f->CmpsDevueltos = std::make_shared<vb::Collection>();
    f->CmpsDevueltos->Add(vb::Variant(QStringLiteral("CODIGO")));
    f->CmpsDevueltos->Add(vb::Variant(QStringLiteral("DESCRIPCION")));
    // Typing the code selects its row, which is the one Enter then returns.
    f->CmbSearch[1]->setEditText(QStringLiteral("11301"));
    f->show();
    // The key goes in a variable because the handlers may change it: Form_KeyDown sets a key it
    // has used to 0.
    int enter = vb::vbKeyReturn;
    f->ListView1_KeyDown(enter, 0);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11301"));
    ASSERT_EQ(f->Valores->Count(), 2);
    EXPECT_EQ(f->Valores->Item(2).toString(), QStringLiteral("Deudores por ventas"));

    // A requested column the list lacks returns an empty value in its place: the values after it
    // keep their positions, which is how a host reads them. Typed as a user does: the code in its
    // filter box, then Enter.
    auto h = Dialogo(kCuentas);
    // The single value asks for a missing column too and comes back as an empty text.
    h->CampoDevuelto = QStringLiteral("NO_EXISTE");
    h->CmpsDevueltos = std::make_shared<vb::Collection>();
    for (const char* c : {"DESCRIPCION", "NO_EXISTE", "CODIGO"})
        h->CmpsDevueltos->Add(vb::Variant(QString::fromLatin1(c)));
    vqtest::Activar(h.get());
    vqtest::Clic(h->CmbSearch[1]);
    ASSERT_EQ(QApplication::focusWidget(), h->CmbSearch[1]);
    vqtest::Escribir(QStringLiteral("11301"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(h->isVisible());
    QStringList valores;
    for (const vb::Variant& v : *h->Valores) valores << v.toString();
    EXPECT_EQ(valores,
              (QStringList{QStringLiteral("Deudores por ventas"), QString(), QStringLiteral("11301")}));
    EXPECT_EQ(h->ValorDevuelto.toString(), QString());

    // Nothing selected: the form hides and returns nothing.
    auto g = Dialogo(kCuentas);
    g->CampoDevuelto = QStringLiteral("CODIGO");
    // An empty ListItem clears the selection, which the load had left on the first row.
    g->ListView1->SetSelectedItem(vb::ListItem());
    g->show();
    g->CmdAceptar_Click();
    EXPECT_FALSE(g->isVisible());
    // Nothing was ever assigned, so the value is still an empty Variant.
    EXPECT_TRUE(g->ValorDevuelto.isEmpty());
}

TEST_F(ListaTest, MarcasPreviasMarcarYAceptarConChecks) {
    // Built by hand because the marks are set during the load, from the column CampoDevuelto names
    // and the codes in ValoresDefault.
    auto f = std::make_unique<Lib_FrmCons3>();
    f->sql =
        QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '111%' ORDER BY CODIGO");
    f->CheckBoxes = true;
    f->CampoDevuelto = QStringLiteral("CODIGO");
    f->ValoresDefault = QStringLiteral("|11101|11103|");
    f->Cargar();
    vb::ListItems filas = f->ListView1->ListItems();
    QStringList marcadas;
    for (int i = 1; i <= filas.Count(); ++i)
        if (filas.Item(i).Checked()) marcadas << filas.Item(i).SubItems(1);
    // Whole codes only: "111" lies inside "|11101|" but is not one of its codes.
    EXPECT_EQ(marcadas, (QStringList{QStringLiteral("11101"), QStringLiteral("11103")}));

    // The button inverts each mark; it does not check them all. "111" becomes checked and "11101"
    // loses its mark, so the answer is the five codes that were not marked before.
    f->cmdTodos_Click();
    EXPECT_TRUE(filas.Item(1).Checked());
    EXPECT_FALSE(filas.Item(2).Checked());
    f->CmdAceptar_Click();
    QStringList valores;
    for (const vb::Variant& v : *f->Valores) valores << v.toString();
    EXPECT_EQ(valores, (QStringList{QStringLiteral("111"), QStringLiteral("11102"), QStringLiteral("11104"),
                                    QStringLiteral("11105"), QStringLiteral("11106")}));
    // With check boxes the answer is in Valores alone, and no CmpsDevueltos is needed for it.
    EXPECT_TRUE(f->ValorDevuelto.isEmpty());
}

TEST_F(ListaTest, MarcasPreviasPorCodigoEnteroYNuncaElVacio) {
    Ejecutar(QStringLiteral("CREATE TABLE T_CODIGOS (CODIGO varchar(6))"));
    // "1", "11", "113" and "11301" lie inside one another, which shows up any match on part of a
    // code. The empty code and the NULL are there to be left unmarked.
    Ejecutar(
        QStringLiteral("INSERT INTO T_CODIGOS VALUES (''),('1'),('11'),('113'),('11301'),('ab'),(NULL)"));
    struct Caso {
        const char* defecto;
        QStringList marcadas;
    };
    // "|11301|" marks neither "113" nor "1". The empty entry in "||11301|" and the blank one in "|
    // |" mark nothing, not even the row with the empty code. "AB" marks "ab", and a lone "11"
    // without bars counts as a list of one.
    const Caso casos[] = {
        {"|11301|", {"11301"}},  {"||11301|", {"11301"}}, {"| |", {}},
        {"|1|AB|", {"1", "ab"}}, {"11", {"11"}},          {"", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.defecto);
        auto f = std::make_unique<Lib_FrmCons3>();
        f->sql = QStringLiteral("SELECT CODIGO FROM T_CODIGOS");
        f->CheckBoxes = true;
        f->CampoDevuelto = QStringLiteral("CODIGO");
        f->ValoresDefault = QString::fromLatin1(c.defecto);
        f->Cargar();
        vb::ListItems filas = f->ListView1->ListItems();
        // The rows with an empty code and with NULL are loaded too, so seven are expected before
        // the marks are read.
        ASSERT_EQ(filas.Count(), 7);
        QStringList marcadas;
        for (int i = 1; i <= filas.Count(); ++i)
            if (filas.Item(i).Checked()) marcadas << filas.Item(i).Text();
        EXPECT_EQ(marcadas, c.marcadas);
    }
}

TEST_F(ListaTest, CancelarConEscape) {
    auto f = Dialogo(kCuentas);
    f->ValorDevuelto = vb::Variant(QStringLiteral("x"));
    f->CmpsDevueltos = std::make_shared<vb::Collection>();
    f->show();
    int escape = vb::vbKeyEscape;
    f->Form_KeyDown(escape, 0);
    // A key set to 0 counts as used and goes no further.
    EXPECT_EQ(escape, 0);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(), QString());
    // Both collections are dropped, not emptied, so the next lookup has to bring its own
    // CmpsDevueltos.
    EXPECT_EQ(f->Valores, nullptr);
    EXPECT_EQ(f->CmpsDevueltos, nullptr);
}

TEST_F(ListaTest, CantidadesConInsertYSuprimir) {
    Ejecutar(QStringLiteral("CREATE TABLE T_PEDIDO (CODIGO varchar(5), Cantidad varchar(10))"));
    // The quantities are text and mix both separators, so the handler has to read "2.0" as well as
    // "12,5".
    Ejecutar(QStringLiteral("INSERT INTO T_PEDIDO VALUES ('A','2.0'),('B','1.0'),('C','12,5'),('D','0,5')"));
    auto f = Dialogo(QStringLiteral("SELECT CODIGO, Cantidad FROM T_PEDIDO ORDER BY CODIGO"), true);
    // Set after the load because it matters only when a key is pressed.
    f->UsaCantidades = true;
    vb::ListItems filas = f->ListView1->ListItems();
    // Selects the row first, as the handler works on the selected one, and returns its quantity
    // cell. The key is a copy, so a change the handler makes to it ends with the call.
    const auto pulsar = [&](int fila, int tecla) {
        f->ListView1->SetSelectedItem(filas.Item(fila));
        f->ListView1_KeyDown(tecla, 0);
        return filas.Item(fila).SubItems(1);
    };
    // Written with the regional separator, read back the same way: fractions are kept.
    EXPECT_EQ(pulsar(1, vb::vbKeyInsert), QStringLiteral("3,00"));
    // Insert also checks the row: a quantity was asked for.
    EXPECT_TRUE(filas.Item(1).Checked());
    EXPECT_EQ(pulsar(1, vb::vbKeyInsert), QStringLiteral("4,00"));
    EXPECT_EQ(pulsar(3, vb::vbKeyInsert), QStringLiteral("13,50"));
    // 13,50 less 1 is 12,50, still above zero, so the row keeps its mark.
    EXPECT_EQ(pulsar(3, vb::vbKeyDelete), QStringLiteral("12,50"));
    EXPECT_TRUE(filas.Item(3).Checked());
    filas.Item(2).SetChecked(true);
    // 1 less 1 is 0, and a row with no quantity loses its mark.
    EXPECT_EQ(pulsar(2, vb::vbKeyDelete), QStringLiteral("0,00"));
    EXPECT_FALSE(filas.Item(2).Checked());
    filas.Item(4).SetChecked(true);
    // 0,5 less 1 would be -0,5. The quantity stops at 0 and the mark goes, as with an exact zero.
    EXPECT_EQ(pulsar(4, vb::vbKeyDelete), QStringLiteral("0,00"));
    EXPECT_FALSE(filas.Item(4).Checked());
}

TEST_F(ListaTest, EscribirEnLaListaVaAlFiltroActual) {
    auto f = Dialogo(kCuentas);
    // Getting the focus colours the box and makes it the current one. Losing it takes the colour
    // away, but box 1 stays the target of what is typed on the list.
    f->CmbSearch_GotFocus(1);
    EXPECT_EQ(f->CmbSearch[1]->property("BackColor").toInt(), vb::vbCyan);
    f->CmbSearch_LostFocus(1);
    EXPECT_EQ(f->CmbSearch[1]->property("BackColor").toInt(), vb::vbWhite);
    // The characters reach the box one by one and each one searches again, so the selection ends
    // on a code that starts with "12".
    for (int tecla : {int('1'), int('2')}) f->ListView1_KeyDown(tecla, 0);
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(f->ListView1->SelectedItem().SubItems(1).startsWith(QStringLiteral("12")));

    // Keypad digits type digits; function keys, the Windows keys and Help type nothing; Backspace
    // erases the last character.
    struct Caso {
        int tecla;
        const char* texto;
    };
    // The cases run on the same box, so each expected text builds on the one before: "12" plus
    // keypad 1 is "121", and two Backspaces leave "1". The keypad's decimal key writes a comma,
    // the regional separator. Changing the order of the entries changes the results.
    const Caso casos[] = {{vb::vbKeyNumpad0 + 1, "121"},
                          {vb::vbKeyF1, "121"},
                          {vb::vbKeyF5 + 2, "121"},
                          {91, "121"},
                          {92, "121"},
                          {93, "121"},
                          {vb::vbKeyHelp, "121"},
                          {vb::vbKeyBack, "12"},
                          {vb::vbKeyBack, "1"},
                          {'A', "1A"},
                          {vb::vbKeySpace, "1A "},
                          {vb::vbKeyDecimal, "1A ,"}};
    for (const Caso& c : casos) {
        // The case is constant and the handler may write to its key, so it gets a copy.
        int tecla = c.tecla;
        f->ListView1_KeyDown(tecla, 0);
        EXPECT_EQ(f->CmbSearch[1]->currentText(), QString::fromLatin1(c.texto)) << c.tecla;
    }
}

// F5 in a filter box: the text of the new statement, and the rows it brings.
TEST_F(ListaTest, F5AgregaUnaCondicionPorCadaBusqueda) {
    struct Caso {
        const char* sql;
        bool contiene;
        int caja;
        const char* texto;
        const char* resultado;
    };
    // "*" in starts-with mode turns "11*1" into '11%1%'. In contains mode blanks do the same and
    // the text is open on both sides: '%deu%ven%'. ORDER inside a table name is no ORDER BY, the
    // condition goes before a GROUP BY, and a quote is doubled.
    const Caso casos[] = {
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE NIVEL > 0 ORDER BY CODIGO", false, 1, "11*1",
         "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE NIVEL > 0  and CODIGO like '11%1%' ORDER BY "
         "CODIGO "},
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS ORDER BY CODIGO", true, 0, "deu ven",
         "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS  where DESCRIPCION like '%deu%ven%' ORDER BY CODIGO "},
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS_ORDERED", false, 0, "x",
         "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS_ORDERED  where DESCRIPCION like 'x%' "},
        {"SELECT CUENTA, COUNT(*) AS N FROM MA_CUENTAS GROUP BY CUENTA ORDER BY CUENTA", false, 0, "11",
         "SELECT CUENTA, COUNT(*) AS N FROM MA_CUENTAS  where CUENTA like '11%' GROUP BY CUENTA ORDER BY "
         "CUENTA "},
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS", false, 0, "d'x",
         "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS  where DESCRIPCION like 'd''x%' "},
    };
    // The load opens the statement, so the table has to exist even with no rows in it.
    Ejecutar(QStringLiteral("CREATE TABLE MA_CUENTAS_ORDERED (DESCRIPCION varchar(10), CODIGO varchar(5))"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        auto f = Dialogo(QString::fromLatin1(c.sql));
        // Chooses between contains (true) and starts with (false). It is set after the load
        // because F5 is what uses it.
        f->CfgUsaConsultaLIKE = c.contiene;
        f->CmbSearch[size_t(c.caja)]->setEditText(QString::fromLatin1(c.texto));
        int f5 = vb::vbKeyF5;
        f->CmbSearch_KeyDown(c.caja, f5, 0);
        EXPECT_EQ(f->sql, QString::fromLatin1(c.resultado) + QStringLiteral(" "));  // the load's blank
        EXPECT_EQ(f->CmbSearch[size_t(c.caja)]->currentText(), QString());
    }
    // The fixture records each message box shown; an empty list means that no statement failed to
    // open.
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(ListaTest, F5SucesivosYNuevaBusqueda) {
    auto f = Dialogo(QStringLiteral("SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS ORDER BY CODIGO"));
    int f5 = vb::vbKeyF5;
    f->CmbSearch[1]->setEditText(QStringLiteral("1"));
    f->CmbSearch_KeyDown(1, f5, 0);
    f->CmbSearch[0]->setEditText(QStringLiteral("Deudores"));
    // Set again before the second call, as the handler may have changed it.
    f5 = vb::vbKeyF5;
    f->CmbSearch_KeyDown(0, f5, 0);
    // The second condition is joined with "and" to the first. The three blanks at the end come
    // from the three loads, the first one and one for each F5, each of which adds one.
    EXPECT_EQ(f->sql, QStringLiteral("SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS  where CODIGO like '1%'  and "
                                     "DESCRIPCION like 'Deudores%' ORDER BY CODIGO   "));
    EXPECT_EQ(Fila(*f->ListView1, 1), QStringLiteral("Deudores por ventas|11301"));
    EXPECT_EQ(f->ListView1->ListItems().Count(), 2);

    f->CmdNueva_Click();
    // Starting a new search drops both conditions and goes back to the statement the dialog was
    // given, so every account is listed again.
    EXPECT_EQ(f->ListView1->ListItems().Count(), CuentaFilas(QString()));
}

TEST_F(ListaTest, AnchosGuardadosSeAplicanAlCargar) {
    // Each line has a table name and its widths in twips, each ended by "|". It is written first
    // because the load applies it. "ma_cuentas" must match MA_CUENTAS, and "2400,5" is read with a
    // decimal comma and cut to 2400.
    EscribirBytes(Anchos(),
                  "\"OTRA\",\"99|\"\r\n\"ma_cuentas\",\"1500|2400,5|\"\r\n"
                  "\"VT_MA_ARTICULOS\",\"3000|\"\r\n");
    auto f = Dialogo(QStringLiteral("SELECT CODIGO, DESCRIPCION, CUENTA FROM MA_CUENTAS"));
    vb::ColumnHeaders c = f->ListView1->ColumnHeaders();
    EXPECT_EQ(c.Item(1).Width(), 1500);
    EXPECT_EQ(c.Item(2).Width(), 2400);
    // Two widths for three columns: the third keeps the width of its field.
    EXPECT_NEAR(c.Item(3).Width(), f->TextWidth(vb::String(15, QChar(u'X'))), 15);
    // The filter boxes follow the columns: box 1 begins where the first column ends, 1500 twips
    // from the left.
    EXPECT_EQ(f->CmbSearch[1]->geometry().left(), vb::TwipsToPixels(1500));

    // This source goes by another name, VT_MA_ARTICULOS, and so takes the widths stored under that
    // one.
    auto g = Dialogo(QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM Stk_ma_articulos"));
    EXPECT_EQ(g->TablaConsulta(), QStringLiteral("VT_MA_ARTICULOS"));
    EXPECT_EQ(g->ListView1->ColumnHeaders().Item(1).Width(), 3000);
}

TEST_F(ListaTest, AnchosSeGuardanAlDescargarSoloConGrabarCfg) {
    // One line for the table under test and one for another, which has to survive the saving.
    EscribirBytes(Anchos(), "\"MA_CUENTAS\",\"1|\"\r\n\"VT_CLIENTES\",\"2|\"\r\n");
    {
        auto f = Dialogo(QStringLiteral("SELECT CODIGO, DESCRIPCION, CUENTA FROM ma_cuentas"));
        for (int i = 1; i <= 3; ++i) f->ListView1->ColumnHeaders().Item(i).SetWidth(1440);
        // Without GrabarCfg the new widths are lost and the file stays the same byte for byte.
        f->Descargar();
        EXPECT_EQ(LeerBytes(Anchos()), QByteArray("\"MA_CUENTAS\",\"1|\"\r\n\"VT_CLIENTES\",\"2|\"\r\n"));
    }
    auto f = Dialogo(QStringLiteral("SELECT CODIGO, DESCRIPCION, CUENTA FROM ma_cuentas"));
    f->GrabarCfg = true;
    for (int i = 1; i <= 3; ++i) f->ListView1->ColumnHeaders().Item(i).SetWidth(1440);
    // A third width unlike the others shows that each is saved in the place of its own column.
    f->ListView1->ColumnHeaders().Item(3).SetWidth(1200);
    f->Descargar();
    // The old line is removed although its name differs in case, and the new one goes to the end,
    // with the name as the statement writes it. The line of the other table is kept.
    EXPECT_EQ(LeerBytes(Anchos()),
              QByteArray("\"VT_CLIENTES\",\"2|\"\r\n\"ma_cuentas\",\"1440|1440|1200|\"\r\n"));
    // Unloading also empties the list.
    EXPECT_EQ(f->ListView1->ListItems().Count(), 0);
}

TEST_F(ListaTest, F12InformaElFaltanteDeStock) {
    // Fixes the time, so the date stored with the report can be compared to the second.
    vqtest::FakeClock reloj(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    // The doubled quote stores the description with a single one. The dialog later has to put that
    // text into its own INSERT without ending the literal early.
    Ejecutar(
        QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('777', "
                       "'Llave 1/2'' pulgada', 0)"));
    auto f = Dialogo(
        QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '777'"));
    f->ListView1->SetSelectedItem(f->ListView1->ListItems().Item(1));
    // The question quotes the code and the description of the selected row, so the row is chosen
    // first. Nothing is recorded here until the answer is Yes.
    dialogos
        .ExpectMsgBox(
            QStringLiteral("Desea informar el articulo 777 Llave 1/2' pulgada\r\ncomo un faltante de stock?"),
            vb::vbQuestion + vb::vbYesNo, QStringLiteral("Atención!"))
        .Answer(vb::vbYes);
    int f12 = vb::vbKeyF12;
    f->Form_KeyDown(f12, 0);
    // The key was used, so it goes no further.
    EXPECT_EQ(f12, 0);
    // The code is stored aligned to the right in 25 characters: 22 blanks and "777". CONVERT style
    // 120 gives the date as year-month-day with a 24-hour time.
    EXPECT_EQ(Columna(QStringLiteral("SELECT IdArticulo + '|' + Descripcion + '|' + Usuario + '|' + "
                                     "CONVERT(varchar(19), FechaHora, 120) FROM V_MV_FALTANTES")),
              QStringList{vb::Space(22) + QStringLiteral("777|Llave 1/2' pulgada|DEMO|2024-03-05 09:30:15")});

    // Not an article lookup: F12 passes through.
    auto g = Dialogo(kCuentas);
    // The key keeps its value, so something else can still handle it, and no question comes up.
    int otra = vb::vbKeyF12;
    g->Form_KeyDown(otra, 0);
    EXPECT_EQ(otra, vb::vbKeyF12);
}

// A statement that cannot be opened is said once, by the opener: whatever the answer, the list
// stays empty without more boxes about a recordset that never opened.
TEST_F(ListaTest, SentenciaQueNoAbreSeDiceUnaVez) {
    // Two different answers, to show that neither one leads to a second box.
    for (const int respuesta : {vb::vbAbort, vb::vbIgnore}) {
        SCOPED_TRACE(respuesta);
        dialogos.ExpectMsgBox(vqtest::Containing(QStringLiteral("NO_EXISTE")), 18, "Aviso al operador")
            .Answer(respuesta);
        auto f = Dialogo(QStringLiteral("SELECT CODIGO FROM NO_EXISTE"));
        EXPECT_TRUE(dialogos.AllMet());
        EXPECT_EQ(f->ListView1->ListItems().Count(), 0);
    }
    // One box for each turn of the loop.
    EXPECT_EQ(dialogos.Shown().size(), 2u);
}

// With no statement there is nothing to open: the form loads with no columns, no rows and no
// message.
TEST_F(ListaTest, SinSentenciaQuedaVacio) {
    auto f = Dialogo(QString());
    EXPECT_EQ(f->ListView1->ListItems().Count(), 0);
    EXPECT_EQ(f->ListView1->ColumnHeaders().Count(), 0);
    EXPECT_TRUE(dialogos.Shown().empty());
}

}  // namespace
}  // namespace lookuptest

namespace lookuptest {
namespace {

// A second suite with the same helpers and fixture, kept apart only by its name in the results.
class ListaExtraTest : public ListaTest {};

// Leaves a small executable file at the path, so that the dialog finds the program installed. A
// failed ASSERT ends this helper alone; the test that called it goes on.
void CrearPrograma(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ListaExtraTest, NuevoAbreElProgramaDeMantenimientoDeLaTabla) {
    struct Caso {
        const char* sql;
        const char* programa;
        const char* parametro;
    };
    // The table decides both the program and its parameter. Customers and suppliers share one
    // program and differ in 1 and 0, a general table passes its own name, and articles pass an
    // empty parameter. Lower case and the article source's other name must be recognised too.
    const Caso casos[] = {
        {"SELECT CODIGO FROM VT_CLIENTES", "vqClientesProveedores", "@ParametroAdicional=1;"},
        {"SELECT CODIGO FROM vt_proveedores", "vqClientesProveedores", "@ParametroAdicional=0;"},
        {"SELECT CODIGO FROM MA_CUENTAS", "vqTablasGenerales", "@ParametroAdicional=MA_CUENTAS;"},
        {"SELECT IDARTICULO FROM Stk_ma_articulos", "vqArticulos", "@ParametroAdicional=;"},
    };
    for (const char* p : {"vqClientesProveedores", "vqTablasGenerales", "vqArticulos"})
        CrearPrograma(carpeta->file(QString::fromLatin1(p)));
    EscribirBytes(Anchos(),
                  QByteArray());  // the width file exists: Stk_ma_articulos reads as VT_MA_ARTICULOS
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // New for each case, and declared before the launcher that writes to it, so it outlives
        // it.
        std::vector<vb::LaunchRequest> pedidos;
        // Takes the place of the real launcher while it is in scope: the request is kept and
        // nothing is started.
        vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
            pedidos.push_back(r);
            return qint64(77);
        });
        auto f = Dialogo(QString::fromLatin1(c.sql));
        f->CmdNuevo_Click();
        // Stops here if nothing was launched, since the lines below read the first request.
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].target, carpeta->file(QString::fromLatin1(c.programa)));
        // The arguments are joined before the search, so it does not matter how they are split.
        EXPECT_TRUE(pedidos[0].arguments.join(QLatin1Char(' ')).contains(QString::fromLatin1(c.parametro)))
            << pedidos[0].arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// "Nuevo" with the maintenance program not installed: one plain message naming it, nothing started.
TEST_F(ListaExtraTest, NuevoSinElProgramaInstaladoLoDiceUnaVez) {
    std::vector<vb::LaunchRequest> pedidos;
    // No program is created in this test. The launcher is replaced all the same, so an attempt to
    // start one would be seen in pedidos.
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos.push_back(r);
        return qint64(77);
    });
    auto f = Dialogo(QStringLiteral("SELECT CODIGO FROM VT_CLIENTES"));
    dialogos.ExpectMsgBox(
        QStringLiteral("El programa vqClientesProveedores no está instalado en este equipo.\r"
                       "Comuniquese con su proveedor de sistemas"),
        vb::vbCritical, QStringLiteral("Atencion"));
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmdNuevo);
    EXPECT_TRUE(dialogos.AllMet());
    EXPECT_EQ(dialogos.Shown().size(), 1u);
    EXPECT_TRUE(pedidos.empty());
    // The failure does not close the lookup; the user can still choose a row.
    EXPECT_TRUE(f->isVisible());
}

TEST_F(ListaExtraTest, LimiteDelDesplazamientoDeLosFiltros) {
    // 1078 pixels are 16170 twips: two columns make 32340, and the strip 32700.
    EscribirBytes(Anchos(), "\"MA_CUENTAS\",\"16170|16170|\"\r\n\"MA_CUENTAS_B\",\"16185|16185|\"\r\n");
    auto f = Dialogo(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"));
    // The strip is the two columns plus 360 twips. At 32700 the maximum is still worked out below
    // the strip's width.
    EXPECT_EQ(f->HScroll1->maximum(), 19908);
    Ejecutar(QStringLiteral("CREATE TABLE MA_CUENTAS_B (CODIGO varchar(5), DESCRIPCION varchar(5))"));
    // One pixel more in each column makes 2 x 16185 + 360 = 32730, over 32700, and the maximum
    // becomes 32700.
    auto g = Dialogo(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS_B"));
    EXPECT_EQ(g->HScroll1->maximum(), 32700);
}

// Shift+Insert on the list asks for the quantity: the answer is read with the regional separators
// (decimal comma here), a point alone where no thousands group fits is the keypad's decimal point,
// and an answer that is no number is refused with one message, the row left as it was.
TEST_F(ListaExtraTest, CantidadEscritaConShiftInsert) {
    Ejecutar(QStringLiteral("CREATE TABLE T_PEDIDO (CODIGO varchar(5), Cantidad varchar(10))"));
    Ejecutar(QStringLiteral("INSERT INTO T_PEDIDO VALUES ('A','2.0')"));
    auto f = Dialogo(QStringLiteral("SELECT CODIGO, Cantidad FROM T_PEDIDO"), true);
    f->UsaCantidades = true;
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[0]);
    // Down takes the focus from the filter box to the list, where Shift+Insert has to be pressed.
    vqtest::Pulsar(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), f->ListView1);
    vb::ListItem fila = f->ListView1->ListItems().Item(1);
    ASSERT_EQ(f->ListView1->SelectedItem().Index(), fila.Index());
    const QString pregunta = QStringLiteral("Ingrese la Cantidad del Articulo...");
    struct Caso {
        const char* respuesta;  // nullptr: the box is cancelled
        const char* celda;      // what the row shows afterwards
        bool marcada;
        const char* aviso;  // the one message, when the answer is refused
    };
    // "12.5" is 12,50, as one digit after the point cannot be a thousands group, but "1.500" has
    // three and is 1500. In "1.234,5" the point groups and the comma is the decimal. The refused
    // answers follow " 3 ", so the row goes on showing 3,00 through all of them and through the
    // cancelled box.
    const Caso casos[] = {
        {"12.5", "12,50", true, nullptr},
        {"7,25", "7,25", true, nullptr},
        {"1.234,5", "1234,50", true, nullptr},
        {"1.500", "1500,00", true, nullptr},
        {" 3 ", "3,00", true, nullptr},
        {"abc", "3,00", false, "La cantidad \"abc\" no es un número válido."},
        {"1,2,3", "3,00", false, "La cantidad \"1,2,3\" no es un número válido."},
        {"12abc", "3,00", false, "La cantidad \"12abc\" no es un número válido."},
        {nullptr, "3,00", false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta ? c.respuesta : "(cancelled)");
        const QString antes = fila.SubItems(1);
        // Cleared before each case, so the mark read afterwards is the work of this answer and not
        // of an earlier one.
        fila.SetChecked(false);
        auto& caja = dialogos.ExpectInputBox(pregunta, QStringLiteral("Carga de Datos"));
        if (c.respuesta)
            caja.Answer(QString::fromUtf8(c.respuesta));
        else
            caja.Cancel();
        // Queued after the input box because it is shown after it, once the answer has been read
        // and refused.
        if (c.aviso)
            dialogos.ExpectMsgBox(QString::fromUtf8(c.aviso), vb::vbExclamation, "Aviso al Operador");
        // The earlier boxes must have given the focus back to the list, or the next key would go
        // elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), f->ListView1);
        vqtest::Pulsar(Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_TRUE(dialogos.AllMet());
        // The box offers what the row shows.
        const auto& mostrados = dialogos.Shown();
        // The record grows with every case. The input box is its last entry, or the one before
        // last when a refusal was shown after it.
        EXPECT_EQ(mostrados.at(mostrados.size() - (c.aviso ? 2 : 1)).defaultText, antes);
        EXPECT_EQ(fila.SubItems(1), QString::fromUtf8(c.celda));
        EXPECT_EQ(fila.Checked(), c.marcada);
    }
    // Insert adds one to what the answer wrote.
    vqtest::Pulsar(Qt::Key_Insert);
    // The last case was cancelled with 3,00 in the row, so one more gives 4,00, and the mark comes
    // back.
    EXPECT_EQ(fila.SubItems(1), QStringLiteral("4,00"));
    EXPECT_TRUE(fila.Checked());
}

}  // namespace
}  // namespace lookuptest

namespace lookuptest {
namespace {

// These tests send real key presses, so they also cover the path from the focused widget to the
// handler, which a direct call skips.
class ListaTeclasTest : public ListaTest {};

using vqtest::Pulsar;

// As typed: a click in the code's filter box, then the keys to whatever holds the focus.
TEST_F(ListaTeclasTest, LasTeclasLleganALosManejadores) {
    auto f = Dialogo(QStringLiteral("SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS ORDER BY CODIGO"));
    // Set after the load, as it is needed only when a row is accepted.
    f->CampoDevuelto = QStringLiteral("CODIGO");
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[1]);
    ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[1]);
    // The click alone has to run the handler for getting the focus, which colours the box.
    EXPECT_EQ(f->CmbSearch[1]->property("BackColor").toInt(), vb::vbCyan);
    vqtest::Escribir(QStringLiteral("113"));
    Pulsar(Qt::Key_F5);
    EXPECT_TRUE(f->sql.contains(QStringLiteral(" where CODIGO like '113%' ORDER BY CODIGO")));
    EXPECT_EQ(f->ListView1->ListItems().Count(), 5);
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QString());

    // The arrows and page keys move to the list; the box loses its colour.
    for (Qt::Key tecla : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        // Each key leaves the focus on the list, so the box is clicked again before the next one.
        vqtest::Clic(f->CmbSearch[1]);
        ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[1]);
        Pulsar(tecla);
        EXPECT_EQ(QApplication::focusWidget(), f->ListView1) << tecla;
        EXPECT_EQ(f->CmbSearch[1]->property("BackColor").toInt(), vb::vbWhite);
    }
    // Typing on the list goes on in the box that last had the focus.
    Pulsar(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    // The first digit typed on the list lands in the box and takes the focus with it. The other
    // four are typed straight into the box and complete "11301".
    EXPECT_EQ(QApplication::focusWidget(), f->CmbSearch[1]);
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QStringLiteral("1"));
    vqtest::Escribir(QStringLiteral("1301"));
    Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11301"));

    // Esc in a box cancels.
    auto g = Dialogo(kCuentas);
    // An old value that cancelling has to replace with an empty text.
    g->ValorDevuelto = vb::Variant(QStringLiteral("x"));
    vqtest::Activar(g.get());
    vqtest::Clic(g->CmbSearch[0]);
    ASSERT_EQ(QApplication::focusWidget(), g->CmbSearch[0]);
    Pulsar(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(g->ValorDevuelto.toString(), QString());
}

// A NUL pasted into a filter box never reaches the statement: the box keeps what the user sees and
// F5 searches for it.
TEST_F(ListaTeclasTest, UnNulPegadoEnElFiltroNoLlegaALaSentencia) {
    auto f = Dialogo(QStringLiteral("SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS ORDER BY CODIGO"));
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[1]);
    ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[1]);
    // The clipboard text is "113" and a NUL; the box must hold three characters, not four.
    vqtest::Pegar(QStringLiteral("113") + QChar(0));
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QStringLiteral("113"));
    Pulsar(Qt::Key_F5);
    EXPECT_TRUE(f->sql.contains(QStringLiteral(" where CODIGO like '113%' ORDER BY CODIGO")))
        << f->sql.toStdString();
    // The same five rows that "113" finds when it is typed.
    EXPECT_EQ(f->ListView1->ListItems().Count(), 5);
    EXPECT_TRUE(dialogos.Shown().empty());
}

// What the user types is searched as it stands: "%" and "_" are no wildcards ("10_" does not find
// "101"); "*" (starts-with mode) and the blanks (contains mode) still are.
TEST_F(ListaTeclasTest, F5BuscaPorcentajeYGuionBajoTalComoSeEscriben) {
    // Four codes that differ only in the character between "10" and "9". "[" is among them because
    // in a LIKE pattern it opens a set of characters. A single arg call fills the three %1, so the
    // "%9" inside "10%9" is not read as another place marker.
    for (const char* codigo : {"10_9", "1019", "10%9", "10[9"})
        Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CUENTA, NIVEL, SALDO_HABITUAL) "
                                "VALUES ('%1', 'Prueba %1', '%1', 1, 'D')")
                     .arg(QLatin1String(codigo)));
    struct Caso {
        bool contiene;
        int caja;
        const char* escrito;
        QStringList codigos;
    };
    // "10_", "10%" and "10[" each find one code, although "1019" also starts with "10". "10*9"
    // finds all four, as the star still stands for any text. In contains mode "prueba 10%" is
    // searched in the descriptions, with its blank as the only wildcard.
    const Caso casos[] = {
        {false, 1, "10_", {"10_9"}}, {false, 1, "10%", {"10%9"}},
        {false, 1, "10[", {"10[9"}}, {false, 1, "10*9", {"10_9", "10%9", "1019", "10[9"}},
        {true, 1, "0_", {"10_9"}},   {true, 0, "prueba 10%", {"10%9"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        // A new dialog each time, because conditions add up on the same one.
        auto f = Dialogo(QStringLiteral("SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS ORDER BY CODIGO"));
        f->CfgUsaConsultaLIKE = c.contiene;
        vqtest::Activar(f.get());
        vqtest::Clic(f->CmbSearch[size_t(c.caja)]);
        ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[size_t(c.caja)]);
        vqtest::Escribir(QString::fromLatin1(c.escrito));
        Pulsar(Qt::Key_F5);
        QStringList codigos;
        vb::ListItems filas = f->ListView1->ListItems();
        for (int i = 1; i <= filas.Count(); ++i) codigos << filas.Item(i).SubItems(1);
        // Both sides are sorted: which codes come back matters here, not how the database orders
        // the signs among them.
        codigos.sort();
        QStringList esperados = c.codigos;
        esperados.sort();
        EXPECT_EQ(codigos, esperados) << f->sql.toStdString();
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// A subquery in the select list keeps its own clauses: F5 filters the statement itself, and the
// table the dialog names (for its widths and its "Nuevo") is the statement's.
TEST_F(ListaTeclasTest, F5ConSubconsultaEnLaLista) {
    const QString ultimo = QStringLiteral(
        "(SELECT TOP 1 m.Fecha FROM MV_ASIENTOS m WHERE m.Cuenta = a.CODIGO ORDER BY m.Fecha DESC) AS "
        "Ultimo");
    auto f = Dialogo("SELECT a.DESCRIPCION, a.CODIGO, " + ultimo + " FROM MA_CUENTAS a ORDER BY a.CODIGO");
    // The first FROM in the text belongs to the subquery and names MV_ASIENTOS. The table must
    // come from the outer FROM, and without its alias "a".
    EXPECT_EQ(f->TablaConsulta(), QStringLiteral("MA_CUENTAS"));
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[1]);
    ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[1]);
    vqtest::Escribir(QStringLiteral("113"));
    Pulsar(Qt::Key_F5);
    // The subquery's WHERE does not count as the statement's, so the filter opens with "where",
    // and it goes before the outer ORDER BY. The two blanks at the end come from the two loads.
    EXPECT_EQ(f->sql, "SELECT a.DESCRIPCION, a.CODIGO, " + ultimo +
                          " FROM MA_CUENTAS a  where CODIGO like '113%' ORDER BY a.CODIGO  ");
    EXPECT_EQ(f->ListView1->ListItems().Count(), 5);
    EXPECT_TRUE(dialogos.Shown().empty());
}

// A letter typed on the list chooses the first row the filter box's text finds, the one Enter then
// returns, not the next row that starts alike.
TEST_F(ListaTeclasTest, UnaLetraEnLaListaEligeLaPrimeraFilaQueEncuentraElFiltro) {
    auto f = Dialogo(kCuentas);
    f->CampoDevuelto = QStringLiteral("CODIGO");
    vqtest::Activar(f.get());
    // The click makes box 0 the current one, and Down then leaves the focus on the list, which is
    // where the letter is typed.
    vqtest::Clic(f->CmbSearch[0]);
    Pulsar(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), f->ListView1);
    Pulsar(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(QApplication::focusWidget(), f->CmbSearch[0]);
    // The letter is written from the key code and not from the typed text, so "b" arrives as "B".
    // The search ignores case and finds the same rows.
    EXPECT_EQ(f->CmbSearch[0]->currentText(), QStringLiteral("B"));
    // Busqueda gives the position, counted from 1, of the row that the text finds, so it can be
    // compared with the selected row's index.
    EXPECT_EQ(f->ListView1->SelectedItem().Index(), f->Busqueda(0, QStringLiteral("B")));
    Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(f->isVisible());
    // Banco Nación comes first in code order, before Banco Galicia.
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11103"));
}

// F5, type a name, Enter: an account beyond the first thousand rows is reached as typed.
TEST_F(ListaTeclasTest, F5EscribirYEnterAlcanzanCualquierCuenta) {
    // TOP 3 keeps the account wanted out of the first load, as a long table would. F5 sends the
    // text to the database, where WHERE is applied before TOP counts rows, so the account can come
    // in.
    auto f = Dialogo(QStringLiteral("SELECT TOP 3 DESCRIPCION,CODIGO FROM MA_CUENTAS ORDER BY CODIGO"));
    f->CampoDevuelto = QStringLiteral("CODIGO");
    ASSERT_EQ(f->ListView1->ListItems().Count(), 3);
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[0]);
    vqtest::Escribir(QStringLiteral("deudores por v"));
    Pulsar(Qt::Key_F5);
    ASSERT_GE(f->ListView1->ListItems().Count(), 1);
    EXPECT_EQ(f->ListView1->ListItems().Item(1).Text(), QStringLiteral("Deudores por ventas"));
    // F5 emptied the box and left the focus in it, so the next text starts from nothing and
    // selects among the rows just loaded.
    vqtest::Escribir(QStringLiteral("deu"));
    // The keypad's Enter is a different key from Return in Qt and has to accept as well.
    Pulsar(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11301"));
}

// The list opens with its first row chosen, as the platform's list does: Enter takes it, and an
// arrow into a one-row list does not leave it unchosen.
TEST_F(ListaTeclasTest, LaPrimeraFilaQuedaElegidaAlCargar) {
    struct Caso {
        const char* sql;
        std::vector<Qt::Key> teclas;
        const char* codigo;
    };
    // The first Down only moves the focus from the box to the list, so on a single row that row
    // stays chosen. With no arrows Enter returns the first row, "113". With two, the second Down
    // goes on to "11301".
    const Caso casos[] = {
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE CODIGO = '11301'", {Qt::Key_Down}, "11301"},
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '113%' ORDER BY CODIGO", {}, "113"},
        {"SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '113%' ORDER BY CODIGO",
         {Qt::Key_Down, Qt::Key_Down},
         "11301"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        auto f = Dialogo(QString::fromLatin1(c.sql));
        f->CampoDevuelto = QStringLiteral("CODIGO");
        vqtest::Activar(f.get());
        vqtest::Clic(f->CmbSearch[0]);
        ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[0]);
        for (Qt::Key tecla : c.teclas) Pulsar(tecla);
        Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->ValorDevuelto.toString(), QString::fromLatin1(c.codigo));
    }
}

// Enter on a focused button presses that button, not the default one.
TEST_F(ListaTeclasTest, EnterEnUnBotonLoPulsa) {
    auto f = Dialogo(kCuentas);
    f->ValorDevuelto = vb::Variant(QStringLiteral("x"));
    vqtest::Activar(f.get());
    // Tabs until the cancel button has the focus. The limit of 20 ends the loop if the button
    // cannot be reached, and the ASSERT then reports it.
    for (int i = 0; i < 20 && QApplication::focusWidget() != f->cmdCancelar; ++i) Pulsar(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->cmdCancelar);
    Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(f->isVisible());
    // The old value is gone, so the focused button did its work.
    EXPECT_EQ(f->ValorDevuelto.toString(), QString());
}

// Esc cancels the list wherever the focus is, a button included, as the form's cancel button does.
TEST_F(ListaTeclasTest, EscEnUnBotonCancela) {
    for (const char* nombre : {"cmdTodos", "CmdAceptar"}) {
        SCOPED_TRACE(nombre);
        auto f = Dialogo(kCuentas);
        // With a field to return, accepting would give the first row's code. The empty value below
        // therefore tells a cancel from an accept, also when the focus is on the accept button.
        f->CampoDevuelto = QStringLiteral("CODIGO");
        f->ValorDevuelto = vb::Variant(QStringLiteral("x"));
        vqtest::Activar(f.get());
        // Found by object name, so the names in the list above must be those the form gives its
        // buttons.
        auto* destino = f->findChild<QPushButton*>(QString::fromLatin1(nombre));
        ASSERT_NE(destino, nullptr);
        for (int i = 0; i < 20 && QApplication::focusWidget() != destino; ++i) Pulsar(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), destino);
        Pulsar(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->ValorDevuelto.toString(), QString());
    }
}

// The codes in ValoresDefault are compared with the column CampoDevuelto names. When the list has
// no such column, nothing is marked, not even the row whose code is "11101".
TEST_F(ListaTeclasTest, CampoDevueltoInexistenteNoMarcaFilas) {
    auto f = std::make_unique<Lib_FrmCons3>();
    f->sql = QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '111%'");
    f->CheckBoxes = true;
    f->CampoDevuelto = QStringLiteral("NO_EXISTE");
    f->ValoresDefault = QStringLiteral("|11101|");
    f->Cargar();
    vb::ListItems filas = f->ListView1->ListItems();
    // Without rows the loop below would check nothing and the test would pass for no reason.
    ASSERT_GT(filas.Count(), 0);
    for (int i = 1; i <= filas.Count(); ++i) EXPECT_FALSE(filas.Item(i).Checked()) << i;
}

}  // namespace
}  // namespace lookuptest

namespace lookuptest {
namespace {

// Covers the button layout and the date order, again with the helpers of ListaTest.
class ListaFormaTest : public ListaTest {};

TEST_F(ListaFormaTest, SinNuevaBusquedaCancelarVaALaDerechaYSeAchicaSiNoEntra) {
    auto f = Dialogo(kCuentas);
    // Shown first because Qt holds back the resize event of a hidden widget until it is shown, and
    // the layout is checked right after each resize.
    f->show();
    // Hidden before the resize, since the layout is worked out again then: the cancel button takes
    // the free place at the right.
    f->CmdNueva->setVisible(false);
    f->resize(vb::TwipsToPixels(9000), f->height());
    EXPECT_EQ(f->cmdCancelar->x(), f->CmdNueva->x());
    EXPECT_EQ(f->cmdCancelar->width(), vb::TwipsToPixels(1500));

    // 3000 twips do not hold two buttons of 1500 with their margins, so both are halved to 750.
    // The cancel button ends 150 twips from the edge: 3000 - 900 = 2100.
    f->resize(vb::TwipsToPixels(3000), f->height());
    EXPECT_EQ(f->CmdAceptar->width(), vb::TwipsToPixels(750));
    EXPECT_EQ(f->cmdCancelar->width(), vb::TwipsToPixels(750));
    EXPECT_EQ(f->cmdCancelar->x(), vb::TwipsToPixels(3000 - (750 + 150)));
    // Narrower still: halved once only. Wide again: the designed width comes back.
    for (int ancho : {2500, 2000, 2800}) {
        f->resize(vb::TwipsToPixels(float(ancho)), f->height());
        EXPECT_EQ(f->CmdAceptar->width(), vb::TwipsToPixels(750)) << ancho;
        EXPECT_EQ(f->cmdCancelar->width(), vb::TwipsToPixels(750)) << ancho;
    }
    // The full width comes from the design and not from doubling the present one, so any number of
    // resizes leads back to 1500.
    f->resize(vb::TwipsToPixels(9000), f->height());
    EXPECT_EQ(f->CmdAceptar->width(), vb::TwipsToPixels(1500));
    EXPECT_EQ(f->cmdCancelar->width(), vb::TwipsToPixels(1500));
    EXPECT_EQ(f->cmdCancelar->x(), f->CmdNueva->x());
    EXPECT_LE(f->cmdCancelar->x() + f->cmdCancelar->width(), f->Frame1->width());
}

TEST_F(ListaFormaTest, OrdenPorFechaDeRomaneoEsDescendente) {
    Ejecutar(QStringLiteral("CREATE TABLE T_ROMANEO (NUMERO varchar(3), fechahorafinromaneo datetime)"));
    // The dates give the same order whether they are read as day/month or month/day, so the test
    // does not depend on the server's date format.
    Ejecutar(QStringLiteral(
        "INSERT INTO T_ROMANEO VALUES ('1','01/03/2024'),('2','05/03/2024'),('3','02/03/2024')"));
    auto f = Dialogo(QStringLiteral("SELECT NUMERO, fechahorafinromaneo FROM T_ROMANEO"));
    const QString antes = f->sql;
    f->OrdenarPorFecha(QStringLiteral("fechahorafinromaneo"));
    // The order belongs to this query alone and is not written into the statement, so later
    // filters start from the same text.
    EXPECT_EQ(f->sql, antes);
    QStringList orden;
    for (int i = 1; i <= f->ListView1->ListItems().Count(); ++i)
        orden << f->ListView1->ListItems().Item(i).Text();
    // Latest first: the 5th, the 2nd and the 1st, which are rows 2, 3 and 1.
    EXPECT_EQ(orden, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    // The list's own sorting has to be off, or it would arrange the rows again by the text of a
    // column and undo the order of the query.
    EXPECT_FALSE(f->ListView1->Sorted());
}

}  // namespace
}  // namespace lookuptest
