/*
 * Checks how the bar's style, and the names and paths behind it, are worked out from the command
 * line, the environment, vq451mk.ini and a replaceable library reader. Each test starts from
 * BarTest's new program folder, pinned names and empty command line, changes one or more of these
 * sources and compares the result. The code in the ini and the style it gives are different
 * numbers: Estilo=2 is expected as style 3.
 */
#include "BarFixture.h"
#include "VbError.h"

using namespace bartest;

namespace {

class Ajustes : public BarTest {};

TEST_F(Ajustes, PathsAndStyleCodes) {
    // Blanks are trimmed and a backslash is added unless the path already ends in either kind of
    // slash. A blank path stays empty instead of turning into a lone backslash, which would mean
    // the root.
    EXPECT_EQ(AgregarBarraFinal(QStringLiteral("  C:\\Vexa ")), QStringLiteral("C:\\Vexa\\"));
    EXPECT_EQ(AgregarBarraFinal(QStringLiteral("C:\\Vexa\\")), QStringLiteral("C:\\Vexa\\"));
    EXPECT_EQ(AgregarBarraFinal(QStringLiteral("/opt/vexa/")), QStringLiteral("/opt/vexa/"));
    EXPECT_EQ(AgregarBarraFinal(QStringLiteral("   ")), QString());
    // A bare name is placed in the program folder; a path with a drive is returned as it is.
    EXPECT_EQ(RutaIni(QStringLiteral(" vq451mk.ini ")), carpeta.path() + QStringLiteral("\\vq451mk.ini"));
    EXPECT_EQ(RutaIni(QStringLiteral("D:\\x.ini")), QStringLiteral("D:\\x.ini"));
    EXPECT_EQ(RutaIni(QString()), QString());
    // Codes 0 to 4 give the style one higher; the codes tried outside that range, 5, -1 and 99,
    // give style 2.
    const std::pair<int, int> mapa[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {-1, 2}, {99, 2}};
    for (const auto& [codigo, estilo] : mapa) EXPECT_EQ(MapearEstilo(codigo), estilo) << codigo;
}

TEST_F(Ajustes, CommandLineValues) {
    struct Caso {
        const char* linea;
        const char* valor;
    };
    // Blanks around the equals sign and the quotes are dropped, and a value ends at the semicolon
    // or at the end of the line. A name without an equals sign right after it, blanks aside, gives
    // an empty value.
    const Caso casos[] = {
        {"@Servidor=srv;@dbname   =  \"Ventas 2024\" ;@Usuario=ana;", "Ventas 2024"},
        {"@DBNAME=empresa", "empresa"},
        {"@dbnameX=empresa;@dbname=otra;", ""},  // only the first occurrence counts
        {"@dbname empresa", ""},
        {"@dbname=\"\";", ""},
        {"@usuario=ana;", ""},
        {"", ""},
    };
    for (const Caso& c : casos) {
        LineaComando(QString::fromUtf8(c.linea));
        EXPECT_EQ(ValorLineaComando(QStringLiteral("@dbname")), QString::fromUtf8(c.valor)) << c.linea;
    }
    EXPECT_EQ(ValorLineaComando(QStringLiteral("  ")), QString());
}

TEST_F(Ajustes, UserAndDatabaseNames) {
    EXPECT_EQ(NombreUsuarioBar(), QStringLiteral("juan"));
    {
        // A blank user name counts as none. The override ends with this block, so juan is back
        // afterwards.
        vb::ScopedEnviron sinUsuario(QStringLiteral("USERNAME"), QStringLiteral("  "));
        EXPECT_EQ(NombreUsuarioBar(), QStringLiteral("DEFAULT"));
    }
    EXPECT_EQ(NombreBaseBar(), QStringLiteral("DEFAULT"));
    // From here each step adds a stronger source while the weaker ones stay set, which proves the
    // order: command line, ZRP_DBNAME, GDBNAME, DBNAME, then DEFAULT.
    vb::ScopedEnviron dbname(QStringLiteral("DBNAME"), QStringLiteral("tercera"));
    EXPECT_EQ(NombreBaseBar(), QStringLiteral("tercera"));
    vb::ScopedEnviron gdbname(QStringLiteral("GDBNAME"), QStringLiteral(" segunda "));
    EXPECT_EQ(NombreBaseBar(), QStringLiteral("segunda"));
    vb::ScopedEnviron zrpname(QStringLiteral("ZRP_DBNAME"), QStringLiteral("primera"));
    EXPECT_EQ(NombreBaseBar(), QStringLiteral("primera"));
    LineaComando(QStringLiteral("@dbname=linea;"));
    EXPECT_EQ(NombreBaseBar(), QStringLiteral("linea"));
}

TEST_F(Ajustes, NothingConfiguredGivesTheFallbackStyle) {
    // The fixed code 4, style 5, with or without the external library.
    EXPECT_EQ(EstiloBarDesdeIni(QString(), QString()), 5);
    Ini("[Otra]\r\nx=1\r\n");
    EXPECT_EQ(EstiloBarDesdeIni(QString(), QString()), 5);
    SinBiblioteca();
    EXPECT_EQ(EstiloBarDesdeIni(QString(), QString()), 5);
    SetLectorEstiloBiblioteca({});
    UtilTv nueva;
    nueva.InitProperties();
    EXPECT_EQ(nueva.Estilo(), 5);
    EXPECT_EQ(nueva.NormalBackColor(), rgb(122, 122, 122));
}

TEST_F(Ajustes, TheBarsOwnSectionTakesEffect) {
    Ini("[UtilTvBar_VENTAS]\r\nEstilo=2\r\n");
    EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("juan"), QStringLiteral("ventas")), 3);
    // The section belongs to one database, so another name falls through to style 5.
    EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("juan"), QStringLiteral("otra")), 5);
    // InitProperties is given no names; the new bar finds its database through the environment.
    vb::ScopedEnviron base(QStringLiteral("ZRP_DBNAME"), QStringLiteral("ventas"));
    UtilTv nueva;
    nueva.InitProperties();
    EXPECT_EQ(nueva.Estilo(), 3);
    // What the external library reads for the user still comes first.
    SetLectorEstiloBiblioteca(
        [](const QString&, const QString& seccion, const QString&, const QString& defecto) {
            // Answers for one section and hands the default back for the others. Code 3 gives
            // style 4, where the ini's own section would give 3.
            return seccion == QLatin1String("JUANStyles") ? QStringLiteral("3") : defecto;
        });
    EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("juan"), QStringLiteral("ventas")), 4);
}

