/*
 * Gives each database test a database of its own, open in DbPrincipal. For DemoTest the demo file
 * is made once per suite and copied for each test, so a test may change or move its copy;
 * BaseVaciaTest creates an empty database instead. Both open it once the file is in place and
 * release the global instances in TearDown, before their folder members are destroyed.
 */
#include "BusquedasFixture.h"

#include "DemoDatabase.h"
#include "DemoFixture.h"
#include "DemoPrincipal.h"
#include "SessionValues.h"
#include "SqliteBackend.h"

#include <QFile>

namespace busquedastest {

namespace {

const QString kBase = QStringLiteral("DEMO");

void AbrirPrincipal(const QString& carpeta, const QString& base) {
    // Set before the opening, so that errors logged from then on land in the test's folder.
    DbPrincipal->gLogErr = carpeta + QStringLiteral("/TVERR.LOG");
    vqtest::AbrirDemoPrincipal(carpeta, base);
}

void Liberar() {
    LiberarBasesDeDatos();
    SSConfidencialidad = false;
}

}  // namespace

std::unique_ptr<vqtest::TempFolder> DemoTest::original_;

void DemoTest::SetUpTestSuite() {
    original_ = vqtest::CarpetaDemo();
}

void DemoTest::TearDownTestSuite() {
    original_.reset();
}

void DemoTest::SetUp() {
    carpeta = std::make_unique<vqtest::TempFolder>();
    // gtest skips the test body after a fatal failure here, so no test runs without its copy.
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
    return vqtest::PrimeraColumna(db(), sql);
}

void DemoTest::ServidorCaido() {
    // Just the file moves; a test that needs the link broken as well drops the connection itself.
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
    return vqtest::PrimeraColumna(db(), sql);
}

}  // namespace busquedastest
