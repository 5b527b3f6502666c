#include "RegistroAcceso.h"

#include "FakeClock.h"
#include "SesionFixture.h"

namespace sesiontest {
namespace {

class RegistroAccesoTest : public SesionTest {
protected:
    void SetUp() override {
        SesionTest::SetUp();
        EsquemaSesion("EMPRESA");
        AbrirPrincipal("EMPRESA");
    }
    QString Fila(long id) const {
        return Valor("EMPRESA",
                     QString("SELECT Maquina + '|' + Usuario + '|' + Formulario + '|' + Tarea + '|' + "
                             "Ingreso + '|' + NombreUsuario + '|' + ISNULL(EGRESO, 'abierta') FROM "
                             "CONTROL_ACCESO WHERE ID = %1")
                         .arg(id));
    }
    qint64 Filas() const { return Cuenta("EMPRESA", "SELECT COUNT(*) FROM CONTROL_ACCESO"); }
    vqtest::FakeClock reloj{QDateTime(QDate(2026, 12, 9), QTime(18, 30))};
};

TEST_F(RegistroAccesoTest, OneRowPerSessionStampedOnceAtTheEnd) {
    Sql("EMPRESA", {"INSERT INTO CONTROL_ACCESO (Maquina, Usuario) VALUES ('OTRA', 'OTRO')"});
    UsuarioActual = " Ana ";
    RegistraIngresoTarea(QString());
    EXPECT_EQ(IdControlAcceso, 2);
    EXPECT_EQ(Fila(2), "PC01|ANA|CONSULTA_ASIENTOS||09/12/26 18:30| Ana |abierta");
    EXPECT_EQ(UsuarioActual, " Ana ");

    reloj.AdvanceSecs(3600);
    RegistrarEgreso();
    EXPECT_EQ(Fila(2), "PC01|ANA|CONSULTA_ASIENTOS||09/12/26 18:30| Ana |09/12/26 19:30");
    reloj.AdvanceSecs(600);
    RegistrarEgreso();  // an exit time already set is never overwritten
    EXPECT_EQ(Fila(2), "PC01|ANA|CONSULTA_ASIENTOS||09/12/26 18:30| Ana |09/12/26 19:30");
    EXPECT_EQ(Valor("EMPRESA", "SELECT ISNULL(EGRESO, 'abierta') FROM CONTROL_ACCESO WHERE ID = 1"),
              "abierta");
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistroAccesoTest, UserNamesAreStoredAsTyped) {
    for (const QString& nombre :
         {QString("O'Brien"), QString("null"), QString("x'); DROP TABLE TA_MENU; --")}) {
        UsuarioActual = nombre;
        IdControlAcceso = 0;
        RegistraIngresoTarea(QString());
        ASSERT_NE(IdControlAcceso, 0) << S(nombre);
        EXPECT_EQ(Fila(IdControlAcceso),
                  "PC01|" + nombre.toUpper() + "|CONSULTA_ASIENTOS||09/12/26 18:30|" + nombre + "|abierta");
        EXPECT_EQ(UsuarioActual, nombre);
    }
    EXPECT_EQ(Cuenta("EMPRESA", "SELECT COUNT(*) FROM TA_MENU"), 0);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistroAccesoTest, AnEmptyUserIsTheDatabaseLogin) {
    RegistraIngresoTarea(QString());
    EXPECT_EQ(UsuarioActual, "EMPRESA");
    EXPECT_EQ(Fila(IdControlAcceso), "PC01|EMPRESA|CONSULTA_ASIENTOS||09/12/26 18:30|EMPRESA|abierta");
}

TEST_F(RegistroAccesoTest, OtherProgramsTakeTheirMenuTask) {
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

TEST_F(RegistroAccesoTest, TheMainMenuProgramRecordsNothing) {
    vb::AppObject app = vb::App();
    app.EXEName = "vq451mk";
    vb::ScopedApp menu(app);
    UsuarioActual = "ANA";
    RegistraIngresoTarea(QString());
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(IdControlAcceso, 0);
    RegistrarEgreso();
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistroAccesoTest, FinProgramaStampsAndReleases) {
    UsuarioActual = "ANA";
    RegistraIngresoTarea(QString());
    const long id = IdControlAcceso;
    FinPrograma();
    EXPECT_FALSE(DbPrincipal.Exists());
    EXPECT_TRUE(Fila(id).endsWith("|09/12/26 18:30"));
}

}  // namespace
}  // namespace sesiontest
