#pragma once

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
QString RewriteKeyExclusionPaging(sqlite3* db, const QString& sql);

}  // namespace vb::sqlite
