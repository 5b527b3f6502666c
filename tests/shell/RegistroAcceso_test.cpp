/*
 * Tests the log of program sessions kept in CONTROL_ACCESO. RegistraIngresoTarea inserts a row
 * with machine, user, program, task and entry time and leaves its ID in IdControlAcceso;
 * RegistrarEgreso later stamps the exit time on that session's row. Both work from shared state,
 * so a test sets UsuarioActual first and keeps the order entry, then exit. A fake clock makes the
 * times exact, and script holds the message boxes that are expected or were shown.
 */
#include "RegistroAcceso.h"

#include "FakeClock.h"
#include "SesionFixture.h"

#include <sqlite3.h>

#include <utility>

namespace sesiontest {
namespace {

class RegistroAccesoTest : public SesionTest {
protected:
    // The main connection is opened last, once the base fixture and the EMPRESA schema have been
    // set up.
    void SetUp() override {
        SesionTest::SetUp();
        EsquemaSesion("EMPRESA");
        AbrirPrincipal("EMPRESA");
    }
    // Joins the row into one text so that a single comparison covers every column of interest.
    // ISNULL is needed for an open session: in T-SQL one NULL term makes the whole sum NULL.
    QString Fila(long id) const {
        return Valor("EMPRESA",
                     QString("SELECT Maquina + '|' + Usuario + '|' + Formulario + '|' + Tarea + '|' + "
                             "Ingreso + '|' + NombreUsuario + '|' + ISNULL(EGRESO, 'abierta') FROM "
                             "CONTROL_ACCESO WHERE ID = %1")
                         .arg(id));
    }
    qint64 Filas() const { return Cuenta("EMPRESA", "SELECT COUNT(*) FROM CONTROL_ACCESO"); }
    // The day and the month differ, so "09/12/26" also proves that the day is written first.
    vqtest::FakeClock reloj{QDateTime(QDate(2026, 12, 9), QTime(18, 30))};
};

TEST_F(RegistroAccesoTest, OneRowPerSessionStampedOnceAtTheEnd) {
    // A row of somebody else takes ID 1, so the session under test must get 2 and must leave row 1
    // open.
    Sql("EMPRESA", {"INSERT INTO CONTROL_ACCESO (Maquina, Usuario) VALUES ('OTRA', 'OTRO')"});
    // The blanks separate the two user columns: Usuario holds the trimmed upper-case "ANA",
    // NombreUsuario the text as typed. The variable itself must not change.
    UsuarioActual = " Ana ";
    RegistraIngresoTarea(QString());
    EXPECT_EQ(IdControlAcceso, 2);
    EXPECT_EQ(Fila(2), "PC01|ANA|CONSULTA_ASIENTOS||09/12/26 18:30| Ana |abierta");
    EXPECT_EQ(UsuarioActual, " Ana ");

    reloj.AdvanceSecs(3600);
    RegistrarEgreso();
    EXPECT_EQ(Fila(2), "PC01|ANA|CONSULTA_ASIENTOS||09/12/26 18:30| Ana |09/12/26 19:30");
    // The clock now reads 19:40, so a second stamp would show as a change from 19:30.
    reloj.AdvanceSecs(600);
    RegistrarEgreso();  // an exit time already set is never overwritten
    EXPECT_EQ(Fila(2), "PC01|ANA|CONSULTA_ASIENTOS||09/12/26 18:30| Ana |09/12/26 19:30");
    EXPECT_EQ(Valor("EMPRESA", "SELECT ISNULL(EGRESO, 'abierta') FROM CONTROL_ACCESO WHERE ID = 1"),
              "abierta");
    EXPECT_TRUE(script.Shown().empty());
}

// Another session of the same user on the same machine records its row in the same minute, right
// after ours is inserted and before anything else runs on our connection.
class OtraSesion {
public:
    // Listens to the statements of our connection through SQLite's trace hook. The hook keeps a
    // plain pointer to this object, which is why copying is disabled.
    OtraSesion(sqlite3* nuestra, QString conexion) : conexion_(std::move(conexion)) {
        sqlite3_trace_v2(nuestra, SQLITE_TRACE_STMT, &OtraSesion::Sentencia, this);
        nuestra_ = nuestra;
    }
    // A zero mask removes the hook; otherwise later statements would call into a destroyed object.
    ~OtraSesion() { sqlite3_trace_v2(nuestra_, 0, nullptr, nullptr); }
    OtraSesion(const OtraSesion&) = delete;
    OtraSesion& operator=(const OtraSesion&) = delete;

private:
    static int Sentencia(unsigned, void* yo, void*, void* texto) {
        auto* s = static_cast<OtraSesion*>(yo);
        const QString sql = QString::fromUtf8(static_cast<const char*>(texto)).trimmed();
        // The trace fires as a statement starts, so at this point our row does not exist yet and
        // the insert is only noted. The next SELECT on the connection shows that the insert is
        // over, and that is when the rival row goes in.
        if (sql.startsWith("INSERT INTO Control_Acceso", Qt::CaseInsensitive)) {
            s->insertada_ = true;
        } else if (s->insertada_ && !s->hecho_ && sql.startsWith("SELECT", Qt::CaseInsensitive)) {
            // Set before the insert, so later SELECT statements add no further rows.
            s->hecho_ = true;
            vb::ado::Connection otra;
            otra.Open(s->conexion_);
            // Copies the newest row, which is ours, without its ID; the copy gets the next ID and
            // equals ours in the other listed columns.
            otra.Execute(
                "INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario) "
                "SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario FROM CONTROL_ACCESO "
                "WHERE ID = (SELECT MAX(ID) FROM CONTROL_ACCESO)");
        }
        return 0;
    }
    sqlite3* nuestra_ = nullptr;
    QString conexion_;
    bool insertada_ = false;
    bool hecho_ = false;
};

TEST_F(RegistroAccesoTest, TwoSessionsInTheSameMinuteEachStampTheirOwnRow) {
    UsuarioActual = "ANA";
    {
        // The block ends the trace before the checks run their own queries.
        OtraSesion otra(vb::ado::NativeSqliteHandle(DbPrincipal->Cnn()),
                        vq::demo::TextoDeConexion(Datos(), "EMPRESA"));
        RegistraIngresoTarea(QString());
    }
    // The rival row has the highest ID, 2, so taking the newest row or searching by content could
    // pick the wrong one.
    EXPECT_EQ(IdControlAcceso, 1);
    ASSERT_EQ(Filas(), 2);
    // Equal contents prove that only the ID separates the two sessions.
    EXPECT_EQ(Fila(2), Fila(1));

    reloj.AdvanceSecs(60);
    RegistrarEgreso();
    EXPECT_EQ(Valor("EMPRESA", "SELECT ISNULL(EGRESO, 'abierta') FROM CONTROL_ACCESO WHERE ID = 1"),
              "09/12/26 18:31");
    EXPECT_EQ(Valor("EMPRESA", "SELECT ISNULL(EGRESO, 'abierta') FROM CONTROL_ACCESO WHERE ID = 2"),
              "abierta");
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistroAccesoTest, AnExitStampThatFailsIsReported) {
    UsuarioActual = "ANA";
    RegistraIngresoTarea(QString());
    // Dropped after the entry is recorded, so that the exit stamp is the statement that fails. The
    // error must end in a message box and not leave RegistrarEgreso.
    Sql("EMPRESA", {"DROP TABLE CONTROL_ACCESO"});
    script.ExpectMsgBox("Invalid object name 'CONTROL_ACCESO'.", vb::vbOKOnly, vqtest::AnyText());
    RegistrarEgreso();
    EXPECT_TRUE(script.AllMet());
}

TEST_F(RegistroAccesoTest, UserNamesAreStoredAsTyped) {
    for (const QString& nombre :
         {QString("O'Brien"), QString("null"), QString("x'); DROP TABLE TA_MENU; --")}) {
        UsuarioActual = nombre;
        // Cleared on each pass, so a nonzero value afterwards comes from this call and not from
        // the previous name.
        IdControlAcceso = 0;
        RegistraIngresoTarea(QString());
        ASSERT_NE(IdControlAcceso, 0) << S(nombre);
        EXPECT_EQ(Fila(IdControlAcceso),
                  "PC01|" + nombre.toUpper() + "|CONSULTA_ASIENTOS||09/12/26 18:30|" + nombre + "|abierta");
        EXPECT_EQ(UsuarioActual, nombre);
    }
    // This query works only while TA_MENU exists, so it shows that the third name was stored as
    // text and not run as SQL.
    EXPECT_EQ(Cuenta("EMPRESA", "SELECT COUNT(*) FROM TA_MENU"), 0);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistroAccesoTest, AnEmptyUserIsTheDatabaseLogin) {
    RegistraIngresoTarea(QString());
    // An empty user is replaced in the shared variable too, not just in the row.
    EXPECT_EQ(UsuarioActual, "EMPRESA");
    EXPECT_EQ(Fila(IdControlAcceso), "PC01|EMPRESA|CONSULTA_ASIENTOS||09/12/26 18:30|EMPRESA|abierta");
}

TEST_F(RegistroAccesoTest, OtherProgramsTakeTheirMenuTask) {
    // The task is found in two steps: TA_TAREAS links ANA to the key V01, and the menu entry with
    // that key names the program's file in Proceso. The match ignores case, so "ventas" finds
    // VENTAS.EXE, and the name is recorded in capitals.
    Sql("EMPRESA", {"INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('V01', 'Ventas diarias', "
                    "'C:\\VEXA\\VENTAS.EXE')",
                    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'V01')"});
    UsuarioActual = "ANA";
    RegistraIngresoTarea("ventas");
    EXPECT_EQ(Fila(IdControlAcceso), "PC01|ANA|VENTAS|VENTAS DIARIAS|09/12/26 18:30|ANA|abierta");
    // Without a task of the user, the database login records the running program's name.
    UsuarioActual = "LUIS";
    RegistraIngresoTarea("compras");
    EXPECT_EQ(Fila(IdControlAcceso), "PC01|LUIS|COMPRAS|CONSULTA_ASIENTOS|09/12/26 18:30|LUIS|abierta");
}

TEST_F(RegistroAccesoTest, AProgramNameIsMatchedAsItStands) {
    // "_" in the program's name is a character of its own, not any one character.
    Sql("EMPRESA", {"INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('V01', 'Ventas en mostrador', "
                    "'C:\\VEXA\\VENTASXMOSTRADOR.EXE')",
                    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'V01')"});
    UsuarioActual = "ANA";
    // As a LIKE pattern, "ventas_mostrador" would also match VENTASXMOSTRADOR and wrongly record
    // its task.
    RegistraIngresoTarea("ventas_mostrador");
    // No task of the user: the database login records the running program's name.
    EXPECT_EQ(Fila(IdControlAcceso),
              "PC01|ANA|VENTAS_MOSTRADOR|CONSULTA_ASIENTOS|09/12/26 18:30|ANA|abierta");
    // With a real "_" in the file name the same call must find the task, which shows that the
    // character is matched and not simply refused.
    Sql("EMPRESA", {"UPDATE TA_MENU SET Proceso = 'C:\\VEXA\\VENTAS_MOSTRADOR.EXE' WHERE Clave = 'V01'"});
    RegistraIngresoTarea("ventas_mostrador");
    EXPECT_EQ(Fila(IdControlAcceso),
              "PC01|ANA|VENTAS_MOSTRADOR|VENTAS EN MOSTRADOR|09/12/26 18:30|ANA|abierta");
    EXPECT_TRUE(script.Shown().empty());
}

// A task lookup whose statement fails is said once, by the opener; the session is still recorded,
// with the task it had before the lookup (none).
TEST_F(RegistroAccesoTest, AFailedTaskLookupIsSaidOnceAndTheSessionIsRecorded) {
    Sql("EMPRESA", {"DROP TABLE TA_MENU"});
    // Abort and Ignore must lead to the same result: one message, then a recorded session.
    for (const int respuesta : {vb::vbAbort, vb::vbIgnore}) {
        SCOPED_TRACE(respuesta);
        script
            .ExpectMsgBox(
                "Se produjo el error -2147217865: Invalid object name 'TA_MENU'.\r\nRutina: AbrirRecordset",
                vb::vbAbortRetryIgnore + vb::vbCritical, vqtest::AnyText())
            .Answer(respuesta);
        IdControlAcceso = 0;
        RegistraIngresoTarea("compras");
        EXPECT_TRUE(script.AllMet());
        ASSERT_NE(IdControlAcceso, 0);
        // The task stays empty here, unlike a lookup that runs and finds nothing, which records
        // CONSULTA_ASIENTOS.
        EXPECT_EQ(Fila(IdControlAcceso), "PC01|EMPRESA|COMPRAS||09/12/26 18:30|EMPRESA|abierta");
    }
    EXPECT_EQ(script.Shown().size(), 2u);
}

TEST_F(RegistroAccesoTest, TheMainMenuProgramRecordsNothing) {
    vb::AppObject app = vb::App();
    app.EXEName = "vq451mk";
    // Puts the changed program name in force for the rest of this test only.
    vb::ScopedApp menu(app);
    UsuarioActual = "ANA";
    RegistraIngresoTarea(QString());
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(IdControlAcceso, 0);
    // No row was recorded and the ID is 0, so the exit has nothing to stamp and must stay silent.
    RegistrarEgreso();
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistroAccesoTest, FinProgramaStampsAndReleases) {
    UsuarioActual = "ANA";
    RegistraIngresoTarea(QString());
    // Saved beforehand, so the last check does not depend on what FinPrograma leaves in
    // IdControlAcceso.
    const long id = IdControlAcceso;
    FinPrograma();
    EXPECT_FALSE(DbPrincipal.Exists());
    // The clock has not moved, so the exit time equals the entry time; a session left open would
    // end in "abierta".
    EXPECT_TRUE(Fila(id).endsWith("|09/12/26 18:30"));
}

}  // namespace
}  // namespace sesiontest
