/*
 * Opens the shared DbPrincipal on a demo database by filling its fields and opening its connection
 * directly, and reads a query's first column as text.
 */
#include "DemoPrincipal.h"

#include "DemoDatabase.h"

namespace vqtest {

void AbrirDemoPrincipal(const QString& carpeta, const QString& base) {
    DB_Dll& db = *DbPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = base;
    db.gUsuario = base;
    db.gUserPassWord = base;
    db.gProveedor = db.pSQLOLEDB();
    db.gConnString = vq::demo::TextoDeConexion(carpeta, base);
    db.Cnn().Open(db.gConnString);
    // Cnn().Open bypasses OpenServerADODB, so the flag which that routine raises is set by hand,
    // once Open has returned.
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

QStringList PrimeraColumna(DB_Dll& db, const QString& sql) {
    QStringList valores;
    auto rs = db.Cnn().Execute(sql);
    while (!rs->Eof()) {
        const vb::Variant v = rs->Fields(0).Value();
        valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rs->MoveNext();
    }
    return valores;
}

}  // namespace vqtest
