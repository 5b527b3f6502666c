#pragma once

#include "SqlServerTypes.h"
#include "TSqlTranslator.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace vb::sqlite {

// A name as written in SQL ([T], "T", dbo.T) without quotes and owner.
QString PlainName(const QString& name);
// A name quoted for SQLite ("T", inner quotes doubled).
QString QuotedName(const QString& name);

struct TableColumn {
    QString name;
    QString declared;  // as created ("varchar(30)", "money")
    DeclaredType type;
    bool notNull = false;
    QString defaultValue;
};

struct TableSchema {
    QString name;  // as created ("" when there is no such table)
    bool isView = false;
    std::vector<TableColumn> columns;

    const TableColumn* column(const QString& name) const;  // without regard to case
};

// The tables and views of a SQLite database, read as they are first asked for and kept until
// the schema changes. How they are read is the connection's business: its own handle, or
// queries through a driver.
class SchemaCache {
public:
    // Reads a table or view by its plain name; a schema with an empty name when there is none.
    using TableReader = std::function<TableSchema(const QString& plainName)>;
    // The names of the tables and views, the engine's own left out.
    using NamesReader = std::function<std::vector<QString>()>;

    SchemaCache(TableReader readTable, NamesReader readNames)
        : readTable_(std::move(readTable)), readNames_(std::move(readNames)) {}

    // `name` as SQL writes it ([T], dbo.T...); nullptr when there is no such table or view.
    const TableSchema* table(const QString& name);
    const std::vector<QString>& tableNames();
    void clear();

    // What the translator asks of the schema, answered from this cache.
    SchemaLookup lookup();

private:
    TableReader readTable_;
    NamesReader readNames_;
    QHash<QString, TableSchema> tables_;  // folded name -> schema (an empty one when missing)
    std::vector<QString> names_;
    bool namesLoaded_ = false;
};

}  // namespace vb::sqlite
