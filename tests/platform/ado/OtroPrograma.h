#pragma once

#include <sqlite3.h>
#include <QString>

#include <memory>

namespace adotest {

// Another program's connection to a database file, through SQLite itself, outside the engine.
class OtroPrograma {
public:
    explicit OtroPrograma(const QString& file) {
        sqlite3* raw = nullptr;
        sqlite3_open(file.toUtf8().constData(), &raw);
        db_.reset(raw);
    }
    int Exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }

private:
    struct Close {
        void operator()(sqlite3* d) const { sqlite3_close(d); }
    };
    std::unique_ptr<sqlite3, Close> db_;
};

}  // namespace adotest
