// The loadable extension gives a plain SQLite connection (as the ODBC driver opens it) the same
// collation and functions as the embedded engine.

#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

// Runs the same SQL on two connections and expects the same answers: one starts bare and gets its
// collation and functions from the loaded extension, the other has them from the engine. Both are
// given the same table W, so a difference can only come from the functions or the collation.
// Errors are compared as well as rows.
class Extension : public ::testing::Test {
protected:
    void SetUp() override {
        // SQLite refuses to load extensions until this is switched on. The load must also come
        // before the table, whose collation and CHECK use what it registers.
        sqlite3_enable_load_extension(bare.handle(), 1);
        char* error = nullptr;
        ASSERT_EQ(sqlite3_load_extension(bare.handle(), VQ_SQLITE_EXT_PATH, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        for (TSqlDb* db : {&bare, &engine})
            db->raw("CREATE TABLE W (id INTEGER, w varchar(20) COLLATE VQ_CI_AS CHECK (vq_len_ok(w, 20)), d datetime);"
                    "INSERT INTO W VALUES (1, 'nube', '2024-03-15 10:30:00'), (2, 'Árbol', '2024-01-31 00:00:00'),"
                    "(3, 'ñandú', NULL), (4, 'arbol  ', NULL)");
    }
    TSqlDb bare{false};
    TSqlDb engine;
};

TEST_F(Extension, AnswersAsTheEngine) {
    const char* queries[] = {
        "SELECT group_concat(id) FROM (SELECT id FROM W ORDER BY w, id)",
        "SELECT count(*) FROM W WHERE w = 'ARBOL'",
        "SELECT group_concat(id) FROM W WHERE w LIKE '[a-n]%'",
        "SELECT len(w), datalength(w), vq_left(w, 2), upper(w), replace(w, 'A', 'o') FROM W WHERE id = 2",
        "SELECT vq_convert('nvarchar', d, 103, 'datetime'), dateadd('month', 1, d), datediff('day', d, "
        "'2024-12-31') FROM W WHERE id = 2",
        "SELECT vq_convert('decimal(10,2)', '2.675', NULL, ''), round(2.675, 2), charindex('B', 'abc')",
        "SELECT typeof(getdate()), isdate('31/02/2024'), isdate('29/02/2024')",
    };
    for (const char* q : queries) EXPECT_EQ(bare.raw(q), engine.raw(q)) << q;
    // Agreement alone would not show a mistake common to both, so one order is fixed: arbol,
    // Árbol, nube, ñandú.
    EXPECT_EQ(bare.raw(queries[0]), QStringList{"4,2,1,3"});
}

TEST_F(Extension, FailsWithTheSameNativeNumbers) {
    // The text has 27 characters for a limit of 20, so the column's CHECK raises the error.
    for (const char* q : {"INSERT INTO W (id, w) VALUES (9, 'una palabra demasiado larga')",
                          "SELECT vq_convert('int', 'abc', NULL, '')"}) {
        const QString a = bare.rawError(q), b = engine.rawError(q);
        EXPECT_TRUE(a.startsWith("VQ")) << q << ": " << qPrintable(a);
        EXPECT_EQ(a, b) << q;
    }
}

}  // namespace
