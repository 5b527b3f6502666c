/*
 * Checks what a set-up name turns into: key and description columns, table to search, extra
 * filter, and whether the search is allowed. BusquedaDisponible does this translation and may
 * rewrite the caller's variable; the Configurar tests check the same results after a full set-up
 * with its connection, pending text and user. Columns persist from one set-up to the next when a
 * name sets none, so the order of calls matters. The later tests type into the box to confirm that
 * the resulting SQL really runs and hands over the right codes.
 */
#include "CodigoFixture.h"

#include "ImageControl.h"

#include <algorithm>

namespace codigotest {
namespace {

// What one set-up name configures.
struct Configuracion {
    // Also the text expected in the box's Tag, which keeps the name exactly as the caller gave it.
    const char* nombre;
    // False refuses the search, but the other fields are still checked, because a refused name
    // changes the control too.
    bool resultado;
    const char* clave;
    const char* desc;
    const char* tabla;   // the table searched
    const char* vuelta;  // the caller's variable afterwards
    const char* filtro;
};

TEST_F(CodigoTest, EachNameSetsItsKeyDescriptionAndTable) {
    // The rows share one control and their order counts: " TC " sets no columns, so it shows those
    // left by MV_EJERCICIOS just before it. The filter does not persist: V_TA_Cpte has none right
    // after vt_clientes set one. The table searched and the caller's variable can differ, as when
    // MA_CUENTAS_CAJAYBANCO searches MA_CUENTAS but keeps its own name. A key built from the name
    // keeps its letter case, hence IDRubro and IDrubro.
    const Configuracion casos[] = {
        {"vt_clientes", true, "Codigo", "Razon_Social", "vt_clientes", "vt_clientes", "and Dada_De_Baja = 0"},
        {"V_TA_Cpte", true, "Codigo", "Descripcion", "V_TA_Cpte", "VT_TA_Cpte", ""},
        {"TA_COMPROBANTES", true, "Codigo", "Descripcion", "TA_COMPROBANTES", "VT_TA_Cpte", ""},
        {"TC", true, "CODIGO", "DESCRIPCION", "TA_COMPROBANTES", "TA_COMPROBANTES", ""},
        {"V_TA_Rubros", true, "IDRubro", "DESCRIPCION", "V_TA_Rubros", "V_TA_Rubros", ""},
        {"v_ta_rubros", true, "IDrubro", "DESCRIPCION", "v_ta_rubros", "v_ta_rubros", ""},
        {"V_TA_Cajas", true, "IDCajas", "DESCRIPCION", "V_TA_Cajas", "V_TA_Cajas", ""},
        {"V_TA_CPRA_VTA", true, "IDCOND_CPRA_VTA", "DESCRIPCION", "V_TA_CPRA_VTA", "V_TA_CPRA_VTA", ""},
        {"V_TA_TipoArticulo", true, "IDTIPO", "DESCRIPCION", "V_TA_TipoArticulo", "V_TA_TipoArticulo", ""},
        {"V_TA_Tecnicos", true, "IDTecnico", "NOMBRE", "V_TA_Tecnicos", "V_TA_Tecnicos", ""},
        {"P_TA_Areas", true, "IDAreas", "Descripcion", "P_TA_Areas", "P_TA_Areas", ""},
        {"P_TA_Grupos", true, "IDGrupo", "Descripcion", "P_TA_Grupos", "P_TA_Grupos", ""},
        {"P_MA_Empresas", true, "IDEmpresa", "NombreEmpresa", "P_MA_Empresas", "P_MA_Empresas", ""},
        {"P_TA_Funciones", true, "IDFunciones", "DESCRIPCION", "P_TA_Funciones", "P_TA_Funciones", ""},
        {"TA_TipoArticulo", true, "IDTIPO", "DESCRIPCION", "TA_TipoArticulo", "TA_TipoArticulo", ""},
        {"MA_ARTICULOS", true, "IDARTICULO", "DESCRIPCION", "MA_ARTICULOS", "MA_ARTICULOS", ""},
        {"V_MA_ARTICULOS", true, "IDARTICULO", "DESCRIPCION", "V_MA_ARTICULOS", "V_MA_ARTICULOS",
         "and SUSPENDIDO = 0"},
        {"FIS_TA_ESTADOS", true, "CODIGO", "DESCRIPCION", "TA_ESTADOS", "TA_ESTADOS", ""},
        {"FIS_TA_COMPROBANTES_1", true, "CODIGO", "DESCRIPCION", "TA_COMPROBANTES", "TA_COMPROBANTES", ""},
        {"MA_PROVEEDORES", true, "Codigo", "Razon_Social", "MA_PROVEEDORES", "MA_PROVEEDORES", ""},
        {"MA_CUENTAS", true, "Codigo", "Descripcion", "MA_CUENTAS", "MA_CUENTAS", " and Dada_De_Baja = 0 "},
        {"MA_CUENTAS_CAJAYBANCO", true, "Codigo", "Descripcion", "MA_CUENTAS", "MA_CUENTAS_CAJAYBANCO",
         "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1"},
        {"MA_CONTACTOS", true, "IdContacto", "Nombre_y_Apellido", "MA_CONTACTOS", "MA_CONTACTOS", ""},
        {"SERIE", true, "CodigoOpcional", "Descripcion", "VT_MP_PAGOS", "SERIE", ""},
        {"V_TA_MOTIVOS", true, "CODIGO", "DESCRIPCION", "V_TA_MOTIVOS", "V_TA_MOTIVOS", ""},
        {"MV_EJERCICIOS", true, "PERIODO", "DESCRIPCION", "MV_EJERCICIOS", "MV_EJERCICIOS", ""},
        // The lists compare the name as given; the table searched is trimmed.
        {" TC ", false, "PERIODO", "DESCRIPCION", "TC", " TC ", ""},
    };
    for (const Configuracion& c : casos) {
        // A fresh variable for each row, since the call can overwrite it and the result is
        // compared below.
        QString tabla = QString::fromUtf8(c.nombre);
        EXPECT_EQ(control->BusquedaDisponible(tabla), c.resultado) << c.nombre;
        EXPECT_EQ(control->CampoClaveActual(), QString::fromUtf8(c.clave)) << c.nombre;
        EXPECT_EQ(control->CampoDescActual(), QString::fromUtf8(c.desc)) << c.nombre;
        EXPECT_EQ(control->Tabla(), QString::fromUtf8(c.tabla)) << c.nombre;
        EXPECT_EQ(tabla, QString::fromUtf8(c.vuelta)) << c.nombre;
        EXPECT_EQ(control->FiltroExtraActual(), QString::fromUtf8(c.filtro)) << c.nombre;
        EXPECT_EQ(control->TxtBusqueda->property("Tag").toString(), QString::fromUtf8(c.nombre));
    }
}

TEST_F(CodigoTest, NamesThatSetNoColumnsKeepThePreviousOnes) {
    Configurar(QStringLiteral("V_TA_Rubros"));
    EXPECT_TRUE(Configurar(QStringLiteral("V_TA_FAMILIAS")));
    EXPECT_EQ(control->CampoClaveActual(), QStringLiteral("IDFAMILIA"));
    // The name is accepted although it sets no columns, so the family's key remains.
    EXPECT_TRUE(Configurar(QStringLiteral("[MA_OTRA")));
    EXPECT_EQ(control->CampoClaveActual(), QStringLiteral("IDFAMILIA"));
}

// The article view that only the second list knows lists articles and hands over their code, not
// the columns of the previous set-up (a family's code), nor none at all on a fresh control.
TEST_F(CodigoTest, TheArticleViewSearchesArticlesByTheirCode) {
    for (bool antes : {true, false}) {
        SCOPED_TRACE(antes);
        NuevoControl();
        // With this step the control holds a family's columns beforehand; without it, it holds
        // none. The article view has to set its own in both cases.
        if (antes) Configurar(QStringLiteral("V_TA_FAMILIAS"));
        EXPECT_TRUE(Configurar(QStringLiteral("VT_MA_ARTICULOS")));
        EXPECT_EQ(control->CampoClaveActual(), QStringLiteral("IDARTICULO"));
        // Takes a real article from the view, joined as "description|code", so that the test does
        // not depend on particular data. Suspended articles are left out because the search may
        // filter them.
        const QStringList fila =
            Columna(QStringLiteral("SELECT TOP 1 RTRIM(DESCRIPCION) + '|' + LTRIM(RTRIM(IDARTICULO)) FROM "
                                   "VT_MA_ARTICULOS WHERE SUSPENDIDO = 0 ORDER BY IDARTICULO"));
        ASSERT_EQ(fila.size(), 1);
        const QString descripcion = fila[0].section(QLatin1Char('|'), 0, 0);
        // Without an end position, section returns everything after the first bar, so a code that
        // contains a bar stays whole.
        const QString articulo = fila[0].section(QLatin1Char('|'), 1);
        Teclear(articulo);
        // A missing or foreign column would make the query fail and show a dialog, so this comes
        // before the lines are examined.
        EXPECT_TRUE(dialogos.Shown().empty());
        const QStringList lineas = Lineas();
        // Only the two ends of a line are compared, which leaves the padding between description
        // and code free.
        EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [&](const QString& l) {
            return l.startsWith(descripcion) && l.endsWith(articulo);
        })) << lineas.join(QLatin1Char('\n')).toStdString();
        // Down and Enter hand over the first line's code: an article's.
        Tecla(Qt::Key_Down);
        Pulsar(control->LstBusqueda, Qt::Key_Return, QStringLiteral("\r"));
        // Stops the test here if nothing was handed over, since codigos[0] is read next.
        ASSERT_EQ(codigos.size(), 1);
        // The first line need not be the article typed, so the test asks only that the code belong
        // to exactly one article of the view.
        EXPECT_EQ(Columna(QStringLiteral(
                              "SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE LTRIM(RTRIM(IDARTICULO)) = '") +
                          codigos[0] + QStringLiteral("'")),
                  QStringList({QStringLiteral("1")}));
        codigos.clear();
    }
}

