/*
 * Checks how connections and recordsets report the faults injected through FaultSeam, on both
 * backends. One test cuts the link and expects operations to fail until the connection is closed
 * and opened again; the other makes a set number of operations fail with a chosen error and
 * expects the next one to work.
 */
#include "FaultSeam.h"

#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

using vqtest::ErrorOf;

TEST_P(BackendTest, ADroppedLinkFailsEveryOperationUntilReopened) {
    Recordset rs;
    rs.SetCursorLocation(adUseServer);
    rs.Open(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"), cn);
    FaultSeam::DropConnection(cn);
    // The state still says open after the drop, so only a failing operation reveals the lost link.
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); }), errnum::ProviderFailure);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 11);
    EXPECT_EQ(cn.Errors().Item(0).SQLState, QStringLiteral("08S01"));
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), errnum::ProviderFailure);
    EXPECT_EQ(ErrorOf([&] { cn.BeginTrans(); }), errnum::ProviderFailure);
    // The reconnect road: close, open again, and the link works.
    cn.Close();
    cn.Open();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), QStringList{"3"});
}

TEST_P(BackendTest, FailNextFailsTheChosenNumberOfOperations) {
    struct Case {
        long number;
        long native;
        int errorsEntries;
    };
    const Case cases[] = {{errnum::ObjectClosed, 0, 0},
                          {errnum::InvalidConnection, 0, 0},
                          {errnum::ProviderFailure, 11, 1},
                          {errnum::ProviderFailure, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        cn.Errors().Clear();
        // Execute uses up the first failure and OpenSchema the second, so the third call succeeds.
        // Errors then holds one entry for a provider failure, not two: the second failure does not
        // add to the first.
        FaultSeam::FailNext(cn, 2, c.number, c.native);
        EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); }), c.number);
        EXPECT_EQ(ErrorOf([&] { cn.OpenSchema(adSchemaTables); }), c.number);
        EXPECT_EQ(cn.Errors().Count(), c.errorsEntries);
        if (c.errorsEntries) {
            EXPECT_EQ(cn.Errors().Item(0).NativeError, c.native);
        }
        EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); }), 0);
    }
}
