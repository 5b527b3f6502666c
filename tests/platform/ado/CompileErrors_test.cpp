// Errors the server raises before it runs a statement: the same number and message here, at every
// nesting level, and none for the statements it accepts.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using adotest::BackendTest;

namespace {

struct ErrorCase {
    const char* sql;
    long native;          // 0: the statement runs
    const char* message;  // the first error's text; nullptr: not checked
};

}  // namespace

class CompileErrorsTest : public BackendTest {
protected:
    void check(const ErrorCase& c) {
        const QString sql = QString::fromUtf8(c.sql);
        long number = 0;
        QString text;
        try {
            cn.Execute(sql);
        } catch (const vb::VbError&) {
            number = cn.Errors().Count() > 0 ? cn.Errors()[0].NativeError : -1;
            text = cn.Errors().Count() > 0 ? cn.Errors()[0].Description : QString();
        }
        EXPECT_EQ(number, c.native) << c.sql << "\n  " << text.toStdString();
        if (c.message) {
            EXPECT_EQ(text, QString::fromUtf8(c.message)) << c.sql;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, CompileErrorsTest,
                         ::testing::Values(&adotest::EmbeddedBackend(), &adotest::OdbcSqliteBackend()),
                         adotest::BackendName);

TEST_P(CompileErrorsTest, DropOfAMissingObject) {
    const ErrorCase cases[] = {
        {"DROP TABLE NOHAY", 3701,
         "Cannot drop the table 'NOHAY', because it does not exist or you do not have permission."},
        {"DROP TABLE dbo.NOHAY", 3701,
         "Cannot drop the table 'dbo.NOHAY', because it does not exist or you do not have permission."},
        {"DROP VIEW NOHAY", 3701,
         "Cannot drop the view 'NOHAY', because it does not exist or you do not have permission."},
        {"DROP TABLE IF EXISTS NOHAY", 0, nullptr},
        {"DROP VIEW IF EXISTS NOHAY", 0, nullptr},
        {"DROP TABLE AUX_ERR", 0, nullptr},
        {"DROP VIEW V_CUENTAS", 0, nullptr},
    };
    for (const auto& c : cases) check(c);
}
