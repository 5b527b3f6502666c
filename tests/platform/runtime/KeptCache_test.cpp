#include "KeptCache.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <vector>

using vb::KeptCache;

namespace {

// What the cache holds, read without touching its order.
QStringList Held(const KeptCache<QString, int>& c, const QStringList& keys) {
    QStringList held;
    for (const QString& k : keys)
        if (c.peek(k)) held << k;
    return held;
}

}  // namespace

// Full, it lets go of the entry used longest ago; a find or a new value counts as a use, a peek not.
TEST(KeptCache, FullItLetsGoOfWhatWasUsedLongestAgo) {
    const QStringList all = {"a", "b", "c", "d", "e"};
    struct Paso {
        const char* op;  // "+k" inserts k, "?k" finds k, "=k" peeks at k
        QStringList held;
    };
    const Paso pasos[] = {
        {"+a", {"a"}},           {"+b", {"a", "b"}},
        {"+c", {"a", "b", "c"}}, {"?a", {"a", "b", "c"}},  // a is now the latest used
        {"+d", {"a", "c", "d"}},                           // b goes
        {"=c", {"a", "c", "d"}},                           // a peek is no use: c stays the oldest
        {"+e", {"a", "d", "e"}},                           // c goes
        {"+a", {"a", "d", "e"}},                           // a new value for a: nothing goes
        {"+b", {"a", "b", "e"}},                           // d goes
        {"?x", {"a", "b", "e"}},
    };
    KeptCache<QString, int> c(3);
    int n = 0;
    for (const Paso& p : pasos) {
        const QString k = QString::fromLatin1(p.op + 1);
        if (p.op[0] == '+') {
            EXPECT_EQ(c.insert(k, ++n), n);
        } else if (p.op[0] == '?') {
            c.find(k);
        } else {
            c.peek(k);
        }
        EXPECT_EQ(Held(c, all + QStringList{"x"}), p.held) << p.op;
        EXPECT_EQ(c.size(), p.held.size()) << p.op;
    }
    EXPECT_EQ(*c.find(QStringLiteral("a")), 6);  // the latest value set
    c.clear();
    EXPECT_EQ(c.size(), 0);
    EXPECT_EQ(c.find(QStringLiteral("a")), nullptr);
}

// What find hands out stays where it is while other entries come and go, until it is let go of.
TEST(KeptCache, AnEntryFoundStaysPutWhileOthersComeAndGo) {
    KeptCache<QString, QString> c(4);
    QString& kept = c.insert(QStringLiteral("k"), QStringLiteral("valor"));
    for (int i = 0; i < 3; ++i) c.insert(QString::number(i), QString::number(i));
    EXPECT_EQ(c.find(QStringLiteral("k")), &kept);
    for (int i = 3; i < 6; ++i) c.insert(QString::number(i), QString::number(i));
    EXPECT_EQ(c.find(QStringLiteral("k")), &kept);
    EXPECT_EQ(kept, QStringLiteral("valor"));
}

// A short list of compared keys is kept the same way: a use makes an entry the latest, and a full
// list lets go of the one used longest ago.
TEST(KeptCache, AShortListLetsGoOfWhatWasUsedLongestAgo) {
    std::vector<QString> lista;
    const auto usar = [&](const char* k) {
        return vb::UsarEnLista(lista, [&](const QString& e) { return e == QLatin1String(k); }) != nullptr;
    };
    for (const char* k : {"a", "b", "c"}) vb::PonerEnLista(lista, 3, QString::fromLatin1(k));
    EXPECT_TRUE(usar("a"));
    EXPECT_FALSE(usar("x"));
    EXPECT_EQ(lista, (std::vector<QString>{"b", "c", "a"}));
    vb::PonerEnLista(lista, 3, QStringLiteral("d"));  // b goes
    EXPECT_EQ(lista, (std::vector<QString>{"c", "a", "d"}));
    EXPECT_TRUE(usar("c"));
    vb::PonerEnLista(lista, 3, QStringLiteral("e"));  // a goes
    EXPECT_EQ(lista, (std::vector<QString>{"d", "c", "e"}));
}
