/*
 * Checks what a program sees when the server cannot be reached or the driver reports an error. The
 * first test opens a real connection through FreeTDS against a port that refuses it, and is
 * skipped without that driver. The second hands made-up diagnostic records straight to
 * ServerErrors, so it needs neither driver nor server. Both also check that the password does not
 * show up in the errors.
 */
#include "Connection.h"
#include "OdbcBackend.h"
#include "OdbcDiagnostics.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vb::ado;

namespace {

// A loopback port that refuses connections: bound, never listening, so no other program takes it.
class ClosedPort {
public:
    // Binding to port 0 lets the system choose a free port, and getsockname then tells which one
    // it was. If any step fails port_ stays 0, which the test checks before going on.
    ClosedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t size = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~ClosedPort() {
        // The socket stays open for as long as the object lives, because closing it would free the
        // port for another program to listen on.
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The password put in the connection text, then searched for in everything reported. The last case
// of the table below spells out the same value, so the two belong together.
const char* const kSecret = "S3cr3t-Clave";

}  // namespace

TEST(OdbcLostConnection, ARefusedServerFailsTheOpenWithTheLostConnectionNumbers) {
    if (!vb::odbc::DriverInstalled(QStringLiteral("FreeTDS"))) GTEST_SKIP() << "FreeTDS is not installed";
    ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    // Both ways of writing a port after the server have to reach the same closed port and fail
    // alike.
    for (const char* form : {"127.0.0.1,%1", "127.0.0.1:%1"}) {
        SCOPED_TRACE(form);
        Connection cn;
        cn.SetConnectionTimeout(3);
        const QString text =
            QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =KS;UId=KS;Pwd=%2;Connect Timeout=5;")
                .arg(QString::fromLatin1(form).arg(closed.port()), QLatin1String(kSecret));
        // Starts at 0 so that an open that throws nothing fails the check on the number.
        long number = 0;
        QString description;
        try {
            cn.Open(text);
        } catch (const vb::VbError& e) {
            number = e.Number;
            description = e.Description;
        }
        EXPECT_EQ(number, errnum::ProviderFailure);
        EXPECT_EQ(cn.State(), adStateClosed);
        // At least one, not exactly one, as a driver may give several records for a single
        // failure. It is an ASSERT because the first error is read right after it.
        ASSERT_GE(cn.Errors().Count(), 1);
        const Error& first = cn.Errors().Item(0);
        EXPECT_EQ(first.NativeError, 11);
        // SQLSTATE class 08 stands for connection errors; only the class is checked, as the last
        // three characters can differ from driver to driver.
        EXPECT_TRUE(first.SQLState.startsWith(QLatin1String("08"))) << first.SQLState.toStdString();
        EXPECT_FALSE(description.trimmed().isEmpty());
        EXPECT_EQ(first.Description, description);
        // The connection text keeps the password; nothing the layer reports does.
        for (const Error& e : cn.Errors()) {
            EXPECT_FALSE(e.Description.contains(QLatin1String(kSecret)));
            EXPECT_FALSE(e.Source.contains(QLatin1String(kSecret)));
        }
        EXPECT_FALSE(description.contains(QLatin1String(kSecret)));
    }
}

TEST(OdbcLostConnection, DriverDiagnosticsBecomeTheProvidersErrors) {
    using vb::odbc::DiagRecord;
    // Each case gives the driver's records, whether they came while logging in, and what the first
    // resulting error must hold.
    struct Case {
        const char* name;
        std::vector<DiagRecord> records;
        bool login;
        long number;
        long native;
        const char* description;
    };
    const QString src = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    // A lost connection gets native error 11 whatever the driver said (20009 and 20006 here) and
    // keeps the bracketed prefixes in its text. Other errors keep the driver's own number and lose
    // the prefixes. HYT00 depends on the login flag: during login it counts as a lost connection,
    // later it becomes "Timeout expired" with native error 0. When there are two records, the
    // first one decides.
    const Case cases[] = {
        {"refused at login",
         {{"08S01", 20009,
           "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"},
          {"08001", 0, "[FreeTDS][SQL Server]Unable to connect to data source"}},
         true,
         errnum::ProviderFailure,
         11,
         "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"},
        {"login time-out",
         {{"HYT00", 0, "[FreeTDS][SQL Server]Login timeout expired"}},
         true,
         errnum::ProviderFailure,
         11,
         "[FreeTDS][SQL Server]Login timeout expired"},
        {"dropped while running",
         {{"08S01", 20006, "[FreeTDS][SQL Server]Write to the server failed"}},
         false,
         errnum::ProviderFailure,
         11,
         "[FreeTDS][SQL Server]Write to the server failed"},
        {"query time-out",
         {{"HYT00", 0, "[FreeTDS][SQL Server]Query timeout expired"}},
         false,
         -2147217871,
         0,
         "Timeout expired"},
        {"missing table",
         {{"42S02", 208, "[FreeTDS][SQL Server]Invalid object name 'NOHAY'."}},
         false,
         errnum::NoSuchTable,
         208,
         "Invalid object name 'NOHAY'."},
        {"duplicate key",
         {{"23000", 2627, "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_X'."},
          {"01000", 3621, "[FreeTDS][SQL Server]The statement has been terminated."}},
         false,
         errnum::IntegrityViolation,
         2627,
         "Violation of PRIMARY KEY constraint 'PK_X'."},
        {"driver echoes the text",
         {{"IM002", 0, "[unixODBC]Bad text DRIVER={X};PWD=S3cr3t-Clave;"}},
         true,
         errnum::ProviderFailure,
         0,
         "Bad text DRIVER={X};PWD=***;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = vb::odbc::ServerErrors(c.records, c.login, src);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].number, c.number);
        EXPECT_EQ(errors[0].nativeError, c.native);
        EXPECT_EQ(errors[0].description.toStdString(), c.description);
        // The state passes through unchanged, even where the number and the text have been
        // replaced.
        EXPECT_EQ(errors[0].sqlState, c.records[0].sqlState);
    }
}
