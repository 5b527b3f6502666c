/*
 * Loads the tree lookup dialog on test data and checks the nodes it builds, the statement it
 * rewrites on F5 and the value it returns. The fixture sets the statement, the check boxes and the
 * returned field, and only then calls Cargar, which fills TreeV. A node's key is "A" plus its
 * code, and the root's key is "A" alone. Tests then select or check nodes, call handlers directly
 * or send real keys to the focused widget, and read ValorDevuelto for a single choice or Valores
 * for checked nodes. Expected message boxes have to be queued before the step that raises them.
 */
#include "Lib_ClsCons3.h"
#include "LookupFixture.h"
#include "ModErrores.h"
#include "Teclado.h"
#include "VbKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace lookuptest {
namespace {

// Ordering by code brings a prefix before the codes that start with it ("113" before "11301"). The
// F5 tests compare whole statements built on this text, so any change here must be repeated in
// their expected strings.
const QString kCuentas = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");

class ArbolTest : public LookupTest {
protected:
    // Gives a loaded but hidden form that the caller owns. Tests that look at visibility or send
    // keys have to call show or vqtest::Activar themselves.
    std::unique_ptr<Lib_FrmCons3Tree> Arbol(const QString& sql, bool checks = false,
                                            const QString& campo = QStringLiteral("CODIGO")) {
        // The three properties go in before Cargar so that the load already works with them. A
        // test that changes one later sees its effect only in the handlers it calls afterwards.
        auto f = std::make_unique<Lib_FrmCons3Tree>();
        f->sql = sql;
        f->CheckBoxes = checks;
        f->CampoDevuelto = campo;
        f->Cargar();
        return f;
    }
    // A code table of the test's own, rows in the order given.
    void Codigos(const QStringList& codigos) {
        // N keeps the order of the list, so tests read the table with ORDER BY N. The table name
        // is fixed, so a test calls this once.
        Ejecutar(
            QStringLiteral("CREATE TABLE T_CODIGOS (N int, CODIGO varchar(10), DESCRIPCION varchar(20))"));
        int n = 0;
        // The number fills %1 first and the code then fills both %2. As the code goes in last, a
        // "%9" inside it, as in "10%9", is not taken for another place marker. The code is pasted
        // between quotes as it is, so it must hold no quote.
        for (const QString& c : codigos)
            Ejecutar(QStringLiteral("INSERT INTO T_CODIGOS VALUES (%1, '%2', 'Desc %2')").arg(++n).arg(c));
    }
    // Takes the full key, "A" included, of a node that has a parent; the root is not one of those.
    static QString Padre(Lib_FrmCons3Tree& f, const QString& clave) {
        return f.TreeV->Nodes().Item(clave).Parent().Key();
    }
};

// Each code hangs from the longest other code it starts with. "11301" goes under "113" because the
// plan has no "1130", "113" goes under "11", and "1" has no shorter code, so it hangs from the
// root.
TEST_F(ArbolTest, PlanDeCuentasPorPrefijo) {
    auto f = Arbol(kCuentas);
    vb::Nodes nodos = f->TreeV->Nodes();
    // The extra node is the root, which stands for no account.
    EXPECT_EQ(nodos.Count(), Columna(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")).value(0).toInt() + 1);
    // A number asks for a position, counted from 1, while a string asks for a key. The root is
    // created first, so it is position 1.
    EXPECT_EQ(nodos.Item(1).Key(), QStringLiteral("A"));
    EXPECT_EQ(nodos.Item(1).Text(), QStringLiteral("Consulta..."));
    EXPECT_TRUE(nodos.Item(1).Expanded());
    EXPECT_EQ(nodos.Item(QStringLiteral("A11301")).Text(), QStringLiteral("11301 - Deudores por ventas"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A11301")), QStringLiteral("A113"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A113")), QStringLiteral("A11"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A1")), QStringLiteral("A"));
    EXPECT_EQ(f->TreeV->LineStyle(), vb::tvwRootLines);
}

TEST_F(ArbolTest, PadreEsElPrefijoMasLargoSinImportarMayusculas) {
    // Each code covers one rule: "0101" has no "0", "01" or "010" to hang from, "ab" can only
    // match "A" if case is ignored, and "3  " carries trailing blanks. Prefixes stand before the
    // codes they hold.
    Codigos({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("21"),
             QStringLiteral("0101"), QStringLiteral("A"), QStringLiteral("ab"), QStringLiteral("3  ")});
    auto f = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM T_CODIGOS ORDER BY N"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A10")), QStringLiteral("A1"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A21")), QStringLiteral("A2"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A2")), QStringLiteral("A"));
    // Sharing digits with "1" or "10" is not enough: the parent must match from the first
    // character, so "0101" falls back to the root.
    EXPECT_EQ(Padre(*f, QStringLiteral("A0101")), QStringLiteral("A"));
    // "AA" is the root's letter plus the code "A", so this parent is the account "A" and not the
    // root.
    EXPECT_EQ(Padre(*f, QStringLiteral("Aab")), QStringLiteral("AA"));
    // Trailing blanks stay in the key and the text.
    EXPECT_EQ(f->TreeV->Nodes().Item(QStringLiteral("A3  ")).Text(), QStringLiteral("3   - Desc 3  "));
}

