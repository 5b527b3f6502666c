/*
 * Checks how ADO connection texts become texts for the ODBC driver manager, and how passwords are
 * masked in text meant for display. Each text is parsed into OpenParams and handed to
 * TranslateConnectionText, whose result carries the driver's text, the login time-out, the target
 * engine and a read-only flag. Driver names can come from environment variables, which the tests
 * set through a guard that puts the old value back. Jet texts also depend on the disk: a missing
 * file is reported by a thrown BackendFailure, while an unknown provider gives an empty result.
 */
#include "ConnectionText.h"
#include "OdbcText.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vb::odbc;

namespace {

// Does by hand the step from a raw text to the fields the translation takes. The fallback counts
// only when the text has no time-out of its own: with a fallback of 3, "Connect Timeout=5" gives 5
// and a text without that key gives 3.
vb::ado::OpenParams paramsOf(const QString& text, int fallbackTimeout = 15) {
    const auto t = vb::ado::ConnectionText::Parse(text);
    vb::ado::OpenParams p;
    p.provider = t.provider();
    p.server = t.server();
    p.database = t.database();
    p.user = t.user();
    p.password = t.password();
    p.connectTimeout = t.connectTimeout(fallbackTimeout);
    // Keys without a field above, such as DSN, Driver or LoadExt, reach the translation only
    // through this list, so the texts that are passed on as they are depend on it.
    for (const auto& item : t.items()) p.items.emplace_back(item.first, item.second);
    return p;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Whether the variable existed is noted apart from its value, because qgetenv returns an empty
    // array both for an unset variable and for one set to an empty text.
    ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        // A null value removes the variable, so a setting from the surrounding shell cannot change
        // a case that expects the default driver.
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass the library's
    // constants.
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

TEST(OdbcConnectionText, TranslatesTheProgramsTextsForTheDriverManager) {
    struct Case {
        const char* text;
        const char* sqlServerDriver;  // the environment variable's value (nullptr: unset)
        const char* expected;
        int timeout;
        Target target;
    };
    const Case cases[] = {
        // The text the program builds, word for word.
        {"PROVIDER=SQLOLEDB;Server=SRV;Database =KS;UId=KS;Pwd=KS;Connect Timeout=5;", nullptr,
         "DRIVER={FreeTDS};SERVER=SRV;DATABASE=KS;UID=KS;PWD=KS;", 5, Target::SqlServer},
        {"PROVIDER=SQLOLEDB;Server=SRV\\VEXATV;Database =KS;UId=KS;Pwd=KS;", nullptr,
         "DRIVER={FreeTDS};SERVER=SRV\\VEXATV;DATABASE=KS;UID=KS;PWD=KS;", 3, Target::SqlServer},
        {"PROVIDER=SQLOLEDB;Server=10.0.0.5,1433;Database =KS;UId=KS;Pwd=KS;", nullptr,
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1433;DATABASE=KS;UID=KS;PWD=KS;", 3, Target::SqlServer},
        {"PROVIDER=SQLOLEDB;Server=srv.empresa.local:14330;Database =KS;", nullptr,
         "DRIVER={FreeTDS};SERVER=srv.empresa.local;PORT=14330;DATABASE=KS;", 3, Target::SqlServer},
        {"PROVIDER=SQLOLEDB;Server=tcp/10.0.0.5:1433;Database =KS;", nullptr,
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1433;DATABASE=KS;", 3, Target::SqlServer},
        {"PROVIDER=SQLOLEDB;Server=tcp:SRV\\SQL2019 , 1500;Database =KS;", nullptr,
         "DRIVER={FreeTDS};SERVER=SRV\\SQL2019;PORT=1500;DATABASE=KS;", 3, Target::SqlServer},
        // Microsoft's driver takes instance and port in the server name.
        {"PROVIDER=SQLOLEDB;Server=SRV:1500;Database =KS;UId=KS;Pwd=KS;", "ODBC Driver 18 for SQL Server",
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER=SRV,1500;DATABASE=KS;UID=KS;PWD=KS;", 3,
         Target::SqlServer},
        {"Provider=SQLNCLI11;Data Source=SRV\\INST,1433;Initial Catalog=KS;User ID=u;Password=p;",
         "/opt/drivers/libmsodbcsql.so",
         "DRIVER=/opt/drivers/libmsodbcsql.so;SERVER=SRV\\INST,1433;DATABASE=KS;UID=u;PWD=p;", 3,
         Target::SqlServer},
        // A password with ";" or braces is written in braces.
        {"PROVIDER=SQLOLEDB;Server=SRV;Database =KS;UId=KS;Pwd='a;b}c';", nullptr,
         "DRIVER={FreeTDS};SERVER=SRV;DATABASE=KS;UID=KS;PWD={a;b}}c};", 3, Target::SqlServer},
        // Oracle: the data source is the database; the server text plays no part.
        {"Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=KS;Password=KS;", nullptr,
         "DRIVER={Oracle};DBQ=XE;UID=KS;PWD=KS;", 3, Target::Oracle},
        // ODBC texts go as they are, without the provider.
        {"Provider=MSDASQL;Driver={SQLite3};Database=/tmp/x.db;LoadExt=/tmp/e.so;", nullptr,
         "Driver={SQLite3};Database=/tmp/x.db;LoadExt=/tmp/e.so;", 3, Target::Direct},
        {"DSN=Contable;UID=KS;PWD=KS", nullptr, "DSN=Contable;UID=KS;PWD=KS;", 3, Target::Direct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The guard lives for one turn of the loop, so the variable is restored before the next
        // case, and also when an ASSERT leaves the test early.
        ScopedEnv env(kSqlServerDriverVariable, c.sqlServerDriver);
        const auto t = TranslateConnectionText(paramsOf(QString::fromUtf8(c.text), 3));
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->connectText.toStdString(), c.expected);
        EXPECT_EQ(t->loginTimeout, c.timeout);
        EXPECT_EQ(t->target, c.target);
    }
    // An unknown provider is answered with an empty optional and not with an exception, so callers
    // have to test the result before using it.
    EXPECT_FALSE(TranslateConnectionText(paramsOf(QStringLiteral("Provider=Unknown.1;Data Source=x"))));
}

TEST(OdbcConnectionText, TheOracleDriverIsNamedByTheEnvironment) {
    // Without this variable the same kind of text gives DRIVER={Oracle}, as the table above shows;
    // the value replaces the name inside the braces and nothing else.
    ScopedEnv env(kOracleDriverVariable, "Oracle 21 ODBC driver");
    const auto t = TranslateConnectionText(
        paramsOf(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=A;Password=B;")));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->connectText, QStringLiteral("DRIVER={Oracle 21 ODBC driver};DBQ=PROD;UID=A;PWD=B;"));
}

TEST(OdbcConnectionText, JetFilesAreFoundAsWindowsFindsThemAndMissingOnesGiveJetStates) {
    vqtest::TempFolder folder;
    // The name on disk differs in case from the one asked for below, which also joins the folder
    // with a backslash. On a case-sensitive file system the file is found only if the translation
    // searches for it.
    QFile f(folder.file(QStringLiteral("Contable.MDB")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty, since the translation needs it to exist and not to be a real database.
    f.close();
    const QString text =
        QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =%1;User ID=Admin;Password=;");
    const auto t =
        TranslateConnectionText(paramsOf(text.arg(folder.path() + QStringLiteral("\\contable.mdb"))));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->target, Target::Jet);
    EXPECT_TRUE(t->readOnly);
    // DBQ must carry the name as it is on disk, "Contable.MDB", and not the spelling in the text.
    // The user and the empty password are left out of the driver's text.
    EXPECT_EQ(t->connectText, QStringLiteral("DRIVER={MDBTools};DBQ=%1;").arg(f.fileName()));

    struct Case {
        QString path;
        const char* state;
    };
    // The state tells what is missing: 3024 when the folder exists but the file does not, 3044
    // when the folder itself is missing or the path is empty.
    const Case missing[] = {{folder.file(QStringLiteral("otra.mdb")), "3024"},
                            {folder.file(QStringLiteral("nohay/otra.mdb")), "3044"},
                            {QString(), "3044"}};
    for (const Case& c : missing) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            TranslateConnectionText(paramsOf(text.arg(c.path)));
            // Reached only when nothing was thrown; without it a translation that wrongly
            // succeeded would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const vb::ado::BackendFailure& e) {
            ASSERT_EQ(e.errors.size(), 1u);
            EXPECT_EQ(e.errors[0].sqlState.toStdString(), c.state);
            EXPECT_EQ(e.errors[0].number, vb::ado::errnum::ProviderFailure);
        }
    }
}

TEST(OdbcConnectionText, PasswordsAreMaskedInAnyTextShown) {
    struct Case {
        const char* text;
        const char* masked;
    };
    // Only the value is replaced; the key keeps its spelling and blanks, so "pwd = x1" becomes
    // "pwd = ***". A braced value is masked up to its real closing brace: in "{a;b}}c}" neither
    // the ";" nor the doubled "}}" ends it. Longer keys that end in Password are covered too.
    const Case cases[] = {
        {"DRIVER={FreeTDS};SERVER=S;UID=KS;PWD=S3cr3t;", "DRIVER={FreeTDS};SERVER=S;UID=KS;PWD=***;"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=A;Password=clave;",
         "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=A;Password=***;"},
        {"PWD={a;b}}c};UID=x", "PWD=***;UID=x"},
        {"login failed, pwd = x1", "login failed, pwd = ***"},
        {"Jet OLEDB:Database Password=abc;", "Jet OLEDB:Database Password=***;"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskCredentials(QString::fromUtf8(c.text)).toStdString(), c.masked);
}
