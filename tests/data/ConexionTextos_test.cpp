/*
 * Exercises how DB_Dll turns its fields into an ADO connection string and what state it leaves
 * when an opening fails, succeeds or is cancelled. Server openings go through OpenServerADODB and
 * are checked in gConnString, gProveedor and gOpenFlag; Access openings go through OpenLocalADODB
 * and are checked on gCnn itself. The fields must be filled before the call, because the text is
 * built from them during it. Dialogs and the login form are answered by a script, a declining
 * service or a callback, so no test waits for a user.
 */
#include "ConexionFixture.h"
#include "FormularioAcceso.h"
#include "SessionValues.h"

#include <gtest/gtest.h>

using datatest::ConexionTest;

namespace {

// A server that refuses at once (loopback, port 1): the opening fails and the built text stays in
// gConnString.
void Intentar(DB_Dll& db) {
    // The empty text makes the class build one from its fields, and the first false keeps the
    // login form closed.
    db.OpenServerADODB(false, 3, QString(), false, false);
}

// Answers every dialog with its declining answer, for failures whose dialog depends on the
// platform's Jet support.
class Declinar : public vb::DialogService {
public:
    // Installs itself on construction and keeps the service it displaced, which the destructor
    // puts back. Nested instances must therefore end in reverse order of creation.
    Declinar() : previo_(vb::SetDialogs(this)) {}
    ~Declinar() override { vb::SetDialogs(previo_); }
    QStringList mostrados;

protected:
    int ShowMsgBox(const QString& prompt, int style, const QString&) override {
        mostrados << prompt;
        // The declining button depends on the box's buttons, so it is taken from the style instead
        // of being fixed.
        return vb::MsgBoxStyle::Parse(style).cancelAnswer;
    }
    QString ShowInputBox(const QString& prompt, const QString&, const QString&) override {
        mostrados << prompt;
        // An empty string is what a cancelled InputBox gives back, so the caller sees a refusal.
        return {};
    }
    QString ShowOpenFile(const QString& title, const QString&, const QString&) override {
        mostrados << title;
        return {};
    }

private:
    vb::DialogService* previo_;
};

}  // namespace

