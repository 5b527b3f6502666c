/*
 * Checks the string builder through its text, its length and its capacity, which grows in whole
 * chunks of 8192 characters unless ChunkSize sets another size. The first tests fix the rules one
 * at a time: growth, insertion and removal, searching, giving storage back and replacing the text.
 * The last one applies thousands of random edits to a builder and to a QString alike and compares
 * the two, which covers combinations the fixed cases leave out.
 */
#include "cStringBuilder.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QList>

#include <climits>
#include <random>

namespace {

// Runs the action and gives the number of the VbError it throws, or 0 if it throws nothing. An
// exception of another type passes through and fails the test.
long errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const vb::VbError& e) {
        return e.Number;
    }
    return 0;
}

QString text(int n, QChar c = QLatin1Char('x')) {
    return QString(n, c);
}

}  // namespace

TEST(cStringBuilder, NewBuilderIsEmpty) {
    const cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    // Storage is not reserved until there is text to hold.
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.toString(), QString());
}

// Capacity is the length rounded up to whole chunks: 8193 characters need two (16384) and 20000
// need three (24576). The pairs 8000 + 192 and 8000 + 193 stand on either side of a full chunk,
// and appending nothing reserves nothing.
TEST(cStringBuilder, GrowsByWholeChunks) {
    struct Case {
        QList<int> pieces;  // lengths appended in turn
        int capacity;
    };
    const Case cases[] = {
        {{1}, 8192},         {{8192}, 8192},       {{8193}, 16384}, {{20000}, 24576},
        {{8000, 192}, 8192}, {{8000, 193}, 16384}, {{0}, 0},
    };
    for (const Case& c : cases) {
        cStringBuilder sb;
        int length = 0;
        for (int n : c.pieces) {
            sb.Append(text(n));
            length += n;
        }
        EXPECT_EQ(sb.Capacity(), c.capacity) << c.pieces.size() << " pieces, first " << c.pieces.first();
        EXPECT_EQ(sb.Length(), length);
    }
}

TEST(cStringBuilder, AppendVariantsAndChunkSize) {
    cStringBuilder sb;
    sb.ChunkSize(4);
    EXPECT_EQ(sb.ChunkSize(), 4);
    sb.Append(u"ab");
    sb.AppendByVal(QStringLiteral("c"));
    sb.AppendNL(u"d");
    EXPECT_EQ(sb.toString(), QStringLiteral("abcd\r\n"));
    // Six characters, counting the CR LF, take two chunks of 4.
    EXPECT_EQ(sb.Capacity(), 8);

    EXPECT_EQ(errorOf([&] { sb.ChunkSize(INT_MAX); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([&] { sb.ChunkSize(0); }), vb::err::InvalidCall);
    // A rejected size leaves the earlier one in force.
    EXPECT_EQ(sb.ChunkSize(), 4);
}

TEST(cStringBuilder, InsertAndRemove) {
    cStringBuilder sb;
    sb.Append(u"held");
    sb.Insert(0, u"<");
    sb.Insert(sb.Length(), u">");  // at Length: an append
    // Insert positions count from 0: in "<held>" position 3 lies between "<he" and "ld>".
    sb.InsertByVal(3, QStringLiteral("--"));
    EXPECT_EQ(sb.toString(), QStringLiteral("<he--ld>"));
    sb.Remove(3, 2);
    EXPECT_EQ(sb.toString(), QStringLiteral("<held>"));

    // Out of range: error 9 and nothing changes.
    for (const auto& bad : std::vector<std::function<void()>>{
             [&] { sb.Insert(7, u"x"); }, [&] { sb.Insert(-1, u"x"); }, [&] { sb.Remove(5, 2); },
             [&] { sb.Remove(7, 0); }, [&] { sb.Remove(-1, 1); }, [&] { sb.Remove(2, -1); }}) {
        // The text has 6 characters. Insert accepts positions 0 to 6, so 7 fails; Remove(5, 2)
        // would end at 7; and a start of 7 is refused even when the count is 0.
        EXPECT_EQ(errorOf(bad), vb::err::SubscriptOutOfRange);
        EXPECT_EQ(sb.toString(), QStringLiteral("<held>"));
    }

    // Removing everything keeps the storage.
    sb.Remove(0, sb.Length());
    EXPECT_EQ(sb.toString(), QString());
    EXPECT_EQ(sb.Capacity(), 8192);
}

TEST(cStringBuilder, InsertGrowsByAsManyChunksAsNeeded) {
    cStringBuilder sb;
    sb.Append(u"abc");
    sb.Insert(1, text(20000, QLatin1Char('-')));
    // 3 + 20000 characters need three chunks, reached in a single call although the builder had
    // one. The tail "bc" has to move to position 20001.
    EXPECT_EQ(sb.Capacity(), 24576);
    EXPECT_EQ(sb.Length(), 20003);
    EXPECT_EQ(sb.toString(), QStringLiteral("a") + text(20000, QLatin1Char('-')) + QStringLiteral("bc"));
}

TEST(cStringBuilder, FindOnlyInTheText) {
    cStringBuilder sb;
    sb.Append(u"abcABCxyz");
    sb.Remove(6, 3);  // "xyz" stays behind the end as stale characters
    struct Case {
        QString find;
        int start;
        int compare;
        int expected;
    };
    // Positions count from 1 and 0 means not found. The text is now "abcABC", so a search that ran
    // into the stale characters would give 7 for "xyz" and 5 for "BCx". From 3 on, "bc" matches
    // only "BC" at 5, and only when case is ignored. A start of 7 is past the end.
    const Case cases[] = {
        {QStringLiteral("xyz"), 1, cStringBuilder::vbBinaryCompare, 0},
        {QStringLiteral("C"), 1, cStringBuilder::vbBinaryCompare, 6},   // the last character
        {QStringLiteral("bc"), 0, cStringBuilder::vbBinaryCompare, 2},  // below 1: from the start
        {QStringLiteral("bc"), 3, cStringBuilder::vbBinaryCompare, 0},
        {QStringLiteral("bc"), 3, cStringBuilder::vbTextCompare, 5},
        {QStringLiteral("BCx"), 1, cStringBuilder::vbTextCompare, 0},
        {QStringLiteral("a"), 7, cStringBuilder::vbBinaryCompare, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sb.Find(c.find, c.start, c.compare), c.expected)
            << c.find.toStdString() << " from " << c.start;
}

TEST(cStringBuilder, HeapMinimizeKeepsAtMostOneSpareChunk) {
    cStringBuilder sb;
    sb.Append(text(20000));
    // One character is left in three chunks; removing does not shrink the storage, so the next
    // call has two chunks to give back.
    sb.Remove(1, 19999);
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), QStringLiteral("x"));

    sb.Append(text(9000));  // 9001 of 16384: spare is less than a chunk
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 16384);
    EXPECT_EQ(sb.Length(), 9001);
}

