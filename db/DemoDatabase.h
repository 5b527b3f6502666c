#pragma once

#include <QString>
#include <QtGlobal>

namespace vq::demo {

// Name of the demo's main database: the file "<folder>/DEMO.db". As everywhere in the suite,
// the database name is also its login user and password.
inline constexpr const char* kBaseDemo = "DEMO";
// The statistics database beside it.
inline constexpr const char* kBaseEstadisticas = "KS_WDJPRXZBMIQI";
// The account with the most journal lines (Deudores por ventas).
inline constexpr const char* kCuentaMasMovida = "11301";

struct Options {
    QString folder;
    qint64 movimientos = 20000;  // journal lines (MV_ASIENTOS rows), at least 2
    quint32 seed = 1;
};

// Writes <folder>/DEMO.db and <folder>/KS_WDJPRXZBMIQI.db, replacing earlier copies only once
// both are complete. The same options always give the same content. Throws DemoError.
void BuildDemoDatabases(const Options& options);

// Connection text of the embedded engine for a database of `folder`.
QString TextoDeConexion(const QString& folder, const QString& database);

}  // namespace vq::demo
