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

// A statement whose text comes back, even after the pool let go of it, outlives any walk through new
// texts; the used again never take the whole pool, and the once used keep the room they leave.
TEST(StatementPool, WhatIsUsedAgainOutlivesAWalkThroughNewTexts) {
    Base b;
    StatementPool pool(b.db);
    int nuevo = 1000;
    const auto caminar = [&](int n) {
        for (int i = 0; i < n; ++i, ++nuevo)
            pool.give(Texto(nuevo), b.Preparar(Texto(nuevo)), pool.generation());
    };
    const QByteArray fila = "SELECT 'fila'";
    pool.give(fila, b.Preparar(fila), pool.generation());
    caminar(3 * StatementPool::kMaxIdle);
    ASSERT_FALSE(pool.take(fila).statement);
    // Prepared again and given back: now it stays.
    pool.give(fila, b.Preparar(fila), pool.generation());
    caminar(3 * StatementPool::kMaxIdle);
    StatementPool::Idle st = pool.take(fila);
    ASSERT_TRUE(st.statement);
    EXPECT_EQ(QByteArray(sqlite3_sql(st.statement.get())), fila);

    // More used again than may be kept: the longest idle of them go first, and the latest once used
    // keep their room.
    StatementPool otro(b.db);
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int i = 0; i < StatementPool::kMaxIdle; ++i)
            otro.give(Texto(i), b.Preparar(Texto(i)), otro.generation());
    const int libres = StatementPool::kMaxIdle - StatementPool::kMaxUsedAgain;
    for (int i = 0; i < libres; ++i) otro.give(Texto(500 + i), b.Preparar(Texto(500 + i)), otro.generation());
    for (int i = 0; i < libres; ++i) EXPECT_TRUE(otro.take(Texto(500 + i)).statement) << i;
    for (int i = StatementPool::kMaxIdle - StatementPool::kMaxUsedAgain; i < StatementPool::kMaxIdle; ++i)
        EXPECT_TRUE(otro.take(Texto(i)).statement) << i;
    EXPECT_FALSE(otro.take(Texto(0)).statement);
}
