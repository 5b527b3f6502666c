/*
 * Each test queues expectations on a DialogScript, then opens dialogs through vb::Dialogs() or
 * vb::ShowModal as program code would, and compares the answers and the record in Shown(). A live
 * script stands in as the current dialog service, so where its scope ends matters: that is when
 * unmet expectations are reported and the previous service comes back. Tests of the script's own
 * failures wrap the call in EXPECT_NONFATAL_FAILURE, which passes only if the expected failure is
 * raised inside it.
 */
#include "DialogScript.h"
#include "Application.h"
#include "ModalShow.h"
#include "QtDialogService.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QWidget>

namespace {

using vqtest::DialogKind;
using vqtest::DialogScript;

TEST(DialogScript, AnswersInOrderAndRecordsWhatWasShown) {
    // The provider is global state, so it is cleared at the end of the test; otherwise later tests
    // would see "Consulta" as the title of untitled boxes.
    vb::SetDefaultTitleProvider([] { return QStringLiteral("Consulta"); });
    {
        DialogScript script;
        // vbYesNo + vbQuestion is 4 + 32 = 36, the plain number that the matching call below
        // passes.
        script.ExpectMsgBox("¿Desea grabar?", vb::vbYesNo + vb::vbQuestion, "Atención!").Answer(vb::vbNo);
        script.ExpectInputBox("Ingrese la Cantidad del Articulo...", "Carga de Datos")
            .Answer(QStringLiteral("3"));
        script.ExpectInputBox("Clave").Cancel();
        script.ExpectMsgBox("Listo", vb::vbInformation);  // no title given: the application title
        script.ExpectOpenFile("Buscar Base de Datos").Answer(QStringLiteral("/datos/demo.mdb"));

        auto& d = vb::Dialogs();
        EXPECT_EQ(d.MsgBox(QStringLiteral("¿Desea grabar?"), 36, QStringLiteral("Atención!")), vb::vbNo);
        EXPECT_EQ(d.InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                             QStringLiteral("Carga de Datos")),
                  QStringLiteral("3"));
        // A cancelled input box gives an empty string, even though the default "abc" was offered.
        EXPECT_EQ(d.InputBox(QStringLiteral("Clave"), {}, QStringLiteral("abc")), QString());
        EXPECT_EQ(d.MsgBox(QStringLiteral("Listo"), vb::vbInformation), vb::vbOK);
        EXPECT_EQ(d.GetOpenFileName(QStringLiteral("Buscar Base de Datos"),
                                    QStringLiteral("Base de Datos de Microsoft Access |*.MDB")),
                  QStringLiteral("/datos/demo.mdb"));

        // This one is an ASSERT because the checks below index into the list and would read past
        // its end if a dialog were missing.
        ASSERT_EQ(script.Shown().size(), 5u);
        EXPECT_EQ(script.Shown()[3].title, QStringLiteral("Consulta"));
        EXPECT_EQ(script.Shown()[2].defaultText, QStringLiteral("abc"));
        EXPECT_EQ(script.Shown()[4].filter, QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
        // A file dialog has no prompt, so it adds an empty string and the list keeps one entry for
        // each dialog shown.
        EXPECT_EQ(script.Prompts(), (QStringList{"¿Desea grabar?", "Ingrese la Cantidad del Articulo...",
                                                 "Clave", "Listo", ""}));
        EXPECT_TRUE(script.AllMet());
    }
    vb::SetDefaultTitleProvider({});
}

TEST(DialogScript, DefaultsLooseMatchesAndRepeats) {
    DialogScript script;
    // No answer: the box's default button, and an input box's default text.
    script.ExpectMsgBox(vqtest::AnyText(), vb::vbYesNo + vb::vbDefaultButton2);
    script.ExpectInputBox(vqtest::Containing(QStringLiteral("Cantidad")));
    script
        .ExpectMsgBox(vqtest::StartingWith(QStringLiteral("Ha ocurrido el Siguiente Error (")), 18,
                      "Aviso al operador")
        .Answer(vb::vbRetry)
        .Times(2);
    int actions = 0;
    script.ExpectMsgBox("fin").Do([&actions] { ++actions; });

    auto& d = vb::Dialogs();
    // With vbDefaultButton2 the default of Yes/No is the second button, hence vbNo.
    EXPECT_EQ(d.MsgBox(QStringLiteral("¿Seguro?"), vb::vbYesNo + vb::vbDefaultButton2), vb::vbNo);
    EXPECT_EQ(d.InputBox(QStringLiteral("La Cantidad"), {}, QStringLiteral("1")), QStringLiteral("1"));
    // Both calls are met by the single expectation with Times(2), and each gets its answer. The
    // 3704 is beyond the matched prefix, so any number would do there.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(d.MsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (3704)"), 18,
                           QStringLiteral("Aviso al operador")),
                  vb::vbRetry);
    d.MsgBox(QStringLiteral("fin"));
    EXPECT_EQ(actions, 1);
}

TEST(DialogScript, UnexpectedDialogFailsAndGetsTheDecliningAnswer) {
    DialogScript script;
    // No button has the value 0, so the later checks prove that the call assigned an answer.
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        answer = vb::Dialogs().MsgBox(QStringLiteral("¿Reintentar?"), 18, QStringLiteral("T")),
        "Unexpected message box \"¿Reintentar?\", style 18, title \"T\"");
    EXPECT_EQ(answer, vb::vbAbort);  // never Retry: an unscripted retry loop must not spin
    EXPECT_NONFATAL_FAILURE(answer = vb::Dialogs().MsgBox(QStringLiteral("¿Borrar?"), vb::vbYesNo),
                            "¿Borrar?");
    EXPECT_EQ(answer, vb::vbNo);
    // Starts as "x" so that an empty result can only come from the call, which also must not
    // return the default "d".
    QString text = QStringLiteral("x");
    EXPECT_NONFATAL_FAILURE(text = vb::Dialogs().InputBox(QStringLiteral("Clave"), {}, QStringLiteral("d")),
                            "Unexpected input box \"Clave\"");
    EXPECT_EQ(text, QString());
    ASSERT_EQ(script.Shown().size(), 3u);
    // Unexpected dialogs are recorded in Shown() as well, told apart by this flag.
    EXPECT_FALSE(script.Shown()[0].expected);
}

