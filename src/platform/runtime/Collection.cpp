/*
 * Implements two keyed containers. Collection keeps items_ and keys_ as parallel lists, so an
 * insertion or removal must touch both at the same index, while keySet_ mirrors the non-empty
 * keys. Dictionary keeps its values in a hash and their insertion order in keys_, and both must
 * hold the same keys. Errors are raised before anything is changed, so a failed call leaves the
 * container as it was.
 */
#include "Collection.h"

#include "VbError.h"

namespace vb {

namespace {
QString fold(const QString& key) {
    return key.toCaseFolded();
}

// The scripting runtime's own error when a dictionary key is missing.
constexpr long kElementNotFound = 32811;
}  // namespace

// --- Collection

void Collection::Add(const Variant& item, const QString& key, int before, int after) {
    if (before != 0 && after != 0) Raise(err::InvalidCall, QStringLiteral("Collection.Add"));
    // An item without a key folds to "" and skips the duplicate test, which lets many items go
    // keyless.
    const QString folded = fold(key);
    if (!folded.isEmpty() && keySet_.contains(folded))
        Raise(err::DuplicateKey, QStringLiteral("Collection.Add"));
    int at = int(items_.size());
    if (before != 0) {
        if (before < 1 || before > Count()) Raise(err::InvalidCall, QStringLiteral("Collection.Add"));
        // With three items, before = 2 inserts at index 1 and after = 2 at index 2, one on each
        // side of the second item.
        at = before - 1;
    } else if (after != 0) {
        if (after < 1 || after > Count()) Raise(err::InvalidCall, QStringLiteral("Collection.Add"));
        at = after;
    }
    items_.insert(at, item);
    keys_.insert(at, folded);
    if (!folded.isEmpty()) keySet_.insert(folded);
}

void Collection::checkIndex(int index) const {
    if (index < 1 || index > Count()) Raise(err::SubscriptOutOfRange, QStringLiteral("Collection"));
}

int Collection::positionOfKey(const QString& key) const {
    const QString folded = fold(key);
    // The set answers a miss without scanning keys_; "" is refused because it marks keyless items.
    if (folded.isEmpty() || !keySet_.contains(folded)) return -1;
    return int(keys_.indexOf(folded));
}

void Collection::Remove(int index) {
    checkIndex(index);
    // Runs while the key can still be read from keys_; for a keyless item it removes "", which the
    // set never holds.
    keySet_.remove(keys_.at(index - 1));
    items_.removeAt(index - 1);
    keys_.removeAt(index - 1);
}

void Collection::Remove(const QString& key) {
    const int pos = positionOfKey(key);
    if (pos < 0) Raise(err::InvalidCall, QStringLiteral("Collection.Remove"));
    Remove(pos + 1);
}

const Variant& Collection::Item(int index) const {
    checkIndex(index);
    return items_.at(index - 1);
}

const Variant& Collection::Item(const QString& key) const {
    const int pos = positionOfKey(key);
    if (pos < 0) Raise(err::InvalidCall, QStringLiteral("Collection.Item"));
    return items_.at(pos);
}

Variant& Collection::ItemRef(int index) {
    checkIndex(index);
    return items_[index - 1];
}

Variant& Collection::ItemRef(const QString& key) {
    const int pos = positionOfKey(key);
    if (pos < 0) Raise(err::InvalidCall, QStringLiteral("Collection.Item"));
    return items_[pos];
}

bool Collection::Contains(const QString& key) const {
    return positionOfKey(key) >= 0;
}

// --- Dictionary

void Dictionary::Add(const QString& key, const Variant& item) {
    if (values_.contains(key)) Raise(err::DuplicateKey, QStringLiteral("Dictionary.Add"));
    keys_.append(key);
    values_.insert(key, item);
}

bool Dictionary::Exists(const QString& key) const {
    return values_.contains(key);
}

Variant& Dictionary::Item(const QString& key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        keys_.append(key);
        it = values_.insert(key, Variant());
    }
    return *it;
}

Variant Dictionary::ItemOrEmpty(const QString& key) const {
    return values_.value(key);
}

void Dictionary::Set(const QString& key, const Variant& item) {
    // Item() supplies the slot, so a new key goes to the end of keys_ and an existing one keeps
    // its place.
    Item(key) = item;
}

void Dictionary::Remove(const QString& key) {
    if (!values_.remove(key))
        Raise(kElementNotFound, QStringLiteral("Dictionary.Remove"),
              QStringLiteral("No se encontró el elemento"));
    keys_.removeOne(key);
}

void Dictionary::RemoveAll() {
    keys_.clear();
    values_.clear();
}

QList<Variant> Dictionary::Items() const {
    QList<Variant> out;
    out.reserve(keys_.size());
    // Walks keys_ because a QHash has no dependable order; item n therefore belongs to Keys()[n].
    for (const QString& k : keys_) out.append(values_.value(k));
    return out;
}

}  // namespace vb