// A repeated code would repeat a node key, which raises error 35602. Answering Ignore drops that
// row alone and the load goes on with the next one.
TEST_F(ArbolTest, CodigoRepetidoConIgnorarSeSalta) {
    Codigos({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("12")});
    // Queued before Arbol because the box comes up while Cargar is running.
    dialogos
        .ExpectMsgBox(vqtest::StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (35602)")),
                      kBotonesError, vqtest::Containing(QStringLiteral("ArmarTreeVAutomatico")))
        .Answer(vb::vbIgnore);
    auto f = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM T_CODIGOS ORDER BY N"));
    // Root, "1" and "12": the second "1" adds no node, and "12" still finds its parent.
    EXPECT_EQ(f->TreeV->Nodes().Count(), 3);
    EXPECT_EQ(Padre(*f, QStringLiteral("A12")), QStringLiteral("A1"));
}

// With no rows the root is still created, so code that reads node 1 keeps working on an empty
// result.
TEST_F(ArbolTest, ConsultaVaciaDejaSoloLaRaiz) {
    auto f = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE 1 = 0"));
    EXPECT_EQ(f->TreeV->Nodes().Count(), 1);
}

// A plain select on the families view is swapped by the load for the statement ConsultaFamilias
// gives, and f->sql keeps the new text.
TEST_F(ArbolTest, FamiliasConSuColumnaDePadre) {
    // The seeded families go first, so the count below is exact: four rows and the root make 5.
    Ejecutar(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
    Ejecutar(
        QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01','Uno'),('0101','Uno "
                       "uno'),('010101','Uno uno uno'),('02','Dos')"));
    auto f = Arbol(QStringLiteral("select * from V_TA_FAMILIAS"), false, QStringLiteral("IDFAMILIA"));
    EXPECT_EQ(f->sql, Lib_FrmCons3Tree::ConsultaFamilias());
    EXPECT_EQ(f->TreeV->Nodes().Count(), 5);
    // Every level exists here, so "010101" goes under "0101", that one under "01", and "01" and
    // "02" start their own branches.
    EXPECT_EQ(Padre(*f, QStringLiteral("A010101")), QStringLiteral("A0101"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A0101")), QStringLiteral("A01"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A02")), QStringLiteral("A"));

    // The key "A0101" returns "0101": the leading letter belongs to the key and is taken off the
    // value. The field is asked for as IDFAMILIA although the column is written IdFamilia.
    f->TreeV->SetSelectedItem(f->TreeV->Nodes().Item(QStringLiteral("A0101")));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("0101"));
}

// The search runs inside the change of text itself, so the selection can be read on the next line
// with no event loop in between.
TEST_F(ArbolTest, BusquedaIncremental) {
    auto f = Arbol(kCuentas);
    f->CmbSearch[0]->setEditText(QStringLiteral("113"));
    EXPECT_EQ(f->TreeV->SelectedItem().Key(), QStringLiteral("A113"));
    // The text may match the description as well as the code, and case is ignored: "DEUDORES"
    // finds "11301 - Deudores por ventas".
    f->CmbSearch[0]->setEditText(QStringLiteral("DEUDORES"));
    EXPECT_EQ(f->TreeV->SelectedItem().Key(), QStringLiteral("A11301"));
    // A text that finds nothing leaves the last match selected, while an empty text goes back to
    // the root.
    f->CmbSearch[0]->setEditText(QStringLiteral("no existe"));
    EXPECT_EQ(f->TreeV->SelectedItem().Key(), QStringLiteral("A11301"));
    f->CmbSearch[0]->setEditText(QString());
    EXPECT_EQ(f->TreeV->SelectedItem().Key(), QStringLiteral("A"));
}

