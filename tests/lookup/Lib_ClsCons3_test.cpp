/*
 * Exercises the lookup controller, from building its SQL to handing back what the user picked.
 * Some tests only ask for the statement; the others queue a step with AlMostrarLista, which acts
 * on the list form when it is shown, so it has to be queued before the call that opens the list.
 * Results come back as a return value or through ValorDevuelto and Valores of the shared
 * ClsConsultas object. A search also resets some of that object's inputs, so tests set them again
 * before each one.
 */
#include "Lib_ClsCons3.h"
#include "LookupFixture.h"
#include "ModConsultas.h"
#include "Teclado.h"
#include "Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>

namespace lookuptest {
namespace {

// Adds a way to get the controller's statement without showing the list.
class ControladorTest : public LookupTest {
protected:
    // The SQL the controller would show.
    QString Sql(QString sql, QString campoBusqueda = {}, QString where = {}, QString opcional = {}) {
        // ArmarSqlConsulta rewrites its arguments in place. Sql takes them by value, so tests can
        // pass literals, and keeps the search column and the condition for later checks.
        ClsConsultas->ArmarSqlConsulta(sql, campoBusqueda, where, opcional);
        campo = campoBusqueda;
        whereFinal = where;
        return sql;
    }
    // Search column after the last Sql call; when the caller gave none it can come back filled, as
    // DESCRIPCION for MA_CUENTAS.
    QString campo;
    // Condition after the last Sql call, with its WHERE already in front: "x = 1" comes back as "
    // WHERE  (x = 1) ".
    QString whereFinal;
};

TEST_F(ControladorTest, SentenciaDelLlamador) {
    struct Caso {
        const char* sql;
        const char* where;
        const char* resultado;
        const char* whereFinal;
    };
    // A comparison is wrapped in parentheses, while a bare "x" or a condition already wrapped is
    // left as it is. A condition of blanks adds no WHERE and comes back unchanged. V_MA_ARTICULOS
    // becomes VT_MA_ARTICULOS, except in the statement that also names Stk_Stock_UDKG.
    const Caso casos[] = {
        {"SELECT A FROM T", "x = 1", "SELECT A FROM T WHERE  (x = 1) ", " WHERE  (x = 1) "},
        {"SELECT A FROM T", "x", "SELECT A FROM T WHERE x", " WHERE x"},
        {"SELECT A FROM T", "(x = 1)", "SELECT A FROM T WHERE (x = 1)", " WHERE (x = 1)"},
        // Given with its own WHERE, or holding one in a subquery: one WHERE before the condition.
        {"SELECT A FROM T", "where x = 1", "SELECT A FROM T WHERE  (x = 1) ", " WHERE  (x = 1) "},
        {"SELECT A FROM T", " WHERE(x = 1)", "SELECT A FROM T WHERE (x = 1)", " WHERE (x = 1)"},
        {"SELECT A FROM T", "x IN (SELECT y FROM Z WHERE k = 1)",
         "SELECT A FROM T WHERE  (x IN (SELECT y FROM Z WHERE k = 1)) ",
         " WHERE  (x IN (SELECT y FROM Z WHERE k = 1)) "},
        {"SELECT A FROM T", "somewhere = 1", "SELECT A FROM T WHERE  (somewhere = 1) ",
         " WHERE  (somewhere = 1) "},
        {"SELECT A FROM T", "  ", "SELECT A FROM T", "  "},
        {"select a from V_MA_ARTICULOS where b=1", "", "select a from VT_MA_ARTICULOS where b=1", ""},
        {"SELECT A FROM V_MA_ARTICULOS A JOIN Stk_Stock_UDKG S ON 1=1", "",
         "SELECT A FROM V_MA_ARTICULOS A JOIN Stk_Stock_UDKG S ON 1=1", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Sql(QString::fromLatin1(c.sql), {}, QString::fromLatin1(c.where)),
                  QString::fromLatin1(c.resultado));
        EXPECT_EQ(whereFinal, QString::fromLatin1(c.whereFinal));
    }
}

TEST_F(ControladorTest, DesdeElArchivoDeDefiniciones) {
    DefinicionesDefault();
    EXPECT_EQ(Sql(QStringLiteral("MA_CUENTAS")),
              QStringLiteral(
                  "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION"));
    // The caller gave no search column, so the first one of the definition is used, both here and
    // in ORDER BY.
    EXPECT_EQ(campo, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(
        Sql(QStringLiteral("VT_CLIENTES")),
        QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE "
                       "Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL"));
    // The caller's condition takes the place of the default Dada_De_Baja = 0; the two are not
    // joined.
    EXPECT_EQ(
        Sql(QStringLiteral("VT_CLIENTES"), {}, QStringLiteral("ZONA = 2")),
        QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  "
                       "(ZONA = 2)  ORDER BY RAZON_SOCIAL"));
    EXPECT_EQ(
        Sql(QStringLiteral("VT_CLIENTES"), {}, QStringLiteral("Where ZONA = 2")),
        QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  "
                       "(ZONA = 2)  ORDER BY RAZON_SOCIAL"));
    // A search column given by the caller decides the order, although DESCRIPCION comes first in
    // the definition.
    EXPECT_EQ(
        Sql(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO")),
        QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE "
                       "SUSPENDIDO = 0 ORDER BY IDARTICULO"));
    // The row limit is read when the statement is built, so a changed setting counts from the next
    // one on.
    PonerCfg(QStringLiteral("TopConsArt"), QStringLiteral("250"));
    EXPECT_TRUE(Sql(QStringLiteral("ma_cuentas")).startsWith(QStringLiteral("SELECT TOP 250 ")));
    // Zero, an empty value and text that is no number all fall back to 1000 rows.
    for (const char* valor : {"0", "", "abc"}) {
        PonerCfg(QStringLiteral("TopConsArt"), QString::fromLatin1(valor));
        EXPECT_TRUE(Sql(QStringLiteral("ma_cuentas")).startsWith(QStringLiteral("SELECT TOP 1000 ")))
            << valor;
    }
}

