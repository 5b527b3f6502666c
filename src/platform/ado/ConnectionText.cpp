/*
 * Splits a connection text into key and value pairs in one pass, then answers lookups from that
 * list. Parse keeps the items in the order written, duplicates included, and the lookups scan from
 * the front, which is what makes the first occurrence win.
 */
#include "ConnectionText.h"

namespace vb::ado {

namespace {

QString unquote(const QString& v) {
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

ConnectionText ConnectionText::Parse(const QString& text) {
    ConnectionText out;
    // Quoted values may hold ";"; everything else splits at ";".
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype eq = text.indexOf(u'=', i);
        qsizetype semi = text.indexOf(u';', i);
        // The next "=" belongs to a later item. In "Junk;Pwd=x" the ";" at 4 comes before the "="
        // at 8, so reading resumes at "Pwd".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An item without "=" carries no value; skip it.
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        QString key = text.mid(i, eq - i).trimmed();
        qsizetype v = eq + 1;
        while (v < n && text[v] == u' ') ++v;
        qsizetype end;
        if (v < n && (text[v] == u'"' || text[v] == u'\'')) {
            qsizetype close = text.indexOf(text[v], v + 1);
            // An unclosed quote takes the rest of the text, and unquote then leaves the opening
            // mark in the value.
            end = close < 0 ? n : close + 1;
            qsizetype next = text.indexOf(u';', end);
            QString value = text.mid(v, end - v);
            if (!key.isEmpty()) out.items_.append({key, unquote(value)});
            i = next < 0 ? n : next + 1;
            continue;
        }
        // Only ";" ends an unquoted value, so "Key=a=b" yields "a=b".
        end = text.indexOf(u';', v);
        if (end < 0) end = n;
        if (!key.isEmpty()) out.items_.append({key, text.mid(v, end - v).trimmed()});
        i = end + 1;
    }
    return out;
}

// Items are the outer loop, so the order in the text decides, not the order of keys: "Data
// Source=a;Server=b" gives "a" for server().
QString ConnectionText::value(std::initializer_list<const char*> keys) const {
    for (const auto& item : items_)
        for (const char* k : keys)
            if (item.first.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return item.second;
    return {};
}

bool ConnectionText::has(std::initializer_list<const char*> keys) const {
    for (const auto& item : items_)
        for (const char* k : keys)
            if (item.first.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

int ConnectionText::connectTimeout(int fallback) const {
    bool ok = false;
    int t = value({"Connect Timeout", "Connection Timeout", "Timeout"}).toInt(&ok);
    return ok ? t : fallback;
}

// A missing provider counts as SQL Server. Providers match by prefix, so a name with a version
// suffix passes too.
bool ConnectionText::isEmbedded() const {
    const QString p = provider();
    const bool sqlServer = p.isEmpty() || p.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) ||
                           p.startsWith(QLatin1String("SQLNCLI"), Qt::CaseInsensitive) ||
                           p.startsWith(QLatin1String("MSOLEDBSQL"), Qt::CaseInsensitive);
    const QString s = server();
    return sqlServer && (s.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 ||
                         s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive));
}

QString ConnectionText::embeddedFolder() const {
    const QString s = server();
    // 7 is the length of "sqlite:", so "sqlite:data" gives "data". The prefix is not tested here;
    // the result has meaning only when isEmbedded() is true.
    return s.size() > 7 ? s.mid(7) : QString();
}

}  // namespace vb::ado
