/*
 * Turns what an ODBC driver reports after a failed call into the provider errors the program sees.
 * ReadDiagnostics copies the records off a handle, and ServerErrors then sorts them into link
 * failures, timeouts and numbered server errors, using IsLinkState for the first group. Message
 * texts pass through MaskCredentials on the way, directly or by way of CleanMessage.
 */
#include "OdbcDiagnostics.h"

#include "OdbcText.h"
#include "SqlServerErrors.h"

#include <sqlext.h>

#include <QRegularExpression>

namespace vb::odbc {

std::vector<DiagRecord> ReadDiagnostics(SQLSMALLINT kind, SQLHANDLE handle, bool utf8) {
    std::vector<DiagRecord> out;
    if (handle == SQL_NULL_HANDLE) return out;
    // ODBC counts records from 1, and the loop ends at the first call that yields none, or after
    // 49. The flag in each loop's condition means just one of the two runs.
    for (SQLSMALLINT i = 1; utf8 && i < 50; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[4096] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRecA(kind, handle, i, state, &native, message, SQLSMALLINT(sizeof message), &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        out.push_back(DiagRecord{QString::fromLatin1(reinterpret_cast<const char*>(state), 5), long(native),
                                 QString::fromUtf8(reinterpret_cast<const char*>(message))});
    }
    for (SQLSMALLINT i = 1; !utf8 && i < 50; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048];
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(kind, handle, i, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        DiagRecord r;
        r.sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
        r.native = native;
        // For a cut-off message the driver reports the full length, not what fitted. Length 5000
        // is therefore clamped to 2047, which keeps the read inside the buffer and leaves out the
        // terminator.
        r.message = QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                                       std::min<qsizetype>(length, qsizetype(std::size(message)) - 1));
        out.push_back(std::move(r));
    }
    return out;
}

// HYT00 counts only during login, when the server could not be reached in time; later it means a
// statement ran too long while the link still stands.
bool IsLinkState(const QString& s, bool duringLogin) {
    return s == QLatin1String("08S01") || s == QLatin1String("08001") || s == QLatin1String("08003") ||
           s == QLatin1String("08004") || s == QLatin1String("HYT01") ||
           (duringLogin && s == QLatin1String("HYT00"));
}

QString CleanMessage(const QString& message) {
    // Anchored at the start, so "[A][B]Invalid column [x]" becomes "Invalid column [x]" and
    // brackets within the text survive.
    static const QRegularExpression prefixes(QStringLiteral(R"re(^(?:\[[^\]]*\])+)re"));
    QString m = message;
    m.remove(prefixes);
    return MaskCredentials(m.trimmed());
}

std::vector<ado::ProviderError> ServerErrors(const std::vector<DiagRecord>& records, bool duringLogin,
                                             const QString& source) {
    std::vector<ado::ProviderError> out;
    // Settled over the whole list first, because one link state turns every record into a link
    // failure, informational ones included.
    bool link = false;
    for (const DiagRecord& r : records)
        if (IsLinkState(r.sqlState, duringLogin)) link = true;
    for (const DiagRecord& r : records) {
        // Informational lines ("Changed database context...") are not errors.
        if (r.sqlState.startsWith(QLatin1String("01")) && !link) continue;
        ado::ProviderError e;
        if (link) {
            e = ado::ProviderError{ado::errnum::ProviderFailure, MaskCredentials(r.message), source,
                                   r.sqlState, 11};
        } else if (r.sqlState == QLatin1String("HYT00")) {
            e = ado::ProviderError{-2147217871, QStringLiteral("Timeout expired"), source, r.sqlState, 0};
        } else {
            e = sqlite::ServerError(r.native, CleanMessage(r.message));
            e.source = source;
            if (!r.sqlState.isEmpty()) e.sqlState = r.sqlState;
            // Native 0 means there is no server number to map, so the general provider failure
            // replaces whatever number ServerError chose.
            if (r.native == 0) e.number = ado::errnum::ProviderFailure;
        }
        out.push_back(std::move(e));
    }
    // When every record was informational, the first is still reported, so a non-empty input never
    // gives an empty result.
    if (out.empty() && !records.empty()) {
        const DiagRecord& r = records.front();
        out.push_back(ado::ProviderError{ado::errnum::ProviderFailure, CleanMessage(r.message), source,
                                         r.sqlState, r.native});
    }
    return out;
}

}  // namespace vb::odbc