TEST_F(ControladorTest, DefinicionDeUnaSolaColumnaBuscaPorEsaColumna) {
    // The same 1202-byte record layout, written out by hand with a single column.
    QByteArray r = QByteArray("UNA").leftJustified(100, ' ') +
                   QByteArray("MA_CUENTAS").leftJustified(100, ' ') +
                   QByteArray("|CODIGO|").leftJustified(500, ' ') + QByteArray(500, ' ') + "\r\n";
    EscribirBytes(Consultas(), r);
    ClsConsultas->gRutaMascaraConsultas = Consultas();
    ClsConsultas->gUsarMascarasConsultas = true;
    ClsConsultas->CampoDevuelto = QStringLiteral("CODIGO");
    // Only the search text is set, no row is selected: accepting has to find the row from the
    // typed code. With one column, that column is listed, ordered by and returned.
    AlMostrarLista([](Lib_FrmCons3& f) {
        EXPECT_EQ(f.sql,
                  QStringLiteral("SELECT TOP 1000 CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY CODIGO "));
        EXPECT_EQ(f.ListView1->ColumnHeaders().Count(), 1);
        f.CmbSearch[0]->setEditText(QStringLiteral("11301"));
        f.CmdAceptar_Click();
    });
    ColeccionRef campos;
    QString clave, busqueda, where, opcional, defecto;
    bool arbol = false;
    ClsConsultas->ConsultaSearch(QStringLiteral("MA_CUENTAS"), campos, clave, busqueda, where, opcional,
                                 arbol, defecto);
    EXPECT_EQ(ClsConsultas->ValorDevuelto.toString(), QStringLiteral("11301"));
    EXPECT_EQ(dialogos.Prompts(), QStringList{QStringLiteral("Lib_FrmCons3")});  // the list, no message
}

