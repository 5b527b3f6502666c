#include "StatementPool.h"

#include <algorithm>

namespace vb::sqlite {

StatementPool::Idle StatementPool::take(const QByteArray& sql) {
    const auto it = idle_.find(sql);
    if (it == idle_.end()) return {};
    const Lista::iterator k = it->second.back();
    it->second.pop_back();
    if (it->second.empty()) idle_.erase(it);
    Idle out = std::move(k->idle);
    orden_.erase(k);
    return out;
}

void StatementPool::give(const QByteArray& sql, Idle idle, std::uint64_t generation) {
    if (!idle.statement || generation != generation_ || sqlite3_db_handle(idle.statement.get()) != db_)
        return;
    // A statement left busy would hold its read transaction open.
    sqlite3_reset(idle.statement.get());
    orden_.push_front({sql, std::move(idle)});
    idle_[sql].push_back(orden_.begin());
    if (orden_.size() <= std::size_t(kMaxIdle)) return;
    const Lista::iterator ultimo = std::prev(orden_.end());
    const auto it = idle_.find(ultimo->sql);
    std::erase(it->second, ultimo);
    if (it->second.empty()) idle_.erase(it);
    orden_.erase(ultimo);
}

void StatementPool::clear() {
    idle_.clear();
    orden_.clear();
    ++generation_;
}

}  // namespace vb::sqlite
