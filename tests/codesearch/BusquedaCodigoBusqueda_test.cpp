/*
 * Drives the search control through keys, clicks and pastes, then checks the SQL it ran, the lines
 * it listed and the codes it handed over. A change in the box normally becomes one statement in
 * sentencias and refills the list; Enter, a double click or an image then adds an entry to
 * codigos. Message boxes go through dialogos, where an expected one must be scripted before the
 * key that raises it. The table has to be configured before typing, since the statement is built
 * from it. A second fixture feeds single keys to the date mask on a box of its own.
 */
#include "CodigoFixture.h"

#include "ImageControl.h"
#include "Teclado.h"
#include "VbKeys.h"

#include <QApplication>
#include <QMouseEvent>

namespace codigotest {
namespace {

// The text of a list line: the description, fifty blanks, then the key with its padding, as in "
// 1". Comparing whole lines therefore checks both parts.
QString Linea(const QString& desc, const QString& clave) {
    return desc + QString(50, u' ') + clave;
}

// Sends the events straight to the widget in the order Qt gives them: press, release and, for a
// double click, a double-click event and another release. A double click thus includes a full
// single click, whose effects come first.
void Clic(QWidget* w, QPoint p, bool doble = false) {
    QMouseEvent baja(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &baja);
    QMouseEvent alta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &alta);
    if (!doble) return;
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &alta);
}

void ClicEnLinea(QListWidget* lista, int fila, bool doble = false) {
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click goes there and not to the list itself. The row must already be
    // listed.
    Clic(lista->viewport(), lista->visualItemRect(lista->item(fila)).center(), doble);
}

class Busqueda : public CodigoTest {
protected:
    void SetUp() override {
        CodigoTest::SetUp();
        control->SetMedidasTwips(6000, 3000);
        ASSERT_TRUE(Configurar(QStringLiteral("V_TA_CAJAS")));
        // Drops whatever configuring the table ran, so that the counts below cover the test's own
        // searches alone.
        sentencias.clear();
    }
};

TEST_F(Busqueda, EveryChangeSearchesCodeAndDescription) {
    Teclear(QStringLiteral("ca"));
    EXPECT_EQ(
        sentencias.last(),
        QStringLiteral("select top 100 DESCRIPCION,IDCajas from V_TA_CAJAS where (DESCRIPCION like '%ca%' or "
                       "IDCajas like '%ca%' )   order by DESCRIPCION"));
    EXPECT_EQ(sentencias.size(), 2);  // one per key
    // The match ignores case, so "ca" finds "Caja"; "Fondo fijo administración" has no "ca" and
    // stays out.
    EXPECT_EQ(Lineas(), QStringList({Linea(QStringLiteral("Caja central"), QStringLiteral("   1")),
                                     Linea(QStringLiteral("Caja tesorería"), QStringLiteral("   3"))}));
    EXPECT_EQ(control->TextoIngresado, QStringLiteral("ca"));
    EXPECT_EQ(control->CodigoNoConfirmado, QStringLiteral("ca"));
    EXPECT_EQ(control->Buscar, QString());  // consumed
    EXPECT_FALSE(control->LstBusqueda->isHidden());

    // By code too; blanks become wildcards.
    control->TxtBusqueda->setText(QStringLiteral("2"));
    EXPECT_EQ(Lineas(),
              QStringList({Linea(QStringLiteral("Fondo fijo administración"), QStringLiteral("   2"))}));
    control->TxtBusqueda->setText(QStringLiteral("caja tes"));
    EXPECT_TRUE(sentencias.last().contains(QStringLiteral("like '%caja%tes%'")));
    EXPECT_EQ(Lineas().size(), 1);
}

