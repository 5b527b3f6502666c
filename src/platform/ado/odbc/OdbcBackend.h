#pragma once

#include "Backend.h"

#include <memory>

namespace vb::odbc {

// Opens a connection through unixODBC for a connection text that is not the embedded engine's:
// SQLOLEDB texts go to the SQL Server driver, Oracle texts to the Oracle driver, Jet texts to the
// MDBTools driver, and ODBC texts (Driver=, DSN=) as they are. nullptr for a provider no driver
// stands for. Throws BackendFailure when the connection cannot be made.
std::unique_ptr<ado::BackendConnection> OpenBackend(const ado::OpenParams& params);

// True when the driver manager knows a driver of that name.
bool DriverInstalled(const QString& name);

}  // namespace vb::odbc
