/*
 * Checks the SELECT that SubConsultaLike shows in its list and what it hands back to the caller.
 * Most tests go through Consultar, which scripts the dialog first, runs the lookup, and returns
 * the statement the list opened with. Statements are compared character for character, double
 * blanks included. The definitions file in the test's folder decides columns and conditions, so a
 * test that needs its own definition must write it before the lookup.
 */
#include "SubConsultaLike.h"
#include "CfgMasUsadas.h"
#include "Lib_ClsCons3.h"
#include "LookupFixture.h"
#include "ModConsultas.h"

#include <QComboBox>

namespace lookuptest {
namespace {

class SubConsultaLikeTest : public LookupTest {
protected:
    // The base SetUp must come first: it creates the folder into which the default definitions are
    // written.
    void SetUp() override {
        LookupTest::SetUp();
        DefinicionesDefault();
    }
    // Runs the lookup; the list dialog's first statement (without the blank the load appends) goes
    // to `vista`, and the row whose first column starts with `elegir` is accepted (none: cancel).
    QString Consultar(QString tabla, QString& texto, QString& resultado, const QString& filtro = {},
                      const QString& elegir = {}, bool soloVigentes = false, QString* d1 = nullptr,
                      QString* d2 = nullptr, QString* d3 = nullptr) {
        // This text is returned when no list appears, so a lookup that ends early fails the
        // comparison. The handler may capture locals by reference because the dialog runs inside
        // the SubConsultaLike call below.
        QString vista = QStringLiteral("(sin lista)");
        AlMostrarLista([&](Lib_FrmCons3& f) {
            vista = f.SqlInicial();
            vista.chop(1);
            if (elegir.isEmpty()) {
                f.cmdCancelar_Click();
                return;
            }
            f.CmbSearch[0]->setEditText(elegir);
            f.CmdAceptar_Click();
        });
        SubConsultaLike(tabla, texto, resultado, 0, soloVigentes, filtro, d1, d2, d3);
        // Keeps the table name as it stands after the call, so a test can see whether the lookup
        // changed it.
        tablaFinal = tabla;
        return vista;
    }
    QString tablaFinal;
};

TEST_F(SubConsultaLikeTest, CuentasConYSinTexto) {
    struct Caso {
        const char* texto;
        const char* sql;
    };
    // An empty text gives no WHERE at all, while two blanks still give one, with nothing between
    // the percent signs. A quote is doubled, so "d'or" becomes '%d''or%'. The blank inside "10_%
    // [a]" stays a blank here, unlike in the article search.
    const Caso casos[] = {
        {"11",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock)   WHERE DESCRIPCION LIKE '%11%'"},
        {"", "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock) "},
        {"  ",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock)   WHERE DESCRIPCION LIKE '%%'"},
        {"d'or",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock)   WHERE DESCRIPCION LIKE "
         "'%d''or%'"},
        // Typed wildcards and the class bracket mean themselves.
        {"10_% [a]",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock)   WHERE DESCRIPCION LIKE "
         "'%10[_][%] [[]a]%'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        QString texto = QString::fromLatin1(c.texto);
        // Starting from "antes" proves that cancelling empties the result, rather than leaving it
        // untouched.
        QString resultado = QStringLiteral("antes");
        EXPECT_EQ(Consultar(QStringLiteral("ma_cuentas"), texto, resultado), QString::fromLatin1(c.sql));
        EXPECT_EQ(resultado, QString());  // cancelled
        EXPECT_EQ(tablaFinal, QStringLiteral("ma_cuentas"));
    }
}

TEST_F(SubConsultaLikeTest, LaCuentaElegidaVuelveEnElMismoCampo) {
    QString campo = QStringLiteral("deudores");
    // The same variable is both search text and result, so the lookup must finish with the text
    // before it writes the result. "deudores" filters the list, and the chosen row replaces it
    // with the code 11301.
    Consultar(QStringLiteral("MA_CUENTAS"), campo, campo, {}, QStringLiteral("Deudores por"));
    EXPECT_EQ(campo, QStringLiteral("11301"));
}

TEST_F(SubConsultaLikeTest, LimiteYCondicionesCombinadas) {
    PonerCfg(QStringLiteral("TopConsArt"), QStringLiteral("250"));
    // A definition of its own for the accounts, with a condition, ahead of the default one.
    QByteArray r = QByteArray("CUENTAS").leftJustified(100, ' ') +
                   QByteArray("MA_CUENTAS").leftJustified(100, ' ') +
                   QByteArray("|CODIGO|DESCRIPCION|").leftJustified(500, ' ') +
                   QByteArray("TITULO = 0").leftJustified(500, ' ') + "\r\n";
    // Opening for writing truncates the file, so this record becomes its whole content. Its fields
    // are padded to 100, 100, 500 and 500 characters, and the line end brings it to 1202 bytes.
    EscribirBytes(Consultas(), r);
    QString texto;
    QString resultado;
    // With no text there is no LIKE. The definition's condition comes first and the caller's is
    // joined to it with "and", under the limit of 250 set above in place of 1000.
    EXPECT_EQ(Consultar(QStringLiteral("MA_CUENTAS"), texto, resultado, QStringLiteral("NIVEL > 1")),
              QStringLiteral(
                  "SELECT top 250 CODIGO,DESCRIPCION FROM MA_CUENTAS  with(nolock)  WHERE TITULO = 0 and "
                  "NIVEL > 1"));
}

// A definition of a single column searches that column and returns the chosen row.
TEST_F(SubConsultaLikeTest, DefinicionDeUnaSolaColumna) {
    // The last field, the condition, is all blanks, so the only WHERE comes from the typed text.
    // The column list keeps its bars at both ends even with a single name.
    QByteArray r = QByteArray("CUENTAS").leftJustified(100, ' ') +
                   QByteArray("MA_CUENTAS").leftJustified(100, ' ') +
                   QByteArray("|CODIGO|").leftJustified(500, ' ') + QByteArray(500, ' ') + "\r\n";
    EscribirBytes(Consultas(), r);
    QString texto = QStringLiteral("1130");
    QString resultado;
    EXPECT_EQ(
        Consultar(QStringLiteral("MA_CUENTAS"), texto, resultado, {}, QStringLiteral("11301")),
        QStringLiteral("SELECT top 1000 CODIGO FROM MA_CUENTAS  with(nolock)   WHERE CODIGO LIKE '%1130%'"));
    EXPECT_EQ(resultado, QStringLiteral("11301"));
    EXPECT_EQ(dialogos.Prompts(), QStringList{QStringLiteral("Lib_FrmCons3")});  // the list, no message
}

TEST_F(SubConsultaLikeTest, ClientesYProveedores) {
    TituloClientes = QStringLiteral("Clientes...");
    // The text equals the title except for case, so it counts as the field's caption and not as a
    // search: no LIKE is built, and the text comes back empty.
    QString texto = QStringLiteral("clientes...");
    QString resultado;
    EXPECT_EQ(
        Consultar(QStringLiteral("VT_CLIENTES"), texto, resultado),
        QStringLiteral("SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE "
                       "Dada_De_Baja = 0"));
    EXPECT_EQ(texto, QString());
    texto = QStringLiteral("ab");
    // A client is searched by name or document number. The brackets keep that OR together; without
    // them the conditions after it would bind to the document number alone. Dada_De_Baja = 0 is
    // added with or without a caller's condition.
    EXPECT_EQ(
        Consultar(QStringLiteral("VT_CLIENTES"), texto, resultado, QStringLiteral("CODIGO > '0'")),
        QStringLiteral("SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE "
                       "(RAZON_SOCIAL LIKE '%ab%' OR NUMERO_DOCUMENTO LIKE '%ab%')  AND CODIGO > '0' and "
                       "Dada_De_Baja = 0"));
    // The suppliers keep the caller's condition alone.
    EXPECT_EQ(Consultar(QStringLiteral("VT_PROVEEDORES"), texto, resultado, QStringLiteral("CODIGO > '0'")),
              QStringLiteral(
                  "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL "
                  "LIKE '%ab%' AND CODIGO > '0'"));
}

TEST_F(SubConsultaLikeTest, TablaSinDefinicionAvisaYNoCambiaElResultado) {
    dialogos.ExpectMsgBox(
        QStringLiteral("No hay seleccionados campos personalizados para la consulta de V_TA_Rubros"),
        vb::vbCritical, QStringLiteral("Aviso al Operador"));
    QString texto = QStringLiteral("x");
    QString resultado = QStringLiteral("antes");
    QString tabla = QStringLiteral("V_TA_Rubros");
    // Called directly, since a message and no list is expected. The result keeps "antes" here,
    // whereas a cancelled list empties it.
    SubConsultaLike(tabla, texto, resultado, 0, false, QString());
    EXPECT_EQ(resultado, QStringLiteral("antes"));
    // The tropa definitions are added only for the tropa views.
    EXPECT_EQ(LeerBytes(Consultas()).size(), 11 * 1202);
}

TEST_F(SubConsultaLikeTest, TropaSeDefineAlPrimerUsoYDevuelveSuId) {
    const QString primera = Columna(QStringLiteral("SELECT DTE FROM V_MV_TROPA ORDER BY DTE")).value(0);
    const QString id =
        Columna(QStringLiteral("SELECT id FROM V_MV_TROPA WHERE DTE = '") + primera + "'").value(0);
    // The first round adds the tropa definition to the file and the second must find it there.
    // Adding it again would make the final size 13 records instead of 12.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        QString texto;
        QString resultado;
        QString dato1;
        QString vista = Consultar(QStringLiteral("V_MV_TROPA"), texto, resultado, {}, {}, false, &dato1);
        EXPECT_EQ(vista, QStringLiteral(
                             "SELECT top 1000 FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor,id "
                             "FROM V_MV_TROPA  with(nolock) "));
        // Consultar chooses by the first column, which is FechaDte here, so this lookup scripts
        // its own dialog to choose by Dte. The search boxes count from 0 and the column headers
        // from 1, so box 1 is the second column.
        AlMostrarLista([&](Lib_FrmCons3& f) {
            EXPECT_EQ(f.ListView1->ColumnHeaders().Item(1).Width(), 1530);  // the tropa's stored widths
            f.CmbSearch[1]->setEditText(primera);
            f.CmdAceptar_Click();
        });
        QString tabla = QStringLiteral("V_MV_TROPA");
        SubConsultaLike(tabla, texto, resultado, 0, false, QString(), &dato1);
        // The Dte comes back as the result, and the id, last column of the list, in the first
        // extra value.
        EXPECT_EQ(resultado, primera);
        EXPECT_EQ(dato1, id);
    }
    EXPECT_EQ(LeerBytes(Consultas()).size(), 12 * 1202);
}

