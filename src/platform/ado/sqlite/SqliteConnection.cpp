#include "SqliteConnection.h"

#include "SqlServerErrors.h"
#include "SqliteBackend.h"
#include "SqliteCursor.h"

#include <QRegularExpression>

namespace vb::sqlite {

using namespace vb::ado;

struct SqliteConnection::Run {
    ExecResult result;
    bool updatable = false;
};

namespace {

QString folded(const QString& name) {
    return name.toCaseFolded();
}

QString quoteName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Table names as the translator or a caller may write them: [T], "T", dbo.T.
QString plainName(const QString& name) {
    QString part;
    bool bracket = false, quote = false;
    for (QChar ch : name.trimmed()) {
        if (bracket) {
            if (ch == u']')
                bracket = false;
            else
                part += ch;
        } else if (quote) {
            if (ch == u'"')
                quote = false;
            else
                part += ch;
        } else if (ch == u'[') {
            bracket = true;
        } else if (ch == u'"') {
            quote = true;
        } else if (ch == u'.') {
            part.clear();
        } else {
            part += ch;
        }
    }
    return part.trimmed();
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

// The statement's text outside parentheses and quotes: what its own SELECT says, not a subquery's.
QString topLevel(const QString& text) {
    QString out;
    int depth = 0;
    QChar quote;
    for (QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"' || ch == u'[') {
            quote = ch == u'[' ? QChar(u']') : ch;
            out += u' ';
        } else if (ch == u'(') {
            if (depth++ == 0) out += u'(';
        } else if (ch == u')') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out += ch;
        }
    }
    return out;
}

// The same SELECT with the row identity as an extra first column; nullopt when it cannot carry one.
// A grouped, aggregated or united row stands for no one row of the table: SQLite would still hand
// out some row's identity, and a Delete on it would remove an arbitrary line.
std::optional<QByteArray> withRowId(const QByteArray& sql) {
    static const QRegularExpression head(QStringLiteral(R"re(^\s*SELECT\s+(?!DISTINCT\b|ALL\b))re"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression several(
        QStringLiteral(R"re(\b(?:GROUP\s+BY|HAVING|UNION|INTERSECT|EXCEPT|JOIN)\b|\bFROM\s*\(|)re"
                       R"re(\b(?:COUNT|SUM|MIN|MAX|AVG|TOTAL|GROUP_CONCAT|COUNT_BIG|STDEV|VAR)\s*\()re"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(sql);
    const auto m = head.match(text);
    if (!m.hasMatch() || several.match(topLevel(text)).hasMatch()) return std::nullopt;
    return (text.left(m.capturedEnd()) + QLatin1String("rowid AS __vq_rowid, ") + text.mid(m.capturedEnd()))
        .toUtf8();
}

ProviderError cursorEngineError(long number, const QString& description) {
    return ProviderError{number, description, QStringLiteral("Microsoft Cursor Engine"), QString(), 0};
}

ado::ColumnInfo schemaColumn(const char* name, long type, long size) {
    ado::ColumnInfo c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.definedSize = size;
    return c;
}

// A restriction of a schema rowset: Empty, Null or "" mean none.
bool restricted(const std::vector<Variant>& r, std::size_t i, QString* value) {
    if (i >= r.size() || r[i].isEmpty() || r[i].isNull()) return false;
    QString v = r[i].toString();
    while (v.endsWith(u' ')) v.chop(1);  // SQL Server ignores trailing blanks when it compares names
    *value = v;
    return true;
}

}  // namespace

SqliteConnection::SqliteConnection(QString folder, QString database, const QString& file)
    : folder_(std::move(folder)), database_(std::move(database)) {
    open(file);
}

SqliteConnection::~SqliteConnection() {
    // Recordsets may keep the handle alive; the progress handler must not outlive this object.
    if (db_) sqlite3_progress_handler(db_.get(), 0, nullptr, nullptr);
    if (db_ && level_ > 0 && !sqlite3_get_autocommit(db_.get()))
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::open(const QString& file) {
    sqlite3* raw = nullptr;
    const QByteArray path = file.isEmpty() ? QByteArray(":memory:") : file.toUtf8();
    const int rc =
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db = AdoptDb(raw);
    if (rc != SQLITE_OK)
        failServer(4060,
                   QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                       .arg(database_));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);
    // Write-ahead logging with NORMAL sync: a commit costs no fsync, and the file stays consistent.
    sqlite3_exec(raw, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL",
                 nullptr, nullptr, nullptr);
    RegisterSqlServerDialect(raw);
    sqlite3_progress_handler(raw, 4096, &SqliteConnection::progress, this);
    if (db_) sqlite3_progress_handler(db_.get(), 0, nullptr, nullptr);
    db_ = std::move(db);
    cursors_ = std::make_shared<CursorRegistry>();
    level_ = 0;
    forgetSchema();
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

void SqliteConnection::failServer(long native, const QString& description) {
    throw BackendFailure{{ServerError(native, description)}};
}

void SqliteConnection::record(Run& state, int code, const QString& statement) {
    sqlite3* db = db_.get();
    auto errors = MapEngineError(db, code, QString::fromUtf8(sqlite3_errmsg(db)), statement, database_);
    state.result.errors.insert(state.result.errors.end(), errors.begin(), errors.end());
}

void SqliteConnection::syncLevel() {
    // Some failures (I/O, a full disk) end SQLite's transaction on their own.
    if (level_ > 0 && sqlite3_get_autocommit(db_.get())) level_ = 0;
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
    const QStringList statements = SplitBatch(sql);
    const SchemaLookup schema = lookup();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString& statement = statements[i];
        Translated t;
        try {
            t = Translate(statement, schema);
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
        case Translated::Kind::AlterAddColumn:
            runSql(t.sql, statement, state, last);
            return;
        case Translated::Kind::NoOp:
            return;
        case Translated::Kind::Begin:
        case Translated::Kind::Commit:
        case Translated::Kind::Rollback:
            transaction(t.kind, &state);
            return;
        case Translated::Kind::IfExists: {
            const QByteArray cond = t.condition.toUtf8();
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
            return;
        }
        case Translated::Kind::ExecGetCfg: {
            QString key = t.procArgument;
            key.replace(QLatin1Char('\''), QLatin1String("''"));
            runSql(QStringLiteral(
                       "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = '") +
                       key + QLatin1Char('\''),
                   statement, state, last);
            return;
        }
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
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &next) != SQLITE_OK) {
            record(state, sqlite3_extended_errcode(db), statement);
            return;
        }
        const QByteArray engineSql(tail, next - tail);
        tail = next;
        if (!raw) continue;  // only blanks or a comment
        Statement st(raw);
        const bool more = !onlyBlanks(tail, end);
        const bool rows = sqlite3_column_count(raw) > 0;
        bool hasRowId = false;
        if (rows && state.updatable && !state.result.cursor) {
            if (auto alt = withRowId(engineSql)) {
                sqlite3_stmt* altRaw = nullptr;
                if (sqlite3_prepare_v2(db, alt->constData(), int(alt->size()), &altRaw, nullptr) ==
                        SQLITE_OK &&
                    altRaw) {
                    st.reset(altRaw);
                    hasRowId = true;
                } else {
                    sqlite3_finalize(altRaw);
                }
            }
        }
        if (!sqlite3_stmt_readonly(st.get())) cursors_->detachAll();
        const sqlite3_int64 before = sqlite3_total_changes64(db);
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            record(state, sqlite3_extended_errcode(db), statement);
            syncLevel();
            return;
        }
        if (rows) {
            if (state.result.cursor) continue;  // later result sets of a batch are not kept
            auto cursor =
                std::make_unique<SqliteCursor>(handle, std::move(st), rc, QString::fromUtf8(engineSql),
                                               statement, hasRowId, reporter, cursors_);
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
    auto report = [&](long native, const QString& text) {
        if (!state) failServer(native, text);
        state->result.errors.push_back(ServerError(native, text));
    };
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        const int code = sqlite3_extended_errcode(db);
        if (!state) fail(code, QString::fromLatin1(sql));
        record(*state, code, QString::fromLatin1(sql));
        return false;
    };
    syncLevel();
    switch (kind) {
        case Translated::Kind::Begin:
            if (level_ == 0 && !exec("BEGIN")) return;
            ++level_;
            return;
        case Translated::Kind::Commit:
            if (level_ == 0)
                return report(
                    3902,
                    QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            if (level_ == 1 && !exec("COMMIT")) {
                syncLevel();
                return;
            }
            --level_;
            return;
        case Translated::Kind::Rollback:
            if (level_ == 0)
                return report(
                    3903, QStringLiteral(
                              "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            level_ = 0;
            cursors_->detachAll();
            if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
            return;
        default:
            return;
    }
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
    if (file.isEmpty())
        failServer(
            911, QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                     .arg(wanted));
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
    sqlite3_stmt* raw = nullptr;
    int version = -2;
    if (sqlite3_prepare_v2(db_.get(), "PRAGMA schema_version", -1, &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        if (sqlite3_step(raw) == SQLITE_ROW) version = sqlite3_column_int(raw, 0);
    }
    if (version != schemaVersion_) {
        forgetSchema();
        schemaVersion_ = version;
    }
}

void SqliteConnection::forgetSchema() {
    tables_.clear();
    tableList_.clear();
    tableListLoaded_ = false;
    schemaVersion_ = -1;
}

const SqliteConnection::TableSchema* SqliteConnection::table(const QString& name) {
    const QString plain = plainName(name);
    const QString key = folded(plain);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->name.isEmpty() ? nullptr : &*it;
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
    it = tables_.insert(key, std::move(schema));
    return it->name.isEmpty() ? nullptr : &*it;
}

std::vector<QString> SqliteConnection::tableNames() {
    if (!tableListLoaded_) {
        tableList_.clear();
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(
                db_.get(),
                "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                -1, &raw, nullptr) == SQLITE_OK) {
            Statement st(raw);
            while (sqlite3_step(raw) == SQLITE_ROW)
                tableList_.push_back(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))));
        }
        tableListLoaded_ = true;
    }
    return tableList_;
}

ValueKind SqliteConnection::kindOf(const QString& tableName, const QString& column) {
    if (const TableSchema* t = table(tableName))
        for (const TableColumn& c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c.type.kind;
    return ValueKind::Computed;
}

SchemaLookup SqliteConnection::lookup() {
    SchemaLookup l;
    l.column = [this](const QString& tableName, const QString& column) -> std::optional<sqlite::ColumnInfo> {
        auto find = [&](const TableSchema* t) -> std::optional<sqlite::ColumnInfo> {
            if (!t) return std::nullopt;
            for (const TableColumn& c : t->columns)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0) return sqlite::ColumnInfo{c.declared};
            return std::nullopt;
        };
        if (!tableName.isEmpty()) return find(table(tableName));
        for (const QString& name : tableNames())
            if (auto c = find(table(name))) return c;
        return std::nullopt;
    };
    l.tableExists = [this](const QString& tableName) { return table(tableName) != nullptr; };
    l.columns = [this](const QString& tableName) {
        QStringList names;
        if (const TableSchema* t = table(tableName))
            for (const TableColumn& c : t->columns) names << c.name;
        return names;
    };
    return l;
}

// ---- schema rowsets ----

std::unique_ptr<BackendCursor> SqliteConnection::openSchema(long schema,
                                                            const std::vector<Variant>& restrictions) {
    refreshSchema();
    QString catalog, owner, tableName, extra;
    const bool byCatalog = restricted(restrictions, 0, &catalog);
    const bool byOwner = restricted(restrictions, 1, &owner);
    const bool byTable = restricted(restrictions, 2, &tableName);
    const bool byExtra = restricted(restrictions, 3, &extra);
    const bool catalogOk = !byCatalog || catalog.trimmed().compare(database_, Qt::CaseInsensitive) == 0;
    const bool ownerOk = !byOwner || owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
    std::vector<std::vector<Variant>> rows;
    if (schema == adSchemaTables) {
        std::vector<ado::ColumnInfo> cols = {
            schemaColumn("TABLE_CATALOG", adVarWChar, 128),  schemaColumn("TABLE_SCHEMA", adVarWChar, 128),
            schemaColumn("TABLE_NAME", adVarWChar, 128),     schemaColumn("TABLE_TYPE", adVarWChar, 32),
            schemaColumn("TABLE_GUID", adGUID, 16),          schemaColumn("DESCRIPTION", adVarWChar, 1),
            schemaColumn("TABLE_PROPID", adInteger, 4),      schemaColumn("DATE_CREATED", adDBTimeStamp, 16),
            schemaColumn("DATE_MODIFIED", adDBTimeStamp, 16)};
        if (catalogOk && ownerOk)
            for (const QString& name : tableNames()) {
                const TableSchema* t = table(name);
                if (!t) continue;
                if (byTable && t->name.compare(tableName, Qt::CaseInsensitive) != 0) continue;
                const QString type = t->isView ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
                if (byExtra && type.compare(extra, Qt::CaseInsensitive) != 0) continue;
                rows.push_back({Variant(database_), Variant("dbo"), Variant(t->name), Variant(type),
                                Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                Variant::Null()});
            }
        return std::make_unique<MemoryCursor>(std::move(cols), std::move(rows));
    }
    if (schema == adSchemaColumns) {
        std::vector<ado::ColumnInfo> cols = {schemaColumn("TABLE_CATALOG", adVarWChar, 128),
                                             schemaColumn("TABLE_SCHEMA", adVarWChar, 128),
                                             schemaColumn("TABLE_NAME", adVarWChar, 128),
                                             schemaColumn("COLUMN_NAME", adVarWChar, 128),
                                             schemaColumn("ORDINAL_POSITION", adInteger, 4),
                                             schemaColumn("COLUMN_HASDEFAULT", adBoolean, 2),
                                             schemaColumn("COLUMN_DEFAULT", adVarWChar, 255),
                                             schemaColumn("IS_NULLABLE", adBoolean, 2),
                                             schemaColumn("DATA_TYPE", adSmallInt, 2),
                                             schemaColumn("CHARACTER_MAXIMUM_LENGTH", adInteger, 4),
                                             schemaColumn("NUMERIC_PRECISION", adSmallInt, 2),
                                             schemaColumn("NUMERIC_SCALE", adSmallInt, 2)};
        if (catalogOk && ownerOk)
            for (const QString& name : tableNames()) {
                const TableSchema* t = table(name);
                if (!t) continue;
                if (byTable && t->name.compare(tableName, Qt::CaseInsensitive) != 0) continue;
                int ordinal = 0;
                for (const TableColumn& c : t->columns) {
                    ++ordinal;
                    if (byExtra && c.name.compare(extra, Qt::CaseInsensitive) != 0) continue;
                    const DeclaredType& d = c.type.kind == ValueKind::Computed ? DeclaredType{} : c.type;
                    const bool text = d.adoType == adChar || d.adoType == adVarChar || d.adoType == adWChar ||
                                      d.adoType == adVarWChar || d.adoType == adLongVarChar ||
                                      d.adoType == adLongVarWChar;
                    const bool numeric = d.precision != 255;
                    rows.push_back({Variant(database_), Variant("dbo"), Variant(t->name), Variant(c.name),
                                    Variant(ordinal), Variant(!c.defaultValue.isEmpty()),
                                    c.defaultValue.isEmpty() ? Variant::Null() : Variant(c.defaultValue),
                                    Variant(!c.notNull), Variant::Integer(int(d.adoType)),
                                    text ? Variant(long(d.definedSize)) : Variant::Null(),
                                    numeric ? Variant::Integer(d.precision) : Variant::Null(),
                                    numeric && d.scale != 255 ? Variant::Integer(d.scale) : Variant::Null()});
                }
            }
        return std::make_unique<MemoryCursor>(std::move(cols), std::move(rows));
    }
    throw BackendFailure{
        {cursorEngineError(-2147217837, QStringLiteral("Object or provider is not capable of "
                                                       "performing requested operation."))}};
}

// ---- row changes of updatable recordsets ----

std::optional<std::int64_t> SqliteConnection::insertRow(const QString& tableName,
                                                        const std::vector<ado::ColumnInfo>&,
                                                        const std::vector<ColumnValue>& values) {
    cursors_->detachAll();
    QString sql = QStringLiteral("INSERT INTO ") + quoteName(tableName);
    if (values.empty()) {
        sql += QLatin1String(" DEFAULT VALUES");
    } else {
        QStringList names, marks;
        for (const ColumnValue& v : values) {
            names << quoteName(v.column);
            marks << QStringLiteral("?");
        }
        sql += QLatin1String(" (") + names.join(u',') + QLatin1String(") VALUES (") + marks.join(u',') +
               QLatin1Char(')');
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_.get()), sql);
    Statement st(raw);
    for (std::size_t i = 0; i < values.size(); ++i) {
        QString why;
        if (!BindValue(raw, int(i) + 1, values[i].value, kindOf(tableName, values[i].column), &why))
            throw BackendFailure{
                {cursorEngineError(-2147217887, QStringLiteral("Multiple-step operation generated "
                                                               "errors. Check each status value."))}};
    }
    if (sqlite3_step(raw) != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db_.get());
        syncLevel();
        fail(code, sql);
    }
    return sqlite3_last_insert_rowid(db_.get());
}

void SqliteConnection::updateRow(const QString& tableName, const std::vector<ado::ColumnInfo>&,
                                 const RowRef& row, const std::vector<ColumnValue>& values) {
    if (values.empty()) return;
    if (!row.rowId)
        throw BackendFailure{
            {cursorEngineError(-2147217864, QStringLiteral("Row cannot be located for updating. Some "
                                                           "values may have been changed since it "
                                                           "was last read."))}};
    cursors_->detachAll();
    QStringList sets;
    for (const ColumnValue& v : values) sets << quoteName(v.column) + QLatin1String(" = ?");
    const QString sql = QStringLiteral("UPDATE ") + quoteName(tableName) + QLatin1String(" SET ") +
                        sets.join(QLatin1String(", ")) + QLatin1String(" WHERE rowid = ?");
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_.get()), sql);
    Statement st(raw);
    for (std::size_t i = 0; i < values.size(); ++i) {
        QString why;
        if (!BindValue(raw, int(i) + 1, values[i].value, kindOf(tableName, values[i].column), &why))
            throw BackendFailure{
                {cursorEngineError(-2147217887, QStringLiteral("Multiple-step operation generated "
                                                               "errors. Check each status value."))}};
    }
    sqlite3_bind_int64(raw, int(values.size()) + 1, *row.rowId);
    if (sqlite3_step(raw) != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db_.get());
        syncLevel();
        fail(code, sql);
    }
    if (sqlite3_changes(db_.get()) == 0)
        throw BackendFailure{
            {cursorEngineError(-2147217864, QStringLiteral("Row cannot be located for updating. Some "
                                                           "values may have been changed since it "
                                                           "was last read."))}};
}

