#include "SqliteConnection.h"

#include "KeyPaging.h"
#include "RowChangeSql.h"
#include "SchemaRowsets.h"
#include "SqlServerErrors.h"
#include "SqliteBackend.h"
#include "SqliteCursor.h"
#include "TransactionNesting.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vb::sqlite {

using namespace vb::ado;

struct SqliteConnection::Run {
    ExecResult result;
    bool updatable = false;
    QStringList columnTypes;                     // of the statement being run
    std::vector<Translated::Deferred> deferred;  // its conversions left to the reader
};

namespace {

// The identity values handed out so far, table by table: the server does not take them back
// when a transaction rolls back, SQLite does.
std::vector<std::pair<QByteArray, sqlite3_int64>> identitiesUsed(sqlite3* db) {
    std::vector<std::pair<QByteArray, sqlite3_int64>> out;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, seq FROM sqlite_sequence", -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return out;
    }
    Statement st(raw);
    while (sqlite3_step(raw) == SQLITE_ROW)
        out.emplace_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))),
                         sqlite3_column_int64(raw, 1));
    return out;
}

// Puts back the identity values the rollback took back, in one write: a rollback that took
// none back writes nothing, so it never waits for another program's lock.
void keepIdentities(sqlite3* db, const std::vector<std::pair<QByteArray, sqlite3_int64>>& used,
                    const std::vector<std::pair<QByteArray, sqlite3_int64>>& left) {
    std::vector<std::pair<QByteArray, sqlite3_int64>> lost;
    for (const auto& entry : used) {
        const auto kept =
            std::find_if(left.begin(), left.end(), [&](const auto& l) { return l.first == entry.first; });
        if (kept == left.end() || kept->second < entry.second) lost.push_back(entry);
    }
    if (lost.empty()) return;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM "
            "sqlite_sequence WHERE name = ?1)",
            -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    Statement insert(raw);
    raw = nullptr;
    if (sqlite3_prepare_v2(db, "UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2", -1, &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    Statement update(raw);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    for (const auto& [name, seq] : lost) {
        for (sqlite3_stmt* st : {insert.get(), update.get()}) {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, seq);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString firstKeyword(const QByteArray& sql) {
    qsizetype i = 0;
    while (i < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[i]))) ++i;
    qsizetype j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    return QString::fromLatin1(sql.mid(i, j - i)).toUpper();
}

bool onlyBlanks(const char* p, const char* end) {
    for (; p < end; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') return false;
    return true;
}

// The same SELECT with the row identity as an extra first column; nullopt when it cannot carry one.
// SQLite would still hand out some row's identity for a grouped or united row, and a Delete on it
// would remove an arbitrary line.
std::optional<QByteArray> withRowId(const QByteArray& sql) {
    static const QRegularExpression head(QStringLiteral(R"re(^\s*SELECT\s+(?!ALL\b))re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(sql);
    const auto m = head.match(text);
    if (!m.hasMatch() || !RowsStandForTableRows(text)) return std::nullopt;
    return (text.left(m.capturedEnd()) + QLatin1String("rowid AS __vq_rowid, ") + text.mid(m.capturedEnd()))
        .toUtf8();
}

BackendFailure damagedFile(const QString& database, const QString& file) {
    return BackendFailure{{ServerError(
        926, QStringLiteral("Database '%1' cannot be opened: its file is damaged or is not a database (%2).")
                 .arg(database, file))}};
}

// Whether the file can serve as a database before anything reads it: a file that is no database,
// or shorter than its own header says (truncated), fails every statement, and a file another
// program holds locked for writing keeps every reader waiting. Either is said once, here.
// False: a file this program may only read could not be read (its log cannot be made beside it).
bool checkUsable(sqlite3* db, const QString& file, const QString& database) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &raw, nullptr);
    Statement st(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(raw);
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw BackendFailure{{ProviderError{
            errnum::ProviderFailure,
            QStringLiteral("Database '%1' cannot be read: another program holds it locked for writing (%2).")
                .arg(database, file),
            ProviderSource(), QStringLiteral("HY000"), 1222}}};
    if (rc != SQLITE_ROW) {
        if (sqlite3_db_readonly(db, "main") == 1) return false;
        throw damagedFile(database, file);
    }
    const qint64 pages = sqlite3_column_int64(raw, 0);
    st.reset();
    raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &raw, nullptr) != SQLITE_OK)
        throw damagedFile(database, file);
    st.reset(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) throw damagedFile(database, file);
    const qint64 pageSize = sqlite3_column_int64(raw, 0);
    // Pages written since the last checkpoint may still live in the write-ahead log.
    const qint64 stored = QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
    if (pages * pageSize > stored) throw damagedFile(database, file);
    return true;
}

// A transaction that has only read cannot wait for another program's write lock: SQLite refuses
// the upgrade at once rather than risk a deadlock. Begun again as a writer it waits as any write
// does: nothing was written yet, and its reads saw what was committed when they ran, as under the
// server's default isolation (read committed). True when the statement is to be stepped again; a
// wait that ran out leaves the transaction open, and the statement then fails as a write that met
// the lock.
bool beginAgainAsWriter(sqlite3* db, sqlite3_stmt* st, int rc) {
    if ((rc & 0xff) != SQLITE_BUSY || sqlite3_get_autocommit(db) || sqlite3_stmt_readonly(st) ||
        sqlite3_txn_state(db, nullptr) != SQLITE_TXN_READ)
        return false;
    sqlite3_reset(st);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    return true;
}

// How long a statement waits for another program's lock before it fails (1222).
constexpr std::chrono::milliseconds kLockTimeout{5000};

}  // namespace

SqliteConnection::SqliteConnection(QString folder, QString database, const QString& file)
    : folder_(std::move(folder)), database_(std::move(database)) {
    open(file);
}

SqliteConnection::~SqliteConnection() {
    // Recordsets may keep the handle alive; the progress and busy handlers must not outlive this
    // object.
    if (db_) release(db_.get());
    if (db_ && level_ > 0 && !sqlite3_get_autocommit(db_.get()))
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::release(sqlite3* db) {
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    sqlite3_busy_timeout(db, int(kLockTimeout.count()));
}

void SqliteConnection::open(const QString& file) {
    // An empty file is no database: SQLite would take it for a new one and write its header.
    if (!file.isEmpty() && QFileInfo(file).size() == 0 &&
        QFileInfo(file + QStringLiteral("-wal")).size() == 0)
        throw damagedFile(database_, file);
    sqlite3* raw = nullptr;
    const QByteArray path = file.isEmpty() ? QByteArray(":memory:") : file.toUtf8();
    int rc = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db = AdoptDb(raw);
    if (rc != SQLITE_OK) throw BackendFailure{{CannotOpenDatabase(database_)}};
    sqlite3_extended_result_codes(raw, 1);
    // Write-ahead logging, so readers never wait for a writer, with NORMAL sync: a commit costs no
    // fsync, and the file stays consistent. Switching a file in rollback-journal mode needs it
    // unlocked: while another program writes, it stays as it is this time, without waiting.
    sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_busy_handler(raw, &SqliteConnection::busy, this);
    if (!file.isEmpty() && !checkUsable(raw, file, database_)) {
        // A read-only file in write-ahead-log mode whose log cannot be made beside it: with no log
        // holding changes, the file is all there is, and it is read as it stands.
        if (QFileInfo(file + QStringLiteral("-wal")).size() > 0)
            throw BackendFailure{{ServerError(
                926, QStringLiteral("Database '%1' cannot be opened: its file is read-only and the changes "
                                    "in its write-ahead log cannot be read (%2).")
                         .arg(database_, file))}};
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(file, "/") + "?immutable=1";
        raw = nullptr;
        rc = sqlite3_open_v2(uri.constData(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        db = AdoptDb(raw);
        if (rc != SQLITE_OK) throw damagedFile(database_, file);
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_handler(raw, &SqliteConnection::busy, this);
        if (!checkUsable(raw, file, database_)) throw damagedFile(database_, file);
    }
    sqlite3_exec(raw, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    // Pages read through a mapping of the file and a larger cache: paging through a journal of
    // millions of lines reads the same pages again and again.
    sqlite3_exec(raw, "PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    RegisterSqlServerDialect(raw);
    // @@TRANCOUNT counts the nested BEGIN TRANSACTION this connection keeps.
    sqlite3_create_function_v2(
        raw, "vq_trancount", 0, SQLITE_UTF8, this,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            sqlite3_result_int(ctx, static_cast<SqliteConnection*>(sqlite3_user_data(ctx))->level_);
        },
        nullptr, nullptr, nullptr);
    sqlite3_progress_handler(raw, 4096, &SqliteConnection::progress, this);
    if (db_) release(db_.get());
    schemaVersionQuery_.reset();
    db_ = std::move(db);
    pool_ = std::make_shared<StatementPool>(raw);
    // A handle opened afresh reports its data and schema as unchanged: what was kept for pages of
    // another handle (another database, or this one before) could pass for current.
    keyPaging_ = std::make_shared<KeyPagingCache>();
    cursors_ = std::make_shared<CursorRegistry>();
    level_ = 0;
    identity_ = {};
    lockWaitOverUntil_ = {};
    forgetSchema();
}

int SqliteConnection::busy(void* self, int count) {
    auto* c = static_cast<SqliteConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        // The statements that follow a wait that ran out find the lock where it was: they are
        // refused at once rather than each waiting as long again.
        if (now < c->lockWaitOverUntil_) return 0;
        c->lockWaitStart_ = now;
    }
    if (now - c->lockWaitStart_ >= kLockTimeout) {
        c->lockWaitOverUntil_ = now + kLockTimeout;
        return 0;
    }
    static constexpr int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kLast = int(std::size(kPauses)) - 1;
    sqlite3_sleep(kPauses[count < kLast ? count : kLast]);
    return 1;
}

int SqliteConnection::progress(void* self) {
    auto* c = static_cast<SqliteConnection*>(self);
    return c->deadline_ != std::chrono::steady_clock::time_point{} &&
           std::chrono::steady_clock::now() > c->deadline_;
}

void SqliteConnection::armTimeout() {
    deadline_ = timeoutSeconds_ > 0 ? std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_)
                                    : std::chrono::steady_clock::time_point{};
}

void SqliteConnection::fail(int code, const QString& statement) {
    sqlite3* db = db_.get();
    throw BackendFailure{
        MapEngineError(db, code, QString::fromUtf8(sqlite3_errmsg(db)), statement, database_)};
}

void SqliteConnection::record(Run& state, int code, const QString& statement) {
    sqlite3* db = db_.get();
    auto errors = MapEngineError(db, code, QString::fromUtf8(sqlite3_errmsg(db)), statement, database_);
    state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
}

void SqliteConnection::syncLevel() {
    // Some failures (I/O, a full disk) end SQLite's transaction on their own: rolled back.
    if (level_ > 0 && sqlite3_get_autocommit(db_.get())) {
        level_ = 0;
        forgetRolledBack();
    }
}

// A rollback moves no version a kept count, key or schema is checked against (this connection's own
// writes move none, and the count of changes never goes back): what was kept is dropped.
void SqliteConnection::forgetRolledBack() {
    forgetSchema();
    keyPaging_ = std::make_shared<KeyPagingCache>();
}

// ---- statements ----

ExecResult SqliteConnection::execute(const QString& sql, bool updatable) {
    Run state;
    state.updatable = updatable;
    refreshSchema();
    armTimeout();
    struct Disarm {
        SqliteConnection* c;
        ~Disarm() { c->disarmTimeout(); }
    } disarm{this};
    // Texts seen before are found as they are; fresh ones that differ from one seen before only in
    // their literals (the next movement of a list) take its split and translation.
    std::vector<ShapedStatement> shaped;
    const QStringList* split = batches_.find(sql);
    if (!split) {
        shaped = literals_.split(sql, ShapeOfLiterals(sql));
        QStringList texts;
        for (const ShapedStatement& s : shaped) texts << s.text;
        split = &batches_.insert(sql, texts);
    }
    const QStringList statements = *split;
    SchemaLookup schema = schema_.lookup();
    schema.identityInsert = identityInsert_.lookup();
    schema.deferConversions = true;
    identity_.newBatch();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString& statement = statements[i];
        Translated t;
        try {
            if (const Translated* kept = translations_.find(statement)) {
                t = *kept;
            } else {
                // Only a SELECT's translation is kept: other statements are not shaped.
                t = std::size_t(i) < shaped.size() ? literals_.translate(shaped[std::size_t(i)], schema)
                    : firstKeyword(statement.left(16).toLatin1()) == QLatin1String("SELECT")
                        ? literals_.translate({statement, ShapeOfLiterals(statement)}, schema)
                        : Translate(statement, schema);
                if (LiteralTemplates::Keeps(t)) translations_.insert(statement, t);
            }
        } catch (const TranslateError& e) {
            auto errors = MapTranslateError(e.native, e.message);
            state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
            continue;
        }
        try {
            run(t, statement, state, i == statements.size() - 1);
        } catch (const BackendFailure& f) {
            // A failure while reading a result set kept in memory.
            state.result.errors.insert(state.result.errors.end(), f.errors.begin(), f.errors.end());
        }
    }
    return std::move(state.result);
}

void SqliteConnection::run(const Translated& t, const QString& statement, Run& state, bool last) {
    switch (t.kind) {
        case Translated::Kind::Sql:
        case Translated::Kind::AlterAddColumn: {
            state.columnTypes = t.columnTypes;
            state.deferred = t.deferred;
            const size_t failures = state.result.errors.size();
            const long affected = state.result.recordsAffected;
            // The grid's key-exclusion paging runs as a keyed scan with the same rows and columns.
            const QString sql = identity_.fill(t.sql);
            runSql(t.kind == Translated::Kind::Sql
                       ? RewriteKeyExclusionPaging(db_.get(), sql, keyPaging_.get())
                       : sql,
                   statement, state, last);
            // The rows an added column's statements rewrite are no rows the ALTER affected.
            if (t.kind == Translated::Kind::AlterAddColumn) state.result.recordsAffected = affected;
            for (const QString& sql : IdentityUsedUpSql(t.sql, t.table, state.result.errors, failures))
                sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            if (t.insert != Translated::Insert::None && state.result.errors.size() == failures)
                identity_.inserted(t.insert == Translated::Insert::IntoIdentity, sqlite3_changes64(db_.get()),
                                   sqlite3_last_insert_rowid(db_.get()));
            return;
        }
        case Translated::Kind::NoOp:
            return;
        case Translated::Kind::IdentityInsert:
            identityInsert_.apply(t);
            translations_.clear();
            literals_.forgetTranslations();
            return;
        case Translated::Kind::Begin:
        case Translated::Kind::Commit:
        case Translated::Kind::Rollback:
            transaction(t.kind, &state);
            return;
        case Translated::Kind::IfExists: {
            const QByteArray cond = identity_.fill(t.condition).toUtf8();
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db_.get(), cond.constData(), int(cond.size()), &raw, nullptr) !=
                SQLITE_OK) {
                record(state, sqlite3_extended_errcode(db_.get()), statement);
                return;
            }
            Statement st(raw);
            const int rc = sqlite3_step(raw);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                record(state, sqlite3_extended_errcode(db_.get()), statement);
                return;
            }
            st.reset();
            if ((rc == SQLITE_ROW) != t.negate)
                for (const Translated& b : t.body) run(b, statement, state, last);
            else
                for (const Translated& b : t.elseBody) run(b, statement, state, last);
            return;
        }
        case Translated::Kind::ExecGetCfg:
            state.columnTypes.clear();
            state.deferred.clear();
            runSql(GetCfgSql(t.procArgument), statement, state, last);
            return;
    }
}

