#pragma once

#include "DB_Dll.h"
#include "DemoFixture.h"
#include "DetalleAsiento.h"
#include "DialogScript.h"
#include "End.h"

#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

namespace asientostest {

// The small demo database (built once per test program), open in DbPrincipal as the
// administrator; dialogs scripted, End trapped. Tests only read it.
class DemoAsientosTest : public vqtest::DemoDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // First column of every row, through the program's connection ("NULL" for Null).
    QStringList Columna(const QString& sql);

    vqtest::DialogScript dialogos;
    vb::ScopedEndTrap fin;
};

// An entry shown into plain memory.
struct AsientoEnMemoria : DestinoAsiento {
    std::vector<QStringList> filas;  // row 0: headings
    QString encabezado = QStringLiteral("<anterior>");
    QString libroIVA = QStringLiteral("<anterior>");

    void InicializaGrid() override;
    int Rows() const override { return int(filas.size()); }
    void SetRows(int rows) override;
    void SetTextMatrix(int row, int col, const QString& text) override;
    void SetEncabezado(const QString& texto) override { encabezado = texto; }
    void SetLibroIVA(const QString& texto) override { libroIVA = texto; }
};

}  // namespace asientostest

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