TEST_F(ArbolTest, MarcaPasaATodaLaDescendencia) {
    // Each code is the prefix of the next, so the eight of them make one chain eight levels below
    // the root. A mark passed down only a few levels would not reach "12345678".
    Codigos({QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1234"),
             QStringLiteral("12345"), QStringLiteral("123456"), QStringLiteral("1234567"),
             QStringLiteral("12345678")});
    auto f = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM T_CODIGOS ORDER BY N"), true);
    vb::Nodes nodos = f->TreeV->Nodes();
    vb::Node raiz = nodos.Item(1);
    // The mark is set before the handler is called, because the handler gets only the node and has
    // to read from it the state to spread.
    raiz.SetChecked(true);
    f->TreeV_NodeCheck(raiz);
    EXPECT_TRUE(nodos.Item(QStringLiteral("A12345678")).Checked());

    // With check boxes the answer goes to the Valores collection, one entry for each checked code
    // in tree order.
    f->CmdAceptar_Click();
    // Reads f->Valores anew on each call, so it also works after the collection is replaced
    // further down.
    const auto valores = [&] {
        QStringList v;
        for (const vb::Variant& x : *f->Valores) v << x.toString();
        return v;
    };
    // The checked root stands for no code and adds nothing.
    EXPECT_EQ(valores(),
              (QStringList{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"),
                           QStringLiteral("1234"), QStringLiteral("12345"), QStringLiteral("123456"),
                           QStringLiteral("1234567"), QStringLiteral("12345678")}));
    // With check boxes on, the single value stays untouched.
    EXPECT_TRUE(f->ValorDevuelto.isEmpty());

    // Unchecking a branch unchecks its deepest codes too.
    vb::Node rama = nodos.Item(QStringLiteral("A12"));
    // "12" and the six codes below it lose their mark. "1" lies above the branch and keeps its
    // own, so it is the one value left.
    rama.SetChecked(false);
    f->TreeV_NodeCheck(rama);
    EXPECT_FALSE(nodos.Item(QStringLiteral("A12345678")).Checked());
    // The second accept starts from an empty collection, so the eight codes of the first cannot be
    // mixed into its result.
    f->Valores = std::make_shared<vb::Collection>();
    f->CmdAceptar_Click();
    EXPECT_EQ(valores(), QStringList{QStringLiteral("1")});
}

TEST_F(ArbolTest, AceptarBuscaElCodigoEnSuTabla) {
    auto f = Arbol(kCuentas);
    // An old value shows that accepting replaces what was there.
    f->ValorDevuelto = vb::Variant(QStringLiteral("antes"));
    f->TreeV->SetSelectedItem(f->TreeV->Nodes().Item(QStringLiteral("A1")));
    f->show();
    f->CmdAceptar_Click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(),
              QStringLiteral("1"));  // the account, though a cost centre is 1 too
    f->TreeV->SetSelectedItem(f->TreeV->Nodes().Item(QStringLiteral("A11301")));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11301"));
    // The root stands for no code, so accepting it returns an empty text and not the key's letter.
    f->TreeV->SetSelectedItem(f->TreeV->Nodes().Item(QStringLiteral("A")));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toString(), QString());

    // In the cost centres' tree the cost centre answers.
    auto g = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"));
    // Cost centre codes are padded on the left to four characters, so the key is "A" plus "   1",
    // and the blanks come back in the value.
    g->TreeV->SetSelectedItem(g->TreeV->Nodes().Item(QStringLiteral("A   1")));
    g->CmdAceptar_Click();
    EXPECT_EQ(g->ValorDevuelto.toString(), QStringLiteral("   1"));

    // A field name the form does not know leaves ValorDevuelto as it was, so a caller would read
    // its own earlier value.
    f->CampoDevuelto = QStringLiteral("OTRO");
    f->ValorDevuelto = vb::Variant(QStringLiteral("queda"));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("queda"));
}

