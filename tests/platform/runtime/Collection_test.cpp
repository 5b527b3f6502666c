/*
 * Checks the two keyed containers by building a small one in each test and comparing its order,
 * lookups and raised error numbers. Collection is addressed by a one-based position or by a key
 * that ignores case, and texts() reads it back in order. Dictionary keeps insertion order with
 * case-sensitive keys and is read back through Keys() and Items(). Calls that must fail run inside
 * ErrorOf, whose result is compared with the VB error number.
 */
#include "Collection.h"
#include "ErrorOf.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <functional>

using vb::Collection;
using vb::Dictionary;
using vb::Variant;

using vqtest::ErrorOf;

namespace {

QStringList texts(const Collection& c) {
    QStringList out;
    for (const Variant& v : c) out << v.stringRef();
    return out;
}

}  // namespace

TEST(Collection, AddPlacesItemsOneBasedBeforeAndAfter) {
    Collection c;
    c.Add("b");
    c.Add("d");
    // The third argument is the position to insert before and the fourth the one to insert after,
    // 0 meaning not given. From b, d the list becomes a, b, d; then c goes after position 2 (b)
    // and e after position 4 (d).
    c.Add("a", {}, 1);     // before the first
    c.Add("c", {}, 0, 2);  // after the second
    c.Add("e", {}, 0, 4);  // after the last
    EXPECT_EQ(texts(c), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(c.Item(1).stringRef(), "a");
    EXPECT_EQ(c.Item(5).stringRef(), "e");
}

TEST(Collection, KeysIgnoreCaseAndFollowTheirItems) {
    Collection c;
    c.Add("uno", "Clave1");
    c.Add("dos", "Ñandú");
    c.Add("sin clave");
    // This moves uno from position 1 to 2, so a key that remembered a fixed position would now
    // find the wrong item.
    c.Add("cero", "x", 1);  // shifts the keyed items
    EXPECT_EQ(c.Item("CLAVE1").stringRef(), "uno");
    EXPECT_EQ(c.Item(QStringLiteral("ñANDÚ")).stringRef(), "dos");
    EXPECT_TRUE(c.Contains("clave1"));
    c.ItemRef("clave1") = Variant("UNO");
    c.Remove("X");
    EXPECT_EQ(texts(c), (QStringList{"UNO", "dos", "sin clave"}));
    c.Remove(1);
    EXPECT_FALSE(c.Contains("Clave1"));
    c.Add("otra vez", "CLAVE1");  // a removed key can be used again
    EXPECT_EQ(c.Item("clave1").stringRef(), "otra vez");
}

TEST(Collection, RaisesVbErrors) {
    Collection c;
    c.Add(1, "k");
    c.Add(2);
    // The cases share c, and index 3 is just past the end only while it holds two items, so no
    // failing call may change it.
    const struct {
        const char* what;
        std::function<void()> call;
        long number;
    } cases[] = {
        {"duplicate key differing in case", [&] { c.Add(3, "K"); }, 457},
        {"index 0", [&] { c.Item(0); }, 9},
        {"index past the end", [&] { c.Item(3); }, 9},
        {"missing key", [&] { c.Item(QStringLiteral("nada")); }, 5},
        {"remove index past the end", [&] { c.Remove(3); }, 9},
        {"remove missing key", [&] { c.Remove("nada"); }, 5},
        {"before and after together", [&] { c.Add(3, {}, 1, 1); }, 5},
        {"before out of range", [&] { c.Add(3, {}, 3); }, 5},
        {"after out of range", [&] { c.Add(3, {}, 0, 3); }, 5},
    };
    for (const auto& tc : cases) EXPECT_EQ(ErrorOf(tc.call), tc.number) << tc.what;
    EXPECT_EQ(c.Count(), 2) << "a failed Add must not add";
}

TEST(Dictionary, KeepsInsertionOrderWithCaseSensitiveKeys) {
    Dictionary d;
    d.Add("b", 1);
    d.Add("a", 2);
    d.Add("A", 3);
    d.Set("b", 10);  // replaces in place
    d.Set("c", 4);   // appends
    EXPECT_EQ(d.Keys(), (QStringList{"b", "a", "A", "c"}));
    EXPECT_TRUE(d.Items().at(0).identical(Variant(10)));
    EXPECT_TRUE(d.Item("A").identical(Variant(3)));
    EXPECT_FALSE(d.Exists("B"));
    d.Remove("a");
    EXPECT_EQ(d.Keys(), (QStringList{"b", "A", "c"}));
    d.RemoveAll();
    EXPECT_EQ(d.Count(), 0);
    d.Add("a", 1);  // usable after RemoveAll
    EXPECT_EQ(d.Keys(), QStringList{"a"});
}

TEST(Dictionary, ReadingAMissingKeyThroughItemAddsIt) {
    Dictionary d;
    d.Add("x", 1);
    // This has to run before Item("nuevo"), which inserts the key and would hide an insertion made
    // here.
    EXPECT_TRUE(d.ItemOrEmpty("nuevo").isEmpty());
    EXPECT_FALSE(d.Exists("nuevo")) << "ItemOrEmpty never adds";
    EXPECT_TRUE(d.Item("nuevo").isEmpty());
    EXPECT_TRUE(d.Exists("nuevo"));
    EXPECT_EQ(d.Keys(), (QStringList{"x", "nuevo"}));
    EXPECT_EQ(ErrorOf([&] { d.Add("nuevo", 2); }), 457);
}

TEST(Dictionary, RemoveOfAMissingKeyRaises32811) {
    Dictionary d;
    d.Add("a", 1);
    EXPECT_EQ(ErrorOf([&] { d.Remove("A"); }), 32811);
    EXPECT_EQ(d.Count(), 1);
}
