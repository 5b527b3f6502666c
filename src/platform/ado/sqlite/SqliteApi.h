#pragma once

// The dialect's sources are built twice: into the engine library, calling SQLite directly, and into
// the loadable extension, calling it through the table of routines the loading library hands over.
#ifdef VQ_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
