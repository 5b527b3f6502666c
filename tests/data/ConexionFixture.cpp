/*
 * Builds and clears the session state that the connection tests work on, with database files in a
 * temporary folder playing the server. SetUp copies the files, releases the data objects, fills
 * the globals and installs the pause hook; TearDown undoes this. Parametros points an object at
 * the folder and Abrir opens it, while renaming the files makes new connections fail until they
 * are renamed back.
 */
#include "ConexionFixture.h"

#include "Application.h"
#include "Connection.h"
#include "FormularioAcceso.h"
#include "SessionValues.h"
#include "frmReconectar.h"

#include <QDir>
#include <QFile>

namespace datatest {

namespace {
const QStringList kArchivos = {QStringLiteral("DEMO.db"), QStringLiteral("KS_WDJPRXZBMIQI.db")};
}

void ConexionTest::SetUp() {
    vqtest::EnsureApplication();
    carpeta = std::make_unique<vqtest::TempFolder>();
    // A failed copy returns from this function only; a derived SetUp that called it still runs on.
    for (const QString& archivo : kArchivos)
        ASSERT_TRUE(QFile::copy(QDir(Folder()).filePath(archivo), carpeta->file(archivo)));
    LiberarBasesDeDatos();
    UsuarioActual = QStringLiteral("ADMIN");
    ClaveUsuario.clear();
    TimeOutConsultas = 0;
    SSConfidencialidad = true;
    archivoLog = carpeta->file(QStringLiteral("TVERR.LOG"));
    DbPrincipal->gLogErr = archivoLog;
    SetPausaReconexion([this](int ms) {
        pausas.push_back(ms);
        // The size is read after the push, so the first pause is number 1.
        if (alPausar) alPausar(int(pausas.size()));
    });
}

void ConexionTest::TearDown() {
    DescargarReconectar();
    // Both hooks may hold references to the test object or its locals, so they are emptied before
    // those go away.
    SetPausaReconexion({});
    SetFormularioAcceso({});
    LiberarBasesDeDatos();
    UsuarioActual.clear();
}

QString ConexionTest::Servidor() const {
    return QStringLiteral("sqlite:") + carpeta->path();
}

void ConexionTest::Parametros(DB_Dll& db, const QString& base) const {
    db.gServidor = Servidor();
    db.gDBName = base;
    db.gUsuario = base;
    db.gUserPassWord = base;
}

void ConexionTest::Abrir(DB_Dll& db) const {
    Parametros(db);
    db.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag);
    ASSERT_EQ(db.gCnn->State(), vb::ado::adStateOpen);
}

void ConexionTest::ServidorCaido() {
    // Renaming closes no connection, so a test that needs the link gone also drops or closes it.
    for (const QString& archivo : kArchivos)
        ASSERT_TRUE(QFile::rename(carpeta->file(archivo), carpeta->file(archivo + QStringLiteral(".fuera"))));
}

void ConexionTest::ServidorVuelve() {
    // Works only after ServidorCaido; a second call in a row finds no renamed files and fails.
    for (const QString& archivo : kArchivos)
        ASSERT_TRUE(QFile::rename(carpeta->file(archivo + QStringLiteral(".fuera")), carpeta->file(archivo)));
}

QStringList ConexionTest::Columna(const QString& sql) const {
    vb::ado::Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=") + Servidor() + QStringLiteral(";Database=DEMO;"));
    auto rs = cn.Execute(sql);
    QStringList valores;
    while (!rs->Eof()) {
        const vb::Variant v = rs->Fields(0).Value();
        // A database null becomes the text NULL, which looks the same as a stored text NULL.
        valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rs->MoveNext();
    }
    return valores;
}

long NumeroDeError(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        // Only VbError is turned into a number; any other exception passes through to the caller.
        return e.Number;
    }
    return 0;
}

}  // namespace datatest
