/*
 * Checks GActualizarDatoScript, which runs a list of SQL statements as one transaction on
 * DbPrincipal and reports through output arguments. Blank statements are dropped and an error in a
 * statement rolls the batch back. The failure is recorded in AUX_ERR and shown in a box, unless
 * the caller handles it or turns the warning off. Ejecutar wraps the call and hands back a
 * Resultado, whose starting values reveal which arguments were written.
 */
#include "DB_Dll.h"
#include "DialogScript.h"
#include "FaultSeam.h"
#include "ModRegistros.h"
#include "RegistrosFixture.h"

#include <gtest/gtest.h>

using vqtest::DialogScript;

namespace {

// The keys of kNuevo and kOtro begin with Z, the prefix by which Nuevas counts the inserted rows.
const QString kNuevo = QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('Z000001', 'Nuevo')");
const QString kOtro = QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('Z000002', 'Otro')");
// The demo menu already holds the key C010101, so this insert breaks the primary key.
const QString kDuplicado =
    QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('C010101', 'Repetido')");
const QString kDescripcionDuplicado = QStringLiteral(
    "Violation of PRIMARY KEY constraint 'PK_TA_MENU'. Cannot insert duplicate key in object 'dbo.TA_MENU'.");
// One message is the native number, " : ", the description and CR LF.
const QString kMensajeDuplicado = QStringLiteral("2627 : ") + kDescripcionDuplicado + QStringLiteral("\r\n");

// What a call hands back, with values the batch must overwrite (or leave) visible.
struct Resultado {
    bool fallo = true;
    // A 99 that survives means the call ended without writing the number; a successful batch
    // writes 0.
    long errorNativo = 99;
    QString script = QStringLiteral("previo");
    QString mensaje = QStringLiteral("previo");
};

class Lotes : public vqtest::BaseDemoEscritura {
protected:
    Resultado Ejecutar(const QStringList& sentencias, bool propioDuplicado = false,
                       bool propioForanea = false, bool mostrar = true) {
        Resultado r;
        GActualizarDatoScript(sentencias, r.fallo, r.errorNativo, propioDuplicado, propioForanea, r.script,
                              r.mensaje, mostrar);
        return r;
    }
    qint64 Nuevas() const {
        return Filas("SELECT COUNT(*) FROM TA_MENU WHERE Clave LIKE 'Z%'").front().front().toLongLong();
    }
    // Ordered by ID, so the last row is the newest. An empty table gives an empty list, so a
    // caller that indexes the result needs a row to be there.
    QStringList UltimoAuxErr() const {
        const auto filas = Filas("SELECT Proceso, Error, Descripcion, sql FROM AUX_ERR ORDER BY ID");
        return filas.empty() ? QStringList() : filas.back();
    }
};

TEST_F(Lotes, NonBlankStatementsRunInOneCommittedTransaction) {
    DialogScript dialogos;  // nothing shown
    const Resultado r = Ejecutar({"", kNuevo, "   ", kOtro, ""});
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.errorNativo, 0);
    // The script holds the heading and then each statement that is not blank, followed by a CR:
    // five entries, three of them blank, leave two.
    EXPECT_EQ(r.script, "BEGIN TRANSACTION \r\r\r" + kNuevo + "\r" + kOtro + "\r");
    // A batch without errors does not touch the message.
    EXPECT_EQ(r.mensaje, "previo");
    EXPECT_EQ(Nuevas(), 2);
    // Committed: another connection sees the rows once this one is gone.
    LiberarBasesDeDatos();
    EXPECT_EQ(Nuevas(), 2);
}

TEST_F(Lotes, AListOfBlanksRunsNothing) {
    DialogScript dialogos;
    const qint64 errores = Cuenta("AUX_ERR");
    const Resultado r = Ejecutar({"", "  ", ""});
    // The flag is cleared although nothing ran, while the number and the script keep their
    // starting values.
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.errorNativo, 99);
    EXPECT_EQ(r.script, "previo");
    EXPECT_EQ(Cuenta("AUX_ERR"), errores);
}

TEST_F(Lotes, AServerErrorRollsTheWholeBatchBackAndIsRecordedAndShown) {
    DialogScript dialogos;
    dialogos.ExpectMsgBox(kMensajeDuplicado, vb::vbCritical, "Aviso al Operador!");
    const Resultado r = Ejecutar({"", kNuevo, kDuplicado});
    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(r.errorNativo, 2627);
    // kNuevo had already gone in when the duplicate failed, so a count of 0 shows the rollback.
    EXPECT_EQ(Nuevas(), 0);
    EXPECT_EQ(r.mensaje, kMensajeDuplicado);
    EXPECT_EQ(r.script, "BEGIN TRANSACTION \r\r\r" + kNuevo + "\r" + kDuplicado + "\r");
    // The recorded description is padded with blanks to 250 characters, and the sql column holds
    // the whole script.
    EXPECT_EQ(UltimoAuxErr(),
              (QStringList{"vq451mk", "2627", kMensajeDuplicado.leftJustified(250, ' '), r.script}));
}

