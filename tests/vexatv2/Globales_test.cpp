/*
 * Checks the life of the shared global objects: created on first use, released singly or together,
 * and created again when next used. These globals outlast a single test, so a test that needs a
 * known state has to set it itself.
 */
#include "Globales.h"
#include "ClsAplicacion.h"

#include <gtest/gtest.h>

namespace {

TEST(Globales, CreatedOnFirstUseAndFreshAfterRelease) {
    // Earlier tests may have left instances behind.
    LiberarGlobalesVexa();
    EXPECT_FALSE(gFunciones.Exists());
    EXPECT_EQ(gFunciones->RellenarTexto("ab", 3), "ab ");
    EXPECT_TRUE(gFunciones.Exists());
    ClsFunciones* first = &*gFunciones;
    EXPECT_EQ(&gFunciones.get(), first);  // one shared instance

    gFunciones.Release();
    EXPECT_FALSE(gFunciones.Exists());
    gFunciones->ContarPalabras("a b");
    EXPECT_TRUE(gFunciones.Exists());
}

TEST(Globales, ProgramEndReleasesAllFive) {
    gFunciones.get();
    gSistema.get();
    gIni.get();
    gControles.get();
    gAplicacion.get();
    LiberarGlobalesVexa();
    EXPECT_FALSE(gFunciones.Exists());
    EXPECT_FALSE(gSistema.Exists());
    EXPECT_FALSE(gIni.Exists());
    EXPECT_FALSE(gControles.Exists());
    EXPECT_FALSE(gAplicacion.Exists());
}

TEST(Globales, TheApplicationFolderOutlivesTheInstance) {
    gAplicacion->RutaAplicacion("/opt/vq");
    gAplicacion.Release();
    EXPECT_EQ(gAplicacion->RutaAplicacion(), "/opt/vq");
    // The folder survives Release, so it must be cleared by hand for later tests.
    gAplicacion->RutaAplicacion("");
}

}  // namespace
