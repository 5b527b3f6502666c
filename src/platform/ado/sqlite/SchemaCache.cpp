/*
 * Keeps table descriptions and the list of names once the injected readers have delivered them,
 * and answers the translator's questions from them. Lookups by name pass through PlainName and
 * case folding, so different spellings share one entry; clear() must follow a schema change.
 */
#include "SchemaCache.h"

namespace vb::sqlite {

// Each dot outside quotes discards what came before, so dbo.[Order.Lines] gives Order.Lines.
QString PlainName(const QString& name) {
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

QString QuotedName(const QString& name) {
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

const TableColumn* TableSchema::column(const QString& wanted) const {
    for (const TableColumn& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const TableSchema* SchemaCache::table(const QString& name) {
    const QString plain = PlainName(name);
    const QString key = plain.toCaseFolded();
    auto it = tables_.find(key);
    // A missing table is stored too, with an empty name, so the reader is not asked again. The
    // pointer returned leads into the hash: use it before the next lookup or clear().
    if (it == tables_.end()) it = tables_.insert(key, readTable_(plain));
    return it->name.isEmpty() ? nullptr : &*it;
}

const std::vector<QString>& SchemaCache::tableNames() {
    // The flag is needed because an empty list is a valid answer.
    if (!namesLoaded_) {
        names_ = readNames_();
        namesLoaded_ = true;
    }
    return names_;
}

void SchemaCache::clear() {
    tables_.clear();
    names_.clear();
    namesLoaded_ = false;
}

SchemaLookup SchemaCache::lookup() {
    SchemaLookup l;
    // The lambdas hold `this`, so the cache must outlive the lookup.
    l.column = [this](const QString& tableName, const QString& column) -> std::optional<ColumnInfo> {
        auto find = [&](const TableSchema* t) -> std::optional<ColumnInfo> {
            if (!t) return std::nullopt;
            if (const TableColumn* c = t->column(column)) return ColumnInfo{c->declared, c->defaultValue};
            return std::nullopt;
        };
        if (!tableName.isEmpty()) return find(table(tableName));
        // Without a table name, the first table in list order that has the column wins, reading
        // tables as needed.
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

}  // namespace vb::sqlite
