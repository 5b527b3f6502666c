/*
 * Counts transaction depth in the caller's `level` and calls the engine's begin, commit or
 * rollback only where that count would leave or reach zero.
 */
#include "TransactionNesting.h"

#include "SqlServerErrors.h"

namespace vb::sqlite {

void NestTransaction(Translated::Kind kind, int& level, const EngineTransaction& engine) {
    switch (kind) {
        case Translated::Kind::Begin:
            // A failed begin leaves `level` at 0, so a following COMMIT is reported as 3902
            // instead of reaching the engine.
            if (level == 0 && !engine.begin()) return;
            ++level;
            return;
        case Translated::Kind::Commit:
            if (level == 0)
                return engine.report(ServerError(
                    3902, QStringLiteral(
                              "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.")));
            // A failed commit keeps `level` at 1, so the COMMIT can be retried or rolled back.
            // From 2, it only drops to 1.
            if (level == 1 && !engine.commit()) return;
            --level;
            return;
        case Translated::Kind::Rollback:
            if (level == 0)
                return engine.report(ServerError(
                    3903, QStringLiteral(
                              "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.")));
            // Goes from, say, 3 straight to 0, whatever the engine then does, since `rollback`
            // returns no result.
            level = 0;
            engine.rollback();
            return;
        default:
            return;
    }
}

}  // namespace vb::sqlite
