/*
 * Runs statements through the suite's connection objects and checks what the caller is left with:
 * the rewritten text, the row count, the connection's errors, the log and the dialogs. Each test
 * starts with the main connection open and a small PRUEBA table that has no rows. The calls take
 * the statement by reference and may change it, so tests keep it in a named QString and read it
 * again afterwards. Dialogs are scripted before the call that raises them, because the answer
 * steers what happens next: another try, giving up, reconnecting or ending the program.
 */
#include "ConexionFixture.h"
#include "FaultSeam.h"
#include "SessionValues.h"

#include <gtest/gtest.h>
#include <QFile>

using datatest::ConexionTest;
using vqtest::Containing;

namespace {

// The numbers a scripted error dialog hands back to the code under test as the user's choice.
constexpr int kAbortar = 3;
constexpr int kReintentar = 4;
constexpr int kIgnorar = 5;
const QString kTituloError = QStringLiteral("Aviso al operador");

class SentenciasTest : public ConexionTest {
protected:
    // The order matters: the base set-up comes first, and the table is created through the
    // connection that Abrir has just opened.
    void SetUp() override {
        ConexionTest::SetUp();
        Abrir(*DbPrincipal);
        Ejecutar(QStringLiteral("CREATE TABLE PRUEBA (ID int NOT NULL, NOMBRE varchar(5) NULL)"));
    }
    // Takes the statement by value, so a literal can be passed but the rewritten text is lost;
    // tests that check the rewriting call EjecutaConsultaSQL themselves. The count starts at 0 and
    // is copied out, even after a failure, when a pointer is given.
    bool Ejecutar(QString sql, long* filas = nullptr) {
        long n = 0;
        const bool ok = DbPrincipal->EjecutaConsultaSQL(sql, n);
        if (filas) *filas = n;
        return ok;
    }
    // A log that cannot be opened reads as empty, so a file that was never written shows up as a
    // failed check on its content.
    QString Log() const {
        QFile f(archivoLog);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }
};

}  // namespace

TEST_F(SentenciasTest, AbrirRecordsetOpensTheRowsAndHandsBackTheRestrictedText) {
    DbPrincipal->gEsAdmin = false;
    QString sql = QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '11101'");
    RecordsetRef rs;  // Nothing: created by the call
    DbPrincipal->AbrirRecordset(sql, rs);
    // AbrirRecordset puts the restricted view into a plain SELECT, whereas EjecutaConsultaSQL
    // leaves the table name in such a statement. Replacing one call with the other changes which
    // rows the user sees.
    EXPECT_EQ(sql, QStringLiteral("SELECT CODIGO FROM SS_MA_CUENTAS WHERE CODIGO = '11101'"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->State(), vb::ado::adStateOpen);
    EXPECT_EQ(rs->CursorLocation(), vb::ado::adUseClient);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("codigo")).Value().toString(), QStringLiteral("11101"));

    // The same recordset again, on another statement: the marker reads the base table.
    sql = QStringLiteral("SELECT COUNT(*) FROM @admin_MA_CUENTAS");
    // rs still holds the open result of the first statement; the call has to reuse it without
    // raising a dialog.
    DbPrincipal->AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    EXPECT_EQ(rs->Fields(0).Value().toString(),
              Columna(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"))[0]);
    EXPECT_TRUE(dialogos.Shown().empty());
}

// Retry runs the same statement again, which fails again and brings the second dialog; Ignore and
// Abort both end the call without throwing.
TEST_F(SentenciasTest, AFailingStatementIsPutToTheUserWhoMayRetryIgnoreOrLeave) {
    QString sql = QStringLiteral("SELECT X FROM NOEXISTE");
    dialogos.ExpectMsgBox(Containing(QStringLiteral("Rutina: AbrirRecordset")), 18, kTituloError)
        .Answer(kReintentar);
    dialogos.ExpectMsgBox(Containing(QStringLiteral("NOEXISTE")), 18, kTituloError).Answer(kIgnorar);
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);
    // After a failure the recordset exists but is closed, so a caller has to look at State and not
    // only at whether the reference is set.
    EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
    // The provider's errors stay for the caller.
    ASSERT_EQ(DbPrincipal->gCnn->Errors().Count(), 1);
    // Two attempts failed and a single error is held, so the collection describes the last attempt
    // and does not grow with each retry.
    EXPECT_EQ(DbPrincipal->gCnn->Errors().Item(0).NativeError, 208);

    dialogos.ExpectMsgBox(Containing(QStringLiteral("NOEXISTE")), 18).Answer(kAbortar);
    DbPrincipal->AbrirRecordset(sql, rs);
    EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
}

