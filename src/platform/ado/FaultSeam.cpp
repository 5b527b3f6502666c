/*
 * Sets and clears the fault fields in the shared core, which ConnectionCore::check reads before an
 * operation.
 */
#include "FaultSeam.h"

#include "Connection.h"
#include "ConnectionCore.h"

namespace vb::ado {

void FaultSeam::DropConnection(Connection& connection) {
    connection.core_->dropped = true;
}

void FaultSeam::FailNext(Connection& connection, int count, long number, long nativeError) {
    connection.core_->failCount = count;
    connection.core_->failNumber = number;
    connection.core_->failNative = nativeError;
}

void FaultSeam::Clear(Connection& connection) {
    connection.core_->dropped = false;
    // failNumber and failNative may stay set, since check reads them only while failCount is above
    // 0.
    connection.core_->failCount = 0;
}

}  // namespace vb::ado
