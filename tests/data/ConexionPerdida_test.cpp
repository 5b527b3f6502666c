/*
 * Checks how a data object recovers when its connection is lost: first a silent reopening, then a
 * question to the user, then a dialog that keeps trying. A test breaks the link with FaultSeam,
 * may take the server away with ServidorCaido, scripts the boxes it expects and runs a query
 * through Consultar. While the dialog is trying, enPausa runs in each pause and is where a test
 * brings the server back or presses a button. The recorded pausas and vistas then show how many
 * attempts failed and what the user saw, and ending the program surfaces as vb::EndCalled.
 */
#include "ConexionFixture.h"
#include "FaultSeam.h"
#include "SessionValues.h"
#include "frmReconectar.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using datatest::ConexionTest;
using vb::ado::FaultSeam;

namespace {

// The placeholder takes the server name, filled in by Pregunta or directly by a test that expects
// another name.
const QString kPregunta = QStringLiteral(
    "SE PERDIÓ LA CONEXION CON EL SERVIDOR. (%1) \r\n\r\n¿Querés que intentemos reconectar (Sí) \r\n"
    "o cerrar la aplicación (No)?");
const QString kTituloPregunta = QStringLiteral("Conexión a la base de datos");
constexpr int kEstiloPregunta = 20;  // Yes/No, critical

// What the reconnect dialog showed at one pause (after a failed attempt).
struct Vista {
    int progreso;
    bool reintentarHabilitado;
    // Lets whole sequences of views be compared in one EXPECT_EQ.
    bool operator==(const Vista&) const = default;
};

class ConexionPerdidaTest : public ConexionTest {
protected:
    void SetUp() override {
        // The base must run first, since Abrir needs the copied files and the released objects.
        ConexionTest::SetUp();
        Abrir(*DbPrincipal);
        alPausar = [this](int numero) {
            frmReconectar& form = FormReconectar();
            // The view is recorded before enPausa runs, so a button pressed or a server restored
            // there does not alter the entry for this pause.
            vistas.push_back({form.prgIntentos->value(), form.CmdReintentar->isEnabled()});
            EXPECT_TRUE(form.isVisible());
            if (enPausa) enPausa(numero);
        };
    }
    QString Pregunta() const { return kPregunta.arg(Servidor()); }
    void Consultar(RecordsetRef& rs) {
        QString sql = QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '11101'");
        DbPrincipal->AbrirRecordset(sql, rs);
    }
    // Gives the views expected for attempts desde to hasta of one cycle. Ciclo(1, 2) is {10,
    // false}, {20, false}; only attempt 10, at progress 100, has the retry button enabled.
    static std::vector<Vista> Ciclo(int desde, int hasta) {
        std::vector<Vista> v;
        for (int i = desde; i <= hasta; ++i) v.push_back({i * 10, i == 10});
        return v;
    }

    std::vector<Vista> vistas;
    std::function<void(int numero)> enPausa;
};

}  // namespace

TEST_F(ConexionPerdidaTest, ALostLinkOnAHealthyServerIsReopenedSilently) {
    // Both numbers must count as a lost link. Just one failure is armed, so the statement succeeds
    // when it is run again after the reopening.
    for (const long numero : {3709L, 3704L}) {
        SCOPED_TRACE(numero);
        FaultSeam::FailNext(*DbPrincipal->gCnn, 1, numero);
        RecordsetRef rs;
        Consultar(rs);
        ASSERT_EQ(rs->State(), vb::ado::adStateOpen);
        EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("11101"));
    }
    // A dropped link (network error) too, again and again: each success starts the count afresh.
    for (int vez = 0; vez < 4; ++vez) {
        FaultSeam::DropConnection(*DbPrincipal->gCnn);
        RecordsetRef rs;
        Consultar(rs);
        ASSERT_EQ(rs->State(), vb::ado::adStateOpen);
    }
    EXPECT_TRUE(DbPrincipal->gOpenFlag);
    EXPECT_TRUE(dialogos.Shown().empty());
    // No box and no pause together show that neither the question nor the dialog took part.
    EXPECT_TRUE(pausas.empty());
}

