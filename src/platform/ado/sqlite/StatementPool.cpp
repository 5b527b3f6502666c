#include "StatementPool.h"

namespace vb::sqlite {

StatementPool::Idle StatementPool::take(const QByteArray& sql) {
    const auto it = idle_.find(sql);
    if (it == idle_.end()) return {};
    Idle out = std::move(it->second.back());
    it->second.pop_back();
    if (it->second.empty()) idle_.erase(it);
    --count_;
    return out;
}

void StatementPool::give(const QByteArray& sql, Idle idle, std::uint64_t generation) {
    if (!idle.statement || generation != generation_ || sqlite3_db_handle(idle.statement.get()) != db_)
        return;
    // A statement left busy would hold its read transaction open.
    sqlite3_reset(idle.statement.get());
    if (count_ >= kMaxIdle) {
        idle_.clear();
        count_ = 0;
    }
    idle_[sql].push_back(std::move(idle));
    ++count_;
}

void StatementPool::clear() {
    idle_.clear();
    count_ = 0;
    ++generation_;
}

}  // namespace vb::sqlite
