#include "AsientosFixture.h"

#include "Application.h"
#include "DemoDatabase.h"
#include "Recordset.h"
#include "SessionValues.h"

namespace asientostest {

void DemoAsientosTest::SetUp() {
    vqtest::EnsureApplication();
    DB_Dll& db = *DbPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + Folder();
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("DEMO");
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(Folder(), QStringLiteral("DEMO"));
    db.Cnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

void DemoAsientosTest::TearDown() {
    LiberarBasesDeDatos();
}

QStringList DemoAsientosTest::Columna(const QString& sql) {
    QStringList valores;
    auto rs = DbPrincipal->Cnn().Execute(sql);
    while (!rs->Eof()) {
        const vb::Variant v = rs->Fields(0).Value();
        valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rs->MoveNext();
    }
    return valores;
}

void AsientoEnMemoria::InicializaGrid() {
    filas = {QStringList(std::begin(kTitulosAsiento), std::end(kTitulosAsiento)),
             QStringList{QString(), QString(), QString(), QString()}};
}

void AsientoEnMemoria::SetRows(int rows) {
    filas.resize(size_t(rows), QStringList{QString(), QString(), QString(), QString()});
}

void AsientoEnMemoria::SetTextMatrix(int row, int col, const QString& text) {
    filas.at(size_t(row))[col] = text;
}

}  // namespace asientostest
