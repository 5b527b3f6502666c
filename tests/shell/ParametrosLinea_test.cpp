/*
 * Pins down how a start-up string of "@key=value;" items is read and written.
 * ParametrosLinea::Leer turns the whole string into one ParametroLeido per key, LeerParametroLinea
 * fetches a single item, and ObtenerParametro reads the "|" list carried inside
 * @ParametroAdicional. The LineaComando writers build such strings, and their output goes back
 * through Leer to show that both sides agree. Fixed examples come first; the random tests run from
 * constant seeds, so a failure repeats on the same build.
 */
#include "ParametrosLinea.h"

#include "VbError.h"

#include <gtest/gtest.h>
#include <random>

namespace {

std::string S(const QString& t) {
    return t.toStdString();
}

// An item that is not present becomes its state number in angle brackets, so expecting "" from an
// empty item still fails when the item is missing.
QString Valor(const ParametroLeido& p) {
    return p.presente() ? p.valor : QStringLiteral("<%1>").arg(int(p.estado));
}

TEST(ParametrosLinea, ReadsTheMainMenuString) {
    // The leading ";" and the "miru@" belong to no key and must be passed over. "@UsuarioLogeado =
    // ANA" has blanks on both sides of its "=", which must not reach the value.
    const ParametrosLinea p = ParametrosLinea::Leer(
        " ; @server=SRV01:1433; @dbname=EMPRESA; @usuario=ANA; @ParametroAdicional=@TC=FA|; miru@ ; "
        "@UsuarioLogeado = ANA; @Caja=3;");
    EXPECT_EQ(Valor(p.Server), "SRV01:1433");
    EXPECT_EQ(ObtieneIP(p.Server.valor), "SRV01");
    EXPECT_EQ(Valor(p.DbName), "EMPRESA");
    EXPECT_EQ(Valor(p.Usuario), "ANA");
    EXPECT_EQ(Valor(p.UsuarioLogeado), "ANA");
    EXPECT_EQ(Valor(p.Caja), "3");
    // The string has no @Password item, which is a different result from an empty password.
    EXPECT_EQ(p.Password.estado, EstadoParametro::Ausente);
    // The program's own list keeps its "=", so its keys can be told apart.
    EXPECT_EQ(Valor(p.ParametroAdicional), "@TC=FA|");
    EXPECT_EQ(ObtenerParametro(p.ParametroAdicional.valor, "@TC", "|").toString(), "FA");
}

TEST(ParametrosLinea, ItemsOneByOne) {
    struct Caso {
        const char* cadena;
        const char* clave;
        EstadoParametro estado;
        const char* valor;
    };
    // Keys match in any case, and an item counts as present even when nothing follows its "=".
    // Ordinary values lose their outer blanks and every "=", so "@PASSWORD= a=b=c ;" gives "abc".
    const Caso casos[] = {
        {"@Caja=;", "@Caja", EstadoParametro::Presente, ""},
        {"@dbname=EMPRESA;", "@Caja", EstadoParametro::Ausente, ""},
        {"@UsuarioLogeado = ;", "@UsuarioLogeado", EstadoParametro::Presente, ""},
        {"@PASSWORD= a=b=c ;", "@Password", EstadoParametro::Presente, "abc"},
        {"@dbname=  Mi Empresa  ;", "@DbName", EstadoParametro::Presente, "Mi Empresa"},
        // No ";" after the key: the caller keeps what it had.
        {"@usuario=ANA; @Password=clave", "@Password", EstadoParametro::SinCierre, ""},
        // Whole keys only: "@Usuario" is not the start of "@UsuarioLogeado".
        {"@UsuarioLogeado = ANA;", "@Usuario", EstadoParametro::Ausente, ""},
        {"@UsuarioLogeado = ANA; @usuario=PEPE;", "@Usuario", EstadoParametro::Presente, "PEPE"},
        {"@usuario=PEPE; @UsuarioLogeado = ANA;", "@UsuarioLogeado", EstadoParametro::Presente, "ANA"},
        // A key written inside another item's value is not an item.
        {"@ParametroAdicional=@Usuario=X|; @usuario=ANA;", "@Usuario", EstadoParametro::Presente, "ANA"},
        {"@ParametroAdicional=@Caja=9|;", "@Caja", EstadoParametro::Ausente, ""},
        {"@server=a@Caja=2;", "@Caja", EstadoParametro::Ausente, ""},
        // The unterminated list takes the rest of the text, uncut.
        {"@Caja=1; @ParametroAdicional=@TC=FA", "@ParametroAdicional", EstadoParametro::Presente, "@TC=FA"},
        {"@ParametroAdicional=@FhDesde=01/01/2024|@FhHasta=31/01/2024|", "@ParametroAdicional",
         EstadoParametro::Presente, "@FhDesde=01/01/2024|@FhHasta=31/01/2024|"},
        {"@ParametroAdicional=;", "@ParametroAdicional", EstadoParametro::Presente, ""},
        {"", "@Server", EstadoParametro::Ausente, ""},
    };
    for (const Caso& c : casos) {
        const ParametroLeido p = LeerParametroLinea(c.cadena, c.clave);
        // The value alone cannot tell the outcomes apart: Ausente, SinCierre and an empty Presente
        // all carry "".
        EXPECT_EQ(p.estado, c.estado) << c.cadena << " / " << c.clave;
        EXPECT_EQ(p.valor, QString(c.valor)) << c.cadena << " / " << c.clave;
    }
}

TEST(ParametrosLinea, PositionsBeyondSixteenBitsOverflow) {
    // 32767 is the highest signed 16-bit number. In the first text below the "@" of the key is
    // character 32770; in the second the key is at the start, but its closing ";" is character
    // 32774.
    const QString relleno(32767, QLatin1Char('x'));
    // 8 characters of item and 32000 blanks make 32008, so every position still fits and the read
    // succeeds.
    const QString cerca = "@Caja=2;" + QString(32000, QLatin1Char(' '));
    EXPECT_EQ(LeerParametroLinea(cerca, "@Caja").valor, "2");
    for (const QString& cadena : {relleno + "; @Caja=2;", "@Caja=" + relleno + ";"}) {
        try {
            LeerParametroLinea(cadena, "@Caja");
            // Reached only when the call returns; without this line a missing overflow would pass
            // unnoticed.
            ADD_FAILURE() << "no overflow for " << cadena.size() << " characters";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, vb::err::Overflow);
        }
    }
}

