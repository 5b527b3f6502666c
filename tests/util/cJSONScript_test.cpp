#include "cJSONScript.h"
#include "Application.h"
#include "DialogScript.h"
#include "UtilTesting.h"

#include <gtest/gtest.h>

namespace {

QString nested(int levels, const QString& inner) {
    return QString(levels, QLatin1Char('[')) + inner + QString(levels, QLatin1Char(']'));
}

class cJSONScriptTest : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
    RoutedDialogs routed_;
    vqtest::DialogScript dialogs_;
    cJSONScript script_;
};

}  // namespace

TEST_F(cJSONScriptTest, EvaluatesScripts) {
    struct Case {
        const char16_t* script;
        const char16_t* output;
    };
    const Case cases[] = {
        {u"[]", u""},
        {u"[\"a\", null, \"b\"]", u"anullb"},
        {u"[[true, false, null, \"x\"]]", u"truefalsenullx"},
        {u"[[1.5, 2, -0.25]]", u"1.52-0.25"},  // "." whatever the regional settings
        {u"[{\"return\":\"r\"}, \"-\", {\"return\":\"a\", \"note\":\"b\"}]", u"r-a<%NOTE(b)%>"},
        {u"[{\"get\":{\"name\":\"y\",\"default\":\"d\"}}]", u"d"},
        {u"[{\"SET\":{\"name\":\"v\",\"value\":[\"1\",\"2\"]}},{\"Get\":{\"name\":\"v\"}}]", u"12"},
        {u"[{\"if\":{\"value1\":\"A\",\"value2\":\"a\",\"type\":\"EQ\",\"true\":\"yes\",\"false\":\"no\"}}]",
         u"yes"},
        {u"[{\"if\":{\"value1\":\"A\",\"value2\":\"a\",\"type\":\"gt\",\"true\":\"yes\",\"false\":\"no\"}}]",
         u"no"},
        {u"[{\"if\":{\"value1\":\"A\",\"value2\":\"a\",\"type\":\"lt\",\"true\":\"yes\",\"false\":\"no\"}}]",
         u"yes"},
        {u"[{\"if\":{\"value1\":\"b\",\"value2\":\"b\",\"type\":\"gte\",\"true\":\"yes\",\"false\":\"no\"}}]",
         u"yes"},
        {u"[{\"if\":{\"value1\":\"c\",\"value2\":\"b\",\"type\":\"lte\",\"true\":\"yes\",\"false\":\"no\"}}]",
         u"no"},
        {u"[{\"if\":{\"value1\":\"b\",\"value2\":\"b\",\"type\":\"ne\",\"true\":\"yes\",\"false\":\"no\"}}]",
         u"no"},
        {u"[{\"if\":{\"value1\":{\"return\":\"k\"},\"value2\":\"K\",\"type\":\"eq\",\"true\":{\"get\":{"
         u"\"name\":\"q\","
         u"\"default\":\"dflt\"}}}}]",
         u"dflt"},
        {u"[{\"switch\":{\"case\":\"B\",\"default\":\"none\",\"items\":[{\"case\":\"a\",\"return\":\"1\"},"
         u"{\"case\":\"b\",\"return\":\"2\"}]}}]",
         u"2"},
        {u"[{\"switch\":{\"case\":\"z\",\"default\":\"none\",\"items\":[{\"case\":\"a\",\"return\":\"1\"}]}}"
         u"]",
         u"none"},
        {u"[{\"switch\":{\"case\":\"7\",\"items\":[{\"case\":7,\"return\":\"seven\"}]}}]", u"seven"},
        {u"[{\"price\":{\"code\":\"X1\",\"qty\":\"3\"}}]", u"<%PRICE(X1,3)%>"},
        {u"[{\"price\":{\"code\":\"X1\",\"qty\":1.5}}]", u"<%PRICE(X1,1.5)%>"},
        {u"[{\"note\":\"hi\"}]", u"<%NOTE(hi)%>"},
        {u"[{\"note\":5}, {\"Total\":[\"a\"]}]", u"<%NOTE()%><%TOTAL()%>"},
        {u"[{\"alert\":{\"message\":\"m\"}}, \"after\"]", u"after"},
    };
    dialogs_.ExpectMsgBox("m", util::vbInformation);
    for (const Case& c : cases) {
        const QString source = QString::fromUtf16(c.script);
        EXPECT_EQ(script_.Eval(source), QString::fromUtf16(c.output)) << source.toStdString();
    }
}

