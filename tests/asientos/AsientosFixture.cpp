/*
 * Opens the demo database around each test, and keeps in memory the grid that an entry is written
 * to.
 */
#include "AsientosFixture.h"

#include "Application.h"
#include "DemoPrincipal.h"
#include "Recordset.h"
#include "SessionValues.h"

namespace asientostest {

void DemoAsientosTest::SetUp() {
    vqtest::EnsureApplication();
    vqtest::AbrirDemoPrincipal(Folder());
}

void DemoAsientosTest::TearDown() {
    LiberarBasesDeDatos();
}

QStringList DemoAsientosTest::Columna(const QString& sql) {
    return vqtest::PrimeraColumna(*DbPrincipal, sql);
}

void AsientoEnMemoria::InicializaGrid() {
    // One blank row stays under the headings, so a grid with no entry has two rows.
    filas = {QStringList(std::begin(kTitulosAsiento), std::end(kTitulosAsiento)),
             QStringList{QString(), QString(), QString(), QString()}};
}

void AsientoEnMemoria::SetRows(int rows) {
    // Existing rows keep their text; added ones get four blank cells, one per heading.
    filas.resize(size_t(rows), QStringList{QString(), QString(), QString(), QString()});
}

void AsientoEnMemoria::SetTextMatrix(int row, int col, const QString& text) {
    // SetRows must have made the row first, since at() throws beyond the end.
    filas.at(size_t(row))[col] = text;
}

}  // namespace asientostest
