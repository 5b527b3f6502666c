/*
 * Runs statements, transactions, row changes and schema requests over one ODBC connection. There
 * are two roads: a server gets a batch as written, while for SQLite execute splits it, translates
 * each statement against the cached schema and runs the pieces. Both meet in runText, which
 * gathers errors, counts and the first row result in a Run, and in readResult, which fetches
 * values as text and types them afterwards. Row changes go through whereRow and runParams instead.
 * The constructor settles dialect_ and utf8_, on which the later calls branch.
 */
#include "OdbcConnection.h"

#include "DecimalDigits.h"
#include "OdbcTypes.h"
#include "RowChangeSql.h"
#include "SchemaRowsets.h"
#include "SqlServerErrors.h"
#include "SqliteCursor.h"
#include "TransactionNesting.h"
#include "VbError.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace vb::odbc {

using namespace vb::ado;
using sqlite::DeclaredType;
using sqlite::MemoryCursor;
using sqlite::TableColumn;
using sqlite::TableSchema;
using sqlite::Translated;
using sqlite::ValueKind;

// Carried through one execute call, nested IF bodies included: errors and counts add up in
// `result`, so a failing statement does not lose what earlier ones gave.
struct OdbcConnection::Run {
    ExecResult result;
    bool updatable = false;
    QStringList columnTypes;  // SQLite road: of the statement being run
};

namespace {

const SQLWCHAR* wide(const QString& s) {
    return reinterpret_cast<const SQLWCHAR*>(s.utf16());
}

QString fromWide(const SQLWCHAR* s, qsizetype chars) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), chars);
}

// A text handed to the driver manager, in the encoding the connection uses.
class DriverText {
public:
    // ODBC takes non-const, zero-terminated text, so the object owns copies it can hand out as
    // writable. The pointers are good as long as the object lives. The UTF-8 copy is filled just
    // when `utf8` is set, so callers must pick the function that matches.
    DriverText(bool utf8, const QString& text)
        : utf8_(utf8), wide_(text), narrow_(utf8 ? text.toUtf8() : QByteArray()) {}
    SQLCHAR* narrow() { return reinterpret_cast<SQLCHAR*>(narrow_.data()); }
    SQLWCHAR* wide() { return reinterpret_cast<SQLWCHAR*>(wide_.data()); }
    bool utf8() const { return utf8_; }

private:
    bool utf8_;
    QString wide_;
    QByteArray narrow_;
};

// Leading blanks, semicolons and opening parentheses are skipped, so ";(select 1)" gives "SELECT".
// A text that then goes on with something other than a letter, such as a comment, gives an empty
// string.
QString firstKeyword(const QString& sql) {
    static const QRegularExpression word(QStringLiteral(R"re(^[\s;(]*([A-Za-z]+))re"));
    const auto m = word.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

bool changesRows(const QString& verb) {
    return verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") ||
           verb == QLatin1String("DELETE") || verb == QLatin1String("REPLACE");
}

// The statements of an SQLite text, one at a time (the driver runs only one per call).
QStringList splitSqlite(const QString& sql) {
    QStringList out;
    const QByteArray text = sql.toUtf8();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != ';') continue;
        // A semicolon inside a literal or a trigger body leaves the piece incomplete; `start` then
        // stays and the piece grows to the next semicolon. "INSERT INTO t VALUES('a;b'); SELECT 1"
        // thus gives two statements, not three.
        const QByteArray piece = text.mid(start, i - start + 1);
        if (sqlite3_complete(piece.constData())) {
            const QString s = QString::fromUtf8(piece).trimmed();
            if (s != QLatin1String(";")) out << s;
            start = i + 1;
        }
    }
    const QString rest = QString::fromUtf8(text.mid(start)).trimmed();
    if (!rest.isEmpty()) out << rest;
    return out;
}

// "[SQLite]no such table: X (1)" -> the engine's message and result code.
std::pair<QString, int> sqliteMessage(const QString& message) {
    static const QRegularExpression tail(QStringLiteral(R"re(^(.*)\s\((\d+)\)$)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString text = CleanMessage(message);
    // A message without a trailing code in parentheses keeps its text and counts as a general
    // error.
    int code = SQLITE_ERROR;
    const auto m = tail.match(text);
    if (m.hasMatch()) {
        text = m.captured(1).trimmed();
        code = m.captured(2).toInt();
    }
    // The low byte of an SQLite result code is the primary code: 2067 (UNIQUE) & 0xff is 19,
    // SQLITE_CONSTRAINT. A constraint message that matches none of the prefixes keeps the code it
    // came with.
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        // The driver gives the primary code only; the message tells the constraint.
        if (text.startsWith(QLatin1String("NOT NULL constraint failed")))
            code = SQLITE_CONSTRAINT_NOTNULL;
        else if (text.startsWith(QLatin1String("UNIQUE constraint failed")))
            code = SQLITE_CONSTRAINT_UNIQUE;
        else if (text.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
            code = SQLITE_CONSTRAINT_FOREIGNKEY;
        else if (text.startsWith(QLatin1String("CHECK constraint failed")))
            code = SQLITE_CONSTRAINT_CHECK;
    }
    return {text, code};
}

}  // namespace

// ---- connection ----

OdbcConnection::OdbcConnection(const OdbcTarget& target) : target_(target) {
    switch (target.target) {
        case Target::Oracle:
            source_ = QStringLiteral("OraOLEDB");
            break;
        case Target::Jet:
            source_ = QStringLiteral("Microsoft JET Database Engine");
            break;
        case Target::Direct:
            source_ = QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers");
            break;
        default:
            source_ = sqlite::ProviderSource();
            break;
    }
    auto env = Environment();
    SQLHANDLE h = SQL_NULL_HANDLE;
    if (!*env || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env->get(), &h)))
        throw BackendFailure{{ProviderError{
            errnum::ProviderFailure, QStringLiteral("The ODBC driver manager could not be initialised."),
            source_, QStringLiteral("IM004"), 0}}};
    // The handle is given to dbc_ before the connection attempt can throw, together with the
    // environment it was allocated from.
    dbc_.adopt(env, h);
    // Login timeout and access mode are set before connecting, as the attempt itself depends on
    // them. A negative timeout becomes 0, which in ODBC means waiting without limit.
    SQLSetConnectAttrW(h, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(std::max(0, target.loginTimeout))),
                       0);
    if (target.readOnly)
        SQLSetConnectAttrW(h, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // The SQLite driver's wide functions go through Latin-1 (accented letters are cut or
    // mangled); its narrow ones speak UTF-8.
    utf8_ = target.driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    DriverText text(utf8_, target.connectText);
    const SQLRETURN rc =
        utf8_
            ? SQLDriverConnectA(h, nullptr, text.narrow(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)
            : SQLDriverConnectW(h, nullptr, text.wide(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        auto errors = ServerErrors(ReadDiagnostics(SQL_HANDLE_DBC, h, utf8_), true, source_);
        if (errors.empty())
            errors.push_back(ProviderError{errnum::ProviderFailure,
                                           QStringLiteral("The connection could not be made."), source_,
                                           QStringLiteral("08001"), 11});
        throw BackendFailure{std::move(errors)};
    }
    dbc_.setConnected();

    // A DSN does not show which engine is behind it, so the database itself is asked. The length
    // comes back in bytes, hence the division.
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    SQLGetInfoW(h, SQL_DBMS_NAME, name, sizeof name, &length);
    const QString dbms = fromWide(name, length / qsizetype(sizeof(SQLWCHAR)));
    if (dbms.startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive)) {
        dialect_ = Dialect::Sqlite;
        if (!utf8_) {
            // Reached through a DSN: connect again through the narrow functions (see above).
            SQLDisconnect(h);
            utf8_ = true;
            DriverText again(true, target.connectText);
            if (!SQL_SUCCEEDED(SQLDriverConnectA(h, nullptr, again.narrow(), SQL_NTS, nullptr, 0, nullptr,
                                                 SQL_DRIVER_NOPROMPT)))
                throw BackendFailure{ServerErrors(ReadDiagnostics(SQL_HANDLE_DBC, h, true), true, source_)};
        }
    } else if (dbms.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
        dialect_ = Dialect::SqlServer;

    if (dialect_ == Dialect::Sqlite) {
        // The database name is the file name without its last suffix: shop.v2.db gives "shop.v2".
        database_ = QFileInfo(target.database).completeBaseName();
        // An empty in-memory database, passed to MapEngineError in errorsOf as the engine handle,
        // since the connection's own sqlite3 handle stays behind the driver. The deleter copes
        // with a null handle, which sqlite3_close_v2 ignores.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        errorDb_ = std::shared_ptr<sqlite3>(raw, [](sqlite3* d) { sqlite3_close_v2(d); });
        // The suite's database checks its foreign keys.
        queryTexts(QStringLiteral("PRAGMA foreign_keys = ON"));
    } else {
        SQLWCHAR catalog[512] = {};
        SQLINTEGER catalogLength = 0;
        if (SQL_SUCCEEDED(
                SQLGetConnectAttrW(h, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog, &catalogLength)))
            database_ = fromWide(catalog, catalogLength / qsizetype(sizeof(SQLWCHAR)));
        // A driver that reports no current catalog leaves the name from the connection text.
        if (database_.isEmpty()) database_ = target.database;
    }
}

OdbcConnection::~OdbcConnection() {
    // ODBC refuses to disconnect while a transaction is open, so the rollback has to come before
    // dbc_ is released.
    if (level_ > 0) SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
}

SQLRETURN OdbcConnection::execDirect(SQLHSTMT st, const QString& sql) {
    DriverText text(utf8_, sql);
    return utf8_ ? SQLExecDirectA(st, text.narrow(), SQL_NTS) : SQLExecDirectW(st, text.wide(), SQL_NTS);
}

// An empty table name is passed as a null pointer, which for SQLTables and SQLColumns means no
// restriction on the name; an empty string would look for a table without a name instead.
SQLRETURN OdbcConnection::catalog(SQLHSTMT st, Catalog which, const QString& tableName) {
    DriverText text(utf8_, tableName);
    const SQLSMALLINT length = tableName.isEmpty() ? 0 : SQL_NTS;
    if (utf8_) {
        SQLCHAR* t = tableName.isEmpty() ? nullptr : text.narrow();
        switch (which) {
            case Catalog::Tables:
                return SQLTablesA(st, nullptr, 0, nullptr, 0, t, length, nullptr, 0);
            case Catalog::Columns:
                return SQLColumnsA(st, nullptr, 0, nullptr, 0, t, length, nullptr, 0);
            case Catalog::PrimaryKeys:
                return SQLPrimaryKeysA(st, nullptr, 0, nullptr, 0, t, length);
        }
    }
    SQLWCHAR* t = tableName.isEmpty() ? nullptr : text.wide();
    switch (which) {
        case Catalog::Tables:
            return SQLTablesW(st, nullptr, 0, nullptr, 0, t, length, nullptr, 0);
        case Catalog::Columns:
            return SQLColumnsW(st, nullptr, 0, nullptr, 0, t, length, nullptr, 0);
        case Catalog::PrimaryKeys:
            return SQLPrimaryKeysW(st, nullptr, 0, nullptr, 0, t, length);
    }
    return SQL_ERROR;
}

// Failure is read from the connection handle, as there is no statement handle yet to hold the
// diagnostics. A timeout of 0 or less leaves the driver's default in place.
StmtHandle OdbcConnection::newStatement() {
    SQLHANDLE h = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.get(), &h))) fail(SQL_HANDLE_DBC, dbc_.get(), {});
    if (timeoutSeconds_ > 0)
        SQLSetStmtAttrW(h, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(timeoutSeconds_)), 0);
    return StmtHandle(h);
}