TEST_F(cJSONScriptTest, VariablesOutliveEachEval) {
    EXPECT_EQ(script_.Eval(u"[{\"set\":{\"name\":\"x\",\"value\":\"5\"}},{\"get\":{\"name\":\"x\"}}]"_qs),
              u"5"_qs);
    EXPECT_EQ(script_.Eval(u"[{\"get\":{\"name\":\"x\",\"default\":\"d\"}}]"_qs), u"5"_qs);
    EXPECT_EQ(script_.Eval(u"[{\"get\":{\"name\":\"X\",\"default\":\"d\"}}]"_qs),
              u"d"_qs);  // names are exact
    EXPECT_EQ(cJSONScript().Eval(u"[{\"get\":{\"name\":\"x\",\"default\":\"d\"}}]"_qs), u"d"_qs);
}

TEST_F(cJSONScriptTest, AlertAndInputGoThroughTheDialogs) {
    dialogs_.ExpectMsgBox("Hola 3", util::vbInformation, "Aviso");
    dialogs_.ExpectInputBox("¿Cantidad?", "Pedido").Answer(u"12"_qs);
    dialogs_.ExpectInputBox("Nombre").Cancel();
    const QString out = script_.Eval(
        u"[{\"alert\":{\"message\":[\"Hola \", 3],\"title\":\"Aviso\"}},"
        u"{\"input\":{\"prompt\":\"¿Cantidad?\",\"title\":\"Pedido\",\"default\":\"1\"}}, \"|\","
        u"{\"input\":{\"prompt\":\"Nombre\"}}]"_qs);
    EXPECT_EQ(out, u"12|"_qs);
    ASSERT_EQ(dialogs_.Shown().size(), 3u);
}

TEST_F(cJSONScriptTest, NestingBeyondFortyLevelsIsCut) {
    EXPECT_EQ(script_.Eval(nested(41, u"\"deep\""_qs)), u"deep"_qs);  // the root and 40 lists
    EXPECT_EQ(script_.Eval(nested(42, u"\"deep\""_qs)), u"ERROR: Nesting level exceeded."_qs);
    EXPECT_EQ(script_.Eval(u"[[\"a\"], "_qs + nested(41, u"\"b\""_qs) + u", \"c\"]"_qs),
              u"aERROR: Nesting level exceeded.c"_qs);
}

namespace {

QString set(const QString& name, const QString& value) {
    return u"{\"set\":{\"name\":\""_qs + name + u"\",\"value\":"_qs + value + u"}}"_qs;
}

QString get(const QString& name, const QString& byDefault = {}) {
    return u"{\"get\":{\"name\":\""_qs + name + u"\",\"default\":\""_qs + byDefault + u"\"}}"_qs;
}

// Sets `name` to `seed` doubled `times` times.
QString doubled(const QString& name, const QString& seed, int times) {
    QString s = set(name, u"\""_qs + seed + u"\""_qs);
    for (int i = 0; i < times; ++i)
        s += u","_qs + set(name, u"["_qs + get(name) + u","_qs + get(name) + u"]"_qs);
    return s;
}

}  // namespace

TEST_F(cJSONScriptTest, AScriptThatBuildsTooMuchStopsWithAnErrorLine) {
    // 32 commands that each double a value: 2.4 KB of script asking for 2^33 characters.
    EXPECT_EQ(script_.Eval(u"["_qs + doubled(u"a"_qs, u"ab"_qs, 32) + u","_qs + get(u"a"_qs) + u"]"_qs),
              u"ERROR: Output size exceeded."_qs);
    EXPECT_TRUE(dialogs_.Shown().empty());
    // The value cut short was not stored: a later run reads the last whole one.
    const QString a = script_.Eval(u"["_qs + get(u"a"_qs) + u"]"_qs);
    EXPECT_GT(a.size(), 2);
    EXPECT_EQ(a, u"ab"_qs.repeated(a.size() / 2));
}