// These tables get their column list from the table itself, so the statements have no nolock hint,
// unlike those built from definitions.
TEST_F(ControladorTest, ConstruidaDesdeLaTabla) {
    EXPECT_EQ(Sql(QStringLiteral("V_TA_Unidad")),
              QStringLiteral("SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad"));
    EXPECT_EQ(Sql(QStringLiteral("V_TA_DEPOSITO"), {}, QStringLiteral("Unidad = 1")),
              QStringLiteral(
                  "SELECT TOP 1000 Descripcion,Unidad,IdDeposito FROM V_TA_DEPOSITO WHERE   (Unidad = 1)  "
                  "ORDER BY IdDeposito"));
    // The columns come out in the reverse of their order in the table, and ID is left out: PRECIO,
    // DESCRIPCION, CODIGO.
    Ejecutar(QStringLiteral(
        "CREATE TABLE T_CAMPOS (ID int, CODIGO varchar(4), DESCRIPCION varchar(20), PRECIO money)"));
    EXPECT_EQ(
        Sql(QStringLiteral("T_CAMPOS")),
        QStringLiteral("SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM T_CAMPOS  ORDER BY DESCRIPCION"));
    EXPECT_EQ(
        Sql(QStringLiteral("v_mv_mutuales")),
        QStringLiteral(
            "SELECT TOP 1000 PORCENTAJE,DESCRIPCION,CODIGO,ID FROM v_mv_mutuales  ORDER BY DESCRIPCION"));
    // The optional statement replaces everything: the table name plays no part in the result.
    EXPECT_EQ(Sql(QStringLiteral("T_CAMPOS"), {}, {}, QStringLiteral("SELECT 1")),
              QStringLiteral("SELECT 1"));
}

// A table whose columns cannot be read is said once, by the opener; whatever the answer, the
// statement goes on with every column and the caller's search column, without a second box.
TEST_F(ControladorTest, TablaQueNoAbreSeDiceUnaVezYTomaTodasLasColumnas) {
    // Abort and Ignore must lead to the same statement, so both answers are run.
    for (const int respuesta : {vb::vbAbort, vb::vbIgnore}) {
        SCOPED_TRACE(respuesta);
        dialogos
            .ExpectMsgBox(
                QStringLiteral("Se produjo el error -2147217865: Invalid object name 'NO_EXISTE'.\r\n"
                               "Rutina: AbrirRecordset"),
                vb::vbAbortRetryIgnore + vb::vbCritical, vqtest::AnyText())
            .Answer(respuesta);
        // With no columns to read, the list falls back to * and the order can only come from the
        // caller's CODIGO.
        EXPECT_EQ(Sql(QStringLiteral("NO_EXISTE"), QStringLiteral("CODIGO")),
                  QStringLiteral("SELECT TOP 1000  *  FROM NO_EXISTE  ORDER BY CODIGO"));
        EXPECT_EQ(campo, QStringLiteral("CODIGO"));
        EXPECT_TRUE(dialogos.AllMet());
    }
    // Two runs, two boxes: one for each answer.
    EXPECT_EQ(dialogos.Shown().size(), 2u);
}

