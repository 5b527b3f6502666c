// A column's DEFAULT on the rows already there and on the rows inserted later: ALTER TABLE ... ADD,
// CREATE TABLE and the recordset's AddNew. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

// Rows already there take the default only if the column is NOT NULL or the statement says WITH
// VALUES; otherwise they stay NULL, as A1 does. Rows inserted later without the column take the
// default either way.
TEST_P(BackendTest, AddedColumnsTakeTheirDefaultAsTheServerDoes) {
    // MA_CUENTAS holds rows '1', '11' and '4'. Each column is added in turn, then a row omits it.
    const struct {
        const char* alter;
        // The server error the ALTER must raise, or 0 when it must succeed.
        long native;
        // A null pointer here marks a refused column, which has no values to compare.
        const char* existing;  // the column on row '1'
        // Values are in display form: 1.5 shows as "1,5", char(3) pads 'ab' to "ab ", and
        // '15/03/2024' is read day first.
        const char* inserted;  // the column on a row inserted without it
    } cases[] = {
        {"ALTER TABLE MA_CUENTAS ADD A1 int NULL DEFAULT 5", 0, "NULL", "5"},
        {"ALTER TABLE MA_CUENTAS ADD A2 int NULL CONSTRAINT DF_A2 DEFAULT (6) WITH VALUES", 0, "6", "6"},
        {"ALTER TABLE MA_CUENTAS ADD A3 varchar(10) NOT NULL DEFAULT 'x'", 0, "x", "x"},
        {"ALTER TABLE MA_CUENTAS ADD A4 int NOT NULL DEFAULT 8 WITH VALUES", 0, "8", "8"},
        {"ALTER TABLE MA_CUENTAS ADD A5 money NULL", 0, "NULL", "NULL"},
        {"ALTER TABLE dbo.MA_CUENTAS ADD A6 decimal(5,2) Null  CONSTRAINT DF_MA_CUENTAS_A6 DEFAULT (1.5)", 0,
         "NULL", "1,5"},
        {"ALTER TABLE MA_CUENTAS ADD A7 datetime NULL DEFAULT '15/03/2024'", 0, "NULL",
         "2024-03-15 00:00:00"},
        {"ALTER TABLE MA_CUENTAS ADD A8 char(3) NULL DEFAULT 'ab' WITH VALUES", 0, "ab ", "ab "},
        {"ALTER TABLE dbo.MA_CUENTAS ADD A9 varchar(10) Not Null  CONSTRAINT DF_MA_CUENTAS_A9 DEFAULT ('RI')",
         0, "RI", "RI"},
        {"ALTER TABLE MA_CUENTAS ADD A10 int NOT NULL", 4901, nullptr, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The name comes from the case's position, so the case in place k must add column Ak. A
        // new case belongs at the end, as A11.
        const QString name = QStringLiteral("A%1").arg(++n);
        long affected = 0;
        if (c.native == 0)
            cn.Execute(QString::fromUtf8(c.alter), &affected);
        else
            EXPECT_EQ(native(QString::fromUtf8(c.alter)), c.native) << c.alter;
        // Error 207 is an invalid column name, which proves that the refused ALTER left no column
        // behind.
        if (!c.existing) {
            // Refused: the table is as it was.
            EXPECT_EQ(native(QStringLiteral("SELECT %1 FROM MA_CUENTAS").arg(name)), 207) << c.alter;
            continue;
        }
        // An ALTER counts no rows, so the number affected is reported as -1.
        EXPECT_EQ(affected, -1) << c.alter;
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM MA_CUENTAS WHERE CODIGO = '1'").arg(name)),
                  QStringList{c.existing})
            << c.alter;
        // The row names only CODIGO, so it also relies on the columns of earlier cases. From the
        // third case on, the insert works only because the NOT NULL column A3 has a default.
        cn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('N%1')").arg(n));
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM MA_CUENTAS WHERE CODIGO = 'N%2'").arg(name).arg(n)),
                  QStringList{c.inserted})
            << c.alter;
    }
    // A NULL given stays NULL.
    cn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, A1, A2) VALUES ('N0', NULL, NULL)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT A1, A2, A4 FROM MA_CUENTAS WHERE CODIGO = 'N0'")),
              QStringList{"NULL|NULL|8"});
    // A default stands in for an omitted column, not for an explicit NULL, so the NOT NULL column
    // A3 refuses it with 515.
    EXPECT_EQ(native(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, A3) VALUES ('N99', NULL)")), 515);
}

TEST_P(BackendTest, AddedNotNullColumnWithoutDefaultNeedsAnEmptyTable) {
    // The table is still empty, so no row would be left without a value. Once the row with Turno 2
    // is in, the same kind of ALTER fails with 4901.
    cn.Execute(QStringLiteral("ALTER TABLE CONTROL_ACCESO ADD Turno int NOT NULL"));
    EXPECT_EQ(native(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')")), 515);
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina, Turno) VALUES ('PC01', 2)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Maquina, Turno FROM CONTROL_ACCESO")), QStringList{"PC01|2"});
    EXPECT_EQ(native(QStringLiteral("ALTER TABLE CONTROL_ACCESO ADD Otro int NOT NULL")), 4901);
    EXPECT_EQ(
        cn.Errors()[0].Description,
        "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
        "specified, or the column being added is an identity or timestamp column, or alternatively if none "
        "of the previous conditions are satisfied the table must be empty to allow addition of this column. "
        "Column 'Otro' cannot be added to non-empty table 'CONTROL_ACCESO' because it does not satisfy "
        "these conditions.");
}

TEST_P(BackendTest, OmittedColumnsTakeTheirDefaultOnEveryRoad) {
    cn.Execute(QStringLiteral(
        "CREATE TABLE T_DEF (ID int NOT NULL PRIMARY KEY, A int NULL DEFAULT 5, B varchar(5) NOT NULL "
        "CONSTRAINT DF_T_DEF_B DEFAULT ('z'), C datetime NULL DEFAULT '01/02/2024', D money NULL)"));
    cn.Execute(QStringLiteral("INSERT INTO T_DEF (ID) VALUES (1)"));
    cn.Execute(QStringLiteral("INSERT INTO T_DEF (ID, A, C) VALUES (2, NULL, NULL)"));
    // E arrives after rows 1 and 2 and is nullable without WITH VALUES, so both keep NULL there.
    // Only row 3, added later, gets 9.
    cn.Execute(QStringLiteral("ALTER TABLE T_DEF ADD E int NULL DEFAULT 9"));
    cn.SetCursorLocation(adUseClient);
    Recordset rs;
    // The condition matches nothing: the recordset is opened for its columns, to add a row through
    // it.
    rs.Open(QStringLiteral("SELECT * FROM T_DEF WHERE 1 = 0"), cn, adOpenDynamic, adLockOptimistic, -1);
    rs.AddNew();
    // Only ID is assigned. The other columns must reach the server as omitted; sent as NULL they
    // would lose their defaults, and B would refuse the row.
    rs.Fields(QStringLiteral("ID")) = vb::Variant(3);
    rs.Update();
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, A, B, C, D, E FROM T_DEF ORDER BY ID")),
              (QStringList{"1|5|z|2024-02-01 00:00:00|NULL|NULL", "2|NULL|z|NULL|NULL|NULL",
                           "3|5|z|2024-02-01 00:00:00|NULL|9"}));
}
