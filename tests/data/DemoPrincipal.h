#pragma once

#include "DB_Dll.h"

#include <QString>
#include <QStringList>

namespace vqtest {

// DbPrincipal opened on the database `base` of a folder, signed in as its administrator (the demo
// databases' user and password are the database's name).
void AbrirDemoPrincipal(const QString& carpeta, const QString& base = QStringLiteral("DEMO"));

// The first field of every row of a query, "NULL" for a Null.
QStringList PrimeraColumna(DB_Dll& db, const QString& sql);

}  // namespace vqtest