TEST(DialogScript, MismatchNamesWhatWasExpected) {
    DialogScript script;
    script.ExpectMsgBox("Registro grabado", vb::vbInformation, "Aviso al Usuario");
    // Text and title agree and only the style differs, 48 against 64, which shows that the style
    // is part of the match.
    EXPECT_NONFATAL_FAILURE(vb::Dialogs().MsgBox(QStringLiteral("Registro grabado"), vb::vbExclamation,
                                                 QStringLiteral("Aviso al Usuario")),
                            "the script expected message box \"Registro grabado\", style 64");
    // The expectation was not used up by the wrong box.
    vb::Dialogs().MsgBox(QStringLiteral("Registro grabado"), vb::vbInformation,
                         QStringLiteral("Aviso al Usuario"));
}

TEST(DialogScript, AnswerThatTheBoxDoesNotOfferFails) {
    DialogScript script;
    // The call below gives no style, so the box has just an OK button and vbYes cannot be pressed;
    // the caller gets vbOK instead.
    script.ExpectMsgBox("Hecho").Answer(vb::vbYes);
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = vb::Dialogs().MsgBox(QStringLiteral("Hecho")), "has no such button");
    EXPECT_EQ(answer, vb::vbOK);
}

TEST(DialogScript, UnmetExpectationsFailWhenTheScriptEnds) {
    // The inner braces end the script within the macro, so the failure raised by its destructor is
    // caught here and not reported against this test.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.ExpectMsgBox("Nunca");
        },
        "Expected dialog never shown: message box \"Nunca\"");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.ExpectMsgBox("Dos veces").Times(2);
            vb::Dialogs().MsgBox(QStringLiteral("Dos veces"));
        },
        "(2 times, seen 1)");
}

TEST(DialogScript, RestoresThePreviousServiceAndNests) {
    vb::DialogService* original = &vb::Dialogs();
    {
        DialogScript outer;
        outer.ExpectMsgBox("afuera");
        {
            DialogScript inner;
            inner.ExpectMsgBox("adentro");
            EXPECT_EQ(&vb::Dialogs(), &inner);
            vb::Dialogs().MsgBox(QStringLiteral("adentro"));
        }
        // Ending the inner script brings back the outer one, not the original service, so scripts
        // must end in the reverse order of their creation.
        EXPECT_EQ(&vb::Dialogs(), &outer);
        vb::Dialogs().MsgBox(QStringLiteral("afuera"));
    }
    EXPECT_EQ(&vb::Dialogs(), original);
    EXPECT_NE(dynamic_cast<vb::QtDialogService*>(original), nullptr);
}

// Widgets need an application object, so SetUp makes sure of one before a test body builds its
// form.
class ScriptedForms : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
};

TEST_F(ScriptedForms, DrivesModalFormsAndTheirDialogsInOrder) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmAcceso"));
    form.setWindowTitle(QStringLiteral("Acceso"));
    auto* user = new QLineEdit(&form);
    user->setObjectName(QStringLiteral("TxtUserId"));

    DialogScript script;
    // The name is matched without regard to case: "FRMACCESO" finds "frmAcceso". The handler runs
    // while ShowModal is in progress and must hide the form itself before it returns.
    script.OnModalForm(QStringLiteral("FRMACCESO"), [](QWidget* f) {
        f->findChild<QLineEdit*>(QStringLiteral("TxtUserId"))->setText(QStringLiteral("admin"));
        EXPECT_EQ(vb::Dialogs().MsgBox(QStringLiteral("¿Conectar?"), vb::vbYesNo), vb::vbYes);
        f->hide();
    });
    // Queued before ShowModal, because the handler opens this box during that call.
    script.ExpectMsgBox("¿Conectar?").Answer(vb::vbYes);

    vb::ShowModal(&form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(user->text(), QStringLiteral("admin"));
    ASSERT_EQ(script.Shown().size(), 2u);
    // The form is recorded when it opens, so it comes before the box that its handler raises.
    EXPECT_EQ(script.Shown()[0].kind, DialogKind::ModalForm);
    EXPECT_EQ(script.Shown()[0].title, QStringLiteral("Acceso"));
    EXPECT_EQ(script.Shown()[1].kind, DialogKind::MsgBox);
}

TEST_F(ScriptedForms, UnexpectedOrAbandonedFormsFailAndAreHidden) {
    QWidget form;
    form.setObjectName(QStringLiteral("FrmCampos"));
    {
        DialogScript script;
        EXPECT_NONFATAL_FAILURE(vb::ShowModal(&form), "Unexpected modal form \"FrmCampos\"");
        EXPECT_FALSE(form.isVisible());
    }
    {
        DialogScript script;
        // A handler that returns without hiding the form counts as a failure, and the script then
        // hides it so that ShowModal can return.
        script.OnModalForm(QStringLiteral("FrmCampos"), [](QWidget*) {});
        EXPECT_NONFATAL_FAILURE(vb::ShowModal(&form), "left modal form \"FrmCampos\" shown");
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
