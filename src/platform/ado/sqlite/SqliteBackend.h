#pragma once

#include "Backend.h"

#include <QString>
#include <memory>

namespace vb::sqlite {

// Opens the embedded engine for Server=sqlite[:FOLDER]. A database name is the SQLite file of
// that name in the server folder, found without regard to case. A missing file fails with
// SQL Server's login failure (native 4060).
std::unique_ptr<ado::BackendConnection> OpenBackend(const ado::OpenParams& params);

// The folder named by a server text "sqlite" or "sqlite:FOLDER". "sqlite" alone is the default
// data folder: $VQ_DATA_DIR, else <application folder>/data. A relative FOLDER is taken from
// the application folder ($VQ_APP_PATH, else the executable's folder).
QString DataFolder(const QString& server);

// The file of database `name` in `folder`: "<name>.db" or "<name>", any case; "" when missing.
QString FindDatabaseFile(const QString& folder, const QString& name);

// Creates the folder and an empty database "<folder>/<name>.db" unless one exists (any case).
// Returns the file's path.
QString CreateDatabase(const QString& folder, const QString& name);

}  // namespace vb::sqlite
