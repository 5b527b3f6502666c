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
    (k->usedAgain ? again_ : once_).erase(k);
    // Taken again: given back, it is one used again however many texts passed since.
    given_.insert(qHash(sql), 0);
    return out;
}

void StatementPool::give(const QByteArray& sql, Idle idle, std::uint64_t generation) {
    if (!idle.statement || generation != generation_ || sqlite3_db_handle(idle.statement.get()) != db_)
        return;
    // A statement left busy would hold its read transaction open.
    sqlite3_reset(idle.statement.get());
    const std::size_t h = qHash(sql);
    const bool usedAgain = given_.find(h) != nullptr;
    if (!usedAgain) given_.insert(h, 0);
    Lista& lista = usedAgain ? again_ : once_;
    lista.push_front({sql, std::move(idle), usedAgain});
    idle_[sql].push_back(lista.begin());
    if (again_.size() > std::size_t(kMaxUsedAgain)) {
        // The used again given back longest ago waits among the once used, ahead of them all.
        again_.back().usedAgain = false;
        once_.splice(once_.begin(), again_, std::prev(again_.end()));
    }
    if (once_.size() + again_.size() > std::size_t(kMaxIdle)) forget(once_.empty() ? again_ : once_);
}

void StatementPool::forget(Lista& lista) {
    const Lista::iterator ultimo = std::prev(lista.end());
    const auto it = idle_.find(ultimo->sql);
    std::erase(it->second, ultimo);
    if (it->second.empty()) idle_.erase(it);
    lista.erase(ultimo);
}

void StatementPool::clear() {
    idle_.clear();
    once_.clear();
    again_.clear();
    ++generation_;
}

}  // namespace vb::sqlite