TEST_F(ControladorTest, ConsultaSearchMuestraLaListaYDevuelveLaFila) {
    DefinicionesDefault();
    // Names the column whose value comes back in ValorDevuelto, so choosing the row "Caja" returns
    // its code, 11101.
    ClsConsultas->CampoDevuelto = QStringLiteral("CODIGO");
    ClsConsultas->Checks = false;
    AlMostrarLista([](Lib_FrmCons3& f) {
        EXPECT_EQ(f.sql,
                  QStringLiteral("SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY "
                                 "DESCRIPCION "));
        // The statement has its own ORDER BY, so the list must not sort the rows again.
        EXPECT_FALSE(f.OrdenarPorLwv);
        EXPECT_EQ(f.FiltroInicial, QStringLiteral("Caja"));
        EXPECT_EQ(f.gConnString, DbPrincipal->gConnString);
        // The initial filter selected the first matching row.
        EXPECT_EQ(f.ListView1->SelectedItem().Text(), QStringLiteral("Caja"));
        f.CmdAceptar_Click();
    });
    // The columns wanted in Valores, in this order: DESCRIPCION is the only one, so item 1 is
    // "Caja".
    ColeccionRef campos = std::make_shared<vb::Collection>();
    campos->Add(vb::Variant(QStringLiteral("DESCRIPCION")));
    // A second reference to the same collection. The search sets campos to null, and only through
    // this one can the test see that the collection was emptied as well.
    ColeccionRef otraReferencia = campos;
    QString clave = QStringLiteral("Caja"), busqueda, where, opcional, defecto;
    bool arbol = false;
    ClsConsultas->ConsultaSearch(QStringLiteral("MA_CUENTAS"), campos, clave, busqueda, where, opcional,
                                 arbol, defecto);
    EXPECT_EQ(ClsConsultas->ValorDevuelto.toString(), QStringLiteral("11101"));
    // Valores has to be a collection of its own: it still holds its value after the caller's one
    // has been emptied.
    ASSERT_NE(ClsConsultas->Valores, nullptr);
    EXPECT_EQ(ClsConsultas->Valores->Item(1).toString(), QStringLiteral("Caja"));
    // The inputs are cleared after the search, so a later one does not inherit this column or the
    // checks.
    EXPECT_EQ(ClsConsultas->CampoDevuelto, QString());
    EXPECT_FALSE(ClsConsultas->Checks);
    EXPECT_EQ(campos, nullptr);
    EXPECT_EQ(otraReferencia->Count(), 0);
}

// With checks the list starts with the caller's earlier choice checked and nothing else: accepting
// at once gives that choice back, cancelling gives nothing.
TEST_F(ControladorTest, ConChecksLaListaEmpiezaConLasMarcasDelLlamador) {
    // Accepting runs first on purpose: it leaves Valores filled, so the cancelled run also proves
    // that old values are dropped.
    for (bool aceptar : {true, false}) {
        SCOPED_TRACE(aceptar);
        // Set on every pass, because each search turns Checks off again.
        ClsConsultas->Checks = true;
        ClsConsultas->CampoDevuelto = QStringLiteral("CODIGO");
        AlMostrarLista([aceptar](Lib_FrmCons3& f) {
            EXPECT_TRUE(f.CheckBoxes);
            vb::ListItems filas = f.ListView1->ListItems();
            QStringList marcadas;
            // List items count from 1.
            for (int i = 1; i <= filas.Count(); ++i)
                if (filas.Item(i).Checked()) marcadas << filas.Item(i).Text();
            EXPECT_EQ(marcadas, (QStringList{QStringLiteral("11101"), QStringLiteral("11103")}));
            if (aceptar)
                f.CmdAceptar_Click();
            else
                f.cmdCancelar_Click();
        });
        ColeccionRef campos;
        QString clave, busqueda, where, opcional;
        // The earlier choice arrives as codes between bars; they are matched against the rows to
        // set the checks.
        QString defecto = QStringLiteral("|11101|11103|");
        bool arbol = false;
        ClsConsultas->ConsultaSearch(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"), campos,
                                     clave, busqueda, where, opcional, arbol, defecto);
        // With checks the answer is only in Valores; ValorDevuelto stays empty even when the user
        // accepts.
        EXPECT_EQ(ClsConsultas->ValorDevuelto.toString(), QString());
        if (aceptar) {
            ASSERT_NE(ClsConsultas->Valores, nullptr);
            QStringList valores;
            for (const vb::Variant& v : *ClsConsultas->Valores) valores << v.toString();
            EXPECT_EQ(valores, (QStringList{QStringLiteral("11101"), QStringLiteral("11103")}));
        } else {
            EXPECT_EQ(ClsConsultas->Valores, nullptr);
        }
        EXPECT_FALSE(ClsConsultas->Checks);
    }
}

