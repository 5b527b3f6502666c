#pragma once

#include "KeptCache.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

namespace vb::sqlite {

// The paged grid reads a page as the first n rows, in order o, whose key is not among the first m
// keys in the same order (SELECT * FROM T WHERE K NOT IN (SELECT K FROM T WHERE c ORDER BY o
// LIMIT m) AND c ORDER BY o LIMIT n, as translated). Building that list of keys costs more with
// every page. When K is a unique, never-Null column of T, o names K (so the order is total) and
// both conditions are the same, those are exactly rows m+1 .. m+n of T WHERE c in order o: the
// statement is given back with the derived table read that way (the keys of ORDER BY o LIMIT n
// OFFSET m first, then their rows in order o). Any other statement comes back unchanged.
//
// A page far from the start is read from the end instead, in the reverse order, when that is
// nearer: its cost then does not grow towards the last page. That needs the count of T WHERE c,
// kept in `cache` (one per connection) while the database is unchanged; without a cache no page is
// read from the end.
//
// Where counting T WHERE c reads the rows themselves (no index answers c alone: a search), the count
// keeps the keys it met, and a page in the order of the key is read by its own keys: the condition
// is not evaluated again for any page while the database is unchanged.
class KeyPagingCache {
public:
    // The number of rows of `T WHERE c`, counted once while neither this connection nor another
    // has changed the database.
    long long Count(sqlite3* db, const QString& table, const QString& condition);

    // The number of rows of `statement`, a plain `SELECT list FROM T [alias] WHERE c` (as SQLite
    // runs it), counted now and kept for Count, with the keys where counting reads the rows
    // themselves; nullopt for any other statement, or one whose condition may answer otherwise at
    // another moment (a clock, a random number).
    std::optional<long long> CountStatement(sqlite3* db, const QString& statement);

    // The keys of `T WHERE c` in ascending order, kept by the last count of that list while the
    // database is unchanged; null when none are kept or `key` is not the one kept.
    const std::vector<long long>* Keys(sqlite3* db, const QString& source, const QString& condition,
                                       const QString& key);

    // The key of the row `offset` rows into `T WHERE c` in order `order` (one that gives each row
    // its place), found once while the database is unchanged; nullopt when there is no such row.
    std::optional<long long> KeyAt(sqlite3* db, const QString& source, const QString& condition,
                                   const QString& key, const QString& order, long long offset);

private:
    struct Entry {
        long long rows = 0;
        long long dataVersion = 0;
        long long changes = 0;
        long long schema = 0;
        QString keyColumn;            // the keys' column, when kept
        std::vector<long long> keys;  // ascending
    };
    struct Version {
        long long data = 0, changes = 0, schema = 0;
    };
    Version version(sqlite3* db) const;
    const Entry* valid(sqlite3* db, const QString& key) const;
    QHash<QString, Entry> counts_;
    struct KeyEntry {
        long long key = 0;
        Version version;
    };
    vb::KeptCache<QString, KeyEntry> keysAt_{64};
};

// `x LIKE 'pattern'` where x is an amount written as text (vq_convert of a money or decimal value
// with no style) and the pattern needs a character no number's text has (a letter, a blank, a
// comma): a stored number cannot match, so it is not written out for the comparison. Statements
// without such a comparison come back unchanged. RewriteKeyExclusionPaging applies it first.
QString WithoutImpossibleNumberLikes(const QString& sql);

QString RewriteKeyExclusionPaging(sqlite3* db, const QString& sql, KeyPagingCache* cache = nullptr);

}  // namespace vb::sqlite
