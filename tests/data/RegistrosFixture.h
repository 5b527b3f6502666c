#pragma once

#include "App.h"
#include "Environ.h"
#include "FakeClock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vqtest {

// DbPrincipal open on a fresh copy of the small demo database for each test, as user ADMIN on
// computer PC01, program vq451mk, with a fixed clock and TEMP in a folder of the test.
class BaseDemoEscritura : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Rows of a query on the test's copy, each column as text ("<NULL>" for Null).
    std::vector<QStringList> Filas(const QString& sql) const;
    qint64 Cuenta(const QString& tabla) const;

    TempFolder carpeta;
    FakeClock reloj{QDateTime(QDate(2026, 3, 15), QTime(14, 7, 9))};
    vb::ScopedEnviron maquina{QStringLiteral("COMPUTERNAME"), QStringLiteral("PC01")};
    vb::ScopedEnviron temp{QStringLiteral("TEMP"), carpeta.path()};
    vb::ScopedApp app{
        vb::AppObject{carpeta.path(), QStringLiteral("vq451mk"), QStringLiteral("vq451mk"), {}, {}}};

private:
    static std::unique_ptr<TempFolder> plantilla_;
};

}  // namespace vqtest
