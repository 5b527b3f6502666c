#pragma once

#include <sqlite3.h>

#include <memory>

namespace vb::sqlite {

// A database handle shared by the connection and the statements still reading from it,
// so a closed connection's open recordsets finish safely; closed with the last owner.
using DbHandle = std::shared_ptr<sqlite3>;

inline DbHandle AdoptDb(sqlite3* db) {
    return DbHandle(db, [](sqlite3* d) { sqlite3_close_v2(d); });
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

}  // namespace vb::sqlite