// Turns a handle's diagnostics into errors. A broken link goes to ServerErrors whatever the
// dialect; otherwise SQLite's first record that is not a warning (class 01) is mapped from its
// code and message. The ServerErrors road gives at least one error, so a failure there is not
// reported as an empty list.
std::vector<ProviderError> OdbcConnection::errorsOf(SQLSMALLINT kind, SQLHANDLE handle,
                                                    const QString& statement) {
    const std::vector<DiagRecord> records = ReadDiagnostics(kind, handle, utf8_);
    bool link = false;
    for (const DiagRecord& r : records)
        if (IsLinkState(r.sqlState, false)) link = true;
    if (dialect_ == Dialect::Sqlite && !link) {
        for (const DiagRecord& r : records) {
            if (r.sqlState.startsWith(QLatin1String("01"))) continue;
            const auto [message, code] = sqliteMessage(r.message);
            return sqlite::MapEngineError(errorDb_.get(), code, message, statement, database_);
        }
    }
    auto errors = ServerErrors(records, false, source_);
    if (errors.empty())
        errors.push_back(ProviderError{errnum::ProviderFailure, QStringLiteral("Unspecified error"), source_,
                                       QStringLiteral("HY000"), 0});
    return errors;
}

// Has to be called before the next ODBC call on the same handle, which would clear its
// diagnostics. They are read while the exception is built, before unwinding frees the statement.
void OdbcConnection::fail(SQLSMALLINT kind, SQLHANDLE handle, const QString& statement) {
    throw BackendFailure{errorsOf(kind, handle, statement)};
}

// ---- statements ----

ExecResult OdbcConnection::execute(const QString& sql, bool updatable) {
    Run state;
    state.updatable = updatable;
    if (dialect_ != Dialect::Sqlite) {
        // The server runs the batch itself, statement after statement.
        runText(sql, sql, state);
        return std::move(state.result);
    }
    identity_.newBatch();
    // Translated one at a time: a statement may use a table that the one before it made, so the
    // schema is checked again before each translation. A statement that cannot be translated adds
    // its errors and the batch goes on with the next.
    for (const QString& statement : sqlite::SplitBatch(sql)) {
        refreshSchema();
        Translated t;
        try {
            sqlite::SchemaLookup schema = schema_.lookup();
            schema.identityInsert = identityInsert_.lookup();
            t = sqlite::Translate(statement, schema);
        } catch (const sqlite::TranslateError& e) {
            auto errors = sqlite::MapTranslateError(e.native, e.message);
            state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
            continue;
        }
        runTranslated(t, statement, state);
    }
    return std::move(state.result);
}

