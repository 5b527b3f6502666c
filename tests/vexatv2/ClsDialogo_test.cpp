/*
 * Runs ClsDialogo against a scripted file dialog that first answers with a path and then cancels,
 * and checks what the object keeps after each.
 */
#include "ClsDialogo.h"
#include "DialogScript.h"

#include <gtest/gtest.h>

namespace {

TEST(ClsDialogo, OpenFileWithTitleAndFilter) {
    vqtest::DialogScript script;
    script.ExpectOpenFile("Buscar Base de Datos").Answer(QStringLiteral("/datos/demo.mdb"));
    script.ExpectOpenFile("Buscar Base de Datos").Cancel();

    ClsDialogo d;
    d.TituloDialogo("Buscar Base de Datos");
    d.FiltroDialogo("Base de Datos de Microsoft Access |*.MDB");
    EXPECT_TRUE(d.MostrarAbrir());
    EXPECT_EQ(d.NombreArchivo(), "/datos/demo.mdb");
    EXPECT_FALSE(d.DialogoCancelado());
    // Stops the test here if no dialog was recorded, since the next line reads the first entry.
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].filter, "Base de Datos de Microsoft Access |*.MDB");

    // A cancel clears the earlier choice.
    EXPECT_FALSE(d.MostrarAbrir());
    EXPECT_EQ(d.NombreArchivo(), "");
    EXPECT_TRUE(d.DialogoCancelado());
    // The title was set once and outlives the cancel; only the chosen file is cleared.
    EXPECT_EQ(d.TituloDialogo(), "Buscar Base de Datos");
}

}  // namespace