void SqliteConnection::deleteRow(const QString& tableName, const std::vector<ado::ColumnInfo>&,
                                 const RowRef& row) {
    if (!row.rowId)
        throw BackendFailure{
            {cursorEngineError(-2147217864, QStringLiteral("Row cannot be located for updating. Some "
                                                           "values may have been changed since it "
                                                           "was last read."))}};
    cursors_->detachAll();
    const QString sql =
        QStringLiteral("DELETE FROM ") + quoteName(tableName) + QLatin1String(" WHERE rowid = ?");
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_.get()), sql);
    Statement st(raw);
    sqlite3_bind_int64(raw, 1, *row.rowId);
    if (sqlite3_step(raw) != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db_.get());
        syncLevel();
        fail(code, sql);
    }
    if (sqlite3_changes(db_.get()) == 0)
        throw BackendFailure{
            {cursorEngineError(-2147217864, QStringLiteral("Row cannot be located for updating. Some "
                                                           "values may have been changed since it "
                                                           "was last read."))}};
}

std::optional<std::vector<Variant>> SqliteConnection::readRow(const QString& tableName,
                                                              const std::vector<ado::ColumnInfo>& columns,
                                                              std::int64_t rowId) {
    QStringList exprs;
    for (const ado::ColumnInfo& c : columns)
        exprs << (c.baseColumn.isEmpty() || c.baseTable.compare(tableName, Qt::CaseInsensitive) != 0
                      ? QStringLiteral("NULL")
                      : quoteName(c.baseColumn));
    if (exprs.isEmpty()) exprs << QStringLiteral("NULL");
    const QString sql = QStringLiteral("SELECT ") + exprs.join(u',') + QLatin1String(" FROM ") +
                        quoteName(tableName) + QLatin1String(" WHERE rowid = ?");
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_.get()), sql);
    Statement st(raw);
    sqlite3_bind_int64(raw, 1, rowId);
    if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
    std::vector<Variant> values;
    values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        values.push_back(ReadValue(raw, int(i), ParseDeclaredType(sqlite3_column_decltype(raw, int(i)))));
    return values;
}

}  // namespace vb::sqlite
