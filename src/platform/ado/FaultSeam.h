#pragma once

namespace vb::ado {

class Connection;

// Test-only faults, compiled in so the lost-connection roads are tested for real.
class FaultSeam {
public:
    // The link drops: State stays 1, and every later operation fails as a dropped link does
    // (error -2147467259, native 11 "General network error") until the connection is closed.
    static void DropConnection(Connection& connection);
    // The next `count` operations fail with `number`: ADO's own numbers (3704, 3709...) are
    // raised alone; provider numbers (-2147467259...) also go to Errors with `nativeError`.
    static void FailNext(Connection& connection, int count, long number, long nativeError = 0);
    // Removes pending faults.
    static void Clear(Connection& connection);
};

}  // namespace vb::ado
