#pragma once

#include "DB_Dll.h"
#include "DemoFixture.h"
#include "DialogScript.h"
#include "End.h"
#include "TempFolder.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace datatest {

// A copy of the demo databases in a folder of the test's own, so a test may write to it or take
// the "server" away; the data-class globals are fresh, dialogs are scripted, End is trapped and
// the reconnect dialog's pause is recorded instead of slept.
class ConexionTest : public vqtest::DemoDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Servidor() const;  // "sqlite:" and the folder
    // Server, database and its login (the database name as user and password) on `db`.
    void Parametros(DB_Dll& db, const QString& base = QStringLiteral("DEMO")) const;
    // Opens `db` on the copy without the login form and without the administrator check.
    void Abrir(DB_Dll& db) const;

    // The server goes away (its database files leave the folder) and comes back.
    void ServidorCaido();
    void ServidorVuelve();

    // First column of a query run straight on the copy.
    QStringList Columna(const QString& sql) const;

    // The reconnect dialog's pauses (milliseconds each); `alPausar` runs in each one, with the
    // pause's 1-based number.
    std::vector<int> pausas;
    std::function<void(int numero)> alPausar;

    std::unique_ptr<vqtest::TempFolder> carpeta;
    QString archivoLog;  // gLogErr of DbPrincipal
    vqtest::DialogScript dialogos;
    vb::ScopedEndTrap fin;
};

// Runs `f` and returns the error number it raised (0 when none).
long NumeroDeError(const std::function<void()>& f);

}  // namespace datatest