// A picker lists options, not the rows of a query: F5 in its box and a click on a header whose
// title holds "fecha" keep the options, with no error box.
TEST_F(ControladorTest, UnSelectorConservaSusOpcionesConF5YAlOrdenar) {
    AlMostrarLista([](Lib_FrmCons3& f) {
        vqtest::Activar(&f);
        // The title given to the picker, "Fecha de cierre", is the header clicked here.
        vqtest::Clic(f.ListView1->header());
        EXPECT_EQ(f.ListView1->ListItems().Count(), 3);
        vqtest::Clic(f.CmbSearch[0]);
        ASSERT_EQ(QApplication::focusWidget(), f.CmbSearch[0]);
        // Typing "d" leads to "dos", the only option starting with it. F5 must not disturb that,
        // since Enter then accepts it.
        vqtest::Escribir(QStringLiteral("d"));
        vqtest::Pulsar(Qt::Key_F5);
        EXPECT_EQ(f.ListView1->ListItems().Count(), 3);
        vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    QString titulo = QStringLiteral("Fecha de cierre");
    EXPECT_EQ(ClsConsultas->MenuOpciones(
                  titulo, {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}),
              QStringLiteral("dos"));
}

TEST_F(ControladorTest, SelectoresDeOpciones) {
    AlMostrarLista([](Lib_FrmCons3& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Elija"));
        EXPECT_FALSE(f.CmdNueva->isVisibleTo(&f));
        ASSERT_EQ(f.ListView1->ListItems().Count(), 3);
        // The second of three, so the result cannot be mistaken for a default first or last row.
        f.ListView1->SetSelectedItem(f.ListView1->ListItems().Item(2));
        f.CmdAceptar_Click();
    });
    QString titulo = QStringLiteral("Elija");
    EXPECT_EQ(ClsConsultas->MenuOpciones(
                  titulo, {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}),
              QStringLiteral("dos"));

    // A single option is listed and can be chosen; 120 twips a character of the longest text, the
    // title's here.
    AlMostrarLista([](Lib_FrmCons3& f) {
        ASSERT_EQ(f.ListView1->ListItems().Count(), 1);
        // "Elija" has 5 letters and "sola" 4, so the title decides: 5 * 120 = 600 twips.
        EXPECT_EQ(f.width(), vb::TwipsToPixels(5 * 120));
        f.ListView1->SetSelectedItem(f.ListView1->ListItems().Item(1));
        f.CmdAceptar_Click();
    });
    EXPECT_EQ(ClsConsultas->MenuOpciones(titulo, {QStringLiteral("sola")}), QStringLiteral("sola"));
    // With no options the list still opens, and accepting it returns an empty string.
    AlMostrarLista([](Lib_FrmCons3& f) {
        EXPECT_EQ(f.ListView1->ListItems().Count(), 0);
        f.CmdAceptar_Click();
    });
    EXPECT_EQ(ClsConsultas->MenuOpciones(titulo, {}), QString());
    AlMostrarLista([](Lib_FrmCons3& f) {
        // Here the option is longer than the title: 30 characters * 120 = 3600 twips.
        EXPECT_EQ(f.width(), vb::TwipsToPixels(30 * 120));
        f.cmdCancelar_Click();
    });
    EXPECT_EQ(ClsConsultas->MenuOpciones(
                  titulo, {QStringLiteral("una opcion de treinta letras.."), QStringLiteral("b")}),
              QString());

    AlMostrarLista([](Lib_FrmCons3& f) {
        vb::ListItems filas = f.ListView1->ListItems();
        ASSERT_EQ(filas.Count(), 3);
        EXPECT_EQ(filas.Item(1).Text(), QStringLiteral("Caja"));
        EXPECT_TRUE(filas.Item(1).Checked());
        EXPECT_FALSE(filas.Item(2).Checked());
        EXPECT_EQ(filas.Item(3).Text(), QStringLiteral("ancos"));
        filas.Item(3).SetChecked(true);
        f.CmdAceptar_Click();
    });
    // The first character of each option is its mark and is not shown: "1Caja" is listed as "Caja"
    // and checked, "0Deudores" unchecked. "Bancos" carries no mark, so its B is used up and
    // "ancos" is listed.
    EXPECT_EQ(ClsConsultas->CheckOpciones(
                  titulo, nullptr,
                  {QStringLiteral("1Caja"), QStringLiteral("0Deudores"), QStringLiteral("Bancos")}),
              QString());
    // The return value is empty; the checked options are in Valores in list order, "Caja" and then
    // "ancos".
    ASSERT_EQ(ClsConsultas->Valores->Count(), 2);
    EXPECT_EQ(ClsConsultas->Valores->Item(2).toString(), QStringLiteral("ancos"));
}

TEST_F(ControladorTest, ConsultaDesdeArchivo) {
    QString titulo = QStringLiteral("Archivos");
    QString falta = Carpeta() + QStringLiteral("/no.txt");
    // A missing file gives this message and an empty result, and no list is opened.
    dialogos.ExpectMsgBox(
        QStringLiteral("No existe el archivo ") + falta + QStringLiteral(" que desea consultar consulta "),
        vb::vbOKOnly);
    EXPECT_EQ(ClsConsultas->ConsultaDesdeArchivo(titulo, falta), QString());

    QString archivo = Carpeta() + QStringLiteral("/lineas.txt");
    // Each line becomes an option, and the line end after the last one adds no empty third. The
    // byte 0xED is "í" in Latin-1 and would not be valid alone in UTF-8, so the file is read as
    // single-byte text.
    EscribirBytes(archivo, "primera\r\nsegunda l\xednea\r\n");
    AlMostrarLista([](Lib_FrmCons3& f) {
        ASSERT_EQ(f.ListView1->ListItems().Count(), 2);
        f.ListView1->SetSelectedItem(f.ListView1->ListItems().Item(2));
        f.CmdAceptar_Click();
    });
    EXPECT_EQ(ClsConsultas->ConsultaDesdeArchivo(titulo, archivo), QStringLiteral("segunda línea"));
}

}  // namespace
}  // namespace lookuptest

