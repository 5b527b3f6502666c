#pragma once

#include "DB_Dll.h"
#include "DialogScript.h"
#include "End.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

namespace busquedastest {

// A copy of the demo database in a folder of the test's own, open in DbPrincipal as the
// administrator; dialogs are scripted and End is trapped. The global instances are released and
// the confidentiality setting switched off after each test.
class DemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    DB_Dll& db() { return *DbPrincipal; }
    // Runs a statement straight on the copy, past the data class.
    void Ejecutar(const QString& sql);
    // First column of every row of a query run straight on the copy ("NULL" for Null).
    QStringList Columna(const QString& sql);

    // The "server" goes away (the database file leaves the folder) and comes back.
    void ServidorCaido();
    void ServidorVuelve();

    std::unique_ptr<vqtest::TempFolder> carpeta;
    vqtest::DialogScript dialogos;
    vb::ScopedEndTrap fin;

private:
    static std::unique_ptr<vqtest::TempFolder> original_;
};

// A database of the test's own, created empty and open in DbPrincipal as the administrator.
class BaseVaciaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DB_Dll& db() { return *DbPrincipal; }
    void Ejecutar(const QString& sql);
    QStringList Columna(const QString& sql);

    vqtest::TempFolder carpeta;
    vqtest::DialogScript dialogos;
    vb::ScopedEndTrap fin;
};

}  // namespace busquedastest

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