void OdbcConnection::runTranslated(const Translated& t, const QString& statement, Run& state) {
    switch (t.kind) {
        case Translated::Kind::Sql:
        case Translated::Kind::AlterAddColumn: {
            state.columnTypes = t.columnTypes;
            const long affected = state.result.recordsAffected;
            // The text is filled here and not at translation, because the statements of an IF body
            // are translated before the first of them runs. One translated text may hold several
            // SQLite statements; the first that fails ends them.
            for (const QString& piece : splitSqlite(identity_.fill(t.sql))) {
                // The error count before the piece tells IdentityUsedUpSql where this piece's
                // errors begin. The statements it returns are a follow-up whose own failure is
                // ignored, as the piece's error is already in the result.
                const size_t failures = state.result.errors.size();
                if (runText(piece, statement, state)) continue;
                for (const QString& sql :
                     sqlite::IdentityUsedUpSql(piece, t.table, state.result.errors, failures))
                    try {
                        queryTexts(sql);
                    } catch (const BackendFailure&) {
                    }
                return;
            }
            // Reached when the pieces have succeeded, so a failed INSERT leaves the identity
            // values as they were.
            if (t.insert != Translated::Insert::None)
                noteInsert(t.insert == Translated::Insert::IntoIdentity);
            // The rows an added column's statements rewrite are no rows the ALTER affected.
            if (t.kind == Translated::Kind::AlterAddColumn) state.result.recordsAffected = affected;
            return;
        }
        case Translated::Kind::NoOp:
            return;
        case Translated::Kind::IdentityInsert:
            identityInsert_.apply(t);
            return;
        case Translated::Kind::Begin:
        case Translated::Kind::Commit:
        case Translated::Kind::Rollback:
            transaction(t.kind, &state);
            return;
        case Translated::Kind::IfExists: {
            // The condition is a query: a row means it holds, SQL_NO_DATA that it does not. An
            // error in running or fetching it is recorded and neither branch runs.
            StmtHandle st = newStatement();
            SQLRETURN rc = execDirect(st.get(), identity_.fill(t.condition));
            if (rc == SQL_ERROR) {
                auto errors = errorsOf(SQL_HANDLE_STMT, st.get(), statement);
                state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
                return;
            }
            rc = SQLFetch(st.get());
            if (rc == SQL_ERROR) {
                auto errors = errorsOf(SQL_HANDLE_STMT, st.get(), statement);
                state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
                return;
            }
            const bool exists = SQL_SUCCEEDED(rc);
            // The condition's cursor is closed first; SQLite refuses to drop a table while a query
            // on it is open.
            st.reset();
            // With `negate` set (IF NOT EXISTS), no row gives false != true and runs the body; a
            // row gives true != true and runs the else part.
            if (exists != t.negate)
                for (const Translated& b : t.body) runTranslated(b, statement, state);
            else
                for (const Translated& b : t.elseBody) runTranslated(b, statement, state);
            return;
        }
        case Translated::Kind::ExecGetCfg:
            // Types left from the statement before would be matched to this query's columns by
            // position.
            state.columnTypes.clear();
            runText(sqlite::GetCfgSql(t.procArgument), statement, state);
            return;
    }
}

// changes() and last_insert_rowid() belong to the connection and a later insert overwrites them,
// so they have to be read right after the insert. A failure here is dropped, because the insert
// itself has succeeded.
void OdbcConnection::noteInsert(bool identityTable) {
    try {
        const auto rows = queryTexts(QStringLiteral("SELECT changes(), last_insert_rowid()"));
        if (rows.empty() || rows.front().size() < 2) return;
        identity_.inserted(identityTable, rows.front()[0].toLongLong(), rows.front()[1].toLongLong());
    } catch (const BackendFailure&) {
    }
}

// Runs one text and walks through its results, adding to `state`; false means an error was
// recorded. `original` is the statement as the caller wrote it and serves for error mapping and
// the updatable check, while `sql` may be its translation.
bool OdbcConnection::runText(const QString& sql, const QString& original, Run& state) {
    StmtHandle st = newStatement();
    SQLRETURN rc = execDirect(st.get(), sql);
    // On the SQLite road counts are taken just from statements that start with a row-changing
    // verb. A negative recordsAffected means nothing was counted yet, unlike 0 for no rows: an
    // UPDATE of 3 rows and a DELETE of 2 give 0 + 3 + 2 = 5.
    const bool counts = dialect_ != Dialect::Sqlite || changesRows(firstKeyword(sql));
    bool ok = true;
    for (int guard = 0; guard < 100000; ++guard) {
        if (rc == SQL_ERROR) {
            ok = false;
            auto errors = errorsOf(SQL_HANDLE_STMT, st.get(), original);
            // A server can go on with its batch after an error, so later results are still
            // fetched. A lost link, recognised by native error 11 with the general provider
            // number, leaves nothing to ask.
            const bool link = !errors.empty() && errors.front().nativeError == 11 &&
                              errors.front().number == errnum::ProviderFailure;
            state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
            if (dialect_ == Dialect::Sqlite || link) break;
        } else if (rc == SQL_NO_DATA) {
            // A searched UPDATE or DELETE that found no row.
            if (counts && state.result.recordsAffected < 0) state.result.recordsAffected = 0;
        } else if (SQL_SUCCEEDED(rc)) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(st.get(), &columns);
            if (columns > 0) {
                Result r;
                try {
                    r = readResult(st.get(), state.columnTypes);
                } catch (const BackendFailure& f) {
                    state.result.errors.insert(state.result.errors.end(), f.errors.begin(), f.errors.end());
                    return false;
                }
                // The first row result becomes the cursor; later ones are read and dropped.
                // updatableTable rewrites the base names in r.columns, so it has to run before
                // they are moved.
                if (!state.result.cursor) {
                    QString base;
                    if (state.updatable) base = updatableTable(original, r.columns);
                    state.result.cursor =
                        std::make_unique<MemoryCursor>(std::move(r.columns), std::move(r.rows), base);
                }
            } else {
                // Drivers give -1 for an unknown count, which must not enter the sum.
                SQLLEN n = -1;
                SQLRowCount(st.get(), &n);
                if (counts && n >= 0) {
                    if (state.result.recordsAffected < 0) state.result.recordsAffected = 0;
                    state.result.recordsAffected += long(n);
                }
            }
        } else {
            break;
        }
        if (dialect_ == Dialect::Sqlite) break;
        rc = SQLMoreResults(st.get());
        if (rc == SQL_NO_DATA) break;
    }
    if (dialect_ == Dialect::Sqlite && ok) {
        const QString verb = firstKeyword(sql);
        if (!changesRows(verb) && verb != QLatin1String("SELECT") && verb != QLatin1String("WITH"))
            schemaVersion_.clear();  // DDL: the next statement may use what it made
    }
    return ok;
}

