/*
 * Checks how a stored procedure's name and a char parameter become an exec statement and how
 * Execute returns the rows. A second test runs a command that has no connection set.
 */
#include "Command.h"

#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

TEST_P(BackendTest, TheConfigurationProcedureAnswersThroughACommand) {
    Command cmd;
    cmd.CommandType = adCmdStoredProc;
    cmd.CommandText = QStringLiteral("sp1_getCfg");
    cmd.SetActiveConnection(&cn);
    cmd.Parameters().push_back(Command::CreateParameter(QStringLiteral("@Campo"), adChar, adParamInput, 50,
                                                        vb::Variant("DeshabilitaBusquedaCodigo")));
    // A char parameter of size 50 is padded to full width: the name has 25 characters, so 25
    // blanks follow.
    EXPECT_EQ(cmd.StatementText(),
              QStringLiteral("exec sp1_getCfg 'DeshabilitaBusquedaCodigo%1'").arg(QString(25, u' ')));
    auto rs = cmd.Execute();
    ASSERT_FALSE(rs->Bof());
    EXPECT_EQ(Show(rs->Fields(QStringLiteral("Valor")).Value()), QStringLiteral("SI"));
    EXPECT_TRUE(rs->Fields(QStringLiteral("ValorAux")).Value().isNull());

    // The quote has to be escaped in the literal; an empty result shows that the statement parsed
    // and matched nothing.
    cmd.Parameters()[0].Value = vb::Variant("O'Brien");
    EXPECT_TRUE(cmd.Execute()->Bof());
}

TEST(Command, NeedsAnOpenConnection) {
    Command cmd;
    cmd.CommandText = QStringLiteral("SELECT 1");
    long number = 0;
    try {
        cmd.Execute();
    } catch (const vb::VbError& e) {
        number = e.Number;
    }
    EXPECT_EQ(number, errnum::InvalidConnection);
}