TEST_F(CodigoTest, AnUnknownNameIsRefusedYetTheControlIsReady) {
    // An unusual limit, so that finding 50 afterwards proves the set-up did its work despite
    // refusing the name.
    control->TxtBusqueda->setMaxLength(5);
    EXPECT_FALSE(Configurar(QStringLiteral("NO_EXISTE")));
    EXPECT_TRUE(control->EstaConectado());
    EXPECT_TRUE(control->imgMas->isHidden());
    EXPECT_EQ(control->TxtBusqueda->maxLength(), 50);
}

TEST_F(CodigoTest, PhoneSearchBuildsItsDerivedTableWithTheAccountQuoted) {
    // The spaces check the trimming and the apostrophe the quoting: the account appears in the SQL
    // as '1130''1'.
    control->Cuenta = QStringLiteral(" 1130'1 ");
    QString tabla = QStringLiteral("VT_CLIENTES_TEL");
    EXPECT_TRUE(control->BusquedaDisponible(tabla));
    // Counts digits by removing them and comparing lengths: "455-1234" has 8 characters, 1 is
    // left, so it holds 7 digits and passes the minimum of 6. Numbers containing letters are
    // dropped first.
    const QString c = QStringLiteral(
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND (LEN(TELEFONO) - "
        "LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(TELEFONO,'0','')"
        ",'1',"
        "''),'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6");
    // Both halves of the union apply the same condition. The name is appended only when it is not
    // blank: NULLIF turns a blank one into NULL, which makes the whole " - name" part NULL, and
    // ISNULL then replaces it with an empty text.
    const QString esperada =
        QStringLiteral(
            "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS "
            "TELEFONO FROM VT_CLIENTES WHERE ") +
        c +
        QStringLiteral(
            " UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
            "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = '1130''1' "
            "AND ") +
        c + QStringLiteral(") AS X");
    // The derived table, alias included, takes the place of a table name both for the caller and
    // in the control.
    EXPECT_EQ(tabla, esperada);
    EXPECT_EQ(control->Tabla(), esperada);
    EXPECT_EQ(control->CampoDescActual(), QStringLiteral("TELEFONO"));
}

TEST_F(CodigoTest, ASalespersonSeesOnlyTheirCustomers) {
    control->Usuario = QStringLiteral("VENDEDOR1");
    EXPECT_TRUE(Configurar(QStringLiteral("VT_CLIENTES")));
    // The salesperson's code is compared right-aligned in four places, so 1 is written as three
    // spaces and a 1.
    EXPECT_EQ(control->FiltroExtraActual(), QStringLiteral("and Dada_De_Baja = 0 and IDVENDEDOR = '   1'"));
    EXPECT_TRUE(sentencias.contains(
        QStringLiteral("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = 'VENDEDOR1'")));
    // A user without a salesperson, or without a row, sees everyone.
    control->Usuario = QStringLiteral("ADMIN");
    Configurar(QStringLiteral("VT_PROVEEDORES"));
    EXPECT_EQ(control->FiltroExtraActual(), QStringLiteral("and Dada_De_Baja = 0"));
    // This name has no row, and its apostrophe also checks that the user lookup survives quoting.
    control->Usuario = QStringLiteral("D'Angelo");
    Configurar(QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(control->FiltroExtraActual(), QStringLiteral("and Dada_De_Baja = 0"));

    // The restricted search only lists the salesperson's customers.
    control->Usuario = QStringLiteral("VENDEDOR1");
    Configurar(QStringLiteral("VT_CLIENTES"));
    // Repeats the restriction in a query of its own, so the control's list is measured against the
    // data and not against its own filter.
    const QStringList propios =
        Columna(QStringLiteral("SELECT TOP 100 CODIGO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 AND IDVENDEDOR "
                               "= '   1' ORDER BY Razon_Social"));
    Teclear(QStringLiteral("a"));
    ASSERT_FALSE(Lineas().isEmpty());
    // Only an upper bound, because the typed letter may narrow the list further.
    EXPECT_LE(Lineas().size(), propios.size());
}

TEST_F(CodigoTest, APendingSearchTextStartsTheSearchAtSetUp) {
    // The spaces around the text must be gone before the search, and no key is typed: set-up alone
    // fills the list.
    control->Buscar = QStringLiteral("  caja ");
    EXPECT_TRUE(Configurar(QStringLiteral("V_TA_CAJAS")));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("caja"));
    // A line is the description, 50 spaces, then the code right-aligned in four places. The wide
    // gap keeps the code apart from the text the user reads.
    EXPECT_EQ(Lineas(),
              QStringList({QStringLiteral("Caja central") + QString(50, u' ') + QStringLiteral("   1"),
                           QStringLiteral("Caja tesorería") + QString(50, u' ') + QStringLiteral("   3")}));
}

}  // namespace
}  // namespace codigotest
