/*
 * Checks how ClsIni finds an INI file, matches section and key, and falls back to the default.
 * Each test gets its own temporary folder posing as the application folder, with one INI in it.
 * The folder told through ClsAplicacion().RutaAplicacion outlasts the temporary object that sets
 * it, so the fixture clears it before and after each test.
 */
#include "ClsIni.h"
#include "App.h"
#include "ClsAplicacion.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

// Opened without text mode, so the bytes, CR LF included, reach the disk as given.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The suite's INI as it lies in the application folder (name in another case, CR LF, 1252).
class LeerIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // \xf1 is "ñ" in code page 1252; the escape ends there because "o" is no hexadecimal
        // digit.
        WriteBytes(app.file("VQ451MK.INI"),
                   "[PC01|ANA]\r\nFlatToolbars=0\r\n"
                   "[pc01|anaBaseDeDatos]\r\nServidor = srv01 \r\nDbName=\"ventas\"\r\nUsuario=\r\n"
                   "Fuente=Tahoma Se\xf1orial\r\n"
                   "[PC01|ANABASEDEDATOS]\r\nServidor=otro\r\n");
        ClsAplicacion().RutaAplicacion("");
    }
    void TearDown() override { ClsAplicacion().RutaAplicacion(""); }

    vqtest::TempFolder app;
    // Must stay declared after app: members are built in order and this one needs app.path().
    vb::ScopedApp scopedApp{vb::AppObject{app.path(), "consulta", "consulta", "", ""}};
    ClsIni ini;
};

TEST_F(LeerIniTest, ReadsABareNameFromTheApplicationFolder) {
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* value;
    };
    const Case cases[] = {
        {"PC01|ANA", "FlatToolbars", "1", "0"},
        {"PC01|ANABaseDeDatos", "servidor", "", "srv01"},       // first section wins, trimmed
        {"PC01|ANABaseDeDatos", "DbName", "", "ventas"},        // quotes removed
        {"PC01|ANABaseDeDatos", "Usuario", "XYZ", "XYZ"},       // empty value: the default
        {"PC01|ANABaseDeDatos", "UserPassWord", "ABC", "ABC"},  // missing key
        {"OTRA|SECCION", "Servidor", "", ""},
        {"PC01|ANABaseDeDatos", "Fuente", "", "Tahoma Señorial"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.LeerIni("vq451mk.ini", c.section, c.key, QString::fromUtf8(c.defaultValue)),
                  QString::fromUtf8(c.value))
            << c.section << " " << c.key;
}

TEST_F(LeerIniTest, FolderToldByTheApplicationWinsForBareNames) {
    vqtest::TempFolder other;
    WriteBytes(other.file("vq451mk.ini"), "[S]\r\nK=otra carpeta\r\n");
    ClsAplicacion().RutaAplicacion(other.path());
    EXPECT_EQ(ini.LeerIni("VQ451mk.INI", "S", "K", "nada"), "otra carpeta");
    // There is no fallback to the application folder: its INI holds FlatToolbars=0, so getting the
    // default "1" shows that only the other folder was read.
    EXPECT_EQ(ini.LeerIni("VQ451mk.INI", "PC01|ANA", "FlatToolbars", "1"), "1");
    // A full path (here with "\" separators) is read where it points.
    QString full = app.file("vq451mk.ini");
    full.replace('/', '\\');
    EXPECT_EQ(ini.LeerIni(full, "PC01|ANA", "FlatToolbars", "1"), "0");
}

TEST_F(LeerIniTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(ini.LeerIni("noexiste.ini", "S", "K", "defecto"), "defecto");
    EXPECT_EQ(ini.LeerIni("", "S", "K", "defecto"), "defecto");
    // Without a default argument, a missing file gives an empty text.
    EXPECT_EQ(ini.LeerIni(app.file("falta/x.ini"), "S", "K"), "");
}

}  // namespace