TEST_F(SubConsultaLikeTest, DestinatarioSeParteEnSusCodigos) {
    Ejecutar(
        QStringLiteral("INSERT INTO MA_DESTINATARIOS (Cliente, Codigo, Sucursal, Nombre) VALUES ('0001', "
                       "'ABCDEFGHIJKLMNOP', '000002', 'Zulema Prueba')"));
    QString texto = QStringLiteral("Zulema");
    QString resultado;
    // All three start as "x", so the empty d2 checked below shows that the lookup wrote to it.
    QString d1 = QStringLiteral("x"), d2 = QStringLiteral("x"), d3 = QStringLiteral("x");
    EXPECT_EQ(Consultar(QStringLiteral("MA_DESTINATARIOS"), texto, resultado, {}, QStringLiteral("Zulema"),
                        false, &d1, &d2, &d3),
              QStringLiteral(
                  "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE "
                  "Nombre LIKE '%Zulema%'  "));
    // The list's Id is Cliente + Codigo + Sucursal run together, and the lookup takes it apart
    // again: the code is the result, the branch goes to d1 and the client to d3.
    EXPECT_EQ(resultado, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(d1, QStringLiteral("000002"));
    EXPECT_EQ(d2, QString());
    EXPECT_EQ(d3, QStringLiteral("0001"));
}

TEST_F(SubConsultaLikeTest, ArticulosConClaveObligatoriaYConsultaDeStock) {
    // With this flag on, an article lookup without text brings up the message scripted below. The
    // flag is a global, so it is turned off again before the lookups that follow.
    ExigeClaveConsultaLike = true;
    dialogos.ExpectMsgBox(vqtest::StartingWith(QStringLiteral("Atencion, por la gran cantidad de Articulos")),
                          vb::vbQuestion, QStringLiteral("Aviso al Operador"));
    QString texto;
    QString resultado;
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    SubConsultaLike(tabla, texto, resultado, 0, false, QString());
    ExigeClaveConsultaLike = false;

    // The demo database searches by contained text (UsaConsultaLike = SI); the controller then reads
    // the article view through VT_MA_ARTICULOS.
    texto = QStringLiteral("a");
    // The `true` asks for current articles only and adds SUSPENDIDO = 0. The caller's condition
    // goes in brackets, so an OR inside it could not undo the conditions before it.
    EXPECT_EQ(Consultar(QStringLiteral("V_MA_ARTICULOS"), texto, resultado, QStringLiteral("MARCA <> ''"), {},
                        true),
              QStringLiteral("SELECT top 1000 VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM "
                             "VT_MA_ARTICULOS with(nolock)   WHERE IdArticulo LIKE '%a%'  AND SUSPENDIDO = 0 "
                             "and (MARCA <> '')"));

    // STK_MA_ARTICULOS with a text reads the stock view beside the articles.
    EXPECT_EQ(Consultar(QStringLiteral("STK_MA_ARTICULOS"), texto, resultado),
              QStringLiteral(
                  "SELECT TOP 1000 A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito FROM V_MA_ARTICULOS A "
                  "WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo "
                  "WHERE A.DESCRIPCION LIKE '%a%'"));
    // The caller's table name is unchanged, although the statement reads V_MA_ARTICULOS joined to
    // the stock view.
    EXPECT_EQ(tablaFinal, QStringLiteral("STK_MA_ARTICULOS"));

    // Contained text: the blanks are the wildcards, in the caller's text too; a typed "%" or "_" is not.
    texto = QStringLiteral("50% x_y");
    EXPECT_TRUE(Consultar(QStringLiteral("V_MA_ARTICULOS"), texto, resultado)
                    .contains(QStringLiteral(" LIKE '%50[%]%x[_]y%' ")));
    // Only the blank is replaced in the caller's text, giving two percent signs in a row. The
    // bracketed forms [%] and [_] appear in the statement alone.
    EXPECT_EQ(texto, QStringLiteral("50%%x_y"));
}

// Only current articles, and only those the caller's condition lets through: a brand filter keeps
// other brands out of the list.
TEST_F(SubConsultaLikeTest, SoloVigentesDentroDeLaCondicionDelLlamador) {
    // Taking the lowest brand in the data avoids tying the test to a brand name.
    const QString marca =
        Columna(QStringLiteral("SELECT MIN(MARCA) FROM MA_ARTICULOS WHERE MARCA <> ''")).value(0);
    ASSERT_FALSE(marca.isEmpty());
    const QString condicion = QStringLiteral("MARCA = '") + marca + QStringLiteral("'");
    const QString vigentes = QStringLiteral(
        "SELECT IDARTICULO FROM MA_ARTICULOS WHERE IDARTICULO LIKE '%1%' AND "
        "SUSPENDIDO = 0");
    QStringList esperados = Columna(vigentes + QStringLiteral(" AND ") + condicion);
    ASSERT_FALSE(esperados.isEmpty());
    // The brand must really exclude some matching article. Otherwise the lists would agree even if
    // the lookup ignored the caller's condition.
    ASSERT_GT(Columna(vigentes).size(), esperados.size());
    QStringList listados;
    AlMostrarLista([&](Lib_FrmCons3& f) {
        vb::ListItems filas = f.ListView1->ListItems();
        // Subitem 1 is the second column, the article code. Codes are trimmed and sorted on both
        // sides, so neither padding nor row order affects the comparison.
        for (int i = 1; i <= filas.Count(); ++i) listados << filas.Item(i).SubItems(1).trimmed();
        f.cmdCancelar_Click();
    });
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    QString texto = QStringLiteral("1");
    QString resultado;
    SubConsultaLike(tabla, texto, resultado, 0, true, condicion);
    listados.sort();
    for (QString& e : esperados) e = e.trimmed();
    esperados.sort();
    EXPECT_EQ(listados, esperados);
}

}  // namespace
}  // namespace lookuptest
