#pragma once

#include <QHash>
#include <QString>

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
class KeyPagingCache {
public:
    // The number of rows of `T WHERE c`, counted once while neither this connection nor another
    // has changed the database.
    long long Count(sqlite3* db, const QString& table, const QString& condition);

private:
    struct Entry {
        long long rows = 0;
        long long dataVersion = 0;
        long long changes = 0;
    };
    QHash<QString, Entry> counts_;
};

// `x LIKE 'pattern'` where x is an amount written as text (vq_convert of a money or decimal value
// with no style) and the pattern needs a character no number's text has (a letter, a blank, a
// comma): a stored number cannot match, so it is not written out for the comparison. Statements
// without such a comparison come back unchanged. RewriteKeyExclusionPaging applies it first.
QString WithoutImpossibleNumberLikes(const QString& sql);

QString RewriteKeyExclusionPaging(sqlite3* db, const QString& sql, KeyPagingCache* cache = nullptr);

}  // namespace vb::sqlite