TEST_F(ConexionPerdidaTest, AnOrdinaryErrorIsNotAConnectionError) {
    // This number does not count as a lost link, so the ordinary error box names the routine and
    // the recordset stays closed.
    FaultSeam::FailNext(*DbPrincipal->gCnn, 1, 5);
    dialogos.ExpectMsgBox(vqtest::Containing(QStringLiteral("Rutina: AbrirRecordset")), 18).Answer(3);
    RecordsetRef rs;
    Consultar(rs);
    EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
}

TEST_F(ConexionPerdidaTest, WithTheServerDownTheUserIsAskedAtOnceAndNoEndsTheProgram) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta, kTituloPregunta).Answer(vb::vbNo);
    RecordsetRef rs;
    EXPECT_THROW(Consultar(rs), vb::EndCalled);
    // No pause was recorded, so the question came before the dialog made any attempt.
    EXPECT_TRUE(pausas.empty());
}

TEST_F(ConexionPerdidaTest, TheQuestionNamesTheMainServerWhateverObjectFailed) {
    Abrir(*DbEstadisticas);
    // Changed only after both objects are open, so the main object's server name differs from that
    // of the object that fails, and the text shows which one is used.
    DbPrincipal->gServidor = QStringLiteral("PRINCIPAL");
    FaultSeam::DropConnection(*DbEstadisticas->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(kPregunta.arg(QStringLiteral("PRINCIPAL")), kEstiloPregunta, kTituloPregunta)
        .Answer(vb::vbNo);
    QString sql = QStringLiteral("SELECT 1");
    RecordsetRef rs;
    EXPECT_THROW(DbEstadisticas->AbrirRecordset(sql, rs), vb::EndCalled);
}

TEST_F(ConexionPerdidaTest, TheServerComingBackDuringTheThirdAttemptClosesTheDialog) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta, kTituloPregunta).Answer(vb::vbYes);
    enPausa = [&](int numero) {
        // Attempts 1 and 2 fail and each is followed by a pause of 500 ms. The files return during
        // the second pause, so attempt 3 succeeds without a pause, leaving two pauses and two
        // views.
        if (numero == 2) ServidorVuelve();
    };
    RecordsetRef rs;
    Consultar(rs);
    EXPECT_EQ(pausas, (std::vector<int>{500, 500}));
    EXPECT_EQ(vistas, Ciclo(1, 2));
    // The dialog must be unloaded by the time the query returns, not merely hidden.
    EXPECT_FALSE(ReconectarCargado());
    ASSERT_EQ(rs->State(), vb::ado::adStateOpen);
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("11101"));
    EXPECT_TRUE(DbPrincipal->gOpenFlag);

    // The counter is back at 0: the next lost link is again reopened silently.
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    Consultar(rs);
    EXPECT_EQ(rs->State(), vb::ado::adStateOpen);
}

TEST_F(ConexionPerdidaTest, TheDialogShowsTheRoutineAndItsCaptions) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbYes);
    // The captions are read inside a pause because the dialog is loaded only while the attempts
    // run.
    enPausa = [&](int) {
        frmReconectar& form = FormReconectar();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Intentando reconectar con el servidor…"));
        EXPECT_EQ(form.lblMensaje->text(),
                  QStringLiteral("Intentando reconectar con el servidor...\r\nAbrirRecordset"));
        EXPECT_EQ(form.CmdReintentar->text(), QStringLiteral("Reintentar"));
        EXPECT_EQ(form.cmdCancelar->text(), QStringLiteral("Cerrar Sistema"));
        // Bringing the server back in the first pause makes the second attempt succeed, so this
        // hook runs once; a second run would find nothing to rename.
        ServidorVuelve();
    };
    RecordsetRef rs;
    Consultar(rs);
    EXPECT_EQ(pausas.size(), 1u);
}

TEST_F(ConexionPerdidaTest, WhileTheServerStaysDownCyclesOfTenRepeatUntilCerrarSistema) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbYes);
    enPausa = [&](int numero) {
        // Pause 15 is the fifth of the second cycle, after the ten of the first.
        if (numero == 15) FormReconectar().cmdCancelar->click();
    };
    RecordsetRef rs;
    EXPECT_THROW(Consultar(rs), vb::EndCalled);
    // The pressed button ends the loop after the current attempt.
    EXPECT_EQ(pausas.size(), 15u);
    // The progress starts again at 10 after the tenth attempt, so ten views are followed by five
    // that begin anew.
    std::vector<Vista> esperadas = Ciclo(1, 10);
    for (const Vista& v : Ciclo(1, 5)) esperadas.push_back(v);
    EXPECT_EQ(vistas, esperadas);
    EXPECT_FALSE(ReconectarCargado());
}

