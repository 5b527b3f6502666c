/*
 * Feeds JSON text to the parser and compares both of its results: the tree, flattened to one line
 * by DumpJson, and the error text, which the parser keeps between calls and which therefore has to
 * be read before the next parse. Table tests go through check(), which does both comparisons for
 * one input. The other tests call the parser directly for what a table cannot show: single steps,
 * the life of the error text, the limits on depth and on error size, and random input.
 */
#include "JSON.h"
#include "JsonTesting.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// "{13}" in an expected error stands for the runtime's description of error 13.
QString withDescriptions(QString text) {
    // Only these three whole tokens are replaced, so the braces of JSON quoted in an expected
    // error stay as they are. Taking the wording from the runtime keeps the tables free of it.
    for (long number : {6L, 13L, 457L})
        text.replace(QStringLiteral("{%1}").arg(number), vb::ErrorDescription(number));
    return text;
}

// One input with its expected results; `tree` is in the notation of DumpJson, and an empty
// `errors` means that nothing may be reported.
struct Case {
    const char16_t* json;
    const char16_t* tree;
    const char16_t* errors;  // lines joined by "|", each ended by CR LF in the real text
};

// Parses once and then compares. Both checks are EXPECT, so a wrong tree does not hide wrong
// errors, and each failure prints the input that caused it.
void check(const Case& c) {
    const QString json = QString::fromUtf16(c.json);
    const vb::ObjectRef root = JSON::JsonParse(json);
    QString expectedErrors = withDescriptions(QString::fromUtf16(c.errors));
    // "a|b" becomes "a", CR LF, "b", CR LF. An empty expectation is left alone, since adding the
    // ending would demand a blank line where no error is due.
    if (!expectedErrors.isEmpty())
        expectedErrors =
            expectedErrors.split(QLatin1Char('|')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    EXPECT_EQ(DumpJson(root), QString::fromUtf16(c.tree)) << json.toStdString();
    EXPECT_EQ(JSON::JsonErrorText(), expectedErrors) << json.toStdString();
}

}  // namespace

TEST(JsonParse, ReadsValidAndLenientInput) {
    const Case cases[] = {
        {u"[1, 'a', true, null, {\"k\": []}]", u"[1,\"a\",true,null,{k:[]}]", u""},
        {u"{\"a\":{\"b\":[1,{\"c\":false}]},\"d\":\"e\"}", u"{a:{b:[1,{c:false}]},d:\"e\"}", u""},
        {u"{a : 1}", u"{a:1}", u""},
        {u"{ my key : 1, 'x y':2}", u"{mykey:1,x y:2}", u""},
        {u"{\"my key\": 1}", u"{my key:1}", u""},
        {u"{\"it's\": 1, 'say \"hi\"': 2}", u"{it's:1,say \"hi\":2}", u""},
        {u"{\"a\":1 \"b\":2}", u"{a:1,b:2}", u""},
        {u"{\"a\":1,}", u"{a:1}", u""},
        {u"{\"a\":1, /* c */ }", u"{a:1}", u""},
        {u"[1 // one\n, 2 /* two */]", u"[1,2]", u""},
        {u"[1 // a/b *c\n, 2]", u"[1,2]", u""},
        {u"[1 /* 2*x/3 **/, 2]", u"[1,2]", u""},
        {u"( [1] )", u"[1]", u""},
        {u"[1] trailing {", u"[1]", u""},
        {u"[1.5, -2e3, +4, 0.25E1, 7.]", u"[1.5,-2000,4,2.5,7]", u""},
        {u"[1,5]", u"[1,5]", u""},
        {u"[\"\\u0041\\t\"]", u"[\"A\t\"]", u""},
        {u"['it\"s', \"a'b\"]", u"[\"it\"s\",\"a'b\"]", u""},
        {u"['a\\'b', \"\\/\\\\\\\"\", \"\\b\\f\\n\\r\"]", u"[\"a'b\",\"/\\\"\",\"\b\f\n\r\"]", u""},
        {u"[\"\\x\\q\"]", u"[\"xq\"]", u""},
        {u"[\"\\u41\", \"\\u4g\", \"\\uD83D\\uDE00\"]", u"[\"A\",\"\u0004g\",\"\U0001F600\"]", u""},
        {u"[\"abc", u"[\"abc\"]", u"Missing ']': [\"abc"},
    };
    for (const Case& c : cases) check(c);
}

