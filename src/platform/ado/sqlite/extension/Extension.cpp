// Entry point of the loadable extension: the same collation and functions as the embedded engine,
// for connections SQLite's own tools or the ODBC driver open (its LoadExt attribute).

#include "Dialect.h"
#include "SqliteApi.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                                                             const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = vb::sqlite::dialect::Register(db, vb::sqlite::dialect::SystemNow);
    if (rc != SQLITE_OK && errorMessage) *errorMessage = sqlite3_mprintf("the dialect could not be registered (%d)", rc);
    return rc;
}
