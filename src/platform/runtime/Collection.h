#pragma once

#include "Variant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace vb {

// VB's Collection: 1-based, optional text keys compared without regard to case.
class Collection : public VbObject {
public:
    QString TypeName() const override { return QStringLiteral("Collection"); }

    // Error 457 on a duplicate key; before/after are 1-based positions (0 = not given).
    void Add(const Variant& item, const QString& key = {}, int before = 0, int after = 0);
    void Remove(int index);                         // error 9 when out of range
    void Remove(const QString& key);                // error 5 when missing
    const Variant& Item(int index) const;           // error 9 when out of range
    const Variant& Item(const QString& key) const;  // error 5 when missing
    Variant& ItemRef(int index);
    Variant& ItemRef(const QString& key);
    bool Contains(const QString& key) const;
    int Count() const { return int(items_.size()); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    int positionOfKey(const QString& key) const;  // 0-based, -1 when missing
    void checkIndex(int index) const;

    QList<Variant> items_;
    QList<QString> keys_;   // folded key per item ("" when none)
    QSet<QString> keySet_;  // the folded keys, for the duplicate test
};

// Scripting.Dictionary: case-sensitive keys (binary compare), insertion order;
// Add of an existing key raises 457; reading a missing key through Item adds it as Empty.
class Dictionary : public VbObject {
public:
    QString TypeName() const override { return QStringLiteral("Dictionary"); }

    void Add(const QString& key, const Variant& item);
    bool Exists(const QString& key) const;
    Variant& Item(const QString& key);  // adds Empty when missing; valid until the next key is added
    Variant ItemOrEmpty(const QString& key) const;  // never adds
    void Set(const QString& key, const Variant& item);
    void Remove(const QString& key);  // error 32811 when missing
    void RemoveAll();
    int Count() const { return int(keys_.size()); }
    const QList<QString>& Keys() const { return keys_; }
    QList<Variant> Items() const;

private:
    QList<QString> keys_;
    QHash<QString, Variant> values_;
};

}  // namespace vb
