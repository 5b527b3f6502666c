#pragma once

#include "App.h"
#include "Application.h"
#include "Environ.h"
#include "ModUtilTvBar.h"
#include "TempFolder.h"
#include "UtilTv.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <optional>

namespace bartest {

constexpr qint32 rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

// A program folder of its own (where vq451mk.ini is looked for), a pinned user, computer and
// database, and an empty command line.
class BarTest : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        vb::AppObject a = vb::App();
        a.Path = carpeta.path();
        a.Command.clear();
        app.emplace(a);
        SetLectorEstiloBiblioteca({});
    }
    void TearDown() override { SetLectorEstiloBiblioteca({}); }

    void Ini(const QByteArray& texto) const { Escribir(carpeta.file(QStringLiteral("vq451mk.ini")), texto); }
    static void Escribir(const QString& ruta, const QByteArray& bytes) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void LineaComando(const QString& linea) {
        vb::AppObject a = vb::App();
        a.Command = linea;
        app.emplace(a);
    }
    // The external library missing: its reading fails.
    static void SinBiblioteca() {
        SetLectorEstiloBiblioteca([](const QString&, const QString&, const QString&,
                                     const QString&) -> QString { throw vb::VbError(429); });
    }

    vqtest::TempFolder carpeta;
    std::optional<vb::ScopedApp> app;
    vb::ScopedEnviron usuario{QStringLiteral("USERNAME"), QStringLiteral("juan")};
    vb::ScopedEnviron maquina{QStringLiteral("COMPUTERNAME"), QStringLiteral("PC1")};
    vb::ScopedEnviron zrp{QStringLiteral("ZRP_DBNAME"), QString()};
    vb::ScopedEnviron gdb{QStringLiteral("GDBNAME"), QString()};
    vb::ScopedEnviron db{QStringLiteral("DBNAME"), QString()};
};

// A bar of 70 by 700 pixels with the properties of a new control.
class BarraTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        bar.emplace();
        bar->resize(70, 700);
        bar->InitProperties();
    }

    std::optional<UtilTv> bar;
};

}  // namespace bartest
