/*
 * Checks how a shared list of fields, filled one name, value and type mark at a time, turns into
 * INSERT and UPDATE text. AgregarCampoSQL fills the global CamposSQL: its last argument starts the
 * list anew when true and adds to it when false. ArmarSentenciaSQL and ArmarValues then read that
 * list and either keep it or clear it. As the list outlives a test, the fixture resets it before
 * and after each one, and after such a reset the first field must be added with true.
 */
#include "CamposSQL.h"
#include "VbError.h"

#include <gtest/gtest.h>

namespace {

class Constructores : public ::testing::Test {
protected:
    void SetUp() override { CamposSQL.reset(); }
    void TearDown() override { CamposSQL.reset(); }
};

TEST_F(Constructores, InsertListsNamesAndLiteralsAndAppendsAnEmptyElement) {
    AgregarCampoSQL("Maquina", "PC01", "'", true);
    // The quote mark as type wraps the value and doubles the apostrophe inside it, giving
    // 'O''Brien'.
    AgregarCampoSQL("Usuario", "O'Brien", "'", false);
    AgregarCampoSQL("Importe", "1234,5", "@", false);
    AgregarCampoSQL("Nota", "nUlL", "@", false);
    AgregarCampoSQL("Codigo", "5", "", false);
    // The list starts with one empty element to show that the call appends: the old element stays
    // first, then come the statement and a new empty one.
    QStringList sentencias{QString()};
    QString condicion = QStringLiteral("sin uso");
    ArmarSentenciaSQL(CamposSQL, sentencias, "CONTROL_ACCESO", false, condicion, false);
    EXPECT_EQ(sentencias,
              (QStringList{"",
                           "INSERT INTO CONTROL_ACCESO (Maquina,Usuario,Importe,Nota,Codigo) VALUES "
                           "('PC01','O''Brien',1234.5,Null,5)",
                           ""}));
    // An INSERT takes no condition, so the argument comes back unchanged; an UPDATE may rewrite it
    // in place.
    EXPECT_EQ(condicion, "sin uso");
    // Without conservarCampos the next statement starts from a single empty entry.
    ASSERT_TRUE(CamposSQL.has_value());
    ASSERT_EQ(CamposSQL->size(), 1u);
    EXPECT_TRUE(CamposSQL->front().Campo.isEmpty());
}

TEST_F(Constructores, ValuesAreWrittenSafelyWhateverTheRegionalSettings) {
    struct Caso {
        const char* valor;
        const char* tipo;
        const char* literal;
    };
    // With "@" the point is dropped as a thousands mark and the comma becomes the decimal point,
    // so 1.234,56 gives 1234.56, and text that is no number gives 0. Two apostrophes under the
    // quote type become four, plus the enclosing pair: six.
    const Caso casos[] = {
        {"abc", "'", "'abc'"},
        {"O'Brien; DROP TABLE X --", "'", "'O''Brien; DROP TABLE X --'"},
        {"''", "'", "''''''"},
        {"NULL", "'", "Null"},
        {"null", "", "Null"},
        {"1234,5", "@", "1234.5"},
        {"1.234,56", "@", "1234.56"},
        {"-0,25", "@", "-0.25"},
        {"abc", "@", "0"},
        {"7", "", "7"},
        {"1'2", "", "12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        // Passing true restarts the list for each row, so back() is the entry just added.
        AgregarCampoSQL("C", c.valor, c.tipo, true);
        EXPECT_EQ(CamposSQL->back().Valor, QString::fromUtf8(c.literal));
    }
}

TEST_F(Constructores, UpdateAddsWhereWhenTheConditionLacksIt) {
    AgregarCampoSQL("EGRESO", "09/12/26 18:30", "'", true);
    AgregarCampoSQL("Tarea", "7", "@", false);
    QStringList sentencias;
    QString condicion = QStringLiteral("EGRESO IS NULL AND  ID = 1234");
    ArmarSentenciaSQL(CamposSQL, sentencias, "CONTROL_ACCESO", true, condicion, false);
    EXPECT_EQ(condicion, " WHERE EGRESO IS NULL AND  ID = 1234");
    ASSERT_EQ(sentencias.size(), 2);
    // The two spaces before WHERE come from the separator after the field list and from the one
    // that now begins the rewritten condition.
    EXPECT_EQ(
        sentencias[0],
        "UPDATE CONTROL_ACCESO SET EGRESO = '09/12/26 18:30',Tarea = 7  WHERE EGRESO IS NULL AND  ID = 1234");
    EXPECT_EQ(sentencias[1], "");
}

TEST_F(Constructores, AConditionWithWhereInAnyCaseIsUsedAsGiven) {
    AgregarCampoSQL("a", "x", "'", true);
    QStringList sentencias;
    // The search for WHERE ignores case; otherwise this condition would get a second one in front.
    QString condicion = QStringLiteral("where ID = 3");
    ArmarSentenciaSQL(CamposSQL, sentencias, "T", true, condicion, false);
    EXPECT_EQ(condicion, "where ID = 3");
    EXPECT_EQ(sentencias[0], "UPDATE T SET a = 'x' where ID = 3");
}

TEST_F(Constructores, KeptFieldsServeASecondStatementOnTheSameList) {
    AgregarCampoSQL("a", "1", "@", true);
    AgregarCampoSQL("b", "x", "'", false);
    QStringList sentencias{QStringLiteral("previa")};
    QString condicion;
    // The last argument true keeps both fields, so the second call can build from them without any
    // new AgregarCampoSQL. Each call adds its statement and an empty element after "previa".
    ArmarSentenciaSQL(CamposSQL, sentencias, "T", false, condicion, true);
    ASSERT_EQ(CamposSQL->size(), 2u);
    ArmarSentenciaSQL(CamposSQL, sentencias, "U", false, condicion, false);
    EXPECT_EQ(sentencias, (QStringList{"previa", "INSERT INTO T (a,b) VALUES (1,'x')", "",
                                       "INSERT INTO U (a,b) VALUES (1,'x')", ""}));
}

TEST_F(Constructores, ArmarValuesAppendsTheListsAndCanEraseThem) {
    AgregarCampoSQL("TC", "FA", "'", true);
    AgregarCampoSQL("IdComplemento", "0", "", false);
    QString texto = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ArmarValues(texto, CamposSQL, false);
    EXPECT_EQ(texto, " INSERT INTO V_MV_CPTEACCIONES (TC,IdComplemento) VALUES ('FA',0)");
    ASSERT_EQ(CamposSQL->size(), 2u);
    QString otro;
    ArmarValues(otro, CamposSQL, true);
    EXPECT_EQ(otro, "(TC,IdComplemento) VALUES ('FA',0)");
    // Erasing here leaves the optional without a value, unlike ArmarSentenciaSQL, which leaves a
    // list of one empty entry.
    EXPECT_FALSE(CamposSQL.has_value());
}

TEST_F(Constructores, AnErasedOrNeverCreatedListRefusesAFurtherField) {
    try {
        AgregarCampoSQL("a", "1", "@", false);
        // FAIL returns from the test, so a missing error cannot pass unnoticed.
        FAIL() << "expected error 9";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number, 9);
    }
    QStringList sentencias;
    QString condicion;
    EXPECT_THROW(ArmarSentenciaSQL(CamposSQL, sentencias, "T", false, condicion, false), vb::VbError);
    // The error must come before anything is appended, so the caller's list stays as it was.
    EXPECT_TRUE(sentencias.isEmpty());
    AgregarCampoSQL("a", "1", "@", true);
    AgregarCampoSQL("b", "2", "@", false);
    EXPECT_EQ(CamposSQL->size(), 2u);
}

}  // namespace
