/*
 * Runs T-SQL on an in-memory SQLite connection owned by the object. rows splits a batch,
 * translates each statement against the current schema and passes it to runTranslated, which acts
 * on its kind and reaches the engine through runSql. raw and rawError go to runSql directly, with
 * no translation. identity_ lives as long as the object: it is told of each new batch, fills the
 * text before it runs and hears of inserts afterwards. Failures travel as std::runtime_error until
 * error or rawError turns them into text.
 */
#include "TSqlDb.h"

#include <stdexcept>

using namespace vb::sqlite;

TSqlDb::TSqlDb(bool dialect) {
    sqlite3_open(":memory:", &db_);
    if (dialect) RegisterSqlServerDialect(db_);
}

TSqlDb::~TSqlDb() { sqlite3_close(db_); }

// The lookups query the live database whenever they are called, through this object or its
// connection, so the result must not be used after the TSqlDb is gone.
SchemaLookup TSqlDb::schema() const {
    SchemaLookup s;
    sqlite3* db = db_;
    s.column = [db](const QString& table, const QString& column) -> std::optional<ColumnInfo> {
        QStringList tables;
        // With no table given, the tables and views are searched in turn and the first column of
        // that name decides the type.
        if (table.isEmpty()) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table','view')", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        } else {
            tables << table;
        }
        for (const QString& t : tables) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr);
            const QByteArray name = t.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString c = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                if (c.compare(column, Qt::CaseInsensitive) == 0) {
                    ColumnInfo info{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))};
                    sqlite3_finalize(st);
                    return info;
                }
            }
            sqlite3_finalize(st);
        }
        return std::nullopt;
    };
    s.columns = [this](const QString& table) {
        return raw(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    };
    s.tableExists = [this](const QString& table) {
        return !raw(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = '%1' COLLATE NOCASE").arg(table)).isEmpty();
    };
    return s;
}

QStringList TSqlDb::runSql(const QString& sql, QStringList* names) const {
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    QStringList rows;
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        // Each call compiles one statement and moves tail past it, which is what carries the loop
        // through a text of several.
        if (sqlite3_prepare_v2(db_, tail, int(end - tail), &st, &tail) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // A stretch of blanks or comments compiles to no statement; tail has moved on all the
        // same.
        if (!st) continue;
        QStringList current;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            current << cells.join(u'|');
        }
        // Names are taken from the statement and not from a row, so a SELECT that finds nothing
        // still reports its columns.
        if (names && sqlite3_column_count(st) > 0) {
            names->clear();
            for (int c = 0; c < sqlite3_column_count(st); ++c) *names << QString::fromUtf8(sqlite3_column_name(st, c));
        }
        const bool hadColumns = sqlite3_column_count(st) > 0;
        // Finalized before the throw, because sqlite3_close refuses a connection with open
        // statements. The error message of the failed step survives this.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        if (hadColumns) rows = current;
    }
    return rows;
}

QStringList TSqlDb::raw(const QString& sql) const { return runSql(sql); }

QString TSqlDb::rawError(const QString& sql) const {
    try {
        runSql(sql);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QStringList TSqlDb::runTranslated(const Translated& t, QStringList* names) {
    switch (t.kind) {
        case Translated::Kind::Sql:
        case Translated::Kind::AlterAddColumn: {
            QStringList out = runSql(identity_.fill(t.sql), names);
            // The change count and the last rowid belong to the connection, so they are read
            // before another statement can replace them.
            if (t.insert != Translated::Insert::None)
                identity_.inserted(t.insert == Translated::Insert::IntoIdentity, sqlite3_changes64(db_),
                                   sqlite3_last_insert_rowid(db_));
            return out;
        }
        case Translated::Kind::Begin:
            runSql(QStringLiteral("BEGIN"));
            return {};
        case Translated::Kind::Commit:
            runSql(QStringLiteral("COMMIT"));
            return {};
        case Translated::Kind::Rollback:
            runSql(QStringLiteral("ROLLBACK"));
            return {};
        case Translated::Kind::IfExists: {
            const bool found = !runSql(identity_.fill(t.condition)).isEmpty();
            QStringList out;
            // For IF NOT EXISTS negate is true: with no row found, false != true runs the body;
            // with a row, the else branch runs.
            if (found != t.negate)
                for (const Translated& b : t.body) out = runTranslated(b, names);
            else
                for (const Translated& b : t.elseBody) out = runTranslated(b, names);
            return out;
        }
        case Translated::Kind::ExecGetCfg:
            lastCfgKey = t.procArgument;
            return {};
        case Translated::Kind::NoOp:
        case Translated::Kind::IdentityInsert:
            return {};
    }
    return {};
}

void TSqlDb::run(const QString& batch) { rows(batch); }

QStringList TSqlDb::rows(const QString& batch) {
    QStringList out;
    identity_.newBatch();
    for (const QString& statement : SplitBatch(batch)) {
        Translated t;
        try {
            // Translated one at a time, with a fresh schema, so a statement sees the tables
            // created earlier in its own batch.
            t = Translate(statement, schema());
        } catch (const TranslateError& e) {
            throw std::runtime_error(e.message.toStdString());
        }
        const QStringList r = runTranslated(t, nullptr);
        // A SELECT replaces the result even when it finds nothing; other statements do so only
        // when they return rows, so an UPDATE after a SELECT leaves its rows in place.
        if (t.kind == Translated::Kind::Sql && t.sql.startsWith(QLatin1String("SELECT"))) out = r;
        if (!r.isEmpty()) out = r;
    }
    return out;
}

QString TSqlDb::value(const QString& batch) {
    const QStringList r = rows(batch);
    // A marker of its own keeps a missing row apart from a NULL value, which reads "NULL".
    return r.isEmpty() ? QStringLiteral("<no row>") : r.first();
}

QString TSqlDb::error(const QString& batch) {
    try {
        run(batch);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QStringList TSqlDb::columns(const QString& select) {
    QStringList names;
    const Translated t = Translate(select, schema());
    // The statement really runs, and it is translated as a single one, without splitting.
    runTranslated(t, &names);
    return names;
}

QString TSqlDb::sqliteText(const QString& statement) const {
    const Translated t = Translate(statement, schema());
    return t.kind == Translated::Kind::IfExists ? t.condition : t.sql;
}
