/*
 * Gives every grid test a database of its own. The suite makes one demo folder, and each test
 * copies its DEMO.db into a new folder, opens that copy through DbPrincipal and puts a new grid on
 * it. Rows changed by one test are therefore not seen by the next.
 */
#include "GridFixture.h"

#include "Application.h"
#include "DemoDatabase.h"
#include "DemoFixture.h"
#include "DemoPrincipal.h"
#include "Globales.h"

#include <QFile>

namespace gridtest {

std::unique_ptr<vqtest::TempFolder> GridDemoTest::original_;

void GridDemoTest::SetUpTestSuite() {
    original_ = vqtest::CarpetaDemo();
}

void GridDemoTest::TearDownTestSuite() {
    original_.reset();
}

void GridDemoTest::SetUp() {
    vqtest::EnsureApplication();
    carpeta = std::make_unique<vqtest::TempFolder>();
    ASSERT_TRUE(
        QFile::copy(original_->file(QStringLiteral("DEMO.db")), carpeta->file(QStringLiteral("DEMO.db"))));
    DbPrincipal->gLogErr = carpeta->file(QStringLiteral("TVERR.LOG"));
    vqtest::AbrirDemoPrincipal(carpeta->path());
    grid = std::make_unique<TvDbGrid>();
    grid->resize(900, 500);
}

// The grid goes first, while the global database instances still exist.
void GridDemoTest::TearDown() {
    grid.reset();
    LiberarBasesDeDatos();
}

QStringList GridDemoTest::Columna(const QString& sql) {
    return vqtest::PrimeraColumna(*DbPrincipal, sql);
}

qint64 GridDemoTest::Escalar(const QString& sql) {
    auto rs = DbPrincipal->Cnn().Execute(sql);
    return rs->Fields(0).Value().toDouble();
}

void GridDemoTest::Ejecutar(const QString& sql) {
    DbPrincipal->Cnn().Execute(sql);
}

// Row 0 holds the headers; with a repeated title the leftmost column wins.
int GridDemoTest::ColumnaDe(const QString& titulo) const {
    for (int c = 0; c < grid->MSFlexGrid1->Cols(); ++c)
        if (grid->MSFlexGrid1->TextMatrix(0, c).compare(titulo, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

}  // namespace gridtest