// Works in three passes: describe the columns, fetch the rows as text, then settle types and
// convert. Types come after fetching because a computed column may need the first row's value. The
// result is held whole in memory, so the statement can be freed on return. `columnTypes` is
// matched by position and may be shorter than the result.
OdbcConnection::Result OdbcConnection::readResult(SQLHSTMT st, const QStringList& columnTypes) {
    struct Raw {
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        QString typeName;
    };
    SQLSMALLINT count = 0;
    SQLNumResultCols(st, &count);
    std::vector<Raw> raw(static_cast<std::size_t>(count));
    Result out;
    out.columns.resize(std::size_t(count));
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLSMALLINT nameLength = 0, nullable = 0;
        Raw& r = raw[c - 1];
        ado::ColumnInfo& info = out.columns[c - 1];
        std::function<QString(SQLUSMALLINT)> attribute;
        if (utf8_) {
            SQLCHAR name[1024] = {};
            SQLDescribeColA(st, c, name, SQLSMALLINT(sizeof name), &nameLength, &r.sqlType, &r.size,
                            &r.digits, &nullable);
            info.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
            // Captures the loop's `c` by reference and so is usable in this pass alone. A field
            // the driver does not support yields an empty string, which later reads as no base
            // table or type name.
            attribute = [&](SQLUSMALLINT field) {
                char buffer[1024] = {};
                SQLSMALLINT bytes = 0;
                if (!SQL_SUCCEEDED(SQLColAttributeA(st, c, field, buffer, sizeof buffer, &bytes, nullptr)))
                    return QString();
                return QString::fromUtf8(buffer);
            };
        } else {
            SQLWCHAR name[512] = {};
            SQLDescribeColW(st, c, name, SQLSMALLINT(std::size(name)), &nameLength, &r.sqlType, &r.size,
                            &r.digits, &nullable);
            // SQLDescribeCol reports the full length even when it cut the name, so the length is
            // capped at the 511 characters the buffer can hold besides its terminator.
            info.name = fromWide(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
            attribute = [&](SQLUSMALLINT field) {
                SQLWCHAR buffer[512] = {};
                SQLSMALLINT bytes = 0;
                if (!SQL_SUCCEEDED(SQLColAttributeW(st, c, field, buffer, sizeof buffer, &bytes, nullptr)))
                    return QString();
                return fromWide(buffer, std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)),
                                                            qsizetype(std::size(buffer)) - 1));
            };
        }
        r.typeName = attribute(SQL_DESC_TYPE_NAME);
        info.baseTable = attribute(SQL_DESC_BASE_TABLE_NAME);
        info.baseColumn = attribute(SQL_DESC_BASE_COLUMN_NAME);
    }

    // Values come as text (ODBC's canonical forms) and take their column's type afterwards.
    std::vector<std::vector<std::optional<QString>>> texts;
    SQLRETURN rc;
    while (SQL_SUCCEEDED(rc = SQLFetch(st))) {
        std::vector<std::optional<QString>> row(static_cast<std::size_t>(count));
        // Columns are read from left to right, as a driver need not support another order for
        // SQLGetData.
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
            const bool binary = IsBinary(raw[c - 1].sqlType);
            row[c - 1] = columnText(st, c, binary);
        }
        texts.push_back(std::move(row));
    }
    // The loop ends on SQL_NO_DATA as well as on an error; a result cut short must not pass for a
    // complete one.
    if (rc == SQL_ERROR) fail(SQL_HANDLE_STMT, st, {});

    // Types: declared ones from the schema on the SQLite road, the driver's otherwise; computed
    // columns as the statement types them, else from their first value, as the embedded engine does.
    out.kinds.resize(std::size_t(count));
    std::vector<Storage> storage(std::size_t(count), Storage::Text);
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        ado::ColumnInfo& info = out.columns[i];
        DeclaredType d;
        if (dialect_ == Dialect::Sqlite) {
            // The declaration is looked up in this order: the table's own column, an aliased
            // column's match, the type the translation gave at that position, and last the first
            // row's value. With no rows, the last step has just the driver's type name to go by.
            QString declared;
            if (!info.baseTable.isEmpty() && !info.baseColumn.isEmpty())
                if (const TableSchema* t = schema_.table(info.baseTable)) {
                    if (const TableColumn* col = t->column(info.baseColumn)) declared = col->declared;
                    // An aliased column: the driver names the alias, but its declared type and size
                    // tell which of the table's declarations it has.
                    if (declared.isEmpty()) declared = aliasedDeclaration(*t, raw[i].typeName, raw[i].size);
                }
            if (declared.isEmpty() && qsizetype(i) < columnTypes.size()) declared = columnTypes[qsizetype(i)];
            if (!declared.isEmpty()) {
                d = sqlite::ParseDeclaredType(declared);
            } else {
                storage[i] = StorageOf(raw[i].typeName);
                d = ComputedType(texts.empty() ? std::nullopt : texts.front()[i], storage[i]);
            }
        } else {
            // The driver's type is first written as a declaration and then parsed, so both roads
            // end in the same ParseDeclaredType rules.
            d = sqlite::ParseDeclaredType(
                DeclaredFromSql(raw[i].sqlType, raw[i].typeName, raw[i].size, raw[i].digits));
        }
        info.type = d.adoType;
        info.definedSize = d.definedSize;
        info.precision = d.precision;
        info.numericScale = d.scale;
        out.kinds[i] = d;
    }
    out.rows.reserve(texts.size());
    for (const auto& row : texts) {
        std::vector<Variant> values;
        values.reserve(row.size());
        for (std::size_t i = 0; i < row.size(); ++i)
            values.push_back(row[i] ? ReadValue(*row[i], out.kinds[i], storage[i]) : Variant::Null());
        out.rows.push_back(std::move(values));
    }
    return out;
}

// Returns nothing for NULL and reads a long value in chunks until SQLGetData answers SQL_SUCCESS.
// A UTF-8 text of 20000 bytes arrives as 8191 + 8191 + 3618, one byte of the 8192 going to the
// terminator each time. Read a column once per row, since ODBC then has no data left for it.
std::optional<QString> OdbcConnection::columnText(SQLHSTMT st, SQLUSMALLINT column, bool binary) {
    // SQLite's driver converts to UTF-16 wrongly (it cuts texts with accents short): its own
    // UTF-8 is taken instead.
    const bool utf8 = utf8_ && !binary;
    const SQLSMALLINT type = binary ? SQL_C_BINARY : utf8 ? SQL_C_CHAR : SQL_C_WCHAR;
    QByteArray bytes;
    for (;;) {
        alignas(SQLWCHAR) char buffer[8192] = {};
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, column, type, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_STMT, st, {});
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        const qsizetype terminator = binary ? 0 : type == SQL_C_CHAR ? 1 : qsizetype(sizeof(SQLWCHAR));
        const qsizetype room = qsizetype(sizeof buffer) - terminator;
        // On a cut chunk the indicator holds the length still to come or SQL_NO_TOTAL, not what is
        // in the buffer, so a full buffer is assumed.
        qsizetype got = indicator == SQL_NO_TOTAL || indicator > room ? room : qsizetype(indicator);
        if (type == SQL_C_WCHAR) {
            // Up to the terminator: some drivers count the indicator in bytes of another encoding.
            qsizetype chars = 0;
            const auto* w = reinterpret_cast<const SQLWCHAR*>(buffer);
            while (chars < room / 2 && w[chars] != 0) ++chars;
            got = chars * 2;
        }
        bytes.append(buffer, got);
        if (rc == SQL_SUCCESS) break;
    }
    // Binary bytes become the characters with the same codes, 0 to 255, so they can be turned back
    // without loss.
    if (binary) return QString::fromLatin1(bytes);
    // Decoded after joining, because a chunk may end in the middle of a multi-byte character.
    if (utf8) return QString::fromUtf8(bytes);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// For the class's own small queries: NULL comes back as an empty string, a statement that fails to
