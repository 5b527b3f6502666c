#include "Clock.h"
#include "Dialect.h"
#include "TSqlTranslator.h"

namespace vb::sqlite {

void RegisterSqlServerDialect(sqlite3* db) {
    // GETDATE follows the program's replaceable clock, so tests can pin it.
    dialect::Register(db, [] {
        const QDateTime now = vb::ClockNow();
        const QDate d = now.date();
        const QTime t = now.time();
        return dialect::DateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    });
}

}  // namespace vb::sqlite
