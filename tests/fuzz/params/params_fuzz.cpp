// Any text as a parameter string or a program list: the readers never fail except by the 16-bit
// overflow, and every value they hand back is one the start-up road can use as it is.
#include "ParametrosLinea.h"

#include "VbError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Comprobar(const ParametroLeido& p, bool lista) {
    if (!p.presente()) {
        if (!p.valor.isEmpty()) std::abort();
        return;
    }
    if (p.valor.contains(QLatin1Char(';')) && !lista) std::abort();
    if (!lista && p.valor.contains(QLatin1Char('='))) std::abort();
    if (p.valor.startsWith(QLatin1Char(' ')) || p.valor.endsWith(QLatin1Char(' '))) std::abort();
}

// Keys are hard to guess byte by byte: bytes below 16 stand for "; @key=" of a known key.
QString ConClaves(const std::uint8_t* data, std::size_t size) {
    static const char* const claves[] = {"ParametroAdicional", "Server",   "DbName", "Usuario",
                                         "UsuarioLogeado",     "Password", "Caja",   "Numero",
                                         "Numero_Asiento",     "TC"};
    QString texto;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] < 10)
            texto += QStringLiteral("; @") + QLatin1String(claves[data[i]]) + QLatin1Char('=');
        else if (data[i] < 16)
            texto += QStringLiteral("|@") + QLatin1String(claves[data[i] - 6]) + QLatin1Char('=');
        else
            texto += QChar(data[i]);
    }
    return texto;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString texto = size && data[0] % 2
                              ? ConClaves(data + 1, size - 1)
                              : QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ParametrosLinea p = ParametrosLinea::Leer(texto);
        Comprobar(p.ParametroAdicional, true);
        for (const ParametroLeido* item :
             {&p.Server, &p.DbName, &p.Usuario, &p.UsuarioLogeado, &p.Password, &p.Caja})
            Comprobar(*item, false);
        const QString valor =
            ObtenerParametro(p.ParametroAdicional.valor, QStringLiteral("@Numero"), QStringLiteral("|"))
                .toString();
        if (valor.contains(QLatin1Char('|')) || valor.contains(QLatin1Char('='))) std::abort();
        (void)ObtieneIP(p.Server.valor);
    } catch (const vb::VbError& e) {
        if (e.Number != vb::err::Overflow || texto.size() < 32767) std::abort();
    }
    // The text itself as a list, with its first character as the separator.
    if (!texto.isEmpty()) (void)ObtenerParametro(texto, QStringLiteral("@TC"), texto.left(1));
    return 0;
}