void SqliteConnection::runSql(const QString& sql, const QString& statement, Run& state, bool last) {
    sqlite3* db = db_.get();
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    const DbHandle handle = db_;
    const QString database = database_;
    FailureReporter reporter = [database](sqlite3* d, int code, const QString& stmt) {
        throw BackendFailure{MapEngineError(d, code, QString::fromUtf8(sqlite3_errmsg(d)), stmt, database)};
    };
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        const char* next = nullptr;
        // The pool keeps statements that were the whole text.
        StatementPool::Idle kept = tail == text.constData() ? pool_->take(text) : StatementPool::Idle{};
        Statement st = std::move(kept.statement);
        QByteArray engineSql;
        if (st) {
            raw = st.get();
            next = end;
            engineSql = sqlite3_sql(raw);
        } else {
            if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &next) != SQLITE_OK) {
                record(state, sqlite3_extended_errcode(db), statement);
                return;
            }
            engineSql = QByteArray(tail, next - tail);
            st.reset(raw);
        }
        const bool whole = tail == text.constData() && onlyBlanks(next, end);
        tail = next;
        if (!raw) continue;  // only blanks or a comment
        QByteArray poolSql = whole ? text : QByteArray();
        const bool more = !onlyBlanks(tail, end);
        const bool rows = sqlite3_column_count(raw) > 0;
        bool hasRowId = false;
        if (rows && state.updatable && !state.result.cursor) {
            if (auto alt = withRowId(engineSql)) {
                StatementPool::Idle altKept = whole ? pool_->take(*alt) : StatementPool::Idle{};
                Statement altSt = std::move(altKept.statement);
                if (!altSt) {
                    sqlite3_stmt* altRaw = nullptr;
                    if (sqlite3_prepare_v2(db, alt->constData(), int(alt->size()), &altRaw, nullptr) !=
                        SQLITE_OK)
                        sqlite3_finalize(std::exchange(altRaw, nullptr));
                    altSt.reset(altRaw);
                }
                if (altSt) {
                    if (whole)
                        pool_->give(poolSql, {std::move(st), std::move(kept.shape)}, pool_->generation());
                    st = std::move(altSt);
                    kept.shape = std::move(altKept.shape);
                    hasRowId = true;
                    if (whole) poolSql = *alt;
                }
            }
        }
        if (!sqlite3_stmt_readonly(st.get())) cursors_->detachAll();
        const sqlite3_int64 before = sqlite3_total_changes64(db);
        int rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && beginAgainAsWriter(db, st.get(), rc))
            rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            record(state, sqlite3_extended_errcode(db), statement);
            syncLevel();
            return;
        }
        if (!sqlite3_stmt_readonly(st.get())) lockWaitOverUntil_ = {};  // the lock is free again
        if (rows) {
            if (state.result.cursor) continue;  // later result sets of a batch are not kept
            auto cursor = std::make_unique<SqliteCursor>(
                handle, std::move(st), rc, QString::fromUtf8(engineSql), statement, hasRowId, reporter,
                cursors_, state.columnTypes, whole ? state.deferred : std::vector<Translated::Deferred>{},
                std::move(kept.shape));
            // A conversion the engine would have failed on the first row fails the statement.
            if (cursor->firstRowFails()) {
                record(state, sqlite3_extended_errcode(db), statement);
                syncLevel();
                return;
            }
            cursor->countWith(keyPaging_);
            if (!poolSql.isEmpty()) cursor->returnTo(pool_, poolSql);
            if (last && !more)
                state.result.cursor = std::move(cursor);
            else
                state.result.cursor = MemoryCursor::Drain(*cursor);
            continue;
        }
        const QString verb = firstKeyword(engineSql);
        if (verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") ||
            verb == QLatin1String("DELETE") || verb == QLatin1String("REPLACE")) {
            sqlite3_int64 n = sqlite3_changes64(db);
            // Rows written by an INSTEAD OF trigger of a view are not the statement's own changes.
            if (n == 0) n = sqlite3_total_changes64(db) - before;
            if (state.result.recordsAffected < 0) state.result.recordsAffected = 0;
            state.result.recordsAffected += long(n);
        } else if (!sqlite3_stmt_readonly(st.get())) {
            forgetSchema();  // DDL: the next statement of the batch may use what it made
        }
        syncLevel();
    }
}

