/*
 * Stores named values in a list searched from the front without regard to case. A write first
 * drops the earlier entry of that name, so a name occurs at most once and a rewritten one moves to
 * the end.
 */
#include "PropertyBag.h"

namespace vb {

const PropertyBag::Entry* PropertyBag::find(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

Variant PropertyBag::ReadProperty(const QString& name, const Variant& defaultValue) const {
    const Entry* e = find(name);
    return e ? e->value : defaultValue;
}

void PropertyBag::WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue) {
    // Removal comes before the default test: otherwise writing the default would leave the old
    // value to be read.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            entries_.removeAt(i);
            break;
        }
    }
    bool isDefault = false;
    // An empty default switches the comparison off, so the value is stored.
    if (!defaultValue.isEmpty()) {
        try {
            isDefault = value.identical(defaultValue) || value == defaultValue;
        } catch (const std::exception&) {
            isDefault = false;  // values of kinds that do not compare are different
        }
    }
    if (isDefault) return;
    entries_.append({name, value});
}

bool PropertyBag::Contains(const QString& name) const {
    return find(name) != nullptr;
}

QStringList PropertyBag::Names() const {
    QStringList names;
    for (const Entry& e : entries_) names << e.name;
    return names;
}

}  // namespace vb
