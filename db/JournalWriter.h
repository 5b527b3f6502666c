#pragma once

#include "MasterData.h"

struct sqlite3;

namespace vq::demo {

// Generates `lineas` journal lines and writes them to MV_ASIENTOS through one prepared INSERT.
// The caller owns the transaction.
void EscribirAsientos(sqlite3* db, const MasterData& data, Prng& rng, qint64 lineas);

}  // namespace vq::demo
