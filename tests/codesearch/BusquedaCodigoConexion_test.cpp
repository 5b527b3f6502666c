/*
 * Checks how the control opens its connection, reads its configuration and decides what the user
 * may do. A connection text is only stored until AbrirConexion or the first Configurar opens it,
 * and the two switches that disable searches are then read through sp_Cfg. Failures go through
 * TratamientoErrores, whose dialog is answered by expectations in `dialogos`; these must be
 * registered before the call that raises the error. `sentencias` records the SQL sent, so tests
 * clear it before checking that a step sends none. The last tests cover the small conversions for
 * codes, field values and error texts.
 */
#include "CodigoFixture.h"

#include "Connection.h"
#include "ImageControl.h"
#include "Strings.h"
#include "VbError.h"

namespace codigotest {
namespace {

using vqtest::StartingWith;

TEST_F(CodigoTest, BothConnectionPropertiesHoldOneTextAndSettingThemOpensNothing) {
    // Each setter is checked through the other property's getter, which fails if the two ever keep
    // separate texts.
    control->SetgConnString(QStringLiteral("x"));
    EXPECT_EQ(control->ConnString(), QStringLiteral("x"));
    control->SetConnString(QStringLiteral("y"));
    EXPECT_EQ(control->gConnString(), QStringLiteral("y"));
    EXPECT_FALSE(control->EstaConectado());
}

TEST_F(CodigoTest, FirstSetUpOpensTheConnectionAndReadsBothSwitches) {
    EXPECT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    EXPECT_TRUE(control->EstaConectado());
    EXPECT_FALSE(control->DeshabilitarBCTodos);
    EXPECT_FALSE(control->DeshabilitarBCArticulos);
    // The key goes to the procedure padded with spaces to 50 characters: 28 letters + 22 spaces.
    const QString clave = QStringLiteral("DeshabilitaBusquedaCodigoArt") + QString(22, u' ');
    EXPECT_TRUE(sentencias.contains(QStringLiteral("exec sp1_getCfg '") + clave + QStringLiteral("'")));
}

TEST_F(CodigoTest, SwitchesTurnTheArticleSearchAndThenEverySearchOff) {
    // The values are stored as "si" and "Si" to show that letter case does not matter when a
    // switch is read.
    Ejecutar(QStringLiteral(
        "UPDATE TA_CONFIGURACION SET VALOR = 'si' WHERE CLAVE = 'DeshabilitaBusquedaCodigoArt'"));
    Ejecutar(
        QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'Si' WHERE CLAVE = 'DeshabilitaBusquedaCodigo'"));
    // The first call configures anyway: the switches are read at its end.
    EXPECT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    EXPECT_TRUE(control->DeshabilitarBCArticulos);
    EXPECT_TRUE(control->DeshabilitarBCTodos);
    // Emptied here so that the check below proves the refused set-up sent no SQL at all.
    sentencias.clear();
    EXPECT_FALSE(Configurar(QStringLiteral("V_TA_Bancos")));
    // The name is noted in the Tag even though the search is refused; the key column still belongs
    // to the earlier table.
    EXPECT_EQ(control->TxtBusqueda->property("Tag").toString(), QStringLiteral("V_TA_Bancos"));
    EXPECT_EQ(control->CampoClaveActual(), QStringLiteral("IDRubro"));  // untouched
    EXPECT_TRUE(sentencias.isEmpty());

    // With the general switch lowered by hand, only the article one is left. It refuses the name
    // too, but after the article columns have been set, unlike the refusal above.
    control->DeshabilitarBCTodos = false;
    EXPECT_FALSE(Configurar(QStringLiteral("V_MA_ARTICULOS")));
    EXPECT_EQ(control->CampoClaveActual(), QStringLiteral("IDARTICULO"));
}

TEST_F(CodigoTest, BlankConnectionTextLeavesTheControlUnconnectedAndSearchesFailIntoTheDialog) {
    control->SetgConnString(QStringLiteral("   "));
    EXPECT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    EXPECT_FALSE(control->EstaConectado());
    // The permission of an administrator-free session needs no query; the search does.
    dialogos
        .ExpectMsgBox(StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (3709) ")), 18,
                      vqtest::Containing(QStringLiteral(" - BuscaCodigo Aviso al operador!!! ")))
        .Answer(vb::vbAbort);
    // Typing starts the search, which has no open connection and so raises the expected dialog;
    // Abort leaves the list empty.
    Teclear(QStringLiteral("a"));
    EXPECT_TRUE(control->LstBusqueda->count() == 0);
}

TEST_F(CodigoTest, ConnectionTextWithoutDatabaseShowsTheErrorAndIgnoreGoesOn) {
    // Without its Database entry the text gives no name to cut out, and that first error comes
    // before the connection is even opened.
    control->SetgConnString(vb::Replace(TextoConexion(), QStringLiteral("Database=DEMO;"), QString()));
    dialogos
        .ExpectMsgBox(StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (5) ")), 18,
                      QStringLiteral("Mid Aviso al operador!!! "))
        .Answer(vb::vbIgnore);
    // Ignore goes on: the connection opens on the server's default database, whose name is empty.
    dialogos.ExpectMsgBox(StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (")), 18)
        .Answer(vb::vbIgnore);
    // With no database chosen the switches cannot be read: each read gives up empty.
    dialogos.ExpectMsgBox(vqtest::AnyText(), 18, vqtest::Containing(QStringLiteral(" - sp_Cfg ")))
        .Answer(vb::vbAbort)
        .Times(2);
    // The dialogs come in order: cutting out the name, choosing the database, then one failed read
    // for each of the two switches.
    control->AbrirConexion();
    EXPECT_TRUE(control->EstaConectado());
    // A switch that cannot be read counts as off, so searches stay enabled.
    EXPECT_FALSE(control->DeshabilitarBCTodos);
}

TEST_F(CodigoTest, DatabaseAsTheLastEntryIsReadToTheEnd) {
    Ejecutar(QStringLiteral(
        "UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'DeshabilitaBusquedaCodigoArt'"));
    QString texto = TextoConexion();
    // The entry now ends the text with no semicolon after it, so the name has to run to the end of
    // the string.
    texto = vb::Replace(texto, QStringLiteral("Database=DEMO;"), QString()) + QStringLiteral("Database=DEMO");
    control->SetgConnString(texto);
    control->AbrirConexion();
    EXPECT_TRUE(control->EstaConectado());
    EXPECT_EQ(control->ConexionPropia().DefaultDatabase(), QStringLiteral("DEMO"));
    // The switch was raised in DEMO's own table, so reading it as true shows that the queries run
    // against that database.
    EXPECT_TRUE(control->DeshabilitarBCArticulos);
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(CodigoTest, ConfigurationValuesFromTheStoredProcedure) {
    control->AbrirConexion();
    // Starts with a value so that the check below can tell an emptied variable from an untouched
    // one.
    QString aux = QStringLiteral("x");
    // An unknown key gives one space, while a key whose value is empty gives an empty text; a
    // caller can tell them apart.
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("NoExisteEstaClave"), aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux), QStringLiteral("NO"));

    // An empty message falls back on its auxiliary value; other keys do not.
    Ejecutar(
        QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '', VALORAUX = 'Hola' "
                       "WHERE CLAVE = 'Mensaje_ContactosIgnorados'"));
    Ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) "
                       "VALUES ('OtraClave', 'DATOS', '', 'Aux')"));
    // The key is written in lower case here, so the rule for messages must compare without regard
    // to case.
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("mensaje_contactosignorados"), aux), QStringLiteral("Hola"));
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("OtraClave"), aux), QString());
    // The auxiliary value still reaches the caller through `aux`, even where it does not stand in
    // for the main one.
    EXPECT_EQ(aux, QStringLiteral("Aux"));
}