TEST_F(SentenciasTest, NoConnectionIsReportedAsSuch) {
    // A connection that cannot be opened for a reason other than a lost link.
    LiberarBasesDeDatos();
    DbPrincipal->gConnString = QStringLiteral("Provider=NoExiste.1;Data Source=x;");
    // Two reports come from one call: first the failed attempt to connect, then AbrirRecordset
    // saying that it has no connection to work on. Neither answer asks for a retry, so the call
    // ends with a closed recordset.
    dialogos.ExpectMsgBox(Containing(QStringLiteral("Rutina: AsegurarConexion")), 18).Answer(kAbortar);
    dialogos.ExpectMsgBox(Containing(QStringLiteral("No hay conexión con la base de datos.")), 18)
        .Answer(kAbortar);
    QString sql = QStringLiteral("SELECT 1");
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sql, rs);
    EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
    EXPECT_FALSE(DbPrincipal->gOpenFlag);
}

TEST_F(SentenciasTest, CierraRecordsetClosesWhatIsOpenAndDropsAPendingEdit) {
    // A null reference is accepted and stays null; closing must not create a recordset.
    RecordsetRef nada;
    DbPrincipal->CierraRecordset(nada);
    EXPECT_FALSE(nada);

    // This one was created but never opened. ADO raises an error when a closed recordset is
    // closed, so the state has to be looked at first.
    RecordsetRef nuevo = std::make_shared<vb::ado::Recordset>();
    DbPrincipal->CierraRecordset(nuevo);
    EXPECT_EQ(nuevo->State(), vb::ado::adStateClosed);

    QString sql = QStringLiteral("SELECT ID, NOMBRE FROM PRUEBA");
    RecordsetRef rs;
    // The keyset cursor and optimistic lock are asked for so that the rows can be edited, which
    // AddNew needs.
    DbPrincipal->AbrirRecordset(sql, rs, nullptr, vb::ado::adOpenKeyset, vb::ado::adLockOptimistic);
    ASSERT_EQ(rs->State(), vb::ado::adStateOpen);
    // AddNew with no Update leaves an edit pending, and ADO refuses to close a recordset in that
    // state. The edit has to be cancelled first, so the half-filled row never reaches the table
    // and no dialog appears.
    rs->AddNew();
    rs->Fields(QStringLiteral("ID")).SetValue(vb::Variant(1));
    DbPrincipal->CierraRecordset(rs);
    EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
    EXPECT_TRUE(Columna(QStringLiteral("SELECT ID FROM PRUEBA")).isEmpty());
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(SentenciasTest, EjecutaConsultaSQLRunsTheStatementAndCountsTheRows) {
    long filas = 0;
    // The marker is removed before the statement runs, whichever table it precedes; left in place,
    // it would be part of a table name that does not exist.
    QString sql =
        QStringLiteral("INSERT INTO @Admin_PRUEBA (ID, NOMBRE) SELECT 1, 'uno' UNION ALL SELECT 2, 'dos'");
    ASSERT_TRUE(DbPrincipal->EjecutaConsultaSQL(sql, filas));
    EXPECT_EQ(sql,
              QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) SELECT 1, 'uno' UNION ALL SELECT 2, 'dos'"));
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(Columna(QStringLiteral("SELECT NOMBRE FROM PRUEBA ORDER BY ID")), (QStringList{"uno", "dos"}));

    // A recordset given receives the result; Nothing stays Nothing.
    RecordsetRef rs = std::make_shared<vb::ado::Recordset>();
    sql = QStringLiteral("SELECT NOMBRE FROM PRUEBA WHERE ID = 2");
    ASSERT_TRUE(DbPrincipal->EjecutaConsultaSQL(sql, filas, &rs));
    ASSERT_EQ(rs->State(), vb::ado::adStateOpen);
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("dos"));
    // A null reference is not a request for a recordset here, unlike in AbrirRecordset, which
    // creates one.
    RecordsetRef nada;
    ASSERT_TRUE(DbPrincipal->EjecutaConsultaSQL(sql, filas, &nada));
    EXPECT_FALSE(nada);

    // A user who is not an administrator keeps the table names here.
    DbPrincipal->gEsAdmin = false;
    sql = QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS");
    ASSERT_TRUE(DbPrincipal->EjecutaConsultaSQL(sql, filas));
    EXPECT_EQ(sql, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
}

TEST_F(SentenciasTest, EjecutaConsultaSQLFailuresAreLoggedAndReported) {
    // nativo is compared only where erroresQuedan is true. In the truncation row the collection
    // ends up empty, so that failure is recognised by its text in the log, after the loop.
    struct Caso {
        const char* sql;
        long nativo;
        bool erroresQuedan;
    };
    const Caso casos[] = {
        {"INSERT INTO NOEXISTE VALUES (1)", 208, true},
        {"INSERT INTO PRUEBA (ID) VALUES (NULL)", 515, true},
        // Truncation: the collection is cleared, but the failure is not hidden.
        {"INSERT INTO PRUEBA (ID, NOMBRE) VALUES (3, 'demasiado largo')", 8152, false},
    };
    int lineas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // Without this, errors left by the previous row could satisfy the check on the count
        // below.
        DbPrincipal->gCnn->Errors().Clear();
        // An arbitrary starting count: a failed statement must leave it as it was, not set it to
        // 0.
        long filas = 77;
        QString sql = QString::fromUtf8(c.sql);
        EXPECT_FALSE(DbPrincipal->EjecutaConsultaSQL(sql, filas));
        EXPECT_EQ(filas, 77);
        ASSERT_EQ(DbPrincipal->gCnn->Errors().Count() > 0, c.erroresQuedan);
        if (c.erroresQuedan) {
            EXPECT_EQ(DbPrincipal->gCnn->Errors().Item(0).NativeError, c.nativo);
        }
        const QStringList log = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Each failure adds exactly one line, so the log holds 1, 2 and then 3 lines as the rows
        // go by.
        ASSERT_EQ(log.size(), ++lineas);
        EXPECT_TRUE(log.last().contains(
            QStringLiteral(" Rutina: - EjecutaConsultaSQL Mensaje Ha ocurrido el Siguiente Error (")))
            << log.last().toStdString();
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("String or binary data would be truncated.")));
    EXPECT_TRUE(Columna(QStringLiteral("SELECT ID FROM PRUEBA")).isEmpty());
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(SentenciasTest, ALeftoverTruncationWarningIsClearedUnlessTheStatementIsATransaction) {
    // Provokes the truncation directly on the connection, past EjecutaConsultaSQL, so its errors
    // are still in the collection when the next statement runs.
    auto truncar = [&](vb::ado::Connection& cn) {
        EXPECT_NE(datatest::NumeroDeError([&] {
                      cn.Execute(QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (9, 'demasiado')"));
                  }),
                  0);
        // The error and "The statement has been terminated."
        ASSERT_EQ(cn.Errors().Count(), 2);
        ASSERT_EQ(cn.Errors().Item(0).NativeError, 8152);
    };
    vb::ado::Connection& cn = *DbPrincipal->gCnn;
    truncar(cn);
    // The statement succeeds and has nothing to do with the truncation, yet running it empties the
    // collection.
    EXPECT_TRUE(Ejecutar(QStringLiteral("SELECT 1")));
    EXPECT_EQ(cn.Errors().Count(), 0);

    truncar(cn);
    // A transaction command leaves the errors in place, so both entries are still there for the
    // caller to read.
    EXPECT_TRUE(Ejecutar(QStringLiteral("BEGIN TRANSACTION")));
    EXPECT_EQ(cn.Errors().Count(), 2);
    // Ends the transaction opened above, so that none is left pending when the test finishes.
    EXPECT_TRUE(Ejecutar(QStringLiteral("ROLLBACK TRANSACTION")));
}

TEST_F(SentenciasTest, EachObjectLooksAtItsOwnConnectionsErrors) {
    Abrir(*DbEstadisticas);
    vb::ado::Connection& principal = *DbPrincipal->gCnn;
    EXPECT_NE(
        datatest::NumeroDeError([&] {
            principal.Execute(QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (9, 'demasiado')"));
        }),
        0);
    // A statement of the statistics connection neither reads nor clears the main one's errors.
    long filas = 0;
    QString sql = QStringLiteral("SELECT 1");
    EXPECT_TRUE(DbEstadisticas->EjecutaConsultaSQL(sql, filas));
    // Still the pair left by the truncation, the error and the termination notice. A count of 0
    // would mean that the other object had cleared a connection that is not its own.
    EXPECT_EQ(principal.Errors().Count(), 2);
    sql = QStringLiteral("SELECT X FROM NOEXISTE");
    EXPECT_FALSE(DbEstadisticas->EjecutaConsultaSQL(sql, filas));
    EXPECT_EQ(principal.Errors().Count(), 2);
    ASSERT_EQ(DbEstadisticas->gCnn->Errors().Count(), 1);
    EXPECT_EQ(DbEstadisticas->gCnn->Errors().Item(0).NativeError, 208);
}

TEST_F(SentenciasTest, ANetworkErrorReconnectsAndRunsTheStatementOnce) {
    // The link is cut while the object still believes it is open, so the loss comes to light only
    // when the statement is sent. PRUEBA has no key, so an insert that ran twice would leave two
    // rows and fail the check on the column.
    vb::ado::FaultSeam::DropConnection(*DbPrincipal->gCnn);
    long filas = 0;
    QString sql = QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'uno')");
    EXPECT_TRUE(DbPrincipal->EjecutaConsultaSQL(sql, filas));
    EXPECT_EQ(filas, 1);
    EXPECT_TRUE(DbPrincipal->gOpenFlag);
    EXPECT_EQ(Columna(QStringLiteral("SELECT ID FROM PRUEBA")), QStringList{"1"});
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(SentenciasTest, ANetworkErrorWithTheServerDownAsksAfterThreeSilentTries) {
    vb::ado::FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    const QString crlf = QStringLiteral("\r\n");
    // The whole text is compared, blank lines included, so the database and server names must
    // appear exactly as the connection knows them.
    const QString pregunta = crlf + crlf + crlf +
                             QStringLiteral("Se perdio la conexion con la base de datos DEMO") + crlf +
                             QStringLiteral(" Servidor ") + Servidor() + crlf + crlf +
                             QStringLiteral("Elija SI para reintentar conectarse") + crlf +
                             QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
    // Yes tries once more (the server is still down: asked again); then it is back.
    dialogos.ExpectMsgBox(pregunta, vb::vbYesNo + vb::vbCritical, QStringLiteral("AVISO AL OPERADOR"))
        .Answer(vb::vbYes);
    // The server comes back while this question is on screen, so the try that follows the second
    // Yes succeeds and the insert goes through once.
    dialogos.ExpectMsgBox(pregunta, vb::vbYesNo + vb::vbCritical)
        .Do([&] { ServidorVuelve(); })
        .Answer(vb::vbYes);
    long filas = 0;
    QString sql = QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'uno')");
    EXPECT_TRUE(DbPrincipal->EjecutaConsultaSQL(sql, filas));
    EXPECT_EQ(Columna(QStringLiteral("SELECT ID FROM PRUEBA")), QStringList{"1"});

    // No ends the program.
    vb::ado::FaultSeam::DropConnection(*DbPrincipal->gCnn);
    ServidorCaido();
    dialogos.ExpectMsgBox(pregunta, vb::vbYesNo + vb::vbCritical).Answer(vb::vbNo);
    // vb::EndCalled is how the end of the program reaches the test: it arrives as an exception,
    // and the call never returns a result.
    EXPECT_THROW(DbPrincipal->EjecutaConsultaSQL(sql, filas), vb::EndCalled);
}

// Both failures return false; they differ only in whether the user is told. The message is looked
// for as "onversion failed", which matches with a capital or a small first letter.
TEST_F(SentenciasTest, EjecutaConsultaRSQLShowsOnlyUnexpectedFailures) {
    Abrir(*DbRSQL);
    long filas = 0;
    QString sql = QStringLiteral("CREATE TABLE OTRA (ID int)");
    EXPECT_TRUE(DbRSQL->EjecutaConsultaRSQL(sql, filas));
    // A missing table is one of the failures the callers expect: no message.
    sql = QStringLiteral("SELECT X FROM NOEXISTE");
    EXPECT_FALSE(DbRSQL->EjecutaConsultaRSQL(sql, filas));
    EXPECT_TRUE(dialogos.Shown().empty());
    // A conversion error is shown.
    dialogos.ExpectMsgBox(Containing(QStringLiteral("onversion failed")), vb::vbOKOnly + vb::vbCritical,
                          QStringLiteral("Aviso al operador!!!"));
    sql = QStringLiteral("SELECT CONVERT(datetime, 'no es fecha')");
    EXPECT_FALSE(DbRSQL->EjecutaConsultaRSQL(sql, filas));
}

TEST_F(SentenciasTest, EjecutaConsultaRSQLWithoutAConnectionSaysSoAndRunsNothing) {
    // With a provider that does not exist the connection cannot be opened, so two messages follow:
    // the report of the failed connection, then this method's own notice with an OK button only.
    DbRSQL->gConnString = QStringLiteral("Provider=NoExiste.1;Data Source=x;");
    dialogos.ExpectMsgBox(Containing(QStringLiteral("Rutina: AsegurarConexion")), 18).Answer(kAbortar);
    dialogos.ExpectMsgBox(
        QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
        vb::vbOKOnly + vb::vbExclamation);
    long filas = 7;
    QString sql = QStringLiteral("INSERT INTO PRUEBA (ID) VALUES (1)");
    EXPECT_FALSE(DbRSQL->EjecutaConsultaRSQL(sql, filas));
    // The count is untouched and the table is still empty, so the insert was given up and not
    // merely reported.
    EXPECT_EQ(filas, 7);
    EXPECT_TRUE(Columna(QStringLiteral("SELECT ID FROM PRUEBA")).isEmpty());
}

// Each row gives the statement and the text that must be left in the caller's string. What decides
// is the kind of script: dropping and creating together bring in the restricted views, while a
// DELETE in the same script keeps the base names.
TEST_F(SentenciasTest, WhichStatementsGetTheRestrictedViews) {
    DbPrincipal->gEsAdmin = false;
    struct Caso {
        const char* sql;
        const char* queda;
    };
    const Caso casos[] = {
        // A plain statement only loses the marker, in any letter case.
        {"SELECT CODIGO FROM MA_CUENTAS", "SELECT CODIGO FROM MA_CUENTAS"},
        {"SELECT CODIGO FROM @admin_MA_CUENTAS", "SELECT CODIGO FROM MA_CUENTAS"},
        // A script that drops and creates objects reads the restricted views...
        {"DROP VIEW V_X\r\nCREATE VIEW V_X AS SELECT CODIGO FROM MA_CUENTAS",
         "DROP VIEW V_X\r\nCREATE VIEW V_X AS SELECT CODIGO FROM SS_MA_CUENTAS"},
        // ...unless it asks for the base table or also deletes.
        {"DROP VIEW V_X\r\nCREATE VIEW V_X AS SELECT CODIGO FROM @ADMIN_MA_CUENTAS",
         "DROP VIEW V_X\r\nCREATE VIEW V_X AS SELECT CODIGO FROM MA_CUENTAS"},
        {"DROP TABLE T\r\nCREATE TABLE T (A int)\r\nDELETE FROM MA_CUENTAS WHERE 1 = 0",
         "DROP TABLE T\r\nCREATE TABLE T (A int)\r\nDELETE FROM MA_CUENTAS WHERE 1 = 0"},
        // A marker inside a literal is someone's text: it stays, and opens nothing.
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'Caja' WHERE CODIGO = '@Admin_11101'",
         "UPDATE MA_CUENTAS SET DESCRIPCION = 'Caja' WHERE CODIGO = '@Admin_11101'"},
        {"DROP VIEW V_X\r\nCREATE VIEW V_X AS SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO <> '@Admin_'",
         "DROP VIEW V_X\r\nCREATE VIEW V_X AS SELECT CODIGO FROM SS_MA_CUENTAS WHERE CODIGO <> '@Admin_'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        QString sql = QString::fromUtf8(c.sql);
        long filas = 0;
        // The return value is not checked: a row passes on the text left in sql, whether or not
        // the statement itself succeeds.
        DbPrincipal->EjecutaConsultaSQL(sql, filas);
        EXPECT_EQ(sql, QString::fromUtf8(c.queda));
    }
}
