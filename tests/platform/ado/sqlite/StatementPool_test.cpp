#include "StatementPool.h"

#include <gtest/gtest.h>

#include <QByteArray>

using vb::sqlite::Statement;
using vb::sqlite::StatementPool;

namespace {

struct Base {
    sqlite3* db = nullptr;
    Base() { sqlite3_open(":memory:", &db); }
    ~Base() { sqlite3_close_v2(db); }
    StatementPool::Idle Preparar(const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        return {Statement(st), nullptr};
    }
};

QByteArray Texto(int i) {
    return "SELECT " + QByteArray::number(i);
}

}  // namespace

// Rows never seen before bring statements of their own, one after another; the statement every row
// runs stays, and what comes back is the statement given, for its own text only.
TEST(StatementPool, FullItLetsGoOfWhatWasGivenLongestAgo) {
    Base b;
    StatementPool pool(b.db);
    const QByteArray siempre = "SELECT 'siempre'";
    pool.give(siempre, b.Preparar(siempre), pool.generation());
    for (int i = 0; i < 3 * StatementPool::kMaxIdle; ++i) {
        pool.give(Texto(i), b.Preparar(Texto(i)), pool.generation());
        StatementPool::Idle usado = pool.take(siempre);
        ASSERT_TRUE(usado.statement) << i;
        EXPECT_STREQ(sqlite3_sql(usado.statement.get()), siempre.constData());
        pool.give(siempre, std::move(usado), pool.generation());
    }
    // The latest kMaxIdle - 1 others are kept; the ones before them are gone.
    const int n = 3 * StatementPool::kMaxIdle;
    for (int i = n - 1; i >= n - (StatementPool::kMaxIdle - 1); --i) {
        StatementPool::Idle st = pool.take(Texto(i));
        ASSERT_TRUE(st.statement) << i;
        EXPECT_EQ(QByteArray(sqlite3_sql(st.statement.get())), Texto(i));
    }
    EXPECT_FALSE(pool.take(Texto(n - StatementPool::kMaxIdle)).statement);
    EXPECT_FALSE(pool.take(Texto(0)).statement);
    EXPECT_TRUE(pool.take(siempre).statement);
}

// Two of one text are both kept; a cleared pool refuses what was taken out before.
TEST(StatementPool, SameTextTwiceAndClear) {
    Base b;
    StatementPool pool(b.db);
    const QByteArray t = Texto(1);
    pool.give(t, b.Preparar(t), pool.generation());
    pool.give(t, b.Preparar(t), pool.generation());
    StatementPool::Idle a = pool.take(t);
    StatementPool::Idle c = pool.take(t);
    EXPECT_TRUE(a.statement && c.statement);
    EXPECT_NE(a.statement.get(), c.statement.get());
    EXPECT_FALSE(pool.take(t).statement);
    const auto antes = pool.generation();
    pool.clear();
    pool.give(t, std::move(a), antes);
    EXPECT_FALSE(pool.take(t).statement);
    pool.give(t, std::move(c), pool.generation());
    EXPECT_TRUE(pool.take(t).statement);
}
