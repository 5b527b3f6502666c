#pragma once

#include <QHash>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace vb {

// A bounded map that, full, lets go of the entry used longest ago. A walk through rows never seen
// before brings texts of its own at every row; what every row uses (the list's statements, the
// shapes its texts share) stays.
template <class K, class V>
class KeptCache {
public:
    explicit KeptCache(qsizetype capacity) : capacity_(capacity) {}

    // The entry for `key`, now the latest used; null when there is none. It stays where it is until
    // the entry is let go of.
    V* find(const K& key) {
        const auto it = index_.constFind(key);
        if (it == index_.cend()) return nullptr;
        entries_.splice(entries_.begin(), entries_, *it);
        return &(*it)->second;
    }
    // The same, leaving the order as it is.
    const V* peek(const K& key) const {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &(*it)->second;
    }
    // Sets the entry for `key`, the latest used; full, the one used longest ago goes first.
    V& insert(const K& key, V value) {
        if (V* kept = find(key)) {
            *kept = std::move(value);
            return *kept;
        }
        if (index_.size() >= capacity_ && !entries_.empty()) {
            index_.remove(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(key, std::move(value));
        index_.insert(key, entries_.begin());
        return entries_.front().second;
    }
    void clear() {
        index_.clear();
        entries_.clear();
    }
    qsizetype size() const { return index_.size(); }

private:
    using Entries = std::list<std::pair<K, V>>;  // the latest used first
    qsizetype capacity_;
    Entries entries_;
    QHash<K, typename Entries::iterator> index_;
};

// A short list kept the same way, the latest used last, for keys that are only compared: the entry
// `igual` finds, looked for from the latest used back, becomes the latest used (null when none is
// found).
template <class T, class Igual>
T* UsarEnLista(std::vector<T>& lista, Igual&& igual) {
    const auto hallado = std::find_if(lista.rbegin(), lista.rend(), igual);
    if (hallado == lista.rend()) return nullptr;
    const auto it = std::prev(hallado.base());
    std::rotate(it, it + 1, lista.end());
    return &lista.back();
}

// Adds `nuevo` to such a list as the latest used; full, the one used longest ago goes first.
template <class T>
T& PonerEnLista(std::vector<T>& lista, std::size_t capacidad, T nuevo) {
    if (!lista.empty() && lista.size() >= capacidad) lista.erase(lista.begin());
    lista.push_back(std::move(nuevo));
    return lista.back();
}

}  // namespace vb