void SqliteConnection::transaction(Translated::Kind kind, Run* state) {
    sqlite3* db = db_.get();
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        const int code = sqlite3_extended_errcode(db);
        if (!state) fail(code, QString::fromLatin1(sql));
        record(*state, code, QString::fromLatin1(sql));
        return false;
    };
    syncLevel();
    NestTransaction(kind, level_,
                    {[&] { return exec("BEGIN"); },
                     [&] {
                         if (exec("COMMIT")) {
                             lockWaitOverUntil_ = {};
                             return true;
                         }
                         syncLevel();
                         return false;
                     },
                     [&] {
                         cursors_->detachAll();
                         if (!sqlite3_get_autocommit(db)) {
                             const auto used = identitiesUsed(db);
                             exec("ROLLBACK");
                             keepIdentities(db, used, identitiesUsed(db));
                             // What the transaction changed is undone: so is what was kept of it.
                             forgetRolledBack();
                         }
                     },
                     [&](const ProviderError& e) {
                         if (!state) throw BackendFailure{{e}};
                         state->result.errors.push_back(e);
                     }});
}

void SqliteConnection::beginTrans() {
    transaction(Translated::Kind::Begin, nullptr);
}
void SqliteConnection::commitTrans() {
    transaction(Translated::Kind::Commit, nullptr);
}
void SqliteConnection::rollbackTrans() {
    transaction(Translated::Kind::Rollback, nullptr);
}