// run throws, and one without columns gives no rows. Callers that can do without the answer catch
// BackendFailure.
std::vector<std::vector<QString>> OdbcConnection::queryTexts(const QString& sql) {
    StmtHandle st = newStatement();
    if (execDirect(st.get(), sql) == SQL_ERROR) fail(SQL_HANDLE_STMT, st.get(), sql);
    std::vector<std::vector<QString>> rows;
    SQLSMALLINT count = 0;
    SQLNumResultCols(st.get(), &count);
    if (count <= 0) return rows;
    while (SQL_SUCCEEDED(SQLFetch(st.get()))) {
        std::vector<QString> row;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
            row.push_back(columnText(st.get(), c).value_or(QString()));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Prepares, binds and runs a statement with ? markers and returns the row count. With `scalar` it
// also looks through the results for the first value selected. An unknown count comes back as the
// driver's -1, which updateRow and deleteRow do not take for a missing row.
long OdbcConnection::runParams(const QString& sql, const std::vector<Param>& params,
                               std::optional<QString>* scalar) {
    StmtHandle st = newStatement();
    DriverText prepared(utf8_, sql);
    if ((utf8_ ? SQLPrepareA(st.get(), prepared.narrow(), SQL_NTS)
               : SQLPrepareW(st.get(), prepared.wide(), SQL_NTS)) == SQL_ERROR)
        fail(SQL_HANDLE_STMT, st.get(), sql);
    // Buffers stay put while the statement runs.
    std::vector<QString> texts(params.size());
    std::vector<QByteArray> utf8(params.size());
    std::vector<long long> integers(params.size());
    std::vector<double> doubles(params.size());
    std::vector<SQLLEN> indicators(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Variant& v = params[i].value;
        const auto n = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        if (v.isNull() || v.isEmpty()) {
            // Typed as its column, since SQL Server converts no text to binary, not even NULL.
            indicators[i] = SQL_NULL_DATA;
            rc = SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, SQL_C_CHAR, NullType(params[i].adoType), 1, 0,
                                  nullptr, 0, &indicators[i]);
        } else if (v.type() == Variant::Type::Boolean || v.type() == Variant::Type::Integer ||
                   v.type() == Variant::Type::Long) {
            // True is sent as 1, not as VB's own -1.
            integers[i] = v.type() == Variant::Type::Boolean ? (v.toBool() ? 1 : 0) : v.toLong();
            rc = SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                  &integers[i], 0, nullptr);
        } else if (v.type() == Variant::Type::Decimal &&
                   static_cast<long double>(std::trunc(v.toDouble())) == v.toDecimal() &&
                   std::fabs(v.toDouble()) < 9.2e18) {
            // A Decimal that is whole and that a double holds exactly goes as an integer: 12 does,
            // while 12.5 fails the trunc test and goes as a double below. The limit 9.2e18 lies
            // just under 2^63 (about 9.223e18), so the cast cannot overflow.
            integers[i] = static_cast<long long>(v.toDecimal());
            rc = SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                  &integers[i], 0, nullptr);
        } else if (v.type() == Variant::Type::Double || v.type() == Variant::Type::Single ||
                   v.type() == Variant::Type::Decimal) {
            doubles[i] = v.toDouble();
            rc = SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &doubles[i],
                                  0, nullptr);
        } else {
            SQLSMALLINT sqlType = SQL_WVARCHAR;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            if (v.type() == Variant::Type::Currency) {
                // Currency travels as text for DECIMAL(19,4), which avoids rounding through a
                // binary fraction.
                texts[i] = CurrencyText(v.toCurrency());
                sqlType = SQL_DECIMAL;
                size = 19;
                digits = 4;
            } else if (v.isDate()) {
                if (dialect_ == Dialect::Sqlite) {
                    texts[i] = QString::fromLatin1(sqlite::IsoText(v));
                } else {
                    // The format gives 10 + 1 + 8 + 1 + 3 = 23 characters, the size declared below
                    // with its 3 fractional digits.
                    texts[i] = v.toDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
                    sqlType = SQL_TYPE_TIMESTAMP;
                    size = 23;
                    digits = 3;
                }
            } else {
                texts[i] = v.toString();
                // SQL Server's nvarchar(n) ends at 4000 characters; longer texts need the long
                // type.
                if (texts[i].size() > 4000 && dialect_ != Dialect::Sqlite) sqlType = SQL_WLONGVARCHAR;
            }
            if (utf8_) {
                // The column size is at least 1 even for an empty text, whose length in the
                // indicator stays 0. The buffer length adds one byte for QByteArray's terminator.
                utf8[i] = texts[i].toUtf8();
                indicators[i] = SQLLEN(utf8[i].size());
                if (sqlType == SQL_WVARCHAR) sqlType = SQL_VARCHAR;
                rc = SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType,
                                      size ? size : SQLULEN(std::max<qsizetype>(1, utf8[i].size())), digits,
                                      static_cast<SQLPOINTER>(utf8[i].data()), indicators[i] + 1,
                                      &indicators[i]);
            } else {
                if (size == 0) size = SQLULEN(std::max<qsizetype>(1, texts[i].size()));
                // ODBC counts bytes here but characters in the column size: "abc" has size 3,
                // indicator 6 and, with its terminator, a buffer of 8.
                indicators[i] = SQLLEN(texts[i].size() * 2);
                rc = SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType, size, digits,
                                      static_cast<SQLPOINTER>(texts[i].data()), indicators[i] + 2,
                                      &indicators[i]);
            }
        }
        if (rc == SQL_ERROR) fail(SQL_HANDLE_STMT, st.get(), sql);
    }
    SQLRETURN rc = SQLExecute(st.get());
    if (rc == SQL_ERROR) fail(SQL_HANDLE_STMT, st.get(), sql);
    // SQLExecute gives SQL_NO_DATA for an UPDATE or DELETE that met no row. When a scalar is
    // wanted, the results after it are still looked through.
    if (rc == SQL_NO_DATA && !scalar) return 0;
    SQLLEN n = 0;
    if (rc != SQL_NO_DATA) SQLRowCount(st.get(), &n);
    // A value the statement selects after its change (the new row's identity); with NOCOUNT on,
    // it is the first result.
    auto take = [&] {
        SQLSMALLINT columns = 0;
        SQLNumResultCols(st.get(), &columns);
        if (columns > 0 && SQL_SUCCEEDED(SQLFetch(st.get())))
            *scalar = columnText(st.get(), 1).value_or(QString());
    };
    if (scalar && rc != SQL_NO_DATA) take();
    // An INSERT can yield a count without columns first, so the SELECT's value comes with
    // SQLMoreResults. A NULL value is stored as an empty string, which also ends the search.
    while (scalar && !*scalar && (rc = SQLMoreResults(st.get())) != SQL_NO_DATA) {
        if (rc == SQL_ERROR) fail(SQL_HANDLE_STMT, st.get(), sql);
        take();
    }
    return long(n);
}

// ---- transactions ----

void OdbcConnection::transaction(Translated::Kind kind, Run* state) {
    // Without a state (beginTrans and its like) a failure is thrown; with one (a transaction
    // statement inside a batch) it joins the batch's errors and the call returns false.
    auto attempt = [&](auto&& call) {
        if (SQL_SUCCEEDED(call())) return true;
        auto errors = errorsOf(SQL_HANDLE_DBC, dbc_.get(), {});
        if (!state) throw BackendFailure{std::move(errors)};
        state->result.errors.insert(state->result.errors.end(), errors.begin(), errors.end());
        return false;
    };
    auto autocommit = [&](bool on) {
        return SQLSetConnectAttrW(dbc_.get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                  0);
    };
    // NestTransaction gets `kind`, level_ and four actions: begin, commit, roll back, report an
    // error. ODBC has no begin call; with autocommit off, the next statement starts a transaction,
    // and turning it on again afterwards returns to one transaction per statement.
    sqlite::NestTransaction(
        kind, level_,
        {[&] { return attempt([&] { return autocommit(false); }); },
         [&] {
             // A failed commit leaves autocommit off, because in ODBC switching it on commits what
             // is pending.
             if (!attempt([&] { return SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_COMMIT); })) return false;
             autocommit(true);
             return true;
         },
         [&] {
             // The server does not take back the identity values a rolled-back transaction used.
             std::vector<std::vector<QString>> used;
             // Read before the rollback, while the used values are still visible. SQLite creates
             // this table with the first AUTOINCREMENT table, so without one the query fails and
             // the list stays empty.
             if (dialect_ == Dialect::Sqlite) try {
                     used = queryTexts(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
                 } catch (const BackendFailure&) {
                 }
             attempt([&] { return SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK); });
             autocommit(true);
             // Puts back a missing row, then raises a lower value. If the sequence stood at 7 and
             // the transaction used up to 10, the rollback restores 7 and the UPDATE makes it 10,
             // so the next row gets 11.
             for (const auto& row : used) {
                 if (row.size() != 2) continue;
                 QString name = row[0];
                 name.replace(u'\'', QLatin1String("''"));
                 const QString seq = QString::number(row[1].toLongLong());
                 try {
                     // The two-argument arg fills both places in one go, so a %2 inside a table's
                     // name is not filled in as well.
                     queryTexts(
                         QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT '%1', %2 WHERE NOT "
                                        "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = '%1')")
                             .arg(name, seq));
                     queryTexts(
                         QStringLiteral("UPDATE sqlite_sequence SET seq = %2 WHERE name = '%1' AND seq < %2")
                             .arg(name, seq));
                 } catch (const BackendFailure&) {
                 }
             }
         },
         [&](const ProviderError& e) {
             if (!state) throw BackendFailure{{e}};
             state->result.errors.push_back(e);
         }});
}

void OdbcConnection::beginTrans() {
    transaction(Translated::Kind::Begin, nullptr);
}
void OdbcConnection::commitTrans() {
    transaction(Translated::Kind::Commit, nullptr);
}
void OdbcConnection::rollbackTrans() {
    transaction(Translated::Kind::Rollback, nullptr);
}