// Positions count from 1: in "[tru]" the bad literal is at 2. The "Invalid" lines quote the text
// from that position on, the "Missing" lines the last 20 characters of the input. A number that
// runs into the end of the input is kept as empty, as in "[1", whereas an unfinished string keeps
// its text.
TEST(JsonParse, ReportsEachErrorLineFormat) {
    const Case cases[] = {
        {u"", u"nothing", u"Invalid JSON"},
        {u"  /* only */ ", u"nothing", u"Invalid JSON"},
        {u"\"text\"", u"nothing", u"Invalid JSON"},
        {u"[tru]", u"[]", u"Invalid Boolean at position 2 : tru]"},
        {u"[1, nul, 2]", u"[1]", u"Invalid null value at position 5 : nul, 2]"},
        // A failed literal stops an object instead of being read as the next key.
        {u"{\"a\": tru, \"b\": 1}", u"{}", u"Invalid Boolean at position 7 : tru, \"b\": 1}"},
        {u"{\"a\": 1, \"b\": nul}", u"{a:1}", u"Invalid null value at position 15 : nul}"},
        // The enclosing level meets the same literal again and does not repeat the line.
        {u"[[tru]]", u"[[]]", u"Invalid Boolean at position 3 : tru]]"},
        {u"{\"a\": \"x\"", u"{a:\"x\"}", u"Missing '}': {\"a\": \"x\""},
        {u"{\"a\": 1", u"{a:empty}", u"Missing '}': {\"a\": 1"},
        {u"{\"a\": \"0123456789012345678901234", u"{a:\"0123456789012345678901234\"}",
         u"Missing '}': 56789012345678901234"},
        {u"[1", u"[empty]", u"Missing ']': [1"},
        {u"[1, 2, 3, 4, 5, 6, 7, 8, 9", u"[1,2,3,4,5,6,7,8,empty]", u"Missing ']':  3, 4, 5, 6, 7, 8, 9"},
        {u"{\"a\":1,\"a\":2}", u"{a:1}", u"{457}: a"},
        {u"{\"a\": x}", u"{}", u"{13}: a"},
        {u"[x]", u"[]", u"{13}: x]"},
        {u"[1.2.3, 4]", u"[]", u"{13}: , 4]"},
        {u"[1,]", u"[1]", u"{13}: ]"},
        {u"[1e999]", u"[]", u"{6}: ]"},
        {u"{\"a\" 1}", u"{a:1}", u"Invalid Key at position 6 : a"},
        // The outer list then meets the inner object's "}" where a value should be.
        {u"[{\"a\":1,\"a\":2}, 3]", u"[{a:1}]", u"{457}: a|{13}: }, 3]"},
    };
    for (const Case& c : cases) check(c);
}

TEST(JsonParse, StepsCalledOnTheWrongCharacterReport) {
    // A clean parse empties the error text first, because the steps called below add to whatever
    // is there.
    JSON::JsonParse(u"[]"_qs);
    int index = 1;
    const auto dict = JSON::JsonParseObject(u"  x"_qs, index);
    EXPECT_EQ(dict->Count(), 0);
    // The index is passed to the step as a variable, so it is set again before the second call.
    index = 1;
    const auto list = JSON::JsonParseArray(u" abcdefghijklmnopqrstuvwxyz"_qs, index);
    EXPECT_EQ(list->Count(), 0);
    // Leading blanks are skipped before the position is taken: two blanks give 3, one gives 2. The
    // second line shows the quote cut to 20 characters, from a to t.
    EXPECT_EQ(JSON::JsonErrorText(),
              QStringLiteral("Invalid Object at position 3 : x\r\n"
                             "Invalid Array at position 2 : abcdefghijklmnopqrst\r\n"));
}

TEST(JsonParse, ErrorTextLastsUntilTheNextParse) {
    JSON::JsonParse(u"[tru]"_qs);
    EXPECT_FALSE(JSON::JsonErrorText().isEmpty());
    // Read a second time on purpose: reading the text must not clear it.
    EXPECT_FALSE(JSON::JsonErrorText().isEmpty());
    JSON::JsonParse(u"[true]"_qs);
    EXPECT_EQ(JSON::JsonErrorText(), QString());
}

TEST(JsonParse, NumbersIgnoreTheRegionalDecimalSeparator) {
    // The tests run with "," as decimal separator and "." for thousands.
    const auto list = std::dynamic_pointer_cast<vb::Collection>(JSON::JsonParse(u"[1.500, 1000.5]"_qs));
    // A root that is not a list leaves a null pointer here, and the lines below would dereference
    // it.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Item(1).type(), vb::Variant::Type::Decimal);
    // 1.5 and 1000.5 have exact binary forms, so plain equality is enough. Item counts from 1.
    EXPECT_EQ(list->Item(1).toDecimal(), 1.5L);
    EXPECT_EQ(list->Item(2).toDecimal(), 1000.5L);
}