void SqliteConnection::setDatabase(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.compare(database_, Qt::CaseInsensitive) == 0) return;
    const QString file = FindDatabaseFile(folder_, wanted);
    if (file.isEmpty()) throw BackendFailure{{NoSuchDatabase(wanted)}};
    const QString previous = database_;
    database_ = wanted;
    try {
        if (db_ && level_ > 0 && !sqlite3_get_autocommit(db_.get()))
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        open(file);
    } catch (...) {
        database_ = previous;
        throw;
    }
}

// ---- declared types ----

void SqliteConnection::refreshSchema() {
    int version = -2;
    if (!schemaVersionQuery_) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), "PRAGMA schema_version", -1, &raw, nullptr) == SQLITE_OK)
            schemaVersionQuery_.reset(raw);
    }
    if (sqlite3_stmt* st = schemaVersionQuery_.get()) {
        if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
    }
    if (version != schemaVersion_) {
        forgetSchema();
        schemaVersion_ = version;
    }
}

void SqliteConnection::forgetSchema() {
    schema_.clear();
    schemaVersion_ = -1;
    translations_.clear();
    literals_.forgetTranslations();
    if (pool_) pool_->clear();
}

TableSchema SqliteConnection::readTable(const QString& plain) {
    TableSchema schema;
    sqlite3* db = db_.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
            "COLLATE NOCASE",
            -1, &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        const QByteArray n = plain.toUtf8();
        sqlite3_bind_text(raw, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw) == SQLITE_ROW) {
            schema.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
            schema.isView = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)), "view") == 0;
        }
    }
    if (!schema.name.isEmpty() &&
        sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1)", -1,
                           &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        const QByteArray n = schema.name.toUtf8();
        sqlite3_bind_text(raw, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            TableColumn c;
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
            c.declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
            c.type = ParseDeclaredType(c.declared);
            c.notNull = sqlite3_column_int(raw, 2) != 0;
            if (sqlite3_column_type(raw, 3) != SQLITE_NULL)
                c.defaultValue =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 3)));
            schema.columns.push_back(std::move(c));
        }
    }
    return schema;
}

