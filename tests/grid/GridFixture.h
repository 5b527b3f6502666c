#pragma once

#include "DB_Dll.h"
#include "DialogScript.h"
#include "End.h"
#include "TempFolder.h"
#include "TvDbGrid.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

namespace gridtest {

// The movement list's statement as the query form builds it, up to its condition.
inline const QString kMovimientos = QStringLiteral(
    "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN [DEBE-HABER]='D' THEN "
    "IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS HABER,[DEBE-HABER],"
    "Importe,Detalle,Vencimiento,NroComprobanteBancario FROM MV_ASIENTOS  WHERE ");

// A copy of the demo database open in DbPrincipal as the administrator, a grid control on it and
// scripted dialogs. The global instances are released after each test.
class GridDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // First column of every row of a query run straight on the copy ("NULL" for Null).
    QStringList Columna(const QString& sql);
    qint64 Escalar(const QString& sql);
    void Ejecutar(const QString& sql);
    // The grid's column whose header is `titulo`; -1 when none.
    int ColumnaDe(const QString& titulo) const;

    std::unique_ptr<vqtest::TempFolder> carpeta;
    vqtest::DialogScript dialogos;
    vb::ScopedEndTrap fin;
    std::unique_ptr<TvDbGrid> grid;

private:
    static std::unique_ptr<vqtest::TempFolder> original_;
};

}  // namespace gridtest

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
