#pragma once

#include "Backend.h"

#include <QString>
#include <optional>

namespace vb::odbc {

// Which kind of server a connection text names.
enum class Target { SqlServer, Oracle, Jet, Direct };

// What the driver manager is given for one connection text.
struct OdbcTarget {
    Target target = Target::SqlServer;
    QString connectText;  // for SQLDriverConnect; holds the password
    QString driver;       // the driver's name ("" for a DSN)
    QString database;     // the database the text names ("" when none)
    QString jetFile;      // Jet: the database file, as found on disk
    int loginTimeout = 15;
    bool readOnly = false;
};

// Environment variables naming the drivers, and their defaults.
inline constexpr const char* kSqlServerDriverVariable = "VQ_ODBC_SQLSERVER_DRIVER";
inline constexpr const char* kOracleDriverVariable = "VQ_ODBC_ORACLE_DRIVER";
inline constexpr const char* kJetDriverVariable = "VQ_ODBC_JET_DRIVER";
inline constexpr const char* kDefaultSqlServerDriver = "FreeTDS";
inline constexpr const char* kDefaultOracleDriver = "Oracle";
inline constexpr const char* kDefaultJetDriver = "MDBTools";

// Translates the program's connection text (SQLOLEDB, OraOLEDB, Jet, or an ODBC text with
// Driver= or DSN=) into the driver manager's. nullopt for a provider no driver stands for.
// A Jet file that is missing raises the Jet engine's errors (SQL states "3024" and "3044").
std::optional<OdbcTarget> TranslateConnectionText(const ado::OpenParams& params);

// `text` with the values of password items replaced by "***", for anything shown or logged.
QString MaskCredentials(const QString& text);

// One value written as ODBC wants it: in braces when it holds ";", "{", "}" or edge blanks.
QString OdbcValue(const QString& value);

}  // namespace vb::odbc
