#pragma once

#include "Backend.h"
#include "Variant.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vb::ado {

class Recordset;

// One column of a recordset; Value reads the current row.
class Field {
public:
    Field(Recordset* owner, int index) : owner_(owner), index_(index) {}

    QString Name() const;
    Variant Value() const;                // error 3021 at BOF/EOF
    void SetValue(const Variant& value);  // starts an edit of the current row when none is pending
    Field& operator=(const Variant& value) {
        SetValue(value);
        return *this;
    }
    Variant OriginalValue() const;
    long Type() const;
    long DefinedSize() const;
    long ActualSize() const;
    int Precision() const;
    int NumericScale() const;

private:
    const ColumnInfo& info() const;
    Recordset* owner_;
    int index_;
};

// Recordset.Fields: 0-based by ordinal, by name without regard to case.
class Fields {
public:
    int Count() const { return int(fields_.size()); }
    Field& Item(int index);            // error 3265 outside 0..Count-1
    Field& Item(const QString& name);  // error 3265 when no field has that name
    Field& operator[](int index) { return Item(index); }
    Field& operator[](const QString& name) { return Item(name); }
    int IndexOf(const QString& name) const;  // -1 when missing

    auto begin() { return fields_.begin(); }
    auto end() { return fields_.end(); }

private:
    friend class Recordset;
    void reset(Recordset* owner, const std::vector<ColumnInfo>& columns);
    std::vector<Field> fields_;
    QHash<QString, int> byName_;  // case-folded name -> first index
};

}  // namespace vb::ado