TEST_F(cJSONScriptTest, TheBoundHoldsForAllTheScriptKeepsAtOnce) {
    // 15 KB of script: a text of 2.5 million characters copied into 300 variables.
    QString copias = u"["_qs + doubled(u"t"_qs, u"0123456789"_qs, 18);
    for (int i = 1; i <= 300; ++i) copias += u","_qs + set(u"c%1"_qs.arg(i), get(u"t"_qs));
    EXPECT_EQ(script_.Eval(copias + u"]"_qs), u"ERROR: Output size exceeded."_qs);
    EXPECT_TRUE(dialogs_.Shown().empty());

    // The copies made before the bound stay; the one it stopped and those after it were never set.
    // Emptying two variables makes room to read a third whole.
    EXPECT_EQ(script_.Eval(u"["_qs + set(u"t"_qs, u"\"\""_qs) + u","_qs + set(u"c1"_qs, u"\"\""_qs) +
                           u","_qs + get(u"c3"_qs, u"sin valor"_qs) + u",\"|\","_qs +
                           get(u"c300"_qs, u"sin valor"_qs) + u",\"|\","_qs + get(u"c2"_qs) + u"]"_qs),
              u"sin valor|sin valor|"_qs + u"0123456789"_qs.repeated(1 << 18));
}

TEST_F(cJSONScriptTest, TheBoundCountsWhatIsHeldNotWhatWasEverBuilt) {
    const qsizetype cuarto = cJSONScript::kMaxTexto / 4;
    const QString q(cuarto, QLatin1Char('x'));
    // Variables and output together fill the bound exactly: the output is whole.
    ASSERT_EQ(script_
                  .Eval(u"["_qs + set(u"q"_qs, u"\""_qs + q + u"\""_qs) + u","_qs + get(u"q"_qs) + u","_qs +
                        get(u"q"_qs) + u","_qs + get(u"q"_qs) + u"]"_qs)
                  .size(),
              3 * cuarto);
    // One character past it is not.
    EXPECT_EQ(script_.Eval(u"["_qs + get(u"q"_qs) + u",\"!\","_qs + get(u"q"_qs) + u","_qs + get(u"q"_qs) +
                           u"]"_qs),
              u"ERROR: Output size exceeded."_qs);
    // A value replaced, and texts built and let go, no longer count.
    QString liberado = u"["_qs;
    for (int i = 0; i < 6; ++i) liberado += set(u"m"_qs, u"["_qs + get(u"q"_qs) + u"]"_qs) + u","_qs;
    liberado += u"[["_qs + get(u"m"_qs) + u"]],\"!\"]"_qs;
    EXPECT_EQ(script_.Eval(liberado).size(), cuarto + 1);
    EXPECT_EQ(script_.Eval(u"[\"ok\"]"_qs), u"ok"_qs);
}

TEST_F(cJSONScriptTest, ParserErrorsAreShownOnceAndYieldNothing) {
    dialogs_.ExpectMsgBox(
        "Invalid Boolean at position 17 : tru}\r\nMissing '}': {\"a\": [1, {\"b\": tru}\r\n",
        util::vbExclamation, "Parser Error");
    EXPECT_EQ(script_.Eval(u"{\"a\": [1, {\"b\": tru}"_qs), QString());
    dialogs_.ExpectMsgBox("Invalid JSON\r\n", util::vbExclamation, "Parser Error");
    EXPECT_EQ(script_.Eval(QString()), QString());
}

TEST_F(cJSONScriptTest, RunTimeErrorsAreReportedAndLeaveNoDepthBehind) {
    const char16_t* broken[] = {
        u"[5]",  // a number where a command or text is expected
        u"[true]",
        u"[{\"alert\":\"x\"}]",                // a text where the command needs its arguments
        u"[{\"return\":5}]",                   // return needs a text
        u"[[[[{\"set\":{\"name\":null}}]]]]",  // a Null name, four levels down
        u"[{\"switch\":{\"case\":\"a\"}}]",    // no items
        u"{\"alert\":{}}",                     // an object root has no elements to run
    };
    for (const char16_t* source : broken) {
        dialogs_.ExpectMsgBox(vqtest::StartingWith(u"Error "_qs), util::vbExclamation, "Script Error");
        EXPECT_EQ(script_.Eval(QString::fromUtf16(source)), QString())
            << QString::fromUtf16(source).toStdString();
    }
    // Had the levels opened by the failures stayed counted, this would now be cut.
    EXPECT_EQ(script_.Eval(nested(41, u"\"deep\""_qs)), u"deep"_qs);
    EXPECT_EQ(script_.Eval(u"{}"_qs), QString());
}
