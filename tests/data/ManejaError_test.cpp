/*
 * Checks two error handlers side by side: the function ManejaError and DB_Dll::TratamientoErrores.
 * For a nonzero error each shows a box, returns the button chosen and appends one line to its own
 * TVERR.LOG, the first in the temporary folder and the second in the program's folder unless
 * redirected. The fixture fixes the clock and both folders, so that whole logs can be compared
 * byte by byte. A log that cannot be written must not cost the caller its answer.
 */
#include "App.h"
#include "Cp1252.h"
#include "DB_Dll.h"
#include "DialogScript.h"
#include "Environ.h"
#include "FakeClock.h"
#include "Files.h"
#include "ModErrores.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using vqtest::DialogScript;

namespace {

// Appears in the logs as "03-15-2026 14:07:09". The day is above 12, so swapping it with the month
// would show.
const QDateTime kMomento(QDate(2026, 3, 15), QTime(14, 7, 9));

// A file that cannot be opened reads as empty, so a missing log and an empty one look alike here.
// Tests that need the difference ask QFile::exists.
QByteArray leer(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray cp1252(const QString& texto) {
    return vb::ToCp1252(texto);
}

// The literals are UTF-8, so they are decoded before being encoded: "ó" goes from two bytes to the
// single byte F3 of code page 1252.
QByteArray cp1252(const char* texto) {
    return vb::ToCp1252(QString::fromUtf8(texto));
}

// The two handlers, each writing its log in a folder of its own.
class ManejadoresError : public ::testing::Test {
protected:
    // Members are built in the order declared: the folders come before the environment and the
    // application object that take their paths, and db comes last, with both already in place.
    vqtest::TempFolder temporal;
    // Kept apart from the temporary folder, so a line written by the wrong handler shows up as a
    // file that should not exist.
    vqtest::TempFolder programa;
    vqtest::FakeClock reloj{kMomento};
    vb::ScopedEnviron temp{QStringLiteral("TEMP"), temporal.path()};
    vb::ScopedApp app{
        vb::AppObject{programa.path(), QStringLiteral("vq451mk"), QStringLiteral("vq451mk"), {}, {}}};
    DB_Dll db;

    QString logTemporal() const { return temporal.file(QStringLiteral("TVERR.LOG")); }
    QString logPrograma() const { return programa.file(QStringLiteral("TVERR.LOG")); }
};

TEST_F(ManejadoresError, ManejaErrorShowsTheErrorAndLogsTheAnswerInTheTemporaryFolder) {
    DialogScript dialogos;
    dialogos
        .ExpectMsgBox("Ha ocurrido el Siguiente Error (5) Llamada a procedimiento no válida", 18,
                      "VBAProject - Cfg Aviso al operador!!! - 2 ")
        .Answer(vb::vbIgnore);
    // The description arrives with blanks at both ends, which are trimmed for the box and for the
    // log. The style 18 is vbAbortRetryIgnore (2) plus vbCritical (16).
    const int respuesta = ManejaError(
        vb::VbError(5, QStringLiteral("  Llamada a procedimiento no válida  "), QStringLiteral("VBAProject")),
        vb::Variant(18), vb::Variant(QStringLiteral("Cfg")));
    // 5 is vbIgnore: the handler returns the button's own code, and the caller decides what to do
    // with it.
    EXPECT_EQ(respuesta, 5);
    EXPECT_EQ(leer(logTemporal()),
              cp1252("03-15-2026 14:07:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (5) Llamada a "
                     "procedimiento no válida Respondio : Ignorar\r\n"));
    EXPECT_FALSE(QFile::exists(logPrograma()));
}

TEST_F(ManejadoresError, TratamientoErroresWritesItsOwnSpellingInTheProgramFolder) {
    DialogScript dialogos;
    dialogos
        .ExpectMsgBox("Ha ocurrido el Siguiente Error (-2147217865) Invalid object name 'X'.", 18,
                      "Microsoft OLE DB Provider for SQL Server - CierraRecordset Aviso al operador!!! - 5 ")
        .Answer(vb::vbRetry);
    const int respuesta =
        db.TratamientoErrores(vb::VbError(-2147217865, QStringLiteral("Invalid object name 'X'."),
                                          QStringLiteral("Microsoft OLE DB Provider for SQL Server")),
                              vb::Variant(18), vb::Variant(QStringLiteral("CierraRecordset")));
    // 4 is vbRetry.
    EXPECT_EQ(respuesta, 4);
    EXPECT_EQ(leer(logPrograma()),
              cp1252("03-15-2026 14:07:09 Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente Error "
                     "(-2147217865) Invalid object name 'X'. Respondió : Reintentar\r\n"));
    EXPECT_FALSE(QFile::exists(logTemporal()));
}

TEST_F(ManejadoresError, EveryAnswerIsLoggedWithItsWord) {
    struct Caso {
        int estilo;
        int respuesta;
        const char* palabraManeja;
        const char* palabraTratamiento;
    };
    // Covers the seven answers a VB box can give. OK has no word in either log, and Yes is "Si" in
    // one and "Sí" in the other.
    const Caso casos[] = {
        {vb::vbOKOnly, vb::vbOK, "", ""},         {vb::vbOKCancel, vb::vbCancel, "Cancelar", "Cancelar"},
        {18, vb::vbAbort, "Abortar", "Abortar"},  {18, vb::vbRetry, "Reintentar", "Reintentar"},
        {18, vb::vbIgnore, "Ignorar", "Ignorar"}, {vb::vbYesNo, vb::vbYes, "Si", "Sí"},
        {vb::vbYesNo, vb::vbNo, "No", "No"},
    };
    const vb::VbError error(13, QStringLiteral("No coinciden los tipos"), QStringLiteral("Proyecto"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        // Lines are appended, so without removing both logs a row would also find the lines of the
        // row before.
        QFile::remove(logTemporal());
        QFile::remove(logPrograma());
        DialogScript dialogos;
        // Two expectations with the same answer, one for each handler called below.
        dialogos.ExpectMsgBox(vqtest::AnyText(), c.estilo).Answer(c.respuesta);
        dialogos.ExpectMsgBox(vqtest::AnyText(), c.estilo).Answer(c.respuesta);
        EXPECT_EQ(ManejaError(error, vb::Variant(c.estilo), vb::Variant(QStringLiteral("R"))), c.respuesta);
        EXPECT_EQ(db.TratamientoErrores(error, vb::Variant(c.estilo), vb::Variant(QStringLiteral("R"))),
                  c.respuesta);
        const QString comun = QStringLiteral(
            "03-15-2026 14:07:09 Rutina: - R Mensaje Ha ocurrido el Siguiente Error (13) No coinciden los "
            "tipos");
        // For OK the word is empty, so the line ends with "Respondio : " and the line break.
        EXPECT_EQ(leer(logTemporal()), cp1252(comun + QStringLiteral(" Respondio : ") +
                                              QString::fromUtf8(c.palabraManeja) + QStringLiteral("\r\n")));
        EXPECT_EQ(leer(logPrograma()),
                  cp1252(comun + QStringLiteral(" Respondió : ") + QString::fromUtf8(c.palabraTratamiento) +
                         QStringLiteral("\r\n")));
    }
}

TEST_F(ManejadoresError, ErrorZeroShowsNothingAndOnlyManejaErrorCreatesItsLog) {
    DialogScript dialogos;  // no box expected
    // Number 0 means that there is no error: no box appears, and the answer 0 is not the code of
    // any button.
    EXPECT_EQ(ManejaError(vb::VbError(0), vb::Variant(18), vb::Variant(QStringLiteral("Cfg"))), 0);
    EXPECT_EQ(db.TratamientoErrores(vb::VbError(0), vb::Variant(18), vb::Variant(QStringLiteral("Cfg"))), 0);
    ASSERT_TRUE(QFile::exists(logTemporal()));
    EXPECT_EQ(QFileInfo(logTemporal()).size(), 0);
    EXPECT_FALSE(QFile::exists(logPrograma()));
}

TEST_F(ManejadoresError, WithoutRoutineOrDescriptionTheTitleAndLineCloseUp) {
    DialogScript dialogos;
    // Without a routine the " - name" part drops out of the title, while the prompt keeps the
    // blank after the number although no description follows.
    dialogos.ExpectMsgBox("Ha ocurrido el Siguiente Error (32000) ", 18, "Fuente Aviso al operador!!! - 2 ")
        .Answer(vb::vbAbort);
    dialogos.ExpectMsgBox("Ha ocurrido el Siguiente Error (32000) ", 18, "Fuente Aviso al operador!!! - 5 ")
        .Answer(vb::vbAbort);
    const vb::VbError error(32000, QString(), QStringLiteral("Fuente"));
    // Neither style nor routine is given; the expected boxes show that the style then defaults to
    // 18. The answer 3 is vbAbort.
    EXPECT_EQ(ManejaError(error), 3);
    EXPECT_EQ(db.TratamientoErrores(error), 3);
    // The missing routine leaves two blanks after "Rutina:", whereas the missing description
    // leaves a single one after "(32000)".
    EXPECT_EQ(leer(logTemporal()),
              cp1252("03-15-2026 14:07:09 Rutina:  Mensaje Ha ocurrido el Siguiente Error (32000) "
                     "Respondio : Abortar\r\n"));
    EXPECT_EQ(leer(logPrograma()),
              cp1252("03-15-2026 14:07:09 Rutina:  Mensaje Ha ocurrido el Siguiente Error (32000) "
                     "Respondió : Abortar\r\n"));
}

TEST_F(ManejadoresError, LinesAreAppendedToWhatTheLogHeld) {
    {
        // The enclosing block closes the file, so its text is on disk before a handler appends to
        // it.
        QFile f(logPrograma());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linea anterior\r\n");
    }
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore).Times(2);
    db.TratamientoErrores(vb::VbError(6, QStringLiteral("Desbordamiento")), vb::Variant(18),
                          vb::Variant(QStringLiteral("A")));
    // Moves the second stamp from 14:07:09 to 14:07:10, which shows that each line takes the time
    // of its own call.
    reloj.AdvanceSecs(1);
    db.TratamientoErrores(vb::VbError(6, QStringLiteral("Desbordamiento")), vb::Variant(18),
                          vb::Variant(QStringLiteral("B")));
    EXPECT_EQ(
        leer(logPrograma()),
        cp1252("linea anterior\r\n"
               "03-15-2026 14:07:09 Rutina: - A Mensaje Ha ocurrido el Siguiente Error (6) Desbordamiento "
               "Respondió : Ignorar\r\n"
               "03-15-2026 14:07:10 Rutina: - B Mensaje Ha ocurrido el Siguiente Error (6) Desbordamiento "
               "Respondió : Ignorar\r\n"));
}

TEST_F(ManejadoresError, ArchivoErroresRedirectsTheClassLog) {
    vqtest::TempFolder otra;
    const QString archivo = otra.file(QStringLiteral("errores.txt"));
    db.ArchivoErrores(vb::Variant(archivo));
    EXPECT_EQ(db.ArchivoErrores().toString(), archivo);
    // The property and the field are one setting: what is given to ArchivoErrores is found in
    // gLogErr.
    EXPECT_EQ(db.gLogErr, archivo);
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore);
    db.TratamientoErrores(vb::VbError(6, QStringLiteral("Desbordamiento")), vb::Variant(18),
                          vb::Variant(QStringLiteral("VerificaCampos")));
    // The file is read as raw bytes, so "ó" is written as its code page 1252 byte.
    EXPECT_TRUE(leer(archivo).endsWith("Respondi\xf3 : Ignorar\r\n"));
    EXPECT_FALSE(QFile::exists(logPrograma()));
}

TEST_F(ManejadoresError, WithoutTempTheLogGoesToTmp) {
    vqtest::TempFolder tmp;
    // A TEMP made of blanks counts as not set, and TMP is tried next. This value covers the one
    // the fixture gave.
    vb::ScopedEnviron sinTemp(QStringLiteral("TEMP"), QStringLiteral("  "));
    vb::ScopedEnviron conTmp(QStringLiteral("TMP"), tmp.path());
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore);
    ManejaError(vb::VbError(6, QStringLiteral("Desbordamiento")));
    EXPECT_TRUE(leer(tmp.file(QStringLiteral("TVERR.LOG"))).endsWith("Respondio : Ignorar\r\n"));
    EXPECT_FALSE(QFile::exists(logTemporal()));
}

