#pragma once

#include "KeptCache.h"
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
// dropped (clear) never comes back. Full, it lets go of a statement given back once only before one
// whose text came back again, the one given back longest ago first: a walk through rows never seen
// before (each with statements of its own) takes its turns in the room the statements used again
// leave, and never pushes those out.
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
    // The most of them kept as used again: some room always stays for the once used.
    static constexpr int kMaxUsedAgain = 24;

private:
    struct Kept {
        QByteArray sql;
        Idle idle;
        bool usedAgain = false;
    };
    using Lista = std::list<Kept>;  // the latest given first
    void forget(Lista& lista);      // its oldest
    sqlite3* db_;
    struct Hash {
        std::size_t operator()(const QByteArray& s) const { return qHash(s); }
    };
    Lista once_, again_;
    std::unordered_map<QByteArray, std::vector<Lista::iterator>, Hash> idle_;
    // Texts given back lately, by their hash (a clash only puts a statement in the other list), so a
    // text prepared again after it was let go of counts as used again.
    vb::KeptCache<std::size_t, char> given_{8 * kMaxIdle};
    std::uint64_t generation_ = 0;
};

}  // namespace vb::sqlite