TEST_F(Ajustes, SectionCandidatesInOrder) {
    struct Caso {
        const char* ini;
        int estilo;
        const char* seccion;
    };
    // Pairs of sections show which one wins: JUANStyles comes before JUAN_VENTASStyles, and a code
    // of 150 is passed over for the next candidate. The text "abc" is not passed over; it reads as
    // code 0, style 1.
    const Caso casos[] = {
        {"[JUAN_VENTASStyles]\r\nStyles=3\r\n", 4, "JUAN_VENTASStyles"},
        {"[juanStyles]\r\nStyles=2\r\n[JUAN_VENTASStyles]\r\nStyles=3\r\n", 3, "JUANStyles"},
        {"[JUANStyles]\r\nStyles=150\r\n[PC1|JUANStyles]\r\nStyles=4\r\n", 5, "PC1|JUANStyles"},
        {"[PC1|JUAN_VENTASStyles]\r\nStyles=0\r\n", 1, "PC1|JUAN_VENTASStyles"},
        {"[VENTAS_VENTASStyles]\r\nStyles=2\r\n", 3, "VENTAS_VENTASStyles"},
        {"[JUANStyles]\r\nStyles=abc\r\n", 1, "JUANStyles"},
        {"[JUANStyles]\r\nStyles=1\r\n", 2, "JUANStyles"},
        // No named section qualifies: the first "...STYLES" section, as written.
        {"[General]\r\nx=1\r\n[OtrosStYlEs]\r\nStyles=2\r\n", 3, "OtrosStYlEs"},
    };
    for (const Caso& c : casos) {
        Ini(c.ini);
        EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("juan"), QStringLiteral("ventas")), c.estilo) << c.ini;
        // Also checks the section's name, because the same style number could come from a
        // different section.
        EXPECT_EQ(
            SeccionStyles(QStringLiteral("vq451mk.ini"), QStringLiteral("JUAN"), QStringLiteral("VENTAS")),
            QString::fromUtf8(c.seccion))
            << c.ini;
    }
}

TEST_F(Ajustes, BlankNamesComeFromTheEnvironment) {
    Ini("[JUAN_EMPRESAStyles]\r\nStyles=4\r\n");
    LineaComando(QStringLiteral("@Usuario=x;@dbname=empresa;"));
    EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("  "), QString()), 5);
}

TEST_F(Ajustes, ACodeTooLargeAbandonsTheSectionSearch) {
    Ini("[JUANStyles]\r\nStyles=99999\r\n[PC1|JUANStyles]\r\nStyles=3\r\n[UtilTvBar_VENTAS]\r\nEstilo=2\r\n");
    // Unlike 150, which is passed over, this code throws, so PC1|JUANStyles is not reached.
    EXPECT_THROW(LeerValorStyles(QStringLiteral("vq451mk.ini"), QStringLiteral("JUANStyles")), vb::VbError);
    // The library reads the same code from the user's section: too large, code 0.
    EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("juan"), QStringLiteral("ventas")), 1);
    // Without the library the bar's own section decides.
    SinBiblioteca();
    // The result tells the two paths apart: going on to PC1|JUANStyles, code 3, would give style
    // 4, while Estilo=2 gives 3.
    EXPECT_EQ(EstiloBarDesdeIni(QStringLiteral("juan"), QStringLiteral("ventas")), 3);
}

TEST_F(Ajustes, ReadingKeysAndSections) {
    Ini("[A]\r\nFont=  Tahoma  \r\nVacio=\r\n[  ]\r\n[xSTYLES]\r\n");
    // Section and key match whatever their case, and the value comes back trimmed. An empty value
    // or an empty file name gives the default.
    EXPECT_EQ(LeerIniBar(QStringLiteral("vq451mk.ini"), QStringLiteral("a"), QStringLiteral("font"),
                         QStringLiteral("d")),
              QStringLiteral("Tahoma"));
    EXPECT_EQ(LeerIniBar(QStringLiteral("vq451mk.ini"), QStringLiteral("A"), QStringLiteral("Vacio"),
                         QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(LeerIniBar(QString(), QStringLiteral("A"), QStringLiteral("Font"), QStringLiteral("d")),
              QStringLiteral("d"));
    // -1 means that there is no code to read: a blank section name, or a section without a Styles
    // key.
    EXPECT_EQ(LeerValorStyles(QStringLiteral("vq451mk.ini"), QStringLiteral(" ")), -1);
    EXPECT_EQ(LeerValorStyles(QStringLiteral("vq451mk.ini"), QStringLiteral("A")), -1);
    // The blank section is passed over and the name comes back as written; a file that does not
    // exist gives an empty name.
    EXPECT_EQ(BuscarSeccionStyles(QStringLiteral("vq451mk.ini")), QStringLiteral("xSTYLES"));
    EXPECT_EQ(BuscarSeccionStyles(QStringLiteral("noexiste.ini")), QString());
}

}  // namespace
