/*
 * Tests the error dialog of ClsFunciones and its form preparation. MostrarError builds a text from
 * an error, an optional extra text and a routine name, shows it and returns the operator's answer.
 * DialogScript stands in for the operator, and one test feeds the answers to vb::RunSteps to show
 * that they steer a sequence of steps.
 */
#include "Application.h"
#include "ClsFunciones.h"
#include "DialogScript.h"
#include "StepRunner.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

using vqtest::DialogScript;

const ClsFunciones f;
const QString kTitle = QStringLiteral("Aviso al operador");

TEST(MostrarError, ShowsNumberDescriptionAndRoutineAndReturnsTheAnswer) {
    // The blanks around the description are there to be trimmed; the expected text has none.
    const vb::VbError error(3709, QStringLiteral("  La conexión no se puede usar.  "),
                            QStringLiteral("ADODB"));
    const QString text =
        QStringLiteral("Se produjo el error 3709: La conexión no se puede usar.\r\nRutina: AbrirRecordset");
    for (int answer : {vb::vbRetry, vb::vbIgnore, vb::vbAbort}) {
        // A new script for each answer, so that every round expects exactly one dialog.
        DialogScript script;
        script.ExpectMsgBox(text, 18, kTitle).Answer(answer);
        EXPECT_EQ(f.MostrarError(error, {}, "AbrirRecordset"), answer);
    }
}

TEST(MostrarError, TextVariants) {
    struct Case {
        vb::VbError error;
        vb::Variant extra;
        const char* routine;
        QString text;
    };
    // The text is put together from parts, and a missing part takes its separator with it: without
    // a routine there is no "Rutina" line, and without any description the number is followed by a
    // full stop instead of a colon.
    const Case cases[] = {
        // No routine, negative provider number.
        {vb::VbError(-2147467259, "Error no especificado"),
         {},
         "",
         "Se produjo el error -2147467259: Error no especificado"},
        // A blank description: VB's own text for the number.
        {vb::VbError(5, "   "),
         {},
         "CargarDatos",
         "Se produjo el error 5: " + vb::ErrorDescription(5) + "\r\nRutina: CargarDatos"},
        // Nothing known about the number at all.
        {vb::VbError(60001, "  "), {}, "X", "Se produjo el error 60001.\r\nRutina: X"},
        // An extra text goes on its own line; Null adds nothing.
        {vb::VbError(13, "No coinciden los tipos"), vb::Variant("SELECT 1"), "Cfg",
         "Se produjo el error 13: No coinciden los tipos\r\nRutina: Cfg\r\nSELECT 1"},
        {vb::VbError(13, "No coinciden los tipos"), vb::Variant::Null(), "Cfg",
         "Se produjo el error 13: No coinciden los tipos\r\nRutina: Cfg"},
    };
    for (const Case& c : cases) {
        DialogScript script;
        script.ExpectMsgBox(c.text, 18, kTitle).Answer(vb::vbIgnore);
        EXPECT_EQ(f.MostrarError(c.error, c.extra, QString::fromUtf8(c.routine)), vb::vbIgnore)
            << c.text.toStdString();
    }
}

TEST(MostrarError, ErrorZeroShowsNothing) {
    DialogScript script;  // any dialog would fail the test
    EXPECT_EQ(f.MostrarError(vb::VbError(0), {}, "Rutina"), 0);
}

TEST(MostrarError, DrivesTheStepRunner) {
    // Retry repeats the failed step, Ignore goes on, Abort leaves.
    DialogScript script;
    script.ExpectMsgBox(vqtest::StartingWith("Se produjo el error 11:"), 18, kTitle).Answer(vb::vbRetry);
    script.ExpectMsgBox(vqtest::StartingWith("Se produjo el error 11:"), 18, kTitle).Answer(vb::vbIgnore);
    script.ExpectMsgBox(vqtest::StartingWith("Se produjo el error 6:"), 18, kTitle).Answer(vb::vbAbort);
    int attempts = 0;
    QStringList done;
    // The first step fails twice: Retry runs it again, which makes two attempts, and Ignore moves
    // on to "second". The third step raises Overflow, Abort ends the run with false, and "never"
    // is not reached.
    const bool completed = vb::RunSteps(
        {[&] {
             ++attempts;
             vb::Raise(vb::err::DivisionByZero);
         },
         [&] { done << "second"; }, [&] { vb::Raise(vb::err::Overflow); }, [&] { done << "never"; }},
        [](const vb::VbError& e) { return f.MostrarError(e, {}, "CargarDatos"); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(done, QStringList{"second"});
}

TEST(PrepararFormulario, CentresOnlyWhenAsked) {
    // A QWidget needs an application object, so this comes before the form.
    vqtest::EnsureApplication();
    QWidget form;
    form.setGeometry(10, 20, 300, 200);
    f.PrepararFormulario(&form, false);
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    EXPECT_EQ(form.size(), QSize(300, 200));

    f.PrepararFormulario(&form, true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Allows two pixels in all, x and y together, because centring with whole pixels can round
    // each of them.
    EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 2);
    EXPECT_EQ(form.size(), QSize(300, 200));
    f.PrepararFormulario(nullptr, true);  // no form, nothing to do
}

}  // namespace