// Asking for the current database, in whatever case, does nothing; it is also the one request
// SQLite accepts. After a switch the cached keys and columns are dropped, since the same table
// name may stand for another table there.
void OdbcConnection::setDatabase(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.compare(database_, Qt::CaseInsensitive) == 0) return;
    if (dialect_ == Dialect::Sqlite) throw BackendFailure{{sqlite::NoSuchDatabase(wanted)}};
    if (!SQL_SUCCEEDED(SQLSetConnectAttrW(dbc_.get(), SQL_ATTR_CURRENT_CATALOG,
                                          const_cast<SQLWCHAR*>(wide(wanted)), SQL_NTS)))
        fail(SQL_HANDLE_DBC, dbc_.get(), {});
    database_ = wanted;
    keys_.clear();
    catalog_.clear();
}

// ---- schema knowledge (the SQLite road) ----

void OdbcConnection::refreshSchema() {
    QString version;
    try {
        const auto rows = queryTexts(QStringLiteral("PRAGMA schema_version"));
        if (!rows.empty() && !rows.front().empty()) version = rows.front().front();
    } catch (const BackendFailure&) {
    }
    if (version.isEmpty() || version != schemaVersion_) {
        schema_.clear();
        keys_.clear();
        catalog_.clear();
        schemaVersion_ = version;
    }
}

// A table that is not found comes back with an empty name instead of an error. The name is looked
// up without regard to case, and the spelling stored in the database is used from there on.
TableSchema OdbcConnection::readTable(const QString& plain) {
    TableSchema schema;
    QString literal = plain;
    literal.replace(u'\'', QLatin1String("''"));
    try {
        const auto found = queryTexts(
            QStringLiteral(
                "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name = '%1' "
                "COLLATE NOCASE")
                .arg(literal));
        if (!found.empty() && found.front().size() == 2) {
            schema.name = found.front()[0];
            schema.isView = found.front()[1] == QLatin1String("view");
            QString quoted = schema.name;
            quoted.replace(u'\'', QLatin1String("''"));
            for (const auto& row :
                 queryTexts(QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info('%1')")
                                .arg(quoted)))
                if (row.size() == 3)
                    schema.columns.push_back(
                        TableColumn{row[0], row[1], sqlite::ParseDeclaredType(row[1]), false, row[2]});
        }
    } catch (const BackendFailure&) {
    }
    return schema;
}

