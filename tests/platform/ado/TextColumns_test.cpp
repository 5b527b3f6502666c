// char(n) values are n characters wherever they are used, and no value exceeds its column, as on
// the server under ANSI_PADDING and ANSI_WARNINGS. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

// The fixture adds a one-row table, CLI, whose values are shorter than their char columns, so that
// padding has something to show.
class TextColumns : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // statements below would still run.
        if (IsSkipped()) return;
        cn.Execute(QStringLiteral(
            "CREATE TABLE CLI (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Cliente char(4) NOT NULL, Codigo "
            "char(16) NOT NULL, Sucursal char(6) NOT NULL, Letra char(1) NULL, Nombre varchar(10) NULL, "
            "Alias nchar(3) NULL)"));
        cn.Execute(
            QStringLiteral("INSERT INTO CLI (Cliente, Codigo, Sucursal, Letra, Nombre, Alias) VALUES "
                           "('C01', '0001', '1', NULL, 'Ana', N'ñ')"));
    }
    // Without a WHERE the expression is evaluated for every row and the first result is taken, so
    // it suits tests while CLI holds one row. The marker keeps an empty result apart from an empty
    // string.
    QString value(const QString& expression) {
        const QStringList got = column(QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM CLI"));
        return got.isEmpty() ? QStringLiteral("<no row>") : got.first();
    }
};

TEST_P(TextColumns, CharValuesKeepTheirPaddingInExpressions) {
    // The three padded columns join to 4 + 16 + 6 = 26 characters. LEN drops the five blanks after
    // the final '1' and gives 21, while the blanks inside still count. Position 5 is therefore the
    // start of Codigo and 21 that of Sucursal. The '|' added to some expressions makes the
    // trailing blanks visible. ISNULL takes the type of its first argument, so 'XYZ' in place of a
    // char(1) becomes 'X'.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"Cliente + Codigo + Sucursal", "C01 0001            1     "},
        {"LEN(Cliente + Codigo + Sucursal)", "21"},  // trailing blanks do not count
        {"DATALENGTH(Cliente + Codigo + Sucursal)", "26"},
        {"SUBSTRING(Cliente + Codigo + Sucursal, 5, 16)", "0001            "},
        {"SUBSTRING(Cliente + Codigo + Sucursal, 21, 6)", "1     "},
        {"Cliente + '|'", "C01 |"},
        {"DATALENGTH(Cliente)", "4"},
        {"DATALENGTH(Alias)", "6"},  // nchar: two bytes a character
        {"RIGHT(Sucursal, 2)", "  "},
        {"LEFT(Codigo, 6) + '|'", "0001  |"},
        {"ISNULL(Letra, 'XYZ')", "X"},
        {"ISNULL(Letra, 'XYZ') + '|'", "X|"},
        {"ISNULL(Nombre, 'un nombre largo')", "Ana"},
        {"Alias + '|'", "ñ  |"},
        {"Cliente", "C01 "},
        {"UPPER(Cliente) + '|'", "C01 |"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value)) << c.expression;
    // Comparisons still ignore the trailing blanks; LIKE ignores those of the value.
    EXPECT_EQ(value(QStringLiteral("COUNT(*)")), "1");
    // The count is 1 only if the single row passes all four conditions.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM CLI WHERE Cliente = 'C01' AND Sucursal = '1' AND "
                                    "Cliente LIKE 'C01' AND Codigo LIKE '0001%'")),
              QStringList{"1"});
}

// A search compares a text column converted to unbounded text: the value, padding included, as it is.
TEST_P(TextColumns, ATextColumnConvertedForLikeMatchesAsItself) {
    // With one row in CLI the count says whether it matched. '%1 %' needs a blank after the 1 of
    // '0001', which only the padding supplies. 'an%' finds 'Ana' and N'Ñ%' finds 'ñ', so case is
    // ignored beyond ASCII too. NVARCHAR(2) leaves 'C0', which cannot match 'C01'.
    const struct {
        const char* condition;
        const char* count;
    } cases[] = {
        {"CONVERT(NVARCHAR(MAX),[Codigo]) LIKE '%1 %'", "1"},  // char(16): its blanks are there
        {"CONVERT(NVARCHAR(MAX),[Codigo]) LIKE '%01%'", "1"},
        {"CONVERT(NVARCHAR(MAX),[Nombre]) LIKE 'an%'", "1"},
        {"CONVERT(NVARCHAR(MAX),[Nombre]) NOT LIKE 'an%'", "0"},
        {"CONVERT(NVARCHAR(MAX),[Alias]) LIKE N'Ñ%'", "1"},
        {"CONVERT(NVARCHAR(MAX),[Letra]) LIKE '%'", "0"},  // Null matches nothing
        {"CAST(Cliente AS varchar(max)) LIKE 'C01 '", "1"},
        {"CONVERT(NVARCHAR(MAX),[Cliente]) + 'x' LIKE 'C01 x'", "1"},
        {"CONVERT(NVARCHAR(2),[Cliente]) LIKE 'C01'", "0"},  // a bounded text is cut
        {"ID = 1 AND (CONVERT(NVARCHAR(MAX),[Sucursal]) LIKE '%[1]%' OR CONVERT(NVARCHAR(MAX),[ID]) LIKE "
         "'x')",
         "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM CLI WHERE ") + QString::fromUtf8(c.condition)),
                  QStringList{QString::fromLatin1(c.count)})
            << c.condition;
}

