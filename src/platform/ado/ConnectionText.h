#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace vb::ado {

// A connection text ("Provider=SQLOLEDB;Server=...;Database =...;UId=...;Pwd=...;Connect Timeout=5;")
// read as OLE DB does: items separated by ";", keys in any case with blanks around them ignored,
// values trimmed and optionally quoted; the first occurrence of a key wins.
class ConnectionText {
public:
    static ConnectionText Parse(const QString& text);

    // The value of the first item whose key matches one of `keys` (case-insensitive); "" if none.
    QString value(std::initializer_list<const char*> keys) const;
    bool has(std::initializer_list<const char*> keys) const;

    QString provider() const { return value({"Provider"}); }
    QString server() const { return value({"Server", "Data Source", "Address", "Addr"}); }
    QString database() const { return value({"Database", "Initial Catalog"}); }
    QString user() const { return value({"UId", "User ID", "User"}); }
    QString password() const { return value({"Pwd", "Password"}); }
    int connectTimeout(int fallback) const;  // "Connect Timeout" / "Connection Timeout"

    // True for the embedded engine: an SQL Server provider with Server=sqlite or sqlite:FOLDER.
    bool isEmbedded() const;
    // The folder part of Server=sqlite:FOLDER ("" for Server=sqlite).
    QString embeddedFolder() const;

    const QList<QPair<QString, QString>>& items() const { return items_; }

private:
    QList<QPair<QString, QString>> items_;  // key (trimmed, as written), value (trimmed, unquoted)
};

}  // namespace vb::ado
