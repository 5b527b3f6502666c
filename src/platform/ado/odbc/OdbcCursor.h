#pragma once

#include "Backend.h"

#include <vector>

namespace vb::odbc {

// A result read whole when the statement ran (a client cursor): the count is exact and the
// connection is free for the next statement, as drivers that allow one active result need.
class OdbcCursor : public ado::BackendCursor {
public:
    OdbcCursor(std::vector<ado::ColumnInfo> columns, std::vector<std::vector<Variant>> rows,
               QString baseTable)
        : columns_(std::move(columns)), rows_(std::move(rows)), baseTable_(std::move(baseTable)) {}

    const std::vector<ado::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) override {
        if (rowId) rowId->reset();
        if (next_ >= rows_.size()) return false;
        values = rows_[next_++];
        return true;
    }
    long count() override { return long(rows_.size()); }
    void rewind() override { next_ = 0; }
    QString baseTable() const override { return baseTable_; }

private:
    std::vector<ado::ColumnInfo> columns_;
    std::vector<std::vector<Variant>> rows_;
    QString baseTable_;
    std::size_t next_ = 0;
};

}  // namespace vb::odbc