TEST_F(ManejadoresError, TheSharedLogFollowsNoLinkAndIsTheOwnersAlone) {
    // Another user left a link under the log's name in the shared temporary folder.
    vqtest::TempFolder otro;
    const QString victima = otro.file(QStringLiteral("datos.txt"));
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto\n");
    }
    ASSERT_TRUE(QFile::link(victima, logTemporal()));
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore);
    // The handler refuses to write through the link, yet the user's answer comes back as usual.
    EXPECT_EQ(ManejaError(vb::VbError(5, QStringLiteral("x"))), 5);
    EXPECT_EQ(leer(victima), "intacto\n");

    // A new log is readable and writable by its owner only.
    QFile::remove(logTemporal());
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore);
    ManejaError(vb::VbError(5, QStringLiteral("x")));
    // Clears the owner's bits and expects nothing to remain, so a single group or other bit fails
    // the check. Qt reports the owner's rights both as User and as Owner, hence the two pairs.
    EXPECT_EQ(QFile::permissions(logTemporal()) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    EXPECT_TRUE(leer(logTemporal()).endsWith("Respondio : Ignorar\r\n"));
}

TEST_F(ManejadoresError, WithoutTempNorTmpTheLogIsInTheUsersOwnFolder) {
    vqtest::TempFolder propia;
    // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
    // result for an unset one. It can then be unset again instead of being left empty.
    const bool habia = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray antes = qgetenv("TMPDIR");
    // With neither TEMP nor TMP, the log falls back to the folder named here.
    qputenv("TMPDIR", QFile::encodeName(propia.path()));
    vb::ScopedEnviron sinTemp(QStringLiteral("TEMP"), QString());
    vb::ScopedEnviron sinTmp(QStringLiteral("TMP"), QString());
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore);
    ManejaError(vb::VbError(6, QStringLiteral("Desbordamiento")));
    if (habia)
        qputenv("TMPDIR", antes);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(leer(propia.file(QStringLiteral("TVERR.LOG"))).endsWith("Respondio : Ignorar\r\n"));
    EXPECT_FALSE(QFile::exists(logTemporal()));
}

