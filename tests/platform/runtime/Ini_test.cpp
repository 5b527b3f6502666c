/*
 * Checks how INI text is parsed and looked up. Most tests give bytes to IniFile::Parse and query
 * the result through GetString, value, SectionNames and KeyNames. One test writes a real file and
 * goes through GetPrivateProfileString, which also has to find the file on disk. A random test
 * then checks rules that must hold for whatever bytes come in.
 */
#include "Ini.h"
#include "App.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <random>

using vb::IniFile;

namespace {

// A configuration file as the suite's users leave it: CR LF, Windows-1252, mixed case.
const QByteArray kIni =
    "; configuracion de estilos\r\n"
    "[PC01|ANA]\r\n"
    "FlatToolbars = 0 \r\n"
    "flattoolbars=1\r\n"
    "  [ ana_VENTASStyles ]  \r\n"
    "Styles=\"  3 \"\r\n"
    "Font='Segoe UI'\r\n"
    "Vacia=\r\n"
    "Comillas=\"\r\n"
    "sin igual\r\n"
    ";Styles=9\r\n"
    "Nombre = A\xF1o \"viejo\"\r\n"
    "[pc01|ana]\r\n"
    "FlatToolbars=2\r\n"
    "Nueva=no se ve\r\n"
    "[VexaGestion]\rPathSistema=C:\\Vexa\\\rLargo=0123456789\n";

// The file is opened without text mode, so the CR LF pairs and single-byte letters reach the disk
// unchanged. It is closed when f goes out of scope, before the caller reads it. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// The default "def" differs from each stored value, so a row expecting "def" shows that nothing
// usable was found. FlatToolbars appears three times: " 0 " wins after trimming, 1 loses as a
// later key of the same section, and 2 sits in the repeated section. The byte F1 must come out as
// "ñ", which is its Windows-1252 reading.
TEST(Ini, ReadsValuesWithThePrivateProfileRules) {
    const IniFile ini = IniFile::Parse(kIni);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"pc01|ana", "FLATTOOLBARS", "0"},         // names ignore case; first key wins; trimmed
        {"PC01|ANA", "Nueva", "def"},              // a repeated section is never read
        {"ANA_VENTASSTYLES", "styles", "  3 "},    // blanks inside brackets and quotes
        {"ana_ventasStyles", "Font", "Segoe UI"},  // single quotes too
        {"ana_ventasStyles", "Vacia", "def"},      // present but empty: the default
        {"ana_ventasStyles", "Comillas", "\""},    // one quote is not a pair
        {"ana_ventasStyles", "sin igual", "def"},  // lines without "=" are ignored
        {"ana_ventasStyles", "Nombre", "Año \"viejo\""},
        {"VEXAGESTION", "PathSistema", "C:\\Vexa\\"},  // lone CR and LF end lines
        {"VexaGestion", "Largo", "0123456789"},
        {"Otra", "Styles", "def"},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(ini.GetString(tc.section, tc.key, "def"), QString::fromUtf8(tc.expected))
            << tc.section << " / " << tc.key;

    // Names keep the spelling of their first appearance, without the blanks inside the brackets.
    EXPECT_EQ(ini.SectionNames(), (QStringList{"PC01|ANA", "ana_VENTASStyles", "VexaGestion"}));
    EXPECT_EQ(ini.KeyNames("PC01|ana"), QStringList{"FlatToolbars"});
    EXPECT_FALSE(ini.value("ana_ventasStyles", ";Styles")) << "comment lines hold no key";
    // value tells a key that is present but empty from a missing one; GetString answers both with
    // the default.
    EXPECT_EQ(ini.value("ana_ventasStyles", "Vacia"), QString(""));
}