TEST(cStringBuilder, TheStringReplacesTheText) {
    cStringBuilder sb;
    sb.Append(text(20000));
    sb.TheString(u"short");
    EXPECT_EQ(sb.toString(), QStringLiteral("short"));
    // A shorter text reuses the three chunks already there; the 30000 characters below need a
    // fourth.
    EXPECT_EQ(sb.Capacity(), 24576);
    sb.TheString(text(30000, QLatin1Char('y')));
    EXPECT_EQ(sb.Capacity(), 32768);
    EXPECT_EQ(sb.toString(), text(30000, QLatin1Char('y')));
    // An empty text gives all the storage back, unlike Remove, which keeps it. The builder must
    // still accept text afterwards.
    sb.TheString(u"");
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.Length(), 0);
    sb.Append(u"again");
    EXPECT_EQ(sb.toString(), QStringLiteral("again"));
}

// Random edits against a plain string: the block moves must agree with it everywhere.
TEST(cStringBuilder, RandomEditsMatchAPlainString) {
    std::mt19937 rng(20240611);
    cStringBuilder sb;
    // With chunks this small the edits cross chunk borders and force growth again and again.
    sb.ChunkSize(7);
    QString model;
    auto randomText = [&] {
        QString s;
        // From 0 to 11 letters, a to e. The empty text is among the cases, and so few letters let
        // the searches below find matches often.
        for (int n = int(rng() % 12); n > 0; --n) s += QChar(u'a' + char16_t(rng() % 5));
        return s;
    };
    for (int step = 0; step < 20000; ++step) {
        const int length = int(model.size());
        switch (rng() % 6) {
            case 0:
            case 1: {
                const QString s = randomText();
                sb.Append(s);
                model += s;
                break;
            }
            case 2: {
                // From 0 to the length inclusive, so inserting at the very end is tried as well.
                const int at = int(rng() % (length + 1));
                const QString s = randomText();
                sb.Insert(at, s);
                model.insert(at, s);
                break;
            }
            case 3: {
                const int at = int(rng() % (length + 1));
                // At most what is left after `at`, so the call is in range; it can be 0 or
                // everything up to the end.
                const int n = int(rng() % (length - at + 1));
                sb.Remove(at, n);
                model.remove(at, n);
                break;
            }
            case 4: {
                const QString needle = randomText().left(2);
                // From 0 to one past the length, to try a start below the first character and one
                // beyond the last.
                const int start = int(rng() % (length + 2));
                const int from = std::max(start, 1);
                int expected = 0;
                if (from <= length)
                    expected = needle.isEmpty() ? from : int(model.indexOf(needle, from - 1)) + 1;
                ASSERT_EQ(sb.Find(needle, start), expected);
                break;
            }
            default:
                // Replacing the whole text is kept rare, about one step in 300, so that it has
                // time to grow over several chunks in between.
                if (rng() % 50 == 0) {
                    const QString s = randomText();
                    sb.TheString(s);
                    model = s;
                } else {
                    // Has no counterpart in the model: it may change the capacity but not the
                    // text.
                    sb.HeapMinimize();
                }
        }
        // Cheap checks after every step: same length, text within the storage, and storage in
        // whole chunks of 7.
        ASSERT_EQ(sb.Length(), model.size());
        ASSERT_LE(sb.Length(), sb.Capacity());
        ASSERT_EQ(sb.Capacity() % 7, 0);
        // Comparing the full text is the costly part, so it is done every 97 steps; the check
        // after the loop covers the last edits.
        if (step % 97 == 0) {
            ASSERT_EQ(sb.toString(), model);
        }
    }
    EXPECT_EQ(sb.toString(), model);
}
