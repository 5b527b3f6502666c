/*
 * Gets from a connection text to an open ODBC connection. OpenBackend has the text translated into
 * a target, looks up the Jet driver by name and constructs the OdbcConnection, which takes the
 * process's shared environment handle from Environment.
 */
#include "OdbcBackend.h"

#include "OdbcConnection.h"
#include "OdbcHandle.h"
#include "OdbcText.h"

#include <mutex>

namespace vb::odbc {

std::shared_ptr<EnvHandle> Environment() {
    static std::mutex guard;
    // A weak reference lets the environment go with its last user; the next call then allocates a
    // new one. A failed allocation is not stored, so a later call tries again.
    static std::weak_ptr<EnvHandle> shared;
    std::lock_guard lock(guard);
    if (auto env = shared.lock()) return env;
    SQLHANDLE h = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
        return std::make_shared<EnvHandle>();
    auto env = std::make_shared<EnvHandle>(h);
    // ODBC wants the version set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    shared = env;
    return env;
}

bool DriverInstalled(const QString& name) {
    auto env = Environment();
    if (!*env) return false;
    SQLWCHAR description[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT dl = 0, al = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDriversW(env->get(), direction, description, SQLSMALLINT(std::size(description)),
                                     &dl, attributes, SQLSMALLINT(std::size(attributes)), &al))) {
        direction = SQL_FETCH_NEXT;
        const QString driver = QString::fromUtf16(reinterpret_cast<const char16_t*>(description));
        if (driver.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

std::unique_ptr<ado::BackendConnection> OpenBackend(const ado::OpenParams& params) {
    const std::optional<OdbcTarget> target = TranslateConnectionText(params);
    if (!target) return nullptr;
    // A Jet driver containing a slash skips the lookup, which compares registered names.
    if (target->target == Target::Jet && !target->driver.contains(u'/') && !DriverInstalled(target->driver))
        throw ado::BackendFailure{{ado::ProviderError{
            3706,
            QStringLiteral(
                "Provider cannot be found. It may not be properly installed. (ODBC driver \"%1\" is "
                "not installed.)")
                .arg(target->driver),
            QStringLiteral("ADODB.Connection"), QString(), 0}}};
    return std::make_unique<OdbcConnection>(*target);
}

}  // namespace vb::odbc
