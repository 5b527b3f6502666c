#include "Field.h"

#include "Errors.h"
#include "Recordset.h"

namespace vb::ado {

namespace {

constexpr std::size_t kCamposSinTabla = 32;

}  // namespace

const ColumnInfo& Field::info() const {
    return owner_->columns_[std::size_t(index_)];
}

QString Field::Name() const {
    return info().name;
}
Variant Field::Value() const {
    return owner_->currentValue(index_);
}
void Field::SetValue(const Variant& value) {
    owner_->setFieldValue(index_, value);
}
Variant Field::OriginalValue() const {
    return owner_->originalValue(index_);
}
long Field::Type() const {
    return info().type;
}
long Field::DefinedSize() const {
    return info().definedSize;
}
int Field::Precision() const {
    return info().precision;
}
int Field::NumericScale() const {
    return info().numericScale;
}

long Field::ActualSize() const {
    const Variant& v = owner_->currentValue(index_);
    if (v.isNull() || v.isEmpty()) return 0;
    switch (info().type) {
        case adChar:
        case adVarChar:
        case adLongVarChar:
            return long(v.toString().toLocal8Bit().size());
        case adWChar:
        case adVarWChar:
        case adLongVarWChar:
            return long(v.toString().size()) * 2;
        default:
            return info().definedSize;
    }
}

Field& Fields::Item(int index) {
    if (index < 0 || index >= Count()) RaiseAdo(errnum::ItemNotFound, "ADODB.Fields");
    return fields_[std::size_t(index)];
}

Field& Fields::Item(const QString& name) {
    const int i = IndexOf(name);
    if (i < 0) RaiseAdo(errnum::ItemNotFound, "ADODB.Fields");
    return fields_[std::size_t(i)];
}

int Fields::IndexOf(const QString& name) const {
    // Recordsets have few fields: a scan costs less than folding the name for the hash.
    if (fields_.size() <= kCamposSinTabla) {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].Name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
    return byName_.value(name.toCaseFolded(), -1);
}

void Fields::reset(Recordset* owner, const std::vector<ColumnInfo>& columns) {
    fields_.clear();
    byName_.clear();
    fields_.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) fields_.emplace_back(owner, int(i));
    // Only a wide recordset looks names up in the table (see IndexOf): each statement an entry runs
    // would fold every name for nothing.
    if (columns.size() <= kCamposSinTabla) return;
    // Of duplicate names the first wins, as in ADO.
    for (int i = int(columns.size()) - 1; i >= 0; --i)
        byName_.insert(columns[std::size_t(i)].name.toCaseFolded(), i);
}

}  // namespace vb::ado
