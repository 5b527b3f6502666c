/*
 * Turns a parsed tree into one line of text that tests can compare with a literal. The overload
 * for a root answers for a null one and passes the rest to the overload for values, which calls
 * itself for each member of a dictionary or collection.
 */
#pragma once

#include "Collection.h"
#include "Variant.h"

#include <QString>
#include <memory>

// A parsed tree as compact text: {key:value,...}, [a,b], "text", numbers with ".", true, false,
// null, empty; "nothing" for no root.
inline QString DumpJson(const vb::Variant& v) {
    switch (v.type()) {
        case vb::Variant::Type::Empty:
            return QStringLiteral("empty");
        case vb::Variant::Type::Null:
            return QStringLiteral("null");
        case vb::Variant::Type::Boolean:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case vb::Variant::Type::String:
            // Quotes and control characters inside the text are not escaped, so it"s comes out as
            // "it"s".
            return QLatin1Char('"') + v.stringRef() + QLatin1Char('"');
        case vb::Variant::Type::Decimal:
            // QString::number ignores the locale, which gives the "." everywhere. Fifteen
            // significant digits drop trailing zeros: 7.0 prints as 7.
            return QString::number(double(v.toDecimal()), 'g', 15);
        case vb::Variant::Type::Object: {
            const vb::ObjectRef o = v.toObject();
            if (!o) return QStringLiteral("nothing");
            if (const auto d = std::dynamic_pointer_cast<vb::Dictionary>(o)) {
                QStringList parts;
                // Members come out in the order Keys() gives them, so expected texts depend on
                // that order.
                for (const QString& key : d->Keys())
                    parts << key + QLatin1Char(':') + DumpJson(d->ItemOrEmpty(key));
                return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
            }
            if (const auto c = std::dynamic_pointer_cast<vb::Collection>(o)) {
                QStringList parts;
                for (const vb::Variant& item : *c) parts << DumpJson(item);
                return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
            }
            // An object that is neither of the two shows its type name, so a test fails with a
            // readable difference.
            return o->TypeName();
        }
        default:
            return QStringLiteral("?") + v.TypeName();
    }
}

inline QString DumpJson(const vb::ObjectRef& root) {
    return root ? DumpJson(vb::Variant(root)) : QStringLiteral("nothing");
}
