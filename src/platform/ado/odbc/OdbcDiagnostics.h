#pragma once

#include "Backend.h"

#include <sql.h>

#include <QString>
#include <vector>

namespace vb::odbc {

// One diagnostic record as the driver gave it.
struct DiagRecord {
    QString sqlState;
    long native = 0;
    QString message;
};

// `utf8`: the driver's narrow functions speak UTF-8 (see OdbcConnection).
std::vector<DiagRecord> ReadDiagnostics(SQLSMALLINT kind, SQLHANDLE handle, bool utf8 = false);

// True for the SQL states of a link that is gone or could not be made.
bool IsLinkState(const QString& sqlState, bool duringLogin);

// The driver's message without its "[vendor][driver]" prefixes and without credentials.
QString CleanMessage(const QString& message);

// Driver diagnostics as the provider's errors of a server that speaks SQL Server (or another
// server): SQL Server's native numbers keep their ADO numbers; a lost or refused link becomes
// the provider failure with native 11, which the lost-connection policy looks for.
std::vector<ado::ProviderError> ServerErrors(const std::vector<DiagRecord>& records, bool duringLogin,
                                             const QString& source);

}  // namespace vb::odbc