// Another user's file under the log's name, open to all, is never appended to; the answer still comes.
TEST_F(ManejadoresError, NeitherLogIsWrittenIntoAFileAnotherUserOwns) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator can give a file to another user";
    for (const QString& log : {logTemporal(), logPrograma()}) {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ajeno\r\n");
        f.close();
        // Mode 0666 lets any user write, so the refusal has to come from the file's owner and not
        // from its permissions.
        ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0666), 0);
        ASSERT_EQ(::chown(QFile::encodeName(log).constData(), 65534, 65534), 0);
    }
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbRetry).Times(2);
    EXPECT_EQ(ManejaError(vb::VbError(5, QStringLiteral("x"))), 4);
    EXPECT_EQ(db.TratamientoErrores(vb::VbError(5, QStringLiteral("x"))), 4);
    // Writes to the same class log but shows no box, which is why three calls need two answers.
    db.RegistrarErrorLog(vb::VbError(5, QStringLiteral("x")), QStringLiteral("R"));
    EXPECT_EQ(leer(logTemporal()), "ajeno\r\n");
    EXPECT_EQ(leer(logPrograma()), "ajeno\r\n");
}

TEST_F(ManejadoresError, AMessageOfSeveralLinesIsOneLineOfTheLog) {
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbIgnore).Times(2);
    // Each kind of line break becomes one blank, and CR LF counts as a single break:
    // "primera\r\nsegunda" is logged as "primera segunda".
    ManejaError(vb::VbError(5, QStringLiteral("primera\r\nsegunda\rtercera\ncuarta")), vb::Variant(18),
                vb::Variant(QStringLiteral("Cfg")));
    // The routine's name is flattened in the same way, so "una\nrutina" cannot split the line
    // either.
    db.TratamientoErrores(vb::VbError(5, QStringLiteral("a\r\nb")), vb::Variant(18),
                          vb::Variant(QStringLiteral("una\nrutina")));
    EXPECT_EQ(leer(logTemporal()),
              cp1252("03-15-2026 14:07:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (5) primera "
                     "segunda tercera cuarta Respondio : Ignorar\r\n"));
    EXPECT_EQ(leer(logPrograma()), cp1252("03-15-2026 14:07:09 Rutina: - una rutina Mensaje Ha ocurrido el "
                                          "Siguiente Error (5) a b Respondió : Ignorar\r\n"));
}