TEST(ParametrosLinea, WritersGiveTheSuiteTexts) {
    // Texts are compared to the last blank. The shortcut form writes password, list, logged-in
    // user and box as empty items instead of leaving them out, so they read back as present.
    EXPECT_EQ(LineaComandoAccesoDirecto("SRV", "EMPRESA", "ANA"),
              " ; @server=SRV; @dbname=EMPRESA; @usuario=ANA; @Password=; @ParametroAdicional=; miru@ ; "
              "@UsuarioLogeado = ; @Caja=;");
    EXPECT_EQ(LineaComandoPrograma("SRV", "EMPRESA", "ANA", "x1", "@TC=FA|", "ANA", "2"),
              " ; @server=SRV; @dbname=EMPRESA; @usuario=ANA; @Password=x1; @ParametroAdicional=@TC=FA|; "
              "miru@ ; @UsuarioLogeado = ANA; @Caja=2;");
    // This form puts a blank after some "=" signs and ends in "miru@" with no ";" behind it. The
    // reader's trimming makes " ANA" come back as "ANA" in the checks below.
    EXPECT_EQ(
        LineaComandoConfiguracion("SRV", "EMPRESA", "ANA", "x1"),
        "@server=SRV; @dbname= EMPRESA; @usuario= ANA; @Password= x1; @ParametroAdicional=; @Caja=1;miru@");

    // The configuration string has no logged-in user: the user comes from "@usuario".
    const ParametrosLinea p = ParametrosLinea::Leer(LineaComandoConfiguracion("SRV", "EMPRESA", "ANA", "x1"));
    EXPECT_EQ(Valor(p.Usuario), "ANA");
    EXPECT_EQ(p.UsuarioLogeado.estado, EstadoParametro::Ausente);
    EXPECT_EQ(Valor(p.Password), "x1");
    EXPECT_EQ(Valor(p.Caja), "1");
    // An empty text here means the item was found; a missing one would show its state number.
    EXPECT_EQ(Valor(p.ParametroAdicional), "");
}