std::vector<QString> SqliteConnection::readTableNames() {
    std::vector<QString> names;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(),
                           "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                           "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                           -1, &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        while (sqlite3_step(raw) == SQLITE_ROW)
            names.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))));
    }
    return names;
}

ValueKind SqliteConnection::kindOf(const QString& tableName, const QString& column) {
    if (const TableSchema* t = schema_.table(tableName))
        if (const TableColumn* c = t->column(column)) return c->type.kind;
    return ValueKind::Computed;
}

// ---- schema rowsets ----

std::unique_ptr<BackendCursor> SqliteConnection::openSchema(long schema,
                                                            const std::vector<Variant>& restrictions) {
    refreshSchema();
    QString catalog, owner, tableName, extra;
    const bool byCatalog = SchemaRestriction(restrictions, 0, &catalog);
    const bool byOwner = SchemaRestriction(restrictions, 1, &owner);
    const bool byTable = SchemaRestriction(restrictions, 2, &tableName);
    const bool byExtra = SchemaRestriction(restrictions, 3, &extra);
    const bool catalogOk = !byCatalog || catalog.trimmed().compare(database_, Qt::CaseInsensitive) == 0;
    const bool ownerOk = !byOwner || owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
    const QString dbo = QStringLiteral("dbo");
    std::vector<std::vector<Variant>> rows;
    if (schema == adSchemaTables) {
        if (catalogOk && ownerOk)
            for (const QString& name : schema_.tableNames()) {
                const TableSchema* t = schema_.table(name);
                if (!t) continue;
                if (byTable && t->name.compare(tableName, Qt::CaseInsensitive) != 0) continue;
                const QString type = t->isView ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
                if (byExtra && type.compare(extra, Qt::CaseInsensitive) != 0) continue;
                rows.push_back(TablesRowsetRow(database_, dbo, t->name, type));
            }
        return std::make_unique<MemoryCursor>(TablesRowsetColumns(), std::move(rows));
    }
    if (schema == adSchemaColumns) {
        if (catalogOk && ownerOk)
            for (const QString& name : schema_.tableNames()) {
                const TableSchema* t = schema_.table(name);
                if (!t) continue;
                if (byTable && t->name.compare(tableName, Qt::CaseInsensitive) != 0) continue;
                int ordinal = 0;
                for (const TableColumn& c : t->columns) {
                    ++ordinal;
                    if (byExtra && c.name.compare(extra, Qt::CaseInsensitive) != 0) continue;
                    const DeclaredType& d = c.type.kind == ValueKind::Computed ? DeclaredType{} : c.type;
                    rows.push_back(ColumnsRowsetRow(
                        database_, dbo, t->name, c.name, ordinal,
                        c.defaultValue.isEmpty() ? std::nullopt : std::optional<QString>(c.defaultValue),
                        !c.notNull, d));
                }
            }
        return std::make_unique<MemoryCursor>(ColumnsRowsetColumns(), std::move(rows));
    }
    ThrowNotCapable();
}

