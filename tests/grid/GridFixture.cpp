#include "GridFixture.h"

#include "Application.h"
#include "DemoDatabase.h"
#include "Globales.h"

#include <QFile>

namespace gridtest {

std::unique_ptr<vqtest::TempFolder> GridDemoTest::original_;

void GridDemoTest::SetUpTestSuite() {
    original_ = std::make_unique<vqtest::TempFolder>();
    vq::demo::Options opciones;
    opciones.folder = original_->path();
    vq::demo::BuildDemoDatabases(opciones);
}

void GridDemoTest::TearDownTestSuite() {
    original_.reset();
}

void GridDemoTest::SetUp() {
    vqtest::EnsureApplication();
    carpeta = std::make_unique<vqtest::TempFolder>();
    ASSERT_TRUE(
        QFile::copy(original_->file(QStringLiteral("DEMO.db")), carpeta->file(QStringLiteral("DEMO.db"))));
    DB_Dll& db = *DbPrincipal;
    db.gLogErr = carpeta->file(QStringLiteral("TVERR.LOG"));
    db.gServidor = QStringLiteral("sqlite:") + carpeta->path();
    db.gDBName = QStringLiteral("DEMO");
    db.gUsuario = QStringLiteral("DEMO");
    db.gUserPassWord = QStringLiteral("DEMO");
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(carpeta->path(), QStringLiteral("DEMO"));
    db.Cnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
    grid = std::make_unique<TvDbGrid>();
    grid->resize(900, 500);
}

void GridDemoTest::TearDown() {
    grid.reset();
    LiberarBasesDeDatos();
}

QStringList GridDemoTest::Columna(const QString& sql) {
    QStringList valores;
    auto rs = DbPrincipal->Cnn().Execute(sql);
    while (!rs->Eof()) {
        const vb::Variant v = rs->Fields(0).Value();
        valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rs->MoveNext();
    }
    return valores;
}

qint64 GridDemoTest::Escalar(const QString& sql) {
    auto rs = DbPrincipal->Cnn().Execute(sql);
    return rs->Fields(0).Value().toDouble();
}

void GridDemoTest::Ejecutar(const QString& sql) {
    DbPrincipal->Cnn().Execute(sql);
}

int GridDemoTest::ColumnaDe(const QString& titulo) const {
    for (int c = 0; c < grid->MSFlexGrid1->Cols(); ++c)
        if (grid->MSFlexGrid1->TextMatrix(0, c).compare(titulo, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

}  // namespace gridtest