TEST_F(ManejadoresError, ALogThatCannotBeWrittenStillGivesTheAnswer) {
    // The folder does not exist, so no log can be created in it; the next line points the class
    // log at the same place.
    vb::ScopedEnviron sinCarpeta(QStringLiteral("TEMP"), temporal.file(QStringLiteral("no/existe")));
    db.ArchivoErrores(vb::Variant(temporal.file(QStringLiteral("no/existe/TVERR.LOG"))));
    DialogScript dialogos;
    dialogos.ExpectMsgBox(vqtest::AnyText()).Answer(vb::vbRetry).Times(2);
    EXPECT_EQ(ManejaError(vb::VbError(53, QStringLiteral("No se encontró el archivo"))), 4);
    EXPECT_EQ(db.TratamientoErrores(vb::VbError(53, QStringLiteral("No se encontró el archivo"))), 4);
    // Nothing was left in the folder, so the missing folders were not created on the way to the
    // log.
    EXPECT_TRUE(QDir(temporal.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(ManejadoresError, AnErrorReportedWhileABoxIsOpenWritesItsOwnLine) {
    DialogScript dialogos;
    // Error 2 is reported from the callback while the box for error 1 is still open, so
    // ManejaError runs inside itself.
    dialogos.ExpectMsgBox(vqtest::StartingWith("Ha ocurrido el Siguiente Error (1)"))
        .Answer(vb::vbIgnore)
        .Do([] {
            ManejaError(vb::VbError(2, QStringLiteral("segundo")), vb::Variant(18), vb::Variant("Otro"));
        });
    dialogos.ExpectMsgBox(vqtest::StartingWith("Ha ocurrido el Siguiente Error (2)")).Answer(vb::vbAbort);
    ManejaError(vb::VbError(1, QStringLiteral("primero")), vb::Variant(18), vb::Variant("Uno"));
    // The line is written after the answer, so the inner error, answered first, comes first in the
    // log. Each line keeps its own routine, message and answer.
    EXPECT_EQ(leer(logTemporal()),
              cp1252("03-15-2026 14:07:09 Rutina: - Otro Mensaje Ha ocurrido el Siguiente Error (2) segundo "
                     "Respondio : Abortar\r\n"
                     "03-15-2026 14:07:09 Rutina: - Uno Mensaje Ha ocurrido el Siguiente Error (1) primero "
                     "Respondio : Ignorar\r\n"));
}

TEST_F(ManejadoresError, AFailureNotPutToTheUserIsLoggedWithoutAnAnswer) {
    DialogScript dialogos;  // nothing shown
    db.RegistrarErrorLog(vb::VbError(-2147217900, QStringLiteral(" Incorrect syntax near 'x'. ")),
                         QStringLiteral("EjecutaConsultaSQL"));
    // The description is trimmed as in the handlers. With no answer to name, the line ends after
    // "Respondió : ".
    EXPECT_EQ(
        leer(logPrograma()),
        cp1252("03-15-2026 14:07:09 Rutina: - EjecutaConsultaSQL Mensaje Ha ocurrido el Siguiente Error "
               "(-2147217900) Incorrect syntax near 'x'. Respondió : \r\n"));
    // Checked before the value is read. The error is also kept in the object, so the caller can
    // still see a failure that was not shown.
    ASSERT_TRUE(db.UltimoErrorRegistrado.has_value());
    EXPECT_EQ(db.UltimoErrorRegistrado->Number, -2147217900);
}

}  // namespace
