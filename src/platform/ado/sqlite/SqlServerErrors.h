#pragma once

#include "Backend.h"

#include <sqlite3.h>
#include <QString>
#include <QStringList>
#include <vector>

namespace vb::sqlite {

// The provider's name in every error it reports.
inline const QString& ProviderSource() {
    static const QString s = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    return s;
}

// One provider error with SQL Server's native number and the HRESULT and SQLSTATE that go with it.
ado::ProviderError ServerError(long native, const QString& description);

// What SQL Server would report for an engine failure while running `statement` (the T-SQL
// text as given): e.g. "no such column: X" gives 207 "Invalid column name 'X'.". Statements
// that change rows add 3621 "The statement has been terminated." as SQL Server does.
std::vector<ado::ProviderError> MapEngineError(sqlite3* db, int code, const QString& message,
                                               const QString& statement, const QString& database);

// A database the login cannot open (4060), and one that does not exist for a change of database (911).
ado::ProviderError CannotOpenDatabase(const QString& database);
ado::ProviderError NoSuchDatabase(const QString& database);

// Failures ADO's client cursor engine reports for row changes and schema rowsets.
[[noreturn]] void ThrowRowNotFound();        // the row to change is gone or was changed
[[noreturn]] void ThrowMultipleStepError();  // a value does not convert to its column
[[noreturn]] void ThrowNotCapable();         // a schema rowset the provider does not offer

// The engine statements that use up the identity value a refused INSERT into `table` had drawn:
// the server draws it before checking the row, so a row refused by a constraint or a too long value
// uses it up. Empty unless `sql` is an INSERT and the first of `errors` from `first` on is such a
// refusal.
QStringList IdentityUsedUpSql(const QString& sql, const QString& table,
                              const std::vector<ado::ProviderError>& errors, size_t first);

// A failure of the translation (a construct the engine cannot run), with SQL Server's number.
std::vector<ado::ProviderError> MapTranslateError(long native, const QString& message);

}  // namespace vb::sqlite