TEST_F(CodigoTest, FailingConfigurationReadGivesAnEmptyValueOnRetryToo) {
    // An empty text means there is no connection to read from, so the error arises in sp_Cfg
    // itself.
    control->SetgConnString(QString());
    QString aux;
    dialogos
        .ExpectMsgBox(StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (3709)")), 18,
                      vqtest::Containing(QStringLiteral(" - sp_Cfg Aviso al operador!!! ")))
        .Answer(vb::vbRetry);
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux), QString());
}

TEST_F(CodigoTest, CreationPermissionByTableAndUser) {
    control->AbrirConexion();
    struct Caso {
        const char* tabla;
        const char* usuario;
        bool permitido;
        int largo;
    };
    // Table names match in any letter case. An unlisted table is refused even with no user set,
    // and a user without the task is refused on a listed one. The code length is 4 except for
    // V_MA_MANTENIMIENTOS, and it does not depend on the permission.
    const Caso casos[] = {
        {"v_ta_rubros", "", true, 4},
        {"V_TA_CAJAS", "ADMIN", true, 4},
        {"V_TA_CAJAS", "OPERADOR", false, 4},
        {"V_MA_MANTENIMIENTOS", "ADMIN", true, 25},
        {"V_TA_VENDEDORES", "OPERADOR", false, 4},
        {"MA_CUENTAS", "", false, 4},
        {"V_TA_Rubros", "O'Brien", false, 4},
    };
    for (const Caso& c : casos) {
        control->SetTabla(QString::fromUtf8(c.tabla));
        control->Usuario = QString::fromUtf8(c.usuario);
        EXPECT_EQ(control->AltaDisponible(), c.permitido) << c.tabla << " " << c.usuario;
        EXPECT_EQ(control->LargoCodigoActual(), c.largo) << c.tabla;
    }
    // A table outside the list asks nothing; a user's name is quoted safely.
    sentencias.clear();
    control->SetTabla(QStringLiteral("MA_CUENTAS"));
    control->Usuario = QStringLiteral("ADMIN");
    // The user does hold tasks, so a missing query can only be due to the table.
    control->AltaDisponible();
    EXPECT_TRUE(sentencias.isEmpty());
    control->SetTabla(QStringLiteral("V_TA_Cajas"));
    control->Usuario = QStringLiteral("O'Brien");
    control->AltaDisponible();
    // The apostrophe is doubled inside the SQL literal; left single, it would end the literal
    // early and break the statement.
    EXPECT_EQ(sentencias.last(),
              QStringLiteral("SELECT tarea FROM ta_tareas where tarea = 'D010301' and usuario = 'O''Brien'"));
}

