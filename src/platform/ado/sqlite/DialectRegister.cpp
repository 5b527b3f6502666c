#include "DialectInternal.h"

#include <memory>

namespace vb::sqlite::dialect {

namespace {

int CollationCompare(void*, int na, const void* a, int nb, const void* b) {
    return Compare(std::string_view(static_cast<const char*>(a), size_t(na)),
                   std::string_view(static_cast<const char*>(b), size_t(nb)));
}

}  // namespace

int Register(sqlite3* db, Clock now) {
    // A double-quoted name that names nothing must fail as an unknown column, not turn into a text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    int rc = sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, CollationCompare, nullptr);
    if (rc == SQLITE_OK) rc = RegisterTextFunctions(db);
    if (rc == SQLITE_OK) rc = RegisterConvertFunctions(db);
    if (rc == SQLITE_OK) rc = RegisterDateFunctions(db, new Clock(std::move(now)));
    return rc;
}

}  // namespace vb::sqlite::dialect
