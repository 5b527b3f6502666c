#pragma once

#include "App.h"
#include "Application.h"
#include "BasesRegistradas.h"
#include "DB_Dll.h"
#include "DialogScript.h"
#include "Environ.h"
#include "Globales.h"
#include "SessionValues.h"
#include "SqliteBackend.h"
#include "TempFolder.h"
#include "frmAcceso.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <memory>

namespace shelltest {

inline QByteArray LeerBytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void EscribirBytes(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An application folder of its own, a Windows user, a desktop folder and scripted dialogs; the
// session values, the main database object and the login form start afresh.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        vb::AppObject app;
        app.Path = carpeta.path();
        app.EXEName = QStringLiteral("consulta");
        app.Title = QStringLiteral("Consulta de Asientos");
        scopedApp = std::make_unique<vb::ScopedApp>(app);
        usuario = std::make_unique<vb::ScopedEnviron>(QStringLiteral("USERNAME"), QStringLiteral("ana"));
        escritorio = std::make_unique<vb::ScopedEnviron>(QStringLiteral("XDG_DESKTOP_DIR"),
                                                         carpeta.file(QStringLiteral("Escritorio")));
        OlvidarRutaBases();
        DbPrincipal.Release();
        UsuarioActual.clear();
        ClaveUsuario.clear();
    }
    void TearDown() override {
        DescargarAcceso();
        DbPrincipal.Release();
        OlvidarRutaBases();
    }

    QString Bases() const { return carpeta.file(QStringLiteral("BASES.TXT")); }
    // A folder the embedded engine serves, holding an empty database of that name.
    QString ServidorConBase(const QString& base) {
        vb::sqlite::CreateDatabase(carpeta.file(QStringLiteral("datos")), base);
        return QStringLiteral("sqlite:") + carpeta.file(QStringLiteral("datos"));
    }

    vqtest::TempFolder carpeta;
    std::unique_ptr<vb::ScopedApp> scopedApp;
    std::unique_ptr<vb::ScopedEnviron> usuario;
    std::unique_ptr<vb::ScopedEnviron> escritorio;
    vqtest::DialogScript script;
};

}  // namespace shelltest
