/*
 * Opens Jet texts through a whole Connection and checks what a program would see: the number of
 * the thrown VbError, the Errors collection and the state afterwards. A missing file or folder
 * must fail with a Jet state, while a file that exists but has no usable driver must fail with a
 * different number. In both cases the connection must stay closed.
 */
#include "Connection.h"
#include "OdbcBackend.h"
#include "OdbcText.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vb::ado;

namespace {

// Turns the exception into a number that can be compared; 0 means that the open succeeded.
// Exceptions other than VbError pass through and fail the test.
long openError(Connection& cn, const QString& text) {
    try {
        cn.Open(text);
    } catch (const vb::VbError& e) {
        return e.Number;
    }
    return 0;
}

}  // namespace

TEST(OdbcJet, AMissingFileGivesTheStatesTheProgramAsksForAnotherFileOn) {
    vqtest::TempFolder folder;
    const QString text =
        QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =%1;User ID=Admin;Password=;");
    struct Case {
        QString file;
        const char* state;
    };
    // The first path lacks only the file, the second also its folder, which is written with
    // backslashes as a Windows program would.
    const Case cases[] = {{folder.file(QStringLiteral("CONTABLE.MDB")), "3024"},
                          {folder.path() + QStringLiteral("\\nohay\\CONTABLE.MDB"), "3044"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Connection cn;
        EXPECT_EQ(openError(cn, text.arg(c.file)), errnum::ProviderFailure);
        ASSERT_EQ(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), c.state);
        EXPECT_EQ(cn.Errors().Item(0).Source, QStringLiteral("Microsoft JET Database Engine"));
        EXPECT_EQ(cn.State(), adStateClosed);
    }
}

TEST(OdbcJet, AnExistingFileWithoutTheMdbToolsDriverSaysTheProviderIsMissing) {
    // A driver name that cannot be found makes the result the same on machines with and without
    // MDB Tools: the file passes the search and only the driver is lacking.
    qputenv(vb::odbc::kJetDriverVariable, "VQ Driver That Is Not Installed");
    vqtest::TempFolder folder;
    QFile f(folder.file(QStringLiteral("contable.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Connection cn;
    const long number = openError(
        cn, QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.3.51;Data Source =%1;User ID=Admin;Password=;")
                .arg(f.fileName()));
    qunsetenv(vb::odbc::kJetDriverVariable);
    EXPECT_EQ(number, 3706);
    EXPECT_EQ(cn.State(), adStateClosed);
}