// The size counts a closing terminator, as in the Windows call, so 5 leaves room for four
// characters: "0123456789" gives "0123". Sizes 1 and 0 leave room for none. Defaults are cut the
// same way.
TEST(Ini, ValuesAndDefaultsAreCutToTheBuffer) {
    const IniFile ini = IniFile::Parse(kIni);
    EXPECT_EQ(ini.GetString("VexaGestion", "Largo", "", 5), "0123");
    EXPECT_EQ(ini.GetString("VexaGestion", "Largo", "", 1), "");
    EXPECT_EQ(ini.GetString("VexaGestion", "Largo", "", 0), "");
    EXPECT_EQ(ini.GetString("VexaGestion", "Nada", "Segoe UI  ", 1024), "Segoe UI")
        << "trailing blanks of a default";
    EXPECT_EQ(ini.GetString("VexaGestion", "Nada", "abcdef", 4), "abc");
}

TEST(Ini, FileIsFoundWithoutRegardToCaseAndBareNamesInAppPath) {
    vqtest::TempFolder dir;
    writeBytes(dir.file("VQ451MK.INI"), kIni);
    vb::AppObject app;
    // A bare file name is looked up in this folder, so the path has to be set before the calls
    // below.
    app.Path = dir.path();
    vb::ScopedApp scoped(app);

    // The stored value is "0" and the default "1", so "0" proves the file was found and read. A
    // missing file, a folder and an empty name all end in the default.
    EXPECT_EQ(vb::GetPrivateProfileString("PC01|ANA", "FlatToolbars", "1", 1024, "vq451mk.ini"), "0");
    EXPECT_EQ(
        vb::GetPrivateProfileString("PC01|ANA", "FlatToolbars", "1", 1024, dir.path() + "\\Vq451mk.Ini"),
        "0");
    EXPECT_EQ(vb::GetPrivateProfileString("PC01|ANA", "FlatToolbars", "1", 1024, "otro.ini"), "1");
    EXPECT_EQ(vb::GetPrivateProfileString("PC01|ANA", "FlatToolbars", "1", 1024, dir.path()), "1")
        << "a folder";
    EXPECT_EQ(vb::GetPrivateProfileString("PC01|ANA", "FlatToolbars", "1", 1024, ""), "1");
}

// The three leading bytes are the UTF-8 byte order mark; they must not become part of the first
// line, or the section would be lost. The lookup also matches "Ó" with "ó".
TEST(Ini, Utf8MarkedFilesAreReadAsUtf8) {
    const IniFile ini = IniFile::Parse("\xEF\xBB\xBF[Sección]\nClave=Año\n");
    EXPECT_EQ(ini.GetString("SECCIÓN", "clave", ""), "Año");
}

TEST(Ini, RandomFilesGiveWellFormedAnswers) {
    std::mt19937 rng(451);
    // The last two bytes are ñ and Ñ in Windows-1252, so names differing only in the case of an
    // accented letter turn up too.
    const QByteArray special("[]=;\"' \t\r\nAaBb|\xF1\xD1");
    for (int i = 0; i < 2000; ++i) {
        QByteArray buf(int(rng() % 400), '\0');
        // About three bytes in four come from the special set, which makes sections and keys
        // likely; the rest are arbitrary, zero included.
        for (char& c : buf) c = rng() % 4 ? special[rng() % special.size()] : char(rng() & 0xFF);
        const IniFile ini = IniFile::Parse(buf);
        const QStringList sections = ini.SectionNames();
        for (const QString& s : sections) {
            for (const QString& k : ini.KeyNames(s)) {
                const int size = int(rng() % 20);
                const QString v = ini.GetString(s, k, "d", size);
                // The max covers size 0, where size - 1 would be negative.
                ASSERT_LE(v.size(), std::max(0, size - 1)) << i;
                ASSERT_FALSE(v.contains('\r') || v.contains('\n')) << i;
                ASSERT_FALSE(k.isEmpty() || k.front() == ' ' || k.back() == ' ' || k.back() == '\t') << i;
            }
        }
        // Section names are unique without regard to case.
        QStringList folded;
        for (const QString& s : sections) folded << s.toCaseFolded();
        folded.removeDuplicates();
        ASSERT_EQ(folded.size(), sections.size()) << i;
    }
}