TEST(JsonParse, DeepNestingStopsWithOneErrorLine) {
    const QString json = QString(100000, QLatin1Char('['));
    const vb::ObjectRef root = JSON::JsonParse(json);
    // The first bracket past the limit is the one reported, at kMaxDepth + 1. The whole text is
    // compared, so the lists left open may not add "Missing" lines of their own.
    EXPECT_EQ(JSON::JsonErrorText(), QStringLiteral("Nesting too deep at position %1 : %2\r\n")
                                         .arg(JSON::kMaxDepth + 1)
                                         .arg(QString(20, QLatin1Char('['))));
    // Follows the first item of each list downwards. The walk ends at an empty list or at an item
    // that is not a list, so the count is the number of lists really built.
    int depth = 0;
    for (auto list = std::dynamic_pointer_cast<vb::Collection>(root); list;
         list = list->Count() ? std::dynamic_pointer_cast<vb::Collection>(list->Item(1).toObject()) : nullptr)
        ++depth;
    EXPECT_EQ(depth, JSON::kMaxDepth);

    // Within the limit nothing is reported.
    const QString deep =
        QString(JSON::kMaxDepth, QLatin1Char('[')) + QString(JSON::kMaxDepth, QLatin1Char(']'));
    EXPECT_TRUE(JSON::JsonParse(deep));
    EXPECT_EQ(JSON::JsonErrorText(), QString());
}

TEST(JsonParse, ErrorLinesCannotOutgrowTheInput) {
    // Every member fails on a literal and each line repeats the rest of the text.
    QString json = QStringLiteral("{");
    // Gives {"k0":[t],"k1":[t], and so on, with no closing brace; the first t is character 8, the
    // position expected below.
    for (int i = 0; i < 100000; ++i) json += QStringLiteral("\"k%1\":[t],").arg(i);
    const vb::ObjectRef root = JSON::JsonParse(json);
    EXPECT_TRUE(root);
    const QString errors = JSON::JsonErrorText();
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Invalid Boolean at position 8 : t],")));
    EXPECT_TRUE(errors.endsWith(QStringLiteral("Too many errors\r\n")));
    // Error text may take eight characters for each one of input. The 64 on top leave room for the
    // closing line, which takes 17.
    EXPECT_LE(errors.size(), 8 * json.size() + 64);
}

// Any input yields a tree or error lines: never an exception, a hang or runaway memory.
TEST(JsonParse, RandomInputNeverEscapes) {
    const QStringList tokens = {
        u"{"_qs,    u"}"_qs,   u"["_qs,  u"]"_qs,      u","_qs,  u":"_qs,      u"\""_qs,    u"'"_qs,
        u"\\"_qs,   u"/"_qs,   u"*"_qs,  u"\n"_qs,     u" "_qs,  u"t"_qs,      u"true"_qs,  u"false"_qs,
        u"null"_qs, u"nul"_qs, u"1"_qs,  u"-2.5e3"_qs, u"."_qs,  u"e"_qs,      u"\\u12"_qs, u"a"_qs,
        u"("_qs,    u")"_qs,   u"//"_qs, u"/*"_qs,     u"*/"_qs, u"\"k\":"_qs, u"1e999"_qs, u"\U0001F600"_qs};
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing round comes
    // back on the next run.
    std::mt19937 rng(1234567);
    for (int round = 0; round < 4000; ++round) {
        QString json;
        const int count = int(rng() % 120);
        // About half of the rounds open with a bracket, which takes the parser past its check of
        // the root and into objects and lists.
        if (rng() % 2) json += rng() % 2 ? u'{' : u'[';
        for (int i = 0; i < count; ++i) {
            // One piece in ten is an arbitrary UTF-16 unit, which can be a null character or half
            // of a surrogate pair.
            if (rng() % 10 == 0)
                json += QChar(char16_t(rng() % 0x10000));
            else
                json += tokens.at(qsizetype(rng() % tokens.size()));
        }
        vb::ObjectRef root;
        ASSERT_NO_THROW(root = JSON::JsonParse(json)) << json.toStdString();
        const QString errors = JSON::JsonErrorText();
        // Both may be present, since a damaged input can give a partial tree and errors; having
        // neither would be a silent failure.
        ASSERT_TRUE(root || !errors.isEmpty()) << json.toStdString();
        ASSERT_TRUE(errors.isEmpty() || errors.endsWith(u"\r\n")) << json.toStdString();
        // At most 119 pieces of up to six characters and the opening bracket make 715 characters,
        // and eight times that is 5720, so in this test the bound that counts is the one of 2^20.
        ASSERT_LE(errors.size(), std::max<qsizetype>(qsizetype(1) << 20, 8 * json.size()) + 64);
        // The text is not compared; the call walks the whole tree to show that it can be read, and
        // a null root is accepted too.
        DumpJson(root);
    }
}
