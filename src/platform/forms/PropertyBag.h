#pragma once

#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vb {

// The store in which a host keeps a user control's design-time settings. Entry names are looked
// up without regard to case; an entry written with the value of its default is not stored, so a
// later read gets whatever default the reader gives.
class PropertyBag {
public:
    Variant ReadProperty(const QString& name, const Variant& defaultValue = {}) const;
    void WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue = {});

    bool Contains(const QString& name) const;
    // Entry names as written, in writing order.
    QStringList Names() const;

private:
    struct Entry {
        QString name;
        Variant value;
    };
    const Entry* find(const QString& name) const;
    QList<Entry> entries_;
};

}  // namespace vb
