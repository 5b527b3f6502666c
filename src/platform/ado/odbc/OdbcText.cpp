/*
 * Turns parsed ADO connection parameters into an OdbcTarget: the driver, the ODBC connection text,
 * the database and the login timeout. TranslateConnectionText picks a builder by provider name,
 * and the builders assemble their text from key=value; pieces quoted by OdbcValue. Nothing
 * connects here, though the Jet builder checks the disk and throws BackendFailure for a bad path.
 * MaskCredentials is the counterpart for text that will be shown.
 */
#include "OdbcText.h"

#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vb::odbc {

using ado::BackendFailure;
using ado::ProviderError;

namespace {

bool startsWith(const QString& text, const char* prefix) {
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The order of the connection text decides, not the order of `keys`: the first item matching any
// of them wins.
QString item(const ado::OpenParams& p, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : p.items)
        for (const char* k : keys)
            if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Unlike item(), this tells a key given with an empty value from one that is absent.
bool hasItem(const ado::OpenParams& p, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : p.items)
        for (const char* k : keys)
            if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// An environment variable overrides the built-in driver; unset or blank falls back.
QString driverName(const char* variable, const char* fallback) {
    const QString env = qEnvironmentVariable(variable).trimmed();
    return env.isEmpty() ? QString::fromLatin1(fallback) : env;
}

QString driverItem(const QString& driver) {
    // A path to the driver's library is given as it is; a registered name goes in braces.
    if (driver.contains(u'/')) return QStringLiteral("DRIVER=") + OdbcValue(driver) + u';';
    return QStringLiteral("DRIVER={") + driver + QStringLiteral("};");
}

// Empty values are left out altogether, so a login without a user sends no UID key.
void add(QString& text, const char* key, const QString& value) {
    if (value.isEmpty()) return;
    text += QLatin1String(key) + u'=' + OdbcValue(value) + u';';
}

bool isFreeTds(const QString& driver) {
    return driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
}

// SRV, SRV\INSTANCE, SRV,PORT, SRV:PORT, tcp:SRV,PORT.
struct ServerName {
    QString host;
    QString instance;
    QString port;
};

// Peels the name from the outside in: "tcp:SRV\INST,1433" loses its protocol, then gives port
// 1433, then instance INST, leaving host SRV. The protocol goes first because it would otherwise
// stay in the host, and the port goes before the instance because it follows it.
ServerName splitServer(const QString& server) {
    QString s = server.trimmed();
    // The suite also writes a protocol before "/" ("tcp/10.0.0.5:1433").
    if (const qsizetype slash = s.indexOf(u'/'); slash >= 0) s = s.mid(slash + 1).trimmed();
    if (startsWith(s, "tcp:")) s = s.mid(4).trimmed();
    ServerName out;
    static const QRegularExpression withPort(QStringLiteral(R"re(^(.*?)\s*[,:]\s*(\d{1,5})$)re"));
    const auto m = withPort.match(s);
    // With nothing before the separator, as in ",1433", the text is kept whole as the host.
    if (m.hasMatch() && !m.captured(1).isEmpty()) {
        s = m.captured(1);
        out.port = m.captured(2);
    }
    const qsizetype slash = s.indexOf(u'\\');
    if (slash >= 0) {
        out.instance = s.mid(slash + 1).trimmed();
        s = s.left(slash);
    }
    out.host = s.trimmed();
    return out;
}

// The Jet error number travels in the SQL state field, with native 0.
ProviderError jetError(const char* state, const QString& description) {
    return ProviderError{ado::errnum::ProviderFailure, description,
                         QStringLiteral("Microsoft JET Database Engine"), QString::fromLatin1(state), 0};
}

OdbcTarget sqlServer(const ado::OpenParams& p) {
    OdbcTarget t;
    t.target = Target::SqlServer;
    t.driver = driverName(kSqlServerDriverVariable, kDefaultSqlServerDriver);
    t.database = p.database.trimmed();
    const ServerName server = splitServer(p.server);
    QString text = driverItem(t.driver);
    if (isFreeTds(t.driver)) {
        // FreeTDS finds a named instance itself (SQL Browser) and takes the port apart.
        add(text, "SERVER", server.instance.isEmpty() ? server.host : server.host + u'\\' + server.instance);
        add(text, "PORT", server.port);
    } else {
        // Other drivers take everything in one SERVER value, such as SRV\INST,1433.
        QString s = server.host;
        if (!server.instance.isEmpty()) s += u'\\' + server.instance;
        if (!server.port.isEmpty()) s += u',' + server.port;
        add(text, "SERVER", s);
    }
    add(text, "DATABASE", t.database);
    add(text, "UID", p.user);
    add(text, "PWD", p.password);
    t.connectText = text;
    t.loginTimeout = p.connectTimeout;
    return t;
}

OdbcTarget oracle(const ado::OpenParams& p) {
    OdbcTarget t;
    t.target = Target::Oracle;
    t.driver = driverName(kOracleDriverVariable, kDefaultOracleDriver);
    t.database = item(p, {"Data Source"}).trimmed();
    QString text = driverItem(t.driver);
    add(text, "DBQ", t.database);
    add(text, "UID", p.user);
    add(text, "PWD", p.password);
    t.connectText = text;
    t.loginTimeout = p.connectTimeout;
    return t;
}

OdbcTarget jet(const ado::OpenParams& p) {
    OdbcTarget t;
    t.target = Target::Jet;
    t.readOnly = true;
    t.driver = driverName(kJetDriverVariable, kDefaultJetDriver);
    const QString given = item(p, {"Data Source"}).trimmed();
    t.database = given;
    // The file as Windows would find it: "\" separators, any letter case.
    const QString path = vb::ResolvePath(given);
    const QFileInfo info(path);
    // The folder is tested before the file, so a wrong path (3044, also for an empty name) is told
    // apart from a missing file (3024). Both messages quote the name as the program gave it, not
    // the resolved path.
    if (given.isEmpty() || !vb::FolderExists(info.absolutePath()))
        throw BackendFailure{{jetError(
            "3044",
            QStringLiteral("'%1' is not a valid path.  Make sure that the path name is spelled correctly "
                           "and that you are connected to the server on which the file resides.")
                .arg(given))}};
    if (!vb::FileExists(path))
        throw BackendFailure{{jetError("3024", QStringLiteral("Could not find file '%1'.").arg(given))}};
    t.jetFile = path;
    QString text = driverItem(t.driver);
    add(text, "DBQ", path);
    t.connectText = text;
    t.loginTimeout = p.connectTimeout;
    return t;
}

// Passes the program's own ODBC text on, item by item in its order. Provider and Connect Timeout
// are ADO's keys and are dropped; the timeout travels in loginTimeout.
OdbcTarget direct(const ado::OpenParams& p) {
    OdbcTarget t;
    t.target = Target::Direct;
    QString text;
    for (const auto& [key, value] : p.items) {
        if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) continue;
        if (key.compare(QLatin1String("Connect Timeout"), Qt::CaseInsensitive) == 0) continue;
        // Driver names are written in braces already; other values are re-quoted as needed.
        const bool braced = value.startsWith(u'{') && value.endsWith(u'}');
        text += key + u'=' + (braced ? value : OdbcValue(value)) + u';';
        // Kept without braces, so "{X}" is stored as X.
        if (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
            t.driver = braced ? value.mid(1, value.size() - 2) : value;
    }
    t.connectText = text;
    t.database = item(p, {"Database", "Initial Catalog", "DBQ"}).trimmed();
    t.loginTimeout = p.connectTimeout;
    return t;
}

}  // namespace

// Braces protect separators and outer spaces, and a closing brace inside is doubled: "a;b" becomes
// "{a;b}" and "a}b" becomes "{a}}b}".
QString OdbcValue(const QString& value) {
    const bool plain =
        !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && value == value.trimmed();
    if (plain) return value;
    QString v = value;
    v.replace(u'}', QLatin1String("}}"));
    return u'{' + v + u'}';
}

QString MaskCredentials(const QString& text) {
    // The braced form is tried first, so a ";" inside a quoted password does not end the match:
    // "PWD={a;b};" becomes "PWD=***;". An unbraced value runs to the next ";" or the end of the
    // text.
    static const QRegularExpression re(
        QStringLiteral(
            R"re(\b(PWD|Password|Jet OLEDB:Database Password)(\s*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1\\2***"));
    return out;
}

// Providers match by prefix, so a version suffix does not matter. An unknown provider gives
// nullopt.
std::optional<OdbcTarget> TranslateConnectionText(const ado::OpenParams& params) {
    const QString provider = params.provider.trimmed();
    if (startsWith(provider, "OraOLEDB") || startsWith(provider, "MSDAORA")) return oracle(params);
    if (startsWith(provider, "Microsoft.Jet.OLEDB") || startsWith(provider, "Microsoft.ACE.OLEDB"))
        return jet(params);
    const bool odbcText = hasItem(params, {"Driver", "DSN", "FileDSN"});
    // Must come before the SQL Server test, which also accepts an empty provider: text with a
    // Driver, DSN or FileDSN item would otherwise be rebuilt as a SQL Server connection.
    if (startsWith(provider, "MSDASQL") || (provider.isEmpty() && odbcText)) return direct(params);
    if (provider.isEmpty() || startsWith(provider, "SQLOLEDB") || startsWith(provider, "SQLNCLI") ||
        startsWith(provider, "MSOLEDBSQL"))
        return sqlServer(params);
    return std::nullopt;
}

}  // namespace vb::odbc
