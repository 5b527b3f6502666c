/*
 * Checks the rows that RegistrarAccionCpte and RegistrarErrorAux leave in the database. Each test
 * calls one of them through the open DbPrincipal and then reads the stored row back with the
 * fixture's Filas and Cuenta. The expected user, computer, program name and time come from the
 * values that the base fixture fixes, unless a test overrides them. The last test pins the format
 * texts used for times.
 */
#include "DB_Dll.h"
#include "DialogScript.h"
#include "Globales.h"
#include "ModRegistros.h"
#include "RegistrosFixture.h"
#include "SessionValues.h"

#include <gtest/gtest.h>

namespace {

class RegistrosAuditoria : public vqtest::BaseDemoEscritura {
protected:
    void TearDown() override {
        // Removes the date source that a test may have installed, even when one of its assertions
        // failed.
        SetFechaServidor({});
        BaseDemoEscritura::TearDown();
    }

    // Sorted by ID, so back() is the newest row. The tests address columns by position in this
    // list, for example 3 for Tipo_accion and 7 for SYSTEMUSER, which receives the description;
    // reordering the list breaks them.
    std::vector<QStringList> Acciones() const {
        return Filas(
            "SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER, "
            "Proceso, "
            "ProcesoLote, Cuenta FROM V_MV_CPTEACCIONES ORDER BY ID");
    }
};

TEST_F(RegistrosAuditoria, AFailedLoginLeavesOneAddRow) {
    ParametroAdicional = QStringLiteral("@Cuenta=11301;");
    const qint64 antes = Cuenta("V_MV_CPTEACCIONES");
    QString complemento = QStringLiteral("0");
    vqtest::DialogScript dialogos;  // nothing shown
    RegistrarAccionCpte("", "", complemento, true, false, false, "Intento de inicio de sesion fallido", "",
                        false);
    // Fatal on a mismatch, because the next line calls back() on the rows.
    ASSERT_EQ(Cuenta("V_MV_CPTEACCIONES"), antes + 1);
    const QStringList fila = Acciones().back();
    EXPECT_EQ(fila[0], gFunciones->FormatearCodigo("", 4));
    EXPECT_EQ(fila[1], "");
    EXPECT_EQ(fila[2], "0");
    EXPECT_EQ(fila[3], "A");
    EXPECT_TRUE(fila[4].startsWith("2026-03-15 14:07:09")) << fila[4].toStdString();
    EXPECT_EQ(fila[5], "ADMIN");
    EXPECT_EQ(fila[6], "PC01");
    EXPECT_EQ(fila[7], "Intento de inicio de sesion fallido");
    // Program name, a blank and ParametroAdicional make 22 characters, padded with blanks to 255.
    EXPECT_EQ(fila[8], QStringLiteral("vq451mk @Cuenta=11301;").leftJustified(255, ' '));
    EXPECT_EQ(fila[9], "");
    // The account comes from the argument, empty here, and not from the one named in
    // ParametroAdicional.
    EXPECT_EQ(fila[10], "");
}

TEST_F(RegistrosAuditoria, TheFlagsChooseTheActionAndAnEmptyComplementBecomesZero) {
    struct Caso {
        bool alta, modificacion, error;
        const char* tipo;
    };
    // The cases show the precedence: error wins over alta, alta over modificacion, and with none
    // set the action is B.
    const Caso casos[] = {{true, true, true, "ER"},
                          {true, true, false, "A"},
                          {false, true, false, "M"},
                          {false, false, false, "B"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Declared inside the loop because the call writes "0" back into it; each case must start
        // from an empty text.
        QString complemento;
        RegistrarAccionCpte("FA", "A000100001234", complemento, c.alta, c.modificacion, true, "x", "11301",
                            c.error);
        EXPECT_EQ(complemento, "0");
        const QStringList fila = Acciones().back();
        EXPECT_EQ(fila[3], c.tipo);
        EXPECT_EQ(fila[0], "FA  ");
        EXPECT_EQ(fila[1], "A000100001234");
        EXPECT_EQ(fila[2], "0");
        EXPECT_EQ(fila[10], "11301");
    }
}

TEST_F(RegistrosAuditoria, ApostrophesAreStoredAsTypedAndLongTextsAreCut) {
    UsuarioActual = QStringLiteral("D'Angelo");
    // Takes the place of the fixture's 2026 clock. With day and month swapped, 1 March would be
    // stored as 2024-01-03.
    SetFechaServidor([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 0)); });
    QString complemento = QStringLiteral("12");
    RegistrarAccionCpte("N'C", "O'1", complemento, false, true, false, "  Cliente O'Higgins  ",
                        "1'23456789012345678", false);
    const QStringList fila = Acciones().back();
    EXPECT_EQ(fila[0], "N'C ");
    EXPECT_EQ(fila[1], "O'1");
    EXPECT_EQ(fila[2], "12");
    EXPECT_EQ(fila[3], "M");
    // The server's date, never read day-for-month.
    EXPECT_TRUE(fila[4].startsWith("2024-03-01 09:05:00")) << fila[4].toStdString();
    EXPECT_EQ(fila[5], "D'Angelo");
    EXPECT_EQ(fila[7], "Cliente O'Higgins");
    // The 19 characters are cut to 15, and the apostrophe counts as one of them.
    EXPECT_EQ(fila[10], "1'2345678901234");
}