TEST(ObtenerParametro, ReadsWholeKeysOfTheList) {
    struct Caso {
        const char* lista;
        const char* clave;
        const char* valor;
    };
    // This reader reports no state: a missing key, an item without its closing separator and an
    // empty value all give "". A longer key such as "@Numero_Asiento" must not answer for
    // "@Numero", whichever comes first.
    const Caso casos[] = {
        {"@TC=FA|@Numero=12|", "@Numero", "12"},
        {"@TC=FA|@Numero=12", "@Numero", ""},  // the last item needs its separator
        {"@Numero_Asiento=7|@Numero=12|", "@Numero", "12"},
        {"@Numero_Asiento=7|@Numero=12|", "@Numero_Asiento", "7"},
        {"@Numero_Asiento=7|", "@Numero", ""},
        {"@cuenta= 11301 |", "@Cuenta", "11301"},
        {"@TC=|@Cuenta=1|", "@TC", ""},
        {"@FhDesde=01/01/2024|@FhHasta=31/01/2024|", "@FhHasta", "31/01/2024"},
        {"@Letra=A|", "@Cuenta", ""},
        {"@Letra=@Cuenta=5|", "@Cuenta", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ObtenerParametro(c.lista, c.clave, "|").toString(), QString(c.valor))
            << c.lista << " " << c.clave;
    // With an empty separator the result is empty even though the key is in the list.
    EXPECT_EQ(ObtenerParametro("@TC=FA|", "@TC", "").toString(), "");
}

TEST(ObtieneIP, TakesTheHost) {
    // What stands before the "/" and from the ":" on is dropped, leaving the host alone.
    EXPECT_EQ(ObtieneIP("tcp/10.0.0.5:1433"), "10.0.0.5");
    EXPECT_EQ(ObtieneIP("SRV01:1433"), "SRV01");
    EXPECT_EQ(ObtieneIP("SRV01"), "SRV01");
    // Blanks stay here; trimming is the work of the parameter reader.
    EXPECT_EQ(ObtieneIP(" SRV01 "), " SRV01 ");
    // The embedded engine's folder is no port: the server text stays whole.
    EXPECT_EQ(ObtieneIP("sqlite:data"), "sqlite:data");
    // The prefix is recognised in any case. Cutting at "/" or ":" as for a server would destroy
    // this path.
    EXPECT_EQ(ObtieneIP("SQLite:/srv/vq/datos"), "SQLite:/srv/vq/datos");
    EXPECT_EQ(ObtieneIP("sqlite"), "sqlite");
    EXPECT_EQ(ObtieneIP(""), "");
}

// Random values through the launcher's writer come back as the reader promises, and random texts
// never make the readers fail or hand back a ";" inside a value.
TEST(ParametrosLinea, RandomStringsRoundTrip) {
    std::mt19937 rng(2102);
    // The alphabet holds the syntax characters themselves, so values often contain "@" or "|" in
    // awkward places.
    const QString letras = QStringLiteral("aB9 _.:/\\#@|=;ñÑ-");
    // The length runs from 0 to largo inclusive, so empty values are drawn too.
    auto texto = [&](int largo) {
        QString t;
        for (int n = int(rng() % (largo + 1)); n > 0; --n) t += letras.at(int(rng() % letras.size()));
        return t;
    };
    // A ";" inside a value would close its item early, so it is removed before writing. "@" and
    // "|" stay and have to survive the trip.
    auto limpio = [](QString v) { return v.remove(';').remove('='); };
    // Only blanks are whitespace among the letters, so trimmed() is the reader's Trim.
    auto esperado = [](QString v) { return v.remove('=').trimmed(); };

    for (int i = 0; i < 3000; ++i) {
        const QString servidor = limpio(texto(12)), base = limpio(texto(10)), usuario = limpio(texto(10)),
                      clave = limpio(texto(8)), caja = limpio(texto(3));
        QString adicional = texto(30);
        // Only the ";" goes: the nested list keeps its "=", which its own keys need.
        adicional.remove(';');
        // The same user is written under both user keys, so confusing "@Usuario" with
        // "@UsuarioLogeado" would go unnoticed here; the fixed table covers that with different
        // names.
        const QString cadena = LineaComandoPrograma(servidor, base, usuario, clave, adicional, usuario, caja);
        const ParametrosLinea p = ParametrosLinea::Leer(cadena);
        ASSERT_EQ(Valor(p.Server), esperado(servidor)) << S(cadena);
        ASSERT_EQ(Valor(p.DbName), esperado(base)) << S(cadena);
        ASSERT_EQ(Valor(p.Usuario), esperado(usuario)) << S(cadena);
        ASSERT_EQ(Valor(p.UsuarioLogeado), esperado(usuario)) << S(cadena);
        ASSERT_EQ(Valor(p.Password), esperado(clave)) << S(cadena);
        ASSERT_EQ(Valor(p.Caja), esperado(caja)) << S(cadena);
        ASSERT_TRUE(p.ParametroAdicional.presente()) << S(cadena);

        const QString ruido = texto(60);
        // This clave hides the random password of the same name declared above.
        for (const QString& clave : {kParamAdicional, kParamServer, kParamDbName, kParamUsuario,
                                     kParamUsuarioLogeado, kParamPassword, kParamCaja}) {
            const ParametroLeido r = LeerParametroLinea(ruido, clave);
            if (!r.presente()) continue;
            // The nested list is exempt because its "=" signs are kept.
            if (clave != kParamAdicional) {
                ASSERT_FALSE(r.valor.contains(';') || r.valor.contains('=')) << S(ruido);
                ASSERT_FALSE(r.valor.startsWith(' ') || r.valor.endsWith(' ')) << S(ruido);
            }
        }
        (void)ObtenerParametro(ruido, "@" + texto(5), texto(2));
    }
}

// A list of random keys, some the start of others, reads every key's own value.
TEST(ObtenerParametro, RandomListsReadEveryKey) {
    std::mt19937 rng(4101);
    const QStringList raices = {"@Numero", "@TC", "@Cuenta", "@Fh"};
    for (int i = 0; i < 2000; ++i) {
        QStringList claves;
        QStringList valores;
        QString lista;
        for (int n = int(rng() % 6); n > 0; --n) {
            QString clave = raices.at(int(rng() % raices.size()));
            // The suffix makes keys such as "@Numero_1", which begin with another possible key,
            // "@Numero".
            if (rng() % 2) clave += QStringLiteral("_") + QString::number(rng() % 3);
            // A repeated key would leave open which of its values is expected. The draw is still
            // used up, so a list has 0 to 5 items.
            if (claves.contains(clave, Qt::CaseInsensitive)) continue;
            // Half of the values contain an inner blank, as in "42 x", which must be kept.
            const QString valor = QString::number(rng() % 100000) + (rng() % 2 ? " x" : "");
            claves << clave;
            valores << valor;
            // Letter case and the blanks around "=" vary, for example "@NUMERO_1 = 42 x|", while
            // claves keeps the plain spelling used for the lookup.
            lista += (rng() % 2 ? clave.toUpper() : clave) + (rng() % 2 ? "=" : " = ") + valor + "|";
        }
        for (qsizetype k = 0; k < claves.size(); ++k)
            ASSERT_EQ(ObtenerParametro(lista, claves[k], "|").toString(), valores[k]) << S(lista);
        // No root produces "@Letra", so the answer is empty for every list, the empty one
        // included.
        ASSERT_EQ(ObtenerParametro(lista, "@Letra", "|").toString(), "") << S(lista);
    }
}

}  // namespace