TEST_F(Lotes, TheLastServerMessageIsLeftOutOfTheWarning) {
    // Each failed statement reports its error and then 3621; the closing 3621 is not shown.
    const QString terminada = QStringLiteral("3621 : The statement has been terminated.\r\n");
    DialogScript dialogos;
    dialogos.ExpectMsgBox(kMensajeDuplicado, vb::vbCritical, "Aviso al Operador!");
    dialogos.ExpectMsgBox(kMensajeDuplicado + terminada + kMensajeDuplicado, vb::vbCritical,
                          "Aviso al Operador!");
    EXPECT_EQ(Ejecutar({kDuplicado}).mensaje, kMensajeDuplicado);
    // Two failures give 2627, 3621, 2627, 3621, and dropping the last leaves three. The second
    // statement's error is there because the batch goes on after the first one fails.
    EXPECT_EQ(Ejecutar({kDuplicado, kDuplicado}).mensaje, kMensajeDuplicado + terminada + kMensajeDuplicado);
}

TEST_F(Lotes, ADuplicateTheCallerHandlesIsNeitherShownNorDescribedInTheErrorRow) {
    DialogScript dialogos;  // no box
    const Resultado r = Ejecutar({kNuevo, kDuplicado}, true);
    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(r.errorNativo, 2627);
    // With the duplicate left to the caller, the message is the bare description, without the
    // number in front or the CR LF behind.
    EXPECT_EQ(r.mensaje, kDescripcionDuplicado);
    EXPECT_EQ(Nuevas(), 0);
    // The row still carries the number 2627, but its description is 250 blanks.
    EXPECT_EQ(UltimoAuxErr(), (QStringList{"vq451mk", "2627", QString(250, ' '), r.script}));
}

TEST_F(Lotes, ABatchThatFailsWithoutProviderErrorsIsRolledBackNotCommitted) {
    DialogScript dialogos;
    // Refused by the layer itself: nothing reaches Errors. Committing would bring up the shared
    // handler for a COMMIT without transaction; the failure is the batch's, shown as such.
    dialogos.ExpectMsgBox(vqtest::StartingWith("3709 : "), vb::vbCritical, "Aviso al Operador!");
    vb::ado::FaultSeam::FailNext(DbPrincipal->Cnn(), 1, 3709);
    const qint64 errores = Cuenta("AUX_ERR");
    const Resultado r = Ejecutar({kNuevo});
    EXPECT_TRUE(r.fallo);
    // There is no provider error to take a native number from, so 0 comes together with a failure.
    // Success has to be judged by fallo, not by this number.
    EXPECT_EQ(r.errorNativo, 0);
    EXPECT_TRUE(r.mensaje.startsWith("3709 : ")) << r.mensaje.toStdString();
    EXPECT_EQ(Nuevas(), 0);
    EXPECT_EQ(Cuenta("AUX_ERR"), errores + 1);
    EXPECT_EQ(UltimoAuxErr().at(1), "3709");
}

TEST_F(Lotes, ErrorsLeftByAnEarlierStatementDoNotFailTheBatch) {
    QString fallida = QStringLiteral("INSERT INTO NO_EXISTE (a) VALUES (1)");
    long filas = 0;
    EXPECT_FALSE(DbPrincipal->EjecutaConsultaSQL(fallida, filas));
    // Without errors left in the collection, the rest of the test would prove nothing.
    ASSERT_GT(DbPrincipal->Cnn().Errors().Count(), 0);
    DialogScript dialogos;  // nothing shown
    const Resultado r = Ejecutar({kNuevo});
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.errorNativo, 0);
    EXPECT_EQ(Nuevas(), 1);
}

TEST_F(Lotes, ACommitThatFailsReachesTheSharedHandler) {
    DialogScript dialogos;
    // The batch ends its own transaction, so the closing COMMIT has none left.
    dialogos
        .ExpectMsgBox(vqtest::StartingWith("Ha ocurrido el Siguiente Error ("), 18,
                      vqtest::Containing(" - GActualizarDatoScript Aviso al operador!!! - 2 "))
        .Answer(vb::vbAbort);
    const Resultado r = Ejecutar({kNuevo, "COMMIT TRANSACTION"});
    // The statements themselves ran without error, and the batch's own COMMIT had already kept the
    // row, which is why one remains.
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.errorNativo, 99);  // left at the handler's answer
    EXPECT_EQ(Nuevas(), 1);
}

TEST_F(Lotes, TheWarningCanBeTurnedOff) {
    DialogScript dialogos;  // no box
    // The last false turns the box off; the message and the number are still handed back.
    const Resultado r = Ejecutar({kDuplicado}, false, false, false);
    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(r.errorNativo, 2627);
    EXPECT_EQ(r.mensaje, kMensajeDuplicado);
}

}  // namespace