// ---- row changes of updatable recordsets ----

Statement SqliteConnection::prepare(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_.get()), sql);
    return Statement(raw);
}

void SqliteConnection::bindValues(sqlite3_stmt* st, const QString& tableName,
                                  const std::vector<ColumnValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        QString why;
        if (!BindValue(st, int(i) + 1, values[i].value, kindOf(tableName, values[i].column), &why))
            ThrowMultipleStepError();
    }
}

void SqliteConnection::stepChange(sqlite3_stmt* st, const QString& sql) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && beginAgainAsWriter(db_.get(), st, rc)) rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db_.get());
        syncLevel();
        fail(code, sql);
    }
    lockWaitOverUntil_ = {};
}

std::optional<std::int64_t> SqliteConnection::insertRow(const QString& tableName,
                                                        const std::vector<ado::ColumnInfo>&,
                                                        const std::vector<ColumnValue>& values) {
    cursors_->detachAll();
    const QString sql = InsertSql(tableName, values, QuotedName);
    Statement st = prepare(sql);
    sqlite3_stmt* raw = st.get();
    bindValues(raw, tableName, values);
    stepChange(raw, sql);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_.get());
    identity_.inserted(!IdentityColumn(schema_.lookup(), tableName).isEmpty(), 1, id);
    return id;
}