// The underscore is a wildcard in LIKE; escaped, the filter drops SQLite's own sqlite_ tables but
// keeps one named "sqlitedata".
std::vector<QString> OdbcConnection::readTableNames() {
    std::vector<QString> names;
    try {
        for (const auto& row : queryTexts(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                 "'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
            if (!row.empty()) names.push_back(row.front());
    } catch (const BackendFailure&) {
    }
    return names;
}

// ---- catalog functions ----

QStringList OdbcConnection::keyColumns(const QString& tableName) {
    // Cached under the case-folded name, an empty answer included, until the schema or the
    // database changes.
    const QString key = tableName.toCaseFolded();
    if (auto it = keys_.find(key); it != keys_.end()) return *it;
    std::vector<std::pair<int, QString>> found;
    StmtHandle st = newStatement();
    if (SQL_SUCCEEDED(catalog(st.get(), Catalog::PrimaryKeys, tableName))) {
        while (SQL_SUCCEEDED(SQLFetch(st.get()))) {
            // In SQLPrimaryKeys' rows column 4 is the key column's name and 5 its place in the
            // key. Sorting the pairs puts a composite key in its declared order, whatever order
            // the driver returned.
            const std::optional<QString> name = columnText(st.get(), 4);
            const std::optional<QString> sequence = columnText(st.get(), 5);
            if (name) found.emplace_back(sequence.value_or(QString()).toInt(), *name);
        }
    }
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto& f : found) names << f.second;
    keys_.insert(key, names);
    return names;
}

// Cached like keyColumns; an empty list makes updatableTable refuse the table.
QStringList OdbcConnection::catalogColumns(const QString& tableName) {
    const QString key = tableName.toCaseFolded();
    if (auto it = catalog_.find(key); it != catalog_.end()) return *it;
    QStringList names;
    StmtHandle st = newStatement();
    if (SQL_SUCCEEDED(catalog(st.get(), Catalog::Columns, tableName))) {
        while (SQL_SUCCEEDED(SQLFetch(st.get()))) {
            if (const std::optional<QString> name = columnText(st.get(), 4)) names << *name;
        }
    }
    catalog_.insert(key, names);
    return names;
}

// Decides whether a result can be changed and returns its table's name, or an empty string. It
// also rewrites `columns`: base names remain just on those matched to the table, and whereRow
// picks its columns by them.
QString OdbcConnection::updatableTable(const QString& sql, std::vector<ado::ColumnInfo>& columns) {
    // One table, maybe with an alias and a lock hint, and nothing joined to it.
    static const QString name = QStringLiteral(R"re((?:\[[^\]]+\]|"[^"]+"|[\w@#$]+))re");
    // After the table come at most an alias and a WITH hint, then the end, WHERE, ORDER or GROUP;
    // a comma or a joined table breaks the match. The negative lookahead keeps WHERE and its like
    // from being read as an alias.
    static const QRegularExpression single(
        QStringLiteral(
            R"re(^\s*SELECT\b.*?\bFROM\s+(%1(?:\s*\.\s*%1)*)(?:\s+(?:AS\s+)?(?!WHERE\b|ORDER\b|GROUP\b|WITH\b|HAVING\b)\w+)?\s*(?:WITH\s*\([^)]*\)\s*)?(?:$|WHERE\b|ORDER\b|GROUP\b))re")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto clear = [&] {
        for (ado::ColumnInfo& c : columns) c.baseTable.clear(), c.baseColumn.clear();
        return QString();
    };
    static const QRegularExpression from(QStringLiteral(R"re(\bFROM\b)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = single.match(sql);
    if (!m.hasMatch() || !sqlite::RowsStandForTableRows(sql)) return clear();
    int froms = 0;  // the table found must be the first FROM's, not a derived table's
    // The lazy pattern may slide on to a later FROM. In "SELECT * FROM a, (SELECT * FROM b WHERE x
    // = 1) c" it finds b, but two FROMs stand before that name, so the result is refused.
    for (auto it = from.globalMatch(sql.left(m.capturedStart(1))); it.hasNext(); it.next()) ++froms;
    if (froms > 1) return clear();
    QString tableName = sqlite::PlainName(m.captured(1));
    if (dialect_ == Dialect::Sqlite) {
        const TableSchema* t = schema_.table(tableName);
        if (!t || t->isView) return clear();
        tableName = t->name;
    }
    const QStringList known = catalogColumns(tableName);
    if (known.isEmpty()) return clear();
    bool any = false;
    for (ado::ColumnInfo& c : columns) {
        // The driver may name another table or none; without a base column the displayed name is
        // tried. `wanted` has to be taken before the fields are cleared.
        const bool otherTable =
            !c.baseTable.isEmpty() && c.baseTable.compare(tableName, Qt::CaseInsensitive) != 0;
        const QString wanted = c.baseColumn.isEmpty() ? c.name : c.baseColumn;
        c.baseTable.clear();
        c.baseColumn.clear();
        if (otherTable) continue;
        for (const QString& k : known)
            if (k.compare(wanted, Qt::CaseInsensitive) == 0) {
                c.baseTable = tableName;
                c.baseColumn = k;
                any = true;
                break;
            }
    }
    return any ? tableName : QString();
}

// With type "varchar" and size 50, a table declaring varchar(20) and varchar(50) columns yields
// the second: the first differs in size and is kept as fallback. Decimals are compared by
// precision, and a declaration without a size matches by name alone. If no name matches, the
// driver's own type name is returned.
QString OdbcConnection::aliasedDeclaration(const TableSchema& t, const QString& typeName, SQLULEN size) {
    const QString base = typeName.trimmed().toLower();
    if (base.isEmpty()) return {};
    QString fallback;
    for (const TableColumn& c : t.columns) {
        const QString declared = c.declared.trimmed().toLower();
        const QString name = declared.section(u'(', 0, 0).trimmed();
        if (name != base) continue;
        const DeclaredType d = sqlite::ParseDeclaredType(c.declared);
        const bool sized = declared.contains(u'(');
        if (!sized || (d.kind == ValueKind::Decimal ? d.precision == int(size) : d.definedSize == long(size)))
            return c.declared;
        if (fallback.isEmpty()) fallback = c.declared;
    }
    return fallback.isEmpty() ? typeName : fallback;
}

QString OdbcConnection::quoteName(const QString& name) const {
    if (dialect_ == Dialect::SqlServer) {
        // A closing bracket is doubled inside: a]b becomes [a]]b].
        QString q = name;
        q.replace(u']', QLatin1String("]]"));
        return u'[' + q + u']';
    }
    return sqlite::QuotedName(name);
}

// Builds the condition that finds a row by its original values and appends them to `params`.
// Markers are matched by position, so a caller with SET values must have added them before.
// `columns` and row.original share one index.
QString OdbcConnection::whereRow(const QString& tableName, const std::vector<ado::ColumnInfo>& columns,
                                 const RowRef& row, std::vector<Param>& params) {
    // The table's key finds the row; without a key every comparable column does.
    const QStringList keys = keyColumns(tableName);
    std::vector<std::size_t> chosen;
    for (const QString& k : keys) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].baseColumn.compare(k, Qt::CaseInsensitive) == 0 &&
                columns[i].baseTable.compare(tableName, Qt::CaseInsensitive) == 0) {
                chosen.push_back(i);
                break;
            }
    }
    // A key column that the SELECT left out makes the key unusable, so the condition falls back to
    // the comparable columns. With none left, the row counts as not found.
    if (keys.isEmpty() || chosen.size() != std::size_t(keys.size())) {
        chosen.clear();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].baseColumn.isEmpty() ||
                columns[i].baseTable.compare(tableName, Qt::CaseInsensitive) != 0)
                continue;
            // SQL Server cannot compare text, ntext and image columns.
            if (dialect_ != Dialect::Sqlite && (IsLong(columns[i].type) || columns[i].type == adBinary))
                continue;
            chosen.push_back(i);
        }
    }
    if (chosen.empty()) sqlite::ThrowRowNotFound();
    QStringList conditions;
    for (std::size_t i : chosen) {
        const Variant& v = i < row.original.size() ? row.original[i] : Variant::Null();
        // In SQL "= NULL" is not true for a row, so a null becomes IS NULL and takes no parameter.
        // An original value missing from the row is treated as null.
        if (v.isNull() || v.isEmpty()) {
            conditions << quoteName(columns[i].baseColumn) + QLatin1String(" IS NULL");
        } else {
            conditions << quoteName(columns[i].baseColumn) + QLatin1String(" = ?");
            params.push_back(Param{v, columns[i].type});
        }
    }
    return conditions.join(QLatin1String(" AND "));
}

// Names the identity column on SQL Server, where a table has at most one. Other dialects and a
// failed catalog query give nothing, and callers then go on without an identity.
std::optional<QString> OdbcConnection::identityColumn(const QString& tableName) {
    if (dialect_ != Dialect::SqlServer) return std::nullopt;
    QString literal = tableName;
    literal.replace(u'\'', QLatin1String("''"));
    try {
        const auto rows = queryTexts(
            QStringLiteral("SELECT name FROM sys.identity_columns WHERE object_id = OBJECT_ID(N'%1')")
                .arg(literal));
        if (!rows.empty() && !rows.front().empty() && !rows.front().front().isEmpty())
            return rows.front().front();
    } catch (const BackendFailure&) {
    }
    return std::nullopt;
}

// ---- row changes of updatable recordsets ----

namespace {

// Returns the values converted to their columns' types and fills `types` in step with them.
// Conversion comes before the change is sent, so one unsuitable value stops it before the row is
// touched. A column not found among `columns` is typed as text.
std::vector<Variant> convertValues(const std::vector<ado::ColumnInfo>& columns,
                                   const std::vector<ColumnValue>& values, std::vector<long>& types) {
    std::vector<Variant> out;
    try {
        for (const ColumnValue& v : values) {
            long type = adVarWChar;
            for (const ado::ColumnInfo& c : columns)
                if (c.baseColumn.compare(v.column, Qt::CaseInsensitive) == 0) {
                    type = c.type;
                    break;
                }
            types.push_back(type);
            out.push_back(ToColumnType(v.value, type));
        }
    } catch (const VbError&) {
        sqlite::ThrowMultipleStepError();
    }
    return out;
}

}  // namespace

// Returns the new row's identity or rowid, the value readRow looks a row up by; engines other than
// SQLite and SQL Server give nothing. On SQLite the rowid is returned even for a table without an
// identity column, and identity_ is told which case it was.
std::optional<std::int64_t> OdbcConnection::insertRow(const QString& tableName,
                                                      const std::vector<ado::ColumnInfo>& columns,
                                                      const std::vector<ColumnValue>& values) {
    std::vector<long> types;
    const std::vector<Variant> converted = convertValues(columns, values, types);
    const sqlite::NameQuoter quote = [this](const QString& name) { return quoteName(name); };
    const QString sql = sqlite::InsertSql(tableName, values, quote);
    std::vector<Param> params;
    for (std::size_t i = 0; i < values.size(); ++i) params.push_back(Param{converted[i], types[i]});
    std::optional<QString> identity;
    if (dialect_ == Dialect::SqlServer && identityColumn(tableName)) {
        // In the same batch, so that a trigger's own inserts do not count.
        runParams(sql + QLatin1String("; SELECT CAST(SCOPE_IDENTITY() AS bigint)"), params, &identity);
    } else {
        runParams(sql, params);
        if (dialect_ != Dialect::Sqlite) return std::nullopt;
        const auto rows = queryTexts(QStringLiteral("SELECT last_insert_rowid()"));
        if (!rows.empty() && !rows.front().empty()) identity = rows.front().front();
        if (identity)
            identity_.inserted(!sqlite::IdentityColumn(schema_.lookup(), tableName).isEmpty(), 1,
                               identity->toLongLong());
    }
    bool ok = false;
    // A NULL from SCOPE_IDENTITY arrives as an empty string, fails to parse and so gives no
    // identity.
    const qlonglong id = identity ? identity->toLongLong(&ok) : 0;
    return ok ? std::optional<std::int64_t>(id) : std::nullopt;
}

void OdbcConnection::updateRow(const QString& tableName, const std::vector<ado::ColumnInfo>& columns,
                               const RowRef& row, const std::vector<ColumnValue>& values) {
    if (values.empty()) return;
    std::vector<long> types;
    const std::vector<Variant> converted = convertValues(columns, values, types);
    std::vector<Param> params;
    QStringList sets;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sets << quoteName(values[i].column) + QLatin1String(" = ?");
        params.push_back(Param{converted[i], types[i]});
    }
    const QString where = whereRow(tableName, columns, row, params);
    const QString table = quoteName(tableName);
    QString sql;
    // Without a key, duplicate rows meet the same condition. SQLite picks one rowid in a subquery,
    // as UPDATE with LIMIT is not in its default build, and SQL Server uses TOP (1).
    if (dialect_ == Dialect::Sqlite)
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid IN (SELECT rowid FROM %1 WHERE %3 LIMIT 1)")
                  .arg(table, sets.join(QLatin1String(", ")), where);
    else if (dialect_ == Dialect::SqlServer)
        sql = QStringLiteral("UPDATE TOP (1) %1 SET %2 WHERE %3")
                  .arg(table, sets.join(QLatin1String(", ")), where);
    else
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1String(", ")), where);
    // A count of 0 means that the row was deleted, or a compared value changed, after it was read.
    if (runParams(sql, params) == 0) sqlite::ThrowRowNotFound();
}

