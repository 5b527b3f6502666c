#include "SqlServerErrors.h"

#include "SqliteHandle.h"

#include <QRegularExpression>
#include <QStringList>

namespace vb::sqlite {

using namespace vb::ado;

namespace {

// What a native number maps to. `sqlState` points at a string literal, so the struct can be
// returned by value and nothing has to free it.
struct NativeClass {
    long number;
    const char* sqlState;
};

// Numbers without a case share the HRESULT and SQLSTATE of a plain command error, so 102, 105 and
// 2714 need no entry here. Add a case only for a number that must report something else. For
// example, 2627 gives IntegrityViolation with 23000, which a program can tell apart from a syntax
// error with 42000.
NativeClass classify(long native) {
    switch (native) {
        case 207:
        case 209:
            return {errnum::ErrorsInCommand, "42S22"};
        case 208:
            return {errnum::NoSuchTable, "42S02"};
        case 515:
        case 547:
        case 2601:
        case 2627:
            return {errnum::IntegrityViolation, "23000"};
        case 8152:
            return {errnum::DataOverflow, "22001"};
        case 241:
            return {errnum::CantConvertValue, "22007"};
        case 245:
        case 8114:
            return {errnum::CantConvertValue, "22018"};
        case 8115:
        case 220:
            return {errnum::DataOverflow, "22003"};
        case 8134:
            return {errnum::ErrorsInCommand, "22012"};
        case 512:
            return {errnum::ErrorsInCommand, "21000"};
        case 11:
            return {errnum::ProviderFailure, "08S01"};
        case 17:
            return {errnum::ProviderFailure, "08001"};
        case 911:
        case 4060:
            return {errnum::ProviderFailure, "42000"};
        case 1222:
            return {errnum::ErrorsInCommand, "HY000"};
        case 3902:
        case 3903:
            return {errnum::ErrorsInCommand, "25000"};
        default:
            return {errnum::ErrorsInCommand, "42000"};
    }
}

// For message texts only: a quote inside `s` is not doubled, so the result must not be put into
// SQL.
QString quoted(const QString& s) {
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Takes off blanks, then a leading "main.", then one pair of double quotes or brackets, in that
// order, so main.[Order Lines] becomes Order Lines. The length test keeps a lone quote character
// from counting as both ends of a pair.
QString stripName(QString name) {
    name = name.trimmed();
    if (name.startsWith(QLatin1String("main."), Qt::CaseInsensitive)) name = name.mid(5);
    if (name.size() >= 2 &&
        ((name.front() == u'"' && name.back() == u'"') || (name.front() == u'[' && name.back() == u']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The verb and the target table of a statement that changes rows, as SQL Server names them.
struct Target {
    // Stays empty for statements such as SELECT or CREATE TABLE; MapEngineError tests this to
    // decide whether 3621 may follow.
    QString verb;  // INSERT, UPDATE, DELETE or ""
    QString table;
};

// Finds the first row-changing verb followed by a name, anywhere in the text, so a statement with
// something in front of the verb is recognised too. DELETE FROM [dbo].[Order Lines] gives the verb
// DELETE, since only the first word of the match is kept, and the table Order Lines, since only
// the last part of the dotted name is kept. Both fields are empty when nothing matches.
Target targetOf(const QString& statement) {
    static const QRegularExpression re(
        QStringLiteral(
            R"re(\b(INSERT\s+INTO|INSERT|UPDATE|DELETE\s+FROM|DELETE)\s+((?:\[[^\]]+\]|"[^"]+"|[\w@#$]+)(?:\s*\.\s*(?:\[[^\]]+\]|"[^"]+"|[\w@#$]+))*))re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    if (!m.hasMatch()) return {};
    Target t;
    t.verb = m.captured(1).section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
    const QStringList parts = m.captured(2).split(QLatin1Char('.'));
    t.table = stripName(parts.last());
    return t;
}

// The database's file, as the engine's messages name it.
QString fileOf(sqlite3* db) {
    // SQLite answers with an empty name for an in-memory database, so the file can be blank in a
    // message even when `db` is open.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// Stands in for the token the engine does not name when a statement ends too early. The match is
// either a run of name characters, closing brackets and quotes, or one other character, with
// trailing blanks ignored: "SELECT * FROM " gives FROM and "WHERE a =" gives the equals sign. Text
// of blanks alone gives an empty string.
QString lastToken(const QString& statement) {
    static const QRegularExpression re(QStringLiteral(R"re(([\w@#$\]\)\"']+|\S)\s*$)re"));
    const auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : statement.trimmed().right(1);
}

// The columns come in index order and in lower case, the form duplicateKey builds from the
// engine's message, so the two lists can be compared directly. A failed prepare gives an empty
// list, which matches no real column list.
QStringList columnsOfIndex(sqlite3* db, const QString& index) {
    QStringList cols;
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = "SELECT name FROM pragma_index_info(?1)";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK) return cols;
    Statement st(raw);
    const QByteArray name = index.toUtf8();
    sqlite3_bind_text(raw, 1, name.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(raw) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).toLower();
    return cols;
}

// SQLite does not report the name of a primary key constraint, so it is read from the CREATE TABLE
// text kept in sqlite_master. CONSTRAINT [PK_Orders] PRIMARY KEY gives PK_Orders. When the key was
// declared without a name, or the table cannot be found, the name is made from the table: Orders
// gives PK_Orders as well.
QString primaryKeyName(sqlite3* db, const QString& table) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                           -1, &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(raw, 1, t.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(raw) == SQLITE_ROW) {
            const QString ddl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
            static const QRegularExpression re(
                QStringLiteral(R"re(CONSTRAINT\s+(\[[^\]]+\]|"[^"]+"|\w+)\s+PRIMARY\s+KEY)re"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(ddl);
            if (m.hasMatch()) return stripName(m.captured(1));
        }
    }
    return QStringLiteral("PK_") + table;
}

// 2627 for a primary key or UNIQUE constraint, 2601 for a unique index made by CREATE INDEX.
ProviderError duplicateKey(sqlite3* db, int extended, const QString& detail) {
    // detail: "T.a, T.b"
    QString table;
    // Filled in the order the engine lists the columns, which is the order of the index. The
    // comparison below depends on this order, so the list must not be sorted.
    QStringList cols;
    for (const QString& part : detail.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        // The last dot splits table from column, so a table name that has a dot itself stays
        // whole. For "Orders.CustId, Orders.No" the table is Orders and the columns are custid and
        // no.
        const qsizetype dot = p.lastIndexOf(u'.');
        if (dot > 0) {
            table = p.left(dot);
            cols << p.mid(dot + 1).toLower();
        } else {
            cols << p.toLower();
        }
    }
    // Without a dot there is no table name to take, and the whole detail stands in its place in
    // the message.
    if (table.isEmpty()) table = detail.trimmed();
    // A primary key failure is already known from its code, so the index search is skipped. The
    // other codes do not tell a UNIQUE constraint from a unique index, and SQL Server numbers
    // these differently.
    if (extended != SQLITE_CONSTRAINT_PRIMARYKEY && db) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, origin FROM pragma_index_list(?1) WHERE \"unique\" = 1", -1,
                               &raw, nullptr) == SQLITE_OK) {
            Statement st(raw);
            const QByteArray t = table.toUtf8();
            sqlite3_bind_text(raw, 1, t.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(raw) == SQLITE_ROW) {
                const QString name =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
                const QString origin =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
                QStringList indexCols = columnsOfIndex(db, name);
                // An index is picked by its columns alone, since the engine's message does not
                // give its name. Both lists are in lower case, so the case in which a column was
                // written does not matter.
                if (indexCols != cols) continue;
                // The origin is "c" for CREATE INDEX, "u" for a UNIQUE constraint and "pk" for a
                // primary key. The last matches neither test, so it leaves the loop and ends in
                // the primary key message below.
                if (origin == QLatin1String("c"))
                    return ServerError(
                        2601, QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with "
                                             "unique index '%2'.")
                                  .arg(table, name));
                // SQLite names the index behind a UNIQUE constraint itself, as in
                // sqlite_autoindex_Orders_1. That name would mean nothing to the reader of the
                // message, so UQ_Orders is given instead.
                if (origin == QLatin1String("u"))
                    return ServerError(
                        2627, QStringLiteral("Violation of UNIQUE KEY constraint '%1'. Cannot insert "
                                             "duplicate key in object 'dbo.%2'.")
                                  .arg(name.startsWith(QLatin1String("sqlite_autoindex"))
                                           ? QStringLiteral("UQ_") + table
                                           : name,
                                       table));
            }
        }
    }
    // Reached for a primary key code, and also when no unique index with these columns was found,
    // so a duplicate key is reported as 2627 in either case.
    return ServerError(
        2627, QStringLiteral("Violation of PRIMARY KEY constraint '%1'. Cannot insert duplicate key in "
                             "object 'dbo.%2'.")
                  .arg(primaryKeyName(db, table), table));
}

}  // namespace

ProviderError ServerError(long native, const QString& description);

namespace {

// The engine's remaining failures, as the server reports the same faults: never the engine's own
// text or native 0.
ProviderError otherEngineError(int primary, const QString& message) {
    // These patterns depend on the exact English wording of the engine. If a SQLite upgrade
    // rewords a message, its branch stops matching and the error becomes the general 8180 at the
    // end.
    static const QRegularExpression valueCount(
        QStringLiteral(R"re(^table \S+ has (\d+) columns but (\d+) values were supplied$)re"));
    static const QRegularExpression listCount(QStringLiteral(R"re(^(\d+) values for (\d+) columns$)re"));
    QRegularExpressionMatch m;
    if (valueCount.match(message).hasMatch())
        return ServerError(213,
                           QStringLiteral("Column name or number of supplied values does not match table "
                                          "definition."));
    // Both numbers are in the message, and their order decides between two errors. "3 values for 2
    // columns" gives 110, for too few columns; "2 values for 3 columns" gives 109, for too many.
    // They cannot be equal here, as the engine complains only when they differ.
    if ((m = listCount.match(message)).hasMatch()) {
        if (m.captured(1).toInt() > m.captured(2).toInt())
            return ServerError(110,
                               QStringLiteral("There are fewer columns in the INSERT statement than values "
                                              "specified in the VALUES clause. The number of values in the "
                                              "VALUES clause must match the number of columns specified in "
                                              "the INSERT statement."));
        return ServerError(109,
                           QStringLiteral("There are more columns in the INSERT statement than values "
                                          "specified in the VALUES clause. The number of values in the "
                                          "VALUES clause must match the number of columns specified in the "
                                          "INSERT statement."));
    }
    if (message.contains(QLatin1String("do not have the same number of result columns")))
        return ServerError(205,
                           QStringLiteral("All queries combined using a UNION, INTERSECT or EXCEPT operator "
                                          "must have an equal number of expressions in their target lists."));
    if (message.startsWith(QLatin1String("sub-select returns")))
        return ServerError(116,
                           QStringLiteral("Only one expression can be specified in the select list when the "
                                          "subquery is not introduced with EXISTS."));
    if (message.contains(QLatin1String("ORDER BY term out of range")))
        return ServerError(108,
                           QStringLiteral("The ORDER BY position number is out of range of the number of "
                                          "items in the select list."));
    if (message.contains(QLatin1String("ORDER BY term does not match any column")))
        return ServerError(104,
                           QStringLiteral("ORDER BY items must appear in the select list if the statement "
                                          "contains a UNION, INTERSECT or EXCEPT operator."));
    if (message.startsWith(QLatin1String("misuse of aggregate")))
        return ServerError(147,
                           QStringLiteral("An aggregate may not appear in the WHERE clause unless it is in a "
                                          "subquery contained in a HAVING clause or a select list, and the "
                                          "column being aggregated is an outer reference."));
    if (message.startsWith(QLatin1String("no such index")))
        return ServerError(3701,
                           QStringLiteral("Cannot drop the index, because it does not exist or you do not "
                                          "have permission."));
    // SQLite's own overflow is of its 64-bit integers (SUM and ABS of a bigint).
    if (message == QLatin1String("integer overflow"))
        return ServerError(8115,
                           QStringLiteral("Arithmetic overflow error converting expression to data type "
                                          "bigint."));
    // Text is tested before the code because faults in the statement share SQLITE_ERROR and differ
    // only in their message. Failures of storage and memory have a code of their own, so their
    // wording is not needed.
    switch (primary) {
        case SQLITE_FULL:
            return ServerError(1105,
                               QStringLiteral("Could not allocate space for object in database because the "
                                              "filegroup is full."));
        case SQLITE_NOMEM:
            return ServerError(701, QStringLiteral("There is insufficient system memory to run this query."));
        case SQLITE_IOERR:
            return ServerError(823,
                               QStringLiteral("The operating system returned an error on a read or write of "
                                              "the database file."));
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return ServerError(824,
                               QStringLiteral("The database file is damaged: a logical consistency-based I/O "
                                              "error was detected."));
        case SQLITE_TOOBIG:
            return ServerError(1701, QStringLiteral("The row or value is larger than the server allows."));
        default:
            break;
    }
    // What the server would refuse before running it.
    return ServerError(8180, QStringLiteral("Statement(s) could not be prepared."));
}

}  // namespace

// Builds the SQL Server errors of this file, so number, HRESULT and SQLSTATE cannot disagree
// between callers. Native 208, for instance, becomes NoSuchTable with 42S02. The description is
// taken as given, with its names already filled in.
ProviderError ServerError(long native, const QString& description) {
    const NativeClass c = classify(native);
    return ProviderError{c.number, description, ProviderSource(), QString::fromLatin1(c.sqlState), native};
}

// Gives one error and no 3621 after it, whatever kind of statement was being translated.
std::vector<ProviderError> MapTranslateError(long native, const QString& message) {
    return {ServerError(native, message)};
}

// `code` has to be the extended result code. The constraint cases compare it whole, so a plain
// SQLITE_CONSTRAINT would match none of them and be reported as a CHECK conflict. The branches run
// from the most certain source to the least: interruption, a marked message, the result code, and
// then the message text. Each adds one error, and 3621 may follow it.
std::vector<ProviderError> MapEngineError(sqlite3* db, int code, const QString& message,
                                          const QString& statement, const QString& database) {
    // The low byte is the primary code. SQLITE_CONSTRAINT_PRIMARYKEY is 1555, or 6 * 256 + 19, and
    // the mask leaves 19, SQLITE_CONSTRAINT.
    const int primary = code & 0xff;
    const Target target = targetOf(statement);
    std::vector<ProviderError> out;
    bool terminated = false;  // SQL Server adds 3621 after an error that stops a statement changing rows

    // The engine's own functions and checks report "VQ<native>: description".
    static const QRegularExpression marked(QStringLiteral(R"re(VQ(\d{1,6})(?::\s*(.*))?)re"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto mark = marked.match(message);

    // Tested before the mark and the constraints, so an interrupted statement is a timeout
    // whatever its message says. It is built by hand because it has native number 0 and its own
    // SQLSTATE, which classify does not know, and it returns at once so that 3621 is not added.
    if (primary == SQLITE_INTERRUPT) {
        out.push_back(ProviderError{-2147217871, QStringLiteral("Timeout expired"), ProviderSource(),
                                    QStringLiteral("HYT00"), 0});
        return out;
    }
    // Comes before the test for SQLITE_CONSTRAINT so that a check which names its own number keeps
    // it and is not reported as 547. "VQ8134: Divide by zero" gives native 8134 and the text after
    // the colon.
    if (mark.hasMatch()) {
        const long native = mark.captured(1).toLong();
        QString text = mark.captured(2).trimmed();
        // 8152 has one fixed text, whatever the mark carried. For other numbers a mark without a
        // description falls back to the engine's whole message, so the description is not left
        // blank.
        if (native == 8152 || text.isEmpty()) {
            if (native == 8152) text = QStringLiteral("String or binary data would be truncated.");
            if (text.isEmpty()) text = message;
        }
        out.push_back(ServerError(native, text));
        terminated = !target.verb.isEmpty();
    } else if (primary == SQLITE_CONSTRAINT) {
        // Takes everything after the first colon, later colons included. "NOT NULL constraint
        // failed: Orders.CustId" leaves Orders.CustId.
        const QString detail = message.section(QLatin1Char(':'), 1).trimmed();
        switch (code) {
            case SQLITE_CONSTRAINT_NOTNULL: {
                // The engine's own table name is preferred; the one read from the statement is
                // used only when the detail has no dot.
                const qsizetype dot = detail.lastIndexOf(u'.');
                const QString table = dot > 0 ? detail.left(dot) : target.table;
                const QString column = dot > 0 ? detail.mid(dot + 1) : detail;
                out.push_back(ServerError(
                    515, QStringLiteral(
                             "Cannot insert the value NULL into column '%1', table '%2.dbo.%3'; column does "
                             "not allow nulls. %4 fails.")
                             .arg(column, database, table,
                                  target.verb == QLatin1String("UPDATE") ? QStringLiteral("UPDATE")
                                                                         : QStringLiteral("INSERT"))));
                break;
            }
            case SQLITE_CONSTRAINT_PRIMARYKEY:
            case SQLITE_CONSTRAINT_UNIQUE:
                out.push_back(duplicateKey(db, code, detail));
                break;
            // The engine names neither the constraint nor the tables in this failure, so the verb
            // and the table come from the statement. A DELETE breaks the reference from the other
            // side, with rows elsewhere still pointing at the deleted one, and SQL Server words
            // that as a REFERENCE conflict.
            case SQLITE_CONSTRAINT_FOREIGNKEY:
                out.push_back(ServerError(
                    547,
                    target.verb == QLatin1String("DELETE")
                        ? QStringLiteral("The DELETE statement conflicted with the REFERENCE constraint. The "
                                         "conflict occurred in database \"%1\", table \"dbo.%2\".")
                              .arg(database, target.table)
                        : QStringLiteral("The %1 statement conflicted with the FOREIGN KEY constraint. The "
                                         "conflict occurred in database \"%2\", table \"dbo.%3\".")
                              .arg(target.verb.isEmpty() ? QStringLiteral("INSERT") : target.verb, database,
                                   target.table)));
                break;
            // For a CHECK failure the detail is the constraint's name, or its expression if it has
            // none. Constraint codes without a case above end here too.
            default:
                out.push_back(
                    ServerError(547, QStringLiteral("The %1 statement conflicted with the CHECK constraint "
                                                    "\"%2\". The conflict occurred in database \"%3\", "
                                                    "table \"dbo.%4\".")
                                         .arg(target.verb.isEmpty() ? QStringLiteral("INSERT") : target.verb,
                                              detail, database, target.table)));
                break;
        }
        // Set without looking at the verb, so a constraint failure is followed by 3621 even when
        // targetOf did not recognise the statement.
        terminated = true;
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        out.push_back(
            ServerError(1222, QStringLiteral("Lock request time out period exceeded: another program "
                                             "holds database '%1' locked for writing (%2).")
                                  .arg(database, fileOf(db))));
    } else if (primary == SQLITE_READONLY) {
        out.push_back(ServerError(
            3906, QStringLiteral("Failed to update database \"%1\" because the database is read-only (%2).")
                      .arg(database, fileOf(db))));
        terminated = !target.verb.isEmpty();
    } else if (primary == SQLITE_MISMATCH) {
        out.push_back(
            ServerError(245, QStringLiteral("Conversion failed when converting a value to the column's "
                                            "data type.")));
        terminated = !target.verb.isEmpty();
    } else {
        // What remains has to be told apart by message text. The patterns are static, so each is
        // compiled once, and the ones that can hold statement text let the dot match line breaks,
        // since a token may span lines.
        static const QRegularExpression noColumn(QStringLiteral(R"re(^no such column: (.+)$)re"));
        static const QRegularExpression hasNoColumn(
            QStringLiteral(R"re(^table (\S+) has no column named (.+)$)re"));
        static const QRegularExpression dropIndex(
            QStringLiteral(R"re(^\s*DROP\s+INDEX\s+(.+?)(?:\s+ON\s+(.+?))?[\s;]*$)re"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression noTable(QStringLiteral(R"re(^no such (?:table|view): (.+)$)re"));
        static const QRegularExpression nearSyntax(QStringLiteral(R"re(^near "(.*)": syntax error$)re"),
                                                   QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression unrecognized(QStringLiteral(R"re(^unrecognized token: "(.*)"$)re"),
                                                     QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression ambiguous(QStringLiteral(R"re(^ambiguous column name: (.+)$)re"));
        static const QRegularExpression noFunction(QStringLiteral(R"re(^no such function: (.+)$)re"));
        static const QRegularExpression exists(
            QStringLiteral(R"re(^(?:table|view|index) (\S+) already exists$)re"));
        QRegularExpressionMatch m;
        if ((m = noColumn.match(message)).hasMatch()) {
            QString col = m.captured(1);
            // The engine repeats the qualifier as written, while SQL Server names the column
            // alone: "no such column: o.Total" gives 'Total'.
            if (col.contains(u'.')) col = col.section(u'.', -1);
            out.push_back(
                ServerError(207, QStringLiteral("Invalid column name %1.").arg(quoted(stripName(col)))));
        } else if ((m = hasNoColumn.match(message)).hasMatch()) {
            out.push_back(
                ServerError(207, QStringLiteral("Invalid column name %1.").arg(quoted(m.captured(2)))));
        } else if (message.startsWith(QLatin1String("no such index")) &&
                   (m = dropIndex.match(statement)).hasMatch()) {
            // Named as written: table.index, whichever of the two forms named it.
            QStringList parts =
                (m.captured(2).isEmpty() ? m.captured(1) : m.captured(2) + u'.' + m.captured(1)).split(u'.');
            // Each part is stripped by itself, so DROP INDEX [IX_No] ON [Orders] and DROP INDEX
            // Orders.IX_No both give Orders.IX_No.
            for (QString& p : parts) p = stripName(p);
            out.push_back(
                ServerError(3701, QStringLiteral("Cannot drop the index '%1', because it does not exist "
                                                 "or you do not have permission.")
                                      .arg(parts.join(u'.'))));
        } else if ((m = noTable.match(message)).hasMatch()) {
            // DROP names the object as the statement wrote it.
            static const QRegularExpression drop(
                QStringLiteral(R"re(^\s*DROP\s+(TABLE|VIEW)\s+(.+?)[\s;]*$)re"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
            // Dropping a missing object is 3701 in SQL Server, while using one is 208, yet the
            // engine says "no such table" for both. The statement decides: DROP TABLE dbo.Orders;
            // gives "Cannot drop the table 'dbo.Orders'", without the semicolon.
            if (const auto d = drop.match(statement); d.hasMatch()) {
                QStringList parts = d.captured(2).split(u'.');
                for (QString& p : parts) p = stripName(p);
                out.push_back(ServerError(3701, QStringLiteral("Cannot drop the %1 '%2', because it does not "
                                                               "exist or you do not have permission.")
                                                    .arg(d.captured(1).toLower(), parts.join(u'.'))));
                // Returns here so that 208 is not added for the same failure.
                return out;
            }
            out.push_back(ServerError(
                208, QStringLiteral("Invalid object name %1.").arg(quoted(stripName(m.captured(1))))));
        } else if ((m = nearSyntax.match(message)).hasMatch()) {
            out.push_back(
                ServerError(102, QStringLiteral("Incorrect syntax near %1.").arg(quoted(m.captured(1)))));
        } else if ((m = unrecognized.match(message)).hasMatch()) {
            const QString token = m.captured(1);
            // The tokenizer hands back an unclosed string with its opening quote. For 'abc the
            // quote is removed and 105 names abc; other tokens it cannot read are reported as 102.
            if (token.startsWith(u'\''))
                out.push_back(
                    ServerError(105, QStringLiteral("Unclosed quotation mark after the character string %1.")
                                         .arg(quoted(token.mid(1)))));
            else
                out.push_back(
                    ServerError(102, QStringLiteral("Incorrect syntax near %1.").arg(quoted(token))));
        } else if (message == QLatin1String("incomplete input")) {
            out.push_back(ServerError(
                102, QStringLiteral("Incorrect syntax near %1.").arg(quoted(lastToken(statement)))));
        } else if ((m = ambiguous.match(message)).hasMatch()) {
            out.push_back(
                ServerError(209, QStringLiteral("Ambiguous column name %1.").arg(quoted(m.captured(1)))));
        } else if ((m = noFunction.match(message)).hasMatch()) {
            out.push_back(ServerError(
                195,
                QStringLiteral("%1 is not a recognized built-in function name.").arg(quoted(m.captured(1)))));
        } else if ((m = exists.match(message)).hasMatch()) {
            out.push_back(
                ServerError(2714, QStringLiteral("There is already an object named %1 in the database.")
                                      .arg(quoted(stripName(m.captured(1))))));
        } else {
            out.push_back(otherEngineError(primary, message));
            // A plain SQLITE_ERROR, the code for faults in the statement's own text, adds no 3621.
            // A failure with another code, such as a full disk, does when the statement changes
            // rows.
            terminated = !target.verb.isEmpty() && primary != SQLITE_ERROR;
        }
    }
    // The second error repeats the HRESULT of the first, so a caller looking at either sees the
    // same failure class. Reading front() is valid because each branch that sets `terminated` has
    // added an error before this point.
    if (terminated)
        out.push_back(ProviderError{out.front().number, QStringLiteral("The statement has been terminated."),
                                    ProviderSource(), QStringLiteral("01000"), 3621});
    return out;
}

// Gives the error back without throwing it, and the same holds for NoSuchDatabase. Both numbers
// map to ProviderFailure with 42000, so only the native number and the text tell them apart.
ProviderError CannotOpenDatabase(const QString& database) {
    return ServerError(4060,
                       QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                           .arg(database));
}

ProviderError NoSuchDatabase(const QString& database) {
    return ServerError(
        911, QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                 .arg(database));
}

namespace {

// These failures come from the client side, so the source is not ProviderSource(), the SQLSTATE is
// empty and the native number is 0. The three functions below are declared [[noreturn]] in the
// header, and they keep that promise only as long as this one throws on every path.
[[noreturn]] void cursorEngineFailure(long number, const char* description) {
    throw BackendFailure{{ProviderError{number, QString::fromLatin1(description),
                                        QStringLiteral("Microsoft Cursor Engine"), QString(), 0}}};
}

}  // namespace

void ThrowRowNotFound() {
    cursorEngineFailure(-2147217864,
                        "Row cannot be located for updating. Some values may have been changed since it "
                        "was last read.");
}

void ThrowMultipleStepError() {
    cursorEngineFailure(-2147217887, "Multiple-step operation generated errors. Check each status value.");
}

void ThrowNotCapable() {
    cursorEngineFailure(-2147217837, "Object or provider is not capable of performing requested operation.");
}

// Looks only at the error at index `first`, where a batch's new errors begin; a 3621 after it
// plays no part. The result is meant to run in order: the first statement makes sure there is a
// counter row, the second moves it on. With a stored value of 7 the refused row takes 8 and the
// next row gets 9. On a table that has had no row yet, the counter goes from 0 to 1 and the next
// row gets 2.
QStringList IdentityUsedUpSql(const QString& sql, const QString& table,
                              const std::vector<ado::ProviderError>& errors, size_t first) {
    if (first >= errors.size()) return {};
    // Only refusals of the row itself count. A syntax error or an unknown column stops the
    // statement before a value is drawn, so the list is empty for those.
    switch (errors[first].nativeError) {
        case 515:
        case 547:
        case 2601:
        case 2627:
        case 8152:
            break;
        default:
            return {};
    }
    // Leading blanks, opening parentheses and semicolons are skipped so that INSERT is still found
    // behind them.
    qsizetype start = 0;
    while (start < sql.size() && (sql[start].isSpace() || sql[start] == u'(' || sql[start] == u';')) ++start;
    if (!QStringView(sql).mid(start).startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)) return {};
    // The name goes into a string literal, so its quotes are doubled: O'Neil becomes O''Neil. The
    // names are compared without case because the statement may write the table differently from
    // its CREATE TABLE. A table without AUTOINCREMENT gets no counter row, and the UPDATE then
    // changes nothing.
    QString name = table;
    name.replace(u'\'', QLatin1String("''"));
    // The engine keeps an IDENTITY column's last value in sqlite_sequence once a row went in.
    return {QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT name, 0 FROM sqlite_master WHERE "
                           "type = 'table' AND name = '%1' COLLATE NOCASE AND sql LIKE '%AUTOINCREMENT%' "
                           "AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = '%1' COLLATE NOCASE)")
                .arg(name),
            QStringLiteral("UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = '%1' COLLATE NOCASE")
                .arg(name)};
}

}  // namespace vb::sqlite
