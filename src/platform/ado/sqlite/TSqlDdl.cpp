/*
 * Turns T-SQL CREATE, ALTER TABLE and DROP statements into SQLite statements. Each of the three
 * entry points at the end builds a node tree from the tokens, picks a reader by keyword and
 * returns a Translated holding the SQL and the names it concerns. The readers share one
 * convention: an index is passed by reference and each helper leaves it just past what it read, so
 * leftover nodes show up as a syntax error. A column goes from ReadColumn into a ColumnDef and is
 * printed by ColumnSql, while FittedColumn decides whether triggers must also adjust its stored
 * values. Fail and Unsupported do not return, so the code after them relies on the tested
 * condition.
 */
#include "TSqlInternal.h"

#include <QSet>

namespace vb::sqlite::tsql {

namespace {

// The index may lie at or past the end of seq: the message then names an empty string, so callers
// can report a missing token without testing the size first.
QString Near(const Seq& seq, size_t i) {
    return QStringLiteral("Incorrect syntax near '%1'.")
        .arg(i < seq.size() ? Emit(seq, i, i + 1) : QString());
}

// An object name [dbo.]name or [dbo].[name]; returns the name and moves i past it.
QString ObjectName(const Seq& seq, size_t& i) {
    // e is the end of the dotted path. The index i stays on the start of the name until every
    // check has passed, so an error is reported against the name itself.
    const size_t e = PathEnd(seq, i);
    QStringList parts = PathParts(seq, i, e);
    if (parts.isEmpty()) Fail(Near(seq, i));
    // The owner is dropped only from a two-part name: dbo.Orders becomes Orders, while a table
    // that is itself called dbo keeps its one part. A name such as db.dbo.Orders still has three
    // parts and is refused below.
    if (parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 1) Unsupported(QStringLiteral("The qualified name ") + parts.join(u'.'));
    i = e;
    return parts[0];
}

// "(a ASC, b)" as SQLite columns.
QString ColumnList(const Node& group, bool allowOrder) {
    if (!group.isParen()) Fail(QStringLiteral("Incorrect syntax: a column list is expected."));
    QStringList out;
    for (const auto& [a, b] : SplitCommas(group.kids, 0, group.kids.size())) {
        // b == a means nothing stands between two commas, as in (a,,b). The test comes first
        // because kids[a] would then be the comma or lie past the end.
        if (b == a || !group.kids[a].isName()) Fail(QStringLiteral("Incorrect syntax in a column list."));
        QString item = Bracket(group.kids[a].tok.text);
        size_t k = a + 1;
        // With allowOrder false the direction is not consumed here, so the test below rejects it.
        // That is how foreign key and view column lists refuse ASC and DESC.
        if (allowOrder && k < b && (group.kids[k].isWord("ASC") || group.kids[k].isWord("DESC")))
            item += u' ' + group.kids[k++].tok.text.toUpper();
        if (k != b) Fail(Near(group.kids, k));
        out << item;
    }
    return u'(' + out.join(QStringLiteral(", ")) + u')';
}

// ReadType fills this in. ColumnSql writes text into the table, and FittedColumns later reads that
// same text back through ReadType, so whatever is put in text must remain readable by it.
struct SqlType {
    QString text;  // declared type kept for the engine ("varchar(30)")
    QString base;
    // binary(n) and varbinary(n) get a length as well, although textual is false for them;
    // varchar(max) and text keep -1.
    int length = -1;  // of a text type; -1 unlimited
    // Decides in ColumnSql whether the column gets a collation and a length check.
    bool textual = false;
    bool integer = false;
};

// Reads a type from seq[i] up to end, with its optional argument group, and leaves i after it. The
// spelling is reduced to one base name through the synonyms before anything else is decided, so
// the later tests compare with a single name per type. Three words are the most a type can have,
// as in "national character varying".
SqlType ReadType(const Seq& seq, size_t& i, size_t end) {
    QStringList words;
    while (i < end && seq[i].isName() && words.size() < 3) {
        const QString w = seq[i].tok.text.toLower();
        // Only these four words can start a type of several words. For "int NOT NULL" the loop
        // stops here at the second word, so the column options are left for ReadColumn.
        if (!words.isEmpty() &&
            !(words.first() == QLatin1String("double") || words.first() == QLatin1String("national") ||
              words.first() == QLatin1String("char") || words.first() == QLatin1String("character")))
            break;
        // Even after such a word only these may follow: "char NOT NULL" stops at NOT, and
        // "national char varying" takes all three words.
        if (!words.isEmpty() && w != QLatin1String("precision") && w != QLatin1String("varying") &&
            w != QLatin1String("char") && w != QLatin1String("character"))
            break;
        words << w;
        ++i;
    }
    if (words.isEmpty()) Fail(Near(seq, i));
    // A dot after the word means an owner-qualified type such as dbo.Phone, which has no
    // counterpart here.
    if (i + 1 < end && seq[i].isType(TokenType::Dot)) Unsupported(QStringLiteral("A user-defined data type"));
    QString base = words.join(u' ');
    static const QHash<QString, QString> synonyms = {
        {QStringLiteral("double precision"), QStringLiteral("float")},
        {QStringLiteral("character"), QStringLiteral("char")},
        {QStringLiteral("character varying"), QStringLiteral("varchar")},
        {QStringLiteral("char varying"), QStringLiteral("varchar")},
        {QStringLiteral("national character"), QStringLiteral("nchar")},
        {QStringLiteral("national char"), QStringLiteral("nchar")},
        {QStringLiteral("national character varying"), QStringLiteral("nvarchar")},
        {QStringLiteral("national char varying"), QStringLiteral("nvarchar")},
        {QStringLiteral("integer"), QStringLiteral("int")},
        {QStringLiteral("dec"), QStringLiteral("decimal")},
        {QStringLiteral("sysname"), QStringLiteral("nvarchar(128)")}};
    // A word without a synonym maps to itself. sysname becomes the marker "nvarchar(128)", which
    // the known list accepts and a branch near the end of this function turns into a plain
    // nvarchar of length 128.
    base = synonyms.value(base, base);
    static const QSet<QString> known = {QStringLiteral("char"),
                                        QStringLiteral("varchar"),
                                        QStringLiteral("nchar"),
                                        QStringLiteral("nvarchar"),
                                        QStringLiteral("text"),
                                        QStringLiteral("ntext"),
                                        QStringLiteral("int"),
                                        QStringLiteral("bigint"),
                                        QStringLiteral("smallint"),
                                        QStringLiteral("tinyint"),
                                        QStringLiteral("bit"),
                                        QStringLiteral("decimal"),
                                        QStringLiteral("numeric"),
                                        QStringLiteral("money"),
                                        QStringLiteral("smallmoney"),
                                        QStringLiteral("float"),
                                        QStringLiteral("real"),
                                        QStringLiteral("datetime"),
                                        QStringLiteral("smalldatetime"),
                                        QStringLiteral("datetime2"),
                                        QStringLiteral("date"),
                                        QStringLiteral("time"),
                                        QStringLiteral("uniqueidentifier"),
                                        QStringLiteral("binary"),
                                        QStringLiteral("varbinary"),
                                        QStringLiteral("image"),
                                        QStringLiteral("xml"),
                                        QStringLiteral("nvarchar(128)")};
    // The message shows the words as read, not the synonym, so the user finds them in the
    // statement.
    if (!known.contains(base)) Unsupported(QStringLiteral("The data type ") + words.join(u' '));
    SqlType t;
    t.base = base;
    QString args;
    bool max = false;
    if (i < end && seq[i].isParen()) {
        // Only numbers, commas and MAX are allowed in the group. The pieces are joined without
        // blanks, so "(10, 2)" gives "10,2", the form that FittedColumn splits again at the comma.
        for (const Node& k : seq[i].kids) {
            if (k.isWord("MAX"))
                max = true;
            else if (!k.isType(TokenType::Number) && !k.isType(TokenType::Comma))
                Fail(Near(seq[i].kids, 0));
            args += k.tok.text.toLower();
        }
        ++i;
    }
    const bool sized = base == QLatin1String("char") || base == QLatin1String("varchar") ||
                       base == QLatin1String("nchar") || base == QLatin1String("nvarchar") ||
                       base == QLatin1String("binary") || base == QLatin1String("varbinary");
    // The character types with a length are textual, the binary ones are not. The next statement
    // adds the types that are textual without a length of their own.
    t.textual = sized && !base.contains(QLatin1String("binary"));
    t.textual = t.textual || base == QLatin1String("text") || base == QLatin1String("ntext") ||
                base == QLatin1String("xml") || base == QLatin1String("nvarchar(128)");
    t.integer = base == QLatin1String("int") || base == QLatin1String("bigint") ||
                base == QLatin1String("smallint") || base == QLatin1String("tinyint");
    if (max) {
        // SQLite reads no "(max)": the long types report the same to ADO.
        if (!sized || base == QLatin1String("char") || base == QLatin1String("nchar") ||
            base == QLatin1String("binary"))
            Fail(QStringLiteral("MAX is not allowed for the type %1.").arg(base));
        // The base stays varchar or nvarchar and the length stays -1, so no length check and no
        // fitting trigger is made: varchar(max) is declared as text and keeps whatever length is
        // written.
        t.text = base == QLatin1String("varchar")    ? QStringLiteral("text")
                 : base == QLatin1String("nvarchar") ? QStringLiteral("ntext")
                                                     : QStringLiteral("image");
        return t;
    }
    if (sized) {
        // Without a length a declared text column holds one character.
        t.length = args.isEmpty() ? 1 : args.toInt();
        if (t.length <= 0 || t.length > 8000)
            Fail(QStringLiteral("The size given to the column is invalid."), 131);
        t.text = base + u'(' + QString::number(t.length) + u')';
        return t;
    }
    // For sysname the local base still holds "nvarchar(128)" and becomes the declared text below,
    // while the struct gets the ordinary base and length. Reading the declared text back later
    // gives the same result through the sized branch.
    if (base == QLatin1String("nvarchar(128)")) {
        t.base = QStringLiteral("nvarchar");
        t.length = 128;
    }
    // Here the arguments are kept as written, for instance decimal(10,2), because FittedColumn
    // takes precision and scale from this text.
    t.text = args.isEmpty() ? base : base + u'(' + args + u')';
    return t;
}

// What ReadColumn found out about one column. CreateTable may still change a copy of it, once it
// knows about the identity column and the keys of the whole table, before ColumnSql prints it.
struct ColumnDef {
    QString name;
    SqlType type;
    bool identity = false;
    qint64 seed = 1;
    // notNull and nullable are separate because a column may state neither. ColumnSql then prints
    // no null clause at all, unless the column belongs to a key.
    bool notNull = false;
    bool nullable = false;
    bool primaryKey = false;
    // Name from a CONSTRAINT clause before PRIMARY KEY; empty when the key is unnamed.
    QString pkName;
    // Empty means the suite's own collation, which ColumnSql fills in for textual columns.
    QString collation;
    // Already rewritten for SQLite and without enclosing parentheses, which ColumnSql adds. Empty
    // means no default.
    QString defaultExpr;
    // Set when the default calls a function. CREATE TABLE accepts that, but SQLite refuses to add
    // a column to an existing table with a default that is not constant, so TranslateAlter turns
    // it down.
    bool defaultCall = false;
    bool withValues = false;  // DEFAULT ... WITH VALUES: rows already there take the default too
    QStringList constraints;  // UNIQUE, CHECK, REFERENCES, in order
};

// Schema seen from inside the table being created: its own columns first.
struct LocalSchema {
    // The column function stored in lookup captures this object's address. A LocalSchema must
    // therefore stay where it was constructed: a copy would go on reading the columns of the
    // original.
    SchemaLookup lookup;
    // May be filled after construction, since the lookup reads the map on each call. CreateTable
    // relies on this when it adds the types in its first pass.
    QHash<QString, QString> columns;  // upper name -> declared type