TEST_F(ConexionTest, ProviderNames) {
    DB_Dll db;
    EXPECT_EQ(db.pSQLOLEDB(), QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(db.pJETOLEDB40(), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(db.pJETOLEDB35(), QStringLiteral("Microsoft.Jet.OLEDB.3.51"));
}

TEST_F(ConexionTest, ServerTextsAreBuiltExactly) {
    struct Caso {
        const char* servidor;
        const char* proveedor;
        const char* extendido;
        const char* clave;
        // Compared whole, so the blank in "Database =" and the closing semicolon are part of what
        // is checked.
        const char* esperado;
    };
    // The third row puts the time-out in the password: the search covers the whole text, so even
    // there it keeps "Connect Timeout=5" from being added.
    const Caso casos[] = {
        {"127.0.0.1,1", "", "", "P",
         "PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =DB;UId=U;Pwd=P;Connect Timeout=5;"},
        // An explicit provider stays in gProveedor but the text still names SQLOLEDB.
        {"127.0.0.1,1", "MSDASQL", "Application Name=vq;", "P",
         "PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =DB;UId=U;Pwd=P;Connect Timeout=5;Application "
         "Name=vq;"},
        // A time-out already in the text is not added again (whatever its letter case).
        {"127.0.0.1,1", "", "", "connect timeout=9",
         "PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =DB;UId=U;Pwd=connect timeout=9;"},
        // "#" anywhere chooses Oracle: the data source is the database; no server, no gExtended.
        {"ORA#", "", "X=1;", "P", "Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=U;Password=P;"},
        {"#ora", "", "", "P", "Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=U;Password=P;"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // A new object for each row, because the opening writes into gProveedor and gConnString
        // and the next row must not start from those values.
        DB_Dll db;
        db.gServidor = QString::fromUtf8(c.servidor);
        db.gProveedor = QString::fromUtf8(c.proveedor);
        db.gExtended = QString::fromUtf8(c.extendido);
        db.gDBName = QStringLiteral("DB");
        db.gUsuario = QStringLiteral("U");
        db.gUserPassWord = QString::fromUtf8(c.clave);
        Intentar(db);
        EXPECT_EQ(db.gConnString, QString::fromUtf8(c.esperado));
        // An empty provider is filled in as SQLOLEDB and a given one is kept. This holds for the
        // "#" rows too: their text names OraOLEDB.Oracle.1 while gProveedor ends as SQLOLEDB.
        EXPECT_EQ(db.gProveedor, *c.proveedor ? QString::fromUtf8(c.proveedor) : QStringLiteral("SQLOLEDB"));
        EXPECT_FALSE(db.gOpenFlag);
    }
}

TEST_F(ConexionTest, JetTextsForBothProviders) {
    // Whatever the failure to open says (no Jet provider, or no such file), it is declined.
    Declinar declinar;
    for (const QString& proveedor :
         {QStringLiteral("Microsoft.Jet.OLEDB.4.0"), QStringLiteral("Microsoft.Jet.OLEDB.3.51")}) {
        SCOPED_TRACE(proveedor.toStdString());
        DB_Dll db;
        db.gProveedor = proveedor;
        // The file is named but not created here, so the opening has to fail with either provider.
        const QString archivo = carpeta->file(QStringLiteral("vq.mdb"));
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("Admin");
        db.gUserPassWord = QStringLiteral("x");
        db.gExtended = QStringLiteral("Mode=Read;");
        // The second and third arguments are the keys under which the credentials are written:
        // "User ID" with gUsuario "Admin" gives "User ID=Admin;". gExtended follows them at the
        // end.
        db.OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
        EXPECT_EQ(db.gCnn->ConnectionString(), QStringLiteral("PROVIDER=") + proveedor +
                                                   QStringLiteral(";Data Source =") + archivo +
                                                   QStringLiteral(";User ID=Admin;Password=x;Mode=Read;"));
        EXPECT_NE(db.gCnn->State(), vb::ado::adStateOpen);
    }
    // Which dialogs appear, and how many, varies with the platform, so the test asks for at least
    // one over both providers.
    EXPECT_FALSE(declinar.mostrados.isEmpty());
}

TEST_F(ConexionTest, AMissingAccessFileIsAskedForAgain) {
    DB_Dll db;
    db.gProveedor = db.pJETOLEDB40();
    db.gDBName = carpeta->file(QStringLiteral("uno.mdb"));
    const QString otro = carpeta->file(QStringLiteral("otro.mdb"));
    // Expectations are met in order: uno.mdb is missing, so the first dialog supplies otro.mdb;
    // that one is missing too, which brings up the second.
    dialogos.ExpectOpenFile(QStringLiteral("Buscar Base de Datos")).Answer(otro);
    dialogos.ExpectOpenFile(QStringLiteral("Buscar Base de Datos")).Cancel();
    // gUsuario and gUserPassWord are left empty, yet both keys still appear in the text, as "User
    // ID=;Password=;".
    db.OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
    // The second file was tried too; the cancelled dialog ended the attempts.
    EXPECT_EQ(db.gCnn->ConnectionString(), QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =") +
                                               otro + QStringLiteral(";User ID=;Password=;"));
    EXPECT_NE(db.gCnn->State(), vb::ado::adStateOpen);
}

TEST_F(ConexionTest, LocalOpeningAsksForTheFileWhenNoneIsNamed) {
    DB_Dll db;
    db.gProveedor = db.pJETOLEDB40();
    dialogos.ExpectOpenFile(QStringLiteral("Buscar Base de Datos")).Cancel();
    db.OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
    // A connection that was not created and one that is closed are both accepted; what matters is
    // that none is open.
    EXPECT_FALSE(db.gCnn && db.gCnn->State() == vb::ado::adStateOpen);
    // Fatal on purpose, since the next line reads element 0.
    ASSERT_EQ(dialogos.Shown().size(), 1u);
    EXPECT_EQ(dialogos.Shown()[0].filter, QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
}

TEST_F(ConexionTest, AGivenTextIsUsedVerbatimUnlessTheLoginFormIsAsked) {
    // The time-out of 30 differs from the 5 of a built text, so a text that had been rebuilt would
    // not match.
    const QString propio = QStringLiteral("Provider=SQLOLEDB;Server=") + Servidor() +
                           QStringLiteral(";Database=DEMO;Connect Timeout=30;");
    DB_Dll db;
    db.OpenServerADODB(false, 3, propio, false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gConnString, propio);
    EXPECT_EQ(db.gCnn->ConnectionString(), propio);

    // With the form, its answers replace the given text.
    DatosFormularioAcceso mostrados;
    // Plays the user: it copies what the form was offered before changing anything, then replaces
    // server and database and accepts. The user and password stay as offered.
    SetFormularioAcceso([&](DatosFormularioAcceso& d) {
        mostrados = d;
        d.TxtServidor = Servidor();
        d.TxtDbName = QStringLiteral("DEMO");
        d.Aceptar = true;
    });
    // These two prefill the form's user and password, while gServidor and gDBName prefill its
    // server and database.
    UsuarioActual = QStringLiteral("OPERADOR");
    ClaveUsuario = QStringLiteral("operador");
    DB_Dll otra;
    otra.gServidor = QStringLiteral("antes");
    otra.gDBName = QStringLiteral("BASE");
    otra.OpenServerADODB(true, 3, propio, false, false);
    EXPECT_EQ(mostrados.TxtServidor, QStringLiteral("antes"));
    EXPECT_EQ(mostrados.TxtDbName, QStringLiteral("BASE"));
    EXPECT_EQ(mostrados.TxtUserId, QStringLiteral("OPERADOR"));
    EXPECT_EQ(mostrados.TxtUserPassword, QStringLiteral("operador"));
    // Index 0 is the SQL Server choice; the Oracle test sets 1.
    EXPECT_EQ(mostrados.CboPlataformaDB, 0);
    EXPECT_TRUE(otra.gOpenFlag);
    EXPECT_EQ(otra.gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=") + Servidor() +
                                    QStringLiteral(";Database =DEMO;UId=DEMO;Pwd=DEMO;Connect Timeout=5;"));
    // The form was offered OPERADOR, but with both closing arguments false the database name
    // serves as user and password: DEMO for each.
    EXPECT_EQ(otra.gUsuario, QStringLiteral("DEMO"));
    EXPECT_EQ(otra.gUserPassWord, QStringLiteral("DEMO"));
}

TEST_F(ConexionTest, CancellingTheLoginFormOpensNothing) {
    SetFormularioAcceso([](DatosFormularioAcceso& d) { d.Aceptar = false; });
    DB_Dll db;
    Parametros(db);
    db.OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_FALSE(db.gCnn && db.gCnn->State() == vb::ado::adStateOpen);
}

TEST_F(ConexionTest, ChoosingOracleOnTheFormMarksTheServerOnce) {
    SetFormularioAcceso([](DatosFormularioAcceso& d) {
        d.CboPlataformaDB = 1;
        d.Aceptar = true;
    });
    // "ORA" gains the mark and "ORA#" keeps its single one, so opening again through the form does
    // not turn the name into "ORA##".
    for (const char* servidor : {"ORA", "ORA#"}) {
        DB_Dll db;
        db.gServidor = QString::fromUtf8(servidor);
        db.gDBName = QStringLiteral("XE");
        db.OpenServerADODB(true, 3, QString(), false, false);
        EXPECT_EQ(db.gServidor, QStringLiteral("ORA#"));
        // Choosing Oracle on the form changes gProveedor as well, unlike a "#" typed in gServidor,
        // which leaves SQLOLEDB there.
        EXPECT_EQ(db.gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
        EXPECT_EQ(db.gConnString,
                  QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=XE;Password=XE;"));
    }
}