TEST_F(ConexionPerdidaTest, ReintentarStartsANewCycleAtOnce) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbYes);
    enPausa = [&](int numero) {
        // The handler is called directly because the button is still disabled at the third pause,
        // and click() does nothing on a disabled button.
        if (numero == 3) FormReconectar().CmdReintentar_Click();
        if (numero == 5) ServidorVuelve();
    };
    RecordsetRef rs;
    Consultar(rs);
    // Pauses 1 to 3 show 10, 20 and 30; after the handler, pauses 4 and 5 show 10 and 20. The
    // server returns in pause 5, so the next attempt succeeds.
    std::vector<Vista> esperadas = Ciclo(1, 3);
    for (const Vista& v : Ciclo(1, 2)) esperadas.push_back(v);
    EXPECT_EQ(vistas, esperadas);
    EXPECT_EQ(rs->State(), vb::ado::adStateOpen);
}

TEST_F(ConexionPerdidaTest, AnUnattendedReconnectLoopStopsAndAsksAgain) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbYes);
    // Scripted as a second box of the same text, since giving up on the loop leads back to the
    // question. The checks run while that box is open, so they see the state at that moment.
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta)
        .Do([&] {
            EXPECT_EQ(pausas.size(), 300u);  // 30 cycles of 10 attempts
            EXPECT_FALSE(ReconectarCargado());
        })
        .Answer(vb::vbYes);
    // Someone is there now: the server comes back during the next cycle.
    enPausa = [&](int numero) {
        // The numbering runs on across cycles: 300 unattended pauses, then the second one of the
        // new round.
        if (numero == 302) ServidorVuelve();
    };
    RecordsetRef rs;
    Consultar(rs);
    EXPECT_EQ(pausas.size(), 302u);
    EXPECT_EQ(rs->State(), vb::ado::adStateOpen);

    // Unattended again, and then No: the program ends.
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    // Without a hook the server never returns, so the loop runs its full length again.
    enPausa = nullptr;
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbYes);
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbNo);
    EXPECT_THROW(Consultar(rs), vb::EndCalled);
    // The 302 pauses so far plus another 300 unattended ones; the list is not cleared between
    // rounds.
    EXPECT_EQ(pausas.size(), 602u);
}

TEST_F(ConexionPerdidaTest, ALostLinkDuringTheQuestionGetsTheOrdinaryDialog) {
    FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta)
        .Do([&] {
            // Events run while the box is open: another query finds no connection, and is told so
            // without a second question.
            RecordsetRef otro;
            // This nested query runs while the outer question is still unanswered. It has to
            // return with a closed recordset instead of opening its own question or dialog.
            Consultar(otro);
            EXPECT_EQ(otro->State(), vb::ado::adStateClosed);
        })
        .Answer(vb::vbNo);
    // These two boxes belong to the nested query and appear before the outer question gets its No,
    // which then ends the program.
    dialogos.ExpectMsgBox(vqtest::Containing(QStringLiteral("Rutina: AsegurarConexion")), 18).Answer(3);
    dialogos.ExpectMsgBox(vqtest::Containing(QStringLiteral("No hay conexión con la base de datos.")), 18)
        .Answer(3);
    RecordsetRef rs;
    EXPECT_THROW(Consultar(rs), vb::EndCalled);
}

TEST_F(ConexionPerdidaTest, AStatementThatKeepsFailingAfterEachReconnectIsReported) {
    // The statement runs on a connection of the caller's that keeps failing while the class's
    // own reconnects succeed: it is run again a few times, then shown.
    vb::ado::Connection propia;
    propia.Open(DbPrincipal->gConnString);
    // Far more failures are armed than the class makes retries, so the statement never gets
    // through, however often the class reopens its own connection.
    FaultSeam::FailNext(propia, 1000, 3709);
    dialogos.ExpectMsgBox(vqtest::Containing(QStringLiteral("Rutina: AbrirRecordset")), 18).Answer(3);
    QString sql = QStringLiteral("SELECT 1");
    RecordsetRef rs;
    // The third argument makes the statement run on the caller's connection instead of gCnn.
    DbPrincipal->AbrirRecordset(sql, rs, &propia);
    EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
}