namespace lookuptest {
namespace {

TEST_F(ControladorTest, AjustesLeidosAlCrearseYPasadosALaLista) {
    PonerCfg(QStringLiteral("Stk_Nivel1"), QString());
    PonerCfg(QStringLiteral("Stk_Nivel2"), QStringLiteral("255"));
    PonerCfg(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("SI"));
    // The settings are read when the object is created, so they are written first and the object
    // is dropped; the next use creates it again with the new values.
    ClsConsultas.Release();
    // The empty setting reads as "0".
    EXPECT_EQ(ClsConsultas->StkNivel1.toString(), QStringLiteral("0"));
    EXPECT_EQ(ClsConsultas->StkNivel2.toString(), QStringLiteral("255"));
    EXPECT_EQ(ClsConsultas->MuestraStock, QStringLiteral("SI"));
    // The list gets the same values from the controller.
    AlMostrarLista([](Lib_FrmCons3& f) {
        EXPECT_TRUE(f.CfgUsaConsultaLIKE);  // the demo searches by contained text
        EXPECT_EQ(f.StkNivel2.toString(), QStringLiteral("255"));
        EXPECT_EQ(f.MuestraStock, QStringLiteral("SI"));
        EXPECT_TRUE(f.OrdenarPorLwv);  // no ORDER BY: the list sorts itself
        EXPECT_TRUE(f.ListView1->Sorted());
        f.cmdCancelar_Click();
    });
    ColeccionRef campos;
    QString clave, busqueda, where, opcional, defecto;
    bool arbol = false;
    ClsConsultas->ConsultaSearch(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"), campos, clave, busqueda,
                                 where, opcional, arbol, defecto);
}

}  // namespace
}  // namespace lookuptest