    LocalSchema(const SchemaLookup& outer, const QString& table) {
        lookup.tableExists = outer.tableExists;
        // outer and table are captured by value, so only the object itself has to outlive the
        // lookups.
        lookup.column = [this, outer, table](const QString& t,
                                             const QString& c) -> std::optional<ColumnInfo> {
            if (t.isEmpty() || t.compare(table, Qt::CaseInsensitive) == 0) {
                const auto it = columns.constFind(c.toUpper());
                if (it != columns.constEnd()) return ColumnInfo{*it};
                // A column qualified with this table's own name is answered from the map alone. An
                // unqualified one that is not in the map may still be found by the outer lookup.
                if (!t.isEmpty()) return std::nullopt;
            }
            return outer.column ? outer.column(t, c) : std::nullopt;
        };
    }
};

// Rewrites one DEFAULT, CHECK or index condition with the given table as the only one in scope.
// The nodes come by value because Rewrite changes them in place and the caller's tree has to stay
// as parsed. The scope only points to the schema, which must live until the call returns.
QString Expression(Seq nodes, const SchemaLookup& schema, const QString& table) {
    Scope scope;
    scope.schema = &schema;
    scope.tables << table;
    Rewrite(nodes, scope);
    return Emit(nodes);
}

// Starts with k on the word REFERENCES and leaves it after the clause. "REFERENCES dbo.t(id) ON
// DELETE CASCADE" loses the owner and keeps the action. It serves both the column form and the
// table form of a foreign key.
QString References(const Seq& seq, size_t& k, size_t end) {
    // REFERENCES t [(cols)] [ON DELETE|UPDATE action]... [NOT FOR REPLICATION]
    ++k;
    QString out = QStringLiteral("REFERENCES ") + Bracket(ObjectName(seq, k));
    if (k < end && seq[k].isParen()) out += u' ' + ColumnList(seq[k++], false);
    // Loops because ON DELETE and ON UPDATE may both be given, in either order. Requiring one of
    // these two words after ON keeps other uses of ON out of here.
    while (k + 1 < end && seq[k].isWord("ON") &&
           (seq[k + 1].isWord("DELETE") || seq[k + 1].isWord("UPDATE"))) {
        out += QStringLiteral(" ON ") + seq[k + 1].tok.text.toUpper();
        k += 2;
        // Each branch tests the remaining length before it looks at a second word, so a clause cut
        // off after NO or SET ends in the syntax error below.
        if (k + 1 < end && seq[k].isWord("NO") && seq[k + 1].isWord("ACTION")) {
            out += QStringLiteral(" NO ACTION");
            k += 2;
        } else if (k < end && seq[k].isWord("CASCADE")) {
            out += QStringLiteral(" CASCADE");
            ++k;
        } else if (k + 1 < end && seq[k].isWord("SET") &&
                   (seq[k + 1].isWord("NULL") || seq[k + 1].isWord("DEFAULT"))) {
            out += QStringLiteral(" SET ") + seq[k + 1].tok.text.toUpper();
            k += 2;
        } else {
            Fail(Near(seq, k));
        }
    }
    // SQLite has no such clause, so it is read and left out of the result.
    if (k + 2 < end && seq[k].isWord("NOT") && seq[k + 1].isWord("FOR") && seq[k + 2].isWord("REPLICATION"))
        k += 3;
    return out;
}

// Moves k past index storage options in whatever order and number they come, and produces nothing,
// as SQLite has no use for them. Callers run it both before and after a column list or sort
// direction, because options can stand on either side. With no option present k stays unchanged.
void SkipIndexOptions(const Seq& seq, size_t& k, size_t end) {
    for (;;) {
        if (k < end && (seq[k].isWord("CLUSTERED") || seq[k].isWord("NONCLUSTERED"))) {
            ++k;
        } else if (k + 1 < end && seq[k].isWord("WITH") && seq[k + 1].isParen()) {
            k += 2;
        } else if (k + 1 < end && seq[k].isWord("ON") && seq[k + 1].isName() &&
                   !seq[k + 1].isWord("DELETE") && !seq[k + 1].isWord("UPDATE")) {
            k += 2;  // filegroup
        } else {
            return;
        }
    }
}

// The result ends in a blank, or is empty for an unnamed constraint, so the caller can append the
// constraint's text directly in both cases.
QString ConstraintName(const QString& name) {
    return name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + Bracket(name) + u' ';
}

// Reads the column definition in seq[a, b), where a < b is the caller's duty. After the name and
// type the options may come in any order: each turn of the loop recognises one clause and moves k
// past it, and anything unknown is a syntax error. Expressions are rewritten here, so the
// ColumnDef already holds SQLite text.
ColumnDef ReadColumn(const Seq& seq, size_t a, size_t b, const SchemaLookup& schema, const QString& table) {
    ColumnDef c;
    // The reserved list is applied only to tokens of type Word; a name that arrives as another
    // token type is accepted even if it spells a keyword.
    if (!seq[a].isName() || (seq[a].isType(TokenType::Word) && IsReserved(seq[a].tok))) Fail(Near(seq, a));
    c.name = seq[a].tok.text;
    size_t k = a + 1;
    if (k < b && seq[k].isWord("AS")) Unsupported(QStringLiteral("A computed column (") + c.name + u')');
    c.type = ReadType(seq, k, b);
    QString pending;  // CONSTRAINT name waiting for its constraint
    while (k < b) {
        const Node& n = seq[k];
        if (n.isWord("NULL")) {
            c.nullable = true;
            ++k;
        } else if (n.isWord("NOT") && k + 1 < b && seq[k + 1].isWord("NULL")) {
            c.notNull = true;
            k += 2;
        } else if (n.isWord("IDENTITY")) {
            c.identity = true;
            ++k;
            if (k < b && seq[k].isParen()) {
                // Without blanks "(100, 1)" becomes "100,1" and gives seed 100. A sign and its
                // digits are also joined, so a negative seed is read as a number and gets the
                // clearer message about seeds below 1.
                const QString args = Emit(seq[k].kids).remove(u' ');
                const QStringList values = args.split(u',');
                bool seedOk = false, stepOk = false;
                // With one value or three, both flags stay false and the clause is refused as a
                // syntax error.
                if (values.size() == 2) {
                    c.seed = values[0].toLongLong(&seedOk);
                    values[1].toLongLong(&stepOk);
                }
                if (!seedOk || !stepOk) Fail(Near(seq, k));
                // The engine's row ids go up one at a time, from 1 at the least.
                if (values[1].toLongLong() != 1)
                    Unsupported(QStringLiteral("IDENTITY with an increment other than 1 (") + args + u')');
                if (c.seed < 1) Unsupported(QStringLiteral("IDENTITY with a seed below 1 (") + args + u')');
                ++k;
            }
            // Has to be consumed right here: the loop knows NOT only in front of NULL. Testing for
            // FOR as well leaves "IDENTITY NOT NULL" to the next turn.
            if (k + 2 < b && seq[k].isWord("NOT") && seq[k + 1].isWord("FOR") &&
                seq[k + 2].isWord("REPLICATION"))
                k += 3;
        } else if (n.isWord("CONSTRAINT") && k + 1 < b && seq[k + 1].isName()) {
            pending = seq[k + 1].tok.text;
            k += 2;
            // Skips the clear at the end of the loop, so the name is still there for the clause
            // that follows. A DEFAULT clause takes no notice of it, and the name is then dropped.
            continue;
        } else if (n.isWord("DEFAULT")) {
            ++k;
            if (k >= b) Fail(Near(seq, k - 1));
            // The default is an optional sign, one node, and an argument group if that node is a
            // plain word. For "getdate() NOT NULL" e ends two nodes after k and NOT NULL is left
            // to the loop; for "-1" it also covers two nodes, the sign and the number.
            size_t e = k;
            if (e < b && (seq[e].isOp("-") || seq[e].isOp("+"))) ++e;
            if (e < b) ++e;
            if (e < b && seq[e - 1].isType(TokenType::Word) && seq[e].isParen()) {
                ++e;
                c.defaultCall = true;
            }
            // A copy, since the literal conversion and the rewriting change nodes in place. It
            // holds at least one node, as k < b was tested and e was moved forward, so expr[0]
            // below exists.
            Seq expr(seq.begin() + qsizetype(k), seq.begin() + qsizetype(e));
            // A text default for a date or number column is stored as the column's type.
            Node* single = &expr[0];
            while (single->isParen() && single->kids.size() == 1) single = &single->kids[0];
            // Finds a call that is enclosed in parentheses, such as (getdate()): the first two
            // nodes inside are the name and its argument group.
            for (const Node& x : expr)
                if (x.isParen() && !x.kids.empty() && x.kids[0].isName() && x.kids.size() > 1 &&
                    x.kids[1].isParen())
                    c.defaultCall = true;
            // Must run before expr is moved away in the next statement, because single points into
            // it.
            ConvertLiteral(*single, c.type.text, true);
            c.defaultExpr = Expression(std::move(expr), schema, table);
            k = e;
            if (k + 1 < b && seq[k].isWord("WITH") && seq[k + 1].isWord("VALUES")) {
                c.withValues = true;
                k += 2;
            }
        } else if (n.isWord("PRIMARY") && k + 1 < b && seq[k + 1].isWord("KEY")) {
            // Only a flag and a name are recorded. Whether this becomes a PRIMARY KEY, a UNIQUE or
            // the row id depends on the other columns, which CreateTable knows later.
            c.primaryKey = true;
            c.pkName = pending;
            k += 2;
            SkipIndexOptions(seq, k, b);
            // The direction of a one-column key is dropped. Options are skipped on both sides of
            // it because they can come before or after.
            if (k < b && (seq[k].isWord("ASC") || seq[k].isWord("DESC"))) ++k;
            SkipIndexOptions(seq, k, b);
        } else if (n.isWord("UNIQUE")) {
            ++k;
            SkipIndexOptions(seq, k, b);
            c.constraints << ConstraintName(pending) + QStringLiteral("UNIQUE");
        } else if (n.isWord("FOREIGN") && k + 1 < b && seq[k + 1].isWord("KEY")) {
            k += 2;
        } else if (n.isWord("REFERENCES")) {
            c.constraints << ConstraintName(pending) + References(seq, k, b);
        } else if (n.isWord("CHECK") && k + 1 < b && seq[k + 1].isParen()) {
            // The kids are the condition without its parentheses, so these are put back around the
            // rewritten text.
            c.constraints << ConstraintName(pending) + QStringLiteral("CHECK (") +
                                 Expression(seq[k + 1].kids, schema, table) + u')';
            k += 2;
        } else if (n.isWord("COLLATE") && k + 1 < b && seq[k + 1].isName()) {
            // Compared in upper case. Latin1_General_CI_AS maps to the suite's collation, and
            // contains also lets through names with a further suffix after _CI_AS; the binary ones
            // must end in _BIN or _BIN2. Others are refused, because sorting and comparing would
            // silently differ.
            const QString name = seq[k + 1].tok.text.toUpper();
            if (name.contains(QLatin1String("_CI_AS")))
                c.collation = QLatin1String(kSuiteCollation);
            else if (name.endsWith(QLatin1String("_BIN")) || name.endsWith(QLatin1String("_BIN2")))
                c.collation = QStringLiteral("BINARY");
            else
                Unsupported(QStringLiteral("The collation ") + seq[k + 1].tok.text);
            k += 2;
        } else if (n.isWord("ROWGUIDCOL") || n.isWord("SPARSE") || n.isWord("FILESTREAM") ||
                   n.isWord("MASKED")) {
            // Refused rather than ignored, since leaving such an option out would change what the
            // column does.
            Unsupported(n.tok.text.toUpper());
        } else {
            Fail(Near(seq, k));
        }
        pending.clear();
    }
    // The type is checked after the loop because IDENTITY may come before or after the other
    // options. decimal and numeric are accepted too; CreateTable prints an identity column as
    // INTEGER whatever its type.
    if (c.identity && !c.type.integer && !c.type.base.startsWith(QLatin1String("decimal")) &&
        !c.type.base.startsWith(QLatin1String("numeric")))
        Fail(QStringLiteral("Identity column '%1' must be of an integer data type.").arg(c.name), 2749);
    return c;
}

// identityKey makes the column SQLite's row id, for which the declared type has to be exactly
// INTEGER, so a written bigint is not kept. forcedNotNull is for columns of a key: SQLite allows
// NULL in a primary key that is not the row id, and in a UNIQUE one, where the server does not
// allow it in a primary key.
QString ColumnSql(const ColumnDef& c, bool identityKey, bool forcedNotNull) {
    // The seed stays in the table's text, where IDENT_CURRENT finds it.
    if (c.identity && identityKey)
        return Bracket(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT") +
               (c.seed != 1 ? QStringLiteral(" /*seed %1*/").arg(c.seed) : QString());
    QString out = Bracket(c.name) + u' ' + c.type.text;
    if (c.type.textual)
        out += QStringLiteral(" COLLATE ") +
               (c.collation.isEmpty() ? QLatin1String(kSuiteCollation) : c.collation);
    // forcedNotNull is tested before nullable, so a key column declared NULL is still printed as
    // NOT NULL.
    if (c.notNull || forcedNotNull)
        out += QStringLiteral(" NOT NULL");
    else if (c.nullable)
        out += QStringLiteral(" NULL");
    // SQLite takes an expression as a default only in parentheses; for a plain literal they do no
    // harm.
    if (!c.defaultExpr.isEmpty()) out += QStringLiteral(" DEFAULT (") + c.defaultExpr + u')';
    if (c.primaryKey) out += u' ' + ConstraintName(c.pkName) + QStringLiteral("PRIMARY KEY");
    for (const QString& k : c.constraints) out += u' ' + k;
    // The CHECK is tested while the row is written, before the AFTER triggers of FitTriggers run,
    // so a text that is too long is refused and not cut. Types without a limit have length -1 and
    // get no check.
    if (c.type.textual && c.type.length > 0)
        out += QStringLiteral(" CHECK (vq_len_ok(") + Bracket(c.name) + u',' +
               QString::number(c.type.length) + QStringLiteral("))");
    return out;
}

// A column whose values are fitted to its type after each write: a text to its length, a number
// to its type's scale and range, a date to what its type keeps.
struct Fitted {
    // The kind of fitting is told by which string is filled: date first, then number, and a text
    // if both are empty. FitTriggers tests them in that order.
    QString name;
    // Used only for a text; it stays 0 for numbers and dates.
    int length = 0;
    bool fixed = false;  // char(n), nchar(n): padded with blanks to n
    QString number;      // the number type ("int", "decimal", "money", ...); empty for a text
    // Set only for decimal. Both are 0 for the other number types, whose limits follow from the
    // name.
    int precision = 0, scale = 0;
    QString date;  // "datetime", "smalldatetime", "date"
};

// Decides whether a column needs fitting and with which settings. Types outside these branches,
// such as datetime2, binary, xml or varchar(max), give nullopt and are stored as written.
std::optional<Fitted> FittedColumn(const QString& name, const SqlType& type) {
    const QString& b = type.base;
    if (b == QLatin1String("datetime") || b == QLatin1String("smalldatetime") || b == QLatin1String("date"))
        return Fitted{name, 0, false, QString(), 0, 0, b};
    if (type.integer || b == QLatin1String("money") || b == QLatin1String("smallmoney") ||
        b == QLatin1String("bit") || b == QLatin1String("float") || b == QLatin1String("real"))
        return Fitted{name, 0, false, b, 0, 0, QString()};
    if (b == QLatin1String("decimal") || b == QLatin1String("numeric")) {
        // decimal alone is decimal(18,0); decimal(p) has no decimals.
        const QStringList args =
            type.text.section(u'(', 1).chopped(type.text.contains(u'(') ? 1 : 0).split(u',');
        // For "decimal(10,2)" the part after the parenthesis is "10,2)", which loses its last
        // character and splits into 10 and 2. For plain "decimal" the list holds one empty string,
        // so precision is 18 and scale 0.
        const int precision = type.text.contains(u'(') ? args.value(0).toInt() : 18;
        const int scale = args.size() > 1 ? args[1].toInt() : 0;
        if (precision <= 0) return std::nullopt;
        // numeric is reported as "decimal" too, so FitTriggers has a single name to deal with.
        return Fitted{name, 0, false, QStringLiteral("decimal"), precision, scale, QString()};
    }
    const bool fixed = b == QLatin1String("char") || b == QLatin1String("nchar");
    const bool varying = b == QLatin1String("varchar") || b == QLatin1String("nvarchar");
    // This is where text and varchar(max) drop out, as their length is still -1.
    if (!type.textual || type.length <= 0 || !(fixed || varying)) return std::nullopt;
    return Fitted{name, type.length, fixed, QString(), 0, 0, QString()};
}

// The server stores char(n) padded to n and cuts trailing blanks beyond a column's length (the
// length check has refused anything longer): triggers fit every value written, whatever road
// wrote it. Drops the table's triggers first, so it also serves after the columns change.
QString FitTriggers(const QString& table, const std::vector<Fitted>& columns) {
    // Both names are derived from the table name alone, so a later call finds and drops exactly
    // the pair an earlier call made.
    const QString insert = Bracket(QStringLiteral("vq_fit_") + table + QStringLiteral("_i"));
    const QString update = Bracket(QStringLiteral("vq_fit_") + table + QStringLiteral("_u"));
    QString sql = QStringLiteral("DROP TRIGGER IF EXISTS ") + insert +
                  QStringLiteral(";\nDROP TRIGGER IF EXISTS ") + update + QStringLiteral(";\n");
    // With no columns the result is just the two DROP statements, each ended by a semicolon.
    // TranslateAlter uses this before it drops a column.
    if (columns.empty()) return sql;
    // when collects the conditions that call for fitting, set the assignments that do it, and
    // names the columns the update trigger watches. Each turn of the loop adds one entry to each
    // list.
    QStringList when, set, names;
    for (const Fitted& c : columns) {
        const QString column = Bracket(c.name);
        if (!c.date.isEmpty()) {
            // Only a value that is not already the type's ISO text calls the fitting: a datetime's
            // milliseconds (".fff" from the 21st character) end in 0, 3 or 7.
            const QString v = QStringLiteral("NEW.") + column;
            // In '2024-01-31 10:20:30.007' the time starts at character 12, the seconds at 18, and
            // the last millisecond digit is character 23. So a date must end in 00:00:00 from
            // character 12 and a smalldatetime must have 00 at 18.
            const QString kept =
                c.date == QLatin1String("datetime")
                    ? QStringLiteral(
                          "(length(%1) = 19 OR (length(%1) = 23 AND substr(%1, 23) IN ('0', '3', '7')))")
                          .arg(v)
                : c.date == QLatin1String("date")
                    ? QStringLiteral("length(%1) = 19 AND substr(%1, 12) = '00:00:00'").arg(v)
                    : QStringLiteral("length(%1) = 19 AND substr(%1, 18) = '00'").arg(v);
            // For NULL the whole test is NULL, which does not fire the trigger. Character 5 is the
            // hyphen after a four-digit year, a cheap sign that the text is in ISO order.
            when << QStringLiteral("NOT (substr(%1, 5, 1) = '-' AND %2)").arg(v, kept);
            set << column + QStringLiteral(" = vq_fitdate(") + column + QStringLiteral(", '") + c.date +
                       QStringLiteral("')");
            names << column;
            continue;
        }
        names << column;
        if (!c.number.isEmpty()) {
            // Fails on a value beyond the type's range; otherwise the value as the type stores it.
            const QString args = u',' + Quote(c.number) + u',' + QString::number(c.precision) + u',' +
                                 QString::number(c.scale) + u')';
            const QString value = QStringLiteral("NEW.") + column;
            // A text the column's affinity left a text converts as the server converts it, or fails
            // with its error (245, 8114, 235).
            const QString target = c.number == QLatin1String("decimal")
                                       ? QStringLiteral("decimal(%1,%2)").arg(c.precision).arg(c.scale)
                                       : c.number;
            const QString converted = QStringLiteral("vq_convert('") + target + QStringLiteral("', ") +
                                      column + QStringLiteral(", NULL, NULL)");
            const QString isText = QStringLiteral("typeof(") + value + QStringLiteral(") = 'text'");
            if (c.number == QLatin1String("bit")) {
                // Any number but 0 is stored as 1.
                when << isText + QStringLiteral(" OR ") + value + QStringLiteral(" NOT IN (0, 1)");
                set << column + QStringLiteral(" = CASE WHEN typeof(") + column +
                           QStringLiteral(") = 'text' THEN ") + converted + QStringLiteral(" ELSE ") +
                           column + QStringLiteral(" <> 0 END");
                continue;
            }
            if (c.number == QLatin1String("float") || c.number == QLatin1String("real")) {
                // SQLite already keeps these as floating point numbers, so only a value left as
                // text needs work.
                when << isText;
                set << column + QStringLiteral(" = ") + converted;
                continue;
            }
            if (c.precision == 0 && c.scale == 0 && c.number.endsWith(QLatin1String("int"))) {
                // An integer in range needs no call (this runs for every row written).
                const bool big = c.number == QLatin1String("bigint");
                const QString lo = c.number == QLatin1String("tinyint")    ? QStringLiteral("0")
                                   : c.number == QLatin1String("smallint") ? QStringLiteral("-32768")
                                                                           : QStringLiteral("-2147483648");
                const QString hi = c.number == QLatin1String("tinyint")    ? QStringLiteral("255")
                                   : c.number == QLatin1String("smallint") ? QStringLiteral("32767")
                                                                           : QStringLiteral("2147483647");
                // The column's integer affinity turns 3.0 into 3 but leaves 3.7 a real, so real is
                // listed here next to text. For a smallint, 40000 fails the BETWEEN and so reaches
                // vq_number.
                when << (big ? QString()
                             : value + QStringLiteral(" NOT BETWEEN ") + lo + QStringLiteral(" AND ") + hi +
                                   QStringLiteral(" OR ")) +
                            QStringLiteral("typeof(") + value + QStringLiteral(") IN ('real', 'text')");
            } else {
                // Covers decimal, money and smallmoney: the trigger fires only if fitting would
                // change the value. The last parenthesis closes the one opened after OR, since
                // args already closes the call.
                when << isText + QStringLiteral(" OR (") + value + QStringLiteral(" IS NOT NULL AND ") +
                            value + QStringLiteral(" IS NOT vq_number(") + value + args + u')';
            }
            // A text is converted first, so vq_number then checks the range of the converted
            // value.
            set << column + QStringLiteral(" = vq_number(CASE WHEN typeof(") + column +
                       QStringLiteral(") = 'text' THEN ") + converted + QStringLiteral(" ELSE ") + column +
                       QStringLiteral(" END") + args;
            continue;
        }
        // For char(5), 'ab' has length 2 <> 5 and fires, to be padded. For varchar(5), 'ab' passes
        // and 'abc' with four trailing blanks, length 7, is cut back.
        const QString n = QString::number(c.length);
        when << QStringLiteral("length(NEW.") + column +
                    (c.fixed ? QStringLiteral(") <> ") : QStringLiteral(") > ")) + n;
        set << column + QStringLiteral(" = vq_fit(") + column + u',' + n +
                   (c.fixed ? QStringLiteral(",1)") : QStringLiteral(",0)"));
    }
    // One column out of shape is enough to fire, and the UPDATE then assigns all fitted columns.
    // Each expression in set must therefore also cope with NULL and with values that already fit.
    // The row is found by rowid, which CreateTable's tables have because it emits no WITHOUT
    // ROWID.
    const QString body = QStringLiteral(" FOR EACH ROW WHEN ") + when.join(QStringLiteral(" OR ")) +
                         QStringLiteral(" BEGIN UPDATE ") + Bracket(table) + QStringLiteral(" SET ") +
                         set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = NEW.rowid; END;\n");
    sql += QStringLiteral("CREATE TRIGGER ") + insert + QStringLiteral(" AFTER INSERT ON ") + Bracket(table) +
           body;
    // The UPDATE in the insert trigger is itself a write to these columns, so this trigger's
    // condition tests the row once more. Updates that touch only other columns do not start it.
    sql += QStringLiteral("CREATE TRIGGER ") + update + QStringLiteral(" AFTER UPDATE OF ") +
           names.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + Bracket(table) + body;
    return sql;
}

// The fitted columns a table has now, from the schema, leaving out `without`.
std::vector<Fitted> FittedColumns(const SchemaLookup& schema, const QString& table, const QString& without) {
    std::vector<Fitted> out;
    // Both lookups are optional functions; without them nothing is known about the table and no
    // column is reported.
    if (!schema.columns || !schema.column) return out;
    for (const QString& name : schema.columns(table)) {
        if (name.compare(without, Qt::CaseInsensitive) == 0) continue;
        const auto info = schema.column(table, name);
        // (An IDENTITY key is the row id: the engine fills it.)
        if (!info || info->declaredType.isEmpty() || IsIdentityDeclared(info->declaredType)) continue;
        // Passes the declared type through the same lexer and ReadType that read it originally, so
        // varchar(30) in the schema gives the same fitting as when the column was created.
        const std::vector<Token> tokens = Lex(info->declaredType);
        const Seq seq = BuildTree(tokens, 0, tokens.size());
        size_t k = 0;
        try {
            // A type that ReadType refuses, for example in a table made by other means, throws and
            // merely leaves that column without fitting.
            if (const auto f = FittedColumn(name, ReadType(seq, k, seq.size()))) out.push_back(*f);
        } catch (const TranslateError&) {
        }
    }
    return out;
}

// Takes i just after the word TABLE. It reads the column types, then all definitions in a second
// pass, and only then settles which key becomes SQLite's primary key, as this depends on whether
// there is an identity column. The SQL holds the table, then its triggers, then the identity seed,
// in that order.
Translated CreateTable(const Seq& top, size_t i, const SchemaLookup& schema) {
    const QString table = ObjectName(top, i);
    if (i >= top.size() || !top[i].isParen()) Fail(Near(top, i));
    const Seq& defs = top[i].kids;
    // What follows the column list is storage placement and options. It is checked for form and
    // left out of the SQL.
    size_t after = i + 1;
    while (after < top.size()) {
        if (after + 1 < top.size() && (top[after].isWord("ON") || top[after].isWord("TEXTIMAGE_ON")) &&
            top[after + 1].isName())
            after += 2;
        else if (after + 1 < top.size() && top[after].isWord("WITH") && top[after + 1].isParen())
            after += 2;
        else
            Fail(Near(top, after));
    }
    // Must outlive both passes and not be moved, because its lookup refers to this very object.
    LocalSchema local(schema, table);
    std::vector<ColumnDef> columns;
    // columns holds the plain names for comparing; sql is the bracketed list with its directions,
    // ready to print.
    struct TableKey {
        QString name;
        QStringList columns;
        QString sql;
    };
    std::optional<TableKey> primary;
    QStringList constraints;
    const auto parts = SplitCommas(defs, 0, defs.size());
    // Column types first, so that CHECK and DEFAULT expressions see every column.
    for (const auto& [a, b] : parts) {
        // The second pass reads defs[a] without testing again, so an empty definition must be
        // stopped here.
        if (b <= a) Fail(QStringLiteral("Incorrect syntax near ','."));
        if (defs[a].isWord("CONSTRAINT") || defs[a].isWord("PRIMARY") || defs[a].isWord("UNIQUE") ||
            defs[a].isWord("FOREIGN") || defs[a].isWord("CHECK") || defs[a].isWord("INDEX"))
            continue;
        size_t k = a + 1;
        if (defs[a].isName() && k < b && !defs[k].isWord("AS")) {
            // An unreadable type is ignored only for the moment: ReadColumn reads the same type in
            // the second pass and reports the error then.
            try {
                local.columns.insert(defs[a].tok.text.toUpper(), ReadType(defs, k, b).text);
            } catch (const TranslateError&) {
            }
        }
    }
    for (const auto& [a, b] : parts) {
        const Node& first = defs[a];
        if (!(first.isWord("CONSTRAINT") || first.isWord("PRIMARY") || first.isWord("UNIQUE") ||
              first.isWord("FOREIGN") || first.isWord("CHECK") || first.isWord("INDEX"))) {
            columns.push_back(ReadColumn(defs, a, b, local.lookup, table));
            continue;
        }
        size_t k = a;
        QString name;
        if (first.isWord("CONSTRAINT")) {
            if (k + 1 >= b || !defs[k + 1].isName()) Fail(Near(defs, k));
            name = defs[k + 1].tok.text;
            k += 2;
        }
        if (k >= b) Fail(Near(defs, k));
        if (defs[k].isWord("PRIMARY") && k + 1 < b && defs[k + 1].isWord("KEY")) {
            k += 2;
            SkipIndexOptions(defs, k, b);
            if (k >= b) Fail(Near(defs, k));
            // ColumnList has to come before the loop over the kids, as it verifies that the node
            // is a parenthesised list with a name in front of each item.
            TableKey key{name, {}, ColumnList(defs[k], true)};
            for (const auto& [x, y] : SplitCommas(defs[k].kids, 0, defs[k].kids.size()))
                key.columns << defs[k].kids[x].tok.text;
            ++k;
            SkipIndexOptions(defs, k, b);
            primary = key;
        } else if (defs[k].isWord("UNIQUE")) {
            ++k;
            SkipIndexOptions(defs, k, b);
            if (k >= b) Fail(Near(defs, k));
            constraints << ConstraintName(name) + QStringLiteral("UNIQUE ") + ColumnList(defs[k++], true);
            SkipIndexOptions(defs, k, b);
        } else if (defs[k].isWord("FOREIGN") && k + 2 < b && defs[k + 1].isWord("KEY")) {
            const QString cols = ColumnList(defs[k + 2], false);
            k += 3;
            if (k >= b || !defs[k].isWord("REFERENCES")) Fail(Near(defs, k));
            constraints << ConstraintName(name) + QStringLiteral("FOREIGN KEY ") + cols + u' ' +
                               References(defs, k, b);
        } else if (defs[k].isWord("CHECK")) {
            ++k;
            // The phrase may stand between CHECK and its condition; it is skipped, having no
            // meaning in SQLite.
            if (k + 2 < b && defs[k].isWord("NOT") && defs[k + 1].isWord("FOR") &&
                defs[k + 2].isWord("REPLICATION"))
                k += 3;
            if (k >= b || !defs[k].isParen()) Fail(Near(defs, k));
            constraints << ConstraintName(name) + QStringLiteral("CHECK (") +
                               Expression(defs[k].kids, local.lookup, table) + u')';
            ++k;
        } else if (defs[k].isWord("INDEX")) {
            Unsupported(QStringLiteral("An index declared inside CREATE TABLE"));
        } else {
            Fail(Near(defs, k));
        }
        // Every branch has to leave k at the end of its definition; whatever remains, such as a
        // stray word after a CHECK, is reported here.
        if (k != b) Fail(Near(defs, k));
    }
    if (columns.empty()) Fail(QStringLiteral("CREATE TABLE needs at least one column."));
    // The identity column becomes SQLite's row id; a key on other columns stays unique and not null.
    const ColumnDef* identity = nullptr;
    for (const ColumnDef& c : columns) {
        if (!c.identity) continue;
        if (identity)
            Fail(QStringLiteral("Multiple identity columns specified for table '%1'.").arg(table), 2744);
        identity = &c;
    }
    // Gathers the key's columns from both notations, PRIMARY KEY behind a column and the separate
    // table constraint, so that all of them are printed NOT NULL.
    QStringList keyColumns;
    if (primary) keyColumns = primary->columns;
    for (const ColumnDef& c : columns)
        if (c.primaryKey) keyColumns << c.name;
    QStringList out;
    for (const ColumnDef& c : columns) {
        ColumnDef copy = c;
        // SQLite allows one primary key and the identity column has taken it. With "id int
        // IDENTITY, code char(3) PRIMARY KEY", code is printed as NOT NULL and UNIQUE under its
        // old constraint name. Only the copy changes.
        if (identity && !c.identity && c.primaryKey) {
            copy.primaryKey = false;
            copy.constraints.prepend(ConstraintName(c.pkName) + QStringLiteral("UNIQUE"));
        }
        out << ColumnSql(copy, identity == &c, keyColumns.contains(c.name, Qt::CaseInsensitive));
    }
    if (primary) {
        // When the key is the identity column alone, ColumnSql has already declared it and a
        // second PRIMARY KEY would be an error. A key on (id, line) with id as identity becomes a
        // UNIQUE constraint on both.
        const bool identityIsKey = identity && primary->columns.size() == 1 &&
                                   primary->columns[0].compare(identity->name, Qt::CaseInsensitive) == 0;
        if (!identityIsKey)
            out << ConstraintName(primary->name) +
                       (identity ? QStringLiteral("UNIQUE ") : QStringLiteral("PRIMARY KEY ")) + primary->sql;
    }
    // SQLite requires all column definitions before the first table constraint, wherever the
    // statement had them.
    out << constraints;
    std::vector<Fitted> fitted;
    for (const ColumnDef& c : columns)
        if (const auto f = FittedColumn(c.name, c.type); f && !c.identity) fitted.push_back(*f);
    Translated t;
    t.sql = QStringLiteral("CREATE TABLE ") + Bracket(table) + QStringLiteral(" (") +
            out.join(QStringLiteral(", ")) + u')';
    if (!fitted.empty()) t.sql += QStringLiteral(";\n") + FitTriggers(table, fitted);
    // The first row id handed out is one past the sequence's value.
    if (identity && identity->seed != 1)
        t.sql += QStringLiteral(";\nINSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)")
                     .arg(Quote(table))
                     .arg(identity->seed - 1);
    t.table = table;
    return t;
}

// Takes i just after the word VIEW. The head is read piece by piece and its options are dropped;
// the select is then rewritten as a copy. The raw tokens are needed besides the tree because the
// tables in scope are collected from them.
Translated CreateView(const std::vector<Token>& tokens, const Seq& top, size_t i,
                      const SchemaLookup& schema) {
    const QString view = ObjectName(top, i);
    QString columns;
    if (i < top.size() && top[i].isParen()) columns = u' ' + ColumnList(top[i++], false);
    if (i + 1 < top.size() && top[i].isWord("WITH")) {
        ++i;
        while (i < top.size() && (top[i].isWord("SCHEMABINDING") || top[i].isWord("ENCRYPTION") ||
                                  top[i].isWord("VIEW_METADATA") || top[i].isType(TokenType::Comma)))
            ++i;
    }
    if (i >= top.size() || !top[i].isWord("AS")) Fail(Near(top, i));
    ++i;
    // The select as written, without a trailing WITH CHECK OPTION (SQLite views take no writes).
    size_t end = top.size();
    if (end >= 3 && top[end - 3].isWord("WITH") && top[end - 2].isWord("CHECK") &&
        top[end - 1].isWord("OPTION"))
        end -= 3;
    // end may have moved back before this test, so a body consisting only of WITH CHECK OPTION is
    // refused as well. WITH is accepted as the start of a common table expression.
    if (i >= end || !(top[i].isWord("SELECT") || top[i].isParen() || top[i].isWord("WITH")))
        Fail(Near(top, i));
    Seq select(top.begin() + qsizetype(i), top.begin() + qsizetype(end));
    Scope scope;
    scope.schema = &schema;
    // The scope must know the tables before the next two calls use it. CheckViewRules comes before
    // Rewrite so that it sees the select as the user wrote it.
    CollectTables(tokens, 0, tokens.size(), scope);
    CheckViewRules(select, scope, view, !columns.isEmpty());
    Rewrite(select, scope);
    Translated t;
    t.sql = QStringLiteral("CREATE VIEW ") + Bracket(view) + columns + QStringLiteral(" AS ") + Emit(select);
    t.table = view;
    return t;
}

// Takes i at the index name, after the word INDEX. The clauses after the column list may come in
// any order; only WHERE reaches the result.
Translated CreateIndex(const Seq& top, size_t i, bool unique, const SchemaLookup& schema) {
    if (i >= top.size() || !top[i].isName()) Fail(Near(top, i));
    const QString index = top[i++].tok.text;
    if (i >= top.size() || !top[i].isWord("ON")) Fail(Near(top, i));
    ++i;
    const QString table = ObjectName(top, i);
    if (i >= top.size()) Fail(Near(top, i));
    const QString columns = ColumnList(top[i++], true);
    QString where;
    while (i < top.size()) {
        if (top[i].isWord("INCLUDE") && i + 1 < top.size() && top[i + 1].isParen()) {
            i += 2;  // covering columns: a plan matter
        } else if (top[i].isWord("WHERE")) {
            // The condition runs to the next WITH or ON at this level. The same words inside
            // parentheses are nested in a node and do not end it.
            size_t e = i + 1;
            while (e < top.size() && !top[e].isWord("WITH") && !top[e].isWord("ON")) ++e;
            where =
                QStringLiteral(" WHERE ") +
                Expression(Seq(top.begin() + qsizetype(i + 1), top.begin() + qsizetype(e)), schema, table);
            i = e;
        } else if (i + 1 < top.size() && top[i].isWord("WITH") && top[i + 1].isParen()) {
            i += 2;
        } else if (i + 1 < top.size() && top[i].isWord("ON") && top[i + 1].isName()) {
            i += 2;
        } else {
            Fail(Near(top, i));
        }
    }
    Translated t;
    t.sql = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
            QStringLiteral("INDEX ") + Bracket(index) + QStringLiteral(" ON ") + Bracket(table) + u' ' +
            columns + where;
    t.table = table;
    return t;
}

}  // namespace

// The first token is taken to be CREATE and is not tested. The words between it and the object
// kind are read here; CLUSTERED and NONCLUSTERED are dropped, since SQLite does not offer that
// choice.
Translated TranslateCreate(const std::vector<Token>& tokens, const SchemaLookup& schema) {
    const Seq top = BuildTree(tokens, 0, tokens.size());
    size_t i = 1;
    bool unique = false;
    if (i < top.size() && top[i].isWord("UNIQUE")) {
        unique = true;
        ++i;
    }
    if (i < top.size() && (top[i].isWord("CLUSTERED") || top[i].isWord("NONCLUSTERED"))) ++i;
    if (i >= top.size()) Fail(Near(top, i));
    if (top[i].isWord("INDEX")) return CreateIndex(top, i + 1, unique, schema);
    // UNIQUE is only meaningful before INDEX, and that case has returned above.
    if (unique) Fail(Near(top, i));
    if (top[i].isWord("TABLE")) return CreateTable(top, i + 1, schema);
    if (top[i].isWord("VIEW")) return CreateView(tokens, top, i + 1, schema);
    Unsupported(QStringLiteral("CREATE ") + top[i].tok.text.toUpper());
}

// Handles one DROP COLUMN or one ADD of a column per statement. The result is a single piece of
// SQL, except for a NOT NULL column without a default: that one depends on whether the table has
// rows and comes back as a condition with two branches.
Translated TranslateAlter(const std::vector<Token>& tokens, const SchemaLookup& schema) {
    const Seq top = BuildTree(tokens, 0, tokens.size());
    if (top.size() < 2 || !top[1].isWord("TABLE"))
        Unsupported(QStringLiteral("ALTER ") + (top.size() > 1 ? top[1].tok.text.toUpper() : QString()));
    size_t i = 2;
    const QString table = ObjectName(top, i);
    if (i >= top.size()) Fail(Near(top, i));
    Translated t;
    t.table = table;
    if (top[i].isWord("DROP")) {
        // The column name must be the last node, so a list of columns or a DROP CONSTRAINT is
        // refused here.
        if (i + 3 != top.size() || !top[i + 1].isWord("COLUMN") || !top[i + 2].isName())
            Unsupported(QStringLiteral("ALTER TABLE ... DROP other than a single column"));
        t.column = top[i + 2].tok.text;
        // The triggers name the columns: made again without the dropped one.
        const std::vector<Fitted> fitted = FittedColumns(schema, table, t.column);
        // SQLite does not drop a column that a trigger still mentions, so the triggers go first.
        // FitTriggers with an empty list ends in a semicolon and the ALTER can follow directly.
        t.sql = FitTriggers(table, {}) + QStringLiteral("ALTER TABLE ") + Bracket(table) +
                QStringLiteral(" DROP COLUMN ") + Bracket(t.column);
        if (!fitted.empty()) t.sql += QStringLiteral(";\n") + FitTriggers(table, fitted);
        return t;
    }
    if (!top[i].isWord("ADD")) Unsupported(QStringLiteral("ALTER TABLE ... ") + top[i].tok.text.toUpper());
    ++i;
    if (i < top.size() &&
        (top[i].isWord("CONSTRAINT") || top[i].isWord("PRIMARY") || top[i].isWord("UNIQUE") ||
         top[i].isWord("FOREIGN") || top[i].isWord("CHECK") || top[i].isWord("DEFAULT")))
        Unsupported(QStringLiteral("ALTER TABLE ... ADD CONSTRAINT"));
    if (i < top.size() && top[i].isWord("COLUMN")) ++i;
    // Only commas at the top level count. The one in decimal(10,2) lies inside a parenthesis node
    // and does not look like a second column.
    for (size_t k = i; k < top.size(); ++k)
        if (top[k].isType(TokenType::Comma))
            Unsupported(QStringLiteral("ALTER TABLE ... ADD with several columns"));
    if (i >= top.size()) Fail(Near(top, i));
    LocalSchema local(schema, table);
    ColumnDef c = ReadColumn(top, i, top.size(), local.lookup, table);
    if (c.identity || c.primaryKey || c.constraints.contains(QStringLiteral("UNIQUE")))
        Unsupported(QStringLiteral("ALTER TABLE ... ADD of a key or identity column"));
    if (c.defaultCall)
        Unsupported(QStringLiteral("ALTER TABLE ... ADD with a default that is not a constant"));
    QString sql = ColumnSql(c, false, false);
    // Such a column has nothing to put into rows that already exist, so it is allowed only on an
    // empty table, which the guarded result at the end tests.
    const bool needsRows = c.notNull && c.defaultExpr.isEmpty();
    if (needsRows) {
        // SQLite wants a default for a NOT NULL column it adds; the check keeps the server's rule
        // that every new row needs a value.
        sql.replace(QStringLiteral(" NOT NULL"), QString());
        sql += QStringLiteral(" CHECK (vq_not_null(") + Bracket(c.name) + u',' + Quote(c.name) +
               QStringLiteral("))");
    }
    t.kind = Translated::Kind::AlterAddColumn;
    t.column = c.name;
    t.sql = QStringLiteral("ALTER TABLE ") + Bracket(table) + QStringLiteral(" ADD COLUMN ") + sql;
    // SQLite shows a new column's default on the rows already there; the server leaves a nullable
    // column NULL on them unless WITH VALUES is given.
    if (!c.defaultExpr.isEmpty() && !c.notNull && !c.withValues)
        t.sql += QStringLiteral(";\nUPDATE ") + Bracket(table) + QStringLiteral(" SET ") + Bracket(c.name) +
                 QStringLiteral(" = NULL");
    if (const auto f = FittedColumn(c.name, c.type)) {
        // The schema does not have the new column yet, so the existing fitted columns are read
        // from it and the new one is added by hand; leaving out c.name avoids naming it twice. If
        // the new column needs no fitting, the old triggers remain right as they are.
        std::vector<Fitted> fitted = FittedColumns(schema, table, c.name);
        fitted.push_back(*f);
        t.sql += QStringLiteral(";\n") + FitTriggers(table, fitted);
    }
    if (!needsRows) return t;
    // Rows already there would have no value for it.
    Translated refuse;
    // Raises the server's error 4901 when it is run; it becomes the branch for a table that has
    // rows.
    refuse.sql =
        QStringLiteral("SELECT vq_raise(4901, ") +
        Quote(QStringLiteral("ALTER TABLE only allows columns to be added that can contain nulls, or have a "
                             "DEFAULT definition specified, or the column being added is an identity or "
                             "timestamp column, or alternatively if none of the previous conditions are "
                             "satisfied the table must be empty to allow addition of this column. Column "
                             "'%1' cannot be added to non-empty table '%2' because it does not satisfy "
                             "these conditions.")
                  .arg(c.name, table)) +
        u')';
    Translated guarded;
    guarded.kind = Translated::Kind::IfExists;
    guarded.table = table;
    guarded.column = c.name;
    // Whether there are rows is known only when the statement runs. One row is enough to choose
    // body, which raises the error; with none, elseBody performs the ALTER. LIMIT 1 saves reading
    // the rest of the table.
    guarded.condition = QStringLiteral("SELECT 1 FROM ") + Bracket(table) + QStringLiteral(" LIMIT 1");
    guarded.body.push_back(std::move(refuse));
    guarded.elseBody.push_back(std::move(t));
    return guarded;
}

Translated TranslateDrop(const std::vector<Token>& tokens) {
    const Seq top = BuildTree(tokens, 0, tokens.size());
    // For an empty statement the subtraction wraps to a huge index, which Near treats as past the
    // end.
    if (top.size() < 3) Fail(Near(top, top.size() - 1));
    const Node& what = top[1];
    if (!(what.isWord("TABLE") || what.isWord("VIEW") || what.isWord("INDEX")))
        Unsupported(QStringLiteral("DROP ") + what.tok.text.toUpper());
    size_t i = 2;
    QString ifExists;
    if (i + 1 < top.size() && top[i].isWord("IF") && top[i + 1].isWord("EXISTS")) {
        ifExists = QStringLiteral("IF EXISTS ");
        i += 2;
    }
    Translated t;
    if (what.isWord("INDEX")) {
        // DROP INDEX table.index or DROP INDEX index ON table
        const size_t e = PathEnd(top, i);
        QStringList parts = PathParts(top, i, e);
        // dbo.Orders.IX_a loses its owner and leaves table Orders and index IX_a. A two-part name
        // is read as table.index, unlike in ObjectName, where the first part is the owner.
        if (parts.size() == 3 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
            parts.removeFirst();
        if (parts.isEmpty() || parts.size() > 2) Fail(Near(top, i));
        i = e;
        t.table = parts.size() == 2 ? parts[0] : QString();
        // The ON form is accepted only if the name did not already contain the table. With neither
        // form t.table stays empty.
        if (parts.size() == 1 && i + 1 < top.size() && top[i].isWord("ON")) {
            ++i;
            t.table = ObjectName(top, i);
        }
        if (i != top.size()) Fail(Near(top, i));
        // The table is not part of the SQL: SQLite's index names are unique within a database. It
        // is only handed back in t.table.
        t.sql = QStringLiteral("DROP INDEX ") + ifExists + Bracket(parts.last());
        return t;
    }
    t.table = ObjectName(top, i);
    // ObjectName stops after the first name, so in "DROP TABLE a, b" the comma is what remains.
    if (i != top.size()) Unsupported(QStringLiteral("DROP of several objects in one statement"));
    t.sql = QStringLiteral("DROP ") + what.tok.text.toUpper() + u' ' + ifExists + Bracket(t.table);
    return t;
}

}  // namespace vb::sqlite::tsql