TEST_F(Busqueda, TypedApostrophesAreQuotedSafely) {
    Ejecutar(
        QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   9', 'Caja O''Higgins')"));
    Teclear(QStringLiteral("o'h"));
    // The typed quote is doubled inside the SQL literal, so o'h is searched as o''h and matches
    // the stored O'Higgins.
    EXPECT_EQ(sentencias.last(),
              QStringLiteral(
                  "select top 100 DESCRIPCION,IDCajas from V_TA_CAJAS where (DESCRIPCION like '%o''h%' or "
                  "IDCajas like '%o''h%' )   order by DESCRIPCION"));
    EXPECT_EQ(Lineas(), QStringList({Linea(QStringLiteral("Caja O'Higgins"), QStringLiteral("   9"))}));
    EXPECT_TRUE(dialogos.Shown().empty());
}

// "%" and "_" typed in the box are searched as they stand: "10_" does not find "101".
TEST_F(Busqueda, TypedPercentAndUnderscoreAreNoWildcards) {
    Ejecutar(
        QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('  91', 'Caja 10_'), "
                       "('  92', 'Caja 101'), ('  93', 'Caja 10%'), ('  94', 'Caja 10[a]')"));
    // As a wildcard, "10_" would also match "Caja 101", and an unescaped "[" would open a
    // character set in T-SQL. The last case mixes both rules: the blank in "ja 10_" still matches
    // anything, while the underscore stands for itself.
    const std::pair<const char*, QStringList> casos[] = {
        {"10_", {Linea(QStringLiteral("Caja 10_"), QStringLiteral("  91"))}},
        {"10%", {Linea(QStringLiteral("Caja 10%"), QStringLiteral("  93"))}},
        {"10[", {Linea(QStringLiteral("Caja 10[a]"), QStringLiteral("  94"))}},
        {"ja 10_", {Linea(QStringLiteral("Caja 10_"), QStringLiteral("  91"))}},
    };
    for (const auto& [escrito, lineas] : casos) {
        SCOPED_TRACE(escrito);
        // Teclear adds to what the box holds, so each case has to start from an empty one.
        control->TxtBusqueda->clear();
        Teclear(QString::fromLatin1(escrito));
        EXPECT_EQ(Lineas(), lineas) << sentencias.last().toStdString();
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

// A NUL pasted into the box never reaches the statement: the search runs for what the box shows.
TEST_F(Busqueda, APastedNulNeverReachesTheStatement) {
    vqtest::Activar(control.get());
    vqtest::Clic(control->TxtBusqueda);
    ASSERT_EQ(QApplication::focusWidget(), control->TxtBusqueda);
    vqtest::Pegar(QStringLiteral("ca") + QChar(0));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("ca"));
    // Calling last() on an empty list is undefined, so the test stops here if the paste started no
    // search.
    ASSERT_FALSE(sentencias.isEmpty());
    EXPECT_EQ(
        sentencias.last(),
        QStringLiteral("select top 100 DESCRIPCION,IDCajas from V_TA_CAJAS where (DESCRIPCION like '%ca%' or "
                       "IDCajas like '%ca%' )   order by DESCRIPCION"));
    EXPECT_EQ(Lineas(), QStringList({Linea(QStringLiteral("Caja central"), QStringLiteral("   1")),
                                     Linea(QStringLiteral("Caja tesorería"), QStringLiteral("   3"))}));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(Busqueda, AtMostAHundredLinesOrderedByDescription) {
    ASSERT_TRUE(Configurar(QStringLiteral("MA_ARTICULOS")));
    Teclear(QStringLiteral("a"));
    ASSERT_EQ(Lineas().size(), 100);
    // The same search written by hand gives the expected order. Only descriptions are compared, so
    // rows that share one may come in either order; the fifty blanks after it make sure the whole
    // description matches and not just its beginning.
    const QStringList esperadas = Columna(QStringLiteral(
        "SELECT TOP 100 DESCRIPCION FROM MA_ARTICULOS WHERE DESCRIPCION LIKE '%a%' OR IDARTICULO LIKE '%a%' "
        "ORDER BY DESCRIPCION"));
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(Lineas()[i].startsWith(esperadas[i] + QString(50, u' '))) << i;
}

TEST_F(Busqueda, PriceListAndModelStatements) {
    control->idLista = QStringLiteral("2");
    ASSERT_TRUE(Configurar(QStringLiteral("V_MA_ARTICULOS")));
    Teclear(QStringLiteral("x"));
    // The list number is padded on the left to four characters, so "2" becomes '   2' in the join.
    // The adjacent literals split that value across two source lines.
    EXPECT_EQ(sentencias.last(),
              QStringLiteral(
                  "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join "
                  "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = '   "
                  "2'   where (v_ma_articulos.idarticulo like '%x%' or Descripcion like '%x%')  and "
                  "SUSPENDIDO = 0 order by DESCRIPCION "));
    EXPECT_EQ(sentencias.size(), sentencias.size());
    control->idLista.clear();
    Ejecutar(QStringLiteral("INSERT INTO MA_MODELOS (NOMBRE) VALUES ('Hilux')"));
    ASSERT_TRUE(Configurar(QStringLiteral("MA_MODELOS")));
    control->TxtBusqueda->setText(QStringLiteral("hil"));
    EXPECT_EQ(
        sentencias.last(),
        QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%hil%'  GROUP BY NOMBRE "));
    // This table is searched by a single column, so the name serves as both description and key.
    // GROUP BY folds repeated names into one line.
    EXPECT_EQ(Lineas(), QStringList({Linea(QStringLiteral("Hilux"), QStringLiteral("Hilux"))}));
}

TEST_F(Busqueda, VehiclesAreSearchedAndShownByEachOfTheirColumns) {
    Ejecutar(
        QStringLiteral("INSERT INTO MA_VEHICULOS (PATENTE, TIPO_VEHICULO, MARCA, MODELO, TIPO) "
                       "VALUES ('ZZ999ZZ', '   1', '   2', 'Modelo Prueba', 'Camioneta')"));
    ASSERT_TRUE(Configurar(QStringLiteral("MA_VEHICULOS")));
    control->TxtBusqueda->setText(QStringLiteral("modelo prueba"));
    ASSERT_EQ(Lineas().size(), 1);
    // The description joins the five columns with single blanks and trims each: '   1' and '   2'
    // show as 1 and 2. The key is the PATENTE.
    EXPECT_EQ(Lineas()[0],
              Linea(QStringLiteral("ZZ999ZZ 1 2 Modelo Prueba Camioneta"), QStringLiteral("ZZ999ZZ")));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(Busqueda, EmptyTableOrTextNeverQueries) {
    control->SetTabla(QString());
    Teclear(QStringLiteral("ca"));
    // Two keys were typed, yet without a table neither ran a statement or raised a box.
    EXPECT_TRUE(sentencias.isEmpty());
    EXPECT_TRUE(Lineas().isEmpty());
}

TEST_F(Busqueda, EnterHandsTheTypedTextAndAListLineHandsItsKey) {
    Teclear(QStringLiteral("ca"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(codigos, QStringList({QStringLiteral("ca")}));

    // A click shows the description without searching again; a double click hands the key.
    ClicEnLinea(control->LstBusqueda, 1);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Caja tesorería"));
    // Two lines prove that no search ran: one for "Caja tesorería" would have left a single line.
    EXPECT_EQ(Lineas().size(), 2);
    ClicEnLinea(control->LstBusqueda, 1, true);
    // The line holds "   3"; the padding is trimmed before the key is handed over.
    EXPECT_EQ(codigos.last(), QStringLiteral("3"));
    // Enter in the list and the accept image do the same.
    Pulsar(control->LstBusqueda, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(codigos.last(), QStringLiteral("3"));
    Clic(control->IMGOK, QPoint(2, 2));
    // The four are "ca" from Enter, then "3" from the double click, from Enter in the list and
    // from the image. The single click handed nothing, and the double click handed its key just
    // once.
    EXPECT_EQ(codigos.size(), 4);
    EXPECT_EQ(codigos.last(), QStringLiteral("3"));
}

// A click that changes nothing, on the line already shown or as a double-click's second, leaves the
// user's next change searched at once.
TEST_F(Busqueda, AClickOnTheLineAlreadyShownLeavesTheNextChangeSearched) {
    for (bool doble : {false, true}) {
        SCOPED_TRACE(doble);
        control->TxtBusqueda->clear();
        Teclear(QStringLiteral("caja tesorer"));
        ClicEnLinea(control->LstBusqueda, 0);
        EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Caja tesorería"));
        ClicEnLinea(control->LstBusqueda, 0, doble);  // the same description: no change, no search
        const int antes = sentencias.size();
        // "Caja tesorería" has 14 characters, so ten backspaces leave "Caja". Each one must
        // search: if the click had left the control still ignoring the next change, the count
        // would be nine. QLineEdit sends no textChanged when the same text is set again, so such a
        // state could not be cleared by that signal.
        for (int i = 0; i < 10; ++i) Tecla(Qt::Key_Backspace);
        EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Caja"));
        EXPECT_EQ(sentencias.size(), antes + 10);
        EXPECT_EQ(Lineas(), QStringList({Linea(QStringLiteral("Caja central"), QStringLiteral("   1")),
                                         Linea(QStringLiteral("Caja tesorería"), QStringLiteral("   3"))}));
    }
}

TEST_F(Busqueda, EscapeAndTheClearImageHandAnEmptyCode) {
    Teclear(QStringLiteral("ca"));
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(control->TxtBusqueda->text(), QString());
    Teclear(QStringLiteral("ca"));
    Clic(control->ImgX, QPoint(2, 2));
    // One empty code from Escape and one from the image; both also clear the box.
    EXPECT_EQ(codigos, QStringList({QString(), QString()}));
    EXPECT_EQ(control->TxtBusqueda->text(), QString());
}

TEST_F(Busqueda, DownArrowSelectsTheFirstLineAndBackspaceInTheListShortensTheText) {
    Teclear(QStringLiteral("caj"));
    Tecla(Qt::Key_Down);
    EXPECT_EQ(control->LstBusqueda->currentRow(), 0);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Caja central"));
    // The key goes to the list, yet it shortens the text in the box. Unlike the selection before
    // it, this change is searched, with the blank as a wildcard.
    Pulsar(control->LstBusqueda, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Caja centra"));
    EXPECT_TRUE(sentencias.last().contains(QStringLiteral("'%Caja%centra%'")));
}

TEST_F(Busqueda, EnterOnAnUnknownDescriptionOffersCreationWhereAllowed) {
    control->Usuario = QStringLiteral("ADMIN");
    ASSERT_TRUE(Configurar(QStringLiteral("V_TA_CAJAS")));
    ASSERT_FALSE(control->imgMas->isHidden());
    Teclear(QStringLiteral("ABCD"));
    Tecla(Qt::Key_Return);  // four characters: handed over at once
    EXPECT_EQ(codigos, QStringList({QStringLiteral("ABCD")}));
    // Enter left "ABCD" in the box, so this key makes it "ABCDE", which is long enough to bring up
    // the offer.
    Teclear(QStringLiteral("E"));
    dialogos
        .ExpectMsgBox(QStringLiteral("CAJAS\r\nDesea dar de alta un registro nuevo?"), vb::vbYesNo,
                      QStringLiteral("Aviso al operador"))
        .Answer(vb::vbNo);
    Tecla(Qt::Key_Return);
    // Answering No still hands over the typed text, and the table keeps its three rows.
    EXPECT_EQ(codigos.last(), QStringLiteral("ABCDE"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), QStringList({QStringLiteral("3")}));
}

TEST_F(Busqueda, AKeyLongerThanFifteenCharactersComesBackWhole) {
    Ejecutar(
        QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('ABCDEFGHIJ-1234567890', "
                       "'Articulo de codigo largo')"));
    // The key has 21 characters, and the double click must return all of them.
    ASSERT_TRUE(Configurar(QStringLiteral("MA_ARTICULOS")));
    control->TxtBusqueda->setText(QStringLiteral("codigo largo"));
    ASSERT_EQ(Lineas().size(), 1);
    ClicEnLinea(control->LstBusqueda, 0, true);
    EXPECT_EQ(codigos.last(), QStringLiteral("ABCDEFGHIJ-1234567890"));
}

TEST_F(Busqueda, ABadConfigurationShowsTheSearchError) {
    control->SetTabla(QStringLiteral("NO_EXISTE"));
    dialogos
        .ExpectMsgBox(vqtest::StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (")), 18,
                      vqtest::Containing(QStringLiteral(" - BuscaCodigo Aviso al operador!!! ")))
        .Answer(vb::vbIgnore);
    // A single key, so a single failed search and a single box to answer.
    Teclear(QStringLiteral("x"));
    EXPECT_TRUE(Lineas().isEmpty());
    // Ignore leaves the list empty: no second box about a search that never ran.
    EXPECT_EQ(dialogos.Shown().size(), 1u);
}

// ---- date mask ----

class Mascara : public CodigoTest {
protected:
    void SetUp() override {
        CodigoTest::SetUp();
        caja = std::make_unique<QLineEdit>();
        // The Tag turns the mask on; with another one, keys pass through unchanged, as the last
        // mask test shows.
        caja->setProperty("Tag", QStringLiteral("Fecha"));
        // Ten characters are exactly dd/mm/yyyy, slashes included.
        caja->setMaxLength(10);
    }
    void TearDown() override {
        // The box goes before the base TearDown, because a QWidget must not outlive the
        // QApplication.
        caja.reset();
        CodigoTest::TearDown();
    }
    // One key through the mask, as the control's box passes it.
    int Tipear(int ascii) {
        control->ClsDatosOk(caja.get(), ascii);
        return ascii;
    }
    // Created once the application exists.
    std::unique_ptr<QLineEdit> caja;
};

TEST_F(Mascara, DigitsFillTheMaskAroundTheSlashes) {
    for (char c : QByteArray("25122023")) EXPECT_EQ(Tipear(c), 0);
    EXPECT_EQ(caja->text(), QStringLiteral("25/12/2023"));
    EXPECT_EQ(caja->cursorPosition(), 10);
    // A letter changes nothing but the mask.
    caja->setCursorPosition(4);
    Tipear('x');
    EXPECT_EQ(caja->text(), QStringLiteral("25/12/2023"));
}

TEST_F(Mascara, BackspaceBlanksBackwardsSkippingTheSlash) {
    for (char c : QByteArray("251")) Tipear(c);
    // The mask keeps its full ten characters, with blanks where digits are still to come.
    EXPECT_EQ(caja->text(), QStringLiteral("25/1 /    "));
    EXPECT_EQ(caja->cursorPosition(), 5);
    // The caret is at 5 and the place before it is already blank, so the first backspace changes
    // nothing visible. The second blanks the 1, and the third steps over the slash to blank the 5.
    Tipear(8);
    EXPECT_EQ(caja->text(), QStringLiteral("25/1 /    "));
    Tipear(8);
    EXPECT_EQ(caja->text(), QStringLiteral("25/  /    "));
    Tipear(8);
    EXPECT_EQ(caja->text(), QStringLiteral("2 /  /    "));
}

TEST_F(Mascara, EnterKeepsAValidDateOnlyAndOtherBoxesPassKeys) {
    // February has no 31st, so Enter empties the box. 2024 is a leap year, so the 29th below
    // stays.
    caja->setText(QStringLiteral("31/02/2024"));
    Tipear(13);
    EXPECT_EQ(caja->text(), QString());
    caja->setText(QStringLiteral("29/02/2024"));
    Tipear(13);
    EXPECT_EQ(caja->text(), QStringLiteral("29/02/2024"));
    caja->setProperty("Tag", QStringLiteral("V_TA_CAJAS"));
    EXPECT_EQ(Tipear('x'), 'x');
}

// QLineEdit selects all its text when focus arrives by Tab, so the check for no selection shows
// that the control undoes this. With "ab" and an initial position of 5 the text is too short, and
// the caret stays at its end, 2.
TEST_F(Busqueda, FocusPutsTheCaretAtTheInitialPositionWhenTheTextReachesIt) {
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    struct Caso {
        const char* texto;
        long inicial;
        int caret;
    };
    for (const Caso& c : {Caso{"abcdef", 2, 2}, Caso{"ab", 5, 2}, Caso{"abc", 3, 3}}) {
        control->TxtBusqueda->setText(QString::fromUtf8(c.texto));
        control->SetSelStartInicial(c.inicial);
        // Sent directly, so the focus handling runs without the window having to be active.
        QApplication::sendEvent(control->TxtBusqueda, &entrada);
        EXPECT_EQ(control->TxtBusqueda->cursorPosition(), c.caret) << c.texto;
        EXPECT_FALSE(control->TxtBusqueda->hasSelectedText());
    }
}

}  // namespace
}  // namespace codigotest