TEST_P(TextColumns, WritesKeepThePadding) {
    // 'X' must be stored as four characters, so the '|' below lands after "X   B".
    cn.Execute(QStringLiteral("UPDATE CLI SET Cliente = 'X', Letra = 'B'"));
    EXPECT_EQ(value(QStringLiteral("Cliente + Letra + '|'")), "X   B|");
    // The statement reads the table it writes to: it must see just the row that was there and add
    // one. Values are padded anew to the target column, so the four characters of Cliente become
    // sixteen in Codigo.
    cn.Execute(
        QStringLiteral("INSERT INTO CLI (Cliente, Codigo, Sucursal) SELECT Letra, Cliente, 'Z' FROM CLI"));
    EXPECT_EQ(column(QStringLiteral("SELECT Cliente + Codigo + Sucursal + '|' FROM CLI WHERE ID = 2")),
              QStringList{"B   X               Z     |"});
    Recordset rs;
    // A write through a recordset has to pad as an SQL statement does: "77" comes back as six
    // characters.
    rs.Open(QStringLiteral("SELECT * FROM CLI WHERE ID = 1"), cn, adOpenDynamic, adLockOptimistic, -1);
    rs.Fields(QStringLiteral("Sucursal")) = vb::Variant("77");
    rs.Update();
    rs.Close();
    EXPECT_EQ(column(QStringLiteral("SELECT Sucursal + '|' FROM CLI WHERE ID = 1")), QStringList{"77    |"});
}

TEST_P(TextColumns, ValuesNeverExceedTheirColumn) {
    // The length that counts is that of the final value, not of the literals: 'Ana' plus ten x
    // makes 13 characters for a varchar(10), and Codigo + 'x' makes 17 for a char(4). 'AB' with
    // four blanks has 6, but the excess is blank, so it is cut to 4 and accepted.
    const adotest::NativeCase cases[] = {
        {"INSERT INTO CLI (Cliente, Codigo, Sucursal) VALUES ('ABCDEF', '1', '1')", 8152},
        {"INSERT INTO CLI (Cliente, Codigo, Sucursal, Nombre) VALUES ('A', '1', '1', "
         "'12345678901234567890123')",
         8152},
        {"UPDATE CLI SET Nombre = Nombre + 'xxxxxxxxxx'", 8152},
        {"UPDATE CLI SET Alias = N'ñañá'", 8152},
        {"INSERT INTO CLI (Cliente, Codigo, Sucursal) SELECT Codigo + 'x', '1', '1' FROM CLI", 8152},
        // Trailing blanks beyond the length are cut, not refused.
        {"INSERT INTO CLI (Cliente, Codigo, Sucursal, Nombre) VALUES ('AB    ', '2', '2', '0123456789     "
         "          ')",
         0},
        {"UPDATE CLI SET Letra = 'Z ' + SPACE(5) WHERE ID = 1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // Two rows show that the refused inserts left nothing behind, and 'Ana' that the refused
    // update changed nothing. The varchar keeps its 3 bytes, unpadded. ID only sorts, so the
    // number given to the second row is left open.
    EXPECT_EQ(rows(QStringLiteral("SELECT DATALENGTH(Cliente), Cliente + '|', DATALENGTH(Nombre), "
                                  "DATALENGTH(Letra), Nombre FROM CLI ORDER BY ID")),
              (QStringList{"4|C01 ||3|1|Ana", "4|AB  ||10|NULL|0123456789"}));
}

// GoogleTest treats each fixture class as a suite of its own, so the instantiation for BackendTest
// does not reach these tests; without this one they would not run.
INSTANTIATE_TEST_SUITE_P(Backends, TextColumns,
                         ::testing::Values(&adotest::EmbeddedBackend(), &adotest::OdbcSqliteBackend()),
                         adotest::BackendName);

}  // namespace