// When IDPOSICION is the field asked for, a checked node is not enough: of the two codes checked,
// "A01" is returned and "ZZ" is left out.
TEST_F(ArbolTest, PosicionesMarcadasSoloSiExisten) {
    Codigos({QStringLiteral("A01"), QStringLiteral("ZZ")});
    auto f = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM T_CODIGOS ORDER BY N"), true,
                   QStringLiteral("IDPOSICION"));
    // The first letter is the key's prefix, so "AA01" is the code "A01" and "AZZ" the code "ZZ".
    for (const char* clave : {"AA01", "AZZ"})
        f->TreeV->Nodes().Item(QString::fromLatin1(clave)).SetChecked(true);
    f->CmdAceptar_Click();
    ASSERT_EQ(f->Valores->Count(), 1);
    EXPECT_EQ(f->Valores->Item(1).toString(), QStringLiteral("A01"));

    // Cancelling drops the collection altogether. The pointer is null afterwards, not an empty
    // collection, so a caller has to test it before reading.
    f->cmdCancelar_Click();
    EXPECT_EQ(f->Valores, nullptr);
    EXPECT_EQ(f->ValorDevuelto.toString(), QString());
}

TEST_F(ArbolTest, F5FiltraPorDescripcionAntesDelOrden) {
    auto f = Arbol(kCuentas);
    // The same variable serves all three F5 calls, so the handler must leave it at F5 for the
    // later ones to filter.
    int f5 = vb::vbKeyF5;
    f->CmbSearch[0]->setEditText(QStringLiteral("caja"));
    f->CmbSearch_KeyDown(0, f5, 0);
    // The condition goes in front of ORDER BY with two blanks before "where", and the comparison
    // is exact, blanks included.
    EXPECT_EQ(f->sql,
              QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  where Descripcion like '%caja%' "
                             "ORDER BY CODIGO"));
    // The box is emptied after filtering, so the next text is a condition of its own and is not
    // joined to the last.
    EXPECT_EQ(f->CmbSearch[0]->currentText(), QString());
    // Filters pile up: the statement now has a WHERE, so the second condition is joined with
    // "and".
    f->CmbSearch[0]->setEditText(QStringLiteral("banc"));
    f->CmbSearch_KeyDown(0, f5, 0);
    EXPECT_EQ(f->sql, QStringLiteral(
                          "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  where Descripcion like '%caja%'  and "
                          "Descripcion like '%banc%' ORDER BY CODIGO"));
    // CAJA Y BANCOS and Banco Provincia caja de ahorro.
    EXPECT_EQ(f->TreeV->Nodes().Count(), 3);
    // The filter removed "1" and "11", so "111" moves up to the root while "11105" still finds
    // "111". Parents are worked out from the rows loaded, not from the whole plan.
    EXPECT_EQ(Padre(*f, QStringLiteral("A111")), QStringLiteral("A"));
    EXPECT_EQ(Padre(*f, QStringLiteral("A11105")), QStringLiteral("A111"));

    // A quote in the text stays inside the literal.
    f->CmbSearch[0]->setEditText(QStringLiteral("o'x"));
    // This third condition is added to the two before it and no account meets them all, so only
    // the root is left.
    f->CmbSearch_KeyDown(0, f5, 0);
    EXPECT_TRUE(f->sql.contains(QStringLiteral("like '%o''x%' ORDER BY")));
    EXPECT_EQ(f->TreeV->Nodes().Count(), 1);
}

TEST_F(ArbolTest, ElControladorAbreElArbolYLeeSuValor) {
    // The action runs when the controller shows the tree, so it is set before ConsultaSearch. The
    // double click in it accepts and closes the form, which lets the call below return.
    AlMostrarArbol([](Lib_FrmCons3Tree& f) {
        EXPECT_EQ(f.CampoDevuelto, QStringLiteral("CODIGO"));
        f.TreeV->SetSelectedItem(f.TreeV->Nodes().Item(QStringLiteral("A11301")));
        f.TreeV_DblClick();
    });
    ClsConsultas->CampoDevuelto = QStringLiteral("CODIGO");
    ColeccionRef campos;
    QString clave, busqueda, where, opcional, defecto;
    // Asks the controller for the tree instead of the list.
    bool arbol = true;
    ClsConsultas->ConsultaSearch(kCuentas, campos, clave, busqueda, where, opcional, arbol, defecto);
    EXPECT_EQ(ClsConsultas->ValorDevuelto.toString(), QStringLiteral("11301"));
    // The controller clears the field name once the lookup ends, so each new lookup has to set it
    // again.
    EXPECT_EQ(ClsConsultas->CampoDevuelto, QString());
}

}  // namespace
}  // namespace lookuptest

