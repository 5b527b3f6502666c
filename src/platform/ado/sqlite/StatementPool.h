#pragma once

#include "SqliteHandle.h"

#include <QByteArray>
#include <QHashFunctions>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vb::sqlite {

// What a cursor learns of its statement's columns, kept with the statement when it depends on the
// statement alone (SqliteCursor.h).
struct CursorShape;

// Prepared statements of one connection that no recordset is reading, by their text: a page turned
// back, or another line of the entry shown, runs without being prepared again. A statement is
// taken out while a cursor reads it, so two open recordsets never share one; what the schema
// dropped (clear) never comes back. Full, it lets go of the statement given back longest ago: a
// walk through rows never seen before (each with statements of its own) leaves the statements
// every row runs in the pool.
class StatementPool {
public:
    explicit StatementPool(sqlite3* db) : db_(db) {}

    struct Idle {
        Statement statement;
        std::shared_ptr<const CursorShape> shape;  // may be null
    };
    // An idle statement prepared from exactly `sql` on this handle, reset; null when there is none.
    Idle take(const QByteArray& sql);
    // Gives back a statement prepared from `sql` while the pool was at `generation`; kept reset
    // unless the pool was cleared since or it belongs to another handle.
    void give(const QByteArray& sql, Idle idle, std::uint64_t generation);
    // Drops every idle statement and refuses those still out.
    void clear();
    std::uint64_t generation() const { return generation_; }
    static constexpr int kMaxIdle = 32;

private:
    struct Kept {
        QByteArray sql;
        Idle idle;
    };
    using Lista = std::list<Kept>;  // the latest given first
    sqlite3* db_;
    struct Hash {
        std::size_t operator()(const QByteArray& s) const { return qHash(s); }
    };
    Lista orden_;
    std::unordered_map<QByteArray, std::vector<Lista::iterator>, Hash> idle_;
    std::uint64_t generation_ = 0;
};

}  // namespace vb::sqlite
