/*
 * Guards the state a connection shares with its recordsets and turns engine failures into raised
 * errors. check runs before an operation and raises for a closed connection or a pending fault.
 * raise and record copy provider errors into the shared Errors list, then throw the first one.
 */
#include "ConnectionCore.h"

#include "VbError.h"

namespace vb::ado {

namespace {

// Native number 11 selects the network error text and state 08S01; other numbers get the
// unspecified error with HY000.
ProviderError providerFault(long number, long native) {
    ProviderError e;
    e.number = number;
    e.nativeError = native;
    e.source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    if (native == 11) {
        e.description = QStringLiteral(
            "[DBNETLIB][ConnectionWrite (send()).]General network error. Check your "
            "network documentation.");
        e.sqlState = QStringLiteral("08S01");
    } else {
        e.description = QStringLiteral("Unspecified error");
        e.sqlState = QStringLiteral("HY000");
    }
    return e;
}

}  // namespace

// The order matters: a dropped link fails before failCount is looked at, so it uses up no counted
// fault. With failCount 2, this call and the next one fail and the third passes.
void ConnectionCore::check(long closedNumber) {
    if (!open) RaiseAdo(closedNumber, "ADODB.Connection");
    if (dropped) raise(BackendFailure{{providerFault(errnum::ProviderFailure, 11)}});
    if (failCount > 0) {
        --failCount;
        // ADO's own numbers are positive and never reach Errors.
        if (failNumber > 0) RaiseAdo(failNumber, "ADODB.Connection");
        raise(BackendFailure{{providerFault(failNumber, failNative)}});
    }
}

void ConnectionCore::raise(const BackendFailure& failure) {
    if (failure.errors.empty()) throw VbError(errnum::ProviderFailure, QStringLiteral("Unspecified error"));
    record(failure.errors);
    const ProviderError& first = failure.errors.front();
    throw VbError(first.number, first.description, first.source);
}

void ConnectionCore::record(const std::vector<ProviderError>& list) {
    if (list.empty()) return;
    // A new set of provider errors replaces the previous one; success leaves Errors alone.
    errors->Clear();
    for (const ProviderError& e : list) errors->Add(e);
    const ProviderError& first = list.front();
    throw VbError(first.number, first.description, first.source);
}

}  // namespace vb::ado
