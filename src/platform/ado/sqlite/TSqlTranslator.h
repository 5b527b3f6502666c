#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace vb::sqlite {

// Where the translator leaves @@IDENTITY and SCOPE_IDENTITY(): their values are the ones when the
// statement runs, which may follow others translated with it (an IF block).
inline constexpr const char* kIdentityMark = "/*@@IDENTITY*/NULL";
inline constexpr const char* kScopeIdentityMark = "/*SCOPE_IDENTITY*/NULL";

// @@IDENTITY and SCOPE_IDENTITY() of a connection: the last identity value its inserts gave, in the
// session and in the running batch (one Execute). NULL until an insert gives one.
class IdentityValues {
public:
    // A batch starts: SCOPE_IDENTITY() is NULL until the batch inserts into an identity column.
    void newBatch() { scope_.reset(); }
    // An INSERT succeeded writing `rows` rows, the last with row id `lastRowId`. One that wrote no
    // row changes nothing; rows in a table without an identity column make @@IDENTITY NULL.
    void inserted(bool identityTable, long long rows, long long lastRowId) {
        if (rows <= 0) return;
        if (!identityTable) {
            session_.reset();
            return;
        }
        session_ = lastRowId;
        scope_ = lastRowId;
    }
    // Translated `sql` with the values in place of their marks.
    QString fill(const QString& sql) const {
        if (!sql.contains(QLatin1String("IDENTITY*/"))) return sql;
        QString out = sql;
        out.replace(QLatin1String(kIdentityMark), text(session_));
        out.replace(QLatin1String(kScopeIdentityMark), text(scope_));
        return out;
    }

private:
    static QString text(std::optional<long long> v) {
        return v ? QString::number(*v) : QStringLiteral("NULL");
    }
    std::optional<long long> session_, scope_;
};

// What the translator needs to know of the schema (declared SQL Server types of columns).
struct ColumnInfo {
    QString declaredType;    // e.g. "datetime", "varchar(30)", "money"; empty when unknown
    QString defaultValue{};  // the engine's expression of the column's default; empty when none
};
struct SchemaLookup {
    // Declared type of table.column ("" when unknown). The table may be "" (any table).
    std::function<std::optional<ColumnInfo>(const QString& table, const QString& column)> column;
    std::function<bool(const QString& table)> tableExists;
    // Optional: the table's column names in order, for INSERT without a column list.
    std::function<QStringList(const QString& table)> columns;
    // Optional: whether SET IDENTITY_INSERT table ON is in force on the connection.
    std::function<bool(const QString& table)> identityInsert;
    // Whether the reader of the results applies the outer select list's display conversions
    // (Translated::deferred) instead of the engine, once per value read.
    bool deferConversions = false;
};

// One T-SQL statement turned into what the engine runs.
struct Translated {
    enum class Kind {
        Sql,             // run `sql`
        NoOp,            // SET options and the like
        Begin,           // BEGIN TRANSACTION
        Commit,          // COMMIT TRANSACTION
        Rollback,        // ROLLBACK TRANSACTION
        IfExists,        // run `body` when `condition` (a SELECT) returns a row (negated for IF NOT EXISTS),
                         // `elseBody` otherwise
        ExecGetCfg,      // exec sp1_getCfg '<key>': `procArgument` holds the key
        AlterAddColumn,  // ALTER TABLE ... ADD: `sql` holds the SQLite form, `table`/`column` the names
        IdentityInsert   // SET IDENTITY_INSERT `table` ON (`negate` false) or OFF (`negate` true)
    };
    Kind kind = Kind::Sql;
    QString sql;
    bool negate = false;               // IfExists: IF NOT EXISTS
    QString condition;                 // IfExists: translated SELECT
    std::vector<Translated> body;      // IfExists: the guarded statement
    std::vector<Translated> elseBody;  // IfExists: the statements after ELSE
    QString procArgument;
    QString table, column;  // AlterAddColumn / target table of DML
    // SELECT: SQL Server's declared type of each result column ("" where unknown), for the
    // columns the engine reports no declared type for.
    QStringList columnTypes;
    // SELECT: result columns the engine returns as the stored column, to be converted by the
    // reader as vq_convert('target', value, style, 'source') would have.
    struct Deferred {
        int column = 0;
        QString target;
        std::optional<int> style;
        QString source;
    };
    std::vector<Deferred> deferred;
    // INSERT: whether its rows go into a table with an IDENTITY column.
    enum class Insert { None, IntoIdentity, IntoPlain };
    Insert insert = Insert::None;
};

// The tables a connection holds under SET IDENTITY_INSERT ... ON (names compared without case).
class IdentityInsertTables {
public:
    // Takes in a statement of kind IdentityInsert.
    void apply(const Translated& t) {
        if (t.negate)
            tables_.remove(t.table.toUpper());
        else
            tables_.insert(t.table.toUpper());
    }
    bool contains(const QString& table) const { return tables_.contains(table.toUpper()); }
    // For SchemaLookup::identityInsert; valid while this object lives.
    std::function<bool(const QString& table)> lookup() const {
        return [this](const QString& table) { return contains(table); };
    }

private:
    QSet<QString> tables_;  // upper case
};

// The IDENTITY column of `table` ("" when it has none or the schema does not say).
QString IdentityColumn(const SchemaLookup& schema, const QString& table);

// Error raised for what cannot be translated: names the construct. `native` is the number SQL
// Server gives for the same fault (102 syntax, 105 unclosed quote, 137 variable, 195 function...).
struct TranslateError {
    QString message;
    int native = 102;
};

// Splits a batch into statements: statements separated by line breaks (CR, LF, CR LF),
// ";" or simply following one another; quoted text and brackets are respected.
QStringList SplitBatch(const QString& batch);

// Translates one T-SQL statement. Throws TranslateError on a construct it cannot translate.
Translated Translate(const QString& statement, const SchemaLookup& schema);

// The query `exec sp1_getCfg '<key>'` stands for: the configuration row of `key`.
QString GetCfgSql(const QString& key);

// Registers the suite's collation and the T-SQL functions on a SQLite connection.
void RegisterSqlServerDialect(sqlite3* db);

// The collation every text column gets (and that comparisons with literals use).
inline constexpr const char* kSuiteCollation = "VQ_CI_AS";

}  // namespace vb::sqlite
