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

TEST_F(cJSONScriptTest, AScriptThatBuildsTooMuchStopsWithAnErrorLine) {
    // 32 commands that each double a value: 2.4 KB of script asking for 2^33 characters.
    QString doblar = u"[{\"set\":{\"name\":\"a\",\"value\":\"ab\"}}"_qs;
    for (int i = 0; i < 32; ++i)
        doblar +=
            u",{\"set\":{\"name\":\"a\",\"value\":[{\"get\":{\"name\":\"a\"}},"
            u"{\"get\":{\"name\":\"a\"}}]}}"_qs;
    EXPECT_EQ(script_.Eval(doblar + u",{\"get\":{\"name\":\"a\"}}]"_qs), u"ERROR: Output size exceeded."_qs);
    EXPECT_TRUE(dialogs_.Shown().empty());

    // Up to the limit a script builds what it says; the next one starts afresh.
    const QString mitad(cJSONScript::kMaxTexto / 2, QLatin1Char('x'));
    EXPECT_EQ(script_
                  .Eval(u"[{\"set\":{\"name\":\"m\",\"value\":\""_qs + mitad +
                        u"\"}},{\"get\":{\"name\":\"m\"}},{\"get\":{\"name\":\"m\"}}]"_qs)
                  .size(),
              cJSONScript::kMaxTexto);
    EXPECT_EQ(script_.Eval(u"[{\"get\":{\"name\":\"m\"}},\"!\",{\"get\":{\"name\":\"m\"}}]"_qs),
              u"ERROR: Output size exceeded."_qs);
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
