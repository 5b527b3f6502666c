#pragma once

#include "Backend.h"
#include "Errors.h"

#include <memory>

namespace vb::ado {

// What a connection shares with its recordsets: the engine link, Errors and pending faults.
struct ConnectionCore {
    std::unique_ptr<BackendConnection> backend;
    std::shared_ptr<Errors> errors;  // the connection's, kept across Close and Open
    bool open = false;
    bool dropped = false;
    int failCount = 0;
    long failNumber = 0;
    long failNative = 0;

    // Raises `closedNumber` when closed (3709 for statements, 3704 for the connection's own
    // methods, as ADO does), or a pending fault. Call before any engine operation.
    void check(long closedNumber = errnum::InvalidConnection);
    // Records the failure in Errors and raises its first entry.
    [[noreturn]] void raise(const BackendFailure& failure);
    // Records entries and raises the first one; nothing when there are none.
    void record(const std::vector<ProviderError>& errors);
};

}  // namespace vb::ado