TEST_F(RegistrosAuditoria, AComplementThatIsNoNumberCannotRunAsSql) {
    const qint64 cuentas = Cuenta("MA_CUENTAS");
    // This text would close a value list and go on with a DELETE on its own line; the unchanged
    // row count shows that it did not run.
    QString complemento = QStringLiteral("0)\r\nDELETE FROM MA_CUENTAS\r\n--");
    vqtest::DialogScript dialogos;  // best effort: nothing shown
    RegistrarAccionCpte("FA", "1", complemento, true, false, false, "x", "", false);
    EXPECT_EQ(Cuenta("MA_CUENTAS"), cuentas);
}

TEST_F(RegistrosAuditoria, AnErrorRowCarriesTheProgramTheClientTimeAndThePaddedDescription) {
    const qint64 antes = Cuenta("AUX_ERR");
    QString proceso;
    RegistrarErrorAux("INSERT INTO TA_MENU (Clave) VALUES ('O''K')", proceso, 2627, "Violation of 'PK'");
    // An empty process name is filled in for the caller, while "OTRO" below is left alone; both
    // rows still store the program name.
    EXPECT_EQ(proceso, "vq451mk");
    QString otro = QStringLiteral("OTRO");
    RegistrarErrorAux("", otro, -5, "");
    EXPECT_EQ(otro, "OTRO");
    ASSERT_EQ(Cuenta("AUX_ERR"), antes + 2);
    const auto filas =
        Filas("SELECT Proceso, fecha, Error, Descripcion, sql, PC, Usuario FROM AUX_ERR ORDER BY ID");
    // Two rows were added, so the first of them is next to last.
    const QStringList primera = filas[filas.size() - 2];
    EXPECT_EQ(primera, (QStringList{"vq451mk", "15/03/26 14:07", "2627",
                                    QStringLiteral("Violation of 'PK'").leftJustified(250, ' '),
                                    "INSERT INTO TA_MENU (Clave) VALUES ('O''K')", "PC01", "ADMIN"}));
    const QStringList segunda = filas.back();
    EXPECT_EQ(segunda[0], "vq451mk");
    EXPECT_EQ(segunda[2], "-5");
    EXPECT_EQ(segunda[3], QString(250, ' '));
}

TEST_F(RegistrosAuditoria, FormatTextsOfStoredTimes) {
    // The same mm means month after dd and minute after hh, as in the stored 15/03/26 14:07.
    EXPECT_EQ(FormatoFechaHora(), "dd/mm/yy hh:mm");
    EXPECT_EQ(FormatoFecha(), "dd/mm/yy");
    EXPECT_EQ(FormatoHora(), "hh:mm");
}

}  // namespace