namespace lookuptest {
namespace {

// As typed into the search box that holds the focus: F5 filters once, the arrows go to the tree
// and Enter accepts the node the typing selected.
TEST_F(ArbolTest, TeclasEnLaBusqueda) {
    auto f = Arbol(kCuentas);
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[0]);
    // Keys go to whatever holds the focus. If the click did not land in the box, the checks below
    // would say nothing about it, so the test stops here.
    ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[0]);
    vqtest::Escribir(QStringLiteral("deudores"));
    vqtest::Pulsar(Qt::Key_F5);
    EXPECT_EQ(f->sql, QStringLiteral(
                          "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  where Descripcion like '%deudores%' "
                          "ORDER BY CODIGO"));
    EXPECT_EQ(f->CmbSearch[0]->currentText(), QString());
    vqtest::Pulsar(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->TreeV);

    // The tree is now the one filtered by "deudores", and the code typed is looked for among its
    // nodes.
    vqtest::Clic(f->CmbSearch[0]);
    vqtest::Escribir(QStringLiteral("11301"));
    EXPECT_EQ(f->TreeV->SelectedItem().Key(), QStringLiteral("A11301"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11301"));
}

// F5 in the tree's search box finds "%" and "_" as typed: they are no wildcards.
TEST_F(ArbolTest, F5BuscaPorcentajeYGuionBajoTalComoSeEscriben) {
    // Descriptions are "Desc" and the code, so "c 10_" matches across the two. "1019" is the row
    // that would slip in if "_" stood for any character.
    Codigos({QStringLiteral("1"), QStringLiteral("10_9"), QStringLiteral("1019"), QStringLiteral("10%9")});
    const std::pair<const char*, QStringList> casos[] = {
        {"c 10_", {QStringLiteral("A10_9")}},
        {"c 10%", {QStringLiteral("A10%9")}},
        {"c 10", {QStringLiteral("A10_9"), QStringLiteral("A1019"), QStringLiteral("A10%9")}},
    };
    for (const auto& [escrito, claves] : casos) {
        SCOPED_TRACE(escrito);
        // A new form for each case, since F5 filters add up on the same one.
        auto f = Arbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM T_CODIGOS ORDER BY N"));
        vqtest::Activar(f.get());
        vqtest::Clic(f->CmbSearch[0]);
        ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[0]);
        vqtest::Escribir(QString::fromLatin1(escrito));
        vqtest::Pulsar(Qt::Key_F5);
        QStringList vistas;
        vb::Nodes nodos = f->TreeV->Nodes();
        // The root is in every result and says nothing about the filter, so it is left out.
        for (int i = 1; i <= nodos.Count(); ++i)
            if (nodos.Item(i).Key() != QStringLiteral("A")) vistas << nodos.Item(i).Key();
        vistas.sort();
        QStringList esperadas = claves;
        esperadas.sort();
        EXPECT_EQ(vistas, esperadas) << f->sql.toStdString();
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// Enter on the tree takes the node chosen there, as a double click does.
TEST_F(ArbolTest, EnterEnElArbolAcepta) {
    auto f = Arbol(kCuentas);
    vqtest::Activar(f.get());
    vqtest::Clic(f->CmbSearch[0]);
    // No account "1130" exists, so the first code starting with it, "11301", is selected. The
    // first Down only moves the focus to the tree; the second moves the selection to "11302".
    vqtest::Escribir(QStringLiteral("1130"));
    vqtest::Pulsar(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), f->TreeV);
    vqtest::Pulsar(Qt::Key_Down);
    ASSERT_EQ(f->TreeV->SelectedItem().Key(), QStringLiteral("A11302"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ValorDevuelto.toString(), QStringLiteral("11302"));
}

// A subquery in the select list brings its own WHERE and ORDER BY: the filter goes to the
// statement's own level, typed as a user does (F5 in the focused search box).
TEST_F(ArbolTest, F5ConSubconsultaEnLaLista) {
    const QString movimientos =
        QStringLiteral("(SELECT COUNT(*) FROM MV_ASIENTOS m WHERE m.Cuenta = a.CODIGO) AS Movs");
    const QString ultimo = QStringLiteral(
        "(SELECT TOP 1 m.Fecha FROM MV_ASIENTOS m WHERE m.Cuenta = a.CODIGO ORDER BY m.Fecha DESC) AS "
        "Ultimo");
    struct Caso {
        QString sql;
        QString resultado;
    };
    // In the first statement the only WHERE is the subquery's, so the filter opens with "where".
    // The second has its own WHERE, so the filter joins with "and", and it lands before the last
    // ORDER BY, not before the subquery's.
    const Caso casos[] = {
        {"SELECT a.CODIGO, a.DESCRIPCION, " + movimientos + " FROM MA_CUENTAS a ORDER BY a.CODIGO",
         "SELECT a.CODIGO, a.DESCRIPCION, " + movimientos +
             " FROM MA_CUENTAS a  where Descripcion like '%caja%' ORDER BY a.CODIGO"},
        {"SELECT a.CODIGO, a.DESCRIPCION, " + ultimo +
             " FROM MA_CUENTAS a WHERE a.NIVEL > 0 ORDER BY a.CODIGO",
         "SELECT a.CODIGO, a.DESCRIPCION, " + ultimo +
             " FROM MA_CUENTAS a WHERE a.NIVEL > 0  and Descripcion like '%caja%' ORDER BY a.CODIGO"},
    };
    // One count serves both cases though only the second statement filters on NIVEL, so the seeded
    // accounts with "caja" in their name all need a NIVEL above 0.
    const int conCaja =
        Columna(
            QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%caja%' AND NIVEL > 0"))
            .value(0)
            .toInt();
    // With no such account the node count would be met by a bare root and prove nothing.
    ASSERT_GT(conCaja, 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        auto f = Arbol(c.sql);
        vqtest::Activar(f.get());
        vqtest::Clic(f->CmbSearch[0]);
        ASSERT_EQ(QApplication::focusWidget(), f->CmbSearch[0]);
        vqtest::Escribir(QStringLiteral("caja"));
        vqtest::Pulsar(Qt::Key_F5);
        EXPECT_EQ(f->sql, c.resultado);
        EXPECT_EQ(f->TreeV->Nodes().Count(), conCaja + 1);  // the root and every account named so
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// "where" inside a table or column name is no WHERE clause.
TEST_F(ArbolTest, F5ConWhereDentroDeUnNombre) {
    // The table name ends in "WHERE" and the column name begins with it, so both edges of the word
    // have to be checked before it counts as a clause.
    Ejecutar(
        QStringLiteral("CREATE TABLE T_SOMEWHERE (CODIGO varchar(5), DESCRIPCION varchar(20), "
                       "WHEREABOUTS varchar(5))"));
    Ejecutar(QStringLiteral("INSERT INTO T_SOMEWHERE VALUES ('1','Caja','x'),('2','Banco','y')"));
    struct Caso {
        const char* sql;
        const char* resultado;
    };
    // With an ORDER BY the filter goes before it. The last case has none, so the filter goes to
    // the end, with one blank before "and" and one left after the pattern.
    const Caso casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM T_SOMEWHERE ORDER BY CODIGO",
         "SELECT CODIGO, DESCRIPCION FROM T_SOMEWHERE  where Descripcion like '%caj%' ORDER BY CODIGO"},
        {"SELECT CODIGO, DESCRIPCION FROM T_SOMEWHERE ORDER BY WHEREABOUTS",
         "SELECT CODIGO, DESCRIPCION FROM T_SOMEWHERE  where Descripcion like '%caj%' ORDER BY WHEREABOUTS"},
        {"SELECT CODIGO, DESCRIPCION FROM T_SOMEWHERE WHERE WHEREABOUTS = 'x'",
         "SELECT CODIGO, DESCRIPCION FROM T_SOMEWHERE WHERE WHEREABOUTS = 'x' and Descripcion like '%caj%' "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        auto f = Arbol(QString::fromLatin1(c.sql));
        f->CmbSearch[0]->setEditText(QStringLiteral("caj"));
        int f5 = vb::vbKeyF5;
        f->CmbSearch_KeyDown(0, f5, 0);
        EXPECT_EQ(f->sql, QString::fromLatin1(c.resultado));
        EXPECT_EQ(f->TreeV->Nodes().Count(), 2);  // the root and Caja
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

}  // namespace
}  // namespace lookuptest