TEST_F(ConexionPerdidaTest, AsegurarConexionOpensAClosedConnection) {
    DbPrincipal->gCnn->Close();
    // Closing the connection directly does not go through the class, so the flag is lowered by
    // hand to match.
    DbPrincipal->gOpenFlag = false;
    EXPECT_TRUE(DbPrincipal->AsegurarConexion());
    EXPECT_TRUE(DbPrincipal->gOpenFlag);
    EXPECT_EQ(DbPrincipal->gCnn->State(), vb::ado::adStateOpen);

    // The server is gone: the user is asked, and No ends the program.
    DbPrincipal->gCnn->Close();
    // The flag is still up from the reopening above, so the call has to notice from the connection
    // itself that it is closed.
    ServidorCaido();
    dialogos.ExpectMsgBox(Pregunta(), kEstiloPregunta).Answer(vb::vbNo);
    EXPECT_THROW(DbPrincipal->AsegurarConexion(), vb::EndCalled);
}

TEST_F(ConexionPerdidaTest, ReintentaConectarAddsAShortTimeOutAndKeepsTheSessionsCommandTimeOut) {
    TimeOutConsultas = 45;
    DbPrincipal->gCnn->SetCommandTimeout(45);
    const QString texto = DbPrincipal->gConnString;  // built with "Connect Timeout=5;"
    EXPECT_TRUE(DbPrincipal->ReintentaConectar());
    // The text already holds a time-out, so it is used as it stands and no second one is appended.
    EXPECT_EQ(DbPrincipal->gCnn->ConnectionString(), texto);
    EXPECT_EQ(DbPrincipal->gCnn->ConnectionTimeout(), 5);
    EXPECT_EQ(DbPrincipal->gCnn->CommandTimeout(), 45);

    // A text without a time-out gets one for the reopening only.
    const QString sinTiempo =
        QStringLiteral("Provider=SQLOLEDB;Server=") + Servidor() + QStringLiteral(";Database=DEMO");
    DbPrincipal->gConnString = sinTiempo;
    EXPECT_TRUE(DbPrincipal->ReintentaConectar());
    // The separator is added along with the time-out because this text does not end in a
    // semicolon. gConnString itself stays unchanged, so repeated reopenings do not pile up
    // time-outs.
    EXPECT_EQ(DbPrincipal->gCnn->ConnectionString(), sinTiempo + QStringLiteral(";Connect Timeout=5"));
    EXPECT_EQ(DbPrincipal->gConnString, sinTiempo);
    EXPECT_EQ(DbPrincipal->gCnn->CommandTimeout(), 45);

    // Failed attempts do not leave the short command time-out behind either.
    ServidorCaido();
    // The connection was still open when the files went away. The call opens anew instead of
    // keeping it, so it fails and leaves the flag down.
    EXPECT_FALSE(DbPrincipal->ReintentaConectar());
    EXPECT_FALSE(DbPrincipal->gOpenFlag);
    ServidorVuelve();
    EXPECT_TRUE(DbPrincipal->ReintentaConectar());
    EXPECT_EQ(DbPrincipal->gCnn->CommandTimeout(), 45);

    // Another object keeps its own.
    Abrir(*DbEstadisticas);
    // The 60 differs from the 45 in TimeOutConsultas, so the value seen after reopening must come
    // from this object's own connection and not from the global.
    DbEstadisticas->gCnn->SetCommandTimeout(60);
    EXPECT_TRUE(DbEstadisticas->ReintentaConectar());
    EXPECT_EQ(DbEstadisticas->gCnn->CommandTimeout(), 60);
}

TEST_F(ConexionPerdidaTest, ReintentaConectarWithoutAnyTextTriesNothing) {
    DB_Dll db;
    // A fresh object has neither a connection text nor parameters, so the call returns false
    // without raising an error or showing a box.
    EXPECT_FALSE(db.ReintentaConectar());
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_NE(db.gCnn->State(), vb::ado::adStateOpen);
}
