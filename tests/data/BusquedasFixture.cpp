#include "BusquedasFixture.h"

#include "DemoDatabase.h"
#include "SessionValues.h"
#include "SqliteBackend.h"

#include <QFile>

namespace busquedastest {

namespace {

const QString kBase = QStringLiteral("DEMO");

void AbrirPrincipal(const QString& carpeta, const QString& base) {
    DB_Dll& db = *DbPrincipal;
    db.gLogErr = carpeta + QStringLiteral("/TVERR.LOG");
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = base;
    db.gUsuario = base;
    db.gUserPassWord = base;
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(carpeta, base);
    db.Cnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

void Liberar() {
    LiberarBasesDeDatos();
    SSConfidencialidad = false;
}

QStringList ColumnaDe(DB_Dll& db, const QString& sql) {
    QStringList valores;
    auto rs = db.Cnn().Execute(sql);
    while (!rs->Eof()) {
        const vb::Variant v = rs->Fields(0).Value();
        valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rs->MoveNext();
    }
    return valores;
}

}  // namespace

std::unique_ptr<vqtest::TempFolder> DemoTest::original_;

void DemoTest::SetUpTestSuite() {
    original_ = std::make_unique<vqtest::TempFolder>();
    vq::demo::Options opciones;
    opciones.folder = original_->path();
    vq::demo::BuildDemoDatabases(opciones);
}

void DemoTest::TearDownTestSuite() {
    original_.reset();
}

void DemoTest::SetUp() {
    carpeta = std::make_unique<vqtest::TempFolder>();
    ASSERT_TRUE(
        QFile::copy(original_->file(QStringLiteral("DEMO.db")), carpeta->file(QStringLiteral("DEMO.db"))));
    AbrirPrincipal(carpeta->path(), kBase);
}

void DemoTest::TearDown() {
    Liberar();
}

void DemoTest::Ejecutar(const QString& sql) {
    db().Cnn().Execute(sql);
}

QStringList DemoTest::Columna(const QString& sql) {
    return ColumnaDe(db(), sql);
}

void DemoTest::ServidorCaido() {
    ASSERT_TRUE(
        QFile::rename(carpeta->file(QStringLiteral("DEMO.db")), carpeta->file(QStringLiteral("DEMO.fuera"))));
}

void DemoTest::ServidorVuelve() {
    ASSERT_TRUE(
        QFile::rename(carpeta->file(QStringLiteral("DEMO.fuera")), carpeta->file(QStringLiteral("DEMO.db"))));
}

void BaseVaciaTest::SetUp() {
    vb::sqlite::CreateDatabase(carpeta.path(), QStringLiteral("PRUEBA"));
    AbrirPrincipal(carpeta.path(), QStringLiteral("PRUEBA"));
}

void BaseVaciaTest::TearDown() {
    Liberar();
}

void BaseVaciaTest::Ejecutar(const QString& sql) {
    db().Cnn().Execute(sql);
}

QStringList BaseVaciaTest::Columna(const QString& sql) {
    return ColumnaDe(db(), sql);
}

}  // namespace busquedastest
