#pragma once

#include <QString>

// The small Oracle rewriter of the shared module: the length function and "TOP n *" only. The
// statement comes back unchanged unless the main connection's text names Oracle.
QString AdaptarSQLMotor(const QString& sentencia);
