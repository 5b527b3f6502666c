#pragma once

#include "MasterData.h"

struct sqlite3;

namespace vq::demo {

// Chart of accounts, customers, suppliers, articles and the suite's lookup and code tables.
void EscribirMaestros(sqlite3* db, const MasterData& data, Prng& rng);

}  // namespace vq::demo