void SqliteConnection::updateRow(const QString& tableName, const std::vector<ado::ColumnInfo>&,
                                 const RowRef& row, const std::vector<ColumnValue>& values) {
    if (values.empty()) return;
    if (!row.rowId) ThrowRowNotFound();
    cursors_->detachAll();
    QStringList sets;
    for (const ColumnValue& v : values) sets << QuotedName(v.column) + QLatin1String(" = ?");
    const QString sql = QStringLiteral("UPDATE ") + QuotedName(tableName) + QLatin1String(" SET ") +
                        sets.join(QLatin1String(", ")) + QLatin1String(" WHERE rowid = ?");
    Statement st = prepare(sql);
    sqlite3_stmt* raw = st.get();
    bindValues(raw, tableName, values);
    sqlite3_bind_int64(raw, int(values.size()) + 1, *row.rowId);
    stepChange(raw, sql);
    if (sqlite3_changes(db_.get()) == 0) ThrowRowNotFound();
}

void SqliteConnection::deleteRow(const QString& tableName, const std::vector<ado::ColumnInfo>&,
                                 const RowRef& row) {
    if (!row.rowId) ThrowRowNotFound();
    cursors_->detachAll();
    const QString sql =
        QStringLiteral("DELETE FROM ") + QuotedName(tableName) + QLatin1String(" WHERE rowid = ?");
    Statement st = prepare(sql);
    sqlite3_stmt* raw = st.get();
    sqlite3_bind_int64(raw, 1, *row.rowId);
    stepChange(raw, sql);
    if (sqlite3_changes(db_.get()) == 0) ThrowRowNotFound();
}

std::optional<std::vector<Variant>> SqliteConnection::readRow(const QString& tableName,
                                                              const std::vector<ado::ColumnInfo>& columns,
                                                              std::int64_t rowId) {
    QStringList exprs = RowFieldsSql(tableName, columns, QuotedName);
    if (exprs.isEmpty()) exprs << QStringLiteral("NULL");
    const QString sql = QStringLiteral("SELECT ") + exprs.join(u',') + QLatin1String(" FROM ") +
                        QuotedName(tableName) + QLatin1String(" WHERE rowid = ?");
    Statement st = prepare(sql);
    sqlite3_stmt* raw = st.get();
    sqlite3_bind_int64(raw, 1, rowId);
    if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
    std::vector<Variant> values;
    values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        values.push_back(ReadValue(raw, int(i), ParseDeclaredType(sqlite3_column_decltype(raw, int(i)))));
    return values;
}

}  // namespace vb::sqlite
