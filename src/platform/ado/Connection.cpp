/*
 * Opens a session on the embedded SQLite engine or through ODBC, and passes statements,
 * transactions and schema requests to it. What belongs to the open session sits in a core shared
 * with the recordsets it produces, while the connection text, timeouts and cursor location stay in
 * the connection and outlive a close. Engine failures arrive as BackendFailure and go to the
 * core's raise. Execute, the transaction calls and OpenSchema check the core before they touch the
 * engine.
 */
#include "Connection.h"

#include "ConnectionCore.h"
#include "ConnectionText.h"
#include "OdbcBackend.h"
#include "SqliteBackend.h"
#include "SqliteConnection.h"
#include "VbError.h"

namespace vb::ado {

namespace {

constexpr const char* kSource = "ADODB.Connection";
constexpr long kNoTransaction = -2147168242;

}  // namespace

// A closed core exists from the start, so State and Errors work before the first Open.
Connection::Connection() : core_(std::make_shared<ConnectionCore>()) {
    core_->errors = std::make_shared<ado::Errors>();
}

Connection::~Connection() = default;

long Connection::State() const {
    return core_->open ? adStateOpen : adStateClosed;
}

ado::Errors& Connection::Errors() {
    return *core_->errors;
}

QString Connection::Provider() const {
    const QString p = ConnectionText::Parse(connectionString_).provider();
    return p.isEmpty() ? QStringLiteral("MSDASQL") : p;
}

void Connection::SetConnectionString(const QString& text) {
    if (core_->open) RaiseAdo(errnum::ObjectOpen, kSource);
    connectionString_ = text;
}

// A non-empty argument wins over the stored text, and an empty connection string reuses the text
// set earlier. The new core replaces the old one only after the engine has opened, so a failed
// open leaves the connection closed, though the new text is already stored.
void Connection::Open(const QString& connectionString, const QString& user, const QString& password, long) {
    if (core_->open) RaiseAdo(errnum::ObjectOpen, kSource);
    if (!connectionString.isEmpty()) connectionString_ = connectionString;
    const ConnectionText text = ConnectionText::Parse(connectionString_);
    OpenParams params;
    params.provider = text.provider();
    params.server = text.server();
    params.database = text.database();
    params.user = user.isEmpty() ? text.user() : user;
    params.password = password.isEmpty() ? text.password() : password;
    params.connectTimeout = text.connectTimeout(int(connectionTimeout_));

    // Recordsets of an earlier session keep their own core; this session starts a new one.
    auto core = std::make_shared<ConnectionCore>();
    // The error list carries over, so a reference obtained from Errors() stays valid across
    // sessions and also shows why an open failed.
    core->errors = core_->errors;
    try {
        if (text.isEmbedded()) {
            core->backend = sqlite::OpenBackend(params);
        } else {
            // Real servers (and ODBC texts) go through the driver manager.
            for (const auto& item : text.items()) params.items.emplace_back(item.first, item.second);
            core->backend = odbc::OpenBackend(params);
            if (!core->backend) RaiseAdo(3706, kSource);
        }
    } catch (const BackendFailure& f) {
        // The call must not return, because the backend is still null here and is used right after
        // the catch.
        core->raise(f);
    }
    core->backend->setCommandTimeout(int(commandTimeout_));
    core->open = true;
    core_ = std::move(core);
}

// The core is marked closed rather than replaced, so recordsets sharing it see the close too. The
// engine object is destroyed here, and a later Open builds a fresh core.
void Connection::Close() {
    if (!core_->open) RaiseAdo(errnum::ObjectClosed, kSource);
    core_->open = false;
    core_->dropped = false;
    core_->failCount = 0;
    core_->backend.reset();
}

std::shared_ptr<Recordset> Connection::Execute(const QString& commandText, long* recordsAffected, long) {
    core_->check();
    if (commandText.trimmed().isEmpty())
        core_->raise(BackendFailure{
            {ProviderError{-2147217908, QStringLiteral("Command text was not set for the command object."),
                           QStringLiteral("Microsoft OLE DB Provider for SQL Server"), QString(), 0}}});
    ExecResult result;
    try {
        // Passing false asks for a result whose rows will not be changed through it.
        result = core_->backend->execute(commandText, false);
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
    // Statements that failed inside a batch do not throw; their entries come back beside the
    // result and are recorded here.
    core_->record(result.errors);
    if (recordsAffected) *recordsAffected = result.recordsAffected;
    return Recordset::FromResult(core_, std::move(result.cursor), commandText, cursorLocation_);
}

long Connection::BeginTrans() {
    core_->check(errnum::ObjectClosed);
    try {
        core_->backend->beginTrans();
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
    // Read after the begin, so the level includes the transaction just started.
    return core_->backend->transactionLevel();
}

void Connection::CommitTrans() {
    core_->check(errnum::ObjectClosed);
    // With no transaction running, the error is raised here and the engine is never asked to
    // commit.
    if (core_->backend->transactionLevel() == 0) RaiseAdo(kNoTransaction, kSource);
    try {
        core_->backend->commitTrans();
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
}

void Connection::RollbackTrans() {
    core_->check(errnum::ObjectClosed);
    if (core_->backend->transactionLevel() == 0) RaiseAdo(kNoTransaction, kSource);
    try {
        core_->backend->rollbackTrans();
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
}

void Connection::SetConnectionTimeout(long seconds) {
    if (core_->open) RaiseAdo(errnum::ObjectOpen, kSource);
    if (seconds < 0) RaiseAdo(3001, kSource);
    connectionTimeout_ = seconds;
}

void Connection::SetCommandTimeout(long seconds) {
    if (seconds < 0) RaiseAdo(3001, kSource);
    commandTimeout_ = seconds;
    // An open engine gets the new limit at once; otherwise the stored value is applied by the next
    // Open.
    if (core_->open && core_->backend) core_->backend->setCommandTimeout(int(seconds));
}

void Connection::SetCursorLocation(long location) {
    if (location != adUseClient && location != adUseServer && location != 1) RaiseAdo(3001, kSource);
    cursorLocation_ = location;
}

QString Connection::DefaultDatabase() const {
    // The engine is asked while open because SetDefaultDatabase may have moved away from the
    // database named in the text.
    if (core_->open && core_->backend) return core_->backend->database();
    return ConnectionText::Parse(connectionString_).database();
}

void Connection::SetDefaultDatabase(const QString& name) {
    core_->check();
    try {
        core_->backend->setDatabase(name);
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
}

void Connection::SetIsolationLevel(long level) {
    isolationLevel_ = level;
}

std::shared_ptr<Recordset> Connection::OpenSchema(long schema, const std::vector<Variant>& restrictions) {
    core_->check(errnum::ObjectClosed);
    std::unique_ptr<BackendCursor> cursor;
    try {
        cursor = core_->backend->openSchema(schema, restrictions);
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
    // The rowset comes from no statement, hence the empty text, and it uses a client cursor
    // whatever CursorLocation says.
    return Recordset::FromResult(core_, std::move(cursor), QString(), adUseClient);
}

// Null when closed or when the engine is not SQLite. The cast checks the engine first, because
// nativeHandle() returns an untyped pointer whose meaning depends on it. Close destroys the
// engine, so the handle must not be kept beyond that.
sqlite3* NativeSqliteHandle(Connection& connection) {
    if (!connection.core_->open) return nullptr;
    auto* engine = dynamic_cast<sqlite::SqliteConnection*>(connection.core_->backend.get());
    return engine ? static_cast<sqlite3*>(engine->nativeHandle()) : nullptr;
}

}  // namespace vb::ado
