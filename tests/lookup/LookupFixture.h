#pragma once

#include "App.h"
#include "DB_Dll.h"
#include "DialogScript.h"
#include "End.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

namespace lookuptest {

// A copy of the demo database open in DbPrincipal as the administrator, an application folder of
// the test's own (where CONSULTAS.TVX and CONSULTASLEN.TVX live), scripted dialogs, End trapped;
// the lookup controller and the settings start afresh.
class LookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Ejecutar(const QString& sql);
    QStringList Columna(const QString& sql);
    // A row of TA_CONFIGURACION in group DATOS.
    void PonerCfg(const QString& clave, const QString& valor);

    QString Carpeta() const { return carpeta->path(); }
    QString Consultas() const { return carpeta->file(QStringLiteral("consultas.tvx")); }
    QString Anchos() const { return carpeta->file(QStringLiteral("CONSULTASLEN.TVX")); }
    // The start-up's part: the default definitions written and the controller pointed at them.
    void DefinicionesDefault();
    // The list dialog the next lookup shows is handed to `accion`, which must hide it.
    void AlMostrarLista(std::function<void(Lib_FrmCons3&)> accion);
    void AlMostrarArbol(std::function<void(Lib_FrmCons3Tree&)> accion);

    std::unique_ptr<vqtest::TempFolder> carpeta;
    std::unique_ptr<vb::ScopedApp> app;
    vqtest::DialogScript dialogos;
    vb::ScopedEndTrap fin;

private:
    static std::unique_ptr<vqtest::TempFolder> original_;
};

QByteArray LeerBytes(const QString& file);
void EscribirBytes(const QString& file, const QByteArray& bytes);

// Row i (1-based) of a list as "text|sub1|sub2...".
QString Fila(vb::ListView& lista, int i);

}  // namespace lookuptest

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
