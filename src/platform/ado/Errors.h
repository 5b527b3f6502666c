#pragma once

#include "Backend.h"

#include <QString>
#include <vector>

namespace vb::ado {

// One provider error of Connection.Errors.
class Error {
public:
    Error() = default;
    explicit Error(const ProviderError& e)
        : Number(e.number),
          Description(e.description),
          Source(e.source),
          SQLState(e.sqlState),
          NativeError(e.nativeError) {}

    long Number = 0;
    QString Description;
    QString Source;
    QString SQLState;
    long NativeError = 0;
};

// Connection.Errors: 0-based; entries stay until Clear, also after a later statement succeeds.
class Errors {
public:
    int Count() const { return int(items_.size()); }
    const Error& Item(int index) const;  // error 3265 outside 0..Count-1
    const Error& operator[](int index) const { return Item(index); }
    void Clear() { items_.clear(); }
    void Refresh() {}

    void Add(const ProviderError& e) { items_.emplace_back(e); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Error> items_;
};

// ADO's own description of one of its error numbers ("" when unknown).
QString AdoErrorDescription(long number);
// Raises an error of the ADO layer itself (3021, 3704...); these never go to Errors.
[[noreturn]] void RaiseAdo(long number, const char* source);

}  // namespace vb::ado
