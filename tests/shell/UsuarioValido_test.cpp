/*
 * Checks the login rule against a small users table: which name and password are accepted, and
 * what the call leaves in UsuarioActual, EsAdministrador and the main connection's gEsAdmin. Each
 * test starts from an empty table and adds its own rows. An earlier successful validation is
 * remembered for the start-up and changes later answers, so the order of the calls within a test
 * matters.
 */
#include "UsuarioValido.h"

#include "ClsFunciones.h"
#include "SesionFixture.h"

namespace sesiontest {
namespace {

class UsuarioValidoTest : public SesionTest {
protected:
    void SetUp() override {
        SesionTest::SetUp();
        EsquemaSesion("EMPRESA");
        AbrirPrincipal("EMPRESA");
    }
    // Writes a row past the program's own classes, with the password encrypted as the login
    // expects to find it.
    void Usuario(const QString& nombre, const QString& sistema, const QString& clave,
                 const QString& administrador) {
        // The text NULL goes in without quotes and becomes a real NULL; other flags, the empty one
        // included, are stored as text.
        const QString admin = administrador == "NULL" ? administrador : "'" + administrador + "'";
        // A copy is needed because replace changes the string it is called on; it doubles the
        // quote in O'Brien.
        QString n = nombre;
        Sql("EMPRESA", {"INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) VALUES ('" +
                        n.replace("'", "''") + "', '" + sistema + "', '" + ClsFunciones().Encriptar(clave) +
                        "', " + admin + ")"});
    }
};

TEST_F(UsuarioValidoTest, PasswordsAndAdministratorFlags) {
    Usuario("ANA", "vq451mk", "Secreta", "1");
    Usuario("LUIS", "VEXA", "luis", "0");
    Usuario("NULO", "vq451mk", "nulo", "NULL");
    Usuario("VACIO", "vq451mk", "vacio", "");
    Usuario("PALABRA", "vq451mk", "p", "True");
    Usuario("RARO", "vq451mk", "r", "quizas");
    Usuario("OTRO", "KORMEL", "otro", "1");
    Usuario("O'Brien", "vq451mk", "ob", "-1");
    struct Caso {
        const char* usuario;
        const char* clave;
        bool valido;
        bool admin;
        const char* actual;  // UsuarioActual afterwards
    };
    // The current user changes once a row is found, even if the password is wrong; with no row it
    // stays "previo".
    const Caso casos[] = {
        {"ANA", "Secreta", true, true, "ANA"},
        {"ana", "SECRETA", true, true, "ana"},  // case-insensitive user and password
        {" ANA ", "secreta", true, true, " ANA "},
        {"ANA", "otra", false, false, "ANA"},  // a wrong password never gives the row's flag
        {"LUIS", "luis", true, false, "LUIS"},
        {"NULO", "nulo", true, false, "NULO"},  // NULL is not an administrator
        {"VACIO", "vacio", true, false, "VACIO"},
        {"PALABRA", "p", true, true, "PALABRA"},
        {"RARO", "r", true, false, "RARO"},
        {"OTRO", "otro", false, false, "previo"},  // rows of another system are not this user
        {"NADIE", "x", false, false, "previo"},
        {"O'Brien", "ob", true, true, "O'Brien"},
        {"x' OR '1'='1", "x", false, false, "previo"},
    };
    for (const Caso& c : casos) {
        // The flags start as true, so a false afterwards was set by this call and not left over.
        UsuarioActual = "previo";
        EsAdministrador = true;
        DbPrincipal->gEsAdmin = true;
        EXPECT_EQ(UsuarioValido(c.usuario, c.clave), c.valido) << c.usuario;
        EXPECT_EQ(EsAdministrador, c.admin) << c.usuario;
        EXPECT_EQ(DbPrincipal->gEsAdmin, c.admin) << c.usuario;
        EXPECT_EQ(UsuarioActual, QString(c.actual)) << c.usuario;
    }
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(UsuarioValidoTest, TheDatabaseNameIsTheSuitesOwnLoginWithoutAdministratorsRights) {
    Usuario("ANA", "vq451mk", "Secreta", "1");
    // Whatever the flags held, the name alone opens no administrator's session.
    OlvidarValidacion();
    // Both flags are raised on purpose: logging in with the database name must lower them.
    EsAdministrador = true;
    DbPrincipal->gEsAdmin = true;
    EXPECT_TRUE(UsuarioValido("empresa", "cualquiera"));
    EXPECT_EQ(UsuarioActual, "empresa");
    EXPECT_FALSE(EsAdministrador);
    EXPECT_FALSE(DbPrincipal->gEsAdmin);

    // A wrong password first, then the name: still no administrator.
    EXPECT_FALSE(UsuarioValido("ANA", "mal"));
    EXPECT_TRUE(UsuarioValido("EMPRESA", "x"));
    EXPECT_FALSE(DbPrincipal->gEsAdmin);

    // After a validation that succeeded in this start-up, the name keeps its flags; no query runs.
    EXPECT_TRUE(UsuarioValido("ANA", "secreta"));
    // With the table gone, a query would fail, so the next success can only come from the
    // remembered validation.
    Sql("EMPRESA", {"DROP TABLE TA_USUARIOS"});
    EXPECT_TRUE(UsuarioValido("Empresa", "x"));
    EXPECT_TRUE(EsAdministrador);
    EXPECT_TRUE(DbPrincipal->gEsAdmin);
    EXPECT_EQ(UsuarioActual, "Empresa");
}

TEST_F(UsuarioValidoTest, UnderKormelOnlyKormelRowsCount) {
    Usuario("OTRO", "KORMEL", "otro", "1");
    Usuario("ANA", "vq451mk", "a", "1");
    // Copies the current application and changes just the program name, which decides the system
    // whose rows count.
    vb::AppObject app = vb::App();
    app.EXEName = "Kormel";
    vb::ScopedApp kormel(app);
    EXPECT_TRUE(UsuarioValido("OTRO", "otro"));
    EXPECT_FALSE(UsuarioValido("ANA", "a"));
}

TEST_F(UsuarioValidoTest, AStoredTextThatIsNoPasswordMatchesNothing) {
    Sql("EMPRESA",
        {"INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) VALUES ('ANA', 'VEXA', "
         "'plain', '1')"});
    // The stored text is not an encrypted password, so typing that same text must not match it.
    EXPECT_FALSE(UsuarioValido("ANA", "plain"));
    EXPECT_FALSE(EsAdministrador);
}

}  // namespace
}  // namespace sesiontest
