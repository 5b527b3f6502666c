#pragma once

#include "Backend.h"
#include "TSqlTranslator.h"

#include <functional>

namespace vb::sqlite {

// What an engine does for the outermost transaction. `begin` and `commit` give false when the
// engine failed them (and have reported it).
struct EngineTransaction {
    std::function<bool()> begin;
    std::function<bool()> commit;
    std::function<void()> rollback;
    std::function<void(const ado::ProviderError&)> report;
};

// SQL Server's nesting over an engine's one transaction: only the outermost BEGIN and COMMIT
// reach the engine, a ROLLBACK ends every level, and a COMMIT or ROLLBACK with no BEGIN is
// reported (3902, 3903). `level` is the connection's nesting level.
void NestTransaction(Translated::Kind kind, int& level, const EngineTransaction& engine);

}  // namespace vb::sqlite