TEST_F(CodigoTest, ThePermissionImageFollowsTheUsersTasks) {
    control->Usuario = QStringLiteral("ADMIN");
    Configurar(QStringLiteral("V_TA_Rubros"));
    EXPECT_FALSE(control->imgMas->isHidden());
    control->Usuario = QStringLiteral("OPERADOR");
    // The permission is checked during set-up, so the same table is configured again after the
    // user changes.
    Configurar(QStringLiteral("V_TA_Rubros"));
    EXPECT_TRUE(control->imgMas->isHidden());
}

TEST_F(CodigoTest, APermissionThatCannotBeCheckedIsNotGranted) {
    control->Usuario = QStringLiteral("ADMIN");
    Configurar(QStringLiteral("V_TA_Rubros"));
    // The image must be showing first, or finding it hidden at the end would prove nothing.
    ASSERT_FALSE(control->imgMas->isHidden());
    // From here on the permission query fails, and a failed check has to count as a refusal.
    Ejecutar(QStringLiteral("DROP TABLE TA_TAREAS"));
    Configurar(QStringLiteral("V_TA_Rubros"));
    EXPECT_TRUE(control->imgMas->isHidden());
}

TEST_F(CodigoTest, CodesAreRightAlignedOnlyWhenNumeric) {
    struct Caso {
        const char* codigo;
        int largo;
        const char* esperado;
    };
    // " 12" is trimmed and padded to four places, and "12345" is cut to its first four digits. A
    // length of 0 means the text's own length: " 7 " has three characters, so the 7 moves to the
    // third. Text that is not a number is only trimmed.
    const Caso casos[] = {{" 12", 4, "  12"}, {"AB", 4, "AB"},   {"12345", 4, "1234"},
                          {" 7 ", 0, "  7"},  {" X1 ", 0, "X1"}, {"5", 1, "5"}};
    for (const Caso& c : casos) {
        QString codigo = QString::fromUtf8(c.codigo);
        EXPECT_EQ(control->FmtLeerCodigo(codigo, c.largo), QString::fromUtf8(c.esperado)) << c.codigo;
    }
}

TEST_F(CodigoTest, FieldValuesAsText) {
    // Null becomes an empty text, so callers can use the result without testing for it.
    EXPECT_EQ(control->FieldVal(vb::Variant::Null()).toString(), QString());
    EXPECT_EQ(control->FieldVal(vb::Variant(12)).toString(), QStringLiteral("12"));
    // Decimals are written with a comma.
    EXPECT_EQ(control->FieldVal(vb::Variant(1.5)).toString(), QStringLiteral("1,5"));
}

TEST_F(CodigoTest, ErrorDialogTextsAndAnswers) {
    dialogos
        .ExpectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (13) Type mismatch"), 2,
                      QStringLiteral("Origen - Rutina Aviso al operador!!! "))
        .Answer(vb::vbRetry);
    // The spaces around the description are dropped in the message, the source and routine are
    // joined in the title, and the answer comes back unchanged for the caller to act on.
    EXPECT_EQ(control->TratamientoErrores(
                  vb::VbError(13, QStringLiteral("  Type mismatch "), QStringLiteral("Origen")),
                  vb::Variant(2), QStringLiteral("Rutina")),
              vb::vbRetry);
    // Error number 0 means that nothing failed: no dialog is expected and the result is 0.
    EXPECT_EQ(control->TratamientoErrores(vb::VbError(0)), 0);
}

}  // namespace
}  // namespace codigotest