// Takes the same road as updateRow, with the same limit of one row on SQLite and SQL Server; the
// parameters are whereRow's alone.
void OdbcConnection::deleteRow(const QString& tableName, const std::vector<ado::ColumnInfo>& columns,
                               const RowRef& row) {
    std::vector<Param> params;
    const QString where = whereRow(tableName, columns, row, params);
    const QString table = quoteName(tableName);
    QString sql;
    if (dialect_ == Dialect::Sqlite)
        sql = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                  .arg(table, where);
    else if (dialect_ == Dialect::SqlServer)
        sql = QStringLiteral("DELETE TOP (1) FROM %1 WHERE %2").arg(table, where);
    else
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
    if (runParams(sql, params) == 0) sqlite::ThrowRowNotFound();
}

// Reads one row again by rowid or identity; nothing comes back when there is no such key or row.
// Going through runText types the values by the same rules as those of an opened recordset.
std::optional<std::vector<Variant>> OdbcConnection::readRow(const QString& tableName,
                                                            const std::vector<ado::ColumnInfo>& columns,
                                                            std::int64_t rowId) {
    QString key;
    if (dialect_ == Dialect::Sqlite) {
        key = QStringLiteral("rowid");
    } else if (auto identity = identityColumn(tableName)) {
        key = quoteName(*identity);
    } else {
        return std::nullopt;
    }
    const QStringList exprs =
        sqlite::RowFieldsSql(tableName, columns, [this](const QString& name) { return quoteName(name); });
    if (exprs.isEmpty()) return std::nullopt;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(exprs.join(u','), quoteName(tableName), key, QString::number(rowId));
    Run state;
    runText(sql, sql, state);
    // runText collects errors instead of throwing them, so they are thrown here.
    if (!state.result.errors.empty()) throw BackendFailure{state.result.errors};
    if (!state.result.cursor) return std::nullopt;
    std::vector<Variant> values;
    if (!state.result.cursor->fetch(values, nullptr)) return std::nullopt;
    return values;
}

// ---- schema rowsets ----

std::unique_ptr<BackendCursor> OdbcConnection::openSchema(long schema,
                                                          const std::vector<Variant>& restrictions) {
    // The restrictions stand by position: catalog, owner, table, and fourth the table type for
    // adSchemaTables or the column name for adSchemaColumns.
    QString catalog, owner, tableName, extra;
    const bool byCatalog = sqlite::SchemaRestriction(restrictions, 0, &catalog);
    const bool byOwner = sqlite::SchemaRestriction(restrictions, 1, &owner);
    const bool byTable = sqlite::SchemaRestriction(restrictions, 2, &tableName);
    const bool byExtra = sqlite::SchemaRestriction(restrictions, 3, &extra);
    if (schema != adSchemaTables && schema != adSchemaColumns) sqlite::ThrowNotCapable();
    const bool sqliteRoad = dialect_ == Dialect::Sqlite;
    if (sqliteRoad) refreshSchema();
    // The catalog functions; SQLite's driver matches names exactly, so it is asked for all.
    QString pattern;
    if (byTable) {
        pattern = tableName.trimmed();
        // SQLite is asked for the name as the schema spells it. An unknown table leaves the
        // pattern empty, which would list everything, so the rows are cleared further down.
        if (sqliteRoad) {
            const TableSchema* t = schema_.table(pattern);
            if (!t) pattern.clear();
            pattern = t ? t->name : QString();
        }
    }
    StmtHandle st = newStatement();
    const SQLRETURN rc =
        this->catalog(st.get(), schema == adSchemaTables ? Catalog::Tables : Catalog::Columns, pattern);
    if (rc == SQL_ERROR) fail(SQL_HANDLE_STMT, st.get(), {});
    std::vector<std::vector<QString>> raw;
    // Kept beside the texts, which show NULL and an empty string alike.
    std::vector<std::vector<bool>> nulls;
    SQLSMALLINT count = 0;
    SQLNumResultCols(st.get(), &count);
    while (SQL_SUCCEEDED(SQLFetch(st.get()))) {
        std::vector<QString> row;
        std::vector<bool> isNull;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
            const std::optional<QString> value = columnText(st.get(), c);
            isNull.push_back(!value);
            row.push_back(value.value_or(QString()));
        }
        raw.push_back(std::move(row));
        nulls.push_back(std::move(isNull));
    }
    st.reset();
    if (byTable && pattern.isEmpty() && sqliteRoad) raw.clear();

    // Drivers may leave catalog and owner blank. The filled-in values serve the filter as well as
    // the output, so a restriction to dbo also works on SQLite.
    auto catalogOf = [&](const std::vector<QString>& r) { return r[0].isEmpty() ? database_ : r[0]; };
    auto ownerOf = [&](const std::vector<QString>& r) {
        return r[1].isEmpty() && (sqliteRoad || dialect_ == Dialect::SqlServer) ? QStringLiteral("dbo")
                                                                                : r[1];
    };
    // The rows are filtered again here, because SQLTables and SQLColumns read the name as a
    // pattern: order_items could also bring orderXitems. Fields 0 to 3 are catalog, owner, table,
    // and type or column name.
    auto keep = [&](const std::vector<QString>& r) {
        if (r.size() < 4) return false;
        if (sqliteRoad && r[2].startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) return false;
        if (byCatalog && catalogOf(r).compare(catalog.trimmed(), Qt::CaseInsensitive) != 0) return false;
        if (byOwner && ownerOf(r).compare(owner, Qt::CaseInsensitive) != 0) return false;
        if (byTable && r[2].compare(tableName, Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    std::vector<std::vector<Variant>> rows;
    if (schema == adSchemaTables) {
        for (const auto& r : raw) {
            if (!keep(r)) continue;
            const QString type = r[3].toUpper();
            if (byExtra && type.compare(extra, Qt::CaseInsensitive) != 0) continue;
            rows.push_back(sqlite::TablesRowsetRow(catalogOf(r), ownerOf(r), r[2], type));
        }
        return std::make_unique<MemoryCursor>(sqlite::TablesRowsetColumns(), std::move(rows));
    }
    QHash<QString, int> ordinals;
    for (std::size_t n = 0; n < raw.size(); ++n) {
        const auto& r = raw[n];
        if (r.size() < 13 || !keep(r)) continue;
        // The seventeenth field is the driver's ordinal position; without it the columns are
        // counted per table. The count comes before the column restriction, so a table's third
        // column keeps 3 when asked for alone.
        const int ordinal = r.size() >= 17 && !nulls[n][16] ? r[16].toInt() : ++ordinals[r[2].toCaseFolded()];
        if (byExtra && r[3].compare(extra, Qt::CaseInsensitive) != 0) continue;
        DeclaredType d;
        QString declared;
        if (sqliteRoad)
            if (const TableSchema* t = schema_.table(r[2]))
                if (const TableColumn* c = t->column(r[3])) declared = c->declared;
        // Counted from 0, the fields used are data type (4), type name (5), size (6) and decimal
        // digits (8).
        if (declared.isEmpty())
            declared = DeclaredFromSql(SQLSMALLINT(r[4].toInt()), r[5], SQLULEN(r[6].toULongLong()),
                                       SQLSMALLINT(r[8].toInt()));
        d = sqlite::ParseDeclaredType(declared);
        // Field 12 is the column's default; NULL and an empty text both mean there is none.
        const bool hasDefault = !nulls[n][12] && !r[12].isEmpty();
        rows.push_back(sqlite::ColumnsRowsetRow(catalogOf(r), ownerOf(r), r[2], r[3], ordinal,
                                                hasDefault ? std::optional<QString>(r[12]) : std::nullopt,
                                                r[10].toInt() != SQL_NO_NULLS, d));
    }
    return std::make_unique<MemoryCursor>(sqlite::ColumnsRowsetColumns(), std::move(rows));
}

}  // namespace vb::odbc
